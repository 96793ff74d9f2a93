#pragma once
// Cleaning-run cases written once and run on every engine: CleaningRunTest.cpp instantiates them
// on SQLite, CleaningRunPgTest.cpp on PostgreSQL (through Qt's driver and through ODBC).

#include "FakeRunPorts.h"
#include "cleaning/OperationCatalog.h"
#include "support/TestDatabases.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace ft::test {

using cleaning::CleaningRun;
using cleaning::OperationCatalog;
using cleaning::RunOutcome;
using Cells = std::vector<CellValue>;

inline const CellValue Null = std::nullopt;
inline const QString Face = QString::fromUtf8("\xF0\x9F\x98\x80");   // two code units

inline QString opName(int number) { return OperationCatalog::operations().at(number - 1).name; }

inline QString sqlQuoted(QString text, QChar quote)
{
    return quote + text.replace(quote, QString(2, quote)) + quote;
}

struct TableSpec {
    QString name = QStringLiteral("T");
    QString field = QStringLiteral("F");
    QString fieldType = QStringLiteral("varchar(200)");
};

// A table ("id" integer, FIELD TYPE) holding the values with ids 1, 2, ... in this order.
inline void makeTable(TestDatabase& db, const Cells& values, const TableSpec& shape = {})
{
    db.exec(QStringLiteral("CREATE TABLE %1 (\"id\" integer, %2 %3)")
                .arg(sqlQuoted(shape.name, u'"'), sqlQuoted(shape.field, u'"'), shape.fieldType));
    QStringList rows;
    for (std::size_t i = 0; i < values.size(); ++i)
        rows << QStringLiteral("(%1, %2)").arg(i + 1).arg(values[i] ? sqlQuoted(*values[i], u'\'') : "NULL");
    if (!rows.isEmpty())
        db.exec(QStringLiteral("INSERT INTO %1 VALUES %2").arg(sqlQuoted(shape.name, u'"'), rows.join(u", ")));
}

inline Cells readBack(TestDatabase& db, const TableSpec& shape = {})
{
    return db.values(shape.name, shape.field, QStringLiteral("\"id\""));
}

struct RunSetup {
    TableSpec table;
    int fieldListCount = 1;
    bool dryRun = false;
    std::optional<db::ConnectionProfile> profile;   // default: the test database's
};

inline RunOutcome runCleaning(TestDatabase& db, FakeRunPorts& ports, const QString& operation,
                              const RunSetup& setup = {})
{
    cleaning::RunRequest request;
    request.table = setup.table.name;
    request.field = setup.table.field;
    request.fieldListCount = setup.fieldListCount;
    request.operation = operation;
    request.profile = setup.profile.value_or(db.profile());
    request.dryRun = setup.dryRun;
    return CleaningRun(ports.ports()).run(request);
}

class CleaningRunCase : public EngineTest {};

// Written: every record's statement ran and was committed. Ended: a check ended the run before
// any record. Reported: a step failed.
enum class Ends { Written, Ended, Reported };

// One row: a table, an operation with its answers, and what the run leaves behind. Reports are
// given by statement number.
struct Scenario {
    const char* title;
    QString operation;
    QStringList answers;
    Cells before;
    Cells after;
    Ends ends = Ends::Written;
    std::vector<int> reportsAt = {};
    QStringList messages = {};
    TableSpec table = {};
};

