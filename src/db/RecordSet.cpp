/*
 * Implements a result set that keeps only field 0 of each record. It either reads the whole result
 * up front (client-side) or streams rows through a live QSqlQuery. open takes one of three paths.
 * A confinable field query is read by the connection's dialect together with each row's identity;
 * a client-side query on SQLite is read through the native handle; any other query is executed by
 * Qt and handed to take(). A streaming set registers itself in its connection's streaming list and
 * leaves it on close, on reading to the end, or when detach() runs. Confinement and journaling
 * calls pass the current row to the dialect and need a confinable set.
 */
#include "db/RecordSet.h"

#include "db/ConnectionTarget.h"
#include "db/Dialect.h"
#include "db/ExactText.h"
#include "db/RecordSetImpl.h"

#include <QLocale>
#include <QSqlRecord>
#include <QSqlResult>

#include <sqlite3.h>

namespace ft::db {
namespace {

// Reads a double-quoted identifier at pos ("" inside stands for one "); advances pos past it.
bool readQuotedName(const QString& text, qsizetype& pos, QString& name)
{
    return ReadDelimited(text, pos, QLatin1Char('"'), QLatin1Char('"'), name);
}

// Skips leading whitespace, then matches case-insensitively. pos moves past the keyword only on a
// match, e.g. "  select" moves pos from 0 to 8, but the skipped whitespace stays consumed even on
// a mismatch.
bool readKeyword(const QString& text, qsizetype& pos, QLatin1String keyword)
{
    while (pos < text.size() && text.at(pos).isSpace())
        ++pos;
    if (text.mid(pos, keyword.size()).compare(keyword, Qt::CaseInsensitive) != 0)
        return false;
    pos += keyword.size();
    return true;
}

// With required set, this fails unless at least one space is consumed. That is what rejects
// "SELECTED" or SELECT"a": the keyword matches, but no space follows it.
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
    // `SELECT "a" FROM "t" ` parses, since the last space is optional. `SELECT "a" FROM "t" WHERE
    // x` does not, because pos stops short of sql.size().
    return readKeyword(sql, pos, QLatin1String("SELECT")) && skipSpace(sql, pos, true) && readQuotedName(sql, pos, field)
           && skipSpace(sql, pos, true) && readKeyword(sql, pos, QLatin1String("FROM")) && skipSpace(sql, pos, true)
           && readQuotedName(sql, pos, table) && skipSpace(sql, pos, false) && pos == sql.size();
}

// SQLite's own text of a real ("3.0"), the one its functions work on; Qt's driver would give "3".
QString sqliteRealText(sqlite3_stmt* statement)
{
    // Reads column 0 through SQLite's UTF-8 text conversion, then takes its byte count. Latin-1
    // decoding suffices for the ASCII digits of a number.
    return QString::fromLatin1(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), sqlite3_column_bytes(statement, 0));
}

} // namespace

QString FieldValue::toString() const
{
    return exact::toQString(text);
}

// ---- RecordSet::Impl --------------------------------------------------------------------------

void RecordSet::Impl::take(RecordSet& self, Connection::Impl& connection, QSqlQuery&& executed, const QString& callerSql)
{
    sql = callerSql;
    names = FieldNames(executed);
    // The connection's cursor location decides. Client-side drains every row now and then drops
    // the query, so no database cursor outlives open.
    clientSide = connection.cursorLocation == adUseClient;
    if (clientSide) {
        fetchAll(executed);
        executed = QSqlQuery();
    } else {
        query.emplace(std::move(executed));
        owner = &connection;
        // The connection holds this raw pointer until close(), moveNext() reaching the end, or
        // detach() drops it.
        connection.streaming.push_back(&self);
        positioned = false;
        atEnd = false;
    }
    open = true;
}

