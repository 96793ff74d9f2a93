// What only the embedded SQLite engine has: paths as names, rowid and its aliases, one statement at
// a time, whole-transaction rollbacks, and a result of a million records held compactly.
#include "db/Connection.h"
#include "db/Oracle.h"
#include "db/RecordSet.h"
#include "support/TestDatabases.h"

#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <fstream>

using namespace ft::db;
using ft::test::EngineTest;

namespace {

using DbSqliteTest = EngineTest;

// Sets the client-side cursor location before opening, so the connection is already client-side
// when record sets are opened on it.
std::unique_ptr<Connection> ClientSide(const ConnectionProfile& profile)
{
    auto c = std::make_unique<Connection>();
    c->setCursorLocation(adUseClient);
    c->open(BuildConnectionString(profile));
    return c;
}

TEST_P(DbSqliteTest, TableListThroughOddPathsAndFromAnOwnUserTables)
{
    db().exec(R"(CREATE TABLE "T" ("F" text))");
    QTemporaryDir dir;
    const QString odd = dir.filePath(QStringLiteral("my data #1 ?x=%20 é.sqlite"));   // blanks and URI characters
    // The copy is made before user_tables exists, so it holds only T and its list has to come from
    // the engine's own catalogue.
    ASSERT_TRUE(QFile::copy(db().filePath(), odd));
    db().exec(R"(CREATE TABLE user_tables (table_name text))");   // the user's own, as on Oracle, is the list
    db().exec(R"(INSERT INTO user_tables VALUES ('listed'))");
    // The same listing gives T for the copy but the row 'listed' for the original, where the
    // user's own user_tables table is the list.
    for (const auto& [path, expected] : {std::pair{odd, QStringList{"T"}}, std::pair{db().filePath(), QStringList{"listed"}}}) {
        QStringList tables;
        FillTableList({path, {}, {}}, TableListTarget{[&](const QString& n) { tables << n; }, {}});
        EXPECT_EQ(tables, expected);
    }
}

TEST_P(DbSqliteTest, RowidUnderWhicheverNameIsFreeOneStatementAtATime)
{
    // Each table gets two equal rows. The identity is the first of rowid, _rowid_ and oid that no
    // column takes, compared without case, so a column "ROWID" moves it to _rowid_. An INTEGER
    // PRIMARY KEY leaves rowid as its alias, while all three names taken, or WITHOUT ROWID, leave
    // none and the open must throw.
    const std::pair<const char*, const char*> cases[] = {   // columns, identity (nullptr: none)
        {R"(("F" text))", "rowid"},
        {R"(("id" INTEGER PRIMARY KEY, "F" text))", "rowid"},
        {R"(("ROWID" text, "F" text))", "_rowid_"},
        {R"(("rowid" text, "_rowid_" text, "F" text))", "oid"},
        {R"(("rowid" text, "_rowid_" text, "OID" text, "F" text))", nullptr},
        {R"(("k" INTEGER PRIMARY KEY DEFAULT (random()), "F" text) WITHOUT ROWID)", nullptr},
    };
    int n = 0;
    for (const auto& [columns, identity] : cases) {
        SCOPED_TRACE(columns);
        // Tables are named T1, T2 and so on; T1, from the first case, also carries the trigger
        // below.
        const QString name = QStringLiteral("T%1").arg(++n), table = Connection::quoteIdentifier(name);
        db().exec(QStringLiteral("CREATE TABLE %1 %2").arg(table, QLatin1String(columns)));
        db().exec(QStringLiteral("INSERT INTO %1 (\"F\") VALUES ('same'), ('same')").arg(table));
        auto conn = ClientSide(db().profile());
        RecordSet rs;
        const auto open = [&] { rs.open(QStringLiteral("SELECT \"F\" FROM ") + table, *conn, adOpenStatic, adLockOptimistic); };
        if (!identity) {
            EXPECT_THROW(open(), DbError);
            continue;
        }
        open();
        // In a fresh table rowid 1 is the first of the two equal rows, so the confinement picks
        // exactly one of them.
        EXPECT_EQ(rs.confinement(), QStringLiteral(" WHERE %1 = 1").arg(QLatin1String(identity)));
        EXPECT_EQ(conn->executeConfined(QStringLiteral("UPDATE %1 SET \"F\" = 'one'").arg(table) + rs.confinement()),
                  WriteResult::Written);
        // texts sorts when there is no ORDER BY, so "one" comes before "same"; only one of the two
        // rows changed.
        EXPECT_EQ(db().texts(name, "F"), (QStringList{"one", "same"}));
    }
    // One statement at a time; a rollback of the whole transaction is reported as a lost one.
    db().exec(R"(CREATE TRIGGER "veto" BEFORE UPDATE ON "T1" WHEN new."F" = 'veto' BEGIN SELECT RAISE(ROLLBACK, 'vetoed'); END)");
    auto c = ClientSide(db().profile());
    EXPECT_THROW(c->executeConfined(R"(UPDATE "T1" SET "F" = 'x'; UPDATE "T1" SET "F" = 'y')"), DbError);
    EXPECT_EQ(c->executeConfined(R"(UPDATE "T1" SET "F" = 'a' WHERE "F" = 'one';  )"), WriteResult::Written)
        << "a trailing semicolon is fine";
    // The update to 'a' above ran before this transaction began, so the rollback below keeps it
    // while undoing the change to 'b'.
    c->beginTransaction();
    EXPECT_EQ(c->executeConfined(R"(UPDATE "T1" SET "F" = 'b' WHERE "F" = 'same')"), WriteResult::Written);
    try {
        c->executeConfined(R"(UPDATE "T1" SET "F" = 'veto')");
        ADD_FAILURE() << "the trigger did not veto";
    } catch (const ConnectionLost& e) {
        EXPECT_EQ(e.description(), "The transaction was rolled back: vetoed");
    }
    EXPECT_EQ(db().texts("T1", "F"), (QStringList{"a", "same"})) << "the whole transaction went";
}

// Reads lines until one starts with key, then parses the number after it: "VmRSS:   12345 kB"
// gives 12345, because stol skips the blanks and stops at " kB". A key that never appears gives
// -1.
long statusKb(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line) && line.rfind(key, 0) != 0) {}
    return line.rfind(key, 0) == 0 ? std::stol(line.substr(key.size())) : -1;
}

