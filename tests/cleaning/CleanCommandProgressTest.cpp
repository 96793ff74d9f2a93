// fieldtidy-clean's progress line: its text, its redraws on a terminal, and that a run draws it only
// on a terminal and never with --quiet.
#include "CleanCommandHarness.h"
#include "app/clean/CleanCommand.h"
#include "app/clean/CommandLine.h"
#include "app/clean/ProgressLine.h"
#include "app/clean/TerminalProgress.h"

#include <QRegularExpression>

#include <sstream>

namespace ft::test {

using namespace ft::clean;
using cleaning::RunStage;
using namespace std::chrono_literals;

TEST(ProgressLineTest, Format)
{
    const std::tuple<ProgressFigures, QString> cases[] = {
        {{RunStage::Reading, 0, -1, 0.0}, "Reading   0 records  -- records/s  0:00 elapsed"},
        {{RunStage::Reading, 12600, -1, 3.0}, "Reading   12600 records  4200 records/s  0:03 elapsed"},
        {{RunStage::Writing, 900, 30000, 0.2}, "Cleaning   3%  900 of 30000 records  -- records/s  --:-- left"},   // too soon
        {{RunStage::Reading, 37230, -1, 3723.0}, "Reading   37230 records  10 records/s  1:02:03 elapsed"},
        // 17400 left at 4200 a second: 4.14 s, shown as the next whole second.
        {{RunStage::Writing, 12600, 30000, 3.0}, "Cleaning  42%  12600 of 30000 records  4200 records/s  0:05 left"},
        // 100% only when the last record is done.
        {{RunStage::Writing, 29999, 30000, 10.0}, "Cleaning  99%  29999 of 30000 records  3000 records/s  0:01 left"},
        {{RunStage::Writing, 30000, 30000, 10.0}, "Cleaning 100%  30000 of 30000 records  3000 records/s  0:00 left"},
        {{RunStage::Writing, 30001, 30000, 10.0}, "Cleaning 100%  30000 of 30000 records  3000 records/s  0:00 left"},
        // A slow server: tenths of a record a second, and hours left.
        {{RunStage::Writing, 7, 100, 2.0}, "Cleaning   7%  7 of 100 records  3.5 records/s  0:27 left"},
        {{RunStage::Writing, 1, 1000000, 10.0}, "Cleaning   0%  1 of 1000000 records  0.1 records/s  2777:46:30 left"},
        {{RunStage::Writing, 996, 1000, 100.0}, "Cleaning  99%  996 of 1000 records  10 records/s  0:01 left"},
        {{RunStage::Writing, 0, 0, 0.0}, "Cleaning 100%  0 of 0 records  -- records/s  0:00 left"},
        // Before the count is known the cleaning stage reads like the reading one.
        {{RunStage::Writing, 40, -1, 1.0}, "Reading   40 records  40 records/s  0:01 elapsed"},
    };
    for (const auto& [figures, line] : cases) {
        SCOPED_TRACE(line.toStdString());
        EXPECT_EQ(ProgressLine::format(figures), line);
    }
}

// A clock the test moves by hand, and what the display wrote.
class TerminalProgressTest : public ::testing::Test {
protected:
    TerminalProgress::Options options(bool enabled, int columns = 0)
    {
        TerminalProgress::Options o;
        o.enabled = enabled;
        o.columns = columns;
        o.clock = [this] { return now_; };
        return o;
    }
    // The lines drawn so far: each draw starts with a carriage return.
    QStringList draws() const
    {
        QStringList lines = QString::fromStdString(err_.str()).split(u'\r', Qt::SkipEmptyParts);
        lines.removeIf([](const QString& l) { return l.trimmed().isEmpty(); });
        return lines;
    }

