// Oracle's rules, checked on the SQL and the decisions they produce (there is no Oracle server here).
#include "db/OracleDialect.h"

#include <gtest/gtest.h>

using namespace ft::db;

namespace {

// '' is NULL to Oracle: an empty or Null old value is confined by IS NULL, never by = ''.
TEST(DbOracleDialectTest, ConfinementByRowidAndTheValueRead)
{
    ConfinableRead read;
    read.table = QStringLiteral("T");
    read.field = QStringLiteral("Na\"me");
    read.quotedField = Connection::quoteIdentifier(read.field);
    const std::pair<std::optional<QString>, QString> rows[] = {
        {QStringLiteral("O'Neil"), QStringLiteral(R"( WHERE ROWID = 'AAAR3sAAEAAAACXAAA' AND "Na""me" = 'O''Neil')")},
        {QStringLiteral(""), QStringLiteral(R"( WHERE ROWID = 'AAAR3sAAEAAAACXAAA' AND "Na""me" IS NULL)")},
        {std::nullopt, QStringLiteral(R"( WHERE ROWID = 'AAAR3sAAEAAAACXAAA' AND "Na""me" IS NULL)")},
        {QStringLiteral(" "), QStringLiteral(R"( WHERE ROWID = 'AAAR3sAAEAAAACXAAA' AND "Na""me" = ' ')")},
    };
    OracleDialect oracle;
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        rows[i].first ? read.values.append(*rows[i].first) : read.values.appendNull();
        read.texts.append(QStringLiteral("AAAR3sAAEAAAACXAAA"));
        QString sql;
        oracle.appendConfinement(sql, read, i);
        EXPECT_EQ(sql, rows[i].second);
    }
    EXPECT_EQ(oracle.firstRecordQuery(QStringLiteral(R"(SELECT "F" FROM "T")")), R"(SELECT * FROM (SELECT "F" FROM "T") WHERE ROWNUM = 1)");
}

// A literal holds at most 4000 bytes in the client's character set (AL32UTF8: é takes two).
TEST(DbOracleDialectTest, LiteralsOverFourThousandBytesAreTooLong)
{
    const OracleDialect oracle;
    const std::u16string e2000(2000, u'\u00E9'), e2001(2001, u'\u00E9'), a4000(4000, u'a'), a4001(4001, u'a');
    const std::tuple<std::u16string, std::u16string, bool> cases[] = {   // old, new, too long
        {a4000, u"x", false}, {a4001, u"x", true}, {u"x", a4001, true}, {e2000, e2000, false}, {e2001, u"", true},
    };
    for (const auto& [oldText, newText, tooLong] : cases) {
        const auto problem = oracle.writeProblem(oldText, newText);
        EXPECT_EQ(problem.has_value(), tooLong) << oldText.size() << " " << newText.size();
        if (problem) {
            EXPECT_EQ(problem->kind, TextProblem::Kind::TooLong);
            EXPECT_TRUE(problem->description.contains(QLatin1String("too long")));
        }
    }
}

// Only character columns are cleaned, and only when the client gives texts back exactly.
TEST(DbOracleDialectTest, CharacterColumnsAndAUnicodeClientOnly)
{
    for (const char* type : {"CHAR", "VARCHAR2", "NCHAR", "NVARCHAR2"})
        EXPECT_TRUE(OracleDialect::isCharacterType(QString::fromLatin1(type))) << type;
    for (const char* type : {"DATE", "CLOB", "NCLOB", "NUMBER", "TIMESTAMP(6)", "LONG", "RAW", "varchar2", ""})
        EXPECT_FALSE(OracleDialect::isCharacterType(QString::fromLatin1(type))) << type;
    EXPECT_TRUE(OracleDialect::probeIsExact(QString::fromUtf16(u"\u00E9\U0001F600")));
    for (const char16_t* seen : {u"??", u"\u00E9?", u"e?", u"\u00E9\uFFFD", u""})
        EXPECT_FALSE(OracleDialect::probeIsExact(QString::fromUtf16(seen)));
    EXPECT_TRUE(OracleDialect::kNotUnicode.contains(QLatin1String("NLS_LANG=AMERICAN_AMERICA.AL32UTF8")));
}

} // namespace
