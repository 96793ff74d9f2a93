// The cleaning run on PostgreSQL, through Qt's driver and through ODBC.
#include "CleaningRunCases.h"

namespace ft::test {

// The server ends the run's session in the middle of the loop: one report, nothing committed, the
// pointer back to default, and no preview read on a dead connection.
TEST_P(CleaningRunCase, LostConnectionMidRunLeavesTheTableAsItWas)
{
    makeTable({"a b", "c d", "e f", "g h"});
    FakeRunPorts ports;
    ports.onRepaint = [&](int record) {
        if (record == 2)
            db().execAdmin(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = %1")
                               .arg(sqlQuoted(db().userName(), u'\'')));
    };
    const RunOutcome outcome = run(ports, request(opName(1)));
    EXPECT_EQ(readBack(), (Cells{"a b", "c d", "e f", "g h"}));
    EXPECT_EQ(ports.reportsAt, std::vector<int>{126 + 6});
    EXPECT_EQ(ports.pointer(), 0);
    EXPECT_EQ(ports.previewClears, 0);
    EXPECT_TRUE(outcome.failed && !outcome.committed);
}

FT_INSTANTIATE_POSTGRES_ENGINES(CleaningRunCase);

} // namespace ft::test
