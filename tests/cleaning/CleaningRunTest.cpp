// The cleaning run on SQLite.
#include "CleaningRunCases.h"

#include <cstdlib>

namespace ft::test {

FT_INSTANTIATE_SQLITE_ONLY(CleaningRunCase);

class CleaningRunKillTest : public EngineTest {};

// The process dies in the middle of the record loop, after some rows were written: the table is
// found as it was, not half cleaned.
TEST_P(CleaningRunKillTest, ProcessKilledMidRunLeavesTheTableAsItWas)
{
    GTEST_FLAG_SET(death_test_style, "fast");   // the child must work on this test's database
    makeTable(db(), {"a b", "c d", "e f", "g h"});
    EXPECT_EXIT(
        {
            FakeRunPorts ports;
            ports.onRepaint = [](int record) {
                if (record == 3)
                    std::_Exit(7);
            };
            runCleaning(db(), ports, opName(1));
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(7), "");
    EXPECT_EQ(readBack(db()), (Cells{"a b", "c d", "e f", "g h"}));

    // The same table is cleaned normally afterwards.
    FakeRunPorts ports;
    runCleaning(db(), ports, opName(1));
    EXPECT_EQ(readBack(db()), (Cells{"ab", "cd", "ef", "gh"}));
}

FT_INSTANTIATE_SQLITE_ONLY(CleaningRunKillTest);

} // namespace ft::test
