/*
 * Records every call a cleaning run makes on its ports so a test can compare them afterwards. One
 * object implements all seven port interfaces, and ports() passes it for each of them, plus a
 * lambda that collects dry-run records. Answers are handed out in order. The onRepaint and
 * onClearPreview hooks let a test act at a chosen moment of the run, such as checking the table in
 * the middle of the record loop.
 */
#pragma once
// Ports of a cleaning run that remember what the run did to them.

#include "QStringPrinting.h"
#include "cleaning/CleaningRun.h"

#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace ft::test {

class FakeRunPorts : public cleaning::Questions,
                     public cleaning::Messages,
                     public cleaning::ProgressSink,
                     public cleaning::PreviewSink,
                     public cleaning::PointerSink,
                     public cleaning::ErrorReporter,
                     public cleaning::EventPump {
public:
    explicit FakeRunPorts(QStringList answersToGive = {}) : answers(std::move(answersToGive)) {}

    QStringList answers;                       // given in order; none left: a cancel
    QStringList asked;                         // prompts shown
    QStringList messages;
    std::vector<double> progress;
    QStringList preview;
    int previewClears = 0;
    std::vector<int> pointers;                 // every value set, in order
    // pointer() returns this value, so before any setPointer it reads PointerDefault.
    int pointerValue = cleaning::PointerDefault;
    std::vector<cleaning::ErrorReport> reports;
    int eventPumps = 0;
    int repaints = 0;
    std::vector<std::pair<QString, std::optional<QString>>> dryRecords;
    std::function<void(int repaint)> onRepaint;   // called with 1 for the first record, 2 for the next...
    std::function<void()> onClearPreview;

    cleaning::RunPorts ports()
    {
        cleaning::RunPorts p{*this, *this, *this, *this, *this, *this, *this};
        // The lambda captures this, so the returned RunPorts must not outlive this object.
        p.dryRunRecord = [this](const QString& o, const std::optional<QString>& n) { dryRecords.emplace_back(o, n); };
        return p;
    }

    QString ask(const QString& prompt) override
    {
        asked << prompt;
        // takeFirst removes each answer, so the next prompt gets the next one; once the list is
        // empty, an empty QString is returned.
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    void showMessage(const QString& text) override { messages << text; }
    void setProgress(double percent) override { progress.push_back(percent); }
    void clearPreview() override
    {
        ++previewClears;
        preview.clear();
        // Both hooks start empty, and calling an empty std::function throws
        // std::bad_function_call, hence the check.
        if (onClearPreview)
            onClearPreview();
    }
    void addPreviewEntry(const QString& text) override { preview << text; }
    void setPointer(int value) override
    {
        pointers.push_back(value);
        pointerValue = value;
    }
    int pointer() const override { return pointerValue; }
    void showErrorReport(const cleaning::ErrorReport& report) override { reports.push_back(report); }
    void processEvents() override { ++eventPumps; }
    void repaintOnly() override
    {
        // The count goes up before the hook sees it, so the first repaint passes 1.
        ++repaints;
        if (onRepaint)
            onRepaint(repaints);
    }

    // "<number>: <description>" of each report, for compact comparisons.
    QStringList reportLines() const
    {
        QStringList lines;
        // For example, a report at statement 564 with description "bad value" gives "564: bad
        // value".
        for (const auto& r : reports)
            lines << QString::number(r.statementNumber) + QStringLiteral(": ") + r.description;
        return lines;
    }
};

} // namespace ft::test
