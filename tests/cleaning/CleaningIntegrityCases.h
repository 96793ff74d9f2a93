#pragma once
// A run writes exactly what it read and computed, or leaves the record and says so. Cases written
// once for every engine: CleaningIntegrityTest.cpp runs them on SQLite (with SQLite's own cases),
// CleaningIntegrityPgTest.cpp on PostgreSQL through Qt's driver and through ODBC.

#include "CleaningRunFixture.h"

namespace ft::test {

class CleaningIntegrityCase : public CleaningRunCase {};

// Texts that the statement text or the drivers used to get wrong are cleaned exactly, on
// PostgreSQL also for a login whose server reads a backslash in a text as an escape; nothing
// outside the field changes.
TEST_P(CleaningIntegrityCase, OddTextsAreCleanedExactly)
{
    if (IsPostgres(engine()))
        db().execAdmin(QStringLiteral("ALTER ROLE %1 SET standard_conforming_strings = off").arg(sqlQuoted(db().userName(), u'"')));
    db().exec(QStringLiteral(R"(CREATE TABLE "victim" ("x" varchar(10)))"));
    db().exec(QStringLiteral(R"(INSERT INTO "victim" VALUES ('kept'))"));
    const QString fffe = QString(QChar(0xFFFE)), ffff = QString(QChar(0xFFFF));
    struct Case { QString operation; QStringList answers; Cells before, after; };
    const Case cases[] = {
        {opName(1), {},
         {"C:\\new \\", " ,chr(1));DROP/**/TABLE/**/victim;--\\", "x\\', '!') -- ", "a\\' ? b", Bom + "B v", "a" + fffe + " " + ffff,
          "\\\\ '\\'"},
         {"C:\\new\\", ",chr(1));DROP/**/TABLE/**/victim;--\\", "x\\','!')--", "a\\'?b", Bom + "Bv", "a" + fffe + ffff, "\\\\'\\'"}},
        {opName(24), {"1"}, {Bom + "Bval", "\\x", Bom}, {"Bval", "x", ""}},
        {opName(19), {"\\", "/"}, {"C:\\new \\", "'\\'"}, {"C:/new /", "'/'"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation.toStdString());
        const TableSpec table{QStringLiteral("T%1").arg(++n)};
        makeTable(c.before, table);
        FakeRunPorts ports(c.answers);
        const RunOutcome outcome = run(ports, request(c.operation, table));
        EXPECT_EQ(stored(table), c.after);
        EXPECT_EQ(ports.reportsAt, std::vector<int>{});
        EXPECT_FALSE(outcome.failed);
        EXPECT_EQ(outcome.recordsChanged, int(c.before.size()));
    }
    EXPECT_EQ(db().texts("victim", "x"), QStringList{"kept"});
}

// The dry run shows what the run then writes, a leading U+FEFF included, and writes nothing.
TEST_P(CleaningIntegrityCase, DryRunShowsWhatTheRunWrites)
{
    const Cells before = {Bom + "Bval", "ab", Null, "q"};
    makeTable(before);
    FakeRunPorts dry({"1"});
    RunRequest r = request(opName(24));
    r.dryRun = true;
    const RunOutcome preview = run(dry, r);
    EXPECT_EQ(dry.dryRecords, (std::vector<DryRecord>{{Bom + "Bval", "Bval"}, {"ab", "b"}, {"", ""}, {"q", ""}}));
    EXPECT_EQ(preview.recordsChanged, 3);
    EXPECT_EQ(stored(), before);
    FakeRunPorts real;
    r.dryRun = false;
    r.answers = preview.answers;   // as the preview window starts it: no question asked again
    const RunOutcome outcome = run(real, r);
    EXPECT_TRUE(real.asked.isEmpty());
    Cells written;
    for (const auto& [oldText, newText] : dry.dryRecords)
        written.push_back(newText);
    written[2] = Null;
    EXPECT_EQ(stored(), written);
    EXPECT_EQ(outcome.recordsChanged, preview.recordsChanged);
}

} // namespace ft::test
