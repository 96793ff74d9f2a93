#include "db/ConnectionProfile.h"

namespace ft::db {

QString BuildConnectionString(const ConnectionProfile& profile)
{
    return QStringLiteral("Driver={Microsoft ODBC for Oracle};Server=") + profile.sid + QStringLiteral(";Uid=") + profile.user
           + QStringLiteral(";Pwd=") + profile.password + QLatin1Char(';');
}

} // namespace ft::db
