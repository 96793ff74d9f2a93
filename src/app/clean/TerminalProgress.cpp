/*
 * Draws one self-overwriting progress line on err using carriage returns. update decides when to
 * redraw and times each stage from its first update. draw writes the text over the previous one
 * and records its width. clear blanks that width, and the destructor calls it, so no line is left
 * behind.
 */
#include "app/clean/TerminalProgress.h"

#include "app/clean/ProgressLine.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace ft::clean {

TerminalProgress::Terminal TerminalProgress::probe(int fileDescriptor)
{
    Terminal terminal;
    terminal.isTerminal = ::isatty(fileDescriptor) == 1;
    winsize size{};
    // columns keeps Terminal's default when the descriptor is no terminal or its size cannot be
    // read.
    if (terminal.isTerminal && ::ioctl(fileDescriptor, TIOCGWINSZ, &size) == 0)
        terminal.columns = size.ws_col;
    return terminal;
}

TerminalProgress::TerminalProgress(std::ostream& err, Options options) : err_(err), options_(std::move(options)) {}

TerminalProgress::~TerminalProgress()
{
    clear();
}

std::chrono::steady_clock::time_point TerminalProgress::now() const
{
    return options_.clock ? options_.clock() : std::chrono::steady_clock::now();
}

void TerminalProgress::update(cleaning::RunStage stage, long long done, long long total)
{
    if (!options_.enabled)
        return;
    const auto time = now();
    const bool newStage = stage_ != stage;
    if (newStage) {
        stage_ = stage;
        stageStart_ = time;
    }
    // Redraws at once on a stage change and on the final count, so the line ends on the full
    // total; in between, at most once per kRedrawInterval.
    const bool last = total >= 0 && done >= total;
    if (!newStage && !last && lastDraw_ && time - *lastDraw_ < kRedrawInterval)
        return;
    lastDraw_ = time;
    const double elapsed = std::chrono::duration<double>(time - stageStart_).count();
    draw(ProgressLine::format({stage, done, total, elapsed}));
}

void TerminalProgress::draw(const QString& text)
{
    QString line = text;
    // A line as wide as the terminal would wrap, and the carriage return would then redraw only
    // its second half.
    if (options_.columns > 1 && line.size() >= options_.columns)
        line.truncate(options_.columns - 1);
    // The stream in options_.output is flushed first, so its buffered text is not printed into the
    // middle of the progress line.
    if (options_.output)
        options_.output->flush();
    // Blanks over what is left of a longer earlier line.
    const qsizetype padding = std::max<qsizetype>(shownWidth_ - line.size(), 0);
    const QByteArray bytes = line.toUtf8();
    err_.put('\r');
    err_.write(bytes.constData(), bytes.size());
    for (qsizetype i = 0; i < padding; ++i)
        err_.put(' ');
    // Puts the cursor back after the text: a 55-character line over a 60-character one writes 55
    // characters, 5 blanks, then a carriage return and the 55 again.
    if (padding > 0)
        err_.put('\r').write(bytes.constData(), bytes.size());
    err_.flush();
    shownWidth_ = line.size();
}

void TerminalProgress::clear()
{
    // Zero width means nothing is shown, so clearing twice, or with progress disabled, writes
    // nothing.
    if (shownWidth_ == 0)
        return;
    err_.put('\r');
    for (qsizetype i = 0; i < shownWidth_; ++i)
        err_.put(' ');
    err_.put('\r');
    err_.flush();
    shownWidth_ = 0;
}

} // namespace ft::clean
