// The operation catalogue and the reading of the "Enter Number:" answer.
#include "cleaning/NumericAnswer.h"
#include "cleaning/OperationCatalog.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace ft::cleaning;

namespace {

// Statement numbers run on without gaps: each entry's test follows the previous entry's last
// statement, and its loop head follows its questions and checks. A typo in the table shows here.
TEST(CleaningCatalogueTest, EntriesAndStatementNumbersFollowOneAnother)
{
    StatementNumber expectedTest = 124;
    QSet<QString> names;
    for (const Operation& op : OperationCatalog::operations()) {
        SCOPED_TRACE(op.name.toStdString());
        EXPECT_EQ(op.number, static_cast<int>(names.size()) + 1);
        names.insert(op.name);
        EXPECT_EQ(OperationCatalog::find(op.name), &op);
        EXPECT_EQ(op.testNumber, expectedTest);
        const int checks = op.check == AnswerCheck::None ? 0 : op.check == AnswerCheck::Numeric ? 2 : 1;
        EXPECT_EQ(op.loopHead, op.testNumber + 2 + 2 * static_cast<int>(op.questions.size()) + 2 * checks);
        EXPECT_EQ(op.check == AnswerCheck::None, op.questions.isEmpty());
        expectedTest = op.loopNumber(LoopStep::End) + (op.check == AnswerCheck::Numeric ? 4 : 2);
    }
    EXPECT_EQ(expectedTest, 646);   // the preview refresh follows the last entry
    EXPECT_EQ(names.size(), 27);
    EXPECT_EQ(OperationCatalog::names().size(), 27);
    EXPECT_EQ(OperationCatalog::names().front(), "Remove All Spaces in Selected Field");
    for (const char* miss : {"remove all spaces in selected field", "Remove All Spaces in Selected Field ", ""})
        EXPECT_EQ(OperationCatalog::find(QString::fromUtf8(miss)), nullptr) << miss;
}

TEST(CleaningCatalogueTest, NumericAnswerReadsPlainDecimalsOnly)
{
    for (const char* yes : {"2", "-1", "+3", "2.5", ".5", "1.", "1e2", "1E+2", "25e-1", "007", "-0"})
        EXPECT_TRUE(NumericAnswer::isNumber(QString::fromUtf8(yes))) << yes;
    for (const char* no : {"", "abc", "1,5", " 1", "1 ", "1e", ".", "-", "e5", "0x10", "inf", "nan", "1e2.5",
                           "--1", "$5", "1_000", "\xd9\xa3"})
        EXPECT_FALSE(NumericAnswer::isNumber(QString::fromUtf8(no))) << no;
}

// Rounded half to even on the exact decimal; outside 16 bits an overflow.
TEST(CleaningCatalogueTest, CountConversion)
{
    struct Case {
        const char* text;
        std::optional<int> count;   // nullopt: overflow
    } cases[] = {
        {"2.5", 2}, {"3.5", 4}, {"1e2", 100}, {"-1", -1}, {"-2.5", -2}, {"-3.5", -4}, {"0.5", 0}, {"-0.5", 0},
        {"2.4999999", 2}, {"2.5000000000000000001", 3}, {".5e1", 5}, {"25e-1", 2}, {"35E-1", 4},
        {"1e-999999999999", 0}, {"32767", 32767}, {"-32768", -32768}, {"32767.4", 32767}, {"-32768.5", -32768},
        {"0032767.0", 32767}, {"3276.7e1", 32767}, {"32768", {}}, {"-32769", {}}, {"32767.5", {}},
        {"-32768.6", {}}, {"1e5", {}}, {"99999", {}}, {"1e999999999999", {}},
    };
    for (const Case& c : cases) {
        try {
            EXPECT_EQ(NumericAnswer::toCount(QString::fromUtf8(c.text)), c.count.value_or(-99999)) << c.text;
        } catch (const ft::TransformError& e) {
            EXPECT_FALSE(c.count) << c.text;
            EXPECT_EQ(e.kind(), ft::TransformError::Kind::Overflow);
        }
    }
}

} // namespace
