#pragma once
#include <QString>
#include <stdexcept>

namespace ft::db {

// A failure of the data-access layer: the driver's description and the SQL text that failed.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& description, const QString& sql = {});
    const QString& description() const noexcept { return description_; }
    const QString& sql() const noexcept { return sql_; }

private:
    QString description_;
    QString sql_;
};

// The connection could not be opened (wrong SID/user/password, unreachable server, missing driver).
class ConnectError : public DbError {
public:
    using DbError::DbError;
};

// The field cannot be cleaned through text statements (not a text column, a session whose texts
// do not arrive exactly, ...). The description says why, for the user.
class NotCleanable : public DbError {
public:
    using DbError::DbError;
};

} // namespace ft::db
