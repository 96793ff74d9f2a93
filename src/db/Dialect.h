#pragma once
// What differs between the database engines, each answered in one place: how a session is set up,
// how a run's transaction starts, how a record is tied to its row (identity, and the value it was
// read with), the text form a value is read in, and which texts a statement can carry exactly.
// The connection, the record set and the cleaning run ask; they do not branch on the engine.

#include "db/ConfinableRead.h"
#include "db/Connection.h"

#include <QString>
#include <memory>
#include <optional>
#include <string_view>

namespace ft::db {

class Dialect {
public:
    virtual ~Dialect() = default;
    static std::unique_ptr<Dialect> forEngine(Engine engine);

    // Right after the connection opens, before any statement that carries a text.
    virtual void prepareSession(Connection::Impl& c) = 0;
    // The query cut to its first record: enough to tell whether a table has records.
    virtual QString firstRecordQuery(const QString& query) const = 0;
    // Throws NotCleanable (one clear message) when the field cannot be cleaned exactly.
    virtual void checkCleanable(Connection::Impl& c, const QString& table, const QString& field) = 0;
    // Starts the transaction a run writes in. A run begins it before it reads its records.
    virtual void beginWrite(Connection::Impl& c);
    // Reads every record of SELECT "field" FROM "table" with its row identity. Throws DbError,
    // with a clear text when the table has no row identity.
    virtual void readConfinable(Connection::Impl& c, ConfinableRead& out) = 0;
    // " WHERE <this row> [AND <the value read>]", and whatever the statement must return.
    virtual void appendConfinement(QString& out, const ConfinableRead& read, std::size_t row) const = 0;
    // Whether both texts of a record's statement can stand in it exactly.
    virtual std::optional<TextProblem> writeProblem(std::u16string_view oldText, std::u16string_view newText) const;
    // Whether a statement that writes a record's own text back leaves the stored value as it was.
    virtual bool rewriteKeepsValue(const ConfinableRead& read, std::size_t row) const;
    // Runs one confined write statement; what it returns for the journal goes to returned. Throws
    // DbError when the database refuses it (with that statement undone), ConnectionLost when the
    // connection or its transaction is gone.
    virtual WriteResult executeConfined(Connection::Impl& c, const QString& sql, const WriteTraits& traits,
                                        std::u16string_view newText, QStringList* returned);

    // The journal. What names a written row there (values for read.journalNames), given what its
    // statement returned; the value it held, exactly; and the SQL that finds it again later.
    virtual QStringList journalIdentity(const ConfinableRead& read, std::size_t row, const QStringList& returned) const = 0;
    virtual StoredValue storedValue(Connection::Impl& c, const ConfinableRead& read, std::size_t row) const;
    // Where a write moves its row: the row's place as read (the leading identity values), for
    // following it later; empty where rows stay put.
    virtual QStringList journalBefore(const ConfinableRead& read, std::size_t row) const;
    // What a statement must return for the journal to follow a row it moves (nothing where rows
    // stay put).
    virtual void appendReturning(QString& out, const QStringList& names) const;
    // " AND "-joined name = value conditions for a journaled identity.
    virtual void appendIdentityCondition(QString& out, const QStringList& names, const QStringList& values) const;
    // The field (its name as it stands in SQL) still holds this text (nullopt: Null), exactly.
    virtual void appendValueCondition(QString& out, const QString& quotedField, std::optional<std::u16string_view> value) const = 0;
    // A literal that stores exactly this value.
    virtual void appendLiteral(QString& out, const StoredValue& value) const;
    // How writes into a field behave when they are not a run over its records (an undo): the value
    // condition always, the rest as for a run.
    virtual WriteTraits tableTraits(Connection::Impl& c, const QString& table, const QString& field);
    // A statement that succeeds on any working connection.
    virtual QString aliveProbe() const;
    // Whether a failed statement leaves the whole transaction unusable (undone by a savepoint).
    virtual bool failureAbortsTransaction() const;
    // The connection is about to close: let go of anything prepared on it.
    virtual void connectionClosing() {}
};

// The table has no row identity (a view, a WITHOUT ROWID table, an unknown engine).
class NoRowIdentity : public DbError {
public:
    NoRowIdentity(const QString& table, const QString& sql, const QString& detail = {});
};

} // namespace ft::db
