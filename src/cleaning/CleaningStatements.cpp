/*
 * Builds the SQL texts of one cleaning run once per table and field: the read query, and an UPDATE
 * prefix that each write extends with the quoted old and new texts.
 */
#include "cleaning/CleaningStatements.h"

#include "db/Connection.h"

namespace ft::cleaning {

CleaningStatements::CleaningStatements(const QString& table, const QString& field)
{
    const QString t = db::Connection::quoteIdentifier(table);
    const QString f = db::Connection::quoteIdentifier(field);
    query_ = db::Connection::fieldQuery(table, field);
    writePrefix_ = QStringLiteral("UPDATE ") + t + QStringLiteral(" SET ") + f + QStringLiteral(" = REPLACE(") + f
        + QStringLiteral(", ");
}

QString& CleaningStatements::write(QStringView oldText, QStringView newText)
{
    // A fresh string each time: the driver may keep a shared copy of the last statement.
    statement_ = QString();
    // Quoting can double a text when every character is an apostrophe, so the reserve allows twice
    // both lengths on top of the prefix.
    statement_.reserve(writePrefix_.size() + 2 * (oldText.size() + newText.size()) + 96);
    statement_.append(writePrefix_);
    db::Connection::appendQuotedText(statement_, oldText);
    statement_.append(u", ");
    db::Connection::appendQuotedText(statement_, newText);
    statement_.append(u')');
    return statement_;
}

} // namespace ft::cleaning
