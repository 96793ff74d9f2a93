/*
 * Gathers what the benchmarks share: timing from the steady clock and getrusage, generated messy
 * text, SQL statement texts, and the starting of child programs. runChild spawns one program and
 * waits for it with wait4, so its time and peak memory are the child's own. Launcher forks a small
 * helper at construction; each run() then sends that helper one byte naming a command, and the
 * helper spawns the command and writes back a fixed-size reply. The helper exits only when the
 * destructor closes the request pipe. The last two functions read Linux's /proc.
 */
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

// Passed to posix_spawn, so each child gets this process's current environment, including
// variables changed with setenv.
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
    // User and system time are summed. For example, 1 s + 500000 µs of user time and 0 s + 700000
    // µs of system time give 1 + 1.2 = 2.2 s.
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
    // On Linux ru_maxrss is the peak resident size in kilobytes, not the current size.
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

Timing best(const Timing& a, const Timing& b)
{
    // Each field takes its own minimum, so wall and cpu may come from different measurements.
    return {std::min(a.wall, b.wall), std::min(a.cpu, b.cpu)};
}

Timing Stopwatch::elapsed() const
{
    // Both starting points are taken when the Stopwatch is constructed.
    return {secondsSince(wall_), ownCpuSeconds() - cpu_};
}

std::string messyValue(std::mt19937& random)
{
    static const char* const pieces[] = {"alpha", "Beta", "O'Neil", "x", "1234", "  ", " ", "\t", "\r\n",
                                         "caf\xC3\xA9", "Stra\xC3\x9F" "e", "-", "Ltd.", "  \t ", "42", "q"};
    std::string value;
    // Between 3 and 12 pieces, each followed by a blank half of the time.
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
    // One row in 97 is NULL: rows 13, 110, 207 and so on.
    return row % 97 == 13;
}

void appendQuoted(std::string& out, const std::string& text)
{
    // Apostrophes are doubled inside single quotes, so O'Neil becomes 'O''Neil'.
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
        // Only byte 0x20 is dropped; tabs and line breaks stay.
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
    // The pointers point into the by-value copy, which lives until return, and posix_spawn needs
    // the closing nullptr.
    std::vector<char*> argv;
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output and standard error of the child go to /dev/null.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);   // the exit status tells
    ChildRun result;
    const auto start = Clock::now();
    pid_t pid = 0;
    // argv[0] is used as a path as given; PATH is not searched.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + arguments[0]);
    int status = 0;
    rusage usage{};
    // wait4 returns the child's own rusage. A child killed by a signal gets status -1.
    wait4(pid, &status, 0, &usage);
    result.time = {secondsSince(start), cpuSeconds(usage)};
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.peakKilobytes = usage.ru_maxrss;
    return result;
}

namespace {

struct LaunchReply {
    ChildRun run;
    long ownPeakKilobytes = 0;
};

// Loops over short reads; returns false on end of file or error.
bool readAll(int fd, void* data, std::size_t size)
{
    auto* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t got = read(fd, bytes, size);
        if (got <= 0)
            return false;
        bytes += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

bool writeAll(int fd, const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t put = write(fd, bytes, size);
        if (put <= 0)
            return false;
        bytes += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

// The launcher's life: one byte names a command, the reply is its run. It leaves with _exit, so
// nothing it shares with the benchmark (database connections) is closed from here.
[[noreturn]] void serveLaunches(const std::vector<std::vector<std::string>>& commands, int requests, int replies)
{
    unsigned char command = 0;
    // The loop ends when the request pipe reaches end of file or when a byte is out of range.
    while (readAll(requests, &command, 1) && command < commands.size()) {
        LaunchReply reply;
        try {
            reply.run = runChild(commands[command]);
        } catch (const std::exception&) {
            // -2 marks a program that could not be started; run() turns it into an exception.
            reply.run.status = -2;
        }
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        reply.ownPeakKilobytes = usage.ru_maxrss;
        // The struct is sent as raw bytes, which works because both ends run the same image after
        // the fork.
        if (!writeAll(replies, &reply, sizeof reply))
            break;
    }
    _exit(0);
}

} // namespace

Launcher::Launcher(std::vector<std::vector<std::string>> commands)
{
    // The command index travels as a single byte.
    if (commands.size() > 255)
        throw std::runtime_error("too many commands for the launcher");
    int toLauncher[2];
    int fromLauncher[2];
    // With O_CLOEXEC, programs the helper starts do not inherit the pipe ends and cannot keep them
    // open.
    if (pipe2(toLauncher, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make a pipe");
    if (pipe2(fromLauncher, O_CLOEXEC) != 0) {
        close(toLauncher[0]);
        close(toLauncher[1]);
        throw std::runtime_error("cannot make a pipe");
    }
    pid_ = fork();
    if (pid_ == 0) {
        close(toLauncher[1]);
        close(fromLauncher[0]);
        serveLaunches(commands, toLauncher[0], fromLauncher[1]);
    }
    // With the helper's write end closed here, a dead helper makes readAll see end of file instead
    // of blocking.
    close(toLauncher[0]);
    close(fromLauncher[1]);
    request_ = toLauncher[1];
    reply_ = fromLauncher[0];
    // If fork failed, both remaining ends are closed before the exception is thrown.
    if (pid_ < 0) {
        close(request_);
        close(reply_);
        throw std::runtime_error("cannot start the launcher");
    }
}

Launcher::~Launcher()
{
    // The helper's read then hits end of file and it calls _exit; waitpid reaps it.
    close(request_);   // end of requests: the launcher leaves
    close(reply_);
    int status = 0;
    waitpid(pid_, &status, 0);
}

ChildRun Launcher::run(std::size_t command)
{
    const auto byte = static_cast<unsigned char>(command);
    LaunchReply reply;
    if (!writeAll(request_, &byte, 1) || !readAll(reply_, &reply, sizeof reply))
        throw std::runtime_error("the launcher is gone");
    if (reply.run.status == -2)
        throw std::runtime_error("the launcher could not start the program");
    // Updated on every reply, so this holds the helper's peak as of its latest run.
    ownPeakMb_ = static_cast<double>(reply.ownPeakKilobytes) / 1024.0;
    return reply.run;
}

std::string executableFolder()
{
    // /proc/self/exe links to the running binary, so this is the folder it lives in.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}

std::string loadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    // If the file cannot be read, the result is "unknown".
    if (!(file >> one >> five >> fifteen))
        return "unknown";
    return one + " " + five + " " + fifteen;
}

} // namespace bench
