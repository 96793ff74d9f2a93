// Times whole cleaning runs of fieldtidy-clean over a PostgreSQL table of N rows of messy text and
// sets each against raw loops sending the same per-record statements on the same data:
//   Qt run       fieldtidy-clean through Qt's PostgreSQL driver (a postgresql:// SID)
//   ODBC run     fieldtidy-clean through unixODBC and the PostgreSQL ODBC driver, registered under
//                the name "Microsoft ODBC for Oracle" in a private odbcinst.ini
//   libpq floor  the column read with its row identities in one query, then one UPDATE per changed
//                record in one transaction, one round trip each, no savepoint
//   ODBC floor   the same through the ODBC API: SQLExecDirect per record, autocommit off (the
//                PostgreSQL ODBC driver still sends a savepoint of its own with each statement)
//   savepoint    the libpq loop with SAVEPOINT, UPDATE and RELEASE SAVEPOINT around each record,
//                sent as one message (one round trip) and as three
//   limit        one set-based UPDATE doing the same change
// Every measurement starts from a freshly restored table; each of K rounds measures every way once
// and the best of each is kept.
// The runs' peak memory is set against the column's raw size, and every way must leave the column
// exactly as the others do.
//
//   bench_postgres [ROWS] [--repeat K] [--runner PATH]
//
// ROWS defaults to 20000, K to 3. The server is the one libpq's environment names (PGHOST and PGPORT
// required, PGUSER, PGPASSWORD, PGDATABASE); scripts/bench-postgres starts a private one. That user
// makes a login role and a schema of its own for the measurements and drops both at the end.

#include "BenchSupport.h"

#include <libpq-fe.h>
#include <sql.h>
#include <sqlext.h>

#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace bench;

const char* const kOdbcDriverName = "Microsoft ODBC for Oracle";
const char* const kSavepoint = "ft_confined";
// The read the run makes: the value as the bytes the server holds, with the row identity.
const char* const kReadSql = "SELECT pg_catalog.textsend(\"F\"::text), tableoid::int8, ctid::text FROM \"T\"";

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// ---- libpq -------------------------------------------------------------------------------------

using PgResult = std::unique_ptr<PGresult, decltype(&PQclear)>;

class PgConnection {
public:
    // Everything else comes from libpq's environment.
    PgConnection()
        : conn_(PQconnectdb("client_encoding=UTF8"))
    {
        if (PQstatus(conn_) != CONNECTION_OK) {
            const std::string message = PQerrorMessage(conn_);
            PQfinish(conn_);
            throw std::runtime_error("cannot connect to PostgreSQL: " + message);
        }
    }
    ~PgConnection() { PQfinish(conn_); }
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    PGconn* handle() { return conn_; }

    PgResult exec(const std::string& sql, ExecStatusType expected = PGRES_COMMAND_OK)
    {
        PgResult result(PQexec(conn_, sql.c_str()), &PQclear);
        check(result.get(), expected, sql);
        return result;
    }

    void check(const PGresult* result, ExecStatusType expected, const std::string& sql)
    {
        if (PQresultStatus(result) != expected)
            throw std::runtime_error(std::string(PQerrorMessage(conn_)) + " in: " + sql.substr(0, 300));
    }

private:
    PGconn* conn_ = nullptr;
};

// An UPDATE that changed anything but exactly its one record would make the loop a false floor.
void expectOneRow(const PGresult* result, const std::string& sql)
{
    if (std::strcmp(PQcmdTuples(const_cast<PGresult*>(result)), "1") != 0)
        throw std::runtime_error("an UPDATE did not change exactly one row: " + sql.substr(0, 300));
}

// ---- ODBC --------------------------------------------------------------------------------------

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "unixODBC's wide characters are UTF-16");

std::u16string utf16(const std::string& text)
{
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length && i + k < text.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += static_cast<std::size_t>(length);
        if (code >= 0x10000) {
            code -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (code >> 10));
            out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        } else {
            out += static_cast<char16_t>(code);
        }
    }
    return out;
}

SQLWCHAR* wide(std::u16string& text)
{
    return reinterpret_cast<SQLWCHAR*>(text.data());
}

