/*
 * Holds the behaviour engines share unless their dialect overrides it, the factory that picks a
 * dialect per engine, and GenericDialect for ODBC engines with no dialect of their own. beginWrite
 * opens the transaction and marks c.inTransaction; executeConfined runs a confined statement on
 * the connection's writer query and turns the affected-row count into a WriteResult. The condition
 * and literal builders quote text through Connection::appendQuotedText. In GenericDialect every
 * step that needs a row identity throws NoRowIdentity, so such a field can be browsed but not
 * cleaned.
 */
#include "db/Dialect.h"

#include "db/ConnectionImpl.h"
#include "db/ExactText.h"
#include "db/OracleDialect.h"
#include "db/PostgresDialect.h"
#include "db/SqliteDialect.h"

#include <QSqlQuery>

namespace ft::db {
namespace {

// An engine reached through ODBC that we know nothing of: it can be browsed, not cleaned.
class GenericDialect : public Dialect {
public:
    void prepareSession(Connection::Impl&) override {}
    // No row limit is known for such an engine, so the whole query is returned unchanged.
    QString firstRecordQuery(const QString& query) const override { return query; }
    void checkCleanable(Connection::Impl&, const QString& table, const QString& field) override
    {
        // Each of these throws NoRowIdentity, with the field's SELECT as its SQL.
        throw NoRowIdentity(table, Connection::fieldQuery(table, field));
    }
    void readConfinable(Connection::Impl&, ConfinableRead& out) override
    {
        throw NoRowIdentity(out.table, Connection::fieldQuery(out.table, out.field));
    }
    void appendConfinement(QString&, const ConfinableRead& read, std::size_t) const override
    {
        throw NoRowIdentity(read.table, Connection::fieldQuery(read.table, read.field));
    }
    QStringList journalIdentity(const ConfinableRead& read, std::size_t, const QStringList&) const override
    {
        throw NoRowIdentity(read.table, Connection::fieldQuery(read.table, read.field));
    }
    void appendValueCondition(QString& out, const QString& quotedField, std::optional<std::u16string_view> value) const override
    {
        out.append(u" AND ").append(quotedField);
        // In SQL, "= NULL" never matches, so a Null value is tested with IS NULL: field f gives "
        // AND f IS NULL".
        if (!value) {
            out.append(u" IS NULL");
            return;
        }
        out.append(u" = ");
        Connection::appendQuotedText(out, exact::toQString(*value));
    }
};

} // namespace

// When a detail is given, it follows the sentence after one blank.
NoRowIdentity::NoRowIdentity(const QString& table, const QString& sql, const QString& detail)
    : DbError(QStringLiteral("The table \"%1\" has no row identity, so changes cannot be confined to single records.%2")
                  .arg(table, detail.isEmpty() ? QString() : QLatin1Char(' ') + detail),
              sql)
{
}

std::unique_ptr<Dialect> Dialect::forEngine(Engine engine)
{
    switch (engine) {
    case Engine::Sqlite: return std::make_unique<SqliteDialect>();
    case Engine::Postgres: return std::make_unique<PostgresDialect>();
    case Engine::Oracle: return std::make_unique<OracleDialect>();
    case Engine::Other: break;
    }
    return std::make_unique<GenericDialect>();
}

void Dialect::beginWrite(Connection::Impl& c)
{
    // "BEGIN" stands as the SQL of the error; inTransaction is set only once the transaction has
    // started.
    if (!c.db.transaction())
        throw DbError(ErrorText(c.db.lastError()), QStringLiteral("BEGIN"));
    c.inTransaction = true;
}

std::optional<TextProblem> Dialect::writeProblem(std::u16string_view oldText, std::u16string_view newText) const
{
    // Half of a character never gets this far: a value read with one is not exact, and a new text
    // with one is not computed. A NUL would end the statement's text.
    for (const std::u16string_view text : {oldText, newText}) {
        // Both texts are checked, and a NUL in either one gives an Inexact problem.
        if (text.find(u'\0') != std::u16string_view::npos)
            return TextProblem{TextProblem::Kind::Inexact,
                               QStringLiteral("The text holds a character that cannot be written exactly (a NUL or half "
                                              "of a character); the record was left unchanged")};
    }
    return std::nullopt;
}

bool Dialect::rewriteKeepsValue(const ConfinableRead&, std::size_t) const
{
    return true;
}

WriteResult Dialect::executeConfined(Connection::Impl& c, const QString& sql, const WriteTraits& traits,
                                     std::u16string_view, QStringList*)
{
    QSqlQuery& q = c.writer();
    // Only a count of exactly 0 means NotFound; a driver's -1 for an unknown count is taken as
    // Written.
    if (c.execGuarded(q, sql, traits.statementSavepoint))
        return q.numRowsAffected() == 0 ? WriteResult::NotFound : WriteResult::Written;
    // The error's type is no guide, so the connection itself is asked.
    const QString text = ErrorText(q.lastError());
    // The connection is probed for liveness unless the dialect's failures abort an open
    // transaction; a dead connection gives ConnectionLost, and anything else gives DbError.
    if (!(failureAbortsTransaction() && c.inTransaction) && !c.alive())
        throw ConnectionLost(text, sql);
    throw DbError(text, sql);
}

StoredValue Dialect::storedValue(Connection::Impl&, const ConfinableRead& read, std::size_t row) const
{
    // A Null row gives a default StoredValue; otherwise the text that was read is kept as UTF-8
    // bytes.
    if (read.values.isNull(row))
        return {};
    return StoredValue::text(read.values.text(row));
}

QStringList Dialect::journalBefore(const ConfinableRead&, std::size_t) const
{
    return {};
}

void Dialect::appendReturning(QString&, const QStringList&) const {}

void Dialect::appendIdentityCondition(QString& out, const QStringList& names, const QStringList& values) const
{
    for (qsizetype i = 0; i < names.size(); ++i) {
        // The first pair opens with " WHERE " and later ones with " AND "; a missing value is
        // quoted as an empty string. Example: names id and ver with values 7 and 2 give " WHERE id
        // = <7 quoted> AND ver = <2 quoted>".
        out.append(i == 0 ? u" WHERE " : u" AND ").append(names[i]).append(u" = ");
        Connection::appendQuotedText(out, values.value(i));
    }
}

void Dialect::appendLiteral(QString& out, const StoredValue& value) const
{
    // Text is decoded from its stored UTF-8 with exact::fromUtf8, so a leading U+FEFF is kept in
    // the literal.
    if (value.kind == StoredValue::Kind::Null)
        out.append(u"NULL");
    else
        Connection::appendQuotedText(out, exact::fromUtf8(value.data));
}

WriteTraits Dialect::tableTraits(Connection::Impl&, const QString&, const QString&)
{
    return WriteTraits{};
}

StoredValue StoredValue::text(std::u16string_view text)
{
    return StoredValue{Kind::Text, exact::toUtf8(text)};
}

bool Dialect::failureAbortsTransaction() const
{
    return false;
}

QString Dialect::aliveProbe() const
{
    return QStringLiteral("SELECT 1");
}

} // namespace ft::db
