/*
 * Implements Connection on top of Qt SQL and, where needed, the native SQLite and ODBC handles.
 * open() parses the connection string, picks the Qt driver, registers a uniquely named
 * QSqlDatabase, then detects the engine and lets its Dialect prepare the session. The
 * engine-specific work (confined writes, conditions, literals, traits) is delegated to that
 * dialect, and every such call first requires an open connection. execGuarded() wraps statements
 * in a savepoint on engines where one failed statement abandons the transaction. close() detaches
 * streaming record sets and releases the write query before the database is removed.
 */
#include "db/Connection.h"

#include "db/ConnectionImpl.h"
#include "db/Dialect.h"
#include "db/ConnectionTarget.h"
#include "db/RecordSet.h"
#include "db/RecordSetImpl.h"

#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QUrl>

#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <limits>

namespace ft::db {
namespace {

// A single name is enough because each savepoint is released or rolled back before execGuarded
// returns.
const QString kSavepoint = QStringLiteral("ft_confined");

QString nextConnectionName()
{
    // The atomic counter gives every Connection its own Qt connection name, even when Connections
    // are created on different threads.
    static std::atomic<quint64> counter{0};
    return QStringLiteral("ft-db-%1").arg(++counter);
}

Engine engineFromDbmsName(const QString& name)
{
    // A prefix match recognises PostgreSQL, a substring match recognises Oracle, and any other
    // name, including an empty one, gives Engine::Other.
    if (name.startsWith(QLatin1String("PostgreSQL"), Qt::CaseInsensitive))
        return Engine::Postgres;
    if (name.contains(QLatin1String("Oracle"), Qt::CaseInsensitive))
        return Engine::Oracle;
    return Engine::Other;
}

QString odbcDbmsName(const QSqlDatabase& db)
{
    SQLHANDLE hdbc = OdbcConnectionHandle(db);
    // A non-ODBC connection or a failed query yields an empty name, which the caller maps to
    // Engine::Other.
    if (!hdbc)
        return {};
    SQLCHAR name[256] = {};
    SQLSMALLINT length = 0;
    const SQLRETURN rc = SQLGetInfo(hdbc, SQL_DBMS_NAME, name, sizeof name, &length);
    if (!SQL_SUCCEEDED(rc))
        return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(name));
}

} // namespace

void* OdbcConnectionHandle(const QSqlDatabase& db)
{
    const QVariant handle = db.driver()->handle();
    // Qt names the type after the ODBC typedef or after what it stands for, by version.
    if (db.driverName() != QLatin1String("QODBC") || !handle.isValid()
        || (qstrcmp(handle.typeName(), "SQLHANDLE") != 0 && qstrcmp(handle.typeName(), "void*") != 0))
        return nullptr;
    // The QVariant holds the handle by value, so constData() points at the handle itself.
    return *static_cast<void* const*>(handle.constData());
}

