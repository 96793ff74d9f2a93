#pragma once
// Dialogs that answer from a script and remember what they were shown.

#include "ui/Dialogs.h"

#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

namespace ft::test {

class FakeDialogs : public ui::Dialogs {
public:
    std::optional<QString> ask(const QString& prompt) override
    {
        prompts.append(prompt);
        if (answers.empty())
            return std::nullopt;
        const bool given = answers.front().has_value();
        const QString answer = answers.front().value_or(QString());
        answers.pop_front();
        return given ? std::optional<QString>(answer) : std::nullopt;
    }

    void showMessage(const QString& text) override
    {
        messages.append(text);
        if (onMessage)
            onMessage(text);
    }

    void showErrorReport(const cleaning::ErrorReport& report) override
    {
        reports.push_back(report);
        if (onReport)
            onReport(report);
    }

    std::deque<std::optional<QString>> answers;        // given in turn; nullopt or none left: a cancel
    QStringList prompts;
    QStringList messages;
    std::vector<cleaning::ErrorReport> reports;
    std::function<void(const QString&)> onMessage;    // runs while the "box" is up
    std::function<void(const cleaning::ErrorReport&)> onReport;
};

} // namespace ft::test
