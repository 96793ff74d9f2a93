#pragma once
#include <QString>

namespace ft::db {

// SID, user name and password exactly as typed; used verbatim.
struct ConnectionProfile {
    QString sid;
    QString user;
    QString password;
};

// "Driver={Microsoft ODBC for Oracle};Server=<sid>;Uid=<user>;Pwd=<password>;" — never fails.
QString BuildConnectionString(const ConnectionProfile& profile);

} // namespace ft::db