sqlite3* SqliteHandle(const QSqlDatabase& db)
{
    const QVariant handle = db.driver()->handle();
    // Returns null for any other driver or an unexpected variant type, so callers must check
    // before using the result.
    if (db.driverName() != QLatin1String("QSQLITE") || !handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

void SqliteStatementFinalizer::operator()(sqlite3_stmt* statement) const
{
    sqlite3_finalize(statement);
}

QString SqliteErrorText(sqlite3* handle)
{
    QString text = QString::fromUtf8(sqlite3_errmsg(handle)).trimmed();
    if (text.isEmpty())
        text = QStringLiteral("The database reported a failure without a description.");
    return text;
}

SqliteStatement PrepareSqlite(sqlite3* handle, const QString& sql, QString& error)
{
    const QByteArray text = sql.toUtf8();
    // The guard keeps int(text.size()) + 1 from overflowing the int length that SQLite takes.
    if (text.size() >= (std::numeric_limits<int>::max)()) {
        error = QStringLiteral("The statement is too long.");
        return {};
    }
    sqlite3_stmt* compiled = nullptr;
    const char* tail = nullptr;
    // The length with the terminating zero spares SQLite a copy of the text.
    const int rc = sqlite3_prepare_v2(handle, text.constData(), int(text.size()) + 1, &compiled, &tail);
    // Wrapping before any check means the statement is finalized on every early return.
    SqliteStatement statement(compiled);
    if (rc != SQLITE_OK) {
        error = SqliteErrorText(handle);
        return {};
    }
    // SQLITE_OK with a null statement happens for text that holds only whitespace or comments.
    if (!statement) {
        error = QStringLiteral("There is no statement to run.");
        return {};
    }
    const char* end = text.constData() + text.size();
    // tail points just past the first statement. Anything after it other than whitespace means a
    // second statement, which would otherwise be silently ignored.
    if (tail && tail < end && !QString::fromUtf8(tail, end - tail).trimmed().isEmpty()) {
        error = QStringLiteral("Unable to execute multiple statements at a time.");
        return {};
    }
    return statement;
}

QString ErrorText(const QSqlError& error)
{
    QString text = error.text().trimmed();
    if (text.isEmpty())
        text = QStringLiteral("The database reported a failure without a description.");
    return text;
}

QStringList FieldNames(const QSqlQuery& q)
{
    const QSqlRecord record = q.record();
    QStringList names;
    names.reserve(record.count());
    // Qt's SQLite driver drops double quotes from column names; SQLite's own names are exact.
    const QSqlResult* result = q.result();
    const QVariant handle = result ? result->handle() : QVariant();
    if (q.driver() && q.driver()->dbmsType() == QSqlDriver::SQLite && handle.isValid()
        && qstrcmp(handle.typeName(), "sqlite3_stmt*") == 0) {
        sqlite3_stmt* stmt = *static_cast<sqlite3_stmt* const*>(handle.constData());
        // The native names are used only when the native statement has exactly as many columns as
        // Qt's record. Otherwise Qt's names are used.
        if (stmt && sqlite3_column_count(stmt) == record.count()) {
            for (int i = 0; i < record.count(); ++i) {
                const void* name = sqlite3_column_name16(stmt, i);
                names << (name ? QString::fromUtf16(static_cast<const char16_t*>(name)) : record.fieldName(i));
            }
            return names;
        }
    }
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i);
    return names;
}

// ---- Connection::Impl -------------------------------------------------------------------------

void Connection::Impl::requireOpen() const
{
    if (!open)
        throw DbError(QStringLiteral("The connection is not open."));
}

QSqlQuery Connection::Impl::newQuery() const
{
    QSqlQuery q(db);
    // Forward only spares the driver from keeping rows already read.
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    return q;
}

void Connection::Impl::run(const QString& sql)
{
    QSqlQuery q = newQuery();
    if (!q.exec(sql))
        throw DbError(ErrorText(q.lastError()), sql);
}

bool Connection::Impl::alive()
{
    if (!open || !db.isOpen() || !dialect)
        return false;
    QSqlQuery q = newQuery();
    // The probe must both run and return a row to count as alive.
    return q.exec(dialect->aliveProbe()) && q.next();
}

bool Connection::Impl::execGuarded(QSqlQuery& q, const QString& sql, bool savepoint)
{
    // The savepoint is only needed when all three hold: the caller asked for it, a transaction is
    // open, and the dialect says a failed statement aborts the transaction. Otherwise the
    // statement runs plainly.
    if (!(savepoint && inTransaction && dialect && dialect->failureAbortsTransaction()))
        return q.exec(sql);
    // The engine abandons the whole transaction on a failed statement; a savepoint keeps the
    // failure to this statement.
    // A transaction that takes no savepoint (aborted, or its connection gone) is beyond use.
    const auto step = [this](const QString& command) {
        QSqlQuery s = newQuery();
        if (!s.exec(command))
            throw ConnectionLost(ErrorText(s.lastError()), command);
    };
    step(QStringLiteral("SAVEPOINT ") + kSavepoint);
    // The whole result is fetched before the savepoint goes: a streaming driver would lose the
    // rows still to come when the next command runs.
    q.setForwardOnly(false);
    // On failure q keeps its error, so the caller can still read q.lastError() after this returns
    // false.
    if (q.exec(sql)) {
        step(QStringLiteral("RELEASE SAVEPOINT ") + kSavepoint);
        return true;
    }
    QSqlQuery undo = newQuery();
    // If rolling back to the savepoint or releasing it fails, the transaction cannot be recovered.
    // The statement's own error is what is then thrown.
    if (!undo.exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + kSavepoint)
        || !undo.exec(QStringLiteral("RELEASE SAVEPOINT ") + kSavepoint))
        throw ConnectionLost(ErrorText(q.lastError()), sql);
    return false;
}

