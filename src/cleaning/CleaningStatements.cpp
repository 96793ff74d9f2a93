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

const QString& CleaningStatements::write(QStringView oldText, QStringView newText, QStringView rowCondition)
{
    // A fresh string each time: the driver may keep a shared copy of the last statement.
    statement_ = QString();
    statement_.reserve(writePrefix_.size() + oldText.size() + newText.size() + rowCondition.size() + 16);
    statement_.append(writePrefix_);
    db::Connection::appendQuotedText(statement_, oldText);
    statement_.append(u", ");
    db::Connection::appendQuotedText(statement_, newText);
    statement_.append(u')');
    statement_.append(rowCondition);
    return statement_;
}

} // namespace ft::cleaning
