#include "db/RecordSet.h"

#include "db/RecordSetImpl.h"

#include <QLocale>
#include <QSqlRecord>

#include <sqlite3.h>

namespace ft::db {
namespace {

// Reads a double-quoted identifier at pos ("" inside stands for one "); advances pos past it.
bool readQuotedName(const QString& text, qsizetype& pos, QString& name)
{
    if (pos >= text.size() || text.at(pos) != QLatin1Char('"'))
        return false;
    name.clear();
    for (qsizetype i = pos + 1; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('"')) {
            name += text.at(i);
        } else if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
            name += QLatin1Char('"');
            ++i;
        } else {
            pos = i + 1;
            return true;
        }
    }
    return false;
}

bool readKeyword(const QString& text, qsizetype& pos, QLatin1String keyword)
{
    while (pos < text.size() && text.at(pos).isSpace())
        ++pos;
    if (text.mid(pos, keyword.size()).compare(keyword, Qt::CaseInsensitive) != 0)
        return false;
    pos += keyword.size();
    return true;
}

bool skipSpace(const QString& text, qsizetype& pos, bool required)
{
    const qsizetype start = pos;
    while (pos < text.size() && text.at(pos).isSpace())
        ++pos;
    return !required || pos > start;
}

// SELECT "FIELD" FROM "TABLE", and nothing more: the one query shape whose records can be tied
// to their rows.
bool parseFieldQuery(const QString& sql, QString& field, QString& table)
{
    qsizetype pos = 0;
    return readKeyword(sql, pos, QLatin1String("SELECT")) && skipSpace(sql, pos, true) && readQuotedName(sql, pos, field)
           && skipSpace(sql, pos, true) && readKeyword(sql, pos, QLatin1String("FROM")) && skipSpace(sql, pos, true)
           && readQuotedName(sql, pos, table) && skipSpace(sql, pos, false) && pos == sql.size();
}

DbError noIdentity(const QString& table, const QString& sql, const QString& detail = {})
{
    QString text = QStringLiteral("The table \"%1\" has no row identity, so changes cannot be confined to single records.").arg(table);
    if (!detail.isEmpty())
        text += QLatin1Char(' ') + detail;
    return DbError(text, sql);
}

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

// Field 0 of the statement's current row, as text exactly as Qt's driver would give it.
void appendSqliteValue(CompactColumn& column, sqlite3_stmt* statement, sqlite3* handle, const QString& sql)
{
    switch (sqlite3_column_type(statement, 0)) {
    case SQLITE_NULL:
        column.appendNull();
        return;
    case SQLITE_FLOAT:
        column.append(QString::number(sqlite3_column_double(statement, 0), 'g', QLocale::FloatingPointShortest));
        return;
    case SQLITE_BLOB:
        column.append(QString::fromUtf8(static_cast<const char*>(sqlite3_column_blob(statement, 0)), sqlite3_column_bytes(statement, 0)));
        return;
    default: {
        // Integers and texts: SQLite's own text, already UTF-16.
        const void* text = sqlite3_column_text16(statement, 0);
        if (!text)
            throw DbError(SqliteErrorText(handle), sql);
        const auto length = std::size_t(sqlite3_column_bytes16(statement, 0)) / sizeof(char16_t);
        column.append(std::u16string_view(static_cast<const char16_t*>(text), length));
    }
    }
}

} // namespace

QString FieldValue::toString() const
{
    return QString(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size()));
}

// ---- RecordSet::Impl --------------------------------------------------------------------------

void RecordSet::Impl::take(RecordSet& self, Connection::Impl& connection, QSqlQuery&& executed, const QString& callerSql)
{
    sql = callerSql;
    names = FieldNames(executed);
    clientSide = connection.cursorLocation == adUseClient;
    if (clientSide) {
        fetchAll(executed);
        executed = QSqlQuery();
    } else {
        query.emplace(std::move(executed));
        owner = &connection;
        connection.streaming.push_back(&self);
        positioned = false;
        atEnd = false;
    }
    open = true;
}

