// Connections and record sets on every engine: TestConnection, the table list, column names,
// failures; empty results, Null against empty text, values and names that must survive the trip
// unchanged, row identity and confined writes.
#include "db/Connection.h"
#include "db/Oracle.h"
#include "db/RecordSet.h"
#include "support/TestDatabases.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace ft::db;
using ft::test::TestEngine;

namespace {

constexpr int kServerSide = 2;

class DbConnectionPgTest : public ft::test::EngineTest {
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
    // Field 0 of every record, read through the layer both ways, sorted; Null as "<null>".
    QStringList readBothWays(const QString& field, const QString& table)
    {
        QStringList ways[2];
        for (int way : {0, 1}) {
            auto c = connect(way == 0 ? adUseClient : kServerSide);
            RecordSet rs;
            rs.open(fieldQuery(field, table), *c, adOpenStatic, adLockOptimistic);
            EXPECT_EQ(rs.fieldName(0), field);
            for (; !rs.eof(); rs.moveNext())
                ways[way] << (rs.value().isNull ? QStringLiteral("<null>") : rs.value().toString());
            std::sort(ways[way].begin(), ways[way].end());
        }
        EXPECT_EQ(ways[0], ways[1]) << "client-side and streaming reads differ";
        return ways[0];
    }
    static QStringList tableList(const ConnectionProfile& profile, QStringList list = {})
    {
        int pumped = 0;   // events are let through before each entry
        const auto add = [&](const QString& name) { EXPECT_EQ(++pumped, 0) << "no events before " << name.toStdString(); list << name; };
        FillTableList(profile, TableListTarget{add, [&] { pumped = -1; }});
        return list;
    }
    // The error a call throws; a lost connection or no error at all fails the test.
    template <typename Call>
    static DbError rejection(Call call)
    {
        try {
            call();
        } catch (const DbError& e) {
            EXPECT_FALSE(dynamic_cast<const ConnectionLost*>(&e)) << "reported as a lost connection: " << e.what();
            return e;
        }
        ADD_FAILURE() << "no rejection";
        return DbError({});
    }
};
class DbRecordSetPgTest : public DbConnectionPgTest {};

TEST_P(DbConnectionPgTest, TestConnectionTrueOrSilentlyFalseLeavingNothingOpen)
{
    const ConnectionProfile g = db().profile();
    EXPECT_TRUE(TestConnection(g));
    std::vector<ConnectionProfile> bad;
    QTemporaryDir dir;
    QFile notes(dir.filePath(QStringLiteral("notes.txt")));
    if (engine() == TestEngine::Sqlite) {   // a missing file, a folder, a file that is no database
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly) && notes.write(QByteArray(4096, 'x')) == 4096);
        notes.close();
        bad = {{g.sid + ".missing", g.user, g.password}, {dir.path(), g.user, g.password}, {notes.fileName(), g.user, g.password}};
    } else {   // wrong password, wrong user
        bad = {{g.sid, g.user, g.password + "x"}, {g.sid, g.user + "x", g.password}};
    }
    if (engine() == TestEngine::PostgresQt)   // unreachable server, unknown database, malformed URI
        bad.insert(bad.end(), {{"postgresql://127.0.0.1:1/x", g.user, g.password}, {g.sid + "_nope", g.user, g.password},
                               {"postgresql://h:port/x", g.user, g.password}});
    if (engine() == TestEngine::PostgresOdbc)
        bad.push_back({"127.0.0.2", g.user, g.password});
    for (const ConnectionProfile& p : bad)
        EXPECT_FALSE(TestConnection(p)) << BuildConnectionString(p).toStdString();
    EXPECT_EQ(db().openSessions(), 0) << "server sessions and the layer's own connections";
    EXPECT_FALSE(QFileInfo::exists(g.sid + ".missing")) << "opening never creates a file";
    EXPECT_TRUE(!notes.open(QIODevice::ReadOnly) || notes.readAll() == QByteArray(4096, 'x')) << "a file that is no database is left untouched";
}

