#pragma once
// The state behind a RecordSet, shared with Connection (whose Execute makes record sets and whose
// Close detaches them).

#include "db/ConfinableRead.h"
#include "db/ConnectionImpl.h"
#include "db/RecordSet.h"

#include <QSqlQuery>
#include <QStringList>
#include <memory>
#include <optional>

namespace ft::db {

struct RecordSet::Impl {
    bool open = false;
    bool clientSide = false;
    QString sql;          // as the caller gave it
    QStringList names;    // the caller's columns, without the identity fetched alongside

    // Streaming: rows are read as the caller moves on.
    Connection::Impl* owner = nullptr;
    std::optional<QSqlQuery> query;
    mutable bool positioned = false;
    mutable bool atEnd = false;
    mutable bool currentNull = true;
    mutable QString current;

    // Client-side: the whole result, field 0 of each record, and for a confinable set (a field
    // query opened with lock type 3) each record's row identity, read by the engine's dialect.
    ConfinableRead read;
    std::shared_ptr<const Dialect> dialect;   // set for a confinable set
    std::size_t row = 0;
    std::function<void(long long)> readProgress;
    bool journaling = false;

    // Takes over an executed query: client-side fetches everything now, otherwise streams.
    void take(RecordSet& self, Connection::Impl& connection, QSqlQuery&& executed, const QString& callerSql);
    void fetchAll(QSqlQuery& q);
    // Client-side on SQLite: runs sql through the native handle and reads every row. False when it
    // was a statement with nothing to read.
    bool readSqlite(sqlite3* handle);
    void advance() const;
    void ensurePositioned() const;
    void requireOpen() const;
    void requireCurrent() const;
    const Dialect& requireConfinable() const;
    bool atEof() const;
    void detach();   // the connection is closing: the live query goes
    void reset();
};

} // namespace ft::db
