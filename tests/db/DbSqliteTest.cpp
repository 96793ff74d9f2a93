// What only the embedded SQLite engine has: files that must never be created, rowid and its
// aliases, WITHOUT ROWID tables, and a result of a million records held compactly.
#include "db/Connection.h"
#include "db/Oracle.h"
#include "db/RecordSet.h"
#include "support/TestDatabases.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fstream>
#include <string>

using namespace ft::db;
using ft::test::CellValue;
using ft::test::EngineTest;

namespace {

class DbSqliteTest : public EngineTest {
protected:
    std::unique_ptr<Connection> connect()
    {
        auto c = std::make_unique<Connection>();
        c->setCursorLocation(adUseClient);
        c->open(db().connectionString());
        return c;
    }
};

TEST_P(DbSqliteTest, OpeningNeverCreatesAFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("typo.sqlite"));
    Connection c;
    EXPECT_THROW(c.open(BuildConnectionString({path, {}, {}})), ConnectError);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(TestConnection({path, {}, {}}));
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_P(DbSqliteTest, AFileThatIsNoDatabaseDoesNotConnect)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notes.txt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    EXPECT_FALSE(TestConnection({path, {}, {}}));
    QFile check(path);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), QByteArray(4096, 'x')) << "left untouched";
}

TEST_P(DbSqliteTest, PathsWithBlanksAndUriCharacters)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("my data #1 ?x=%20 é.sqlite"));
    db().exec(R"(CREATE TABLE "T" ("F" text))");
    ASSERT_TRUE(QFile::copy(db().filePath(), path));
    QStringList tables;
    FillTableList({path, {}, {}}, TableListTarget{[&](const QString& n) { tables << n; }, {}});
    EXPECT_EQ(tables, QStringList{"T"});
}

TEST_P(DbSqliteTest, MissingOdbcDriverIsFalse)
{
    // Not a file, not a URI: the ODBC driver manager, where no driver carries this name.
    Connection c;
    EXPECT_THROW(c.open(QStringLiteral("Driver={Fieldtidy No Such Driver};Server=ORCL;Uid=scott;Pwd=tiger;")), ConnectError);
}

TEST_P(DbSqliteTest, RowidUnderWhicheverNameIsFree)
{
    struct Case {
        const char* columns;
        const char* expectedName;   // nullptr: no usable identity
    };
    const Case cases[] = {
        {R"("F" text)", "rowid"},
        {R"("id" INTEGER PRIMARY KEY, "F" text)", "rowid"},
        {R"("ROWID" text, "F" text)", "_rowid_"},
        {R"("rowid" text, "_rowid_" text, "F" text)", "oid"},
        {R"("rowid" text, "_rowid_" text, "OID" text, "F" text)", nullptr},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns);
        const QString table = QStringLiteral("T%1").arg(++n);
        db().exec(QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(table, QLatin1String(c.columns)));
        db().exec(QStringLiteral("INSERT INTO \"%1\" (\"F\") VALUES ('same'), ('same')").arg(table));
        auto conn = connect();
        RecordSet rs;
        const QString sql = QStringLiteral("SELECT \"F\" FROM \"%1\"").arg(table);
        if (!c.expectedName) {
            EXPECT_THROW(rs.open(sql, *conn, adOpenStatic, adLockOptimistic), DbError);
            continue;
        }
        rs.open(sql, *conn, adOpenStatic, adLockOptimistic);
        EXPECT_TRUE(rs.rowCondition().startsWith(QStringLiteral(" WHERE %1 = ").arg(QLatin1String(c.expectedName))))
            << rs.rowCondition().toStdString();
        EXPECT_EQ(conn->executeConfined(QStringLiteral("UPDATE \"%1\" SET \"F\" = 'one'").arg(table) + rs.rowCondition()), 1);
        EXPECT_EQ(db().texts(table, "F"), (QStringList{"one", "same"}));
    }
}

TEST_P(DbSqliteTest, WithoutRowidTableRefused)
{
    db().exec(R"(CREATE TABLE "Keyed" ("k" text PRIMARY KEY, "F" text) WITHOUT ROWID)");
    db().exec(R"(INSERT INTO "Keyed" VALUES ('1', 'a'))");
    auto c = connect();
    RecordSet rs;
    try {
        rs.open(QStringLiteral(R"(SELECT "F" FROM "Keyed")"), *c, adOpenStatic, adLockOptimistic);
        ADD_FAILURE() << "opened without a row identity";
    } catch (const DbError& e) {
        EXPECT_EQ(e.description(), "The table \"Keyed\" has no row identity, so changes cannot be confined to single records.");
    }
    // Reading it for the preview is fine.
    Connection preview;
    preview.open(db().connectionString());
    rs.open(QStringLiteral(R"(SELECT "F" FROM "Keyed")"), preview, adOpenStatic, adLockOptimistic);
    EXPECT_EQ(rs.value().toString(), "a");
}

TEST_P(DbSqliteTest, OwnTableNamedUserTablesIsTheTableList)
{
    // As on Oracle, a table of the user's own called user_tables is what the query reads.
    db().exec(R"(CREATE TABLE user_tables (table_name text))");
    db().exec(R"(INSERT INTO user_tables VALUES ('listed'))");
    QStringList tables;
    FillTableList(db().profile(), TableListTarget{[&](const QString& n) { tables << n; }, {}});
    EXPECT_EQ(tables, QStringList{"listed"});
    auto c = connect();
    EXPECT_EQ(c->columnNames(QStringLiteral("user_tables")), QStringList{"table_name"});
}

long statusKb(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(std::string(key).size()));
    }
    return -1;
}

TEST_P(DbSqliteTest, MillionRecordsHeldCompactly)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "memory figures mean nothing under AddressSanitizer";
#endif
    constexpr int kRows = 1000000;
    constexpr int kChars = 20;
    db().exec(R"(CREATE TABLE "Big" ("F" text))");
    db().exec(QStringLiteral(R"(INSERT INTO "Big" SELECT printf('%020d', x) FROM )"
                             R"((WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 1000000) SELECT x FROM c))"));

    auto c = connect();
    {
        std::ofstream reset("/proc/self/clear_refs");
        reset << "5";   // start the peak figure afresh
    }
    const long before = statusKb("VmRSS:");
    RecordSet rs;
    rs.open(QStringLiteral(R"(SELECT "F" FROM "Big")"), *c, adOpenStatic, adLockOptimistic);
    const long peak = statusKb("VmHWM:");
    ASSERT_EQ(rs.recordCount(), kRows);
    EXPECT_EQ(rs.value().toString(), QString(kChars - 1, QLatin1Char('0')) + QLatin1Char('1'));
    EXPECT_EQ(rs.rowCondition(), " WHERE rowid = 1");

    const long rawKb = long(kRows) * kChars * 2 / 1024;
    if (before > 0 && peak >= before) {
        EXPECT_LT(peak - before, 3 * rawKb + 40 * 1024) << "peak grew by " << (peak - before) << " kB for " << rawKb << " kB of text";
    }
}

FT_INSTANTIATE_SQLITE_ONLY(DbSqliteTest);

} // namespace
