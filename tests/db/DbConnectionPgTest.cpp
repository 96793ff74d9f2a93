// Opening connections on every engine: TestConnection, the table list, column names.
#include "db/Connection.h"
#include "db/Oracle.h"
#include "db/RecordSet.h"
#include "support/TestDatabases.h"

#include <QFileInfo>
#include <QSqlDatabase>

using namespace ft::db;
using ft::test::EngineTest;
using ft::test::TestEngine;

namespace {

class DbConnectionPgTest : public EngineTest {
protected:
    QStringList tableList(const ConnectionProfile& profile)
    {
        QStringList names;
        int pumped = 0;
        FillTableList(profile, TableListTarget{[&](const QString& name) {
                                                   EXPECT_EQ(pumped, names.size() + 1) << "events let through before each entry";
                                                   names << name;
                                               },
                                               [&] { ++pumped; }});
        return names;
    }
    int layerConnections()
    {
        int n = 0;
        for (const QString& name : QSqlDatabase::connectionNames())
            n += name.startsWith(QLatin1String("ft-db-")) ? 1 : 0;
        return n;
    }
};

TEST_P(DbConnectionPgTest, TestConnectionTrueLeavesNothingOpen)
{
    EXPECT_TRUE(TestConnection(db().profile()));
    EXPECT_EQ(db().openSessions(), 0);
    EXPECT_EQ(layerConnections(), 0);
}

TEST_P(DbConnectionPgTest, TestConnectionFalseSilentlyOnBadProfiles)
{
    const ConnectionProfile good = db().profile();
    std::vector<std::pair<const char*, ConnectionProfile>> bad;
    if (engine() == TestEngine::Sqlite) {
        bad = {{"missing file", {good.sid + QStringLiteral(".missing"), good.user, good.password}},
               {"folder", {QFileInfo(good.sid).absolutePath(), good.user, good.password}}};
    } else {
        bad = {{"wrong password", {good.sid, good.user, good.password + QStringLiteral("x")}},
               {"wrong user", {good.sid, good.user + QStringLiteral("x"), good.password}}};
        if (engine() == TestEngine::PostgresQt) {
            const QString closedPort = QStringLiteral("postgresql://127.0.0.1:1/%1").arg(qEnvironmentVariable("PGDATABASE"));
            bad.push_back({"unreachable server", {closedPort, good.user, good.password}});
            bad.push_back({"unknown database", {good.sid + QStringLiteral("_nope"), good.user, good.password}});
            bad.push_back({"malformed URI", {QStringLiteral("postgresql://h:port/x"), good.user, good.password}});
        } else {
            bad.push_back({"unreachable server", {QStringLiteral("127.0.0.2"), good.user, good.password}});
        }
    }
    for (const auto& [what, profile] : bad) {
        EXPECT_FALSE(TestConnection(profile)) << what;
        EXPECT_EQ(layerConnections(), 0) << what;
    }
    EXPECT_EQ(db().openSessions(), 0);
    if (engine() == TestEngine::Sqlite)
        EXPECT_FALSE(QFileInfo::exists(good.sid + QStringLiteral(".missing"))) << "opening never creates a file";
    else
        EXPECT_TRUE(TestConnection(good));
}

TEST_P(DbConnectionPgTest, UnknownOdbcDriverFailsToConnect)
{
    ft::test::PrepareTestOdbc();
    Connection c;
    EXPECT_THROW(c.open(QStringLiteral("Driver={Fieldtidy No Such Driver};Server=x;Uid=;Pwd=;")), ConnectError);
    EXPECT_FALSE(c.isOpen());
    EXPECT_EQ(layerConnections(), 0);
}

TEST_P(DbConnectionPgTest, EngineRecognised)
{
    Connection c;
    c.open(db().connectionString());
    EXPECT_EQ(c.engine(), engine() == TestEngine::Sqlite ? Engine::Sqlite : Engine::Postgres);
    EXPECT_THROW(c.open(), DbError) << "already open";
    c.close();
    EXPECT_FALSE(c.isOpen());
    c.close();   // closing twice is harmless
    EXPECT_EQ(layerConnections(), 0);
}

TEST_P(DbConnectionPgTest, TableListEmptyThenOwnTablesOnlyAppendingEachCall)
{
    EXPECT_EQ(tableList(db().profile()), QStringList{});

    db().exec(R"(CREATE TABLE "Customers" ("NAME" varchar(40)))");
    db().exec(R"(CREATE TABLE "lower case" ("a b" varchar(40)))");
    db().exec(R"(CREATE TABLE "quote""and'apostrophe" ("x" integer))");
    db().exec(R"(CREATE VIEW "SomeView" AS SELECT "NAME" FROM "Customers")");
    if (engine() == TestEngine::Sqlite) {
        // An AUTOINCREMENT table makes SQLite keep its own sqlite_sequence table.
        db().exec(R"(CREATE TABLE "Counted" ("id" INTEGER PRIMARY KEY AUTOINCREMENT))");
    } else {
        db().execAdmin(R"(CREATE TABLE "NotMine" ("x" integer))");   // owned by someone else
        // A table on the search path's public schema, owned by another user (the name is the
        // test's own, since public outlives the test).
        db().execAdmin(QStringLiteral("CREATE TABLE public.%1 (x integer)").arg(Connection::quoteIdentifier(db().userName() + "_public")));
    }

    QStringList expected = {"Customers", "lower case", "quote\"and'apostrophe"};
    if (engine() == TestEngine::Sqlite)
        expected << "Counted";

    QStringList list;
    ConnectionProfile profile = db().profile();
    FillTableList(profile, TableListTarget{[&](const QString& n) { list << n; }, {}});
    EXPECT_EQ(list, expected);
    FillTableList(profile, TableListTarget{[&](const QString& n) { list << n; }, {}});
    EXPECT_EQ(list, expected + expected) << "never clears; appends again";
    EXPECT_EQ(tableList(profile), expected);
    EXPECT_EQ(db().openSessions(), 0);
    if (engine() != TestEngine::Sqlite)
        db().execAdmin(QStringLiteral("DROP TABLE public.%1").arg(Connection::quoteIdentifier(db().userName() + "_public")));
}

TEST_P(DbConnectionPgTest, TableListFailurePropagatesAndKeepsEntries)
{
    ConnectionProfile wrong = db().profile();
    wrong.sid += QStringLiteral(".nope");
    wrong.password += QStringLiteral("x");
    QStringList list = {"kept"};
    EXPECT_THROW(FillTableList(wrong, TableListTarget{[&](const QString& n) { list << n; }, {}}), ConnectError);
    EXPECT_EQ(list, QStringList{"kept"});
}

TEST_P(DbConnectionPgTest, ColumnNamesInColumnOrderWithoutRows)
{
    db().exec(R"(CREATE TABLE "Odd ""Table"" 'x'" ("zeta" integer, "Alpha Beta" varchar(5), "q""uote" varchar(5), "it's" varchar(5)))");
    db().exec(R"(INSERT INTO "Odd ""Table"" 'x'" VALUES (1, 'a', 'b', 'c'))");
    Connection c;
    c.setMode(adModeReadWrite);
    c.open(db().connectionString());
    EXPECT_EQ(c.columnNames(QStringLiteral("Odd \"Table\" 'x'")), (QStringList{"zeta", "Alpha Beta", "q\"uote", "it's"}));
    try {
        c.columnNames(QStringLiteral("Missing"));
        ADD_FAILURE() << "no error for a missing table";
    } catch (const DbError& e) {
        EXPECT_FALSE(e.description().isEmpty());
        EXPECT_EQ(e.sql(), R"(SELECT * FROM "Missing" WHERE 1=0)");
    }

    // The same through a record set, as the table click reads them.
    RecordSet rs;
    rs.open(QStringLiteral(R"(SELECT * FROM "Odd ""Table"" 'x'")"), c, adOpenStatic, adLockOptimistic);
    ASSERT_EQ(rs.fieldCount(), 4);
    EXPECT_EQ(rs.fieldName(1), "Alpha Beta");
    EXPECT_EQ(rs.fieldName(2), "q\"uote");
    EXPECT_THROW(rs.fieldName(4), DbError);
}

TEST_P(DbConnectionPgTest, FailuresCarryTheDriverTextAndTheSql)
{
    Connection c;
    c.open(db().connectionString());
    const QString sql = QStringLiteral(R"(SELECT "x" FROM "NoSuchTable")");
    try {
        c.execute(sql);
        ADD_FAILURE() << "no error";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.description().contains(QLatin1String("NoSuchTable"))) << e.what();
        EXPECT_EQ(e.sql(), sql);
    }
    EXPECT_TRUE(c.isOpen()) << "a failed statement leaves the connection usable";
    EXPECT_EQ(c.execute(QStringLiteral("SELECT 1"))->value().toString(), "1");
}

FT_INSTANTIATE_ALL_ENGINES(DbConnectionPgTest);

} // namespace