void Connection::Impl::closeStreaming()
{
    // The list is moved out and then cleared because its moved-from state is unspecified. The loop
    // walks the local copy, so anything that edits streaming during detach() cannot disturb the
    // iteration.
    const std::vector<RecordSet*> sets = std::move(streaming);
    streaming.clear();
    for (RecordSet* set : sets)
        set->d->detach();
}

void Connection::Impl::forget(RecordSet* set)
{
    // Removes every entry for set, and does nothing when set is not listed.
    streaming.erase(std::remove(streaming.begin(), streaming.end(), set), streaming.end());
}

// ---- Connection -------------------------------------------------------------------------------

Connection::Connection()
    : d(std::make_unique<Impl>())
{
}

Connection::~Connection()
{
    // close() returns at once on a connection that is not open, so destroying a closed Connection
    // is harmless.
    close();
}

void Connection::setCursorLocation(int location)
{
    d->cursorLocation = location;
}

int Connection::cursorLocation() const
{
    return d->cursorLocation;
}

void Connection::setMode(int mode)
{
    d->mode = mode;
}

int Connection::mode() const
{
    return d->mode;
}

void Connection::setConnectionString(const QString& text)
{
    d->connectionString = text;
}

const QString& Connection::connectionString() const
{
    return d->connectionString;
}

void Connection::open(const QString& connectionString)
{
    // The check comes before the assignment, so an open connection keeps its stored string.
    if (d->open)
        throw DbError(QStringLiteral("The connection is already open."));
    d->connectionString = connectionString;
    open();
}

