#pragma once
// Cleaning-run cases written once and run on every engine: CleaningRunTest.cpp instantiates them
// on SQLite, CleaningRunPgTest.cpp on PostgreSQL (through Qt's driver and through ODBC).

#include "CleaningRunFixture.h"

namespace ft::test {

// Written: every record's statement ran and was committed. Ended: a check ended the run before
// any record. Reported: a step failed. Stopped: before the loop (no field list, an unusable
// connection or query), with one message or one report and no preview.
enum class Ends { Written, Ended, Reported, Stopped };

TEST_P(CleaningRunCase, Scenarios)
{
    const QString check = QStringLiteral("varchar(20) CHECK (\"F\" <> 'b' AND \"F\" <> 'q')");
    const bool pg = IsPostgres(engine());
    struct Scenario {
        std::string title; QString operation; QStringList answers; Cells before, after;
        Ends ends = Ends::Written; std::vector<int> reportsAt = {}; QStringList messages = {}; TableSpec table = {};
        std::function<void(RunRequest&)> adjust = {}; std::vector<DryRecord> dryRecords = {};   // given: a dry run
    };
    std::vector<Scenario> scenarios = {
        {"equal values each get their statement", opName(1), {}, {"a b", "a b", "x"}, {"ab", "ab", "x"}},
        {"a value inside another, either order", opName(24), {"1"}, {"ab", "cab", "ab"}, {"b", "ab", "b"}},
        {"new text containing the old", opName(19), {"a", "aa"}, {"a", "aa", "ba"}, {"aa", "aaaa", "baa"}},
        {"apostrophes, empty result", opName(1), {}, {"O'Neil Ltd", "it's  ok", "''", " "}, {"O'NeilLtd", "it'sok", "''", ""}},
        {"Null and empty values", opName(1), {}, {Null, "", " ", "abc"}, {Null, "", "", "abc"}},
        {"-1 keeps the whole value", opName(25), {"-1"}, {"abcdef", ""}, {"abcdef", ""}},
        {"the preview shows 101 values", opName(2), {"_"}, Cells(500, "r"), Cells(500, "r")},
        {"quoted names", opName(1), {}, {"a 'b'", "\" c \""}, {"a'b'", "\"c\""}, Ends::Written, {}, {}, {"Tab\"le's", "Fi\"eld's"}},
        {"a number column: SQLite keeps the numbers, PostgreSQL refuses it before asking", opName(1), {}, {"12", Null, "5"},
         {"12", Null, "5"}, pg ? Ends::Stopped : Ends::Written, {},
         pg ? QStringList{"The field \"F\" holds values of type integer, not text; only text fields (text, varchar, char) "
                          "can be cleaned. Nothing was changed."}
            : QStringList{},
         {"T", "F", "integer"}},
        // Checks that end the run: nothing written, only "Must enter number" ever said.
        {"cancelled Replace With", opName(2), {}, {"a b"}, {"a b"}, Ends::Ended},
        {"cancelled Find What", opName(19), {"", "x"}, {"a b"}, {"a b"}, Ends::Ended},
        {"not a number", opName(24), {"abc"}, {"a b"}, {"a b"}, Ends::Ended, {}, {"Must enter number"}},
        {"cancelled number", opName(24), {}, {"a b"}, {"a b"}, Ends::Ended, {}, {"Must enter number"}},
        {"name differing in case", opName(1).toLower(), {}, {"a b"}, {"a b"}, Ends::Ended},
        {"no field list", opName(1), {}, {"a b"}, {"a b"}, Ends::Stopped, {}, {"Please select a field."}, {},
         [](RunRequest& r) { r.fieldListCount = 0, r.table = "NoSuchTable"; }},
        {"unusable connection", opName(1), {}, {"a b"}, {"a b"}, Ends::Stopped, {110}, {}, {}, [&](RunRequest& r) {
             r.profile.sid += pg ? "" : ".missing";
             r.profile.password += "-wrong";
         }},
        {"missing table", opName(1), {}, {"a b"}, {"a b"}, Ends::Stopped, {112}, {}, {}, [](RunRequest& r) { r.table = "Missing"; }},
        // A count refused whatever the value: one report at the loop's first step, no write.
        {"negative count", opName(24), {"-1"}, {"abc", Null}, {"abc", Null}, Ends::Reported, {560}},
        {"negative position", opName(26), {"-0.6"}, {"abc"}, {"abc"}, Ends::Reported, {608}},
        {"32767 overflows", opName(27), {"32767"}, {"abc"}, {"abc"}, Ends::Reported, {632}},
        {"count beyond 16 bits", opName(25), {"40000"}, {"abc"}, {"abc"}, Ends::Reported, {584}},
        // Per-record failures: the first is reported, more end with one message.
        {"one row rejected", opName(24), {"1"}, {"xa", "xb", "xc"}, {"a", "xb", "c"}, Ends::Reported, {564}, {}, {"C", "F", check}},
        {"three rows rejected", opName(24), {"1"}, {"yb", "xa", "zq", "xb"}, {"yb", "a", "zq", "xb"}, Ends::Reported,
         {564}, {leftUnchanged(3, cleaning::LeftUnchanged::Refused)}, {"C", "F", check}},
        {"cut after a high surrogate", opName(25), {"2"}, {"a" + Face + "b", "xyz"}, {"a" + Face + "b", "x"},
         Ends::Reported, {584}},
        {"cut before a low surrogate", opName(24), {"2"}, {"a" + Face + "b", "xyz", "b" + Face},
         {"a" + Face + "b", "z", "b" + Face}, Ends::Reported, {560}, {leftUnchanged(2, cleaning::LeftUnchanged::NotComputed)}},
        {"whole pairs kept", opName(24), {"3"}, {"a" + Face + "b", "b" + Face}, {"b", ""}},
        {"a dry run lists each record, none for a split pair", opName(25), {"1"}, {"ab", Null, "a" + Face},
         {"ab", Null, "a" + Face}, Ends::Reported, {584}, {}, {}, {}, {{"ab", "a"}, {"", ""}, {"a" + Face, std::nullopt}}},
    };
    // Every operation gives each record what its transform gives when called directly with the
    // answers: "=" and "0'" for text, "3.5" (rounded to 4) for a count.
    const Apply direct[] = {   // in catalogue order
        RemoveAllSpaces, with(ReplaceAllSpaces, u"="), RemoveLeadingSpaces, RemoveTrailingSpaces, CollapseSpaces,
        RemoveEnters, with(ReplaceEnters, u"="), RemoveTabs, with(ReplaceTabs, u"="), RemoveAlphabet,
        with(ReplaceAlphabet, u"="), RemoveNumeric, with(ReplaceNumeric, u"="), RemoveAlphanumeric,
        with(ReplaceAlphanumeric, u"="), RemoveNonAlphanumeric, with(ReplaceNonAlphanumeric, u"="),
        with(RemoveUserChars, u"="), with(ReplaceUserChars, u"=", u"0'"), with(RemoveTextAfterChars, u"="),
        with(ReplaceTextAfterChars, u"=", u"0'"), with(RemoveTextBeforeChars, u"="),
        with(ReplaceTextBeforeChars, u"=", u"0'"), with(RemoveFirstChars, 4), with(RemoveLastChars, 4),
        with(RemoveTextAfterPosition, 4), with(RemoveTextBeforePosition, 4)};
    ASSERT_EQ(std::size(direct), cleaning::OperationCatalog::operations().size());
    const Cells values = {"  a  b  ", "x\ty\r\nz", "key=val=x", "Ab1-\xC3\xA9 Z9", "O'Neil  Ltd", "",
                          Null, "a==b==c", "12345678901234", "  ", "=", "=="};
    for (const cleaning::Operation& op : cleaning::OperationCatalog::operations()) {
        Cells expected;
        for (const CellValue& v : values)
            expected.push_back(v ? CellValue(QString::fromStdU16String(direct[op.number - 1](v->toStdU16String()))) : Null);
        const QStringList answers{op.check == cleaning::AnswerCheck::Numeric ? "3.5" : "=", "0'"};
        scenarios.push_back({op.name.toStdString(), op.name, answers.mid(0, op.questions.size()), values, expected});
    }
    int n = 0;
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.title);
        TableSpec table = s.table;
        table.name += QString::number(++n);
        makeTable(s.before, table);
        FakeRunPorts ports(s.answers);
        // Nothing is visible to others while the loop runs; everything is before the preview is read.
        ports.onRepaint = [&](int) { EXPECT_EQ(readBack(table), s.before); };
        ports.onClearPreview = [&] { EXPECT_EQ(readBack(table), s.after); };
        RunRequest request = this->request(s.operation, table);
        request.dryRun = !s.dryRecords.empty();
        if (s.adjust)
            s.adjust(request);
        const RunOutcome outcome = run(ports, request);
        EXPECT_EQ(readBack(table), s.after);
        EXPECT_EQ(ports.reportsAt, s.reportsAt);
        EXPECT_EQ(ports.dryRecords, s.dryRecords);
        EXPECT_EQ(ports.messages, s.messages);
        EXPECT_TRUE(ports.answers.isEmpty());   // every question was asked, whatever the earlier answer
        const cleaning::Operation* op = cleaning::OperationCatalog::find(s.operation);
        EXPECT_EQ(ports.asked, op && s.ends != Ends::Stopped ? op->questions : QStringList());
        EXPECT_EQ(ports.pointer(), 0);
        EXPECT_EQ(outcome.failed, s.ends != Ends::Written);
        EXPECT_EQ(outcome.committed && outcome.recordsVisited == int(s.before.size()) && outcome.recordsLeftUnchanged == 0,
                  s.ends == Ends::Written);
        // The preview is refreshed once with the first 101 values after the run; a dry run changed
        // nothing and leaves it.
        const bool refreshed = s.ends != Ends::Stopped && !request.dryRun;
        EXPECT_EQ(ports.previewClears, refreshed ? 1 : 0);
        EXPECT_EQ(ports.preview.size(), refreshed ? std::min<qsizetype>(101, qsizetype(s.after.size())) : 0);
        if (s.ends == Ends::Stopped) {   // only an empty field list leaves the pointer alone
            EXPECT_EQ(ports.pointers, (request.fieldListCount == 0 ? std::vector<int>{} : std::vector<int>{11, 0}));
        }
        if (s.ends != Ends::Reported) {
            EXPECT_EQ(ports.progress.size(), s.ends == Ends::Written ? s.before.size() : 0u);
        }
        if (s.ends == Ends::Written) {   // progress unrounded: 25, 50, 75, 100 or 33.33..., 66.66..., 100
            EXPECT_EQ(ports.pointers, (std::vector<int>{11, 11, 0}));
            for (std::size_t i = 0; i < ports.progress.size(); ++i)
                EXPECT_DOUBLE_EQ(ports.progress[i], 100.0 * double(i + 1) / double(s.before.size()));
        }
    }
}

