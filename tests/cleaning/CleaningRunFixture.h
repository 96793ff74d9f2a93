#pragma once
// What the cleaning-run tests share: ports that remember what a run did to them, and a fixture
// that makes a table of values on the engine under test.

#include "QStringPrinting.h"
#include "cleaning/CleaningRun.h"
#include "cleaning/OperationCatalog.h"
#include "db/ExactText.h"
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
inline const QString Bom = QString(QChar(0xFEFF));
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
struct TableSpec { QString name = "T", field = "F", fieldType = "varchar(200)", idType = "integer"; };

class CleaningRunCase : public EngineTest {
protected:
    void makeTable(const Cells& values, const TableSpec& t = {})
    {
        db().exec(QStringLiteral("CREATE TABLE %1 (\"id\" %4, %2 %3)")
                      .arg(sqlQuoted(t.name, u'"'), sqlQuoted(t.field, u'"'), t.fieldType, t.idType));
        QStringList rows;
        for (std::size_t i = 0; i < values.size(); ++i)
            rows << QStringLiteral("(%1, %2)").arg(i + 1).arg(values[i] ? sqlQuoted(*values[i], u'\'') : "NULL");
        db().exec(QStringLiteral("INSERT INTO %1 VALUES %2").arg(sqlQuoted(t.name, u'"'), rows.join(u", ")));
    }
    Cells readBack(const TableSpec& t = {}) { return db().values(t.name, t.field, QStringLiteral("\"id\"")); }
    RunRequest request(const QString& op, const TableSpec& t = {}) { return {t.name, t.field, 1, op, db().profile(), false, std::nullopt}; }
    RunOutcome run(FakeRunPorts& ports, const RunRequest& r) { return CleaningRun(ports.ports()).run(r); }

    // The field's values exactly as stored, in id order: the drivers' own text would drop a
    // leading U+FEFF or turn bytes that are not UTF-8 into U+FFFD.
    Cells stored(const TableSpec& t = {})
    {
        const QString field = sqlQuoted(t.field, u'"'), table = sqlQuoted(t.name, u'"');
        const bool pg = IsPostgres(engine());
        const QString sql = pg ? QStringLiteral("SELECT encode(convert_to(%1::text, 'UTF8'), 'hex'), 'UTF-8' FROM %2 ORDER BY \"id\"")
                               : QStringLiteral("SELECT CASE WHEN %1 IS NULL THEN NULL ELSE hex(CAST(%1 AS BLOB)) END,"
                                                " (SELECT encoding FROM pragma_encoding) FROM %2 ORDER BY \"id\"");
        Cells out;
        for (const auto& row : db().rows(sql.arg(field, table))) {
            if (!row[0]) {
                out.push_back(Null);
                continue;
            }
            const QByteArray bytes = QByteArray::fromHex(row[0]->toLatin1());
            std::u16string text;
            const std::string_view raw(bytes.constData(), std::size_t(bytes.size()));
            const bool ok = *row[1] == QLatin1String("UTF-8") ? db::exact::decodeUtf8(raw, text)
                                                               : db::exact::decodeUtf16(raw, *row[1] == QLatin1String("UTF-16be"), text);
            out.push_back(ok ? db::exact::toQString(text) : QStringLiteral("<not text: %1>").arg(*row[0]));
        }
        return out;
    }
};

} // namespace ft::test
