#pragma once
// What the cleaning-run tests share: ports that remember what a run did to them, and a fixture
// that makes a table of values on the engine under test.

#include "QStringPrinting.h"
#include "cleaning/CleaningRun.h"
#include "cleaning/OperationCatalog.h"
#include "support/TestDatabases.h"
#include "transforms/TransformCase.h"

#include <cstdlib>

namespace ft::test {

using cleaning::CleaningRun;
using cleaning::RunOutcome;
using cleaning::RunRequest;
using Cells = std::vector<CellValue>;
using DryRecord = std::pair<QString, std::optional<QString>>;   // old text, new text if any

inline const CellValue Null = std::nullopt;
inline const QString Face = QString::fromUtf8("\xF0\x9F\x98\x80");   // two code units

// The message after a run that left records unchanged for one reason.
inline QString leftUnchanged(int records, cleaning::LeftUnchanged reason)
{
    cleaning::RunOutcome outcome;
    outcome.recordsLeftUnchanged = records;
    outcome.leftUnchangedBy[static_cast<int>(reason)] = records;
    return CleaningRun::leftUnchangedMessage(outcome);
}

inline QString opName(int number) { return cleaning::OperationCatalog::names().at(number - 1); }
inline QString sqlQuoted(QString text, QChar quote) { return quote + text.replace(quote, QString(2, quote)) + quote; }

// Ports of a cleaning run that remember what the run did to them.
class FakeRunPorts : public cleaning::Questions, public cleaning::Messages, public cleaning::ProgressSink,
                     public cleaning::PreviewSink, public cleaning::PointerSink, public cleaning::ErrorReporter,
                     public cleaning::EventPump {
public:
    explicit FakeRunPorts(QStringList answersToGive = {}) : answers(std::move(answersToGive)) {}

    QStringList answers;   // given in order; none left: a cancel
    QStringList asked, messages, preview;
    std::vector<double> progress;
    int previewClears = 0;
    std::vector<int> pointers;   // every value set, in order
    std::vector<int> reportsAt;   // the statement numbers of the error reports
    QStringList reportTexts;      // and their descriptions
    std::vector<DryRecord> dryRecords;
    std::function<void(int record)> onRepaint = [](int) {};   // 1 for the first record, 2 for the next...
    std::function<void()> onClearPreview = [] {};
    std::function<void(const QString& prompt)> onAsk = [](const QString&) {};
    int repaints = 0;

    cleaning::RunPorts ports()
    {
        cleaning::RunPorts p{*this, *this, *this, *this, *this, *this, *this};
        p.dryRunRecord = [this](const QString& o, const std::optional<QString>& n) { dryRecords.emplace_back(o, n); };
        return p;
    }

    std::optional<QString> ask(const QString& prompt) override
    {
        asked << prompt;
        onAsk(prompt);
        if (answers.isEmpty())
            return std::nullopt;   // a cancel
        return answers.takeFirst();
    }
    void showMessage(const QString& text) override { messages << text; }
    void setProgress(double percent) override { progress.push_back(percent); }
    void clearPreview() override { ++previewClears; preview.clear(); onClearPreview(); }
    void addPreviewEntry(const QString& text) override { preview << text; }
    void setPointer(int value) override { pointers.push_back(value); }
    int pointer() const override { return pointers.empty() ? cleaning::PointerDefault : pointers.back(); }
    void showErrorReport(const cleaning::ErrorReport& report) override
    {
        reportsAt.push_back(report.statementNumber);
        reportTexts << report.description;
    }
    void processEvents() override {}
    void repaintOnly() override { onRepaint(++repaints); }
};

// A table ("id" integer, FIELD TYPE) whose values get the ids 1, 2, ... in order.
struct TableSpec { QString name = "T", field = "F", fieldType = "varchar(200)"; };

class CleaningRunCase : public EngineTest {
protected:
    void makeTable(const Cells& values, const TableSpec& t = {})
    {
        db().exec(QStringLiteral("CREATE TABLE %1 (\"id\" integer, %2 %3)")
                      .arg(sqlQuoted(t.name, u'"'), sqlQuoted(t.field, u'"'), t.fieldType));
        QStringList rows;
        for (std::size_t i = 0; i < values.size(); ++i)
            rows << QStringLiteral("(%1, %2)").arg(i + 1).arg(values[i] ? sqlQuoted(*values[i], u'\'') : "NULL");
        db().exec(QStringLiteral("INSERT INTO %1 VALUES %2").arg(sqlQuoted(t.name, u'"'), rows.join(u", ")));
    }
    Cells readBack(const TableSpec& t = {}) { return db().values(t.name, t.field, QStringLiteral("\"id\"")); }
    RunRequest request(const QString& op, const TableSpec& t = {}) { return {t.name, t.field, 1, op, db().profile(), false, std::nullopt}; }
    RunOutcome run(FakeRunPorts& ports, const RunRequest& r) { return CleaningRun(ports.ports()).run(r); }
};

} // namespace ft::test
