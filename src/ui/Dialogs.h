#pragma once
// Message boxes, input boxes and the error report as one interface, so tests can answer them.

#include "cleaning/ErrorReport.h"
#include "cleaning/RunInterfaces.h"

namespace ft::ui {

inline const QString kAppTitle = QStringLiteral("Fieldtidy");

class Dialogs : public cleaning::Questions, public cleaning::Messages, public cleaning::ErrorReporter {
};

// The real boxes: messages with OK only, no icon, titled "Fieldtidy"; input boxes with a prompt
// only; the error report as a warning box titled "Application Error".
class QtDialogs : public Dialogs {
public:
    std::optional<QString> ask(const QString& prompt) override;
    void showMessage(const QString& text) override;
    void showErrorReport(const cleaning::ErrorReport& report) override;
};

} // namespace ft::ui