// The run interrupted in the middle of the record loop, after some rows were written, leaves the
// table as it was. On PostgreSQL the server ends the run's session: one report, nothing committed,
// the pointer back to default, and no preview read on a dead connection. On SQLite the process dies.
TEST_P(CleaningRunCase, InterruptedRunLeavesTheTableAsItWas)
{
    makeTable({"a b", "c d", "e f", "g h"});
    FakeRunPorts ports;
    if (IsPostgres(engine())) {
        ports.onRepaint = [&](int record) {
            if (record == 2)
                db().execAdmin(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = %1")
                                   .arg(sqlQuoted(db().userName(), u'\'')));
        };
        const RunOutcome outcome = run(ports, request(opName(1)));
        EXPECT_EQ(ports.reportsAt, std::vector<int>{126 + 6});
        EXPECT_EQ(ports.pointer(), 0);
        EXPECT_EQ(ports.previewClears, 0);
        EXPECT_TRUE(outcome.failed && !outcome.committed);
    } else {
        GTEST_FLAG_SET(death_test_style, "fast");   // the child must work on this test's database
        ports.onRepaint = [](int record) {
            if (record == 3)
                std::_Exit(7);
        };
        EXPECT_EXIT((run(ports, request(opName(1))), std::_Exit(0)), ::testing::ExitedWithCode(7), "");
    }
    EXPECT_EQ(readBack(), (Cells{"a b", "c d", "e f", "g h"}));
}

} // namespace ft::test
