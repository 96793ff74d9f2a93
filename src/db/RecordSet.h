#pragma once
// A result set. Opened on a client-side connection (CursorLocation 3) the whole result is fetched
// before Open returns, RecordCount is exact, and no cursor stays open on the database.
// Otherwise rows are fetched as the caller moves on (RecordCount is then -1).
// Opened with lock type 3 on a client-side connection for a query of the form
//   SELECT "FIELD" FROM "TABLE"
// each record also carries the row identity of its row (rowid / ctid / ROWID), so that a write
// can be confined to that record; a table without one makes Open fail with a clear DbError.

#include "db/Connection.h"

#include <QString>
#include <functional>
#include <memory>
#include <string_view>

namespace ft::db {

// Field 0 of the current record. The view stays valid until MoveNext or Close.
struct FieldValue {
    bool isNull = true;
    std::u16string_view text;     // empty for Null
    bool exact = true;            // false: the stored value has no exact text form (never write it)
    QString toString() const;     // Null gives the empty text
};

class RecordSet {
public:
    RecordSet();
    ~RecordSet();
    RecordSet(const RecordSet&) = delete;
    RecordSet& operator=(const RecordSet&) = delete;

    void open(const QString& sql, Connection& connection, int cursorType, int lockType);
    // Called with the number of records read so far, every few hundred records, while a
    // client-side open reads the whole result.
    void setReadProgress(std::function<void(long long rowsRead)> progress);
    bool isOpen() const;
    void close();

    int recordCount() const;   // exact when client-side, else -1
    bool eof() const;
    int fieldCount() const;
    QString fieldName(int index) const;
    FieldValue value() const;  // field 0 of the current record
    void moveNext();
    void update();             // nothing changed through the record set: a no-op kept for the call order

    // Confinable record sets (a field query opened client-side with lock type 3):
    // " WHERE <this row>", with the value it was read with where other writers could have changed
    // it, for the current record. Throws DbError when the record set carries no row identity.
    void appendConfinement(QString& out) const;
    QString confinement() const;
    // Whether writing the current record's own text back leaves its stored value as it was (not
    // so for a number or a blob turned into text, say).
    bool rewriteKeepsValue() const;
    // How the confined writes of this record set behave.
    const WriteTraits& writeTraits() const;

    // Journaling, asked for before Open: what names a row in the journal, its values for the
    // current record given what its write returned, and the current record's value exactly as
    // stored (read through the connection where the text form is not the whole of it).
    void setJournaling(bool journaling);
    const QStringList& journalNames() const;
    QStringList journalIdentity(const QStringList& returned) const;
    QStringList journalBefore() const;
    StoredValue storedValue(Connection& connection) const;

private:
    friend class Connection;
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace ft::db
