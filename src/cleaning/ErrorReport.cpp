/*
 * Assembles the text of an error report from its description, the handler's tag and the number of
 * the statement that failed.
 */
#include "cleaning/ErrorReport.h"

namespace ft::cleaning {

QString HandlerTag::text() const
{
    // The window and handler follow the fixed prefix, joined with dots.
    return QStringLiteral("Quillane11/7/2013.") + window + QLatin1Char('.') + handler;
}

QString ErrorReport::message() const
{
    return description + QStringLiteral("\r\n") + QStringLiteral("in ") + tag.text() + QLatin1Char(' ')
        + QStringLiteral("at line ") + QString::number(statementNumber) + QStringLiteral("\r\r")
        + QStringLiteral("Please email screenshot of this message to ") + kSupportAddress;
}

} // namespace ft::cleaning
