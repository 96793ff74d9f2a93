#pragma once
// The state behind a Connection, shared with RecordSet (which reads rows through it).

#include "db/Connection.h"
#include "db/Dialect.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QSqlQuery>
#include <QStringList>
#include <optional>
#include <memory>
#include <vector>

class QSqlQuery;
struct sqlite3;
struct sqlite3_stmt;

namespace ft::db {

struct Connection::Impl {
    int cursorLocation = 2;   // server-side until told otherwise
    int mode = 0;
    QString connectionString;

    QString name;             // this connection's own QSqlDatabase connection name
    QSqlDatabase db;
    bool open = false;
    Engine engine = Engine::Other;
    bool inTransaction = false;
    sqlite3* sqlite = nullptr;   // the native handle while an SQLite connection is open
    std::shared_ptr<Dialect> dialect;   // while open; record sets keep theirs

    // The one query object a run's writes go through, made on first use.
    std::optional<QSqlQuery> writeQuery;
    QSqlQuery& writer()
    {
        if (!writeQuery)
            writeQuery.emplace(newQuery());
        return *writeQuery;
    }

    // Record sets that still read rows through this connection; detached when it closes.
    std::vector<RecordSet*> streaming;

    void requireOpen() const;
    // A query for this connection: forward only, numbers as the database's own text.
    QSqlQuery newQuery() const;
    // Runs SQL whose result is not needed; throws DbError with the driver's text.
    void run(const QString& sql);
    // Runs q. With savepoint set, a failure inside a transaction that a failed statement would
    // abandon is undone back to before the statement, so the transaction stays usable. Throws
    // ConnectionLost when even that fails.
    bool execGuarded(QSqlQuery& q, const QString& sql, bool savepoint = true);
    // Does a trivial query still succeed?
    bool alive();
    void closeStreaming();
    void forget(RecordSet* set);
};

// The driver's description of a failure.
QString ErrorText(const QSqlError& error);

// A query's column names, exactly as the database gives them.
QStringList FieldNames(const QSqlQuery& q);

// The native handle of an ODBC connection (SQLHDBC), or null.
void* OdbcConnectionHandle(const QSqlDatabase& db);

// The native handle of an SQLite connection, or null.
sqlite3* SqliteHandle(const QSqlDatabase& db);

struct SqliteStatementFinalizer {
    void operator()(sqlite3_stmt* statement) const;
};
using SqliteStatement = std::unique_ptr<sqlite3_stmt, SqliteStatementFinalizer>;

// Compiles the one statement in sql. Null, with the reason in error, when it does not compile,
// holds no statement, or is followed by a further statement.
SqliteStatement PrepareSqlite(sqlite3* handle, const QString& sql, QString& error);

// SQLite's description of the connection's last failure.
QString SqliteErrorText(sqlite3* handle);

} // namespace ft::db
