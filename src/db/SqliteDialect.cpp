#include "db/SqliteDialect.h"

#include "db/ExactText.h"

#include <sqlite3.h>

#include <vector>

namespace ft::db {
namespace {

// The session's stand-in for the table list view that Oracle has: the user's own tables.
const char* const kUserTables =
    "CREATE TEMP VIEW user_tables AS SELECT name AS table_name FROM main.sqlite_master"
    " WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'";

// Column 0 of every row of a catalogue query. Throws DbError, naming callerSql, on failure.
std::vector<QString> firstColumn(sqlite3* handle, const QString& sql, const QString& callerSql)
{
    QString error;
    const SqliteStatement statement = PrepareSqlite(handle, sql, error);
    if (!statement)
        throw DbError(error, callerSql);
    std::vector<QString> values;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
        const void* text = sqlite3_column_text16(statement.get(), 0);
        const auto units = std::size_t(sqlite3_column_bytes16(statement.get(), 0)) / sizeof(char16_t);
        values.push_back(text ? exact::toQString(std::u16string_view(static_cast<const char16_t*>(text), units)) : QString());
    }
    if (rc != SQLITE_DONE)
        throw DbError(SqliteErrorText(handle), callerSql);
    return values;
}

bool anyRow(sqlite3* handle, const QString& sql, const QString& callerSql)
{
    const std::vector<QString> values = firstColumn(handle, sql, callerSql);
    return !values.empty() && values.front() != QLatin1String("0");
}

// SQLite's affinity rules for a declared type: only INTEGER, REAL and NUMERIC affinity turn a
// text that looks like a number into a number when it is stored.
bool convertsNumbers(const QString& declaredType)
{
    const QString type = declaredType.toUpper();
    if (type.contains(QLatin1String("INT")))
        return true;
    if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB")) || type.contains(QLatin1String("TEXT")))
        return false;
    if (type.isEmpty() || type.contains(QLatin1String("BLOB")))
        return false;
    return true;   // REAL, FLOAT, DOUBLE and anything else: REAL or NUMERIC affinity
}

bool hasNonCharacterFffx(std::u16string_view text)
{
    for (const char16_t c : text) {
        if (c == 0xFFFE || c == 0xFFFF)
            return true;
    }
    return false;
}

} // namespace

void SqliteDialect::prepareSession(Connection::Impl& c)
{
    sqlite3* handle = c.sqlite;
    if (!handle)
        throw DbError(QStringLiteral("The SQLite driver does not expose its connection."));
    // SQLite reads a double-quoted name that matches no column as a text literal, so a mistyped or
    // vanished field would read as its own name on every row. Make it an error.
    sqlite3_db_config(handle, SQLITE_DBCONFIG_DQS_DML, 0, static_cast<int*>(nullptr));
    // Opening an SQLite file succeeds for any file; reading its schema tells a database.
    const QString probe = QStringLiteral("SELECT count(*) FROM main.sqlite_master WHERE lower(name) = 'user_tables'");
    if (!anyRow(handle, probe, probe))   // the user's own table keeps its name
        c.run(QString::fromLatin1(kUserTables));
    const QString encoding = firstColumn(handle, QStringLiteral("PRAGMA encoding"), QStringLiteral("PRAGMA encoding")).at(0);
    encoding_ = encoding == QLatin1String("UTF-16le") ? Encoding::Utf16le
                : encoding == QLatin1String("UTF-16be") ? Encoding::Utf16be
                                                        : Encoding::Utf8;
}

QString SqliteDialect::firstRecordQuery(const QString& query) const
{
    return query + QStringLiteral(" LIMIT 1");
}

void SqliteDialect::beginWrite(Connection::Impl& c)
{
    // The write lock comes first, so what the run reads is what it writes over, and no other
    // program can change it until the commit. Waiting for it is short: one clear report beats a
    // run that waits at every record.
    sqlite3_busy_timeout(c.sqlite, kLockWaitMs);
    const int rc = sqlite3_exec(c.sqlite, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    const QString error = SqliteErrorText(c.sqlite);
    sqlite3_busy_timeout(c.sqlite, kCommitWaitMs);
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
        throw DbError(kLocked, QStringLiteral("BEGIN IMMEDIATE"));
    if (rc != SQLITE_OK)
        throw DbError(error, QStringLiteral("BEGIN IMMEDIATE"));
    c.inTransaction = true;
}

QByteArray SqliteDialect::stored(std::u16string_view text) const
{
    if (encoding_ == Encoding::Utf8)
        return exact::toUtf8(text);
    QByteArray bytes(qsizetype(text.size() * 2), Qt::Uninitialized);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char hi = char(text[i] >> 8);
        const char lo = char(text[i] & 0xFF);
        bytes[qsizetype(2 * i)] = encoding_ == Encoding::Utf16be ? hi : lo;
        bytes[qsizetype(2 * i + 1)] = encoding_ == Encoding::Utf16be ? lo : hi;
    }
    return bytes;
}

