#include "db/PostgresDialect.h"

#include "db/ConnectionImpl.h"
#include "db/ExactText.h"
#include "db/OdbcStatement.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <libpq-fe.h>

namespace ft::db {
namespace {

const char* const kUserTables =
    "CREATE TEMPORARY VIEW user_tables AS"
    " SELECT c.relname::varchar AS table_name"
    " FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace"
    " WHERE c.relkind IN ('r', 'p') AND NOT c.relispartition"
    " AND c.relowner = (SELECT r.oid FROM pg_catalog.pg_roles r WHERE r.rolname = current_user)"
    " AND n.nspname = ANY (pg_catalog.current_schemas(false))"
    " AND pg_catalog.pg_table_is_visible(c.oid)"
    " ORDER BY c.oid";

// The field's value as the bytes the server holds, in the client encoding (UTF-8): neither driver
// then gets the chance to drop a leading U+FEFF or to replace what is not valid UTF-8.
void appendStoredBytes(QString& out, const QString& quotedField)
{
    out.append(u"pg_catalog.textsend(").append(quotedField).append(u"::text)");
}

constexpr int kFetchRows = 10000;

// A statement under a savepoint of its own, sent as one message: a failure abandons only it, undone
// by the second message.
QString underSavepoint(const QString& sql)
{
    return QStringLiteral("SAVEPOINT ft_confined; ") + sql + QStringLiteral("; RELEASE SAVEPOINT ft_confined");
}
const char* const kUndoSavepoint = "ROLLBACK TO SAVEPOINT ft_confined; RELEASE SAVEPOINT ft_confined";

bool parseCtid(const QString& text, std::int64_t& packed)
{
    // "(block,item)"
    if (!text.startsWith(QLatin1Char('(')) || !text.endsWith(QLatin1Char(')')))
        return false;
    const QStringList parts = text.mid(1, text.size() - 2).split(QLatin1Char(','));
    if (parts.size() != 2)
        return false;
    bool okBlock = false;
    bool okItem = false;
    const quint64 block = parts[0].toULongLong(&okBlock);
    const quint64 item = parts[1].toULongLong(&okItem);
    if (!okBlock || !okItem || block > 0xffffffffULL || item > 0xffffULL)
        return false;
    packed = std::int64_t((block << 16) | item);
    return true;
}

// The one value of a catalogue query, or nothing when it has no row. Throws DbError naming callerSql.
std::optional<QStringList> oneRow(Connection::Impl& c, const QString& sql, const QString& callerSql, int columns = 1)
{
    QSqlQuery q = c.newQuery();
    if (!c.execGuarded(q, sql, true))
        throw DbError(ErrorText(q.lastError()), callerSql);
    if (!q.next())
        return std::nullopt;
    QStringList row;
    for (int i = 0; i < columns; ++i)
        row << q.value(i).toString();
    return row;
}

} // namespace

void PostgresDialect::prepareSession(Connection::Impl& c)
{
    // Qt names the handle's type after the typedef or after the struct it stands for, by version.
    const QVariant handle = c.db.driver()->handle();
    if (handle.isValid() && (qstrcmp(handle.typeName(), "PGconn*") == 0 || qstrcmp(handle.typeName(), "pg_conn*") == 0))
        native_ = *static_cast<PGconn* const*>(handle.constData());
    const QString probe = QStringLiteral("SELECT (pg_catalog.to_regclass('user_tables') IS NULL)::int");
    if (oneRow(c, probe, probe).value_or(QStringList{}).value(0) == QLatin1String("1")) {
        // Without the right to create temporary objects the table list fails later, with the
        // database's own message; the connection itself is fine.
        QSqlQuery view = c.newQuery();
        view.exec(QString::fromLatin1(kUserTables));
    }
    // Texts go into statements with their apostrophes doubled and nothing else escaped, which is
    // exact only while a backslash is an ordinary character. Servers may still have it otherwise.
    QSqlQuery set = c.newQuery();
    set.exec(QStringLiteral("SET standard_conforming_strings = on"));
    const QString check = QStringLiteral("SELECT pg_catalog.current_setting('standard_conforming_strings'),"
                                         " pg_catalog.pg_client_encoding()");
    const QStringList settings = oneRow(c, check, check, 2).value_or(QStringList{});
    if (settings.value(0) != QLatin1String("on")) {
        textsUnsafe_ = QStringLiteral("The server reads a backslash in a text as an escape character "
                                      "(standard_conforming_strings is off) and this session could not switch that "
                                      "off, so texts cannot be written exactly. Nothing was changed.");
    } else if (settings.value(1).compare(QLatin1String("UTF8"), Qt::CaseInsensitive) != 0) {
        textsUnsafe_ = QStringLiteral("The session exchanges texts in %1, not UTF-8, so texts cannot be written "
                                      "exactly. Nothing was changed.")
                           .arg(settings.value(1));
    } else {
        textsUnsafe_.clear();
    }
}

QString PostgresDialect::firstRecordQuery(const QString& query) const
{
    return query + QStringLiteral(" LIMIT 1");
}

void PostgresDialect::checkCleanable(Connection::Impl& c, const QString& table, const QString& field)
{
    if (!textsUnsafe_.isEmpty())
        throw NotCleanable(textsUnsafe_);
    checkRelation(c, table, field);
    // Only the string types (text, varchar, char and domains over them) hold what the text
    // functions work on; anything else would be rewritten through its text form.
    const QString sql = QStringLiteral("SELECT t.typcategory, pg_catalog.format_type(a.atttypid, a.atttypmod)"
                                       " FROM pg_catalog.pg_attribute a JOIN pg_catalog.pg_type t ON t.oid = a.atttypid"
                                       " WHERE a.attrelid = pg_catalog.to_regclass(%1) AND a.attname = %2"
                                       " AND a.attnum > 0 AND NOT a.attisdropped")
                            .arg(Connection::quoteText(Connection::quoteIdentifier(table)), Connection::quoteText(field));
    const std::optional<QStringList> type = oneRow(c, sql, sql, 2);
    if (type && type->value(0) != QLatin1String("S"))
        throw NotCleanable(QStringLiteral("The field \"%1\" holds values of type %2, not text; only text fields (text, "
                                          "varchar, char) can be cleaned. Nothing was changed.")
                               .arg(field, type->value(1)));
}

void PostgresDialect::checkRelation(Connection::Impl& c, const QString& table, const QString& field) const
{
    const QString sql = Connection::fieldQuery(table, field);
    // Only plain and partitioned tables: a view has no ctid of its own, and one with columns named
    // like it must not pass for a table.
    const QString kindSql = QStringLiteral("SELECT c.relkind FROM pg_catalog.pg_class c WHERE c.oid = pg_catalog.to_regclass(%1)")
                                .arg(Connection::quoteText(Connection::quoteIdentifier(table)));
    const auto callerQueryFails = [&](QString& text) {
        QSqlQuery probe = c.newQuery();
        if (c.execGuarded(probe, sql + QStringLiteral(" WHERE 1=0"), true))
            return false;
        text = ErrorText(probe.lastError());
        return true;
    };
    QString failure;
    const std::optional<QStringList> kind = oneRow(c, kindSql, sql);
    if (!kind && callerQueryFails(failure))
        throw DbError(failure, sql);
    if (!kind || (kind->value(0) != QLatin1String("r") && kind->value(0) != QLatin1String("p")))
        throw NoRowIdentity(table, sql);
    if (callerQueryFails(failure))
        throw DbError(failure, sql);
}

void PostgresDialect::readConfinable(Connection::Impl& c, ConfinableRead& out)
{
    const QString sql = Connection::fieldQuery(out.table, out.field);
    const QString qTable = Connection::quoteIdentifier(out.table);
    const QString& qField = out.quotedField;
    checkRelation(c, out.table, out.field);

    // tableoid as well: the rows of a partitioned or inherited table share ctids.
    QString readSql = QStringLiteral("SELECT ");
    appendStoredBytes(readSql, qField);
    readSql.append(u", tableoid::int8, ctid::text FROM ").append(qTable);
    // Read through a cursor, a batch at a time: the ODBC driver would otherwise hold the whole
    // result in memory as well. A cursor lives in a transaction; a read outside the run's own (a
    // dry run) gets one of its own, which holds no lock that keeps writers waiting.
    const bool ownTransaction = !c.inTransaction;
    if (ownTransaction && !c.db.transaction())
        throw DbError(ErrorText(c.db.lastError()), sql);
    try {
        c.run(QStringLiteral("DECLARE ft_read NO SCROLL CURSOR FOR ") + readSql);
        std::u16string text;
        for (bool more = true; more;) {
            QSqlQuery q = c.newQuery();
            if (!q.exec(QStringLiteral("FETCH FORWARD %1 FROM ft_read").arg(kFetchRows)))
                throw DbError(ErrorText(q.lastError()), sql);
            int fetched = 0;
            while (q.next()) {
                ++fetched;
                const QVariant value = q.value(0);
                std::uint8_t flags = 0;
                if (value.isNull()) {
                    out.values.appendNull();
                } else {
                    const QByteArray bytes = value.toByteArray();
                    if (exact::decodeUtf8(std::string_view(bytes.constData(), std::size_t(bytes.size())), text)) {
                        out.values.append(text);
                    } else {
                        flags = ConfinableRead::Inexact;
                        out.values.append(QString::fromUtf8(bytes));
                    }
                }
                out.flags.push_back(flags);
                bool ok = false;
                const uint oid = q.value(1).toUInt(&ok);
                std::int64_t packed = 0;
                if (!ok || !parseCtid(q.value(2).toString(), packed))
                    throw DbError(QStringLiteral("The database returned a row identity that cannot be read."), sql);
                out.oids.push_back(oid);
                out.numbers.push_back(packed);
                out.rowRead();
            }
            if (q.lastError().isValid())
                throw DbError(ErrorText(q.lastError()), sql);
            more = fetched == kFetchRows;
        }
        c.run(QStringLiteral("CLOSE ft_read"));
    } catch (const DbError& e) {
        if (ownTransaction)
            c.db.rollback();
        throw DbError(e.description(), sql);
    }
    if (ownTransaction)
        c.db.rollback();   // nothing was written; the snapshot goes
    out.traits = WriteTraits{};   // a value condition and a savepoint on every statement
    if (out.journaling) {
        out.journalNames = journalNames(c, out.table);
        out.traits.returnIdentity = true;
    }
}

QStringList PostgresDialect::journalNames(Connection::Impl& c, const QString& table) const
{
    // A key outlives every rewrite of the table; without one, the row's place after the write and
    // the transaction that wrote it (so a row moved since, or a new row in its place, is not taken
    // for it).
    const QString sql =
        QStringLiteral("SELECT a.attname FROM pg_catalog.pg_index i JOIN pg_catalog.pg_attribute a"
                       " ON a.attrelid = i.indrelid AND a.attnum = ANY (i.indkey)"
                       " WHERE i.indrelid = pg_catalog.to_regclass(%1) AND i.indisprimary"
                       " ORDER BY pg_catalog.array_position(i.indkey::int2[], a.attnum)")
            .arg(Connection::quoteText(Connection::quoteIdentifier(table)));
    QSqlQuery q = c.newQuery();
    if (!c.execGuarded(q, sql, true))
        throw DbError(ErrorText(q.lastError()), sql);
    QStringList names;
    while (q.next())
        names << Connection::quoteIdentifier(q.value(0).toString());
    // The table's file too: a rewrite (VACUUM FULL, CLUSTER) moves every row, and a ctid then
    // names whichever row landed there.
    if (names.isEmpty())
        names = QStringList{QStringLiteral("tableoid"), QStringLiteral("ctid"), QStringLiteral("xmin"),
                            QStringLiteral("pg_catalog.pg_relation_filenode(tableoid)")};
    return names;
}

QStringList PostgresDialect::journalIdentity(const ConfinableRead&, std::size_t, const QStringList& returned) const
{
    return returned;
}

QStringList PostgresDialect::journalBefore(const ConfinableRead& read, std::size_t row) const
{
    if (!read.journalNames.contains(QLatin1String("ctid")))
        return {};   // a key does not move
    const quint64 packed = quint64(read.numbers[row]);
    QString ctid;
    ctid.reserve(24);
    ctid.append(u'(').append(QString::number(packed >> 16)).append(u',').append(QString::number(packed & 0xffffU)).append(u')');
    return QStringList{QString::number(read.oids[row]), ctid};
}

void PostgresDialect::appendReturning(QString& out, const QStringList& names) const
{
    for (qsizetype i = 0; i < names.size(); ++i)
        out.append(i == 0 ? u" RETURNING " : u", ").append(names[i]).append(u"::text");
}

void PostgresDialect::appendValueCondition(QString& out, const QString& quotedField, std::optional<std::u16string_view> value) const
{
    if (!value) {
        out.append(u" AND ").append(quotedField).append(u" IS NULL");
        return;
    }
    // The bytes the server holds, as the read took them.
    out.append(u" AND ");
    appendStoredBytes(out, quotedField);
    out.append(u" = pg_catalog.decode('");
    exact::appendHex(out, exact::toUtf8(*value));   // hex: no escape or encoding can touch it
    out.append(u"', 'hex')");
}

WriteResult PostgresDialect::executeConfined(Connection::Impl& c, const QString& sql, const WriteTraits& traits,
                                             std::u16string_view, QStringList* returned)
{
    const bool savepoint = traits.statementSavepoint && c.inTransaction;
    if (!native_)
        return executeBatched(c, sql, savepoint, returned);
    return executeNative(c, sql, savepoint, returned);
}

WriteResult PostgresDialect::executeBatched(Connection::Impl& c, const QString& sql, bool savepoint, QStringList* returned)
{
    // Through ODBC: the same three commands in one execution on a statement handle of our own;
    // the driver gives a result for each, and the statement's is the second.
    if (!odbc_)
        odbc_ = std::make_unique<OdbcStatement>(OdbcConnectionHandle(c.db));
    std::vector<OdbcStatement::Result> results;
    QString error;
    const QString message =
        savepoint ? underSavepoint(sql) : sql;
    if (odbc_->execute(message, results, error)) {
        const std::size_t at = savepoint ? 1 : 0;
        const OdbcStatement::Result result = results.size() > at ? results[at] : OdbcStatement::Result{};
        if (returned && !result.firstRow.isEmpty())
            *returned = result.firstRow;
        return result.rows == 0 ? WriteResult::NotFound : WriteResult::Written;
    }
    if (!savepoint) {
        if (c.inTransaction || !c.alive())
            throw ConnectionLost(error, sql);
        throw DbError(error, sql);
    }
    // A failed savepoint leaves none to go back to: the transaction was gone already.
    QString undoError;
    if (!odbc_->execute(QString::fromLatin1(kUndoSavepoint), results, undoError)) {
        c.inTransaction = false;
        throw ConnectionLost(error, sql);
    }
    throw DbError(error, sql);
}

void PostgresDialect::connectionClosing()
{
    odbc_.reset();   // before the driver lets go of its connection
}

WriteResult PostgresDialect::executeNative(Connection::Impl& c, const QString& sql, bool savepoint, QStringList* returned)
{
    // A failed statement abandons the whole transaction, so it runs under a savepoint of its own.
    // The three commands travel as one message; the rollback, when needed, as a second.
    const QByteArray message = (savepoint ? underSavepoint(sql) : sql).toUtf8();
    const auto lost = [&](const QString& text) {
        c.inTransaction = false;
        return ConnectionLost(text.trimmed().isEmpty() ? QStringLiteral("The connection was lost.") : text.trimmed(), sql);
    };
    if (!PQsendQuery(native_, message.constData()))
        throw lost(QString::fromUtf8(PQerrorMessage(native_)));
    const int statementAt = savepoint ? 1 : 0;
    int index = 0;
    int failedAt = -1;
    QString error;
    long long affected = 0;
    while (PGresult* result = PQgetResult(native_)) {
        const ExecStatusType status = PQresultStatus(result);
        if (status == PGRES_FATAL_ERROR || status == PGRES_BAD_RESPONSE || status == PGRES_NONFATAL_ERROR) {
            if (failedAt < 0) {
                failedAt = index;
                error = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
            }
        } else if (index == statementAt) {
            affected = status == PGRES_TUPLES_OK ? PQntuples(result) : QByteArray(PQcmdTuples(result)).toLongLong();
            if (returned && status == PGRES_TUPLES_OK && PQntuples(result) > 0) {
                returned->clear();
                for (int i = 0; i < PQnfields(result); ++i)
                    *returned << QString::fromUtf8(PQgetvalue(result, 0, i));
            }
        }
        PQclear(result);
        ++index;
    }
    if (failedAt < 0 && PQstatus(native_) != CONNECTION_OK)
        throw lost(QString::fromUtf8(PQerrorMessage(native_)));
    if (failedAt < 0)
        return affected == 0 ? WriteResult::NotFound : WriteResult::Written;
    if (PQstatus(native_) != CONNECTION_OK)
        throw lost(error);
    if (!savepoint) {
        if (c.inTransaction)
            throw lost(error);   // nothing keeps the transaction usable
        throw DbError(error.isEmpty() ? QStringLiteral("The database reported a failure without a description.") : error, sql);
    }
    if (failedAt != statementAt)   // the savepoint itself failed: the transaction was gone already
        throw lost(error);
    PGresult* undo = PQexec(native_, kUndoSavepoint);
    const bool undone = PQresultStatus(undo) == PGRES_COMMAND_OK;
    PQclear(undo);
    if (!undone)
        throw lost(error);
    throw DbError(error.isEmpty() ? QStringLiteral("The database reported a failure without a description.") : error, sql);
}

void PostgresDialect::appendConfinement(QString& out, const ConfinableRead& read, std::size_t row) const
{
    const quint64 packed = quint64(read.numbers[row]);
    out.append(u" WHERE tableoid = ")
        .append(QString::number(read.oids[row]))
        .append(u" AND ctid = '(")
        .append(QString::number(packed >> 16))
        .append(u',')
        .append(QString::number(packed & 0xffffU))
        .append(u")'");
    appendValueCondition(out, read.quotedField,
                               read.values.isNull(row) ? std::nullopt : std::optional<std::u16string_view>(read.values.text(row)));
    if (read.traits.returnIdentity)
        appendReturning(out, read.journalNames);
}

} // namespace ft::db