std::string odbcDiagnostic(SQLSMALLINT type, SQLHANDLE handle)
{
    SQLCHAR state[6] = {};
    SQLCHAR message[1024] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(SQLGetDiagRec(type, handle, 1, state, &native, message, sizeof message, &length)))
        return "unknown ODBC error";
    return std::string(reinterpret_cast<char*>(state)) + " " + reinterpret_cast<char*>(message);
}

class OdbcConnection {
public:
    explicit OdbcConnection(const std::string& connectionString)
    {
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_)))
            throw std::runtime_error("cannot start the ODBC driver manager");
        SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        check(SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_), SQL_HANDLE_ENV, env_, "allocate a connection");
        std::u16string text = utf16(connectionString);
        check(SQLDriverConnectW(dbc_, nullptr, wide(text), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT),
              SQL_HANDLE_DBC, dbc_, "connect through ODBC");
        connected_ = true;
        check(SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &stmt_), SQL_HANDLE_DBC, dbc_, "allocate a statement");
    }
    ~OdbcConnection()
    {
        if (stmt_)
            SQLFreeHandle(SQL_HANDLE_STMT, stmt_);
        if (connected_)
            SQLDisconnect(dbc_);
        if (dbc_)
            SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
        if (env_)
            SQLFreeHandle(SQL_HANDLE_ENV, env_);
    }
    OdbcConnection(const OdbcConnection&) = delete;
    OdbcConnection& operator=(const OdbcConnection&) = delete;

    SQLHSTMT statement() { return stmt_; }

    void setAutocommit(bool on)
    {
        const auto value = on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF;
        check(SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(value)), 0),
              SQL_HANDLE_DBC, dbc_, "switch autocommit");
    }

    void commit() { check(SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_COMMIT), SQL_HANDLE_DBC, dbc_, "commit"); }

    // One statement, one round trip; returns the number of rows it affected.
    SQLLEN execute(const std::string& sql)
    {
        std::u16string text = utf16(sql);
        const SQLRETURN rc = SQLExecDirectW(stmt_, wide(text), static_cast<SQLINTEGER>(text.size()));
        if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
            throw std::runtime_error(odbcDiagnostic(SQL_HANDLE_STMT, stmt_) + " in: " + sql.substr(0, 300));
        SQLLEN rows = -1;
        SQLRowCount(stmt_, &rows);
        return rows;
    }

    void check(SQLRETURN rc, SQLSMALLINT type, SQLHANDLE handle, const char* what)
    {
        if (!SQL_SUCCEEDED(rc))
            throw std::runtime_error(std::string("cannot ") + what + ": " + odbcDiagnostic(type, handle));
    }

private:
    SQLHENV env_ = SQL_NULL_HANDLE;
    SQLHDBC dbc_ = SQL_NULL_HANDLE;
    SQLHSTMT stmt_ = SQL_NULL_HANDLE;
    bool connected_ = false;
};

// The whole of a column of the current row as text or bytes; false when it is NULL.
bool odbcColumn(OdbcConnection& c, SQLUSMALLINT column, SQLSMALLINT type, std::string& out)
{
    out.clear();
    char buffer[4096];
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN rc = SQLGetData(c.statement(), column, type, buffer, sizeof buffer, &indicator);
        if (rc == SQL_NO_DATA)
            return true;
        c.check(rc, SQL_HANDLE_STMT, c.statement(), "read a value");
        if (indicator == SQL_NULL_DATA)
            return false;
        const std::size_t room = sizeof buffer - (type == SQL_C_CHAR ? 1 : 0);
        const std::size_t got = indicator == SQL_NO_TOTAL || static_cast<std::size_t>(indicator) > room
            ? room
            : static_cast<std::size_t>(indicator);
        out.append(buffer, got);
        if (rc == SQL_SUCCESS)
            return true;
    }
}

// ---- The records and their statements ----------------------------------------------------------

struct Record {
    std::string oid;
    std::string ctid;   // "(block,item)"
    std::string value;  // UTF-8
    bool isNull = false;
};

