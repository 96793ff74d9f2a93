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
        c->open(BuildConnectionString(db().profile()));
        return c;
    }
    static QString fieldQuery(const QString& field, const QString& table) { return "SELECT " + Connection::quoteIdentifier(field) + " FROM " + Connection::quoteIdentifier(table); }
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

TEST_P(DbConnectionPgTest, TestConnectionAndTableListLeaveNothingOpen)
{
    const ConnectionProfile g = db().profile();
    EXPECT_TRUE(TestConnection(g));
    QTemporaryDir dir;
    QFile notes(dir.filePath(QStringLiteral("notes.txt")));   // a file that is no database
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly) && notes.write(QByteArray(4096, 'x')) == 4096);
    notes.close();
    const QStringList badSids = engine() == TestEngine::Sqlite     ? QStringList{g.sid + ".missing", dir.path(), notes.fileName()}
                                : engine() == TestEngine::PostgresQt ? QStringList{"postgresql://127.0.0.1:1/x", g.sid + "_nope", "postgresql://h:port/x"}
                                                                     : QStringList{"127.0.0.2"};
    std::vector<ConnectionProfile> bad;
    for (const QString& sid : badSids)
        bad.push_back({sid, g.user, g.password});
    if (engine() != TestEngine::Sqlite)   // wrong password, wrong user
        bad.insert(bad.end(), {{g.sid, g.user, g.password + "x"}, {g.sid, g.user + "x", g.password}});
    for (const ConnectionProfile& p : bad)
        EXPECT_FALSE(TestConnection(p)) << BuildConnectionString(p).toStdString();
    EXPECT_EQ(db().openSessions(), 0) << "server sessions and the layer's own connections";
    EXPECT_FALSE(QFileInfo::exists(g.sid + ".missing")) << "opening never creates a file";
    EXPECT_TRUE(notes.open(QIODevice::ReadOnly) && notes.readAll() == QByteArray(4096, 'x')) << "a file that is no database is left untouched";
    EXPECT_THROW(tableList(bad.back(), {"kept"}), ConnectError);

    // The table list: empty at first, then the user's own tables only, appended on each call.
    EXPECT_EQ(tableList(g), QStringList{});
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
    EXPECT_EQ(tableList(g, tableList(g)), expected + expected) << "never clears; appends again";
    EXPECT_EQ(db().openSessions(), 0);
    if (engine() != TestEngine::Sqlite)
        db().execAdmin(QStringLiteral("DROP TABLE public.%1").arg(foreign));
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
            SCOPED_TRACE(sql.toStdString());   // reported as what it is, not as a missing row identity
            for (const DbError& e : {rejection([&] { c->execute(sql); }), rejection([&] { rs.open(sql, *c, adOpenStatic, adLockOptimistic); }),
                                     rejection([&] { rs.open(sql, *c, adOpenStatic, 1); })}) {
                EXPECT_TRUE(e.description().contains(QLatin1String("NoSuch")) && !e.description().contains(QLatin1String("identity"))) << e.what();
                EXPECT_EQ(e.sql(), sql);
            }
        }
        EXPECT_FALSE(rs.isOpen());
        EXPECT_EQ(c->execute(QStringLiteral("SELECT 1"))->value().toString(), "1") << "the connection stays usable";
    }
}

TEST_P(DbConnectionPgTest, EmptyResultsNullAgainstEmptyTextNumbersAndLifetimes)
{
    db().exec(R"(CREATE TABLE "T" ("F" varchar(10), "i" bigint, "d" numeric(6,2), "r" double precision))");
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
    db().exec(R"(INSERT INTO "T" VALUES (NULL, -9007199254740993, 12.50, 3.0), ('', 42, NULL, 0.1), ('x', 0, 0, 1e20))");
    EXPECT_EQ(db().texts("T", "F"), (QStringList{"<null>", "", "x"}));
    const bool sqlite = engine() == TestEngine::Sqlite;
    const std::pair<const char*, QStringList> fields[] = {{"F", {"", "<null>", "x"}}, {"i", {"-9007199254740993", "0", "42"}},
                                                          {"d", {sqlite ? "0" : "0.00", sqlite ? "12.5" : "12.50", "<null>"}},
                                                          // SQLite's own text of a real, as its functions see it
                                                          {"r", sqlite ? QStringList{"0.1", "1.0e+20", "3.0"} : QStringList{"0.1", "1e+20", "3"}}};
    for (const auto& [field, expected] : fields)
        EXPECT_EQ(readBothWays(field, "T"), expected) << field;
    RecordSet streaming, client;   // record sets and connections end in either order
    for (auto [set, location] : {std::pair{&streaming, kServerSide}, std::pair{&client, adUseClient}})
        set->open(fieldQuery("i", "T"), *connect(location), adOpenStatic, adLockOptimistic);   // the connection ends first
    EXPECT_FALSE(streaming.isOpen()) << "closed with its connection";
    EXPECT_EQ(client.recordCount(), 3) << "a client-side result is all in memory";
    auto c = connect(kServerSide);
    streaming.open(fieldQuery("i", "T"), *c, adOpenStatic, adLockOptimistic);
    streaming.close();
    streaming.open(fieldQuery("i", "T"), *c, adOpenStatic, adLockOptimistic);   // again after Close
    EXPECT_EQ(streaming.value().toString(), "-9007199254740993");
    EXPECT_THROW(streaming.open(fieldQuery("i", "T"), *c, adOpenStatic, adLockOptimistic), DbError) << "already open";
    c.reset();
    EXPECT_EQ(db().openSessions(), 0);
}

