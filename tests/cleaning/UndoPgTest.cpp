// Undo on PostgreSQL, through Qt's driver and through ODBC: rows that a rewrite of the table moved.
#include "UndoCases.h"

namespace ft::test {

FT_INSTANTIATE_POSTGRES_ENGINES(UndoCase);

class PostgresUndo : public UndoCase {};
FT_INSTANTIATE_POSTGRES_ENGINES(PostgresUndo);

// Without a key, rows are named by where the write put them; VACUUM FULL moves every row, so none
// can be found again and nothing is written, even where another row with the same new text now
// sits in a journaled place. With a key, the rows are found wherever they are.
TEST_P(PostgresUndo, RewrittenTableNothingWrongIsWritten)
{
    const Cells start = {"a b", "ab ", " ab", "x y", "q"};
    for (const QString& idType : {QStringLiteral("integer"), QStringLiteral("integer PRIMARY KEY")}) {
        SCOPED_TRACE(idType.toStdString());
        const bool keyed = idType.contains("KEY");
        const TableSpec t{keyed ? "Keyed" : "Plain", "F", "varchar(200)", idType};
        makeTable(start, t);
        db().exec(QStringLiteral("UPDATE %1 SET \"F\" = \"F\" WHERE \"id\" = 5").arg(sqlQuoted(t.name, u'"')));
        journaledRun(opName(1), {}, t);
        db().exec(QStringLiteral("VACUUM FULL %1").arg(sqlQuoted(t.name, u'"')));
        const UndoOutcome outcome = undo(t);
        EXPECT_TRUE(outcome.completed) << outcome.failure.toStdString();
        EXPECT_EQ(outcome.restored, keyed ? 4 : 0);
        EXPECT_EQ(outcome.changedSince, keyed ? 0 : 4);
        EXPECT_EQ(stored(t), keyed ? start : (Cells{"ab", "ab", "ab", "xy", "q"}));
    }
}

// A key of two columns names each row by both: rows that share one column and end with the same
// text get their own old values back.
TEST_P(PostgresUndo, KeyOfTwoColumns)
{
    db().exec(R"(CREATE TABLE "T" ("id" integer, "k" integer, "F" varchar(20), PRIMARY KEY ("id", "k")))");
    db().exec(R"(INSERT INTO "T" VALUES (1, 1, 'a b'), (1, 2, 'ab '), (2, 1, ' ab'))");
    journaledRun(opName(1), {});
    EXPECT_EQ(latest()->identityNames, (QStringList{"\"id\"", "\"k\""}));
    const UndoOutcome outcome = undo();
    EXPECT_EQ(std::pair(outcome.restored, outcome.changedSince), std::pair(3, 0));
    EXPECT_EQ(db().texts("T", "F", "\"id\", \"k\""), (QStringList{"a b", "ab ", " ab"}));
}

} // namespace ft::test
