/*
 * Gives DbError its what() text, which is the description plus "\nSQL: " and the statement when
 * one is given, and keeps both parts.
 */
#include "db/DbError.h"

namespace ft::db {

namespace {
std::string whatText(const QString& description, const QString& sql)
{
    if (sql.isEmpty())
        return description.toStdString();
    return (description + QStringLiteral("\nSQL: ") + sql).toStdString();
}
} // namespace

DbError::DbError(const QString& description, const QString& sql)
    : std::runtime_error(whatText(description, sql))
    , description_(description)
    , sql_(sql)
{
}

} // namespace ft::db
