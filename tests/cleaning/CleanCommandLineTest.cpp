// Reading fieldtidy-clean's arguments and escaping its output lines.
#include "QStringPrinting.h"
#include "app/clean/CommandLine.h"
#include "app/clean/LineEscaping.h"

#include <gtest/gtest.h>

using namespace ft::clean;

namespace {

// The three options a clean run needs; bad-usage cases drop the first two or the last two.
const QStringList kRequired{"--table", "T", "--field", "F", "--operation", "Remove Tabs in Selected Field"};

// A value is taken whole in either form, even when empty or starting with "-".
TEST(CleanCommandLineTest, ValuesAreTakenWhole)
{
    struct Case {
        QStringList arguments;
        QStringList answers;
        // Cases keeping these defaults get "--table=T --field=F" added; the last case supplies its
        // own.
        QString table = "T";
        QString field = "F";
    } cases[] = {
        {{"--answer=-1", "--answer", "-1"}, {"-1", "-1"}},
        {{"--answer=", "--answer", ""}, {"", ""}},
        {{"--answer=--", "--answer", "--dry-run", "--answer=- ", "--answer=a=b"}, {"--", "--dry-run", "- ", "a=b"}},
        {{"--table=-x", "--field="}, {}, "-x", ""},
    };
    // Answers gather in order from both forms, so "--answer --dry-run" takes "--dry-run" as a
    // value and dryRun stays false, while "--answer=a=b" splits only at the first "=".
    for (const Case& c : cases) {
        const ParsedCommand parsed = CommandLine::parse(QStringList{"--operation", "Remove Tabs in Selected Field"}
                                                        + (c.table == "T" ? QStringList{"--table=T", "--field=F"} : QStringList{})
                                                        + c.arguments);
        const auto* options = std::get_if<CleanOptions>(&parsed);
        ASSERT_NE(options, nullptr) << c.arguments.join(u' ').toStdString();
        EXPECT_EQ(options->answers, c.answers);
        EXPECT_EQ(options->table, c.table);
        EXPECT_EQ(options->field, c.field);
        EXPECT_FALSE(options->dryRun);
        EXPECT_FALSE(options->sid || options->passwordFile);
    }
    // An empty user stays an empty string, and "-" as password file is kept as given.
    const auto full = std::get<CleanOptions>(
        CommandLine::parse(QStringList{"--sid=/x.db", "--user", "", "--password-file", "-", "--dry-run"} + kRequired));
    EXPECT_EQ(full.sid, "/x.db");
    EXPECT_EQ(full.user, "");
    EXPECT_EQ(full.passwordFile, "-");
    EXPECT_TRUE(full.dryRun);
    EXPECT_TRUE(std::holds_alternative<ListOperations>(CommandLine::parse({"--list-operations"})));
    EXPECT_TRUE(std::holds_alternative<ShowHelp>(CommandLine::parse({"--help"})));
}

TEST(CleanCommandLineTest, BadUsage)
{
    // A password on the line, an unknown option, a stray word, a repeated --table, a value on a
    // flag, a missing value or a missing required option must each be a usage error.
    const QStringList cases[] = {
        kRequired + QStringList{"--password", "secret"}, kRequired + QStringList{"--password=secret"},
        kRequired + QStringList{"-p", "secret"},         kRequired + QStringList{"--bogus"},
        kRequired + QStringList{"stray"},                kRequired + QStringList{"--table", "U"},
        kRequired + QStringList{"--dry-run=yes"},        kRequired + QStringList{"--answer"},
        kRequired.mid(2),                                kRequired.mid(0, 4),
        {},
    };
    for (const QStringList& arguments : cases) {
        const ParsedCommand parsed = CommandLine::parse(arguments);
        const auto* error = std::get_if<UsageError>(&parsed);
        ASSERT_NE(error, nullptr) << arguments.join(u' ').toStdString();
        EXPECT_FALSE(error->message.isEmpty());
        EXPECT_FALSE(error->message.contains("secret"));   // a password is never echoed
    }
}

TEST(CleanCommandLineTest, OneValuePerLine)
{
    struct Case {
        QString value;
        QString line;
    } cases[] = {
        {"plain", "plain"},
        {"", ""},
        {"a\tb\r\n", "a\\tb\\r\\n"},
        {"back\\slash\\n", "back\\\\slash\\\\n"},
        {QString("nul") + QChar(0) + QChar(0x1B) + QChar(0x7F), "nul\\x00\\x1B\\x7F"},
        {QString::fromUtf8("\xC3\xA9\xF0\x9F\x98\x80"), QString::fromUtf8("\xC3\xA9\xF0\x9F\x98\x80")},
    };
    // Each case must round-trip. Tabs, line breaks and backslashes become escapes, and other
    // control characters become \x with two upper-case hex digits. Non-ASCII text is left alone.
    for (const Case& c : cases) {
        EXPECT_EQ(LineEscaping::escape(c.value), c.line);
        EXPECT_EQ(LineEscaping::unescape(c.line), c.value);
    }
    // An escape cut short, with one hex digit or a lone trailing backslash, is kept as it stands.
    EXPECT_EQ(LineEscaping::unescape(u"cut\\x4"), "cut\\x4");
    EXPECT_EQ(LineEscaping::unescape(u"end\\"), "end\\");
}

} // namespace
