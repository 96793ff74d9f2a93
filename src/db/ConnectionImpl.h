#pragma once
// The state behind a Connection, shared with RecordSet (which reads rows through it).

#include "db/Connection.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <vector>

class QSqlQuery;
struct sqlite3;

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

    // Record sets that still read rows through this connection; detached when it closes.
    std::vector<RecordSet*> streaming;

    void requireOpen() const;
    // A query for this connection: forward only, numbers as the database's own text.
    QSqlQuery newQuery() const;
    // Runs SQL whose result is not needed; throws DbError with the driver's text.
    void run(const QString& sql);
    // Runs q; a failure inside a PostgreSQL transaction is undone back to before the statement,
    // so the transaction stays usable. Throws ConnectionLost when even that fails.
    bool execGuarded(QSqlQuery& q, const QString& sql);
    // Does a trivial query still succeed?
    bool alive();
    // Table-list view and the like, right after opening.
    void prepareSession();
    void closeStreaming();
    void forget(RecordSet* set);
};

// The driver's description of a failure.
QString ErrorText(const QSqlError& error);

// A query's column names, exactly as the database gives them.
QStringList FieldNames(const QSqlQuery& q);

// The native handle of an SQLite connection, or null.
sqlite3* SqliteHandle(const QSqlDatabase& db);

} // namespace ft::db