TEST_P(CleaningRunCase, Scenarios)
{
    const QString field = QStringLiteral("F");
    const QString check = QStringLiteral("varchar(20) CHECK (\"F\" <> 'b' AND \"F\" <> 'q')");
    const Scenario scenarios[] = {
        {"equal values each get their statement", opName(1), {}, {"a b", "a b", "x"}, {"ab", "ab", "x"}},
        {"a value inside another, either order", opName(24), {"1"}, {"ab", "cab", "ab"}, {"b", "ab", "b"}},
        {"apostrophes in old and new text", opName(1), {}, {"O'Neil Ltd", "it's  ok", "''"}, {"O'NeilLtd", "it'sok", "''"}},
        {"empty new text", opName(12), {}, {"123", "a123"}, {"", "a"}},
        {"Null and empty values", opName(1), {}, {Null, "", " ", "abc"}, {Null, "", "", "abc"}},
        {"empty replacement", opName(19), {"-", ""}, {"a-b-c", "-"}, {"abc", ""}},
        {"new text containing the old", opName(19), {"a", "aa"}, {"a", "aa", "ba"}, {"aa", "aaaa", "baa"}},
        {"2.5 rounds to 2", opName(24), {"2.5"}, {"abcdef"}, {"cdef"}},
        {"3.5 rounds to 4", opName(24), {"3.5"}, {"abcdef"}, {"ef"}},
        {"1e2 is 100", opName(24), {"1e2"}, {"abcdef"}, {""}},
        {"-1 keeps the whole value", opName(25), {"-1"}, {"abcdef", ""}, {"abcdef", ""}},
        {"line breaks", opName(6), {}, {"a\r\nb", "\n"}, {"a  b", " "}},
        {"quotes in names", opName(1), {}, {"a 'b'", "\" c \""}, {"a'b'", "\"c\""}, Ends::Written, {}, {},
         {"Tab\"le's", "Fi\"eld's"}},
        // Checks that end the run: nothing written, only "Must enter number" ever said.
        {"cancelled Replace With", opName(2), {}, {"a b"}, {"a b"}, Ends::Ended},
        {"cancelled Find What", opName(19), {"", "x"}, {"a b"}, {"a b"}, Ends::Ended},
        {"empty characters", opName(18), {""}, {"a b"}, {"a b"}, Ends::Ended},
        {"not a number", opName(24), {"abc"}, {"a b"}, {"a b"}, Ends::Ended, {}, {"Must enter number"}},
        {"cancelled number", opName(24), {}, {"a b"}, {"a b"}, Ends::Ended, {}, {"Must enter number"}},
        {"comma is no decimal point", opName(27), {"1,5"}, {"a b"}, {"a b"}, Ends::Ended, {}, {"Must enter number"}},
        {"name differing in case", opName(1).toLower(), {}, {"a b"}, {"a b"}, Ends::Ended},
        {"name with a trailing blank", opName(1) + u' ', {}, {"a b"}, {"a b"}, Ends::Ended},
        // A count refused whatever the value: one report at the loop's first step, no write.
        {"negative count", opName(24), {"-1"}, {"abc", Null}, {"abc", Null}, Ends::Reported, {560}},
        {"negative position", opName(26), {"-0.6"}, {"abc"}, {"abc"}, Ends::Reported, {608}},
        {"32767 overflows", opName(27), {"32767"}, {"abc"}, {"abc"}, Ends::Reported, {632}},
        {"count beyond 16 bits", opName(25), {"40000"}, {"abc"}, {"abc"}, Ends::Reported, {584}},
        // Per-record failures: the first is reported, more end with one message.
        {"one row rejected", opName(24), {"1"}, {"xa", "xb", "xc"}, {"a", "xb", "c"}, Ends::Reported, {564}, {},
         {"C1", field, check}},
        {"three rows rejected", opName(24), {"1"}, {"yb", "xa", "zq", "xb"}, {"yb", "a", "zq", "xb"}, Ends::Reported, {564},
         {CleaningRun::leftUnchangedMessage(3)}, {"C2", field, check}},
        {"cut after a high surrogate", opName(25), {"2"}, {"a" + Face + "b", "xyz"}, {"a" + Face + "b", "x"}, Ends::Reported, {584}},
        {"cut before a low surrogate", opName(24), {"2"}, {"a" + Face + "b", "xyz", "b" + Face},
         {"a" + Face + "b", "z", "b" + Face}, Ends::Reported, {560}, {CleaningRun::leftUnchangedMessage(2)}},
        {"whole pairs kept", opName(24), {"3"}, {"a" + Face + "b", "b" + Face}, {"b", ""}},
    };
    int n = 0;
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.title);
        RunSetup setup;
        setup.table = s.table;
        if (s.table.name == "T")
            setup.table.name = QStringLiteral("T%1").arg(++n);
        makeTable(db(), s.before, setup.table);
        FakeRunPorts ports(s.answers);
        const RunOutcome outcome = runCleaning(db(), ports, s.operation, setup);
        EXPECT_EQ(readBack(db(), setup.table), s.after);
        std::vector<int> reportsAt;
        for (const auto& r : ports.reports)
            reportsAt.push_back(r.statementNumber);
        EXPECT_EQ(reportsAt, s.reportsAt) << ports.reportLines().join(u'\n').toStdString();
        EXPECT_EQ(ports.messages, s.messages);
        EXPECT_TRUE(ports.answers.isEmpty());   // every question was asked, whatever the earlier answer
        EXPECT_EQ(ports.previewClears, 1);
        EXPECT_EQ(ports.pointerValue, 0);
        EXPECT_EQ(outcome.failed, s.ends != Ends::Written);
        if (s.ends != Ends::Reported) {
            EXPECT_EQ(ports.progress.size(), s.ends == Ends::Written ? s.before.size() : 0u);
        }
        if (s.ends == Ends::Written) {
            EXPECT_TRUE(outcome.committed);
            EXPECT_EQ(outcome.recordsWritten, static_cast<int>(s.before.size()));
        }
    }
}

