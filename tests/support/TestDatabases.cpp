/*
 * Builds a throwaway database for each test and engine: a SQLite file in a temporary folder, or on
 * PostgreSQL a fresh login role with its own schema. Both are set up through a helper connection
 * whose name is unique to the fixture and which stays open until the fixture is destroyed. exec
 * switches the helper to the test's role, execAdmin uses it as it is, and values, rows and texts
 * read results back through it. EngineTest::SetUp skips or fails a PostgreSQL run whose server is
 * not configured, then builds the fixture.
 */
#include "support/TestDatabases.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <algorithm>
#include <stdexcept>

namespace ft::test {
namespace {

QString env(const char* name) { return qEnvironmentVariable(name); }

// Errors become std::runtime_error, which EngineTest::SetUp reports as a test failure that names
// the engine.
[[noreturn]] void fail(const QString& what) { throw std::runtime_error(what.toStdString()); }

// Embedded double quotes are doubled, so a"b becomes "a""b".
QString quoteName(QString name) { return QLatin1Char('"') + name.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"'); }

bool postgresConfigured() { return !env("PGHOST").isEmpty() && !env("PGPORT").isEmpty() && !env("PGUSER").isEmpty(); }

// Runs one statement on a helper connection; throws with the driver's text on failure.
QSqlQuery run(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(sql))
        fail(QStringLiteral("test database statement failed: %1\nSQL: %2").arg(q.lastError().text(), sql));
    return q;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // Succeeds only if every byte is written; an empty byte array counts as written, which is how
    // the empty odbc.ini is created.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Tries each /usr/lib/<subfolder>/odbc first, then the fixed folders, and returns the first full
// path that exists.
QString findOdbcDriver(const QString& file)
{
    QStringList dirs;
    for (const QString& arch : QDir(QStringLiteral("/usr/lib")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        dirs << QStringLiteral("/usr/lib/%1/odbc").arg(arch);   // /usr/lib/x86_64-linux-gnu/odbc and the like
    dirs << QStringLiteral("/usr/lib/odbc") << QStringLiteral("/usr/lib64") << QStringLiteral("/usr/local/lib") << QStringLiteral("/usr/lib");
    for (const QString& dir : dirs) {
        if (QFileInfo::exists(dir + QLatin1Char('/') + file))
            return dir + QLatin1Char('/') + file;
    }
    return file;   // let the driver manager search for it
}

} // namespace

std::string EngineName(TestEngine engine)
{
    static const char* const names[] = {"Sqlite", "PostgresQt", "PostgresOdbc"};
    // Indexes by enum value, so the names must stay in the enum's order.
    return names[static_cast<int>(engine)];
}

void PrepareTestOdbc()
{
    // Runs once per process; the folder is static too, so the files the environment points at last
    // until exit.
    static const bool prepared = [] {
        static QTemporaryDir dir;
        // The one driver section written points the bracketed name at the PostgreSQL ODBC library.
        const QString inst = QStringLiteral("[Microsoft ODBC for Oracle]\n"
                                            "Description=PostgreSQL ODBC driver registered under the Oracle driver's name for tests\n"
                                            "Driver=%1\nUsageCount=1\n")
                                 .arg(findOdbcDriver(QStringLiteral("psqlodbcw.so")));
        const QString ini = dir.filePath(QStringLiteral("odbc.ini"));
        if (!dir.isValid() || !writeFile(dir.filePath(QStringLiteral("odbcinst.ini")), inst.toUtf8()) || !writeFile(ini, {}))
            fail(QStringLiteral("cannot write odbcinst.ini and odbc.ini"));
        qputenv("ODBCSYSINI", QFile::encodeName(dir.path()));
        qputenv("ODBCINI", QFile::encodeName(ini));
        return true;
    }();
    (void)prepared;
}

// Owns the fixture's helper connection, the SQLite folder and the PostgreSQL role; its destructor
// also cleans up after a constructor that failed half-way.
struct TestDatabase::Impl {
    TestEngine engine;
    ft::db::ConnectionProfile profile;
    QString user;
    QString filePath;
    QTemporaryDir dir;
    // A fresh UUID for each fixture keeps the helpers of different fixtures apart in Qt's
    // connection registry.
    const QString helperName = QStringLiteral("ft-test-helper-") + QUuid::createUuid().toString(QUuid::WithoutBraces);

    QSqlDatabase helper() const { return QSqlDatabase::database(helperName, false); }

    // With asUser on PostgreSQL the statement runs under the test's role. RESET ROLE comes before
    // the error check, so a failed statement still leaves the helper as the admin user for later
    // calls and the destructor. On SQLite, asUser changes nothing.
    void execAs(const QString& sql, bool asUser)
    {
        const QSqlDatabase db = helper();
        const bool role = asUser && IsPostgres(engine);
        if (role)
            run(db, QStringLiteral("SET ROLE ") + quoteName(user));
        QSqlQuery q(db);
        const bool ok = q.exec(sql);
        if (role)
            run(db, QStringLiteral("RESET ROLE"));
        if (!ok)
            fail(QStringLiteral("test setup failed: %1\nSQL: %2").arg(q.lastError().text(), sql));
    }

    // Cleanup happens only if a PostgreSQL role was created. The role's sessions are ended first,
    // then its schema and owned objects are dropped, and the role last; results are not checked,
    // so every step runs even after one fails.
    ~Impl()
    {
        {
            QSqlDatabase db = helper();
            if (!user.isEmpty() && db.isOpen()) {
                QSqlQuery q(db);
                for (const QString& sql : {QStringLiteral("RESET ROLE"), QStringLiteral("SET client_min_messages = error"),   // sessions ending meanwhile
                                           QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = '%1'").arg(user),
                                           QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(quoteName(user)),
                                           QStringLiteral("DROP OWNED BY %1 CASCADE").arg(quoteName(user)),
                                           QStringLiteral("DROP ROLE IF EXISTS %1").arg(quoteName(user))})
                    q.exec(sql);
            }
            // The handle is closed and goes out of scope before removeDatabase, as Qt expects of a
            // connection it removes.
            db.close();
        }
        QSqlDatabase::removeDatabase(helperName);
    }
};

TestDatabase::TestDatabase(TestEngine engine)
    : d(std::make_unique<Impl>())
{
    d->engine = engine;
    PrepareTestOdbc();   // before any ODBC use: the driver manager reads ODBCSYSINI only once
    if (engine == TestEngine::Sqlite) {
        d->filePath = d->dir.filePath(QStringLiteral("test.sqlite"));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), d->helperName);
        db.setDatabaseName(d->filePath);   // the helper creates the file; the layer never does
        if (!d->dir.isValid() || !db.open())
            fail(QStringLiteral("cannot create the SQLite file: ") + db.lastError().text());
        d->profile = {d->filePath, QStringLiteral("tester"), QStringLiteral("secret")};
        return;
    }
    if (!postgresConfigured())
        fail(QStringLiteral("the PostgreSQL test server is not configured (PGHOST/PGPORT/PGUSER)"));
    const QString host = env("PGHOST");
    const int port = env("PGPORT").toInt();
    const QString database = env("PGDATABASE").isEmpty() ? env("PGUSER") : env("PGDATABASE");
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), d->helperName);
    db.setHostName(host);
    db.setPort(port);
    db.setUserName(env("PGUSER"));
    db.setPassword(env("PGPASSWORD"));
    db.setDatabaseName(database);
    if (!db.open())
        fail(QStringLiteral("cannot reach the PostgreSQL test server: ") + db.lastError().text());
    // The name is ft_, the process id, and 40 random bits written as ten zero-padded hex digits,
    // e.g. ft_4242_00a1b2c3d4.
    const QString user = QStringLiteral("ft_%1_%2")
                             .arg(QCoreApplication::applicationPid())
                             .arg(QRandomGenerator::global()->generate64() & 0xffffffffffULL, 10, 16, QLatin1Char('0'));
    const QString password = QStringLiteral("pw") + user;
    run(db, QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(quoteName(user), password));
    d->user = user;   // from here on the role is dropped again
    run(db, QStringLiteral("CREATE SCHEMA %1 AUTHORIZATION %1").arg(quoteName(user)));
    // This is set on the helper session, so the helper's unqualified names find the role's tables
    // first when values and rows read them.
    run(db, QStringLiteral("SET search_path = %1, public").arg(quoteName(user)));
    run(db, QStringLiteral("SET client_min_messages = warning"));
    const QString sid = engine == TestEngine::PostgresQt ? QStringLiteral("postgresql://%1:%2/%3").arg(host).arg(port).arg(database) : host;
    d->profile = {sid, user, password};
}

