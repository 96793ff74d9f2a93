#pragma once
// PostgreSQL, through Qt's driver or through ODBC. Other sessions may write while a run goes on,
// so each write names its row by table and ctid and also asks for the exact value the run read;
// a row changed since matches nothing and is reported. The session is made to read a backslash in
// a text as an ordinary character before any text is sent.

#include "db/Dialect.h"

#include "db/OdbcStatement.h"

#include <memory>

struct pg_conn;

namespace ft::db {

class PostgresDialect : public Dialect {
public:
    void prepareSession(Connection::Impl& c) override;
    QString firstRecordQuery(const QString& query) const override;
    void checkCleanable(Connection::Impl& c, const QString& table, const QString& field) override;
    void readConfinable(Connection::Impl& c, ConfinableRead& out) override;
    void appendConfinement(QString& out, const ConfinableRead& read, std::size_t row) const override;
    bool failureAbortsTransaction() const override { return true; }
    void connectionClosing() override;
    WriteResult executeConfined(Connection::Impl& c, const QString& sql, const WriteTraits& traits,
                                std::u16string_view newText, QStringList* returned) override;
    QStringList journalIdentity(const ConfinableRead& read, std::size_t row, const QStringList& returned) const override;
    QStringList journalBefore(const ConfinableRead& read, std::size_t row) const override;
    void appendReturning(QString& out, const QStringList& names) const override;
    void appendValueCondition(QString& out, const QString& quotedField, std::optional<std::u16string_view> value) const override;

private:
    // Throws NoRowIdentity for anything but a plain or partitioned table, DbError when the table or
    // the field is not there.
    void checkRelation(Connection::Impl& c, const QString& table, const QString& field) const;

    // Through Qt's driver: one message of savepoint, statement and release, sent on the native
    // handle, so each write costs one round trip.
    WriteResult executeNative(Connection::Impl& c, const QString& sql, bool savepoint, QStringList* returned);
    WriteResult executeBatched(Connection::Impl& c, const QString& sql, bool savepoint, QStringList* returned);
    // What names a row in the journal: its primary key, or else where the write put it.
    QStringList journalNames(Connection::Impl& c, const QString& table) const;

    QString textsUnsafe_ = QStringLiteral("The session was not set up.");   // empty once texts are safe
    pg_conn* native_ = nullptr;   // Qt's driver's own connection; null through ODBC
    std::unique_ptr<OdbcStatement> odbc_;   // through ODBC: the statement the writes go through
};

} // namespace ft::db