void Connection::open()
{
    if (d->open)
        throw DbError(QStringLiteral("The connection is already open."));
    const ConnectionTarget target = ParseConnectionString(d->connectionString);

    QString driver;
    switch (target.kind) {
    case ConnectionTarget::Kind::Sqlite: driver = QStringLiteral("QSQLITE"); break;
    case ConnectionTarget::Kind::Postgres: driver = QStringLiteral("QPSQL"); break;
    case ConnectionTarget::Kind::Odbc: driver = QStringLiteral("QODBC"); break;
    }
    if (!QSqlDatabase::isDriverAvailable(driver))
        throw ConnectError(QStringLiteral("The database driver %1 is not available.").arg(driver));

    PostgresAddress address;
    // A PostgreSQL target carries its URI in sid. It is parsed before any Qt connection is
    // registered, so a bad URI leaves nothing to clean up.
    if (target.kind == ConnectionTarget::Kind::Postgres && !ParsePostgresUri(target.sid, address))
        throw ConnectError(QStringLiteral("The server address is not a usable postgresql:// URI."));

    d->name = nextConnectionName();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(driver, d->name);
        switch (target.kind) {
        case ConnectionTarget::Kind::Sqlite: {
            // mode=rw: a file that vanished since the check above is not created afresh.
            const QUrl url = QUrl::fromLocalFile(QFileInfo(target.sid).absoluteFilePath());
            db.setDatabaseName(url.toString(QUrl::FullyEncoded) + QStringLiteral("?mode=rw"));
            // Qt must be told to treat the database name as a URI, or the ?mode=rw suffix would be
            // read as part of the file name.
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
            break;
        }
        case ConnectionTarget::Kind::Postgres:
            db.setHostName(address.host);
            // A port of zero or less leaves the driver's default port.
            if (address.port > 0)
                db.setPort(address.port);
            db.setDatabaseName(address.database);
            // A Uid or Pwd in the connection string takes precedence over credentials in the URI.
            db.setUserName(target.user.isEmpty() ? address.user : target.user);
            db.setPassword(target.password.isEmpty() ? address.password : target.password);
            db.setConnectOptions(address.options);
            break;
        case ConnectionTarget::Kind::Odbc:
            // User and password travel inside the string; the driver would append its own.
            db.setDatabaseName(target.odbcString);
            break;
        }
        if (!db.open()) {
            const QString text = ErrorText(db.lastError());
            // The local copy is dropped before removeDatabase() for the same reason as the block
            // scope above.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(d->name);
            throw ConnectError(text);
        }
        d->db = db;
    }
    // open is set before engine detection because close() does nothing unless open is true. The
    // catch below relies on it to tear the connection down.
    d->open = true;
    d->inTransaction = false;

    try {
        switch (target.kind) {
        case ConnectionTarget::Kind::Sqlite:
            d->engine = Engine::Sqlite;
            // This handle is what commit() later uses to ask SQLite whether a transaction is still
            // open.
            d->sqlite = SqliteHandle(d->db);
            break;
        case ConnectionTarget::Kind::Postgres:
            d->engine = Engine::Postgres;
            break;
        case ConnectionTarget::Kind::Odbc:
            d->engine = engineFromDbmsName(odbcDbmsName(d->db));
            break;
        }
        d->dialect = Dialect::forEngine(d->engine);
        // Only a DbError from engine setup is turned into ConnectError after closing. Other
        // exceptions leave the connection open.
        d->dialect->prepareSession(*d);
    } catch (const DbError& e) {
        close();
        throw ConnectError(e.description(), e.sql());
    }
}

bool Connection::isOpen() const
{
    return d->open;
}

void Connection::close()
{
    if (!d->open)
        return;
    d->closeStreaming();
    // The write query goes before the database is closed and removed, so no QSqlQuery outlives its
    // connection.
    d->writeQuery.reset();
    if (d->dialect)
        d->dialect->connectionClosing();
    d->dialect.reset();
    d->db.close();
    // The copy is released first, so removeDatabase() finds no copy of the connection still held.
    d->db = QSqlDatabase();
    QSqlDatabase::removeDatabase(d->name);
    d->open = false;
    d->inTransaction = false;
    d->sqlite = nullptr;
}

std::unique_ptr<RecordSet> Connection::execute(const QString& sql)
{
    d->requireOpen();
    QSqlQuery q = d->newQuery();
    if (!q.exec(sql))
        throw DbError(ErrorText(q.lastError()), sql);
    // A successful statement that is not a SELECT returns nullptr rather than an empty record set.
    if (!q.isSelect())
        return nullptr;
    auto set = std::make_unique<RecordSet>();
    // The record set takes over the live query, which may still be streaming rows from this
    // connection.
    set->d->take(*set, *d, std::move(q), sql);
    return set;
}

WriteResult Connection::executeConfined(const QString& sql, const WriteTraits& traits, std::u16string_view newText,
                                        QStringList* returned)
{
    d->requireOpen();
    return d->dialect->executeConfined(*d, sql, traits, newText, returned);
}

void Connection::appendIdentityCondition(QString& out, const QStringList& names, const QStringList& values) const
{
    d->requireOpen();
    d->dialect->appendIdentityCondition(out, names, values);
}

void Connection::appendValueCondition(QString& out, const QString& quotedField, std::optional<std::u16string_view> value) const
{
    d->requireOpen();
    d->dialect->appendValueCondition(out, quotedField, value);
}

void Connection::appendLiteral(QString& out, const StoredValue& value) const
{
    d->requireOpen();
    d->dialect->appendLiteral(out, value);
}

void Connection::appendReturning(QString& out, const QStringList& names) const
{
    d->requireOpen();
    d->dialect->appendReturning(out, names);
}

