#pragma once
// The report a trapped button handler shows when one of its numbered steps fails.

#include <QString>

namespace ft::cleaning {

inline const QString kSupportAddress = QStringLiteral("support@larkspan.example");

// "Quillane11/7/2013.<window>.<handler>"
struct HandlerTag {
    QString window;
    QString handler;
    QString text() const;
};

using StatementNumber = int;

struct ErrorReport {
    QString description;
    HandlerTag tag;
    StatementNumber statementNumber = 0;

    // description CR LF "in <tag> " "at line " number CR CR "Please email screenshot of this message to " address
    QString message() const;
};

// Shows a report (a warning box titled "Application Error" in the windows, standard error headless).
class ErrorReporter {
public:
    virtual ~ErrorReporter() = default;
    virtual void showErrorReport(const ErrorReport& report) = 0;
};

} // namespace ft::cleaning
