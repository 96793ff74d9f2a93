// The connection string: its exact shape, and how the layer reads the engine and the three
// values back out of it.
#include "db/ConnectionProfile.h"
#include "db/ConnectionTarget.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ft::db;

namespace {

// The engine comes from the Server value; ODBC gets the string unchanged plus DBQ.
TEST(DbConnectionStringTest, BuildsTheFixedShapeReadsItBackAndPicksTheEngine)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("data base.sqlite"));
    ASSERT_TRUE(QFile(file).open(QIODevice::WriteOnly));
    const QString oddFile = dir.filePath(QStringLiteral("a;b {c}.sqlite"));
    ASSERT_TRUE(QFile(oddFile).open(QIODevice::WriteOnly));
    using Kind = ConnectionTarget::Kind;
    const std::pair<ConnectionProfile, Kind> cases[] = {
        {{"ORCL", "SCOTT", ""}, Kind::Odbc},
        {{"", "", ""}, Kind::Odbc},
        {{"ORCL", "scott", "a;b;"}, Kind::Odbc},
        {{"ORCL", "scott", ";Uid=x;Pwd=y"}, Kind::Odbc},
        {{"OR;CL", "sc{ott", "}"}, Kind::Odbc},
        {{"{ORCL}", "}}", "{;}"}, Kind::Odbc},
        {{" orcl ", " Scott=1 ", " p w "}, Kind::Odbc},
        {{"Ørsted", "Zoë", "パス"}, Kind::Odbc},
        {{file, "u", "p;w"}, Kind::Sqlite},
        {{oddFile, "u", "p"}, Kind::Sqlite},
        {{dir.filePath(QStringLiteral("missing.sqlite")), "u", "p"}, Kind::Odbc},   // never created
        {{dir.path(), "u", "p"}, Kind::Odbc},                                      // a folder is no database
        {{"postgresql://127.0.0.1:5432/db", "u", "p;w"}, Kind::Postgres},
        {{"postgres://host/db", "", ""}, Kind::Postgres},
        {{"PostgreSQL://host/db", "u", "p"}, Kind::Postgres},
    };
    for (const auto& [profile, kind] : cases) {
        SCOPED_TRACE(profile.sid.toStdString());
        const QString text = BuildConnectionString(profile);
        const ConnectionTarget target = ParseConnectionString(text);
        EXPECT_EQ(QStringList({target.sid, target.user, target.password}), QStringList({profile.sid, profile.user, profile.password}));
        EXPECT_EQ(target.kind, kind);
        EXPECT_EQ(target.odbcString, kind == Kind::Odbc ? text + QStringLiteral("DBQ=") + ConnectionStringValue(profile.sid) + QStringLiteral(";") : QString());
    }
    // Exactly as typed, unless a value holds ";", "{" or "}": then it stands in braces, "}" doubled.
    const std::pair<ConnectionProfile, const char*> texts[] = {
        {{"ORCL", "SCOTT", ""}, "Driver={Microsoft ODBC for Oracle};Server=ORCL;Uid=SCOTT;Pwd=;"},
        {{" orcl ", " Scott=1 ", "p=w"}, "Driver={Microsoft ODBC for Oracle};Server= orcl ;Uid= Scott=1 ;Pwd=p=w;"},
        {{"ORCL", "scott", ";Uid=x;Pwd=y"}, "Driver={Microsoft ODBC for Oracle};Server=ORCL;Uid=scott;Pwd={;Uid=x;Pwd=y};"},
        {{"OR;CL", "sc{ott", "a}b"}, "Driver={Microsoft ODBC for Oracle};Server={OR;CL};Uid={sc{ott};Pwd={a}}b};"},
    };
    for (const auto& [profile, text] : texts)
        EXPECT_EQ(BuildConnectionString(profile), QString::fromUtf8(text));
    // Strings written by hand keep their own Server value.
    EXPECT_EQ(ParseConnectionString(QStringLiteral("Driver={Some Server=Driver};Server=ORCL;Extra=1")).odbcString,
              "Driver={Some Server=Driver};Server=ORCL;Extra=1;DBQ=ORCL;");
    EXPECT_EQ(ParseConnectionString(QStringLiteral("DSN=mine")).odbcString, "DSN=mine;DBQ=;");
}

TEST(DbConnectionStringTest, PostgresUriTakenApart)
{
    PostgresAddress a;
    ASSERT_TRUE(ParsePostgresUri(QStringLiteral("postgresql://me:s%3Bcret@db.example:6543/sales%20db?sslmode=require&application_name=it's"), a));
    EXPECT_EQ(QStringList({a.host, QString::number(a.port), a.database, a.user, a.password}),
              QStringList({"db.example", "6543", "sales db", "me", "s;cret"}));
    EXPECT_EQ(a.options, "sslmode='require';application_name='it\\'s';connect_timeout=15");
    ASSERT_TRUE(ParsePostgresUri(QStringLiteral("postgres://[::1]/"), a));
    EXPECT_EQ(QStringList({a.host, QString::number(a.port), a.database, a.options}), QStringList({"::1", "-1", "", "connect_timeout=15"}));
    ASSERT_TRUE(ParsePostgresUri(QStringLiteral("postgresql://h/d?connect_timeout=3"), a));
    EXPECT_EQ(a.options, "connect_timeout='3'");
    for (const char* bad : {"ORCL", "postgresql://h:notaport/d", "postgresql://h/d?x=a;b"})
        EXPECT_FALSE(ParsePostgresUri(QString::fromUtf8(bad), a)) << bad;
}

} // namespace
