#pragma once
// What a connection string points at. The string always has the fixed shape
//   Driver={...};Server=<SID>;Uid=<user>;Pwd=<password>;
// and the SID picks the engine: an existing file is an SQLite database, a postgresql:// or
// postgres:// URI a PostgreSQL server, anything else goes to the ODBC driver manager.

#include <QString>

namespace ft::db {

struct ConnectionTarget {
    enum class Kind { Sqlite, Postgres, Odbc };
    Kind kind = Kind::Odbc;
    QString sid;
    QString user;
    QString password;
    QString odbcString;   // Odbc: the string as given, then "DBQ=<SID>;"
};

// Splits the string at its fixed markers: the SID runs from "Server=" to the first ";Uid=", the
// user name from there to the first ";Pwd=", the password to the closing ";" (so a password may
// hold ";"). A string without these markers keeps what it has: its "Server=" value as the SID.
ConnectionTarget ParseConnectionString(const QString& text);

// A postgresql:// URI taken apart for Qt's PostgreSQL driver.
struct PostgresAddress {
    QString host;
    int port = -1;
    QString database;
    QString user;       // from the URI; the profile's user name wins when not empty
    QString password;
    QString options;    // libpq options from the URI's query, "key='value';..."
};

// A value between delimiters at pos, the closing one doubled inside ("{a}}b}", "\"a\"\"b\""),
// advancing pos past it. False when there is none.
bool ReadDelimited(const QString& text, qsizetype& pos, QChar open, QChar close, QString& value);

// False when the text is not a usable postgresql:// or postgres:// URI.
bool ParsePostgresUri(const QString& uri, PostgresAddress& out);

} // namespace ft::db
