// fieldtidy-clean on SQLite: what it prints and its exit status.
#include "CleanCommandHarness.h"
#include "cleaning/ErrorReport.h"

#include <gtest/gtest.h>

namespace ft::test {

class CleanCommandTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        db().exec(R"(CREATE TABLE "T" ("id" integer, "F" varchar(50)))");
        db().exec(R"(INSERT INTO "T" VALUES (1, 'a	b'), (2, NULL), (3, 'x y'))");
        db().exec(R"(CREATE TABLE "Empty" ("F" varchar(50)))");
    }
    QStringList on(const QString& table, int operation, const QStringList& more = {}, const QString& sid = {})
    {
        return QStringList{"--sid=" + (sid.isEmpty() ? db().profile().sid : sid), "--table", table, "--field=F",
                           "--operation", operationName(operation)} + more;
    }
    QStringList values() { return db().texts("T", "F", "\"id\""); }

    CommandHome home;
};

TEST_P(CleanCommandTest, ExitStatusAndOutput)
{
    const QString report = "Invalid procedure call or argument\nin Quillane11/7/2013.Form2.PushButton1_Click at line "
                           "560\n\nPlease email screenshot of this message to " + cleaning::kSupportAddress + "\n";
    const QString preview = "a\\tb\n\nx y\n";
    const QStringList original{"a\tb", "<null>", "x y"};
    QStringList noField = on("T", 1);
    noField.replace(noField.indexOf("--field=F"), "--field=");
    struct Case {
        QStringList arguments;
        int status;
        QString out;
        QString errHas;   // the whole of standard error holds this
        QStringList after;
    } cases[] = {
        {on("T", 9, {"--dry-run", "--answer", "-"}), 0, "a\\tb\ta-b\n\t\nx y\tx y\n", "", original},
        {on("Empty", 9), 0, "", "", original},
        {on("T", 9), 1, preview, "", original},
        {on("T", 24, {"--answer=abc"}), 1, preview, "Must enter number\n", original},
        {on("T", 24, {"--answer=-1"}), 1, preview, report, original},
        {on("T", 24, {"--answer=1e9"}), 1, preview, "Overflow\nin Quillane", original},
        {noField, 1, "", "Please select a field.\n", original},
        {on("Missing", 1), 1, "", " at line 112\n\nPlease email", original},
        {on("T\" WHERE 1=1 --", 1), 1, "", " at line 112\n\nPlease email", original},
        {on("T", 1, {}, db().filePath() + ".gone"), 1, "", " at line 110\n\nPlease email", original},
        {on("T", 1, {"--password", "pw"}), 2, "", "fieldtidy-clean: ", original},
        {on("T", 1, {"--password-file", db().filePath() + ".none"}), 2, "", "fieldtidy-clean: ", original},
        {on("T", 1).replaceInStrings(operationName(1), operationName(1).toLower()), 2, "",
         "\n" + operationName(27) + "\n", original},
        {on("T", 9, {"--answer= "}), 0, "a b\n\nx y\n", "", {"a b", "<null>", "x y"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const CommandResult result = home.run(c.arguments);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.out, c.out);
        EXPECT_TRUE(c.errHas.isEmpty() ? result.err.isEmpty() : result.err.contains(c.errHas)) << result.err.toStdString();
        EXPECT_EQ(values(), c.after);
    }
}

// The executable itself: the stored profile, the password on standard input, the catalogue.
TEST_P(CleanCommandTest, ExecutableRunsHeadless)
{
    home.storeProfile(db().profile());
    const CommandResult run = home.runExecutable(
        {"--table=T", "--field=F", "--operation", operationName(11), "--answer=\xC3\xA9", "--password-file", "-"},
        "ignored by SQLite\n");
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QString::fromUtf8("\xC3\xA9\\t\xC3\xA9\n\n\xC3\xA9 \xC3\xA9\n"));
    EXPECT_EQ(values(), QString::fromUtf8("\xC3\xA9\t\xC3\xA9|<null>|\xC3\xA9 \xC3\xA9").split(u'|'));

    const CommandResult list = home.runExecutable({"--list-operations"});
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(list.out, cleaning::OperationCatalog::names().join(u'\n') + u'\n');
    EXPECT_EQ(home.runExecutable({"--table=T"}).status, 2);
}

FT_INSTANTIATE_SQLITE_ONLY(CleanCommandTest);

} // namespace ft::test