bool RecordSet::Impl::readSqlite(sqlite3* handle)
{
    QString error;
    const SqliteStatement statement = PrepareSqlite(handle, sql, error);
    if (!statement)
        throw DbError(error, sql);
    sqlite3_stmt* s = statement.get();
    const int columns = sqlite3_column_count(s);
    int rc = SQLITE_ROW;
    // A result with no columns is a statement. It is stepped to completion so that it takes
    // effect, and nothing is kept.
    if (columns == 0) {
        while (rc == SQLITE_ROW)
            rc = sqlite3_step(s);
        if (rc != SQLITE_DONE)
            throw DbError(SqliteErrorText(handle), sql);
        return false;   // a statement: carried out, nothing to read
    }
    // Every column name is kept, but the loop below reads only column 0.
    for (int i = 0; i < columns; ++i)
        names << exact::toQString(static_cast<const char16_t*>(sqlite3_column_name16(s, i)));
    clientSide = true;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        // Each row is read by storage class. Reals keep SQLite's text ("3.0"), blobs are taken as
        // UTF-8 bytes, and integers and texts come through SQLite's UTF-16 conversion.
        switch (sqlite3_column_type(s, 0)) {
        case SQLITE_NULL:
            read.values.appendNull();
            break;
        case SQLITE_FLOAT:
            read.values.append(sqliteRealText(s));
            break;
        case SQLITE_BLOB:
            read.values.append(QString::fromUtf8(static_cast<const char*>(sqlite3_column_blob(s, 0)), sqlite3_column_bytes(s, 0)));
            break;
        default: {
            const void* text = sqlite3_column_text16(s, 0);
            if (!text)
                throw DbError(SqliteErrorText(handle), sql);
            // The byte count becomes UTF-16 code units, e.g. 6 bytes give 3 units.
            const auto length = std::size_t(sqlite3_column_bytes16(s, 0)) / sizeof(char16_t);
            read.values.append(std::u16string_view(static_cast<const char16_t*>(text), length));
        }
        }
        read.rowRead();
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
            read.values.appendNull();
        else
            read.values.append(value.toString());
        read.rowRead();
    }
    // next() returns false both at the end and on failure, so the error is checked only once the
    // loop ends.
    if (q.lastError().isValid())
        throw DbError(ErrorText(q.lastError()), sql);
    row = 0;
}

void RecordSet::Impl::advance() const
{
    // Called from const eof() and value(), so the query is stepped through a const_cast.
    auto& q = const_cast<std::optional<QSqlQuery>&>(query);
    if (!q) {
        atEnd = true;
        return;
    }
    if (q->next()) {
        const QVariant value = q->value(0);
        currentNull = value.isNull();
        current = currentNull ? QString() : value.toString();
        // Qt hands a SQLite real back as a double and would print 3.0 as "3". When the driver
        // exposes its sqlite3_stmt*, SQLite's own text replaces it.
        if (owner && owner->sqlite && value.typeId() == QMetaType::Double) {
            const QVariant handle = q->result()->handle();
            if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3_stmt*") == 0)
                current = sqliteRealText(*static_cast<sqlite3_stmt* const*>(handle.constData()));
        }
        return;
    }
    const QSqlError error = q->lastError();
    // The end is marked before any throw, so after a failed read the set reports EOF.
    atEnd = true;
    currentNull = true;
    current.clear();
    if (error.isValid())
        throw DbError(ErrorText(error), sql);
}

void RecordSet::Impl::ensurePositioned() const
{
    // A streaming query starts before its first row. The first eof() or value() steps once, and
    // positioned is set first so that a throwing step is not repeated.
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
    // For example, with 3 values rows 0 to 2 are current and row 3 is EOF.
    if (clientSide)
        return row >= read.values.size();
    ensurePositioned();
    return atEnd;
}

void RecordSet::Impl::requireCurrent() const
{
    if (atEof())
        throw DbError(QStringLiteral("There is no current record."), sql);
}

const Dialect& RecordSet::Impl::requireConfinable() const
{
    requireCurrent();
    // Only open's field-query path sets dialect.
    if (!dialect)
        throw DbError(QStringLiteral("The record set carries no row identity."), sql);
    return *dialect;
}

void RecordSet::Impl::detach()
{
    query.reset();
    owner = nullptr;
    // Client-side sets keep their fetched rows after the connection closes; streaming sets become
    // closed.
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
    // This replaces read along with its progress callback and journaling flag, which open copies
    // in again.
    read = ConfinableRead();
    dialect.reset();
    row = 0;
}

// ---- RecordSet --------------------------------------------------------------------------------

RecordSet::RecordSet()
    : d(std::make_unique<Impl>())
{
}

