// The cleaning run on SQLite.
#include "CleaningRunCases.h"

#include <cstdlib>

namespace ft::test {

// The process dies in the middle of the record loop, after some rows were written: the table is
// found as it was, not half cleaned.
TEST_P(CleaningRunCase, ProcessKilledMidRunLeavesTheTableAsItWas)
{
    GTEST_FLAG_SET(death_test_style, "fast");   // the child must work on this test's database
    makeTable({"a b", "c d", "e f", "g h"});
    EXPECT_EXIT(
        {
            FakeRunPorts ports;
            ports.onRepaint = [](int record) {
                if (record == 3)
                    std::_Exit(7);
            };
            run(ports, request(opName(1)));
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(7), "");
    EXPECT_EQ(readBack(), (Cells{"a b", "c d", "e f", "g h"}));
}

FT_INSTANTIATE_SQLITE_ONLY(CleaningRunCase);

} // namespace ft::test
