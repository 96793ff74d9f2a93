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
#include <mutex>
#include <stdexcept>

namespace ft::test {
namespace {

QString env(const char* name)
{
    return qEnvironmentVariable(name);
}

bool ciRun()
{
    const QString ci = env("CI").toLower();
    return ci == QLatin1String("true") || ci == QLatin1String("1");
}

[[noreturn]] void fail(const QString& what)
{
    throw std::runtime_error(what.toStdString());
}

QString quoteName(const QString& name)
{
    QString inner = name;
    inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString uniqueConnectionName(const char* kind)
{
    return QStringLiteral("ft-test-%1-%2").arg(QLatin1String(kind), QUuid::createUuid().toString(QUuid::WithoutBraces));
}

QString findOdbcDriver(const QString& file)
{
    QStringList dirs = {QStringLiteral("/usr/lib/odbc"), QStringLiteral("/usr/lib64"), QStringLiteral("/usr/local/lib"), QStringLiteral("/usr/lib")};
    for (const QString& arch : QDir(QStringLiteral("/usr/lib")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        dirs.prepend(QStringLiteral("/usr/lib/%1/odbc").arg(arch));   // /usr/lib/x86_64-linux-gnu/odbc and the like
    for (const QString& dir : dirs) {
        if (QFileInfo::exists(dir + QLatin1Char('/') + file))
            return dir + QLatin1Char('/') + file;
    }
    return file;   // let the driver manager search for it
}

// Runs one statement on a helper connection; throws with the driver's text on failure.
void run(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        fail(QStringLiteral("test setup failed: %1\nSQL: %2").arg(q.lastError().text(), sql));
}

} // namespace

std::string EngineName(TestEngine engine)
{
    static const char* const names[] = {"Sqlite", "PostgresQt", "PostgresOdbc"};
    return names[static_cast<int>(engine)];
}

bool IsPostgres(TestEngine engine)
{
    return engine != TestEngine::Sqlite;
}

bool PostgresConfigured()
{
    return !env("PGHOST").isEmpty() && !env("PGPORT").isEmpty() && !env("PGUSER").isEmpty();
}

void PrepareTestOdbc()
{
    static std::once_flag once;
    static std::unique_ptr<QTemporaryDir> dir;
    std::call_once(once, [] {
        dir = std::make_unique<QTemporaryDir>();
        if (!dir->isValid())
            fail(QStringLiteral("cannot create a folder for odbcinst.ini"));
        QFile inst(dir->filePath(QStringLiteral("odbcinst.ini")));
        if (!inst.open(QIODevice::WriteOnly | QIODevice::Text))
            fail(QStringLiteral("cannot write odbcinst.ini"));
        const QString text = QStringLiteral("[Microsoft ODBC for Oracle]\n"
                                            "Description=PostgreSQL ODBC driver registered under the Oracle driver's name for tests\n"
                                            "Driver=%1\n"
                                            "UsageCount=1\n")
                                 .arg(findOdbcDriver(QStringLiteral("psqlodbcw.so")));
        inst.write(text.toUtf8());
        inst.close();
        QFile ini(dir->filePath(QStringLiteral("odbc.ini")));
        if (!ini.open(QIODevice::WriteOnly))
            fail(QStringLiteral("cannot write odbc.ini"));
        ini.close();
        qputenv("ODBCSYSINI", QFile::encodeName(dir->path()));
        qputenv("ODBCINI", QFile::encodeName(ini.fileName()));
    });
}

struct TestDatabase::Impl {
    TestEngine engine;
    ft::db::ConnectionProfile profile;
    QString user;
    QString filePath;
    std::unique_ptr<QTemporaryDir> dir;
    QString helperName;   // the fixture's own QSqlDatabase connection

    QSqlDatabase helper() const { return QSqlDatabase::database(helperName, false); }

    void execAs(const QString& sql, bool asUser)
    {
        QSqlDatabase db = helper();
        if (engine == TestEngine::Sqlite) {
            run(db, sql);
            return;
        }
        if (asUser)
            run(db, QStringLiteral("SET ROLE %1").arg(quoteName(user)));
        try {
            run(db, sql);
        } catch (...) {
            if (asUser)
                QSqlQuery(db).exec(QStringLiteral("RESET ROLE"));
            throw;
        }
        if (asUser)
            run(db, QStringLiteral("RESET ROLE"));
    }
};

TestDatabase::TestDatabase(TestEngine engine)
    : d(std::make_unique<Impl>())
{
    d->engine = engine;
    d->helperName = uniqueConnectionName("helper");
    if (engine == TestEngine::Sqlite) {
        d->dir = std::make_unique<QTemporaryDir>();
        if (!d->dir->isValid())
            fail(QStringLiteral("cannot create a temporary folder"));
        d->filePath = d->dir->filePath(QStringLiteral("test.sqlite"));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), d->helperName);
        db.setDatabaseName(d->filePath);   // the helper creates the file; the layer never does
        if (!db.open())
            fail(QStringLiteral("cannot create the SQLite file: ") + db.lastError().text());
        d->profile = {d->filePath, QStringLiteral("tester"), QStringLiteral("secret")};
        return;
    }

    if (!PostgresConfigured())
        fail(QStringLiteral("the PostgreSQL test server is not configured (PGHOST/PGPORT/PGUSER)"));
    if (engine == TestEngine::PostgresOdbc)
        PrepareTestOdbc();

    const QString host = env("PGHOST");
    const int port = env("PGPORT").toInt();
    const QString database = env("PGDATABASE").isEmpty() ? env("PGUSER") : env("PGDATABASE");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), d->helperName);
        db.setHostName(host);
        db.setPort(port);
        db.setUserName(env("PGUSER"));
        db.setPassword(env("PGPASSWORD"));
        db.setDatabaseName(database);
        if (!db.open()) {
            const QString text = db.lastError().text();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(d->helperName);
            fail(QStringLiteral("cannot reach the PostgreSQL test server: ") + text);
        }
    }
    d->user = QStringLiteral("ft_%1_%2")
                  .arg(QCoreApplication::applicationPid())
                  .arg(QRandomGenerator::global()->generate64() & 0xffffffffffULL, 10, 16, QLatin1Char('0'));
    const QString password = QStringLiteral("pw") + d->user;
    QSqlDatabase db = d->helper();
    run(db, QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(quoteName(d->user), password));
    run(db, QStringLiteral("CREATE SCHEMA %1 AUTHORIZATION %1").arg(quoteName(d->user)));
    run(db, QStringLiteral("SET search_path = %1, public").arg(quoteName(d->user)));
    run(db, QStringLiteral("SET client_min_messages = warning"));
    if (engine == TestEngine::PostgresQt)
        d->profile.sid = QStringLiteral("postgresql://%1:%2/%3").arg(host).arg(port).arg(database);
    else
        d->profile.sid = host;
    d->profile.user = d->user;
    d->profile.password = password;
}

