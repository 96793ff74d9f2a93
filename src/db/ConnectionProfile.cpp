#include "db/ConnectionProfile.h"

namespace ft::db {

QString ConnectionStringValue(const QString& value)
{
    // An ODBC driver reads a value up to the next ";" unless it stands in braces, where "}" is
    // doubled. Values without these characters stay exactly as typed.
    if (!value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('{')) && !value.contains(QLatin1Char('}')))
        return value;
    QString inner = value;
    inner.replace(QLatin1Char('}'), QLatin1String("}}"));
    return QLatin1Char('{') + inner + QLatin1Char('}');
}

QString BuildConnectionString(const ConnectionProfile& profile)
{
    return QStringLiteral("Driver={Microsoft ODBC for Oracle};Server=") + ConnectionStringValue(profile.sid)
           + QStringLiteral(";Uid=") + ConnectionStringValue(profile.user) + QStringLiteral(";Pwd=")
           + ConnectionStringValue(profile.password) + QLatin1Char(';');
}

} // namespace ft::db
