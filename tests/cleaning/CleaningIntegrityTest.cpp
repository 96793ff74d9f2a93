// On SQLite: SQLite's own text form and storage classes, both encodings, the write lock taken
// before the read, and statements that fail half-way.
#include "CleaningIntegrityCases.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace ft::test {

FT_INSTANTIATE_SQLITE_ONLY(CleaningIntegrityCase);

namespace {

// Another program with its own connection to the same file, waiting at most waitMs for a lock.
class OtherProgram {
public:
    OtherProgram(const QString& path, int waitMs)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(waitMs));
        db.open();
    }
    ~OtherProgram() { QSqlDatabase::removeDatabase(name_); }
    // Empty when the statement went through, else the database's complaint.
    QString exec(const QString& sql)
    {
        QSqlQuery q(QSqlDatabase::database(name_));
        return q.exec(sql) ? QString() : q.lastError().text();
    }

private:
    QString name_ = QUuid::createUuid().toString();
};

} // namespace

class SqliteIntegrity : public CleaningIntegrityCase {};
FT_INSTANTIATE_SQLITE_ONLY(SqliteIntegrity);

// typeof:text of each value in id order; a blob as hex.
QStringList classes(TestDatabase& db, const QString& table)
{
    QStringList out;
    for (const auto& row : db.rows(QStringLiteral("SELECT typeof(\"F\") || ':' || coalesce(CASE typeof(\"F\") WHEN 'blob' THEN "
                                                  "hex(\"F\") ELSE CAST(\"F\" AS TEXT) END, '') FROM %1 ORDER BY \"id\"")
                                       .arg(sqlQuoted(table, u'"'))))
        out << row[0].value_or(QString());
    return out;
}

// A value whose text does not change keeps its storage class; one whose text changes is stored
// as the computed text, or, where the column would turn it into something else, left and reported.
TEST_P(SqliteIntegrity, NumbersRealsAndBlobsKeepTheirStorageClass)
{
    const QStringList literals = {"42", "3.0", "0.1", "X'616263'", "'a b'", "NULL"};
    struct Case { const char* title; QString type; QString operation; QStringList answers; QStringList after; int leftUnchanged; };
    const Case cases[] = {
        {"untyped, nothing to change", "", opName(1), {},
         {"integer:42", "real:3.0", "real:0.1", "blob:616263", "text:ab", "null:"}, 0},
        {"untyped, last character removed", "", opName(25), {"1"},
         {"text:4", "text:3.", "text:0.", "text:ab", "text:a ", "null:"}, 0},
        {"real column, nothing to change", "REAL", opName(1), {},
         {"real:42.0", "real:3.0", "real:0.1", "blob:616263", "text:ab", "null:"}, 0},
        {"real column turns 3. back into 3.0", "REAL", opName(25), {"1"},
         {"real:42.0", "real:3.0", "real:0.1", "text:ab", "text:a ", "null:"}, 3},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const QString table = QStringLiteral("T%1").arg(++n);
        db().exec(QStringLiteral("CREATE TABLE %1 (\"id\" integer, \"F\" %2)").arg(table, c.type));
        for (int i = 0; i < literals.size(); ++i)
            db().exec(QStringLiteral("INSERT INTO %1 VALUES (%2, %3)").arg(table).arg(i + 1).arg(literals[i]));
        FakeRunPorts dry(c.answers), real(c.answers);
        RunRequest r = request(c.operation, {table});
        r.dryRun = true;
        run(dry, r);
        r.dryRun = false;
        const RunOutcome outcome = run(real, r);
        EXPECT_EQ(classes(db(), table), c.after);
        EXPECT_EQ(outcome.recordsLeftUnchanged, c.leftUnchanged);
        EXPECT_EQ(outcome.leftUnchanged(cleaning::LeftUnchanged::Inexact), c.leftUnchanged);
        // What is stored, read back as text, is what the dry run showed, wherever the run wrote.
        const Cells now = stored({table});
        for (std::size_t i = 0; i < now.size() && c.leftUnchanged == 0; ++i) {
            if (now[i]) {
                EXPECT_EQ(*now[i], dry.dryRecords.at(i).second.value_or("<none>")) << i;
            }
        }
    }
}