bool RecordSet::Impl::readSqlite(sqlite3* handle, const QString& readSql)
{
    QString error;
    const SqliteStatement statement = PrepareSqlite(handle, readSql, error);
    if (!statement)
        throw DbError(error, sql);
    sqlite3_stmt* s = statement.get();
    const int columns = sqlite3_column_count(s);
    int rc = SQLITE_ROW;
    if (columns == 0) {
        while (rc == SQLITE_ROW)
            rc = sqlite3_step(s);
        if (rc != SQLITE_DONE)
            throw DbError(SqliteErrorText(handle), sql);
        return false;   // a statement: carried out, nothing to read
    }
    for (int i = 0; i < columns; ++i)
        names << QString::fromUtf16(static_cast<const char16_t*>(sqlite3_column_name16(s, i)));
    clientSide = true;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        appendSqliteValue(values, s, handle, sql);
        if (identity == Identity::SqliteRowid) {
            if (sqlite3_column_type(s, 1) != SQLITE_INTEGER)
                throw DbError(QStringLiteral("The database returned a record without a row identity."), sql);
            rowNumbers.push_back(sqlite3_column_int64(s, 1));
        }
        rowRead();
    }
    if (rc != SQLITE_DONE)
        throw DbError(SqliteErrorText(handle), sql);
    row = 0;
    open = true;
    return true;
}

void RecordSet::Impl::fetchAll(QSqlQuery& q)
{
    while (q.next()) {
        const QVariant value = q.value(0);
        if (value.isNull())
            values.appendNull();
        else
            values.append(value.toString());
        switch (identity) {
        case Identity::None:
            break;
        case Identity::SqliteRowid: {
            const QVariant id = q.value(1);
            bool ok = false;
            const qlonglong number = id.toLongLong(&ok);
            if (id.isNull() || !ok)
                throw DbError(QStringLiteral("The database returned a record without a row identity."), sql);
            rowNumbers.push_back(number);
            break;
        }
        case Identity::PostgresCtid: {
            bool ok = false;
            const uint oid = q.value(1).toUInt(&ok);
            std::int64_t packed = 0;
            if (!ok || !parseCtid(q.value(2).toString(), packed))
                throw DbError(QStringLiteral("The database returned a row identity that cannot be read."), sql);
            tableOids.push_back(oid);
            rowNumbers.push_back(packed);
            break;
        }
        case Identity::OracleRowid: {
            const QVariant id = q.value(1);
            if (id.isNull())
                throw DbError(QStringLiteral("The database returned a record without a row identity."), sql);
            rowTexts.append(id.toString());
            break;
        }
        }
        rowRead();
    }
    if (q.lastError().isValid())
        throw DbError(ErrorText(q.lastError()), sql);
    row = 0;
}

void RecordSet::Impl::advance() const
{
    auto& q = const_cast<std::optional<QSqlQuery>&>(query);
    if (!q) {
        atEnd = true;
        return;
    }
    if (q->next()) {
        const QVariant value = q->value(0);
        currentNull = value.isNull();
        current = currentNull ? QString() : value.toString();
        return;
    }
    const QSqlError error = q->lastError();
    atEnd = true;
    currentNull = true;
    current.clear();
    if (error.isValid())
        throw DbError(ErrorText(error), sql);
}

void RecordSet::Impl::ensurePositioned() const
{
    if (!clientSide && !positioned) {
        positioned = true;
        advance();
    }
}

void RecordSet::Impl::requireOpen() const
{
    if (!open)
        throw DbError(QStringLiteral("The record set is not open."), sql);
}

bool RecordSet::Impl::atEof() const
{
    requireOpen();
    if (clientSide)
        return row >= values.size();
    ensurePositioned();
    return atEnd;
}

void RecordSet::Impl::requireCurrent() const
{
    if (atEof())
        throw DbError(QStringLiteral("There is no current record."), sql);
}

void RecordSet::Impl::detach()
{
    query.reset();
    owner = nullptr;
    if (!clientSide)
        reset();
}

void RecordSet::Impl::reset()
{
    query.reset();
    open = false;
    clientSide = false;
    names.clear();
    positioned = false;
    atEnd = false;
    currentNull = true;
    current.clear();
    values.clear();
    row = 0;
    identity = Identity::None;
    identityColumn.clear();
    rowNumbers.clear();
    tableOids.clear();
    rowTexts.clear();
}