TEST_P(CleaningRunCase, ProgressPointerAndPreview)
{
    struct Case {
        Cells values;
        std::vector<double> progress;
        qsizetype previewEntries;
    } cases[] = {
        {{"a", "b", "c", "d"}, {25, 50, 75, 100}, 4},
        {{"a", Null, "c"}, {1.0 / 3.0 * 100.0, 2.0 / 3.0 * 100.0, 100}, 3},   // unrounded
        {Cells(500, "r"), {}, 101},
        {Cells(40, Null), {}, 40},
        {{}, {}, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        RunSetup setup;
        setup.table.name = QStringLiteral("P%1").arg(++n);
        makeTable(db(), c.values, setup.table);
        FakeRunPorts ports({"_"});
        ports.preview << "stale";
        const RunOutcome outcome = runCleaning(db(), ports, opName(2), setup);
        if (!c.progress.empty()) {
            EXPECT_EQ(ports.progress, c.progress);
        }
        // A table without records asks nothing.
        EXPECT_EQ(ports.asked, QStringList{"Replace With:"}.mid(0, c.values.empty() ? 0 : 1));
        EXPECT_EQ(ports.pointers, (std::vector<int>{11, 11, 0}));
        EXPECT_EQ(ports.preview.size(), c.previewEntries);
        EXPECT_EQ(ports.preview.count(QString()), c.values.empty() ? 0 : std::count(c.values.begin(), c.values.begin() + c.previewEntries, Null));
        EXPECT_TRUE(outcome.loopCompleted);
        EXPECT_FALSE(outcome.failed);
    }
}

// Before the connection: an empty field list. Then an unusable connection or query. Each gives
// one message or one report, and nothing after it.
TEST_P(CleaningRunCase, RunsThatStopAtOnce)
{
    makeTable(db(), {"a b"});
    RunSetup noFields, unreachable, noTable, noField;
    noFields.fieldListCount = 0;
    noFields.table.name = QStringLiteral("NoSuchTable");
    db::ConnectionProfile wrong = db().profile();
    wrong.sid = IsPostgres(engine()) ? (engine() == TestEngine::PostgresQt ? "postgresql://127.0.0.1:1/none" : "127.0.0.1:1")
                                     : db().filePath() + ".missing";
    wrong.password += "-wrong";
    unreachable.profile = wrong;
    noTable.table.name = QStringLiteral("Missing");
    noField.table.field = QStringLiteral("Missing");
    struct Case {
        RunSetup setup;
        std::vector<int> reportsAt;
        QStringList messages;
        std::vector<int> pointers;
    } cases[] = {
        {noFields, {}, {"Please select a field."}, {}},
        {unreachable, {110}, {}, {11, 0}},
        {noTable, {112}, {}, {11, 0}},
        {noField, {112}, {}, {11, 0}},
    };
    for (const Case& c : cases) {
        FakeRunPorts ports;
        const RunOutcome outcome = runCleaning(db(), ports, opName(1), c.setup);
        std::vector<int> reportsAt;
        for (const auto& r : ports.reports)
            reportsAt.push_back(r.statementNumber);
        EXPECT_EQ(reportsAt, c.reportsAt);
        EXPECT_EQ(ports.messages, c.messages);
        EXPECT_EQ(ports.pointers, c.pointers);
        EXPECT_EQ(ports.previewClears, 0);
        EXPECT_TRUE(outcome.failed);
    }
    EXPECT_EQ(readBack(db()), (Cells{"a b"}));
}

// Nothing is visible to others while the loop runs; everything is before the preview is read.
TEST_P(CleaningRunCase, WritesBecomeVisibleTogetherBeforeThePreview)
{
    makeTable(db(), {"a a", "b b", "c c"});
    FakeRunPorts ports;
    std::vector<Cells> seen;
    ports.onRepaint = [&](int) { seen.push_back(readBack(db())); };
    ports.onClearPreview = [&] { seen.push_back(readBack(db())); };
    runCleaning(db(), ports, opName(1));
    const Cells before{"a a", "b b", "c c"};
    EXPECT_EQ(seen, (std::vector<Cells>{before, before, before, {"aa", "bb", "cc"}}));
}

// A column the engine holds as a number is read as text and does not crash the run.
TEST_P(CleaningRunCase, NumericColumnIsReadAsText)
{
    RunSetup setup;
    setup.table.fieldType = QStringLiteral("integer");
    makeTable(db(), {"12", Null, "5"}, setup.table);
    FakeRunPorts ports;
    const RunOutcome outcome = runCleaning(db(), ports, opName(1), setup);
    EXPECT_EQ(readBack(db(), setup.table), (Cells{"12", Null, "5"}));
    EXPECT_TRUE(outcome.loopCompleted);
    EXPECT_EQ(ports.preview.size(), 3);
}

TEST_P(CleaningRunCase, DryRunListsEachRecordAndWritesNothing)
{
    makeTable(db(), {"ab", Null, "a" + Face});
    using Record = std::pair<QString, std::optional<QString>>;
    struct Case {
        QString answer;
        std::vector<Record> records;
    } cases[] = {
        {"1", {{"ab", "b"}, {"", ""}, {"a" + Face, Face}}},
        {"-1", {}},
    };
    for (const Case& c : cases) {
        FakeRunPorts ports({c.answer});
        RunSetup setup;
        setup.dryRun = true;
        runCleaning(db(), ports, opName(24), setup);
        EXPECT_EQ(ports.dryRecords, c.records);
    }
    FakeRunPorts cut({"1"});
    RunSetup setup;
    setup.dryRun = true;
    runCleaning(db(), cut, opName(25), setup);
    EXPECT_EQ(cut.dryRecords, (std::vector<Record>{{"ab", "a"}, {"", ""}, {"a" + Face, std::nullopt}}));
    EXPECT_EQ(cut.reports.size(), 1u);
    EXPECT_EQ(readBack(db()), (Cells{"ab", Null, "a" + Face}));
}

// Every operation, run over a table, gives each record what its transform gives when called
// directly with the answers.
TEST_P(CleaningRunCase, EveryOperationAgreesWithItsTransform)
{
    using ft::TextView;
    struct Walk {
        QStringList answers;
        std::function<ft::Text(TextView)> direct;
    };
    const std::vector<Walk> walks = {
        {{}, [](TextView v) { return ft::RemoveAllSpaces(v); }},
        {{"_ "}, [](TextView v) { return ft::ReplaceAllSpaces(v, u"_ "); }},
        {{}, [](TextView v) { return ft::RemoveLeadingSpaces(v); }},
        {{}, [](TextView v) { return ft::RemoveTrailingSpaces(v); }},
        {{}, [](TextView v) { return ft::CollapseSpaces(v); }},
        {{}, [](TextView v) { return ft::RemoveEnters(v); }},
        {{"|"}, [](TextView v) { return ft::ReplaceEnters(v, u"|"); }},
        {{}, [](TextView v) { return ft::RemoveTabs(v); }},
        {{"'"}, [](TextView v) { return ft::ReplaceTabs(v, u"'"); }},
        {{}, [](TextView v) { return ft::RemoveAlphabet(v); }},
        {{"+"}, [](TextView v) { return ft::ReplaceAlphabet(v, u"+"); }},
        {{}, [](TextView v) { return ft::RemoveNumeric(v); }},
        {{"#"}, [](TextView v) { return ft::ReplaceNumeric(v, u"#"); }},
        {{}, [](TextView v) { return ft::RemoveAlphanumeric(v); }},
        {{"x"}, [](TextView v) { return ft::ReplaceAlphanumeric(v, u"x"); }},
        {{}, [](TextView v) { return ft::RemoveNonAlphanumeric(v); }},
        {{"_"}, [](TextView v) { return ft::ReplaceNonAlphanumeric(v, u"_"); }},
        {{"a"}, [](TextView v) { return ft::RemoveUserChars(v, u"a"); }},
        {{"--", "="}, [](TextView v) { return ft::ReplaceUserChars(v, u"--", u"="); }},
        {{"="}, [](TextView v) { return ft::RemoveTextAfterChars(v, u"="); }},
        {{"=", "0'"}, [](TextView v) { return ft::ReplaceTextAfterChars(v, u"=", u"0'"); }},
        {{"--"}, [](TextView v) { return ft::RemoveTextBeforeChars(v, u"--"); }},
        {{"=", "id"}, [](TextView v) { return ft::ReplaceTextBeforeChars(v, u"=", u"id"); }},
        {{"2"}, [](TextView v) { return ft::RemoveFirstChars(v, 2); }},
        {{"3.5"}, [](TextView v) { return ft::RemoveLastChars(v, 4); }},
        {{"2.5"}, [](TextView v) { return ft::RemoveTextAfterPosition(v, 2); }},
        {{"1e1"}, [](TextView v) { return ft::RemoveTextBeforePosition(v, 10); }},
    };
    ASSERT_EQ(walks.size(), OperationCatalog::operations().size());
    const Cells values = {"  a  b  ", "x\ty\r\nz", "key=val=x", "Ab1-\xC3\xA9 Z9", "O'Neil  Ltd", "",
                          Null, "a--b--c", "12345678901234", "  ", "a", "aa"};
    for (std::size_t i = 0; i < walks.size(); ++i) {
        const cleaning::Operation& op = OperationCatalog::operations()[i];
        SCOPED_TRACE(op.name.toStdString());
        RunSetup setup;
        setup.table.name = QStringLiteral("W%1").arg(op.number);
        makeTable(db(), values, setup.table);
        FakeRunPorts ports(walks[i].answers);
        const RunOutcome outcome = runCleaning(db(), ports, op.name, setup);
        Cells expected;
        for (const CellValue& v : values) {
            if (!v) {
                expected.push_back(Null);
                continue;
            }
            const ft::Text out = walks[i].direct(TextView(reinterpret_cast<const char16_t*>(v->utf16()), v->size()));
            expected.push_back(QString::fromUtf16(out.data(), static_cast<qsizetype>(out.size())));
        }
        EXPECT_EQ(readBack(db(), setup.table), expected);
        EXPECT_EQ(ports.asked, op.questions);
        EXPECT_TRUE(ports.reports.empty());
        EXPECT_FALSE(outcome.failed);
    }
}

} // namespace ft::test
