#pragma once
// Test databases: one test body run against every engine the data-access layer reaches.
//
//   TestEngine::Sqlite        a fresh SQLite file in a temporary folder (the profile's SID is its path)
//   TestEngine::PostgresQt    PostgreSQL through Qt's driver: SID "postgresql://HOST:PORT/DATABASE"
//   TestEngine::PostgresOdbc  PostgreSQL through unixODBC with the exact string
//                             "Driver={Microsoft ODBC for Oracle};Server=HOST;Uid=...;Pwd=...;"
//
// Each PostgreSQL test gets a fresh login role with its own schema (named like the role) in the
// server's database; the role's default search path puts that schema first, so unqualified names
// in the test land there and the role owns exactly the tables the test creates. Role and schema
// are dropped when the TestDatabase ends.
//
// The server comes from the environment that scripts/test exports (PGHOST, PGPORT, PGUSER with
// superuser rights, PGPASSWORD, PGDATABASE). Without it the PostgreSQL cases are skipped, or fail
// when CI=true.
//
// ODBC: the first TestDatabase of a process (whatever its engine, since unixODBC reads ODBCSYSINI
// only once) writes a private odbcinst.ini registering the driver
// name "Microsoft ODBC for Oracle" for the PostgreSQL ODBC driver (psqlodbcw.so) and points
// ODBCSYSINI (and ODBCINI, at an empty file) there. That driver hands host, user and password to
// libpq and leaves port and database to libpq's own environment, so PGPORT and PGDATABASE pick them.
//
// Usage:
//   class DbThingPgTest : public ft::test::EngineTest {};
//   TEST_P(DbThingPgTest, Works) {
//       db().exec(R"(CREATE TABLE "T" ("F" varchar(50)))");
//       ft::db::Connection c; c.open(ft::db::BuildConnectionString(db().profile()));
//       EXPECT_EQ(db().texts("T", "F"), QStringList{"a"});
//   }
//   FT_INSTANTIATE_ALL_ENGINES(DbThingPgTest);      // in a *PgTest.cpp file (label postgres)
//   FT_INSTANTIATE_SQLITE_ONLY(DbOtherTest);        // in a plain *Test.cpp file

#include "db/ConnectionProfile.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace ft::test {

enum class TestEngine { Sqlite, PostgresQt, PostgresOdbc };

std::string EngineName(TestEngine engine);
inline void PrintTo(TestEngine engine, std::ostream* os) { *os << EngineName(engine); }
inline bool IsPostgres(TestEngine engine) { return engine != TestEngine::Sqlite; }

// Writes the private odbcinst.ini and sets ODBCSYSINI/ODBCINI, once per process. Called by the
// fixtures; call it yourself before any ODBC use that does not go through them.
void PrepareTestOdbc();

// A database cell: nullopt is Null.
using CellValue = std::optional<QString>;

class TestDatabase {
public:
    // Creates the database, role and schema. Throws std::runtime_error when that fails
    // (including a PostgreSQL engine asked for without the server environment).
    explicit TestDatabase(TestEngine engine);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // What the connection window would hold for this database.
    const ft::db::ConnectionProfile& profile() const;

    // Runs one SQL statement as the test's user (PostgreSQL: SET ROLE to it, so it owns what it
    // creates), on a helper connection separate from the code under test. Throws on failure.
    void exec(const QString& sql);
    // Same, as the PostgreSQL superuser (search path: the test's schema first). SQLite: as exec.
    void execAdmin(const QString& sql);

    // The values of a column. orderBy empty: sorted client-side (Null first, then by text);
    // otherwise "ORDER BY <orderBy>" is appended as written.
    std::vector<CellValue> values(const QString& table, const QString& field, const QString& orderBy = {});
    // As values(), Null shown as the text "<null>".
    QStringList texts(const QString& table, const QString& field, const QString& orderBy = {});
    // Every row of a query on the helper connection, each column as text (Null as nullopt).
    std::vector<std::vector<CellValue>> rows(const QString& sql);

    // Number of server sessions of the test's user right now (PostgreSQL), waiting up to two
    // seconds for ended sessions to go away, plus the Qt SQL connections other than the
    // fixture's own helper connections.
    int openSessions();

    // The PostgreSQL role / schema name of the test (empty on SQLite).
    const QString& userName() const;
    // The SQLite file path (empty on PostgreSQL).
    const QString& filePath() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Base of parameterised tests over TestEngine: SetUp makes db(), or skips (fails when CI=true)
// a PostgreSQL case without the server environment. A derived SetUp must call EngineTest::SetUp()
// first and return when IsSkipped() or HasFatalFailure().
class EngineTest : public ::testing::TestWithParam<TestEngine> {
protected:
    void SetUp() override;
    void TearDown() override { db_.reset(); }
    TestDatabase& db() { return *db_; }
    TestEngine engine() const { return GetParam(); }

private:
    std::unique_ptr<TestDatabase> db_;
};

struct EngineParamName {
    std::string operator()(const ::testing::TestParamInfo<TestEngine>& info) const { return EngineName(info.param); }
};

} // namespace ft::test

#define FT_INSTANTIATE_ENGINES(Suite, ...) \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::Values(__VA_ARGS__), ::ft::test::EngineParamName())
#define FT_INSTANTIATE_ALL_ENGINES(Suite) \
    FT_INSTANTIATE_ENGINES(Suite, ::ft::test::TestEngine::Sqlite, ::ft::test::TestEngine::PostgresQt, \
                           ::ft::test::TestEngine::PostgresOdbc)
#define FT_INSTANTIATE_POSTGRES_ENGINES(Suite) \
    FT_INSTANTIATE_ENGINES(Suite, ::ft::test::TestEngine::PostgresQt, ::ft::test::TestEngine::PostgresOdbc)
#define FT_INSTANTIATE_SQLITE_ONLY(Suite) FT_INSTANTIATE_ENGINES(Suite, ::ft::test::TestEngine::Sqlite)