// Bytes that are not UTF-8 are left as they are and reported; U+FFFE and U+FFFF are ordinary.
TEST_P(SqliteIntegrity, TextThatIsNotUtf8IsLeftAndReported)
{
    db().exec(R"(CREATE TABLE "T" ("id" integer, "F" text))");
    db().exec(R"(INSERT INTO "T" VALUES (1, CAST(X'61FF2062' AS TEXT)), (2, CAST(X'EFBFBE2061EFBFBF' AS TEXT)), (3, 'c d'),
                 (4, CAST(X'C0AF2078' AS TEXT)))");
    FakeRunPorts ports;
    const RunOutcome outcome = run(ports, request(opName(1)));
    EXPECT_EQ(classes(db(), "T")[0], "text:" + QString::fromUtf8("a\xFF b")) << "left as it was";
    EXPECT_EQ(db().rows(R"(SELECT hex("F") FROM "T" ORDER BY "id")")[0][0], "61FF2062");
    EXPECT_EQ(db().rows(R"(SELECT hex("F") FROM "T" ORDER BY "id")")[3][0], "C0AF2078") << "an overlong form is no text either";
    EXPECT_EQ(stored()[1], QString(QChar(0xFFFE)) + "a" + QChar(0xFFFF));
    EXPECT_EQ(stored()[2], "cd");
    EXPECT_EQ(outcome.leftUnchanged(cleaning::LeftUnchanged::Inexact), 2);
    EXPECT_EQ(ports.reportsAt, std::vector<int>{126 + 2});
    EXPECT_EQ(ports.reportTexts, QStringList{CleaningRun::kNotReadExactly});
    EXPECT_EQ(ports.messages, QStringList{CleaningRun::leftUnchangedMessage(outcome)});
    EXPECT_TRUE(ports.messages[0].contains("2 that could not be read or written exactly")) << ports.messages[0].toStdString();
    EXPECT_TRUE(outcome.failed);
}

