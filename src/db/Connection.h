#pragma once
// A database connection driven the way the rest of the system expects of a record-set layer:
// set CursorLocation / Mode / the connection string, Open, Execute, Close.
// The engine is picked from the Server= value of the connection string:
//   an existing file path          -> embedded SQLite (never created by opening)
//   postgresql:// or postgres://   -> PostgreSQL through Qt's driver (Uid/Pwd from the string)
//   anything else                  -> the ODBC driver manager, the string unchanged plus "DBQ=<SID>;"

#include "db/ConfinableRead.h"
#include "db/DbError.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>
#include <optional>
#include <string_view>

class QSqlDatabase;

namespace ft::db {

class RecordSet;

enum class Engine { Sqlite, Postgres, Oracle, Other };

inline constexpr int adUseClient = 3;        // CursorLocation: whole result fetched, exact RecordCount
inline constexpr int adModeReadWrite = 3;    // Mode
inline constexpr int adOpenStatic = 3;       // cursor type
inline constexpr int adLockOptimistic = 3;   // lock type: records expose a row identity

class Connection {
public:
    Connection();
    ~Connection();                       // closes and releases the driver connection
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void setCursorLocation(int location);
    int cursorLocation() const;
    void setMode(int mode);
    int mode() const;
    void setConnectionString(const QString& text);
    const QString& connectionString() const;

    void open();                                   // with the stored connection string
    void open(const QString& connectionString);    // throws ConnectError / DbError
    bool isOpen() const;
    void close();

    // Execute: a query returns a record set positioned on its first record (client-side when
    // CursorLocation is 3); a statement is carried out and returns nullptr. Failures throw DbError.
    std::unique_ptr<RecordSet> execute(const QString& sql);

    // Runs one write statement confined to its record (the record set's confinement appended), so
    // that, when the database rejects it, that statement alone is undone and the surrounding
    // transaction stays usable. newText is what the record must hold afterwards, for the traits
    // that check it. Throws DbError when refused; ConnectionLost (below) when the connection or its
    // transaction can no longer be used.
    WriteResult executeConfined(const QString& sql, const WriteTraits& traits = {}, std::u16string_view newText = {},
                                QStringList* returned = nullptr);
    // Why the two texts of a record's statement cannot stand in it exactly, if they cannot.
    std::optional<TextProblem> writeProblem(std::u16string_view oldText, std::u16string_view newText) const;
    // Throws NotCleanable, with a message for the user, when the field cannot be cleaned.
    void checkCleanable(const QString& table, const QString& field);
    // Whether the query returns at least one record; reads no more than the first.
    bool hasRecords(const QString& query);

    // Writing a journaled value back (an undo): the row its identity names, still holding the
    // value given (nullopt: Null), set to a literal that stores the value exactly.
    void appendIdentityCondition(QString& out, const QStringList& names, const QStringList& values) const;
    void appendValueCondition(QString& out, const QString& quotedField, std::optional<std::u16string_view> value) const;
    void appendLiteral(QString& out, const StoredValue& value) const;
    void appendReturning(QString& out, const QStringList& names) const;
    WriteTraits tableTraits(const QString& table, const QString& field);

    // The transaction a run writes in: begun before it reads, so that it writes over what it read
    // (on SQLite this takes the write lock, and fails within seconds when another program holds it).
    void beginTransaction();
    void commit();
    void rollback();

    Engine engine() const;

    // Column names of a table in column order, read without fetching rows.
    QStringList columnNames(const QString& table);

    // Double quotes around a name, a double quote inside doubled.
    static QString quoteIdentifier(const QString& name);
    // Apostrophes around a text, an apostrophe inside doubled.
    static QString quoteText(const QString& text);
    // The same, appended to out without an intermediate copy (one statement per record).
    static void appendQuotedText(QString& out, QStringView text);
    // SELECT "FIELD" FROM "TABLE": the one form of query whose records carry a row identity.
    static QString fieldQuery(const QString& table, const QString& field);

    QSqlDatabase& database();   // open connection only

    // The state behind the connection: shared within the data-access layer only.
    struct Impl;

private:
    friend class RecordSet;
    std::unique_ptr<Impl> d;
};

// The connection or its transaction is gone: nothing further can be done on it.
class ConnectionLost : public DbError {
public:
    using DbError::DbError;
};

} // namespace ft::db
