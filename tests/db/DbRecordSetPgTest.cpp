// Record sets on every engine: counts and end on empty results, Null against empty text, values
// and names that must survive the trip unchanged, row identity and confined writes.
#include "db/Connection.h"
#include "db/RecordSet.h"
#include "support/TestDatabases.h"

using namespace ft::db;
using ft::test::CellValue;
using ft::test::EngineTest;
using ft::test::TestEngine;

namespace {

class DbRecordSetPgTest : public EngineTest {
protected:
    std::unique_ptr<Connection> connect(int cursorLocation)
    {
        auto c = std::make_unique<Connection>();
        c->setCursorLocation(cursorLocation);
        c->setMode(adModeReadWrite);
        c->open(db().connectionString());
        return c;
    }
    static QString fieldQuery(const QString& field, const QString& table)
    {
        return QStringLiteral("SELECT ") + Connection::quoteIdentifier(field) + QStringLiteral(" FROM ") + Connection::quoteIdentifier(table);
    }
    // Every record's field 0, read through the layer; Null as nullopt.
    static std::vector<CellValue> readAll(RecordSet& rs)
    {
        std::vector<CellValue> out;
        while (!rs.eof()) {
            const FieldValue v = rs.value();
            out.push_back(v.isNull ? CellValue() : CellValue(v.toString()));
            rs.moveNext();
        }
        return out;
    }
    static std::vector<CellValue> sorted(std::vector<CellValue> v)
    {
        std::sort(v.begin(), v.end());
        return v;
    }
};

constexpr int kServerSide = 2;

TEST_P(DbRecordSetPgTest, EmptyResultCountsZeroAndIsAtEndAtOnce)
{
    db().exec(R"(CREATE TABLE "Empty" ("F" varchar(10)))");
    for (int location : {adUseClient, kServerSide}) {
        SCOPED_TRACE(location);
        auto c = connect(location);
        RecordSet rs;
        rs.open(QStringLiteral(R"(SELECT "F" FROM "Empty")"), *c, adOpenStatic, adLockOptimistic);
        EXPECT_EQ(rs.recordCount(), location == adUseClient ? 0 : -1);
        EXPECT_TRUE(rs.eof());
        EXPECT_EQ(rs.fieldCount(), 1);
        EXPECT_EQ(rs.fieldName(0), "F");
        EXPECT_THROW(rs.value(), DbError);
        EXPECT_THROW(rs.moveNext(), DbError);
        rs.close();
        EXPECT_FALSE(rs.isOpen());
        EXPECT_THROW(rs.eof(), DbError);

        auto executed = c->execute(QStringLiteral(R"(SELECT "F" FROM "Empty")"));
        ASSERT_TRUE(executed);
        EXPECT_TRUE(executed->eof());
        EXPECT_EQ(executed->recordCount(), location == adUseClient ? 0 : -1);
    }
}

TEST_P(DbRecordSetPgTest, NullIsNotEmptyText)
{
    db().exec(R"(CREATE TABLE "T" ("F" varchar(10)))");
    db().exec(R"(INSERT INTO "T" VALUES (NULL))");
    db().exec(R"(INSERT INTO "T" VALUES (''))");
    db().exec(R"(INSERT INTO "T" VALUES ('x'))");
    for (int location : {adUseClient, kServerSide}) {
        SCOPED_TRACE(location);
        auto c = connect(location);
        RecordSet rs;
        rs.open(fieldQuery("F", "T"), *c, adOpenStatic, adLockOptimistic);
        const std::vector<CellValue> expected = {std::nullopt, QString(""), QString("x")};
        EXPECT_EQ(sorted(readAll(rs)), expected);
        if (location == adUseClient) {
            EXPECT_EQ(rs.recordCount(), 3);
        }
    }
    // The same reading while positioned: Null reports itself and gives the empty text.
    auto c = connect(adUseClient);
    auto rs = c->execute(QStringLiteral(R"(SELECT "F" FROM "T" WHERE "F" IS NULL)"));
    ASSERT_FALSE(rs->eof());
    EXPECT_TRUE(rs->value().isNull);
    EXPECT_TRUE(rs->value().text.empty());
    EXPECT_EQ(rs->value().toString(), QString());
}

// Texts that a careless layer would bend: quotes, control characters, non-ASCII, long values.
const QStringList& trickyTexts()
{
    static const QStringList texts = {
        QStringLiteral("O'Neil Ltd"),
        QStringLiteral("''"),
        QStringLiteral("tab\there"),
        QStringLiteral("line1\r\nline2\nline3\r"),
        QStringLiteral("  padded  "),
        QStringLiteral("\"double\" quotes"),
        QStringLiteral("back\\slash %_ ;semi"),
        QStringLiteral("Zoë Ørsted 東京 Ωμέγα"),
        QString::fromUtf16(u"astral \U0001F600 pair"),
        QString(5000, QLatin1Char('x')) + QStringLiteral("ü"),
    };
    return texts;
}

TEST_P(DbRecordSetPgTest, TextsAndNamesSurviveTheTripUnchanged)
{
    const QString table = QStringLiteral("lower case \"q\" 'a'");
    const QString field = QStringLiteral("fïeld \"x\" 'y'");
    db().exec(QStringLiteral("CREATE TABLE %1 (%2 varchar(6000))").arg(Connection::quoteIdentifier(table), Connection::quoteIdentifier(field)));

    auto c = connect(adUseClient);
    for (const QString& text : trickyTexts()) {
        EXPECT_EQ(c->executeConfined(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(Connection::quoteIdentifier(table), Connection::quoteText(text))), 1);
    }
    std::vector<CellValue> expected(trickyTexts().begin(), trickyTexts().end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(db().values(table, field), expected) << "as stored";

    for (int location : {adUseClient, kServerSide}) {
        SCOPED_TRACE(location);
        auto reader = connect(location);
        RecordSet rs;
        rs.open(fieldQuery(field, table), *reader, adOpenStatic, adLockOptimistic);
        EXPECT_EQ(rs.fieldName(0), field);
        EXPECT_EQ(sorted(readAll(rs)), expected) << "as read";
    }
}

TEST_P(DbRecordSetPgTest, NumbersReadAsText)
{
    db().exec(R"(CREATE TABLE "N" ("i" integer, "d" numeric(6,2)))");
    db().exec(R"(INSERT INTO "N" VALUES (42, 12.50))");
    auto c = connect(adUseClient);
    EXPECT_EQ(c->execute(QStringLiteral(R"(SELECT "i" FROM "N")"))->value().toString(), "42");
    const QString decimal = c->execute(QStringLiteral(R"(SELECT "d" FROM "N")"))->value().toString();
    EXPECT_EQ(decimal, engine() == TestEngine::Sqlite ? "12.5" : "12.50");
}

// The cleaning run's pattern: one REPLACE statement per record, confined by the row identity.
TEST_P(DbRecordSetPgTest, RowIdentityConfinesEachWriteToItsRecord)
{
    db().exec(R"(CREATE TABLE "Names" ("NAME" varchar(20), "other" integer))");
    db().exec(R"(INSERT INTO "Names" VALUES ('ab', 1), ('cab', 2), ('a b', 3), ('a b', 4), (NULL, 5))");

    auto c = connect(adUseClient);
    c->beginTransaction();
    RecordSet rs;
    rs.open(fieldQuery("NAME", "Names"), *c, adOpenStatic, adLockOptimistic);
    ASSERT_EQ(rs.recordCount(), 5);
    EXPECT_EQ(rs.fieldCount(), 1) << "the identity read alongside stays hidden";
    int written = 0;
    for (int i = 0; i < 5; ++i) {
        const QString old = rs.value().toString();
        const QString now = old.isEmpty() ? old : old.mid(1);   // drop the first character
        const QString condition = rs.rowCondition();
        EXPECT_TRUE(condition.startsWith(QLatin1String(" WHERE "))) << condition.toStdString();
        written += c->executeConfined(QStringLiteral(R"(UPDATE "Names" SET "NAME" = REPLACE("NAME", %1, %2))")
                                          .arg(Connection::quoteText(old), Connection::quoteText(now))
                                      + condition);
        rs.update();
        rs.moveNext();
    }
    EXPECT_TRUE(rs.eof());
    c->commit();
    EXPECT_EQ(written, 5) << "each statement touched exactly its own row";
    const std::vector<CellValue> expected = {std::nullopt, QString(" b"), QString(" b"), QString("ab"), QString("b")};
    EXPECT_EQ(db().values("Names", "NAME"), expected);
    EXPECT_EQ(db().scalar(R"(SELECT sum("other") FROM "Names")"), "15");
}

TEST_P(DbRecordSetPgTest, NoRowIdentityIsAClearErrorNotAnUnconfinedWrite)
{
    db().exec(R"(CREATE TABLE "Base" ("F" varchar(10)))");
    db().exec(R"(INSERT INTO "Base" VALUES ('a'))");
    db().exec(R"(CREATE VIEW "Shown" AS SELECT "F" FROM "Base")");
    auto c = connect(adUseClient);
    RecordSet rs;
    try {
        rs.open(fieldQuery("F", "Shown"), *c, adOpenStatic, adLockOptimistic);
        ADD_FAILURE() << "a view passed for a table";
    } catch (const DbError& e) {
        EXPECT_EQ(e.description(), "The table \"Shown\" has no row identity, so changes cannot be confined to single records.");
        EXPECT_EQ(e.sql(), R"(SELECT "F" FROM "Shown")");
    }
    EXPECT_FALSE(rs.isOpen());

    // A missing table or field is reported as what it is.
    for (const QString& sql : {fieldQuery("F", "Missing"), fieldQuery("Missing", "Base")}) {
        try {
            rs.open(sql, *c, adOpenStatic, adLockOptimistic);
            ADD_FAILURE() << sql.toStdString();
        } catch (const DbError& e) {
            EXPECT_FALSE(e.description().contains(QLatin1String("row identity"))) << e.what();
            EXPECT_TRUE(e.description().contains(QLatin1String("Missing"))) << e.what();
            EXPECT_EQ(e.sql(), sql);
        }
    }

    // Reading a view is fine where no write follows: the preview's server-side record set, or
    // a record set that was not asked for optimistic locking.
    auto preview = connect(kServerSide);
    rs.open(fieldQuery("F", "Shown"), *preview, adOpenStatic, adLockOptimistic);
    EXPECT_EQ(rs.value().toString(), "a");
    EXPECT_THROW(rs.rowCondition(), DbError);
    rs.close();
    rs.open(fieldQuery("F", "Shown"), *c, adOpenStatic, 1);
    EXPECT_EQ(rs.recordCount(), 1);
    EXPECT_THROW(rs.rowCondition(), DbError);
}

TEST_P(DbRecordSetPgTest, RejectedStatementUndoneAloneTransactionGoesOn)
{
    db().exec(R"(CREATE TABLE "C" ("F" varchar(20) CHECK (length("F") <= 3)))");
    db().exec(R"(INSERT INTO "C" VALUES ('a'), ('b'), ('c'))");
    auto c = connect(adUseClient);
    c->beginTransaction();
    EXPECT_EQ(c->executeConfined(R"(UPDATE "C" SET "F" = 'aa' WHERE "F" = 'a')"), 1);
    const QString rejected = R"(UPDATE "C" SET "F" = 'bbbbbb' WHERE "F" = 'b')";
    try {
        c->executeConfined(rejected);
        ADD_FAILURE() << "the CHECK constraint did not reject";
    } catch (const ConnectionLost& e) {
        ADD_FAILURE() << "reported as a lost connection: " << e.what();
    } catch (const DbError& e) {
        EXPECT_FALSE(e.description().isEmpty());
        EXPECT_EQ(e.sql(), rejected);
    }
    EXPECT_EQ(c->executeConfined(R"(UPDATE "C" SET "F" = 'cc' WHERE "F" = 'c')"), 1);
    EXPECT_EQ(db().texts("C", "F"), (QStringList{"a", "b", "c"})) << "nothing visible before the commit";
    c->commit();
    EXPECT_EQ(db().texts("C", "F"), (QStringList{"aa", "b", "cc"}));

    // Without a transaction each statement stands alone.
    EXPECT_THROW(c->executeConfined(rejected), DbError);
    EXPECT_EQ(c->executeConfined(R"(UPDATE "C" SET "F" = 'x' WHERE "F" = 'nothing')"), 0);
}

TEST_P(DbRecordSetPgTest, RecordSetsAndConnectionsEndInEitherOrder)
{
    db().exec(R"(CREATE TABLE "T" ("F" varchar(10)))");
    db().exec(R"(INSERT INTO "T" VALUES ('a'), ('b'), ('c'))");
    RecordSet outlives;
    {
        auto c = connect(kServerSide);
        outlives.open(fieldQuery("F", "T"), *c, adOpenStatic, adLockOptimistic);
        EXPECT_FALSE(outlives.eof());
    }   // the connection ends first: its streaming record set is closed with it
    EXPECT_FALSE(outlives.isOpen());

    auto client = std::make_unique<RecordSet>();
    {
        auto c = connect(adUseClient);
        client->open(fieldQuery("F", "T"), *c, adOpenStatic, adLockOptimistic);
    }
    EXPECT_EQ(client->recordCount(), 3) << "a client-side result is all in memory";
    client.reset();

    auto c = connect(kServerSide);
    RecordSet again;
    again.open(fieldQuery("F", "T"), *c, adOpenStatic, adLockOptimistic);
    again.moveNext();
    again.close();
    again.open(fieldQuery("F", "T"), *c, adOpenStatic, adLockOptimistic);   // opened again after Close
    EXPECT_EQ(readAll(again).size(), 3u);
    EXPECT_THROW(again.open(fieldQuery("F", "T"), *c, adOpenStatic, adLockOptimistic), DbError) << "already open";
    c.reset();
    EXPECT_EQ(db().openSessions(), 0);
}

FT_INSTANTIATE_ALL_ENGINES(DbRecordSetPgTest);

class DbConnectionLostPgTest : public DbRecordSetPgTest {};

TEST_P(DbConnectionLostPgTest, BrokenConnectionReportedAsLost)
{
    db().exec(R"(CREATE TABLE "T" ("F" varchar(10)))");
    db().exec(R"(INSERT INTO "T" VALUES ('a'))");
    for (bool inTransaction : {true, false}) {
        SCOPED_TRACE(inTransaction);
        auto c = connect(adUseClient);
        if (inTransaction)
            c->beginTransaction();
        db().execAdmin(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = %1").arg(Connection::quoteText(db().userName())));
        EXPECT_THROW(c->executeConfined(R"(UPDATE "T" SET "F" = 'b')"), ConnectionLost);
    }
    EXPECT_EQ(db().texts("T", "F"), QStringList{"a"});
}

FT_INSTANTIATE_POSTGRES_ENGINES(DbConnectionLostPgTest);

} // namespace
