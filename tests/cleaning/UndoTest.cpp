// Undo on SQLite: storage classes come back, and a run or an undo killed half-way leaves the
// table and the journal as they were.
#include "UndoCases.h"

#include <sys/stat.h>

namespace ft::test {

FT_INSTANTIATE_SQLITE_ONLY(UndoCase);

class SqliteUndo : public UndoCase {};
FT_INSTANTIATE_SQLITE_ONLY(SqliteUndo);

QStringList classes(TestDatabase& db)
{
    QStringList out;
    for (const auto& row : db.rows(R"(SELECT typeof("F") || ':' || coalesce(hex("F"), '') FROM "T" ORDER BY "id")"))
        out << row[0].value_or(QString());
    return out;
}

// Numbers, reals and blobs the run turned into text get their storage class and value back.
TEST_P(SqliteUndo, StorageClassesComeBack)
{
    db().exec(R"(CREATE TABLE "T" ("id" integer, "F"))");
    db().exec(R"(INSERT INTO "T" VALUES (1, 42), (2, 0.30000000000000004), (3, X'61626320'), (4, 'a b'), (5, NULL), (6, -7))");
    const QStringList start = classes(db());
    journaledRun(opName(25), {"1"});
    ASSERT_NE(classes(db()), start);
    const UndoOutcome outcome = undo();
    EXPECT_EQ(outcome.restored, 5);
    EXPECT_EQ(classes(db()), start);
}

// A run killed mid-way leaves nothing to undo; an undo killed mid-way leaves the table as it was
// before the undo, and the run still to be undone.
TEST_P(SqliteUndo, KilledRunsAndUndosLeaveNothingHalfDone)
{
    GTEST_FLAG_SET(death_test_style, "fast");   // the child must work on this test's database and journal
    makeTable({"a b", "c d", "e f", "g h"});
    FakeRunPorts dying;
    dying.onRepaint = [](int record) {
        if (record == 3)
            std::_Exit(7);
    };
    cleaning::RunPorts p = dying.ports();
    p.journal = &journal_;
    EXPECT_EXIT((CleaningRun(p).run(request(opName(1))), std::_Exit(0)), ::testing::ExitedWithCode(7), "");
    EXPECT_FALSE(latest()) << "a killed run is never offered";
    EXPECT_EQ(stored(), (Cells{"a b", "c d", "e f", "g h"}));

    journaledRun(opName(1), {});
    const Cells afterRun = stored();
    struct DyingPump : FakeRunPorts {
        int entries = 0;
        void repaintOnly() override
        {
            if (++entries == 2)
                std::_Exit(9);
        }
    } pump;
    const JournalRun run = *latest();
    EXPECT_EXIT((RunUndo(journal_, {pump, pump}).restore({db().profile(), run, false}), std::_Exit(0)),
                ::testing::ExitedWithCode(9), "");
    EXPECT_EQ(stored(), afterRun);
    ASSERT_TRUE(latest());
    EXPECT_EQ(undo().restored, 4);
    EXPECT_EQ(stored(), (Cells{"a b", "c d", "e f", "g h"}));
}

// A table gone since the run stops the undo before it writes; another database file put in the
// place of the one the run changed is not offered the run's undo.
TEST_P(SqliteUndo, VanishedTablesAndReplacedFilesAreNotUndone)
{
    makeTable({"a b", "c d"});
    const QString copy = db().filePath() + ".before";
    ASSERT_TRUE(QFile::copy(db().filePath(), copy));
    journaledRun(opName(1), {});
    const JournalRun run = *latest();
    db().exec(R"(ALTER TABLE "T" RENAME TO "Moved")");
    FakeRunPorts ports;
    const UndoOutcome outcome = RunUndo(journal_, {ports, ports}).restore({db().profile(), run, false});
    EXPECT_FALSE(outcome.completed);
    EXPECT_TRUE(outcome.failure.contains("T")) << outcome.failure.toStdString();
    EXPECT_EQ(db().texts("Moved", "F", "\"id\""), (QStringList{"ab", "cd"}));
    db().exec(R"(ALTER TABLE "Moved" RENAME TO "T")");
    ASSERT_TRUE(latest());
    // The file the run changed is replaced by another at the same path.
    const QString path = db().filePath();
    ASSERT_TRUE(QFile::rename(copy, path + ".new") && QFile::remove(path) && QFile::rename(path + ".new", path));
    EXPECT_FALSE(latest());
}

// The journal holds field values: its folder and file are the user's alone.
TEST_P(SqliteUndo, JournalIsTheUsersAlone)
{
    makeTable({"a b"});
    journaledRun(opName(1), {});
    const auto mode = [](const QString& path) {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 0777 : 0;
    };
    EXPECT_EQ(mode(journal_.filePath()), mode_t(0600));
    EXPECT_EQ(mode(QFileInfo(journal_.filePath()).path()), mode_t(0700));
}

} // namespace ft::test
