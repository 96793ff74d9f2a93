#pragma once
// The state behind a RecordSet, shared with Connection (whose Execute makes record sets and whose
// Close detaches them).

#include "db/ChunkedArray.h"
#include "db/CompactColumn.h"
#include "db/ConnectionImpl.h"
#include "db/RecordSet.h"

#include <QSqlQuery>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace ft::db {

struct RecordSet::Impl {
    enum class Identity { None, SqliteRowid, PostgresCtid, OracleRowid };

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

    // Client-side: the whole result, field 0 of each record, and its row identity.
    CompactColumn values;
    std::size_t row = 0;
    Identity identity = Identity::None;
    QString identityColumn;                  // SQLite: rowid, _rowid_ or oid
    ChunkedArray<std::int64_t> rowNumbers;   // SQLite rowid; PostgreSQL ctid as block << 16 | item
    ChunkedArray<std::uint32_t> tableOids;   // PostgreSQL tableoid
    CompactColumn rowTexts;                  // Oracle ROWID
    std::function<void(long long)> readProgress;

    // Every so many rows read, tells readProgress.
    void rowRead()
    {
        if (readProgress && values.size() % 512 == 0)
            readProgress(static_cast<long long>(values.size()));
    }

    // Takes over an executed query: client-side fetches everything now, otherwise streams.
    void take(RecordSet& self, Connection::Impl& connection, QSqlQuery&& executed, const QString& callerSql);
    void fetchAll(QSqlQuery& q);
    // Client-side on SQLite: runs readSql through the native handle and reads every row. False
    // when it was a statement with nothing to read.
    bool readSqlite(sqlite3* handle, const QString& readSql);
    void advance() const;
    void ensurePositioned() const;
    void requireOpen() const;
    void requireCurrent() const;
    bool atEof() const;
    void detach();   // the connection is closing: the live query goes
    void reset();
};

} // namespace ft::db