TEST_P(DbConnectionPgTest, TableListEmptyThenOwnTablesOnlyAppendingEachCall)
{
    EXPECT_EQ(tableList(db().profile()), QStringList{});

    db().exec(R"(CREATE TABLE "Customers" ("NAME" varchar(40)))");
    db().exec(R"(CREATE TABLE "lower case" ("a b" varchar(40)))");
    db().exec(R"(CREATE TABLE "quote""and'apostrophe" ("x" integer))");
    db().exec(R"(CREATE VIEW "SomeView" AS SELECT "NAME" FROM "Customers")");
    QStringList expected = {"Customers", "lower case", "quote\"and'apostrophe"};
    const QString foreign = Connection::quoteIdentifier(db().userName() + "_public");
    if (engine() == TestEngine::Sqlite) {
        db().exec(R"(CREATE TABLE "Counted" ("id" INTEGER PRIMARY KEY AUTOINCREMENT))");   // brings sqlite_sequence
        expected << "Counted";
    } else {
        db().execAdmin(R"(CREATE TABLE "NotMine" ("x" integer))");
        db().execAdmin(QStringLiteral("CREATE TABLE public.%1 (x integer)").arg(foreign));   // on the search path, not owned
    }
    EXPECT_EQ(tableList(db().profile(), tableList(db().profile())), expected + expected) << "never clears; appends again";
    EXPECT_EQ(db().openSessions(), 0);
    if (engine() != TestEngine::Sqlite)
        db().execAdmin(QStringLiteral("DROP TABLE public.%1").arg(foreign));
    const ConnectionProfile wrong{db().profile().sid + ".nope", db().profile().user, db().profile().password + "x"};
    EXPECT_THROW(tableList(wrong, {"kept"}), ConnectError);
}

// Column names come in column order without rows. A double-quoted name that matches nothing is an
// error carrying the driver's text and the SQL on every engine, never a text literal.
TEST_P(DbConnectionPgTest, ColumnNamesAndFailures)
{
    db().exec(R"(CREATE TABLE "Odd ""Table"" 'x'" ("zeta" integer, "Alpha Beta" varchar(5), "q""uote" varchar(5), "it's" varchar(5)))");
    db().exec(R"(INSERT INTO "Odd ""Table"" 'x'" VALUES (1, 'a', 'b', 'c'))");
    const QStringList names = {"zeta", "Alpha Beta", "q\"uote", "it's"};
    for (int location : {adUseClient, kServerSide}) {
        auto c = connect(location);
        EXPECT_EQ(c->engine(), engine() == TestEngine::Sqlite ? Engine::Sqlite : Engine::Postgres);
        EXPECT_EQ(c->columnNames(QStringLiteral("Odd \"Table\" 'x'")), names);
        RecordSet rs;   // the same through a record set, as the table click reads them
        rs.open(QStringLiteral(R"(SELECT * FROM "Odd ""Table"" 'x'")"), *c, adOpenStatic, adLockOptimistic);
        EXPECT_EQ(QStringList({rs.fieldName(0), rs.fieldName(1), rs.fieldName(2), rs.fieldName(3)}), names);
        EXPECT_THROW(rs.fieldName(4), DbError);
        rs.close();
        EXPECT_EQ(rejection([&] { c->columnNames(QStringLiteral("NoSuchTable")); }).sql(), R"(SELECT * FROM "NoSuchTable" WHERE 1=0)");
        for (const QString& sql : {QStringLiteral(R"(SELECT "x" FROM "NoSuchTable")"), QStringLiteral(R"(SELECT "NoSuchField" FROM "Odd ""Table"" 'x'")")}) {
            SCOPED_TRACE(sql.toStdString());
            const DbError e = rejection([&] { c->execute(sql); });
            EXPECT_TRUE(e.description().contains(QLatin1String("NoSuch"))) << e.what();
            EXPECT_EQ(e.sql(), sql);
            EXPECT_THROW(rs.open(sql, *c, adOpenStatic, 1), DbError);
        }
        EXPECT_EQ(c->execute(QStringLiteral("SELECT 1"))->value().toString(), "1") << "the connection stays usable";
    }
}

TEST_P(DbRecordSetPgTest, EmptyResultsAndNullAgainstEmptyText)
{
    db().exec(R"(CREATE TABLE "T" ("F" varchar(10)))");
    for (int location : {adUseClient, kServerSide}) {
        SCOPED_TRACE(location);
        auto c = connect(location);
        RecordSet rs;
        rs.open(fieldQuery("F", "T"), *c, adOpenStatic, adLockOptimistic);
        EXPECT_EQ(rs.recordCount(), location == adUseClient ? 0 : -1);
        EXPECT_TRUE(rs.eof());
        EXPECT_THROW(rs.value(), DbError);
        EXPECT_THROW(rs.moveNext(), DbError);
    }
    db().exec(R"(INSERT INTO "T" VALUES (NULL), (''), ('x'))");
    EXPECT_EQ(db().texts("T", "F"), (QStringList{"<null>", "", "x"}));
    EXPECT_EQ(readBothWays("F", "T"), (QStringList{"", "<null>", "x"}));
}

TEST_P(DbRecordSetPgTest, TextsAndNamesSurviveTheTripUnchanged)
{
    const QString table = QStringLiteral("lower case \"q\" 'a'");
    const QString field = QStringLiteral("fïeld \"x\" 'y'");
    const QString qTable = Connection::quoteIdentifier(table);
    db().exec(QStringLiteral("CREATE TABLE %1 (%2 varchar(6000))").arg(qTable, Connection::quoteIdentifier(field)));
    QStringList texts = {"O'Neil Ltd", "''", "tab\there", "line1\r\nline2\nline3\r", "  padded  ", "\"double\" quotes",
                         "back\\slash %_ ;semi", "Zoë Ørsted 東京 Ωμέγα", QString::fromUtf16(u"astral \U0001F600 pair"),
                         QString(5000, QLatin1Char('x')) + QStringLiteral("ü")};
    auto c = connect(adUseClient);
    for (const QString& text : texts)
        EXPECT_EQ(c->executeConfined(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(qTable, Connection::quoteText(text))), 1);
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(db().texts(table, field), texts) << "as stored";
    EXPECT_EQ(readBothWays(field, table), texts) << "as read";
}

TEST_P(DbRecordSetPgTest, NumbersReadAsText)
{
    db().exec(R"(CREATE TABLE "N" ("i" bigint, "d" numeric(6,2), "f" double precision))");
    db().exec(R"(INSERT INTO "N" VALUES (-9007199254740993, 12.50, 3.0), (42, NULL, 0.1), (0, 0, 1e20))");
    const bool sqlite = engine() == TestEngine::Sqlite;
    EXPECT_EQ(readBothWays("i", "N"), (QStringList{"-9007199254740993", "0", "42"}));
    EXPECT_EQ(readBothWays("d", "N"), (QStringList{sqlite ? "0" : "0.00", sqlite ? "12.5" : "12.50", "<null>"}));
    EXPECT_EQ(readBothWays("f", "N"), (QStringList{"0.1", "1e+20", "3"}));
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
    for (; !rs.eof(); rs.moveNext()) {
        const QString old = rs.value().toString();
        written += c->executeConfined(QStringLiteral(R"(UPDATE "Names" SET "NAME" = REPLACE("NAME", %1, %2))")
                                          .arg(Connection::quoteText(old), Connection::quoteText(old.mid(1)))
                                      + rs.rowCondition());
    }
    c->commit();
    EXPECT_EQ(written, 5) << "each statement touched exactly its own row";
    EXPECT_EQ(db().texts("Names", "NAME"), (QStringList{"<null>", " b", " b", "ab", "b"}));
    EXPECT_EQ(db().scalar(R"(SELECT sum("other") FROM "Names")"), "15");
}

TEST_P(DbRecordSetPgTest, NoRowIdentityIsAClearErrorNotAnUnconfinedWrite)
{
    db().exec(R"(CREATE TABLE "Base" ("F" varchar(10)))");
    db().exec(R"(INSERT INTO "Base" VALUES ('a'))");
    db().exec(R"(CREATE VIEW "Shown" AS SELECT "F" FROM "Base")");
    auto c = connect(adUseClient);
    RecordSet rs;
    EXPECT_EQ(rejection([&] { rs.open(fieldQuery("F", "Shown"), *c, adOpenStatic, adLockOptimistic); }).description(),
              "The table \"Shown\" has no row identity, so changes cannot be confined to single records.");
    for (const QString& sql : {fieldQuery("F", "Missing"), fieldQuery("Missing", "Base")}) {   // reported as what it is
        const DbError e = rejection([&] { rs.open(sql, *c, adOpenStatic, adLockOptimistic); });
        EXPECT_TRUE(e.description().contains(QLatin1String("Missing")) && !e.description().contains(QLatin1String("identity"))) << e.what();
        EXPECT_EQ(e.sql(), sql);
    }
    EXPECT_FALSE(rs.isOpen());
    // A view reads fine where no write follows: streaming, or without optimistic locking.
    auto preview = connect(kServerSide);
    for (auto [connection, lock] : {std::pair{preview.get(), adLockOptimistic}, std::pair{c.get(), 1}}) {
        rs.open(fieldQuery("F", "Shown"), *connection, adOpenStatic, lock);
        EXPECT_EQ(rs.value().toString(), "a");
        EXPECT_THROW(rs.rowCondition(), DbError);
        rs.close();
    }
}

TEST_P(DbRecordSetPgTest, RejectedStatementUndoneAloneTransactionGoesOn)
{
    db().exec(R"(CREATE TABLE "C" ("F" varchar(20) CHECK (length("F") <= 3)))");
    db().exec(R"(INSERT INTO "C" VALUES ('a'), ('b'), ('c'))");
    auto c = connect(adUseClient);
    c->beginTransaction();
    EXPECT_EQ(c->executeConfined(R"(UPDATE "C" SET "F" = 'aa' WHERE "F" = 'a')"), 1);
    const QString rejected = R"(UPDATE "C" SET "F" = 'bbbbbb' WHERE "F" = 'b')";
    EXPECT_EQ(rejection([&] { c->executeConfined(rejected); }).sql(), rejected);
    EXPECT_EQ(c->executeConfined(R"(UPDATE "C" SET "F" = 'cc' WHERE "F" = 'c')"), 1);
    EXPECT_EQ(db().texts("C", "F"), (QStringList{"a", "b", "c"})) << "nothing visible before the commit";
    c->commit();
    EXPECT_EQ(db().texts("C", "F"), (QStringList{"aa", "b", "cc"}));
    EXPECT_THROW(c->executeConfined(rejected), DbError) << "outside a transaction";
    EXPECT_EQ(c->executeConfined(R"(UPDATE "C" SET "F" = 'x' WHERE "F" = 'nothing')"), 0);
    if (engine() == TestEngine::Sqlite)
        return;
    for (bool inTransaction : {true, false}) {   // a broken connection is lost, not a rejected row
        SCOPED_TRACE(inTransaction);
        auto gone = connect(adUseClient);
        if (inTransaction)
            gone->beginTransaction();
        db().execAdmin(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = %1").arg(Connection::quoteText(db().userName())));
        EXPECT_THROW(gone->executeConfined(R"(UPDATE "C" SET "F" = 'b')"), ConnectionLost);
    }
    EXPECT_EQ(db().texts("C", "F"), (QStringList{"aa", "b", "cc"}));
}

TEST_P(DbRecordSetPgTest, RecordSetsAndConnectionsEndInEitherOrder)
{
    db().exec(R"(CREATE TABLE "T" ("F" varchar(10)))");
    db().exec(R"(INSERT INTO "T" VALUES ('a'), ('b'), ('c'))");
    RecordSet streaming;
    RecordSet client;
    for (auto [set, location] : {std::pair{&streaming, kServerSide}, std::pair{&client, adUseClient}})
        set->open(fieldQuery("F", "T"), *connect(location), adOpenStatic, adLockOptimistic);   // the connection ends first
    EXPECT_FALSE(streaming.isOpen()) << "closed with its connection";
    EXPECT_EQ(client.recordCount(), 3) << "a client-side result is all in memory";
    auto c = connect(kServerSide);
    streaming.open(fieldQuery("F", "T"), *c, adOpenStatic, adLockOptimistic);
    streaming.close();
    streaming.open(fieldQuery("F", "T"), *c, adOpenStatic, adLockOptimistic);   // again after Close
    EXPECT_EQ(streaming.value().toString(), "a");
    EXPECT_THROW(streaming.open(fieldQuery("F", "T"), *c, adOpenStatic, adLockOptimistic), DbError) << "already open";
    c.reset();
    EXPECT_EQ(db().openSessions(), 0);
}

FT_INSTANTIATE_ALL_ENGINES(DbConnectionPgTest);
FT_INSTANTIATE_ALL_ENGINES(DbRecordSetPgTest);

} // namespace
