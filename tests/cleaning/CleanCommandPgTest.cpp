// fieldtidy-clean on PostgreSQL: the password comes from a file, standard input or the store, never
// from the arguments.
#include "CleanCommandHarness.h"

#include <gtest/gtest.h>

namespace ft::test {

class CleanCommandPgTest : public EngineTest {};

TEST_P(CleanCommandPgTest, PasswordFromFileStandardInputOrStore)
{
    db().exec(R"(CREATE TABLE "T" ("id" integer, "F" varchar(50)))");
    db().exec(R"(INSERT INTO "T" VALUES (1, ' a '))");
    CommandHome home;
    const db::ConnectionProfile& profile = db().profile();
    const QString good = home.writeFile("good", profile.password.toUtf8() + "\n");
    const QString bad = home.writeFile("bad", "not-" + profile.password.toUtf8());
    const QStringList target{"--sid", profile.sid, "--user", profile.user, "--table=T", "--field=F"};

    struct Case {
        QStringList arguments;
        std::string input;
        int status;
        QString after;
    } cases[] = {
        {target + QStringList{"--operation", operationName(3), "--password-file", good}, "", 0, "a "},
        {target + QStringList{"--operation", operationName(4), "--password-file", bad}, "", 1, "a "},
        {target + QStringList{"--operation", operationName(2), "--answer=_", "--password-file=-"},
         profile.password.toStdString() + "\r\n", 0, "a_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const CommandResult result = home.run(c.arguments, c.input);
        EXPECT_EQ(result.status, c.status) << result.err.toStdString();
        if (c.status == 1) {
            EXPECT_TRUE(result.err.contains("at line 110\n")) << result.err.toStdString();
        }
        EXPECT_EQ(db().texts("T", "F"), QStringList{c.after});
    }

    home.storeProfile(profile);
    const CommandResult stored = home.run({"--table=T", "--field=F", "--operation", operationName(1)});
    EXPECT_EQ(stored.status, 0) << stored.err.toStdString();
    EXPECT_EQ(db().texts("T", "F"), QStringList{"a_"});
}

FT_INSTANTIATE_POSTGRES_ENGINES(CleanCommandPgTest);

} // namespace ft::test