TestDatabase::~TestDatabase() = default;

const ft::db::ConnectionProfile& TestDatabase::profile() const { return d->profile; }
const QString& TestDatabase::userName() const { return d->user; }
const QString& TestDatabase::filePath() const { return d->filePath; }
// exec runs as the test's role, execAdmin as the helper's own user.
void TestDatabase::exec(const QString& sql) { d->execAs(sql, true); }
void TestDatabase::execAdmin(const QString& sql) { d->execAs(sql, false); }

// Reads one column through the helper, with NULL becoming an empty CellValue. With orderBy the
// server orders the rows; without it they are sorted here.
std::vector<CellValue> TestDatabase::values(const QString& table, const QString& field, const QString& orderBy)
{
    std::vector<CellValue> out;
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(quoteName(field), quoteName(table));
    for (QSqlQuery q = run(d->helper(), orderBy.isEmpty() ? sql : sql + QStringLiteral(" ORDER BY ") + orderBy); q.next();)
        out.push_back(q.isNull(0) ? CellValue() : CellValue(q.value(0).toString()));
    if (orderBy.isEmpty())
        std::sort(out.begin(), out.end());   // nullopt sorts first
    return out;
}

// Each row keeps every column of the result in order, with NULL as an empty CellValue.
std::vector<std::vector<CellValue>> TestDatabase::rows(const QString& sql)
{
    std::vector<std::vector<CellValue>> out;
    for (QSqlQuery q = run(d->helper(), sql); q.next();) {
        std::vector<CellValue> row;
        for (int i = 0; i < q.record().count(); ++i)
            row.push_back(q.isNull(i) ? CellValue() : CellValue(q.value(i).toString()));
        out.push_back(std::move(row));
    }
    return out;
}

