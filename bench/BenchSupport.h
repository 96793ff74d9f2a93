// What the benchmark programs share: timing, the messy test text, the statement texts the run
// sends, and starting the headless runner with its peak memory taken from the kernel.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

namespace bench {

extern const char* const kOperation;

// Wall-clock and processor time of one measurement. On a busy machine the processor time is the
// steadier comparison; both are printed.
struct Timing {
    double wall = 0;
    double cpu = 0;
};

inline constexpr Timing kNoTiming{1e300, 1e300};

double cpuSeconds(const rusage& usage);
double ownCpuSeconds();
double ownPeakMegabytes();
Timing best(const Timing& a, const Timing& b);

class Stopwatch {
public:
    Timing elapsed() const;

private:
    std::chrono::steady_clock::time_point wall_ = std::chrono::steady_clock::now();
    double cpu_ = ownCpuSeconds();
};

// Deterministic messy text: words, runs of blanks, tabs, line breaks, apostrophes, digits and a
// few characters outside ASCII.
std::string messyValue(std::mt19937& random);
// Every how many-th row holds NULL instead.
bool isNullRow(std::size_t row);

void appendQuoted(std::string& out, const std::string& text);
std::string withoutSpaces(const std::string& text);
// The change the run sends for a record, before its row condition.
std::string replaceStatement(const std::string& oldText, const std::string& newText);

struct ChildRun {
    Timing time;
    int status = -1;
    long peakKilobytes = 0;
};

// Starts arguments[0] with standard output discarded and waits for it. The child's peak memory
// starts from this process's own high-water mark, so callers keep that small until then.
ChildRun runChild(std::vector<std::string> arguments);

// Starts the given commands on request from a small process forked at once. The kernel counts a
// started program's peak memory from the high-water mark of the process that starts it, and the
// benchmark's own grows as it measures; the launcher's stays where it was when forked.
class Launcher {
public:
    explicit Launcher(std::vector<std::vector<std::string>> commands);
    ~Launcher();
    Launcher(const Launcher&) = delete;
    Launcher& operator=(const Launcher&) = delete;

    ChildRun run(std::size_t command);
    // The launcher's own peak, which the started programs' peaks include.
    double ownPeakMegabytes() const { return ownPeakMb_; }

private:
    pid_t pid_ = -1;
    int request_ = -1;
    int reply_ = -1;
    double ownPeakMb_ = 0;
};

std::string executableFolder();
// The first three fields of /proc/loadavg: the 1, 5 and 15 minute load averages.
std::string loadAverage();

} // namespace bench
