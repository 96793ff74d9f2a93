// On PostgreSQL, through Qt's driver and through ODBC: other sessions writing while a run goes on,
// and fields that hold no text.
#include "CleaningIntegrityCases.h"

namespace ft::test {

FT_INSTANTIATE_POSTGRES_ENGINES(CleaningIntegrityCase);

class PostgresIntegrity : public CleaningIntegrityCase {};
FT_INSTANTIATE_POSTGRES_ENGINES(PostgresIntegrity);

// A row another session changes and commits mid-run is reported and left with that session's
// value; a row deleted meanwhile likewise; the rest are cleaned.
TEST_P(PostgresIntegrity, RowsChangedByAnotherSessionAreReported)
{
    makeTable({"a b", "c d", "e f", "g h"});
    FakeRunPorts ports;
    ports.onRepaint = [&](int record) {
        if (record == 1) {
            db().exec(R"(UPDATE "T" SET "F" = 'x y' WHERE "id" = 3)");
            db().exec(R"(DELETE FROM "T" WHERE "id" = 4)");
        }
    };
    const RunOutcome outcome = run(ports, request(opName(1)));
    EXPECT_EQ(readBack(), (Cells{"ab", "cd", "x y"}));
    EXPECT_EQ(outcome.leftUnchanged(cleaning::LeftUnchanged::ChangedByOthers), 2);
    EXPECT_EQ(ports.reportsAt, std::vector<int>{126 + 6});
    EXPECT_EQ(ports.reportTexts, QStringList{CleaningRun::kChangedSinceRead});
    EXPECT_EQ(ports.messages, QStringList{"2 records were left unchanged: 2 changed by another program since the run read them."});
    EXPECT_TRUE(outcome.failed && outcome.committed);
}

// Only string types are cleaned: anything else is refused with one message before any question.
TEST_P(PostgresIntegrity, FieldsThatHoldNoTextAreRefusedBeforeAnyQuestion)
{
    db().exec(R"(CREATE DOMAIN "code" AS varchar(10))");
    struct Type { QString type, literal, refusal, after; };   // refusal "" when the field is cleaned
    const QString notText = "The field \"F\" holds values of type %1, not text; only text fields (text, varchar, char) "
                            "can be cleaned. Nothing was changed.";
    const Type types[] = {
        {"date", "'2024-01-02'", notText.arg("date"), "2024-01-02"},
        {"numeric(6,2)", "12.5", notText.arg("numeric(6,2)"), "12.5"},
        {"integer[]", "'{1,2}'", notText.arg("integer[]"), "{1,2}"},
        {"code", "'x-1'", "", "-1"},
        {"char(5)", "'ab'", "", "b    "},
        {"text", "'ab'", "", "b"},
    };
    int n = 0;
    for (const Type& t : types) {
        SCOPED_TRACE(t.type.toStdString());
        const TableSpec table{QStringLiteral("T%1").arg(++n), "F", t.type};
        db().exec(QStringLiteral("CREATE TABLE %1 (\"id\" integer, \"F\" %2)").arg(sqlQuoted(table.name, u'"'), t.type));
        db().exec(QStringLiteral("INSERT INTO %1 VALUES (1, %2)").arg(sqlQuoted(table.name, u'"'), t.literal));
        FakeRunPorts ports({"1"});
        const RunOutcome outcome = run(ports, request(opName(24), table));
        EXPECT_EQ(ports.messages, t.refusal.isEmpty() ? QStringList{} : QStringList{t.refusal});
        EXPECT_EQ(ports.asked.isEmpty(), !t.refusal.isEmpty());
        EXPECT_EQ(outcome.end, t.refusal.isEmpty() ? cleaning::RunEnd::Completed : cleaning::RunEnd::NotCleanable);
        EXPECT_EQ(readBack(table).at(0), t.after);
    }
}

// Each write goes with its savepoint in one message: a trigger that raises on some rows after
// writing elsewhere leaves nothing behind for them, every refusal is counted, the first reported.
TEST_P(PostgresIntegrity, RefusedStatementsAreUndoneWithEverythingTheyDid)
{
    makeTable({"xa", "xb", "xc", "xb", "xd"});
    db().exec(R"(CREATE TABLE "log" ("x" text))");
    db().exec(R"(CREATE FUNCTION "logs"() RETURNS trigger LANGUAGE plpgsql AS $$
                 BEGIN INSERT INTO "log" VALUES (NEW."F");
                   IF NEW."F" = 'b' THEN RAISE EXCEPTION 'b is refused'; END IF; RETURN NEW; END $$)");
    db().exec(R"(CREATE TRIGGER "logs" AFTER UPDATE ON "T" FOR EACH ROW EXECUTE FUNCTION "logs"())");
    FakeRunPorts ports({"1"});
    const RunOutcome outcome = run(ports, request(opName(24)));
    EXPECT_EQ(readBack(), (Cells{"a", "xb", "c", "xb", "d"}));
    EXPECT_EQ(db().texts("log", "x"), (QStringList{"a", "c", "d"}));
    EXPECT_EQ(ports.reportsAt, std::vector<int>{558 + 6});
    ASSERT_EQ(ports.reportTexts.size(), 1);
    EXPECT_TRUE(ports.reportTexts[0].contains("b is refused")) << ports.reportTexts[0].toStdString();
    EXPECT_EQ(outcome.leftUnchanged(cleaning::LeftUnchanged::Refused), 2);
    EXPECT_TRUE(outcome.committed);
}

// The column is read a batch at a time; a dry run over more than one batch sees every record.
TEST_P(PostgresIntegrity, ColumnsLongerThanOneBatchAreReadWhole)
{
    db().exec(R"(CREATE TABLE "T" ("id" integer, "F" varchar(20)))");
    db().exec(R"(INSERT INTO "T" SELECT g, CASE WHEN g % 3 = 0 THEN 'a b' ELSE 'ab' END FROM generate_series(1, 20001) g)");
    FakeRunPorts ports;
    RunRequest r = request(opName(1));
    r.dryRun = true;
    const RunOutcome outcome = run(ports, r);
    EXPECT_EQ(outcome.recordsVisited, 20001);
    EXPECT_EQ(outcome.recordsChanged, 6667);
    EXPECT_EQ(db().openSessions(), 0) << "nothing left open";
}

} // namespace ft::test