bool SqliteDialect::decodeStored(std::string_view bytes, std::u16string& out) const
{
    if (encoding_ == Encoding::Utf8)
        return exact::decodeUtf8(bytes, out);
    return exact::decodeUtf16(bytes, encoding_ == Encoding::Utf16be, out);
}

WriteTraits SqliteDialect::analyseTable(sqlite3* handle, const QString& tableName, const QString& field) const
{
    const QString sql = Connection::fieldQuery(tableName, field);
    const QString table = Connection::quoteText(tableName);
    // With the write lock held only the run's own statements change the table, unless a trigger,
    // a conflict clause or a cascading foreign key reaches other rows. Then each statement also
    // checks the value it was read with, and is undone alone when it fails half-way (RAISE(FAIL)
    // keeps what a statement did before failing).
    const bool triggers = anyRow(handle,
                                 QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM main.sqlite_master WHERE type = 'trigger'"
                                                " UNION ALL SELECT 1 FROM sqlite_temp_master WHERE type = 'trigger')"),
                                 sql);
    const bool conflictClauses = anyRow(
        handle,
        QStringLiteral("SELECT count(*) FROM (SELECT sql FROM main.sqlite_master WHERE tbl_name = %1 COLLATE NOCASE"
                       " UNION ALL SELECT sql FROM sqlite_temp_master WHERE tbl_name = %1 COLLATE NOCASE)"
                       " WHERE sql LIKE '%CONFLICT%'")
            .arg(table),
        sql);
    const bool cascades =
        anyRow(handle, QStringLiteral("PRAGMA foreign_keys"), sql)
        && anyRow(handle,
                  QStringLiteral("SELECT count(*) FROM main.sqlite_master m, pragma_foreign_key_list(m.name) f"
                                 " WHERE m.type = 'table' AND f.\"table\" = %1 COLLATE NOCASE")
                      .arg(table),
                  sql);
    // A column that turns number-like texts into numbers may store something else than the text
    // written; such statements read back what they stored.
    const std::vector<QString> types =
        firstColumn(handle,
                    QStringLiteral("SELECT type FROM pragma_table_info(%1) WHERE name = %2 COLLATE NOCASE")
                        .arg(table, Connection::quoteText(field)),
                    sql);
    WriteTraits traits;
    traits.valueCondition = triggers || conflictClauses || cascades;
    traits.verifyStored = !types.empty() && convertsNumbers(types.front());
    traits.statementSavepoint = traits.valueCondition || traits.verifyStored;
    return traits;
}

QString SqliteDialect::rowidName(sqlite3* handle, const QString& table, const QString& sql) const
{
    const QString qTable = Connection::quoteIdentifier(table);
    // Temporary objects shadow the database's own; views and WITHOUT ROWID tables have no usable rowid.
    const std::vector<QString> kinds = firstColumn(
        handle,
        QStringLiteral("SELECT type FROM sqlite_temp_master WHERE name = %1 COLLATE NOCASE"
                       " UNION ALL SELECT type FROM main.sqlite_master WHERE name = %1 COLLATE NOCASE")
            .arg(Connection::quoteText(table)),
        sql);
    QString error;
    if (kinds.empty()) {
        // Unknown to the catalogue: the caller's own query says why, or there is no identity.
        if (!PrepareSqlite(handle, sql, error))
            throw DbError(error, sql);
        throw NoRowIdentity(table, sql);
    }
    if (kinds.front() != QLatin1String("table"))
        throw NoRowIdentity(table, sql);
    // rowid under whichever of its names no column has taken.
    QStringList columns;
    {
        const SqliteStatement names = PrepareSqlite(handle, QStringLiteral("SELECT * FROM %1 WHERE 0").arg(qTable), error);
        if (!names)
            throw DbError(error, sql);
        for (int i = 0; i < sqlite3_column_count(names.get()); ++i)
            columns << exact::toQString(static_cast<const char16_t*>(sqlite3_column_name16(names.get(), i)));
    }
    for (const char* alias : {"rowid", "_rowid_", "oid"}) {
        const QString name = QLatin1String(alias);
        if (columns.contains(name, Qt::CaseInsensitive))
            continue;
        if (!PrepareSqlite(handle, QStringLiteral("SELECT %1 FROM %2 WHERE 0").arg(name, qTable), error))
            break;   // WITHOUT ROWID
        return name;
    }
    throw NoRowIdentity(table, sql);
}