// ---- RecordSet --------------------------------------------------------------------------------

RecordSet::RecordSet()
    : d(std::make_unique<Impl>())
{
}

RecordSet::~RecordSet()
{
    close();
}

void RecordSet::open(const QString& sql, Connection& connection, int cursorType, int lockType)
{
    (void)cursorType;   // every result is static: read once, in order
    if (d->open)
        throw DbError(QStringLiteral("The record set is already open."), sql);
    Connection::Impl& c = *connection.d;
    c.requireOpen();
    d->reset();
    d->sql = sql;

    QString field;
    QString table;
    QString readSql = sql;
    if (c.cursorLocation == adUseClient && lockType == adLockOptimistic && parseFieldQuery(sql, field, table)) {
        const QString qField = Connection::quoteIdentifier(field);
        const QString qTable = Connection::quoteIdentifier(table);
        // A query on the caller's text alone, to tell "no such table/field" from "no identity".
        const auto callerQueryFails = [&](QString& text) {
            QSqlQuery probe = c.newQuery();
            if (c.execGuarded(probe, sql + QStringLiteral(" WHERE 1=0")))
                return false;
            text = ErrorText(probe.lastError());
            return true;
        };
        QString failure;
        // What the catalogue says the name stands for. A name it does not know fails as the
        // caller's own query would, or, when that query works, has no identity to offer.
        const auto objectKind = [&](const QString& kindSql) {
            QSqlQuery kind = c.newQuery();
            if (!c.execGuarded(kind, kindSql))
                throw DbError(ErrorText(kind.lastError()), kindSql);
            if (!kind.next()) {
                if (callerQueryFails(failure))
                    throw DbError(failure, sql);
                throw noIdentity(table, sql);
            }
            return kind.value(0).toString();
        };
        switch (c.engine) {
        case Engine::Sqlite: {
            // Temporary objects shadow the database's own; views and WITHOUT ROWID tables have no
            // usable rowid.
            const QString type = objectKind(
                QStringLiteral("SELECT type FROM sqlite_temp_master WHERE name = %1 COLLATE NOCASE"
                               " UNION ALL SELECT type FROM main.sqlite_master WHERE name = %1 COLLATE NOCASE")
                    .arg(Connection::quoteText(table)));
            if (type != QLatin1String("table"))
                throw noIdentity(table, sql);
            QStringList columns;
            try {
                columns = connection.columnNames(table);
            } catch (const DbError& e) {
                throw DbError(e.description(), sql);
            }
            for (const char* alias : {"rowid", "_rowid_", "oid"}) {
                if (!columns.contains(QLatin1String(alias), Qt::CaseInsensitive)) {
                    d->identityColumn = QLatin1String(alias);
                    break;
                }
            }
            if (d->identityColumn.isEmpty())
                throw noIdentity(table, sql);
            QSqlQuery probe = c.newQuery();
            if (!probe.exec(QStringLiteral("SELECT %1 FROM %2 WHERE 0").arg(d->identityColumn, qTable)))
                throw noIdentity(table, sql);   // WITHOUT ROWID
            d->identity = Impl::Identity::SqliteRowid;
            readSql = QStringLiteral("SELECT %1, %2 FROM %3").arg(qField, d->identityColumn, qTable);
            break;
        }
        case Engine::Postgres: {
            // Only plain and partitioned tables: a view has no ctid of its own, and one with
            // columns named like it must not pass for a table.
            const QString relkind = objectKind(
                QStringLiteral("SELECT c.relkind FROM pg_catalog.pg_class c WHERE c.oid = pg_catalog.to_regclass(%1)")
                    .arg(Connection::quoteText(qTable)));
            if (relkind != QLatin1String("r") && relkind != QLatin1String("p"))
                throw noIdentity(table, sql);
            // tableoid as well: the rows of a partitioned or inherited table share ctids.
            readSql = QStringLiteral("SELECT %1, tableoid::int8, ctid::text FROM %2").arg(qField, qTable);
            if (callerQueryFails(failure))
                throw DbError(failure, sql);
            d->identity = Impl::Identity::PostgresCtid;
            break;
        }
        case Engine::Oracle: {
            readSql = QStringLiteral("SELECT %1, ROWID FROM %2").arg(qField, qTable);
            QSqlQuery probe = c.newQuery();
            if (!probe.exec(readSql + QStringLiteral(" WHERE 1=0"))) {
                const QString detail = ErrorText(probe.lastError());
                if (callerQueryFails(failure))
                    throw DbError(failure, sql);
                throw noIdentity(table, sql, detail);
            }
            d->identity = Impl::Identity::OracleRowid;
            break;
        }
        case Engine::Other:
            throw noIdentity(table, sql);
        }
    }

    const Impl::Identity identity = d->identity;
    try {
        bool read = false;
        if (c.sqlite && c.cursorLocation == adUseClient) {
            // The whole result straight from SQLite into the column, without a value object per cell.
            read = d->readSqlite(c.sqlite, readSql);
        } else {
            QSqlQuery q = c.newQuery();
            if (!q.exec(readSql))
                throw DbError(ErrorText(q.lastError()), sql);
            read = q.isSelect();
            if (read)
                d->take(*this, c, std::move(q), sql);
        }
        if (!read) {
            d->reset();   // a statement: carried out, nothing to read
            return;
        }
    } catch (...) {
        d->reset();
        throw;
    }
    if (identity != Impl::Identity::None) {
        while (d->names.size() > 1)
            d->names.removeLast();
    }
}

