#pragma once
// The whole result of SELECT "FIELD" FROM "TABLE" read so that each record can be written back
// confined to its own row: every value in the text form the engine's own functions work on, a few
// facts per value, and the row identity in whichever form the engine has.

#include "db/ChunkedArray.h"
#include "db/CompactColumn.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <string_view>
#include <cstdint>
#include <functional>

namespace ft::db {

// How the confined writes into one field behave; decided when its records are read.
struct WriteTraits {
    bool valueCondition = true;       // the row condition also asks for the value the run read
    bool statementSavepoint = true;   // a refused statement is undone by a savepoint of its own
    bool verifyStored = false;        // the statement returns what it stored, compared with the new text
    bool returnIdentity = false;      // the statement returns what names its row in the journal
};

// A value exactly as stored, for putting it back: its storage class and its content.
struct StoredValue {
    enum class Kind : std::uint8_t { Null, Text, Integer, Real, Blob };
    Kind kind = Kind::Null;
    QByteArray data;   // Text: UTF-8; Integer: decimal digits; Real: decimal that reads back exactly; Blob: bytes

    static StoredValue text(std::u16string_view text);
    bool operator==(const StoredValue&) const = default;
};

// Why a record's texts cannot go into its statement exactly, as reported for that record.
struct TextProblem {
    enum class Kind { Inexact, TooLong };
    Kind kind;
    QString description;
};

enum class WriteResult {
    Written,    // the statement changed its record as computed
    NotFound,   // no row still held the value the run read: changed or deleted since
    NotExact,   // the database stored something else than the new text; undone
};

struct ConfinableRead {
    enum Flag : std::uint8_t {
        NotText = 1,   // stored as a number or a blob, read in its text form
        Inexact = 2,   // the stored value has no exact text form (invalid in the encoding)
    };

    QString table;
    QString field;
    QString quotedField;                    // the field's name as it stands in SQL
    WriteTraits traits;

    CompactColumn values;                   // Null kept apart from the empty text
    ChunkedArray<std::uint8_t> flags;       // per record, Flag bits
    ChunkedArray<std::int64_t> numbers;     // SQLite rowid; PostgreSQL ctid as block << 16 | item
    ChunkedArray<std::uint32_t> oids;       // PostgreSQL tableoid
    CompactColumn texts;                    // Oracle ROWID
    QString identityColumn;                 // SQLite: rowid, _rowid_ or oid
    bool journaling = false;                // asked for before the read: rows are to be journaled
    QStringList journalNames;               // what names a row in the journal, as SQL names

    // Told the number of records read so far, every few hundred records.
    std::function<void(long long)> progress;

    std::uint8_t flagsAt(std::size_t row) const { return flags.size() > row ? flags[row] : 0; }
    void rowRead() const
    {
        if (progress && values.size() % 512 == 0)
            progress(static_cast<long long>(values.size()));
    }
};

} // namespace ft::db
