// fieldtidy-clean: reading its arguments, escaping its output lines, and on SQLite what it prints and
// its exit status.
#include "CleanCommandHarness.h"
#include "app/clean/CommandLine.h"
#include "app/clean/LineEscaping.h"
#include "cleaning/CleaningRun.h"
#include "cleaning/ErrorReport.h"

#include <QDir>
#include <QFileInfo>

namespace ft::test {

using namespace ft::clean;
using cleaning::CleaningRun;

// The three required options, so a case can drop some with mid() or add extras to them; mid(2)
// loses the table, and mid(0, 4) loses the operation.
const QStringList kRequired{"--table", "T", "--field", "F", "--operation", "Remove Tabs in Selected Field"};

// A value is taken whole in either form, even when empty or starting with "-"; a bad command line
// gives a usage message that never echoes a password.
TEST(CleanCommandLineTest, ValuesAreTakenWholeAndBadUsageRefused)
{
    // std::get throws if parse gave a UsageError, which fails the test. "--answer" followed by
    // "--dry-run" takes "--dry-run" as the answer, which is why dryRun stays false below.
    const auto parsed = std::get<CleanOptions>(CommandLine::parse(
        {"--table=-x", "--field=", "--operation", "Remove Tabs in Selected Field", "--sid=/x.db", "--user", "",
         "--password-file", "-", "--answer=-1", "--answer", "-1", "--answer=", "--answer", "", "--answer=--",
         "--answer", "--dry-run", "--answer=- ", "--answer=a=b"}));
    // Answers keep their order of appearance, with "=value" and separate-value forms mixed:
    // "--answer=" and "--answer" "" both give "", and "--answer=a=b" splits only at the first "=".
    EXPECT_EQ(parsed.answers, QStringList({"-1", "-1", "", "", "--", "--dry-run", "- ", "a=b"}));
    const QStringList named{parsed.table, parsed.field, parsed.sid.value(), parsed.user.value(), parsed.passwordFile.value()};
    EXPECT_EQ(named, QStringList({"-x", "", "/x.db", "", "-"}));
    EXPECT_FALSE(parsed.dryRun);
    // Cases with the table and field missing, with the operation missing, and with nothing at all;
    // the extras add a password given inline, an unknown option, a stray word, a repeated --table,
    // a value on a flag and a trailing --answer with no value.
    std::vector<QStringList> cases{kRequired.mid(2), kRequired.mid(0, 4), {}};
    for (const char* extra : {"--password secret", "--password=secret", "-p secret", "--bogus", "stray", "--table U",
                              "--dry-run=yes", "--answer"})
        cases.push_back(kRequired + QString(extra).split(u' '));
    for (const QStringList& arguments : cases) {
        const ParsedCommand parsed = CommandLine::parse(arguments);
        const auto* error = std::get_if<UsageError>(&parsed);
        ASSERT_NE(error, nullptr) << arguments.join(u' ').toStdString();
        // The message must be non-empty and must not contain the password text "secret".
        EXPECT_FALSE(error->message.isEmpty() || error->message.contains("secret"));
    }
}

TEST(CleanCommandLineTest, OneValuePerLine)
{
    // Tab, CR, LF and NUL/ESC become escapes, backslashes are doubled, and é and the four-byte
    // emoji pass through untouched.
    const QString value = QString::fromUtf8("a\tb\r\nback\\slash\\n\xC3\xA9\xF0\x9F\x98\x80") + QChar(0) + QChar(0x1B);
    const QString line = QString::fromUtf8("a\\tb\\r\\nback\\\\slash\\\\n\xC3\xA9\xF0\x9F\x98\x80\\x00\\x1B");
    EXPECT_EQ(LineEscaping::escape(value), line);
    EXPECT_EQ(LineEscaping::unescape(line), value);
    // DEL is a control character too, written as \x with two uppercase hex digits.
    EXPECT_EQ(LineEscaping::escape(QString(QChar(0x7F))), "\\x7F");
    // An \x with only one hex digit and a trailing lone backslash are kept literally rather than
    // refused.
    EXPECT_EQ(LineEscaping::unescape(u"cut\\x4 end\\"), "cut\\x4 end\\");
}

// The rows write nothing; the run with the stored profile after them does.
TEST_P(CleanCommandTest, ExitStatusAndOutput)
{
    // An empty table, so a run over zero records gives status 0 and no output.
    db().exec(R"(CREATE TABLE "Empty" ("F" varchar(50)))");
    storeProfile(db().profile());
    const QString report = "Invalid procedure call or argument\nin Quillane11/7/2013.Form2.PushButton1_Click at line "
                           "560\n\nPlease email screenshot of this message to " + cleaning::kSupportAddress + "\n";
    // Old texts one per line, escaped; the NULL record gives an empty line.
    const QString preview = "a\\tb\n\nx y\n";
    auto on = [&](const QString& table, int operation, const QStringList& more = {}, const QString& field = "F") {
        return QStringList{"--sid=" + db().profile().sid, "--table", table, "--field=" + field, "--operation",
                           operationName(operation)} + more;
    };
    // The dry-run case prints old and new text separated by a tab; the others print only the
    // preview, or nothing when refused before reading.
    const std::tuple<QStringList, int, QString, QString> cases[] = {   // arguments, status, out, part of err
        {on("T", 9, {"--dry-run", "--answer", "-"}), 0, "a\\tb\ta-b\n\t\nx y\tx y\n", ""},
        {on("Empty", 9), 0, "", ""},
        {on("T", 9), 1, preview, ""},
        {on("T", 24, {"--answer=abc"}), 1, preview, "Must enter number\n"},
        {on("T", 24, {"--answer=-1"}), 1, preview, report},
        {on("T", 1, {}, ""), 1, "", "Please select a field.\n"},
        {on("T", 1, {"--password-file", db().filePath() + ".none"}), 2, "", "fieldtidy-clean: "},
        {on("T", 1).replaceInStrings(operationName(1), operationName(1).toLower()), 2, "",
         "\n" + operationName(27) + "\n"},
        {{"--list-operations"}, 0, cleaning::OperationCatalog::names().join(u'\n') + u'\n', ""},
        {{"--table=T", "--password", "x"}, 2, "", "a password is never given on the command line"},
    };
    // All cases share one table, so checking the values after each case proves none of them wrote.
    for (const auto& [arguments, status, out, errHas] : cases) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const CommandResult result = run(arguments);
        EXPECT_EQ(result.status, status);
        EXPECT_EQ(result.out, out);
        EXPECT_TRUE(errHas.isEmpty() ? result.err.isEmpty() : result.err.contains(errHas)) << result.err.toStdString();
        EXPECT_EQ(values(), QStringList({"a\tb", "<null>", "x y"}));
    }
    // The stored profile; a password on standard input, which SQLite ignores.
    const CommandResult written = run(
        {"--table=T", "--field=F", "--operation", operationName(11), "--answer=\xC3\xA9", "--password-file", "-"},
        "ignored by SQLite\n");
    EXPECT_EQ(written.status, 0) << written.err.toStdString();
    // Each written record's new text on its own line, escaped; the NULL record is an empty line.
    EXPECT_EQ(written.out, QString::fromUtf8("\xC3\xA9\\t\xC3\xA9\n\n\xC3\xA9 \xC3\xA9\n"));
    EXPECT_EQ(values(), QString::fromUtf8("\xC3\xA9\t\xC3\xA9|<null>|\xC3\xA9 \xC3\xA9").split(u'|'));
}