TEST_P(DbConnectionPgTest, TextsAndNamesSurviveTheTripUnchanged)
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
        EXPECT_EQ(c->executeConfined(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(qTable, Connection::quoteText(text))),
                  WriteResult::Written);
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(db().texts(table, field), texts) << "as stored";
    EXPECT_EQ(readBothWays(field, table), texts) << "as read";
}

// The cleaning run's pattern: one REPLACE statement per record, confined by the row identity, in
// one transaction where a rejected statement is undone alone. A view has no row identity.
TEST_P(DbConnectionPgTest, ConfinedWritesInOneTransaction)
{
    db().exec(R"(CREATE TABLE "Names" ("NAME" varchar(20) CHECK (length("NAME") <= 3), "other" integer))");
    db().exec(R"(INSERT INTO "Names" VALUES ('ab', 1), ('cab', 2), ('a b', 3), ('a b', 4), (NULL, 5))");
    db().exec(R"(CREATE VIEW "Shown" AS SELECT "NAME" FROM "Names" WHERE "other" = 1)");
    auto c = connect(adUseClient);
    RecordSet rs;   // no row identity: a clear error instead of an unconfined write
    EXPECT_EQ(rejection([&] { rs.open(fieldQuery("NAME", "Shown"), *c, adOpenStatic, adLockOptimistic); }).description(),
              "The table \"Shown\" has no row identity, so changes cannot be confined to single records.");
    auto preview = connect(kServerSide);   // yet a view reads fine where no write follows
    for (auto [connection, lock] : {std::pair{preview.get(), adLockOptimistic}, std::pair{c.get(), 1}}) {
        rs.open(fieldQuery("NAME", "Shown"), *connection, adOpenStatic, lock);
        EXPECT_EQ(rs.value().toString(), "ab");
        EXPECT_THROW(rs.confinement(), DbError);
        rs.close();
    }
    c->beginTransaction();
    rs.open(fieldQuery("NAME", "Names"), *c, adOpenStatic, adLockOptimistic);
    ASSERT_EQ(rs.recordCount(), 5);
    EXPECT_EQ(rs.fieldCount(), 1) << "the identity read alongside stays hidden";
    int written = 0;
    for (; !rs.eof(); rs.moveNext()) {
        const QString old = rs.value().toString();
        const QString sql = QStringLiteral(R"(UPDATE "Names" SET "NAME" = REPLACE("NAME", %1, %2))")
                                .arg(Connection::quoteText(old), Connection::quoteText(old.mid(1)));
        written += c->executeConfined(sql + rs.confinement(), rs.writeTraits()) == WriteResult::Written;
    }
    EXPECT_EQ(written, 5) << "each statement touched exactly its own row";
    const QString rejected = R"(UPDATE "Names" SET "NAME" = 'toolong' WHERE "other" = 1)";
    EXPECT_EQ(rejection([&] { c->executeConfined(rejected); }).sql(), rejected);
    EXPECT_EQ(c->executeConfined(R"(UPDATE "Names" SET "other" = 6 WHERE "other" = 5)"), WriteResult::Written);
    EXPECT_EQ(db().texts("Names", "other"), (QStringList{"1", "2", "3", "4", "5"})) << "nothing visible before the commit";
    c->commit();
    const QStringList names = {"<null>", " b", " b", "ab", "b"};
    EXPECT_EQ(db().texts("Names", "NAME"), names);
    EXPECT_EQ(db().texts("Names", "other"), (QStringList{"1", "2", "3", "4", "6"}));
    EXPECT_THROW(c->executeConfined(rejected), DbError) << "outside a transaction";
    EXPECT_EQ(c->executeConfined(R"(UPDATE "Names" SET "NAME" = 'x' WHERE "NAME" = 'nothing')"), WriteResult::NotFound);
    for (bool inTransaction : {true, false}) {   // a broken connection is lost, not a rejected row
        if (engine() == TestEngine::Sqlite)
            break;
        SCOPED_TRACE(inTransaction);
        auto gone = connect(adUseClient);
        if (inTransaction)
            gone->beginTransaction();
        db().execAdmin(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = %1").arg(Connection::quoteText(db().userName())));
        EXPECT_THROW(gone->executeConfined(R"(UPDATE "Names" SET "NAME" = 'b')"), ConnectionLost);
    }
    EXPECT_EQ(db().texts("Names", "NAME"), names);
}

FT_INSTANTIATE_ALL_ENGINES(DbConnectionPgTest);

} // namespace
