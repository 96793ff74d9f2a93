// The connection string: its exact shape, and how the layer reads the engine and the three
// values back out of it.
#include "db/ConnectionProfile.h"
#include "db/ConnectionTarget.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ft::db;

namespace {

struct BuildCase {
    const char* name;
    ConnectionProfile profile;
    const char* expected;
};

class DbConnectionStringTest : public ::testing::TestWithParam<BuildCase> {};

TEST_P(DbConnectionStringTest, BuildsTheFixedShapeAndReadsItBack)
{
    const BuildCase& c = GetParam();
    const QString text = BuildConnectionString(c.profile);
    EXPECT_EQ(text, QString::fromUtf8(c.expected));

    const ConnectionTarget target = ParseConnectionString(text);
    EXPECT_EQ(target.sid, c.profile.sid);
    EXPECT_EQ(target.user, c.profile.user);
    EXPECT_EQ(target.password, c.profile.password);
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, DbConnectionStringTest,
    ::testing::Values(
        BuildCase{"Example", {"ORCL", "SCOTT", ""}, "Driver={Microsoft ODBC for Oracle};Server=ORCL;Uid=SCOTT;Pwd=;"},
        BuildCase{"AllEmpty", {"", "", ""}, "Driver={Microsoft ODBC for Oracle};Server=;Uid=;Pwd=;"},
        BuildCase{"PasswordWithSemicolons", {"ORCL", "scott", "a;b;"}, "Driver={Microsoft ODBC for Oracle};Server=ORCL;Uid=scott;Pwd=a;b;;"},
        BuildCase{"PasswordHoldingTheMarkers", {"ORCL", "scott", ";Uid=x;Pwd=y"},
                  "Driver={Microsoft ODBC for Oracle};Server=ORCL;Uid=scott;Pwd=;Uid=x;Pwd=y;"},
        BuildCase{"VerbatimBlanksAndEquals", {" orcl ", " Scott=1 ", " p w "},
                  "Driver={Microsoft ODBC for Oracle};Server= orcl ;Uid= Scott=1 ;Pwd= p w ;"},
        BuildCase{"Uri", {"postgresql://h:5/db?sslmode=disable", "u", "p"},
                  "Driver={Microsoft ODBC for Oracle};Server=postgresql://h:5/db?sslmode=disable;Uid=u;Pwd=p;"},
        BuildCase{"NonAscii", {"Ørsted", "Zoë", "パス"}, "Driver={Microsoft ODBC for Oracle};Server=Ørsted;Uid=Zoë;Pwd=パス;"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DbConnectionTargetTest, EnginePickedFromTheServerValue)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("data base.sqlite"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    struct Case {
        QString sid;
        ConnectionTarget::Kind kind;
    };
    const Case cases[] = {
        {file, ConnectionTarget::Kind::Sqlite},
        {dir.filePath(QStringLiteral("missing.sqlite")), ConnectionTarget::Kind::Odbc},   // never created
        {dir.path(), ConnectionTarget::Kind::Odbc},                                      // a folder is no database
        {QStringLiteral("postgresql://127.0.0.1:5432/db"), ConnectionTarget::Kind::Postgres},
        {QStringLiteral("postgres://host/db"), ConnectionTarget::Kind::Postgres},
        {QStringLiteral("PostgreSQL://host/db"), ConnectionTarget::Kind::Postgres},
        {QStringLiteral("ORCL"), ConnectionTarget::Kind::Odbc},
        {QString(), ConnectionTarget::Kind::Odbc},
    };
    for (const Case& c : cases) {
        const QString text = BuildConnectionString({c.sid, QStringLiteral("u"), QStringLiteral("p;w")});
        const ConnectionTarget target = ParseConnectionString(text);
        EXPECT_EQ(target.kind, c.kind) << c.sid.toStdString();
        if (c.kind == ConnectionTarget::Kind::Odbc)
            EXPECT_EQ(target.odbcString, text + QStringLiteral("DBQ=") + c.sid + QStringLiteral(";")) << c.sid.toStdString();
        else
            EXPECT_TRUE(target.odbcString.isEmpty());
    }
}

TEST(DbConnectionTargetTest, ForeignStringsKeepTheirServerValue)
{
    ConnectionTarget t = ParseConnectionString(QStringLiteral("Driver={Some Server=Driver};Server=ORCL;Extra=1"));
    EXPECT_EQ(t.sid, "ORCL");
    EXPECT_EQ(t.kind, ConnectionTarget::Kind::Odbc);
    EXPECT_EQ(t.odbcString, "Driver={Some Server=Driver};Server=ORCL;Extra=1;DBQ=ORCL;");

    t = ParseConnectionString(QStringLiteral("DSN=mine"));
    EXPECT_EQ(t.sid, "");
    EXPECT_EQ(t.odbcString, "DSN=mine;DBQ=;");
}

TEST(DbConnectionTargetTest, PostgresUriTakenApart)
{
    PostgresAddress a;
    ASSERT_TRUE(ParsePostgresUri(QStringLiteral("postgresql://me:s%3Bcret@db.example:6543/sales%20db?sslmode=require&application_name=it's"), a));
    EXPECT_EQ(a.host, "db.example");
    EXPECT_EQ(a.port, 6543);
    EXPECT_EQ(a.database, "sales db");
    EXPECT_EQ(a.user, "me");
    EXPECT_EQ(a.password, "s;cret");
    EXPECT_EQ(a.options, "sslmode='require';application_name='it\\'s';connect_timeout=15");

    ASSERT_TRUE(ParsePostgresUri(QStringLiteral("postgres://[::1]/"), a));
    EXPECT_EQ(a.host, "::1");
    EXPECT_EQ(a.port, -1);
    EXPECT_EQ(a.database, "");
    EXPECT_EQ(a.options, "connect_timeout=15");

    ASSERT_TRUE(ParsePostgresUri(QStringLiteral("postgresql://h/d?connect_timeout=3"), a));
    EXPECT_EQ(a.options, "connect_timeout='3'");

    EXPECT_FALSE(ParsePostgresUri(QStringLiteral("ORCL"), a));
    EXPECT_FALSE(ParsePostgresUri(QStringLiteral("postgresql://h:notaport/d"), a));
    EXPECT_FALSE(ParsePostgresUri(QStringLiteral("postgresql://h/d?x=a;b"), a));
}

} // namespace