void SqliteDialect::checkCleanable(Connection::Impl& c, const QString& table, const QString& field)
{
    // Any storage class is read in its text form; what needs checking is only the row identity,
    // and that the field is there.
    const QString sql = Connection::fieldQuery(table, field);
    rowidName(c.sqlite, table, sql);
    QString error;
    if (!PrepareSqlite(c.sqlite, sql, error))
        throw DbError(error, sql);
}

void SqliteDialect::readConfinable(Connection::Impl& c, ConfinableRead& out)
{
    sqlite3* handle = c.sqlite;
    const QString sql = Connection::fieldQuery(out.table, out.field);
    const QString qTable = Connection::quoteIdentifier(out.table);
    const QString& qField = out.quotedField;
    out.identityColumn = rowidName(handle, out.table, sql);
    QString error;
    const SqliteStatement statement =
        PrepareSqlite(handle, QStringLiteral("SELECT %1, %2 FROM %3").arg(qField, out.identityColumn, qTable), error);
    if (!statement)
        throw DbError(error, sql);
    out.traits = analyseTable(handle, out.table, out.field);
    out.journalNames = QStringList{out.identityColumn};

    sqlite3_stmt* s = statement.get();
    std::u16string text;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        std::uint8_t flags = 0;
        switch (sqlite3_column_type(s, 0)) {
        case SQLITE_NULL:
            out.values.appendNull();
            break;
        case SQLITE_INTEGER:
        case SQLITE_FLOAT: {
            // SQLite's own text of the number ("3.0" for a real), as its REPLACE sees it.
            const auto* digits = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            const int length = sqlite3_column_bytes(s, 0);
            if (!digits)
                throw DbError(SqliteErrorText(handle), sql);
            text.assign(digits, digits + length);
            out.values.append(text);
            flags = ConfinableRead::NotText;
            break;
        }
        default: {
            // Texts and blobs: the stored bytes, untranslated, decoded strictly.
            const bool blob = sqlite3_column_type(s, 0) == SQLITE_BLOB;
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(s, 0));
            const std::string_view raw(bytes ? bytes : "", std::size_t(sqlite3_column_bytes(s, 0)));
            if (blob)
                flags = ConfinableRead::NotText;
            if (decodeStored(raw, text)) {
                out.values.append(text);
            } else {
                // Shown as near as can be; never written.
                flags |= ConfinableRead::Inexact;
                out.values.append(encoding_ == Encoding::Utf8 ? QString::fromUtf8(raw.data(), qsizetype(raw.size()))
                                                              : exact::toQString(text));
            }
        }
        }
        out.flags.push_back(flags);
        if (sqlite3_column_type(s, 1) != SQLITE_INTEGER)
            throw DbError(QStringLiteral("The database returned a record without a row identity."), sql);
        out.numbers.push_back(sqlite3_column_int64(s, 1));
        out.rowRead();
    }
    if (rc != SQLITE_DONE)
        throw DbError(SqliteErrorText(handle), sql);
}

void SqliteDialect::appendConfinement(QString& out, const ConfinableRead& read, std::size_t row) const
{
    out.append(u" WHERE ").append(read.identityColumn).append(u" = ").append(QString::number(read.numbers[row]));
    if (read.traits.valueCondition) {
        if (read.flagsAt(row) & ConfinableRead::NotText)
            appendStoredBytesCondition(out, read.quotedField, read.values.text(row));   // a number or a blob
        else
            appendValueCondition(out, read.quotedField,
                                 read.values.isNull(row) ? std::nullopt : std::optional<std::u16string_view>(read.values.text(row)));
    }
    if (read.traits.verifyStored)
        out.append(u" RETURNING CAST(").append(read.quotedField).append(u" AS BLOB)");
}