void RecordSet::setReadProgress(std::function<void(long long rowsRead)> progress)
{
    d->readProgress = std::move(progress);
}

bool RecordSet::isOpen() const
{
    return d->open;
}

void RecordSet::close()
{
    if (d->owner)
        d->owner->forget(this);
    d->owner = nullptr;
    d->reset();
}

int RecordSet::recordCount() const
{
    d->requireOpen();
    return d->clientSide ? int(d->values.size()) : -1;
}

bool RecordSet::eof() const
{
    return d->atEof();
}

int RecordSet::fieldCount() const
{
    d->requireOpen();
    return int(d->names.size());
}

QString RecordSet::fieldName(int index) const
{
    d->requireOpen();
    if (index < 0 || index >= d->names.size())
        throw DbError(QStringLiteral("The record set has no field %1.").arg(index), d->sql);
    return d->names.at(index);
}

FieldValue RecordSet::value() const
{
    d->requireCurrent();
    FieldValue v;
    if (d->clientSide) {
        v.isNull = d->values.isNull(d->row);
        v.text = d->values.text(d->row);
    } else {
        v.isNull = d->currentNull;
        v.text = std::u16string_view(reinterpret_cast<const char16_t*>(d->current.utf16()), std::size_t(d->current.size()));
    }
    return v;
}

void RecordSet::moveNext()
{
    d->requireCurrent();
    if (d->clientSide) {
        ++d->row;
        return;
    }
    d->advance();
    if (d->atEnd && d->owner) {
        // The result is read to its end: let the database's cursor go now.
        d->owner->forget(this);
        d->owner = nullptr;
        d->query.reset();
    }
}

void RecordSet::update()
{
    d->requireOpen();
}

QString RecordSet::rowCondition() const
{
    d->requireCurrent();
    const std::size_t r = d->row;
    switch (d->identity) {
    case Impl::Identity::None:
        break;
    case Impl::Identity::SqliteRowid: {
        QString condition;
        condition.reserve(40);
        condition.append(u" WHERE ").append(d->identityColumn).append(u" = ").append(QString::number(d->rowNumbers[r]));
        return condition;
    }
    case Impl::Identity::PostgresCtid: {
        const quint64 packed = quint64(d->rowNumbers[r]);
        QString condition;
        condition.reserve(64);
        condition.append(u" WHERE tableoid = ")
            .append(QString::number(d->tableOids[r]))
            .append(u" AND ctid = '(")
            .append(QString::number(packed >> 16))
            .append(u',')
            .append(QString::number(packed & 0xffffU))
            .append(u")'");
        return condition;
    }
    case Impl::Identity::OracleRowid:
        return QStringLiteral(" WHERE ROWID = ") + Connection::quoteText(FieldValue{false, d->rowTexts.text(r)}.toString());
    }
    throw DbError(QStringLiteral("The record set carries no row identity."), d->sql);
}

} // namespace ft::db