// A dry run prints each text exactly (a leading U+FEFF too); a record left unchanged makes the
// exit status 1; a damaged settings file is said on standard error, naming it, and left alone.
TEST_P(CleanCommandTest, ExactTextsLeftRecordsAndDamagedSettings)
{
    db().exec(R"(INSERT INTO "T" VALUES (4, CAST(X'EFBBBF' AS TEXT) || 'Bval'), (5, CAST(X'61FF' AS TEXT)))");
    const QStringList on{"--sid=" + db().profile().sid, "--table=T", "--field=F", "--operation", operationName(24), "--answer=1"};
    const CommandResult dry = run(on + QStringList{"--dry-run"});
    // With answer 1, operation 24 drops the first character, here the U+FEFF itself.
    EXPECT_EQ(dry.out.split(u'\n').at(3), QString(QChar(0xFEFF)) + "Bval\tBval");
    // The bad byte is shown as U+FFFD, with no tab and no new text, because the record is not
    // cleaned.
    EXPECT_EQ(dry.out.split(u'\n').at(4), QString::fromUtf8("a\xEF\xBF\xBD")) << "shown as near as can be, with no new text";
    EXPECT_EQ(dry.status, 1);

    const QString settingsFile = settings_.filePath();
    QDir().mkpath(QFileInfo(settingsFile).path());
    QFile garbage(settingsFile);
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // The size 8 is given explicitly so the leading NUL is written.
    garbage.write(QByteArray("\x00\x01binary", 8));
    garbage.close();
    const CommandResult real = run(on);
    EXPECT_EQ(real.status, 1) << "one record was left unchanged";
    EXPECT_TRUE(real.err.contains("fieldtidy-clean: warning: The settings file " + settingsFile + " cannot be read as settings"))
        << real.err.toStdString();
    EXPECT_TRUE(real.err.contains(CleaningRun::kNotReadExactly)) << real.err.toStdString();
    // Record 4 is written despite the unreadable settings file; record 5 is not, hence status 1.
    EXPECT_EQ(values().mid(3, 1), QStringList{"Bval"});
    ASSERT_TRUE(garbage.open(QIODevice::ReadOnly));
    EXPECT_EQ(garbage.readAll(), QByteArray("\x00\x01binary", 8)) << "left as it was";
}

// Both tests run only against SQLite.
FT_INSTANTIATE_SQLITE_ONLY(CleanCommandTest);

} // namespace ft::test