    std::chrono::steady_clock::time_point now_{};
    std::ostringstream err_;
};

TEST_F(TerminalProgressTest, RedrawsAtMostTenTimesASecondButAlwaysANewStageAndTheLastRecord)
{
    TerminalProgress progress(err_, options(true));
    const std::tuple<std::chrono::milliseconds, RunStage, long long, long long, bool> steps[] = {
        {0ms, RunStage::Reading, 300, -1, true},       // the first figures of a stage
        {50ms, RunStage::Reading, 600, -1, false},
        {99ms, RunStage::Reading, 900, -1, false},
        {100ms, RunStage::Reading, 1200, -1, true},
        {120ms, RunStage::Writing, 1, 5000, true},     // a new stage
        {150ms, RunStage::Writing, 2, 5000, false},
        {219ms, RunStage::Writing, 4999, 5000, false},
        {220ms, RunStage::Writing, 5000, 5000, true},  // the last record
    };
    int expected = 0;
    for (const auto& [at, stage, done, total, drawn] : steps) {
        now_ = std::chrono::steady_clock::time_point{} + at;
        progress.update(stage, done, total);
        expected += drawn ? 1 : 0;
        EXPECT_EQ(draws().size(), expected) << at.count() << " ms";
    }
    EXPECT_TRUE(draws().last().startsWith("Cleaning 100%  5000 of 5000 records")) << draws().last().toStdString();
}

TEST_F(TerminalProgressTest, ClearWipesTheLineOnceAndAShorterLineCoversALongerOne)
{
    const std::string reading = ProgressLine::format({RunStage::Reading, 1, -1, 0.0}).toStdString();
    const std::string cleaning = ProgressLine::format({RunStage::Writing, 1, 2, 0.0}).toStdString();
    ASSERT_LT(reading.size(), cleaning.size());
    const std::string blanks(cleaning.size(), ' ');
    {
        TerminalProgress progress(err_, options(true));
        progress.update(RunStage::Writing, 1, 2);
        EXPECT_EQ(err_.str(), "\r" + cleaning);
        progress.clear();
        EXPECT_EQ(err_.str(), "\r" + cleaning + "\r" + blanks + "\r");
        progress.clear();   // nothing shown: nothing written
        EXPECT_EQ(err_.str(), "\r" + cleaning + "\r" + blanks + "\r");

        now_ += TerminalProgress::kRedrawInterval;
        progress.update(RunStage::Writing, 1, 2);
        err_.str({});
        progress.update(RunStage::Reading, 1, -1);   // blanks over the rest of the longer line
        EXPECT_EQ(err_.str(), "\r" + reading + std::string(cleaning.size() - reading.size(), ' ') + "\r" + reading);
        err_.str({});
    }
    // The display wipes its line when it ends.
    EXPECT_EQ(err_.str(), "\r" + std::string(reading.size(), ' ') + "\r");
}

TEST_F(TerminalProgressTest, NothingWhenDisabledAndNeverWiderThanTheTerminal)
{
    {
        TerminalProgress off(err_, options(false, 80));
        for (long long i = 1; i <= 3; ++i) {
            now_ += 1s;
            off.update(RunStage::Writing, i, 3);
        }
        off.clear();
    }
    EXPECT_EQ(err_.str(), "");

    TerminalProgress narrow(err_, options(true, 20));
    narrow.update(RunStage::Writing, 12600, 30000);
    ASSERT_EQ(draws().size(), 1);
    EXPECT_EQ(draws().first(), "Cleaning  42%  1260");
}

class CleanCommandTerminalTest : public CleanCommandTest {
protected:
    CommandResult runHere(const QStringList& arguments, TerminalProgress::Terminal terminal)
    {
        std::ostringstream out, err;
        std::istringstream in;
        CleanCommand command({.out = out, .err = err, .in = in, .errTerminal = terminal}, settings_, journalPath());
        const int status = command.execute(arguments);
        return {status, QString::fromStdString(out.str()), QString::fromStdString(err.str())};
    }
};

// The same run on a terminal, on a pipe, and with --quiet: only the first draws, and wipes what it
// drew before the preview and at the end, so the outputs are otherwise the same.
TEST_P(CleanCommandTerminalTest, ProgressOnlyOnATerminalAndNotWithQuiet)
{
    const QStringList run{"--sid", db().profile().sid, "--table", "T", "--field", "F", "--dry-run",
                          "--operation", operationName(8)};
    const std::tuple<QStringList, TerminalProgress::Terminal, bool> cases[] = {
        {run, {true, 80}, true},
        {run, {false, 0}, false},
        {run + QStringList{"--quiet"}, {true, 80}, false},
        {run + QStringList{"-q"}, {true, 80}, false},
    };
    for (const auto& [arguments, terminal, progress] : cases) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const CommandResult result = runHere(arguments, terminal);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, "a\\tb\tab\n\t\nx y\tx y\n");
        EXPECT_EQ(result.err.contains("\rCleaning 100%  3 of 3 records"), progress) << result.err.toStdString();
        // Nothing but progress lines, and the last thing written wipes the line.
        for (const QString& part : result.err.split(u'\r', Qt::SkipEmptyParts))
            EXPECT_TRUE(part.startsWith("Reading") || part.startsWith("Cleaning") || part.trimmed().isEmpty()) << part.toStdString();
        if (progress) {
            EXPECT_TRUE(QRegularExpression("\r +\r$").match(result.err).hasMatch()) << result.err.toStdString();
        }
    }
}

TEST_P(CleanCommandTerminalTest, VersionAndQuietOnTheCommandLine)
{
    const CommandResult version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, CommandLine::version() + "\n");
    EXPECT_TRUE(QRegularExpression("^fieldtidy-clean \\d+\\.\\d+\\.\\d+$").match(CommandLine::version()).hasMatch());
    EXPECT_TRUE(std::holds_alternative<ShowHelp>(CommandLine::parse({"--version", "--help"})));
    EXPECT_TRUE(std::holds_alternative<UsageError>(CommandLine::parse({"--version=1"})));
    EXPECT_TRUE(std::holds_alternative<UsageError>(CommandLine::parse({"--quiet=yes", "--list-operations"})));
    const QStringList required{"--table", "T", "--field", "F", "--operation", operationName(1)};
    EXPECT_TRUE(std::get<CleanOptions>(CommandLine::parse(required + QStringList{"--quiet"})).quiet);
    EXPECT_FALSE(std::get<CleanOptions>(CommandLine::parse(required)).quiet);
}

FT_INSTANTIATE_SQLITE_ONLY(CleanCommandTerminalTest);

} // namespace ft::test