int hexDigit(char c)
{
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

std::vector<Record> readRecords(PgConnection& c)
{
    const PgResult result = c.exec(kReadSql, PGRES_TUPLES_OK);
    const int count = PQntuples(result.get());
    std::vector<Record> records(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Record& r = records[static_cast<std::size_t>(i)];
        r.isNull = PQgetisnull(result.get(), i, 0);
        if (!r.isNull) {
            // bytea in its text form: \x and two hex digits a byte
            const char* hex = PQgetvalue(result.get(), i, 0) + 2;
            const std::size_t length = std::strlen(hex) / 2;
            r.value.resize(length);
            for (std::size_t k = 0; k < length; ++k)
                r.value[k] = static_cast<char>(hexDigit(hex[2 * k]) << 4 | hexDigit(hex[2 * k + 1]));
        }
        r.oid = PQgetvalue(result.get(), i, 1);
        r.ctid = PQgetvalue(result.get(), i, 2);
    }
    return records;
}

std::vector<Record> readRecords(OdbcConnection& c)
{
    std::u16string sql = utf16(kReadSql);
    c.check(SQLExecDirectW(c.statement(), wide(sql), SQL_NTS), SQL_HANDLE_STMT, c.statement(), "read the column");
    std::vector<Record> records;
    for (SQLRETURN rc; (rc = SQLFetch(c.statement())) != SQL_NO_DATA;) {
        c.check(rc, SQL_HANDLE_STMT, c.statement(), "fetch a row");
        Record r;
        r.isNull = !odbcColumn(c, 1, SQL_C_BINARY, r.value);
        odbcColumn(c, 2, SQL_C_CHAR, r.oid);
        odbcColumn(c, 3, SQL_C_CHAR, r.ctid);
        records.push_back(std::move(r));
    }
    SQLCloseCursor(c.statement());
    return records;
}

void appendHex(std::string& out, const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    for (char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        out += digits[u >> 4];
        out += digits[u & 0xF];
    }
}

// The row condition the run appends to a record's UPDATE on PostgreSQL: the row identity, then
// the value exactly as read.
void appendConfinement(std::string& sql, const Record& r)
{
    sql += " WHERE tableoid = ";
    sql += r.oid;
    sql += " AND ctid = '";
    sql += r.ctid;
    sql += '\'';
    if (r.isNull) {
        sql += " AND \"F\" IS NULL";
    } else {
        sql += " AND pg_catalog.textsend(\"F\"::text) = pg_catalog.decode('";
        appendHex(sql, r.value);
        sql += "', 'hex')";
    }
}

// The record's statement, or nothing when the run would leave the record alone (its text does
// not change, which includes every NULL).
bool statementFor(const Record& r, std::string& sql)
{
    if (r.isNull)
        return false;
    const std::string changed = withoutSpaces(r.value);
    if (changed == r.value)
        return false;
    sql = replaceStatement(r.value, changed);
    appendConfinement(sql, r);
    return true;
}

// ---- The ways of cleaning ----------------------------------------------------------------------

enum class Framing { Plain, SavepointOneMessage, SavepointThreeTrips };

struct LoopResult {
    Timing time;
    std::size_t statements = 0;
};

LoopResult libpqLoop(Framing framing)
{
    const Stopwatch watch;
    LoopResult out;
    PgConnection c;
    c.exec("SET standard_conforming_strings = on");
    const std::vector<Record> records = readRecords(c);
    const std::string savepoint = std::string("SAVEPOINT ") + kSavepoint;
    const std::string release = std::string("RELEASE SAVEPOINT ") + kSavepoint;
    c.exec("BEGIN");
    std::string sql;
    for (const Record& r : records) {
        if (!statementFor(r, sql))
            continue;
        ++out.statements;
        switch (framing) {
        case Framing::Plain:
            expectOneRow(c.exec(sql).get(), sql);
            break;
        case Framing::SavepointThreeTrips:
            c.exec(savepoint);
            expectOneRow(c.exec(sql).get(), sql);
            c.exec(release);
            break;
        case Framing::SavepointOneMessage: {
            const std::string message = savepoint + "; " + sql + "; " + release;
            if (!PQsendQuery(c.handle(), message.c_str()))
                throw std::runtime_error(std::string(PQerrorMessage(c.handle())));
            int index = 0;
            while (PGresult* raw = PQgetResult(c.handle())) {
                const PgResult result(raw, &PQclear);
                c.check(result.get(), PGRES_COMMAND_OK, message);
                if (index++ == 1)
                    expectOneRow(result.get(), sql);
            }
            break;
        }
        }
    }
    c.exec("COMMIT");
    out.time = watch.elapsed();
    return out;
}

LoopResult odbcLoop(const std::string& connectionString)
{
    const Stopwatch watch;
    LoopResult out;
    OdbcConnection c(connectionString);
    const std::vector<Record> records = readRecords(c);
    c.setAutocommit(false);
    std::string sql;
    for (const Record& r : records) {
        if (!statementFor(r, sql))
            continue;
        ++out.statements;
        if (c.execute(sql) != 1)
            throw std::runtime_error("an UPDATE did not change exactly one row: " + sql.substr(0, 300));
    }
    c.commit();
    out.time = watch.elapsed();
    return out;
}

Timing setBased()
{
    const Stopwatch watch;
    PgConnection c;
    c.exec("UPDATE \"T\" SET \"F\" = REPLACE(\"F\", ' ', '')");
    return watch.elapsed();
}

// ---- Set-up ------------------------------------------------------------------------------------

// A login role with a schema of its own, so the table "T" is found first on its search path and
// nothing of the server's other users is touched; dropped again, with all it owns, at the end.
class BenchRole {
public:
    explicit BenchRole(PgConnection& admin)
        : admin_(admin)
        , name_("ft_bench_" + std::to_string(getpid()))
        , password_("pw-" + name_)
    {
        admin_.exec("SET client_min_messages = warning");
        admin_.exec("CREATE ROLE \"" + name_ + "\" LOGIN PASSWORD '" + password_ + "'");
        try {
            admin_.exec("CREATE SCHEMA \"" + name_ + "\" AUTHORIZATION \"" + name_ + "\"");
        } catch (...) {
            drop();
            throw;
        }
    }
    ~BenchRole() { drop(); }
    BenchRole(const BenchRole&) = delete;
    BenchRole& operator=(const BenchRole&) = delete;

    const std::string& name() const { return name_; }
    const std::string& password() const { return password_; }

private:
    void drop()
    {
        for (const std::string& sql :
             {"SELECT pg_catalog.pg_terminate_backend(pid) FROM pg_catalog.pg_stat_activity WHERE usename = '" + name_ + "'",
              "DROP SCHEMA IF EXISTS \"" + name_ + "\" CASCADE", "DROP OWNED BY \"" + name_ + "\" CASCADE",
              "DROP ROLE IF EXISTS \"" + name_ + "\""})
            PQclear(PQexec(admin_.handle(), sql.c_str()));
    }

    PgConnection& admin_;
    std::string name_;
    std::string password_;
};

// A private folder for the ODBC driver manager's files and the runner's password file.
class ScratchFolder {
public:
    ScratchFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "fieldtidy-pgbench.XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary folder");
        path_ = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string write(const std::string& name, const std::string& content) const
    {
        const std::string file = (path_ / name).string();
        std::ofstream out(file, std::ios::binary);
        out << content;
        if (!out.flush())
            throw std::runtime_error("cannot write " + file);
        chmod(file.c_str(), S_IRUSR | S_IWUSR);
        return file;
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

std::string findOdbcDriver(const std::string& file)
{
    std::vector<fs::path> folders;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/usr/lib", error)) {
        if (entry.is_directory(error))
            folders.push_back(entry.path() / "odbc");   // /usr/lib/x86_64-linux-gnu/odbc and the like
    }
    for (const char* folder : {"/usr/lib/odbc", "/usr/lib64", "/usr/local/lib", "/usr/lib"})
        folders.emplace_back(folder);
    for (const fs::path& folder : folders) {
        if (fs::exists(folder / file, error))
            return (folder / file).string();
    }
    return file;   // let the driver manager search for it
}

// Registers the PostgreSQL ODBC driver under the name the runner's connection string asks for,
// for this process and the runners it starts. The driver manager reads these only once.
void registerOdbcDriver(const ScratchFolder& scratch)
{
    scratch.write("odbcinst.ini", std::string("[") + kOdbcDriverName + "]\n"
                                      "Description=PostgreSQL ODBC driver under the Oracle driver's name\n"
                                      "Driver=" + findOdbcDriver("psqlodbcw.so") + "\nUsageCount=1\n");
    const std::string ini = scratch.write("odbc.ini", "");
    setenv("ODBCSYSINI", scratch.path().c_str(), 1);
    setenv("ODBCINI", ini.c_str(), 1);
    // The runners' journals and settings stay in the bench's folder, not the user's.
    setenv("XDG_DATA_HOME", (scratch.path() / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (scratch.path() / "config").c_str(), 1);
}

// COPY's text form: backslash, tab and line breaks escaped.
void appendCopyText(std::string& out, const std::string& value)
{
    for (char c : value) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
}

// Writes the source rows in chunks, never holding them all.
std::uint64_t fillSource(PgConnection& c, std::size_t rows)
{
    c.exec("CREATE TABLE \"T_source\" (\"N\" integer, \"F\" varchar(400))");
    c.exec("COPY \"T_source\" FROM STDIN", PGRES_COPY_IN);
    std::mt19937 random(20131107);
    std::uint64_t rawBytes = 0;
    std::string chunk;
    for (std::size_t i = 0; i < rows; ++i) {
        chunk += std::to_string(i);
        chunk += '\t';
        if (isNullRow(i)) {
            chunk += "\\N";
        } else {
            const std::string value = messyValue(random);
            rawBytes += value.size();
            appendCopyText(chunk, value);
        }
        chunk += '\n';
        if (chunk.size() > (1 << 20) || i + 1 == rows) {
            if (PQputCopyData(c.handle(), chunk.data(), static_cast<int>(chunk.size())) != 1)
                throw std::runtime_error(std::string("COPY failed: ") + PQerrorMessage(c.handle()));
            chunk.clear();
        }
    }
    if (PQputCopyEnd(c.handle(), nullptr) != 1)
        throw std::runtime_error(std::string("COPY failed: ") + PQerrorMessage(c.handle()));
    const PgResult result(PQgetResult(c.handle()), &PQclear);
    c.check(result.get(), PGRES_COMMAND_OK, "COPY \"T_source\"");
    while (PGresult* rest = PQgetResult(c.handle()))
        PQclear(rest);
    return rawBytes;
}

// The table as it was before any cleaning, frozen and with its pages written, so no way pays for
// another's leftovers.
void restoreTable(PgConnection& owner, PgConnection& admin)
{
    owner.exec("DROP TABLE IF EXISTS \"T\"; CREATE TABLE \"T\" (\"N\" integer, \"F\" varchar(400));"
               " INSERT INTO \"T\" SELECT \"N\", \"F\" FROM \"T_source\" ORDER BY \"N\"");
    owner.exec("VACUUM (FREEZE, ANALYZE) \"T\"");
    PQclear(PQexec(admin.handle(), "CHECKPOINT"));   // allowed to fail for an ordinary user
}

// The column's content in row order.
std::string columnDigest(PgConnection& owner)
{
    const PgResult result = owner.exec(
        "SELECT count(*)::text || ' ' || coalesce(md5(string_agg(CASE WHEN \"F\" IS NULL THEN 'n' ELSE 'v' ||"
        " encode(pg_catalog.textsend(\"F\"::text), 'hex') END, ',' ORDER BY \"N\")), '') FROM \"T\"",
        PGRES_TUPLES_OK);
    return PQgetvalue(result.get(), 0, 0);
}

// ---- Report ------------------------------------------------------------------------------------

struct Way {
    Way(const char* name, const char* line) : shortName(name), label(line) {}

    const char* shortName;
    const char* label;
    Timing time = kNoTiming;
    double worstWall = 0;
    int status = 0;
    long peakKilobytes = 0;
    std::size_t statements = 0;
    std::vector<std::string> digests;
};

void printRatio(const char* label, const Way& run, const Way& floor, const char* note)
{
    std::printf("%-44s %6.2fx  %6.2fx%s\n", label, run.time.wall / floor.time.wall, run.time.cpu / floor.time.cpu, note);
}

void printPeak(const Way& run, double budgetMb, double launcherPeakMb)
{
    const double peakMb = static_cast<double>(run.peakKilobytes) / 1024.0;
    std::printf("%-44s %.1f MB: %s the budget 3 x raw + 40 MB = %.1f MB (includes up to %.1f MB of its launcher's own)\n",
                (std::string(run.shortName) + " peak memory").c_str(), peakMb, peakMb <= budgetMb ? "within" : "OVER",
                budgetMb, launcherPeakMb);
}

} // namespace

int main(int argc, char** argv)
{
    std::size_t rows = 20000;
    int repeats = 3;
    std::string runner = executableFolder() + "/fieldtidy-clean";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--repeat" && i + 1 < argc)
            repeats = std::max(1, std::atoi(argv[++i]));
        else if (a == "--runner" && i + 1 < argc)
            runner = argv[++i];
        else if (!a.empty() && a[0] != '-')
            rows = std::strtoull(a.c_str(), nullptr, 10);
        else {
            std::fprintf(stderr, "usage: bench_postgres [ROWS] [--repeat K] [--runner PATH]\n"
                                 "the server comes from PGHOST, PGPORT, PGUSER, PGPASSWORD and PGDATABASE\n");
            return 2;
        }
    }
    const std::string host = environment("PGHOST");
    const std::string port = environment("PGPORT");
    if (host.empty() || host[0] == '/' || port.empty()) {
        std::fprintf(stderr, "bench_postgres: set PGHOST (a host name or address) and PGPORT; "
                             "scripts/bench-postgres starts a private server\n");
        return 2;
    }

    try {
        const std::string loadAtStart = loadAverage();
        PgConnection admin;
        if (environment("PGDATABASE").empty())
            setenv("PGDATABASE", PQdb(admin.handle()), 1);   // the ODBC driver takes it from here
        const std::string database = environment("PGDATABASE");
        const std::string serverVersion = PQparameterStatus(admin.handle(), "server_version");
        const BenchRole role(admin);
        // From here on every connection, the runners' included, logs in as the bench's own role.
        setenv("PGUSER", role.name().c_str(), 1);
        setenv("PGPASSWORD", role.password().c_str(), 1);
        const ScratchFolder scratch;
        registerOdbcDriver(scratch);
        const std::string passwordFile = scratch.write("password", role.password());
        // The string the runner builds from its SID, user and password (it adds DBQ=<SID>).
        const std::string odbcString = std::string("Driver={") + kOdbcDriverName + "};Server=" + host
            + ";Uid=" + role.name() + ";Pwd=" + role.password() + ";DBQ=" + host + ";";

        const std::string uri = "postgresql://" + host + ":" + port + "/" + database;
        const auto runnerArguments = [&](const std::string& sid) {
            return std::vector<std::string>{runner, "--sid=" + sid, "--user=" + role.name(), "--password-file=" + passwordFile,
                                            "--table=T", "--field=F", "--operation", kOperation};
        };
        enum Runner : std::size_t { ThroughQt, ThroughOdbc };
        Launcher launcher({runnerArguments(uri), runnerArguments(host)});

        PgConnection owner;
        owner.exec("SET client_min_messages = warning");
        const std::uint64_t rawBytes = fillSource(owner, rows);
        const std::string original = [&] {
            restoreTable(owner, admin);
            return columnDigest(owner);
        }();

        Way qtRun{"Qt run", "fieldtidy-clean, Qt's PostgreSQL driver"};
        Way odbcRun{"ODBC run", "fieldtidy-clean, ODBC"};
        Way libpqFloor{"libpq floor", "floor: libpq, one round trip a record"};
        Way odbcFloor{"ODBC floor", "floor: ODBC, one round trip a record"};
        Way oneMessage{"savepoint in one message", "libpq + savepoint, one message a record"};
        Way threeTrips{"savepoint in three", "libpq + savepoint, three round trips"};
        Way limit{"limit", "limit: set-based UPDATE"};

        const auto measureRun = [&](Way& way, Runner which) {
            restoreTable(owner, admin);
            const ChildRun run = launcher.run(which);
            way.time = best(way.time, run.time);
            way.worstWall = std::max(way.worstWall, run.time.wall);
            way.peakKilobytes = std::max(way.peakKilobytes, run.peakKilobytes);
            way.status = std::max(way.status, run.status);
            way.digests.push_back(columnDigest(owner));
        };
        const auto measureLoop = [&](Way& way, auto&& loop) {
            restoreTable(owner, admin);
            const LoopResult result = loop();
            // Handing the loop's memory back makes the next loop fault its pages in again, as each
            // runner, a new process, does; otherwise the first loop would pay for all.
            malloc_trim(0);
            way.time = best(way.time, result.time);
            way.worstWall = std::max(way.worstWall, result.time.wall);
            way.statements = result.statements;
            way.digests.push_back(columnDigest(owner));
        };

        // Every way once a round, so a change in the machine's load weighs on all of them alike.
        for (int r = 0; r < repeats; ++r) {
            measureRun(qtRun, ThroughQt);
            measureRun(odbcRun, ThroughOdbc);
            measureLoop(libpqFloor, [] { return libpqLoop(Framing::Plain); });
            measureLoop(odbcFloor, [&] { return odbcLoop(odbcString); });
            measureLoop(oneMessage, [] { return libpqLoop(Framing::SavepointOneMessage); });
            measureLoop(threeTrips, [] { return libpqLoop(Framing::SavepointThreeTrips); });
            measureLoop(limit, [] { return LoopResult{setBased(), 0}; });
        }
        const double launcherPeakMb = launcher.ownPeakMegabytes();

        const Way* const ways[] = {&qtRun, &odbcRun, &libpqFloor, &odbcFloor, &oneMessage, &threeTrips, &limit};
        const std::string& expected = limit.digests.front();
        bool agree = expected != original;
        for (const Way* way : ways)
            agree = agree && std::all_of(way->digests.begin(), way->digests.end(), [&](const std::string& d) { return d == expected; });
        const int status = std::max(qtRun.status, odbcRun.status);

        const double rawMb = static_cast<double>(rawBytes) / (1024.0 * 1024.0);
        const double budgetMb = 3.0 * rawMb + 40.0;
        std::printf("rows                                         %zu (best of %d), %zu of them written by each per-record way\n",
                    rows, repeats, libpqFloor.statements);
        std::printf("column raw size                              %.1f MB (UTF-8 as stored)\n", rawMb);
        std::printf("server                                       PostgreSQL %s on %s:%s\n", serverVersion.c_str(), host.c_str(), port.c_str());
        std::printf("load average at start                        %s\n", loadAtStart.c_str());
        std::printf("                                              wall s    cpu s  spread  (cpu: the runner's, or this process's own,\n"
                    "                                                                       not the server's; spread: slowest / best wall)\n");
        for (const Way* way : ways) {
            std::printf("%-44s %8.3f %8.3f  %5.2fx", way->label, way->time.wall, way->time.cpu, way->worstWall / way->time.wall);
            if (way == &qtRun || way == &odbcRun)
                std::printf("  (exit %d)", way->status);
            std::printf("\n");
        }
        printRatio("Qt run / libpq floor", qtRun, libpqFloor, "  (target 1.2x)");
        printRatio("ODBC run / ODBC floor", odbcRun, odbcFloor, "  (target 1.3x)");
        printRatio("savepoint in one message / libpq floor", oneMessage, libpqFloor, "");
        // The set-based UPDATE's work is the server's alone, so only its wall time compares.
        std::printf("%-44s %6.1fx\n", "Qt run / limit", qtRun.time.wall / limit.time.wall);
        std::printf("%-44s %6.1fx\n", "ODBC run / limit", odbcRun.time.wall / limit.time.wall);
        printPeak(qtRun, budgetMb, launcherPeakMb);
        printPeak(odbcRun, budgetMb, launcherPeakMb);
        std::printf("load average at end                          %s\n", loadAverage().c_str());
        std::printf("results agree                                %s\n", agree ? "yes" : "NO");
        return status == 0 && agree ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_postgres: %s\n", e.what());
        return 1;
    }
}
