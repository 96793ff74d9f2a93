// Times a whole cleaning run of fieldtidy-clean over an SQLite table of N rows of messy text and
// sets it against two references on the same data:
//   floor  a raw sqlite3 loop issuing the same per-row UPDATE texts inside one transaction
//   limit  one set-based UPDATE doing the same change
// It also samples per-statement autocommit (what a run without its transaction would cost),
// reports the run's peak memory against the column's raw size, and times the undo of the run
// (fieldtidy-clean --undo), which must bring the column back exactly. The run journals what it
// changes, as every run does; the floor has no journal.
//
//   bench_cleaning [ROWS] [--repeat K] [--dir DIR] [--runner PATH] [--trigger]
//
// ROWS defaults to 200000; each measurement is made K times (default 3) on fresh copies and the
// best is kept. DIR (default: the system's temporary folder) holds the database copies and the
// journal. --trigger adds a trigger to the schema (on another table), so every statement of the
// run also checks the value it read and runs under a savepoint of its own.

#include "BenchSupport.h"

#include <sqlite3.h>

#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace bench;

class Database {
public:
    explicit Database(const std::string& path)
    {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open " + path);
    }
    ~Database() { sqlite3_close(db_); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void exec(const std::string& sql)
    {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            std::string message = error ? error : "unknown error";
            sqlite3_free(error);
            throw std::runtime_error(message + " in: " + sql.substr(0, 200));
        }
    }
    sqlite3* handle() { return db_; }

private:
    sqlite3* db_ = nullptr;
};

struct Row {
    sqlite3_int64 rowid;
    std::string value;
    bool isNull;
};

std::vector<Row> readColumn(Database& db)
{
    std::vector<Row> rows;
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db.handle(), "SELECT rowid, \"F\" FROM \"T\"", -1, &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const bool isNull = sqlite3_column_type(statement, 1) == SQLITE_NULL;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
        rows.push_back({sqlite3_column_int64(statement, 0), text ? std::string(text) : std::string(), isNull});
    }
    sqlite3_finalize(statement);
    return rows;
}

// The same statement text the run sends for a record: the change, then the row condition.
std::string updateFor(const Row& row)
{
    return replaceStatement(row.value, withoutSpaces(row.value)) + " WHERE rowid = " + std::to_string(row.rowid);
}

void executeOne(Database& db, const std::string& sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db.handle(), sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db.handle()));
    if (sqlite3_step(statement) != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(db.handle()));
    sqlite3_finalize(statement);
}

// Reads the column, then one UPDATE per row; in one transaction unless autocommit is asked for.
Timing perRowLoop(const std::string& path, bool oneTransaction, std::size_t limitRows)
{
    const Stopwatch watch;
    Database db(path);
    std::vector<Row> rows = readColumn(db);
    if (rows.size() > limitRows)
        rows.resize(limitRows);
    if (oneTransaction)
        db.exec("BEGIN");
    for (const Row& row : rows)
        executeOne(db, updateFor(row));
    if (oneTransaction)
        db.exec("COMMIT");
    return watch.elapsed();
}

Timing setBased(const std::string& path)
{
    const Stopwatch watch;
    Database db(path);
    db.exec("UPDATE \"T\" SET \"F\" = REPLACE(\"F\", ' ', '')");
    return watch.elapsed();
}

ChildRun runRunner(const std::string& runner, const std::string& path, bool undo = false)
{
    // Nothing in the user's settings should matter: every value it needs is on the command line.
    if (undo)
        return runChild({runner, "--sid=" + path, "--table=T", "--field=F", "--undo", "--quiet"});
    return runChild({runner, "--sid=" + path, "--table=T", "--field=F", "--operation", kOperation});
}

// Content of the column in row order, for checking that two ways of cleaning agree.
std::uint64_t columnDigest(const std::string& path)
{
    Database db(path);
    std::uint64_t hash = 1469598103934665603ull;
    for (const Row& row : readColumn(db)) {
        for (unsigned char c : row.value)
            hash = (hash ^ c) * 1099511628211ull;
        hash = (hash ^ (row.isNull ? 0x100u : 0x101u)) * 1099511628211ull;
    }
    return hash;
}

} // namespace