TEST_P(DbSqliteTest, MillionRecordsHeldCompactly)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "memory figures mean nothing under AddressSanitizer";
#endif
    constexpr long kRows = 1000000, kChars = 20;
    // Builds the numbers 1 to 1000000, each zero-padded to 20 digits, so the first record is
    // nineteen zeros and a 1.
    db().exec(QStringLiteral(R"(CREATE TABLE "Big" AS SELECT printf('%020d', x) AS "F" FROM )"
                             R"((WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 1000000) SELECT x FROM c))"));
    auto c = ClientSide(db().profile());
    std::ofstream("/proc/self/clear_refs") << "5";   // start the peak figure afresh
    const long before = statusKb("VmRSS:");
    RecordSet rs;
    rs.open(QStringLiteral(R"(SELECT "F" FROM "Big")"), *c, adOpenStatic, adLockOptimistic);
    // The high-water mark is read straight after the open, so it covers the whole load of the
    // result.
    const long peak = statusKb("VmHWM:");
    ASSERT_EQ(rs.recordCount(), kRows);
    EXPECT_EQ(rs.value().toString(), QString(kChars - 1, QLatin1Char('0')) + QLatin1Char('1'));
    // QString stores two bytes per character: 1000000 × 20 × 2 / 1024 gives 39062 kB of bare text,
    // so the bound below is 3 × 39062 + 40960 = 158146 kB.
    const long rawKb = kRows * kChars * 2 / 1024;
    ASSERT_TRUE(before > 0 && peak >= before);
    EXPECT_LT(peak - before, 3 * rawKb + 40 * 1024) << "peak grew by " << (peak - before) << " kB for " << rawKb << " kB of text";
}

FT_INSTANTIATE_SQLITE_ONLY(DbSqliteTest);

// Not a file, not a URI: the ODBC driver manager, where no driver carries this name.
TEST(DbOdbcTest, UnknownDriverFailsToConnectAndLeavesNothing)
{
    // Writes the test ODBC configuration first; it registers a single driver section, and that is
    // not the name asked for here.
    ft::test::PrepareTestOdbc();
    Connection c;
    EXPECT_THROW(c.open(QStringLiteral("Driver={Fieldtidy No Such Driver};Server=x;Uid=;Pwd=;")), ConnectError);
    // A failed open must leave no Qt connection registered under the ft-db- prefix.
    for (const QString& name : QSqlDatabase::connectionNames())
        EXPECT_FALSE(name.startsWith(QLatin1String("ft-db-"))) << name.toStdString();
}

} // namespace
