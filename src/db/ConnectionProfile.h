#pragma once
#include <QString>

namespace ft::db {

// SID, user name and password exactly as typed; used verbatim.
struct ConnectionProfile {
    QString sid;
    QString user;
    QString password;
};

// "Driver={Microsoft ODBC for Oracle};Server=<sid>;Uid=<user>;Pwd=<password>;" — never fails. A
// value holding ";", "{" or "}" is put in braces ("}" doubled), so the driver reads it whole.
QString BuildConnectionString(const ConnectionProfile& profile);

// One value as it stands in a connection string: as typed, or braced when it must be.
QString ConnectionStringValue(const QString& value);

} // namespace ft::db