void SqliteDialect::appendValueCondition(QString& out, const QString& quotedField, std::optional<std::u16string_view> value) const
{
    if (!value) {
        out.append(u" AND ").append(quotedField).append(u" IS NULL");
        return;
    }
    if (!literalIsExact(*value)) {
        appendStoredBytesCondition(out, quotedField, *value);
        return;
    }
    // A text held as text, compared byte for byte whatever the column's collation.
    out.append(u" AND ").append(quotedField).append(u" = ");
    Connection::appendQuotedText(out, QStringView(value->data(), qsizetype(value->size())));
    out.append(u" COLLATE BINARY");
}

void SqliteDialect::appendStoredBytesCondition(QString& out, const QString& quotedField, std::u16string_view text) const
{
    // The stored bytes, whatever the storage class or the column's collation.
    out.append(u" AND CAST(").append(quotedField).append(u" AS BLOB) = X'");
    exact::appendHex(out, stored(text));
    out.append(u'\'');
}

bool SqliteDialect::literalIsExact(std::u16string_view text) const
{
    // A quoted literal goes through SQLite's UTF-8 reader, which turns U+FFFE and U+FFFF into
    // U+FFFD on the way into a UTF-16 database, and ends at a NUL.
    if (text.find(u'\0') != std::u16string_view::npos || exact::hasLoneSurrogate(text))
        return false;
    return encoding_ == Encoding::Utf8 || !hasNonCharacterFffx(text);
}

QStringList SqliteDialect::journalIdentity(const ConfinableRead& read, std::size_t row, const QStringList&) const
{
    return QStringList{QString::number(read.numbers[row])};
}

StoredValue SqliteDialect::storedValue(Connection::Impl& c, const ConfinableRead& read, std::size_t row) const
{
    if (!(read.flagsAt(row) & ConfinableRead::NotText))
        return Dialect::storedValue(c, read, row);
    // A number or a blob: its own class and content, read afresh under the run's lock.
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4")
                            .arg(Connection::quoteIdentifier(read.field), Connection::quoteIdentifier(read.table),
                                 read.identityColumn, QString::number(read.numbers[row]));
    QString error;
    const SqliteStatement statement = PrepareSqlite(c.sqlite, sql, error);
    if (!statement)
        throw DbError(error, sql);
    if (sqlite3_step(statement.get()) != SQLITE_ROW)
        throw DbError(SqliteErrorText(c.sqlite), sql);
    sqlite3_stmt* s = statement.get();
    switch (sqlite3_column_type(s, 0)) {
    case SQLITE_INTEGER:
        return StoredValue{StoredValue::Kind::Integer, QByteArray::number(qint64(sqlite3_column_int64(s, 0)))};
    case SQLITE_FLOAT:
        return StoredValue{StoredValue::Kind::Real, QByteArray::number(sqlite3_column_double(s, 0), 'g', 17)};
    case SQLITE_BLOB:
        return StoredValue{StoredValue::Kind::Blob,
                           QByteArray(static_cast<const char*>(sqlite3_column_blob(s, 0)), sqlite3_column_bytes(s, 0))};
    case SQLITE_NULL:
        return {};
    default:
        return Dialect::storedValue(c, read, row);
    }
}

void SqliteDialect::appendIdentityCondition(QString& out, const QStringList& names, const QStringList& values) const
{
    // rowid is a number: compared as one, it finds the row by its key.
    for (qsizetype i = 0; i < names.size(); ++i) {
        bool number = false;
        const qlonglong rowid = values.value(i).toLongLong(&number);
        out.append(i == 0 ? u" WHERE " : u" AND ").append(names[i]).append(u" = ");
        if (number)
            out.append(QString::number(rowid));
        else
            Connection::appendQuotedText(out, values.value(i));
    }
}

void SqliteDialect::appendLiteral(QString& out, const StoredValue& value) const
{
    switch (value.kind) {
    case StoredValue::Kind::Null:
        out.append(u"NULL");
        return;
    case StoredValue::Kind::Integer:
    case StoredValue::Kind::Real:
        out.append(QString::fromLatin1(value.data));
        return;
    case StoredValue::Kind::Blob:
        out.append(u"X'");
        exact::appendHex(out, value.data);
        out.append(u'\'');
        return;
    case StoredValue::Kind::Text: {
        std::u16string text;
        exact::decodeUtf8(std::string_view(value.data.constData(), std::size_t(value.data.size())), text);
        if (literalIsExact(text)) {
            Connection::appendQuotedText(out, QStringView(text.data(), qsizetype(text.size())));
            return;
        }
        // The bytes in the database's own encoding, cast: no translation through UTF-8 on the way.
        out.append(u"CAST(X'");
        exact::appendHex(out, stored(text));
        out.append(u"' AS TEXT)");
        return;
    }
    }
}

