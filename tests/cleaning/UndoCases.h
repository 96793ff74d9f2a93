#pragma once
// Undoing runs from the journal, written once for every engine: UndoTest.cpp runs them on SQLite
// (with SQLite's own cases), UndoPgTest.cpp on PostgreSQL through Qt's driver and through ODBC.

#include "CleaningRunFixture.h"
#include "app/journal/RunJournalStore.h"
#include "cleaning/RunUndo.h"

#include <QTemporaryDir>

namespace ft::test {

using cleaning::JournalRun;
using cleaning::RunUndo;
using cleaning::UndoOutcome;

class UndoCase : public CleaningRunCase {
protected:
    // A run that journals what it changes.
    RunOutcome journaledRun(const QString& operation, const QStringList& answers, const TableSpec& t = {})
    {
        FakeRunPorts ports(answers);
        cleaning::RunPorts p = ports.ports();
        p.journal = &journal_;
        return CleaningRun(p).run(request(operation, t));
    }
    std::optional<JournalRun> latest(const TableSpec& t = {})
    {
        return journal_.latestUndoable(cleaning::JournalTarget(db().profile()), t.name, t.field);
    }
    UndoOutcome undo(const TableSpec& t = {}, bool dryRun = false)
    {
        const std::optional<JournalRun> run = latest(t);
        if (!run) {
            ADD_FAILURE() << "nothing to undo";
            return {};
        }
        FakeRunPorts ports;
        return RunUndo(journal_, {ports, ports}).restore({db().profile(), *run, dryRun});
    }

    QTemporaryDir home_;
    RunJournalStore journal_{home_.filePath(QStringLiteral("Larkspan/Fieldtidy/journal.sqlite"))};
};

// Two runs undone in turn bring the column back exactly, Null and all; then there is nothing
// left to undo. With a key and without one (PostgreSQL then goes by where the write put the row).
TEST_P(UndoCase, RunsUndoneNewestFirstBringTheColumnBack)
{
    const Cells start = {"a b", Null, "", "O'Neil  Ltd", Bom + "x y", "C:\\new \\", "same", "a b"};
    for (const QString& idType : {QStringLiteral("integer"), QStringLiteral("integer PRIMARY KEY")}) {
        SCOPED_TRACE(idType.toStdString());
        const TableSpec t{idType.contains("KEY") ? "Keyed" : "Plain", "F", "varchar(200)", idType};
        makeTable(start, t);
        journaledRun(opName(1), {}, t);
        const Cells afterFirst = stored(t);
        const RunOutcome second = journaledRun(opName(24), {"1"}, t);
        EXPECT_TRUE(second.undoable);
        EXPECT_EQ(latest(t)->recordsChanged, second.recordsChanged);
        UndoOutcome outcome = undo(t);
        EXPECT_TRUE(outcome.completed) << outcome.failure.toStdString();
        EXPECT_EQ(outcome.restored, second.recordsChanged);
        EXPECT_EQ(stored(t), afterFirst);
        outcome = undo(t);
        EXPECT_EQ(outcome.changedSince, 0);
        EXPECT_EQ(stored(t), start);
        EXPECT_FALSE(latest(t)) << "nothing left to undo";
    }
}

// Records edited or deleted after the run are left as they are and counted, rows added since are
// not touched, and a dry run says all of it without writing.
TEST_P(UndoCase, LaterEditsDeletionsAndNewRowsAreLeftAlone)
{
    makeTable({"a b", "c d", "e f", "g h", "i j"});
    journaledRun(opName(1), {});
    db().exec(R"(UPDATE "T" SET "F" = 'edited' WHERE "id" = 2)");
    db().exec(R"(DELETE FROM "T" WHERE "id" = 3)");
    db().exec(R"(INSERT INTO "T" VALUES (6, 'ab'))");   // the very text the run left in row 1
    const UndoOutcome dry = undo({}, true);
    EXPECT_EQ(std::pair(dry.restored, dry.changedSince), std::pair(3, 2));
    EXPECT_EQ(stored(), (Cells{"ab", "edited", "gh", "ij", "ab"}));
    const UndoOutcome outcome = undo();
    EXPECT_TRUE(outcome.completed);
    EXPECT_EQ(std::pair(outcome.restored, outcome.changedSince), std::pair(3, 2));
    EXPECT_EQ(stored(), (Cells{"a b", "edited", "g h", "i j", "ab"}));
    EXPECT_EQ(RunUndo::changedSince(outcome.changedSince), "2 records were changed after the run and were left as they are");
    EXPECT_FALSE(latest()) << "undone, even with records left";
}

// A run that changed nothing leaves nothing to undo; a dry run is never journaled.
TEST_P(UndoCase, OnlyRunsThatChangedRecordsAreJournaled)
{
    makeTable({"ab", "cd"});
    EXPECT_FALSE(journaledRun(opName(1), {}).undoable);
    EXPECT_FALSE(latest());
    FakeRunPorts ports;
    cleaning::RunPorts p = ports.ports();
    p.journal = &journal_;
    RunRequest r = request(opName(24));
    r.dryRun = true;
    r.answers = QStringList{"1"};
    CleaningRun(p).run(r);
    EXPECT_FALSE(latest());
}

} // namespace ft::test
