// The connection string: its exact shape, and how the layer reads the engine and the three
// values back out of it.
#include "db/ConnectionProfile.h"
#include "db/ConnectionTarget.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ft::db;

namespace {

TEST(DbConnectionStringTest, BuildsTheFixedShapeAndReadsItBack)
{
    const struct {
        ConnectionProfile profile;
        const char* expected;
    } cases[] = {
        {{"ORCL", "SCOTT", ""}, "Driver={Microsoft ODBC for Oracle};Server=ORCL;Uid=SCOTT;Pwd=;"},
        {{"", "", ""}, "Driver={Microsoft ODBC for Oracle};Server=;Uid=;Pwd=;"},
        {{"ORCL", "scott", "a;b;"}, "Driver={Microsoft ODBC for Oracle};Server=ORCL;Uid=scott;Pwd=a;b;;"},
        {{"ORCL", "scott", ";Uid=x;Pwd=y"}, "Driver={Microsoft ODBC for Oracle};Server=ORCL;Uid=scott;Pwd=;Uid=x;Pwd=y;"},
        {{" orcl ", " Scott=1 ", " p w "}, "Driver={Microsoft ODBC for Oracle};Server= orcl ;Uid= Scott=1 ;Pwd= p w ;"},
        {{"Ørsted", "Zoë", "パス"}, "Driver={Microsoft ODBC for Oracle};Server=Ørsted;Uid=Zoë;Pwd=パス;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        const QString text = BuildConnectionString(c.profile);
        EXPECT_EQ(text, QString::fromUtf8(c.expected));
        const ConnectionTarget target = ParseConnectionString(text);
        EXPECT_EQ(target.sid, c.profile.sid);
        EXPECT_EQ(target.user, c.profile.user);
        EXPECT_EQ(target.password, c.profile.password);
    }
}

TEST(DbConnectionStringTest, EnginePickedFromTheServerValue)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("data base.sqlite"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    using Kind = ConnectionTarget::Kind;
    const std::pair<QString, Kind> cases[] = {
        {file, Kind::Sqlite},
        {dir.filePath(QStringLiteral("missing.sqlite")), Kind::Odbc},   // never created
        {dir.path(), Kind::Odbc},                                      // a folder is no database
        {QStringLiteral("postgresql://127.0.0.1:5432/db"), Kind::Postgres},
        {QStringLiteral("postgres://host/db"), Kind::Postgres},
        {QStringLiteral("PostgreSQL://host/db"), Kind::Postgres},
        {QStringLiteral("ORCL"), Kind::Odbc},
        {QString(), Kind::Odbc},
    };
    for (const auto& [sid, kind] : cases) {
        SCOPED_TRACE(sid.toStdString());
        const QString text = BuildConnectionString({sid, QStringLiteral("u"), QStringLiteral("p;w")});
        const ConnectionTarget target = ParseConnectionString(text);
        EXPECT_EQ(target.kind, kind);
        EXPECT_EQ(target.odbcString, kind == Kind::Odbc ? text + QStringLiteral("DBQ=") + sid + QStringLiteral(";") : QString());
    }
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
