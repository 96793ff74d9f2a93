#pragma once
// SQLite through its own handle. A run takes the write lock before it reads (BEGIN IMMEDIATE), so
// nothing else can change the table between the read and the commit; values are read in SQLite's
// own text form, the one its REPLACE and comparisons work on, storage class and encoding kept in
// view.

#include "db/ConnectionImpl.h"
#include "db/Dialect.h"

namespace ft::db {

class SqliteDialect : public Dialect {
public:
    enum class Encoding { Utf8, Utf16le, Utf16be };

    void prepareSession(Connection::Impl& c) override;
    QString firstRecordQuery(const QString& query) const override;
    void checkCleanable(Connection::Impl& c, const QString& table, const QString& field) override;
    void beginWrite(Connection::Impl& c) override;
    void readConfinable(Connection::Impl& c, ConfinableRead& out) override;
    void appendConfinement(QString& out, const ConfinableRead& read, std::size_t row) const override;
    std::optional<TextProblem> writeProblem(std::u16string_view oldText, std::u16string_view newText) const override;
    bool rewriteKeepsValue(const ConfinableRead& read, std::size_t row) const override;
    WriteResult executeConfined(Connection::Impl& c, const QString& sql, const WriteTraits& traits,
                                std::u16string_view newText, QStringList* returned) override;
    void connectionClosing() override;

    QStringList journalIdentity(const ConfinableRead& read, std::size_t row, const QStringList& returned) const override;
    StoredValue storedValue(Connection::Impl& c, const ConfinableRead& read, std::size_t row) const override;
    void appendIdentityCondition(QString& out, const QStringList& names, const QStringList& values) const override;
    void appendValueCondition(QString& out, const QString& quotedField, std::optional<std::u16string_view> value) const override;
    void appendLiteral(QString& out, const StoredValue& value) const override;
    WriteTraits tableTraits(Connection::Impl& c, const QString& table, const QString& field) override;

    // How long a run waits for another program's write lock before it gives up, and how long its
    // commit waits for readers to finish.
    static constexpr int kLockWaitMs = 2000;
    static constexpr int kCommitWaitMs = 10000;
    static inline const QString kLocked = QStringLiteral(
        "The database is locked by another program, so nothing was written. Try again once that program has "
        "finished its changes.");

private:
    // " AND CAST("F" AS BLOB) = X'...'": the value's bytes as stored, whatever its class.
    void appendStoredBytesCondition(QString& out, const QString& quotedField, std::u16string_view text) const;
    // Whether a quoted literal stores this text exactly in this database.
    bool literalIsExact(std::u16string_view text) const;
    // A text as the database stores it: its bytes in the database's encoding.
    QByteArray stored(std::u16string_view text) const;
    bool decodeStored(std::string_view bytes, std::u16string& out) const;
    WriteTraits analyseTable(sqlite3* handle, const QString& table, const QString& field) const;
    // The name rowid goes by in the table; throws NoRowIdentity when it has none.
    QString rowidName(sqlite3* handle, const QString& table, const QString& sql) const;
    void stepCached(sqlite3* handle, SqliteStatement& cached, const char* sql);

    Encoding encoding_ = Encoding::Utf8;
    SqliteStatement savepoint_;
    SqliteStatement release_;
    SqliteStatement rollbackTo_;
};

} // namespace ft::db
