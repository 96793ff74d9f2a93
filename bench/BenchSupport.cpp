#include "BenchSupport.h"

#include <sys/wait.h>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace bench {

const char* const kOperation = "Remove All Spaces in Selected Field";

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

double cpuSeconds(const rusage& usage)
{
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double ownCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return cpuSeconds(usage);
}

double ownPeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

Timing best(const Timing& a, const Timing& b)
{
    return {std::min(a.wall, b.wall), std::min(a.cpu, b.cpu)};
}

Timing Stopwatch::elapsed() const
{
    return {secondsSince(wall_), ownCpuSeconds() - cpu_};
}

std::string messyValue(std::mt19937& random)
{
    static const char* const pieces[] = {"alpha", "Beta", "O'Neil", "x", "1234", "  ", " ", "\t", "\r\n",
                                         "caf\xC3\xA9", "Stra\xC3\x9F" "e", "-", "Ltd.", "  \t ", "42", "q"};
    std::string value;
    const int count = 3 + static_cast<int>(random() % 10);
    for (int i = 0; i < count; ++i) {
        value += pieces[random() % (sizeof pieces / sizeof *pieces)];
        if (random() % 2)
            value += ' ';
    }
    return value;
}

bool isNullRow(std::size_t row)
{
    return row % 97 == 13;
}

void appendQuoted(std::string& out, const std::string& text)
{
    out += '\'';
    for (char c : text) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    out += '\'';
}

std::string withoutSpaces(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c != ' ')
            out += c;
    }
    return out;
}

std::string replaceStatement(const std::string& oldText, const std::string& newText)
{
    std::string sql = "UPDATE \"T\" SET \"F\" = REPLACE(\"F\", ";
    sql.reserve(sql.size() + 2 * (oldText.size() + newText.size()) + 200);
    appendQuoted(sql, oldText);
    sql += ", ";
    appendQuoted(sql, newText);
    sql += ')';
    return sql;
}

ChildRun runChild(std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    ChildRun result;
    const auto start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + arguments[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    result.time = {secondsSince(start), cpuSeconds(usage)};
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.peakKilobytes = usage.ru_maxrss;
    return result;
}

std::string executableFolder()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}

std::string loadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    if (!(file >> one >> five >> fifteen))
        return "unknown";
    return one + " " + five + " " + fifteen;
}

} // namespace bench