WriteTraits SqliteDialect::tableTraits(Connection::Impl& c, const QString& table, const QString& field)
{
    // What is put back is what was there, so the column takes it as it took it before.
    WriteTraits traits = analyseTable(c.sqlite, table, field);
    traits.valueCondition = true;
    traits.statementSavepoint = true;
    traits.verifyStored = false;
    return traits;
}

std::optional<TextProblem> SqliteDialect::writeProblem(std::u16string_view oldText, std::u16string_view newText) const
{
    if (auto problem = Dialect::writeProblem(oldText, newText))
        return problem;
    // SQLite's REPLACE works in UTF-8 and turns U+FFFE and U+FFFF into U+FFFD on the way back
    // into a UTF-16 database.
    if (encoding_ != Encoding::Utf8 && hasNonCharacterFffx(newText))
        return TextProblem{TextProblem::Kind::Inexact,
                           QStringLiteral("The new text holds U+FFFE or U+FFFF, which this UTF-16 database would store "
                                          "as U+FFFD; the record was left unchanged")};
    return std::nullopt;
}

bool SqliteDialect::rewriteKeepsValue(const ConfinableRead& read, std::size_t row) const
{
    // REPLACE gives text: a number or a blob would change its storage class, and in a UTF-16
    // database U+FFFE and U+FFFF would come back as U+FFFD.
    if (read.flagsAt(row) & ConfinableRead::NotText)
        return false;
    return encoding_ == Encoding::Utf8 || !hasNonCharacterFffx(read.values.text(row));
}

void SqliteDialect::stepCached(sqlite3* handle, SqliteStatement& cached, const char* sql)
{
    if (!cached) {
        QString error;
        cached = PrepareSqlite(handle, QString::fromLatin1(sql), error);
        if (!cached)
            throw ConnectionLost(error, QString::fromLatin1(sql));
    }
    const int rc = sqlite3_step(cached.get());
    sqlite3_reset(cached.get());
    if (rc != SQLITE_DONE)
        throw ConnectionLost(SqliteErrorText(handle), QString::fromLatin1(sql));
}

WriteResult SqliteDialect::executeConfined(Connection::Impl& c, const QString& sql, const WriteTraits& traits,
                                           std::u16string_view newText, QStringList*)
{
    sqlite3* handle = c.sqlite;
    const bool savepoint = traits.statementSavepoint && c.inTransaction;
    if (savepoint)
        stepCached(handle, savepoint_, "SAVEPOINT ft_confined");
    const auto undo = [&] {
        stepCached(handle, rollbackTo_, "ROLLBACK TO SAVEPOINT ft_confined");
        stepCached(handle, release_, "RELEASE SAVEPOINT ft_confined");
    };

    QString text;
    if (SqliteStatement statement = PrepareSqlite(handle, sql, text)) {
        bool storedAsComputed = true;
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
            if (traits.verifyStored) {
                const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement.get(), 0));
                const QByteArray back(bytes ? bytes : "", sqlite3_column_bytes(statement.get(), 0));
                storedAsComputed = storedAsComputed && back == stored(newText);
            }
        }
        if (rc == SQLITE_DONE) {
            const int changes = sqlite3_stmt_readonly(statement.get()) ? 0 : sqlite3_changes(handle);
            statement.reset();
            if (!storedAsComputed) {
                if (!savepoint)
                    throw ConnectionLost(QStringLiteral("A stored text differs from the one written, and it cannot be undone alone."), sql);
                undo();
                return WriteResult::NotExact;
            }
            if (savepoint)
                stepCached(handle, release_, "RELEASE SAVEPOINT ft_confined");
            return changes == 0 ? WriteResult::NotFound : WriteResult::Written;
        }
        text = SqliteErrorText(handle);
    }
    // SQLite undoes a rejected statement alone, except on some failures (disk full, out of
    // memory, RAISE(ROLLBACK), ...) where it rolls back the whole transaction.
    if (c.inTransaction && sqlite3_get_autocommit(handle)) {
        c.inTransaction = false;
        throw ConnectionLost(QStringLiteral("The transaction was rolled back: ") + text, sql);
    }
    if (savepoint)
        undo();
    else if (!c.inTransaction && !c.alive())
        throw ConnectionLost(text, sql);
    throw DbError(text, sql);
}

void SqliteDialect::connectionClosing()
{
    savepoint_.reset();
    release_.reset();
    rollbackTo_.reset();
}

} // namespace ft::db