TestDatabase::~TestDatabase()
{
    {
        QSqlDatabase db = d->helper();
        if (d->engine != TestEngine::Sqlite && db.isOpen()) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("RESET ROLE"));
            q.exec(QStringLiteral("SET client_min_messages = error"));   // sessions ending meanwhile
            q.exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = '%1'").arg(d->user));
            q.exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(quoteName(d->user)));
            q.exec(QStringLiteral("DROP OWNED BY %1 CASCADE").arg(quoteName(d->user)));
            q.exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(quoteName(d->user)));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(d->helperName);
}

TestEngine TestDatabase::engine() const
{
    return d->engine;
}

const ft::db::ConnectionProfile& TestDatabase::profile() const
{
    return d->profile;
}

QString TestDatabase::connectionString() const
{
    return ft::db::BuildConnectionString(d->profile);
}

void TestDatabase::exec(const QString& sql)
{
    d->execAs(sql, true);
}

void TestDatabase::execAdmin(const QString& sql)
{
    d->execAs(sql, false);
}

std::vector<CellValue> TestDatabase::values(const QString& table, const QString& field, const QString& orderBy)
{
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(quoteName(field), quoteName(table));
    if (!orderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + orderBy;
    std::vector<CellValue> out;
    {
        QSqlDatabase db = d->helper();
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(sql))
            fail(QStringLiteral("reading values failed: %1\nSQL: %2").arg(q.lastError().text(), sql));
        while (q.next()) {
            const QVariant v = q.value(0);
            if (v.isNull())
                out.emplace_back(std::nullopt);
            else
                out.emplace_back(v.toString());
        }
    }
    if (orderBy.isEmpty())
        std::sort(out.begin(), out.end());   // nullopt sorts first
    return out;
}

QStringList TestDatabase::texts(const QString& table, const QString& field, const QString& orderBy)
{
    QStringList out;
    for (const CellValue& v : values(table, field, orderBy))
        out << (v ? *v : QStringLiteral("<null>"));
    return out;
}

QString TestDatabase::scalar(const QString& sql)
{
    QSqlDatabase db = d->helper();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(sql) || !q.next())
        fail(QStringLiteral("scalar query failed: %1\nSQL: %2").arg(q.lastError().text(), sql));
    const QVariant v = q.value(0);
    return v.isNull() ? QStringLiteral("<null>") : v.toString();
}

int TestDatabase::openSessions()
{
    const auto otherQtConnections = [this] {
        int n = 0;
        for (const QString& name : QSqlDatabase::connectionNames()) {
            if (!name.startsWith(QLatin1String("ft-test-")))
                ++n;
        }
        return n;
    };
    if (d->engine == TestEngine::Sqlite)
        return otherQtConnections();
    const QString sql = QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE usename = '%1'").arg(d->user);
    QDeadlineTimer deadline(2000);
    int sessions = 0;
    for (;;) {
        sessions = scalar(sql).toInt();
        if (sessions == 0 || deadline.hasExpired())
            break;
        QThread::msleep(20);
    }
    return sessions + otherQtConnections();
}

const QString& TestDatabase::userName() const
{
    return d->user;
}

const QString& TestDatabase::filePath() const
{
    return d->filePath;
}

bool RequireEngine(TestEngine engine)
{
    if (!IsPostgres(engine) || PostgresConfigured())
        return true;
    if (ciRun())
        [] { FAIL() << "CI=true but the PostgreSQL test server is not configured (PGHOST/PGPORT/PGUSER)"; }();
    else
        [] { GTEST_SKIP() << "PostgreSQL test server not configured (PGHOST/PGPORT/PGUSER); scripts/test starts one"; }();
    return false;
}

void EngineTest::SetUp()
{
    if (!RequireEngine(GetParam()))
        return;
    try {
        db_ = std::make_unique<TestDatabase>(GetParam());
    } catch (const std::exception& e) {
        FAIL() << "test database for " << EngineName(GetParam()) << ": " << e.what();
    }
}

void EngineTest::TearDown()
{
    db_.reset();
}

std::vector<TestEngine> AllEngines()
{
    return {TestEngine::Sqlite, TestEngine::PostgresQt, TestEngine::PostgresOdbc};
}

std::vector<TestEngine> PostgresEngines()
{
    return {TestEngine::PostgresQt, TestEngine::PostgresOdbc};
}

} // namespace ft::test
