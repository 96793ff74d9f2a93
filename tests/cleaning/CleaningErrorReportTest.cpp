// The text of the error report, the numbered steps of a trapped handler, and the run's SQL texts.
#include "cleaning/CleaningStatements.h"
#include "cleaning/ErrorReport.h"
#include "cleaning/TrappedHandler.h"
#include "db/DbError.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace ft::cleaning;

namespace {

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
    EXPECT_EQ(handler.failures(), 2);
    EXPECT_TRUE(kSupportAddress.contains(u'@'));
}

TEST(CleaningErrorReportTest, StatementsQuoteNamesAndDoubleApostrophes)
{
    struct Case {
        QString table, field, oldText, newText, condition, query, write;
    } cases[] = {
        {"CUSTOMERS", "NAME", "O'Neil Ltd", "O'NeilLtd", "", R"(SELECT "NAME" FROM "CUSTOMERS")",
         R"(UPDATE "CUSTOMERS" SET "NAME" = REPLACE("NAME", 'O''Neil Ltd', 'O''NeilLtd'))"},
        {"Tab\"le's", "F", "''", "", " WHERE rowid = 7", R"(SELECT "F" FROM "Tab""le's")",
         R"(UPDATE "Tab""le's" SET "F" = REPLACE("F", '''''', '') WHERE rowid = 7)"},
    };
    for (const Case& c : cases) {
        CleaningStatements statements(c.table, c.field);
        EXPECT_EQ(statements.query(), c.query);
        EXPECT_EQ(statements.write(c.oldText, c.newText, c.condition), c.write);
    }
}

} // namespace
