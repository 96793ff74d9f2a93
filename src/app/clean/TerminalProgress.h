#pragma once
// fieldtidy-clean's progress display on standard error: one line, redrawn in place at most ten
// times a second, and wiped before anything else is written so reports and records start on a
// clean line. It writes nothing at all unless enabled, which the caller does only for a terminal.

#include "cleaning/RunInterfaces.h"

#include <chrono>
#include <functional>
#include <optional>
#include <ostream>

namespace ft::clean {

class TerminalProgress {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    struct Options {
        bool enabled = false;
        int columns = 0;                 // the terminal's width; 0 when not known
        std::ostream* output = nullptr;  // flushed before each draw, so its lines come first
        Clock clock;                     // steady_clock::now when empty
    };

    // What the caller needs to know about a stream to decide on the display.
    struct Terminal {
        bool isTerminal = false;
        int columns = 0;
    };
    static Terminal probe(int fileDescriptor);

    static constexpr std::chrono::milliseconds kRedrawInterval{100};

    TerminalProgress(std::ostream& err, Options options);
    ~TerminalProgress();
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    void update(cleaning::RunStage stage, long long done, long long total);
    // Wipes the line, if one is shown.
    void clear();

private:
    std::chrono::steady_clock::time_point now() const;
    void draw(const QString& line);

    std::ostream& err_;
    Options options_;
    std::optional<cleaning::RunStage> stage_;
    std::chrono::steady_clock::time_point stageStart_{};
    std::optional<std::chrono::steady_clock::time_point> lastDraw_;
    qsizetype shownWidth_ = 0;
};

} // namespace ft::clean