WriteTraits Connection::tableTraits(const QString& table, const QString& field)
{
    d->requireOpen();
    return d->dialect->tableTraits(*d, table, field);
}

std::optional<TextProblem> Connection::writeProblem(std::u16string_view oldText, std::u16string_view newText) const
{
    d->requireOpen();
    return d->dialect->writeProblem(oldText, newText);
}

void Connection::checkCleanable(const QString& table, const QString& field)
{
    d->requireOpen();
    d->dialect->checkCleanable(*d, table, field);
}

bool Connection::hasRecords(const QString& query)
{
    d->requireOpen();
    QSqlQuery q = d->newQuery();
    // The dialect rewrites the query to ask for its first record only, and the savepoint keeps a
    // failure from aborting an open transaction.
    if (!d->execGuarded(q, d->dialect->firstRecordQuery(query)))
        throw DbError(ErrorText(q.lastError()), query);
    const bool any = q.next();
    // next() returns false both at the end and on a fetch error. lastError() tells the two apart.
    if (!any && q.lastError().isValid())
        throw DbError(ErrorText(q.lastError()), query);
    while (q.next()) {}   // read to its end: a streaming driver would otherwise drop the rest noisily
    return any;
}

void Connection::beginTransaction()
{
    d->requireOpen();
    if (d->inTransaction)
        throw DbError(QStringLiteral("A transaction is already open."));
    d->dialect->beginWrite(*d);
}

void Connection::commit()
{
    d->requireOpen();
    const bool ok = d->db.commit();
    // On SQLite the engine itself reports whether a transaction survived the commit, for example
    // after a failed COMMIT. Other engines are taken to be outside a transaction, whatever the
    // outcome.
    d->inTransaction = d->sqlite ? !sqlite3_get_autocommit(d->sqlite) : false;
    if (!ok)
        throw DbError(ErrorText(d->db.lastError()), QStringLiteral("COMMIT"));
}

void Connection::rollback()
{
    d->requireOpen();
    const bool ok = d->db.rollback();
    // A rollback is taken to end the transaction even when it fails.
    d->inTransaction = false;
    if (!ok)
        throw DbError(ErrorText(d->db.lastError()), QStringLiteral("ROLLBACK"));
}

Engine Connection::engine() const
{
    return d->engine;
}

QStringList Connection::columnNames(const QString& table)
{
    d->requireOpen();
    // WHERE 1=0 returns the column layout with no rows.
    const QString sql = QStringLiteral("SELECT * FROM ") + quoteIdentifier(table) + QStringLiteral(" WHERE 1=0");
    QSqlQuery q = d->newQuery();
    if (!d->execGuarded(q, sql))
        throw DbError(ErrorText(q.lastError()), sql);
    return FieldNames(q);
}

QString Connection::quoteIdentifier(const QString& name)
{
    QString inner = name;
    // For example, a"b becomes "a""b".
    inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString Connection::quoteText(const QString& text)
{
    QString out;
    out.reserve(text.size() + 2);
    appendQuotedText(out, text);
    return out;
}

void Connection::appendQuotedText(QString& out, QStringView text)
{
    out.append(u'\'');
    qsizetype start = 0;
    // Text is copied in runs. Each run that ends in an apostrophe is followed by a second
    // apostrophe. For O'Brien the first run is O' and gets an extra ', then Brien follows, giving
    // 'O''Brien'.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\'') {
            out.append(text.mid(start, i - start + 1));
            out.append(u'\'');
            start = i + 1;
        }
    }
    out.append(text.mid(start));
    out.append(u'\'');
}

QString Connection::fieldQuery(const QString& table, const QString& field)
{
    // Both names are quoted, so table and field names with spaces or quotes still form a single
    // identifier.
    return QStringLiteral("SELECT ") + quoteIdentifier(field) + QStringLiteral(" FROM ") + quoteIdentifier(table);
}

QSqlDatabase& Connection::database()
{
    // Refused on a closed connection, because the handle is then a default QSqlDatabase.
    d->requireOpen();
    return d->db;
}

} // namespace ft::db
