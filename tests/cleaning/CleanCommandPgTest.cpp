// fieldtidy-clean on PostgreSQL: the password comes from a file, standard input or the store, never
// from the arguments.
#include "CleanCommandHarness.h"

namespace ft::test {

TEST_P(CleanCommandTest, PasswordFromFileStandardInputOrStore)
{
    const db::ConnectionProfile& profile = db().profile();
    const QString good = writeFile("good", profile.password.toUtf8() + "\n");
    const QString bad = writeFile("bad", "not-" + profile.password.toUtf8());
    const QStringList target{"--sid", profile.sid, "--user", profile.user, "--table=T", "--field=F"};
    storeProfile(profile);   // an explicit password file still wins over the stored password
    const std::tuple<QStringList, QByteArray, int, QStringList> cases[] = {   // arguments, input, status, values after
        {target + QStringList{"--operation", operationName(8), "--password-file", good}, "", 0, {"ab", "<null>", "x y"}},
        {target + QStringList{"--operation", operationName(1), "--password-file", bad}, "", 1, {"ab", "<null>", "x y"}},
        {target + QStringList{"--operation", operationName(2), "--answer=_", "--password-file=-"},
         profile.password.toUtf8() + "\r\n", 0, {"ab", "<null>", "x_y"}},
        {{"--table=T", "--field=F", "--operation", operationName(11), "--answer=z"}, "", 0, {"zz", "<null>", "z_z"}},
    };
    for (const auto& [arguments, input, status, after] : cases) {
        const CommandResult result = run(arguments, input);
        EXPECT_EQ(result.status, status) << result.err.toStdString();
        EXPECT_EQ(result.err.contains("at line 110\n"), status == 1) << result.err.toStdString();
        EXPECT_EQ(values(), after);
    }
}

FT_INSTANTIATE_POSTGRES_ENGINES(CleanCommandTest);

} // namespace ft::test
