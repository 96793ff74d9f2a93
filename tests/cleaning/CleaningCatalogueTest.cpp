// The operation catalogue, the reading of the "Enter Number:" answer, the error report of a trapped
// handler's numbered steps.
#include "cleaning/NumericAnswer.h"
#include "cleaning/OperationCatalog.h"
#include "cleaning/TrappedHandler.h"
#include "db/DbError.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace ft::cleaning;

namespace {

// Statement numbers run on without gaps: each entry's test follows the previous entry's last
// statement, and its loop head follows its questions and checks. A typo in the table shows here.
TEST(CleaningCatalogueTest, EntriesAndStatementNumbersFollowOneAnother)
{
    StatementNumber expectedTest = 124;
    for (const Operation& op : OperationCatalog::operations()) {
        SCOPED_TRACE(op.name.toStdString());
        EXPECT_EQ(OperationCatalog::find(op.name), &op);   // the names differ
        EXPECT_EQ(op.testNumber, expectedTest);
        const int checks = op.check == AnswerCheck::None ? 0 : op.check == AnswerCheck::Numeric ? 2 : 1;
        EXPECT_EQ(op.loopHead, op.testNumber + 2 + 2 * static_cast<int>(op.questions.size()) + 2 * checks);
        EXPECT_EQ(op.check == AnswerCheck::None, op.questions.isEmpty());
        expectedTest = op.loopNumber(LoopStep::End) + (op.check == AnswerCheck::Numeric ? 4 : 2);
    }
    EXPECT_EQ(expectedTest, 646);   // the preview refresh follows the last entry
    for (const char* miss : {"remove all spaces in selected field", "Remove All Spaces in Selected Field ", ""})
        EXPECT_EQ(OperationCatalog::find(QString::fromUtf8(miss)), nullptr) << miss;
}

// Plain decimals only; a count is rounded half to even on the exact decimal, outside 16 bits an
// overflow (nullopt).
TEST(CleaningCatalogueTest, NumericAnswer)
{
    for (const char* no : {"", "abc", "1,5", " 1", "1 ", "1e", ".", "-", "e5", "0x10", "inf", "nan", "1e2.5",
                           "--1", "$5", "1_000", "\xd9\xa3"})
        EXPECT_FALSE(NumericAnswer::isNumber(QString::fromUtf8(no))) << no;
    const std::pair<const char*, std::optional<int>> numbers[] = {
        {"2.5", 2}, {"3.5", 4}, {"1e2", 100}, {"-1", -1}, {"-3.5", -4}, {"-0.5", 0}, {"2.4999999", 2}, {"+3", 3},
        {".5", 0}, {"1.", 1}, {"1E+2", 100}, {"007", 7}, {"-0", 0}, {"2.5000000000000000001", 3}, {"25e-1", 2},
        {"1e-999999999999", 0}, {"32767", 32767}, {"-32768", -32768}, {"32767.4", 32767}, {"-32768.5", -32768},
        {"32768", {}}, {"-32769", {}}, {"32767.5", {}}, {"-32768.6", {}}, {"1e999999999999", {}},
    };
    for (const auto& [text, count] : numbers) {
        EXPECT_TRUE(NumericAnswer::isNumber(QString::fromUtf8(text))) << text;
        try {
            EXPECT_EQ(NumericAnswer::toCount(QString::fromUtf8(text)), count.value_or(-99999)) << text;
        } catch (const ft::TransformError& e) {
            EXPECT_FALSE(count) << text;
            EXPECT_EQ(e.kind(), ft::TransformError::Kind::Overflow);
        }
    }
}

struct RecordingReporter : ErrorReporter {
    std::vector<ErrorReport> reports;
    void showErrorReport(const ErrorReport& report) override { reports.push_back(report); }
};

// Two failing steps give two reports with their own numbers, the second with an empty description;
// the handler goes on after each, and a failing test lets the steps it guards run.
TEST(CleaningErrorReportTest, FailingStepsAreReportedWordForWord)
{
    RecordingReporter reporter;
    TrappedHandler handler({"Form1", "PushButton3_Click"}, reporter);
    std::vector<int> ran;
    handler.step(100, [&] { ran.push_back(100); });
    EXPECT_FALSE(handler.step(102, [&] { throw ft::db::DbError("table is locked", "UPDATE x"); }));
    EXPECT_TRUE(handler.test(104, [&]() -> bool { throw std::runtime_error(""); }));
    handler.step(106, [&] { ran.push_back(106); });

    EXPECT_EQ(ran, (std::vector<int>{100, 106}));
    ASSERT_EQ(reporter.reports.size(), 2u);
    const QString request = "\r\rPlease email screenshot of this message to " + kSupportAddress;
    EXPECT_EQ(reporter.reports[0].message(),
              "table is locked\r\nin Quillane11/7/2013.Form1.PushButton3_Click at line 102" + request);
    EXPECT_EQ(reporter.reports[1].message(), "\r\nin Quillane11/7/2013.Form1.PushButton3_Click at line 104" + request);
}

} // namespace