QStringList TestDatabase::texts(const QString& table, const QString& field, const QString& orderBy)
{
    QStringList out;
    for (const CellValue& v : values(table, field, orderBy))
        out << v.value_or(QStringLiteral("<null>"));
    return out;
}

// Counts Qt connections whose names lack the ft-test- prefix, which leaves out fixture helpers. On
// PostgreSQL it adds the role's server sessions, polling every 20 ms until that count is 0 or 2 s
// have passed, and then adds the last count as it stands.
int TestDatabase::openSessions()
{
    int sessions = 0;
    for (const QString& name : QSqlDatabase::connectionNames())
        sessions += name.startsWith(QLatin1String("ft-test-")) ? 0 : 1;
    if (!IsPostgres(d->engine))
        return sessions;
    const QString sql = QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE usename = '%1'").arg(d->user);
    for (QDeadlineTimer deadline(2000);; QThread::msleep(20)) {
        QSqlQuery q = run(d->helper(), sql);
        const int server = q.next() ? q.value(0).toInt() : -1;
        if (server == 0 || deadline.hasExpired())
            return sessions + server;
    }
}

void EngineTest::SetUp()
{
    // A missing PostgreSQL configuration skips the test, unless CI is true or 1, in which case the
    // test fails instead.
    if (IsPostgres(GetParam()) && !postgresConfigured()) {
        const QString ci = env("CI").toLower();
        if (ci == QLatin1String("true") || ci == QLatin1String("1"))
            FAIL() << "CI=true but the PostgreSQL test server is not configured (PGHOST/PGPORT/PGUSER)";
        GTEST_SKIP() << "PostgreSQL test server not configured (PGHOST/PGPORT/PGUSER); scripts/test starts one";
    }
    try {
        db_ = std::make_unique<TestDatabase>(GetParam());
    } catch (const std::exception& e) {
        FAIL() << "test database for " << EngineName(GetParam()) << ": " << e.what();
    }
}

} // namespace ft::test
