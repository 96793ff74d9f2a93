#pragma once
// PostgreSQL, through Qt's driver or through ODBC. Other sessions may write while a run goes on,
// so each write names its row by table and ctid and also asks for the exact value the run read;
// a row changed since matches nothing and is reported. The session is made to read a backslash in
// a text as an ordinary character before any text is sent.

#include "db/Dialect.h"

namespace ft::db {

class PostgresDialect : public Dialect {
public:
    void prepareSession(Connection::Impl& c) override;
    QString firstRecordQuery(const QString& query) const override;
    void checkCleanable(Connection::Impl& c, const QString& table, const QString& field) override;
    void readConfinable(Connection::Impl& c, ConfinableRead& out) override;
    void appendConfinement(QString& out, const ConfinableRead& read, std::size_t row) const override;
    bool failureAbortsTransaction() const override { return true; }

private:
    // Throws NoRowIdentity for anything but a plain or partitioned table, DbError when the table or
    // the field is not there.
    void checkRelation(Connection::Impl& c, const QString& table, const QString& field) const;

    QString textsUnsafe_ = QStringLiteral("The session was not set up.");   // empty once texts are safe
};

} // namespace ft::db
