// fieldtidy-clean --undo and --history on SQLite: what they print, and their exit status.
#include "CleanCommandHarness.h"

#include "cleaning/RunUndo.h"

#include <QFile>

namespace ft::test {

class CleanCommandUndoTest : public CleanCommandTest {};

TEST_P(CleanCommandUndoTest, UndoAndHistory)
{
    const QStringList db = {"--sid=" + this->db().profile().sid};
    const QStringList field = {"--table=T", "--field=F"};
    const auto runOp = [&](int operation, const QStringList& more = {}) {
        return run(db + field + QStringList{"--operation", operationName(operation)} + more);
    };
    ASSERT_EQ(runOp(8).status, 0);                       // a<TAB>b becomes ab
    ASSERT_EQ(runOp(1).status, 0);                       // x y becomes xy
    EXPECT_EQ(values(), QStringList({"ab", "<null>", "xy"}));
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                                            | QFileDevice::WriteOther;
    EXPECT_TRUE(QFile::exists(journalPath()) && !(QFile::permissions(journalPath()) & others));

    const CommandResult history = run(db + QStringList{"--history"});
    EXPECT_EQ(history.status, 0);
    const QStringList lines = history.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith("\tT\tF\t" + operationName(1) + "\t1 changed\tcan be undone")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains("\t" + operationName(8) + "\t1 changed\t"));

    // A dry run tells, writes nothing; then the newest run is undone, then the older one.
    const std::tuple<QStringList, int, QString, QStringList> steps[] = {   // arguments, status, out, values after
        {{"--undo", "--dry-run"}, 0, "xy\tx y\n", {"ab", "<null>", "xy"}},
        {{"--undo"}, 0, "", {"ab", "<null>", "x y"}},
        {{"--undo"}, 0, "", {"a\tb", "<null>", "x y"}},
        {{"--undo"}, 2, "", {"a\tb", "<null>", "x y"}},
    };
    for (const auto& [arguments, status, out, after] : steps) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const CommandResult result = run(db + field + arguments);
        EXPECT_EQ(result.status, status) << result.err.toStdString();
        EXPECT_EQ(result.out, out);
        EXPECT_EQ(values(), after);
        if (status == 2) {
            EXPECT_EQ(result.err, cleaning::RunUndo::nothingToUndo("T", "F") + "\n");
        }
    }
    EXPECT_TRUE(run(db + QStringList{"--history"}).out.contains("\tundone\n"));

    // A record changed after the run is left as it is; the exit status says so.
    ASSERT_EQ(runOp(2, {"--answer=_"}).status, 0);       // x y becomes x_y
    this->db().exec(R"(UPDATE "T" SET "F" = 'mine' WHERE "id" = 3)");
    ASSERT_EQ(runOp(8).status, 0);                       // a<TAB>b becomes ab: a newer run to undo first
    EXPECT_EQ(run(db + field + QStringList{"--undo"}).status, 0);
    const CommandResult conflicted = run(db + field + QStringList{"--undo"});
    EXPECT_EQ(conflicted.status, 1);
    EXPECT_TRUE(conflicted.err.contains(cleaning::RunUndo::changedSince(1))) << conflicted.err.toStdString();
    EXPECT_EQ(values(), QStringList({"a\tb", "<null>", "mine"}));

    for (const QStringList& bad : {QStringList{"--undo", "--table=T"}, QStringList{"--undo", "--history"},
                                   QStringList{"--undo", "--table=T", "--field=F", "--operation", operationName(1)},
                                   QStringList{"--history", "--dry-run"}})
        EXPECT_EQ(run(db + bad).status, 2) << bad.join(u' ').toStdString();
}

FT_INSTANTIATE_SQLITE_ONLY(CleanCommandUndoTest);

} // namespace ft::test
