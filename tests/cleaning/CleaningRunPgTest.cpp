// The cleaning run on PostgreSQL, through Qt's driver and through ODBC.
#include "CleaningRunCases.h"

namespace ft::test {

FT_INSTANTIATE_POSTGRES_ENGINES(CleaningRunCase);

class CleaningRunConnectionLostPgTest : public EngineTest {};

// The server ends the run's session in the middle of the loop: one report, nothing committed, the
// pointer back to default, and no preview read on a dead connection.
TEST_P(CleaningRunConnectionLostPgTest, LostConnectionMidRunLeavesTheTableAsItWas)
{
    makeTable(db(), {"a b", "c d", "e f", "g h"});
    FakeRunPorts ports;
    ports.onRepaint = [&](int record) {
        if (record == 2) {
            db().execAdmin(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = %1")
                               .arg(sqlQuoted(db().userName(), u'\'')));
        }
    };
    const RunOutcome outcome = runCleaning(db(), ports, opName(1));
    EXPECT_EQ(readBack(db()), (Cells{"a b", "c d", "e f", "g h"}));
    ASSERT_EQ(ports.reports.size(), 1u) << ports.reportLines().join(u'\n').toStdString();
    EXPECT_EQ(ports.reports[0].statementNumber, 126 + 6);
    EXPECT_EQ(ports.pointerValue, 0);
    EXPECT_EQ(ports.previewClears, 0);
    EXPECT_FALSE(outcome.committed);
    EXPECT_TRUE(outcome.failed);
}

FT_INSTANTIATE_POSTGRES_ENGINES(CleaningRunConnectionLostPgTest);

} // namespace ft::test