int main(int argc, char** argv)
{
    std::size_t rows = 200000;
    int repeats = 3;
    std::string folder = fs::temp_directory_path().string();
    std::string runner = executableFolder() + "/fieldtidy-clean";
    bool trigger = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--trigger")
            trigger = true;
        else if (a == "--repeat" && i + 1 < argc)
            repeats = std::max(1, std::atoi(argv[++i]));
        else if (a == "--dir" && i + 1 < argc)
            folder = argv[++i];
        else if (a == "--runner" && i + 1 < argc)
            runner = argv[++i];
        else if (!a.empty() && a[0] != '-')
            rows = std::strtoull(a.c_str(), nullptr, 10);
        else {
            std::fprintf(stderr, "usage: bench_cleaning [ROWS] [--repeat K] [--dir DIR] [--runner PATH] [--trigger]\n");
            return 2;
        }
    }

    try {
        const fs::path work = fs::path(folder) / ("fieldtidy-bench-" + std::to_string(getpid()));
        fs::create_directories(work);
        // The runner's journal and settings go to the bench's own folder, not the user's.
        setenv("XDG_DATA_HOME", (work / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (work / "config").c_str(), 1);
        const std::string original = (work / "original.db").string();
        std::uint64_t rawBytes = 0;
        {
            Database db(original);
            db.exec("CREATE TABLE \"T\" (\"F\" varchar(400))");
            db.exec("BEGIN");
            sqlite3_stmt* insert = nullptr;
            sqlite3_prepare_v2(db.handle(), "INSERT INTO \"T\" VALUES (?)", -1, &insert, nullptr);
            std::mt19937 random(20131107);
            for (std::size_t i = 0; i < rows; ++i) {
                if (isNullRow(i)) {
                    sqlite3_bind_null(insert, 1);
                } else {
                    const std::string value = messyValue(random);
                    rawBytes += value.size();
                    sqlite3_bind_text(insert, 1, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
                }
                sqlite3_step(insert);
                sqlite3_reset(insert);
            }
            sqlite3_finalize(insert);
            db.exec("COMMIT");
            if (trigger)
                db.exec("CREATE TABLE \"log\" (\"x\"); CREATE TRIGGER \"t\" AFTER UPDATE ON \"log\" BEGIN SELECT 1; END");
        }
        auto copyOf = [&](const char* name) {
            const fs::path copy = work / name;
            fs::copy_file(original, copy, fs::copy_options::overwrite_existing);
            return copy.string();
        };

        Timing runTime = kNoTiming, floorTime = kNoTiming, limitTime = kNoTiming;
        long peakKilobytes = 0;
        int status = 0;
        // The runner goes first: a spawned child's peak memory starts from this process's own
        // high-water mark, which must still be small (the table was written row by row).
        const double ownPeakBeforeMb = ownPeakMegabytes();
        const std::string runPath = copyOf("run.db");
        const std::string undonePath = copyOf("undone.db");
        Timing undoTime = kNoTiming;
        bool undoneExactly = true;
        for (int r = 0; r < repeats; ++r) {
            fs::copy_file(original, runPath, fs::copy_options::overwrite_existing);
            const ChildRun run = runRunner(runner, runPath);
            runTime = best(runTime, run.time);
            peakKilobytes = std::max(peakKilobytes, run.peakKilobytes);
            status = std::max(status, run.status);
            // The same run once more on a copy that is then undone.
            fs::copy_file(original, undonePath, fs::copy_options::overwrite_existing);
            status = std::max(status, runRunner(runner, undonePath).status);
            const ChildRun undo = runRunner(runner, undonePath, true);
            undoTime = best(undoTime, undo.time);
            status = std::max(status, undo.status);
            undoneExactly = undoneExactly && columnDigest(undonePath) == columnDigest(original);
        }
        const std::string floorPath = copyOf("floor.db");
        const std::string limitPath = copyOf("limit.db");
        for (int r = 0; r < repeats; ++r) {
            fs::copy_file(original, floorPath, fs::copy_options::overwrite_existing);
            fs::copy_file(original, limitPath, fs::copy_options::overwrite_existing);
            floorTime = best(floorTime, perRowLoop(floorPath, true, rows));
            limitTime = best(limitTime, setBased(limitPath));
        }
        const bool agree = columnDigest(runPath) == columnDigest(floorPath) && columnDigest(floorPath) == columnDigest(limitPath);
        const std::size_t sample = std::min<std::size_t>(rows, 300);
        const Timing sampled = perRowLoop(copyOf("autocommit.db"), false, sample);
        const double scale = static_cast<double>(rows) / static_cast<double>(sample);
        const Timing autoTime{sampled.wall * scale, sampled.cpu * scale};

        const double rawMb = static_cast<double>(rawBytes) / (1024.0 * 1024.0);
        const double peakMb = static_cast<double>(peakKilobytes) / 1024.0;
        const double budgetMb = 3.0 * rawMb + 40.0;

        std::printf("rows                      %zu (best of %d)\n", rows, repeats);
        std::printf("column raw size           %.1f MB (UTF-8 as stored)\n", rawMb);
        std::printf("                          wall s    cpu s\n");
        std::printf("fieldtidy-clean run       %7.3f  %7.3f  (exit %d)\n", runTime.wall, runTime.cpu, status);
        std::printf("floor: raw per-row loop   %7.3f  %7.3f\n", floorTime.wall, floorTime.cpu);
        std::printf("limit: set-based UPDATE   %7.3f  %7.3f\n", limitTime.wall, limitTime.cpu);
        std::printf("autocommit per row        %7.1f  %7.1f  (estimated from %zu rows)\n", autoTime.wall, autoTime.cpu, sample);
        std::printf("run / floor               %6.2fx  %6.2fx  (target 1.6x, aim 1.25x)\n",
                    runTime.wall / floorTime.wall, runTime.cpu / floorTime.cpu);
        std::printf("run / limit               %6.2fx  %6.2fx\n", runTime.wall / limitTime.wall, runTime.cpu / limitTime.cpu);
        std::printf("autocommit / run          %6.0fx            (target at least 100x, wall)\n", autoTime.wall / runTime.wall);
        std::printf("undo of the run           %7.3f  %7.3f  (undo / run %.2fx wall, %.2fx cpu; target at most 1x)\n",
                    undoTime.wall, undoTime.cpu, undoTime.wall / runTime.wall, undoTime.cpu / runTime.cpu);
        std::printf("schema                    %s\n", trigger ? "with a trigger: value condition and savepoint per statement"
                                                             : "no trigger: the write lock alone keeps the values as read");
        std::printf("run peak memory           %.1f MB (budget 3 x raw + 40 MB = %.1f MB; includes up to %.1f MB of this process's own)\n",
                    peakMb, budgetMb, ownPeakBeforeMb);
        std::printf("results agree             %s\n", agree ? "yes" : "NO");
        std::printf("undo restores exactly     %s\n", undoneExactly ? "yes" : "NO");

        fs::remove_all(work);
        return status == 0 && agree && undoneExactly ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_cleaning: %s\n", e.what());
        return 1;
    }
}