// A UTF-16 database: SQLite's REPLACE works in UTF-8, so a new text holding U+FFFE or U+FFFF
// cannot be stored exactly, and a value whose text does not change is not rewritten at all.
TEST_P(SqliteIntegrity, Utf16DatabaseKeepsEveryCodeUnit)
{
    db().exec("PRAGMA encoding = 'UTF-16le'");
    db().exec(R"(CREATE TABLE "T" ("id" integer, "F" text))");
    db().exec(R"(INSERT INTO "T" VALUES (1, CAST(X'6100FFFF20006200' AS TEXT)), (2, CAST(X'780000DC790020002000' AS TEXT)),
                 (3, CAST(X'FFFE6100200062002000' AS TEXT)), (4, CAST(X'FFFF0900' AS TEXT)), (5, 'x'))");
    ASSERT_EQ(db().rows("PRAGMA encoding")[0][0], "UTF-16le");
    const QString ffff = QString(QChar(0xFFFF));
    struct Case { QString operation; Cells after; int inexact; };
    const Case cases[] = {
        // Tabs removed: only record 4 changes, and its new text would need U+FFFF.
        {opName(8), {"a" + ffff + " b", "<not text: 780000DC790020002000>", Bom + "a b ", ffff + "\t", "x"}, 2},
        {opName(1), {"a" + ffff + " b", "<not text: 780000DC790020002000>", Bom + "ab", ffff + "\t", "x"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation.toStdString());
        FakeRunPorts ports;
        const RunOutcome outcome = run(ports, request(c.operation));
        EXPECT_EQ(stored(), c.after);
        EXPECT_EQ(outcome.leftUnchanged(cleaning::LeftUnchanged::Inexact), c.inexact);
    }
}

// A trigger that fails after the row was changed (RAISE(FAIL) keeps what the statement did) is
// undone with its statement: the row and everything the trigger wrote stay as they were.
TEST_P(SqliteIntegrity, StatementRefusedHalfWayLeavesNothingBehind)
{
    makeTable({"xa", "xb", "xc"});
    db().exec(R"(CREATE TABLE "log" ("x" text))");
    db().exec(R"(CREATE TRIGGER "fails" AFTER UPDATE ON "T" WHEN new."F" = 'b'
                 BEGIN INSERT INTO "log" VALUES (new."F"); SELECT RAISE(FAIL, 'b is refused'); END)");
    db().exec(R"(CREATE TRIGGER "logs" AFTER UPDATE ON "T" BEGIN INSERT INTO "log" VALUES (new."F"); END)");
    FakeRunPorts ports({"1"});
    const RunOutcome outcome = run(ports, request(opName(24)));
    EXPECT_EQ(readBack(), (Cells{"a", "xb", "c"}));
    EXPECT_EQ(db().texts("log", "x"), (QStringList{"a", "c"}));
    EXPECT_EQ(ports.reportsAt, std::vector<int>{558 + 6});
    EXPECT_EQ(ports.reportTexts, QStringList{"b is refused"});
    EXPECT_EQ(outcome.leftUnchanged(cleaning::LeftUnchanged::Refused), 1);
}

// What the run reads is what it writes over: another program's changes before the read are cleaned
// as they are; during the run it waits (here it gives up), and its rows are never mangled.
TEST_P(SqliteIntegrity, OtherWritersWaitForTheRun)
{
    makeTable({"a b", "remove me", "e f"});
    OtherProgram other(db().filePath(), 200);
    FakeRunPorts ports({"1"});
    ports.onAsk = [&](const QString&) {   // while the user answers, the row is replaced
        EXPECT_EQ(other.exec(R"(DELETE FROM "T" WHERE "id" = 2)"), "");
        EXPECT_EQ(other.exec(R"(INSERT INTO "T" (rowid, "id", "F") VALUES (2, 2, 'extra text exists'))"), "");
    };
    QString refused;
    ports.onRepaint = [&](int record) {
        if (record == 1)
            refused = other.exec(R"(UPDATE "T" SET "F" = 'other' WHERE "id" = 3)");
    };
    const RunOutcome outcome = run(ports, request(opName(24)));
    EXPECT_FALSE(refused.isEmpty()) << "the other program had to wait";
    EXPECT_EQ(readBack(), (Cells{" b", "xtra text exists", " f"}));
    EXPECT_FALSE(outcome.failed);
    EXPECT_EQ(other.exec(R"(UPDATE "T" SET "F" = 'other' WHERE "id" = 3)"), "") << "and goes on after the commit";
}

// A lock held by another program for the whole run: one report, within the short wait, and
// nothing written.
TEST_P(SqliteIntegrity, LockHeldElsewhereEndsTheRunWithOneReport)
{
    makeTable({"a b", "c d", "e f", "g h"});
    OtherProgram other(db().filePath(), 0);
    ASSERT_EQ(other.exec("BEGIN IMMEDIATE"), "");
    FakeRunPorts ports;
    const RunOutcome outcome = run(ports, request(opName(1)));
    EXPECT_EQ(ports.reportsAt, std::vector<int>{126});
    EXPECT_EQ(ports.reportTexts, QStringList{"The database is locked by another program, so nothing was written. Try "
                                             "again once that program has finished its changes."});
    EXPECT_EQ(outcome.end, cleaning::RunEnd::Stopped);
    EXPECT_EQ(outcome.recordsVisited, 0);
    EXPECT_EQ(ports.pointer(), 0);
    other.exec("ROLLBACK");
    EXPECT_EQ(readBack(), (Cells{"a b", "c d", "e f", "g h"}));
}

} // namespace ft::test