RecordSet::~RecordSet()
{
    // Unregisters from the owning connection, so its streaming list does not hold this pointer
    // after destruction.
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
    // reset() has just replaced read, so the callback and flag are copied in from the Impl fields
    // that reset() leaves alone.
    d->read.progress = d->readProgress;
    d->read.journaling = d->journaling;

    try {
        QString field;
        QString table;
        // Confinable only when client-side, with adLockOptimistic and the exact field-query shape.
        // Anything else goes through the general paths below.
        if (c.cursorLocation == adUseClient && lockType == adLockOptimistic && parseFieldQuery(sql, field, table)) {
            // Each record tied to its row, in the text form the engine's own functions work on.
            d->read.table = table;
            d->read.field = field;
            d->read.quotedField = Connection::quoteIdentifier(field);
            // The dialect fills read with values, flags, identities, traits and journal names, and
            // throws when the table has no row identity.
            c.dialect->readConfinable(c, d->read);
            d->dialect = c.dialect;
            d->names = QStringList{field};
            d->clientSide = true;
            d->open = true;
            return;
        }
        bool read = false;
        // Streaming on SQLite still goes through Qt. Only client-side reads use the native handle.
        if (c.sqlite && c.cursorLocation == adUseClient) {
            // The whole result straight from SQLite into the column, without a value object per cell.
            read = d->readSqlite(c.sqlite);
        } else {
            QSqlQuery q = c.newQuery();
            if (!q.exec(sql))
                throw DbError(ErrorText(q.lastError()), sql);
            // A query that is not a select, such as an UPDATE, has run by now and leaves the set
            // closed.
            read = q.isSelect();
            if (read)
                d->take(*this, c, std::move(q), sql);
        }
        if (!read)
            d->reset();   // a statement: carried out, nothing to read
    } catch (...) {
        // Any failure leaves the set closed, and open may be called again.
        d->reset();
        throw;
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
    // owner is cleared once the result has been read to its end, so a second close() only resets
    // again.
    if (d->owner)
        d->owner->forget(this);
    d->owner = nullptr;
    d->reset();
}

int RecordSet::recordCount() const
{
    d->requireOpen();
    return d->clientSide ? int(d->read.values.size()) : -1;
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
        v.isNull = d->read.values.isNull(d->row);
        v.text = d->read.values.text(d->row);
        v.exact = !(d->read.flagsAt(d->row) & ConfinableRead::Inexact);
    } else {
        v.isNull = d->currentNull;
        // The view points into current and is valid until the next advance() replaces it. exact
        // stays true here, because Inexact is tracked only client-side.
        v.text = std::u16string_view(reinterpret_cast<const char16_t*>(d->current.utf16()), std::size_t(d->current.size()));
    }
    return v;
}

void RecordSet::moveNext()
{
    // Moving past the last record throws.
    d->requireCurrent();
    if (d->clientSide) {
        ++d->row;
        return;
    }
    d->advance();
    // Reading to the end drops the query, so the database cursor goes before close() is called.
    if (d->atEnd && d->owner) {
        // The result is read to its end: let the database's cursor go now.
        d->owner->forget(this);
        d->owner = nullptr;
        d->query.reset();
    }
}

void RecordSet::update()
{
    // Only checks that the set is open.
    d->requireOpen();
}

void RecordSet::appendConfinement(QString& out) const
{
    d->requireConfinable().appendConfinement(out, d->read, d->row);
}

QString RecordSet::confinement() const
{
    QString condition;
    appendConfinement(condition);
    return condition;
}

bool RecordSet::rewriteKeepsValue() const
{
    return d->requireConfinable().rewriteKeepsValue(d->read, d->row);
}

const WriteTraits& RecordSet::writeTraits() const
{
    // Called only for its checks: a current record and a dialect.
    d->requireConfinable();
    return d->read.traits;
}

void RecordSet::setJournaling(bool journaling)
{
    d->journaling = journaling;
}

const QStringList& RecordSet::journalNames() const
{
    // Unchecked: the list is empty unless a confinable read with journaling filled it.
    return d->read.journalNames;
}

QStringList RecordSet::journalIdentity(const QStringList& returned) const
{
    return d->requireConfinable().journalIdentity(d->read, d->row, returned);
}

QStringList RecordSet::journalBefore() const
{
    return d->requireConfinable().journalBefore(d->read, d->row);
}

StoredValue RecordSet::storedValue(Connection& connection) const
{
    const Dialect& dialect = d->requireConfinable();
    // Both the record set and the connection passed in must be open. The dialect may read the
    // value afresh through that connection.
    connection.d->requireOpen();
    return dialect.storedValue(*connection.d, d->read, d->row);
}

} // namespace ft::db
