#include "cleaning/CleaningStatements.h"

#include "db/Connection.h"

namespace ft::cleaning {

CleaningStatements::CleaningStatements(const QString& table, const QString& field)
{
    const QString t = db::Connection::quoteIdentifier(table);
    const QString f = db::Connection::quoteIdentifier(field);
    query_ = QStringLiteral("SELECT ") + f + QStringLiteral(" FROM ") + t;
    writePrefix_ = QStringLiteral("UPDATE ") + t + QStringLiteral(" SET ") + f + QStringLiteral(" = REPLACE(") + f
        + QStringLiteral(", ");
}

void CleaningStatements::appendQuotedText(QString& out, QStringView text)
{
    out.append(u'\'');
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\'') {
            out.append(text.mid(start, i - start + 1));
            out.append(u'\'');
            start = i + 1;
        }
    }
    out.append(text.mid(start));
    out.append(u'\'');
}

const QString& CleaningStatements::write(QStringView oldText, QStringView newText, QStringView rowCondition)
{
    // A fresh string each time: the driver may keep a shared copy of the last statement.
    statement_ = QString();
    statement_.reserve(writePrefix_.size() + oldText.size() + newText.size() + rowCondition.size() + 16);
    statement_.append(writePrefix_);
    appendQuotedText(statement_, oldText);
    statement_.append(u", ");
    appendQuotedText(statement_, newText);
    statement_.append(u')');
    statement_.append(rowCondition);
    return statement_;
}

} // namespace ft::cleaning
