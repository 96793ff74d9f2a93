/*
 * Keeps an undo journal of cleaning runs in a SQLite file: one row per run, with the run's entries
 * packed into compressed chunks. A Recording opens a transaction, inserts the run as pending and
 * writes entries a chunk at a time. Its commit then stores the counts, or rolls everything back
 * when no entry was added. markComplete makes the run undoable and trims older runs of the same
 * target. Reads go through EntryReader, moveRows rewrites identities inside stored chunks, and
 * database errors surface as std::runtime_error from fail.
 */
#include "app/journal/RunJournalStore.h"

#include "app/OwnerOnlyFile.h"
#include "db/ExactText.h"

#include <QHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUuid>
#include <QVariant>

#include <memory>
#include <stdexcept>

namespace ft {
namespace {

using cleaning::JournalEntry;
using cleaning::JournalRun;

// Entries are stored a chunk at a time: one row per chunk keeps the journal's cost per record to
// the bytes themselves.
constexpr int kEntriesPerChunk = 1024;

// The queries below treat a larger run id as a newer run. Chunks are keyed by run and sequence
// number, with no rowid of their own.
const char* const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS runs ("
    " id INTEGER PRIMARY KEY, target TEXT NOT NULL, table_name TEXT NOT NULL, field TEXT NOT NULL,"
    " operation TEXT NOT NULL, answers TEXT NOT NULL, started TEXT NOT NULL, identity TEXT NOT NULL,"
    " visited INTEGER NOT NULL DEFAULT 0, changed INTEGER NOT NULL DEFAULT 0,"
    " left_unchanged INTEGER NOT NULL DEFAULT 0, state TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS chunks ("
    " run INTEGER NOT NULL, seq INTEGER NOT NULL, data BLOB NOT NULL, PRIMARY KEY (run, seq)) WITHOUT ROWID",
    "CREATE INDEX IF NOT EXISTS runs_by_target ON runs (target, id)",
};

QString toJson(const QStringList& list)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(list)).toJson(QJsonDocument::Compact));
}

QStringList fromJson(const QString& text)
{
    QStringList list;
    // Text that is not a JSON array yields an empty list, and elements that are not strings become
    // empty strings.
    for (const QJsonValue& v : QJsonDocument::fromJson(text.toUtf8()).array())
        list << v.toString();
    return list;
}

// A name from the journal goes into SQL: only a double-quoted identifier or one of the engines'
// own row names may pass, whatever the file was made to hold.
bool isSafeName(const QString& name)
{
    static const QStringList kPseudo = {"rowid", "_rowid_", "oid", "tableoid", "ctid", "xmin", "ROWID",
                                        "pg_catalog.pg_relation_filenode(tableoid)"};
    // Pseudo-names are matched exactly, case included, so "ROWID" and "rowid" pass but "RowId"
    // does not.
    if (kPseudo.contains(name))
        return true;
    if (name.size() < 2 || !name.startsWith(QLatin1Char('"')) || !name.endsWith(QLatin1Char('"')))
        return false;
    const QString inner = name.mid(1, name.size() - 2);
    // Inside the quotes, each doubled quote stands for one quote. Once the pairs are removed, any
    // quote left over fails the check. For example, "a""b" reduces to ab and passes, while "a"b"
    // keeps its quote and fails.
    return !QString(inner).replace(QLatin1String("\"\""), QString()).contains(QLatin1Char('"'));
}

// An entry's bytes: lengths as base-128 numbers, texts as UTF-8, a value as its kind and bytes.
// Plain appends, so that the journal costs each record little more than its bytes.
void appendNumber(QByteArray& out, quint64 n)
{
    // Each byte carries seven bits, low group first, and its high bit marks that more bytes
    // follow. For example, 300 is written as 0xAC 0x02.
    while (n >= 0x80) {
        out.append(char(0x80 | (n & 0x7F)));
        n >>= 7;
    }
    out.append(char(n));
}

void appendBytes(QByteArray& out, const QByteArray& bytes)
{
    appendNumber(out, quint64(bytes.size()));
    out.append(bytes);
}

void appendTexts(QByteArray& out, const QStringList& texts)
{
    appendNumber(out, quint64(texts.size()));
    for (const QString& text : texts) {
        // Each text is stored as its UTF-8 byte length followed by the bytes, encoded from the
        // string's UTF-16 units. The length lets the reader bound-check the text before decoding
        // it.
        const std::u16string_view units = db::exact::view(text);
        appendNumber(out, quint64(db::exact::utf8Length(units)));
        db::exact::appendUtf8(out, units);
    }
}

void appendValue(QByteArray& out, const db::StoredValue& value)
{
    out.append(char(value.kind));
    appendBytes(out, value.data);
}

void appendEntry(QByteArray& out, const JournalEntry& entry)
{
    // This field order must match EntryReader::read, because entries carry no tags or delimiters.
    appendTexts(out, entry.identity);
    appendTexts(out, entry.before);
    appendValue(out, entry.oldValue);
    appendValue(out, entry.newValue);
}

// Reads entries back; false once the bytes do not hold a whole entry.
class EntryReader {
public:
    explicit EntryReader(const QByteArray& data) : data_(data) {}
    bool atEnd() const { return pos_ >= data_.size(); }
    bool read(JournalEntry& entry)
    {
        return texts(entry.identity) && texts(entry.before) && value(entry.oldValue) && value(entry.newValue);
    }

private:
    bool number(quint64& n)
    {
        n = 0;
        // At most ten bytes are read, covering shifts 0 to 63. A number that is still continued
        // after that, or that is cut off by the end of the data, fails.
        for (int shift = 0; shift < 64 && pos_ < data_.size(); shift += 7) {
            const auto byte = quint8(data_[pos_++]);
            n |= quint64(byte & 0x7F) << shift;
            if (!(byte & 0x80))
                return true;
        }
        return false;
    }
    bool bytes(QByteArray& out)
    {
        quint64 n = 0;
        // A length larger than the bytes left fails, so a damaged length cannot read past the end.
        if (!number(n) || n > quint64(data_.size() - pos_))
            return false;
        out = data_.mid(pos_, qsizetype(n));
        pos_ += qsizetype(n);
        return true;
    }
    bool texts(QStringList& out)
    {
        out.clear();
        quint64 n = 0;
        // Each text takes at least one byte, so a count above the whole data size is refused
        // before the loop runs.
        if (!number(n) || n > quint64(data_.size()))
            return false;
        QByteArray text;
        for (quint64 i = 0; i < n; ++i) {
            if (!bytes(text))
                return false;
            out << db::exact::fromUtf8(text);
        }
        return true;
    }
    bool value(db::StoredValue& out)
    {
        // The kind byte is compared with Blob, the last accepted value, before the cast, so an
        // out-of-range byte is rejected rather than turned into an unlisted kind.
        if (pos_ >= data_.size() || quint8(data_[pos_]) > quint8(db::StoredValue::Kind::Blob))
            return false;
        out.kind = db::StoredValue::Kind(quint8(data_[pos_++]));
        return bytes(out.data);
    }

    const QByteArray& data_;
    qsizetype pos_ = 0;
};

JournalRun runFrom(const QSqlQuery& q)
{
    JournalRun run;
    run.id = q.value(0).toLongLong();
    run.target = q.value(1).toString();
    run.table = q.value(2).toString();
    run.field = q.value(3).toString();
    run.operation = q.value(4).toString();
    run.answers = fromJson(q.value(5).toString());
    // Recording writes the time in UTC with milliseconds. Text that cannot be parsed gives an
    // invalid QDateTime.
    run.time = QDateTime::fromString(q.value(6).toString(), Qt::ISODateWithMs);
    run.identityNames = fromJson(q.value(7).toString());
    run.recordsVisited = q.value(8).toInt();
    run.recordsChanged = q.value(9).toInt();
    run.recordsLeftUnchanged = q.value(10).toInt();
    const QString state = q.value(11).toString();
    run.state = state == QLatin1String("complete") ? JournalRun::State::Complete
                : state == QLatin1String("undone")  ? JournalRun::State::Undone
                                                    : JournalRun::State::Pending;
    return run;
}

const QString kRunColumns = QStringLiteral(
    "id, target, table_name, field, operation, answers, started, identity, visited, changed, left_unchanged, state");

} // namespace

class RunJournalStore::Recording : public cleaning::JournalRecording {
public:
    // The run row and all its chunks are written in one transaction on the store's connection,
    // which stays open until commit or destruction.
    Recording(RunJournalStore& store, const JournalRun& run) : store_(store), target_(run.target)
    {
        QSqlDatabase db = QSqlDatabase::database(store_.connection_);
        if (!db.transaction())
            store_.fail(db.lastError().text());
        open_ = true;
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO runs (target, table_name, field, operation, answers, started, identity, state)"
                                 " VALUES (?, ?, ?, ?, ?, ?, ?, 'pending')"));
        // All seven values are bound as text. The time goes in as UTC so that reading it back does
        // not depend on the local zone.
        for (const QString& value : {run.target, run.table, run.field, run.operation, toJson(run.answers),
                                     run.time.toUTC().toString(Qt::ISODateWithMs), toJson(run.identityNames)})
            q.addBindValue(value);
        if (!q.exec())
            store_.fail(q.lastError().text());
        id_ = q.lastInsertId().toLongLong();
        chunk_.prepare(QStringLiteral("INSERT INTO chunks (run, seq, data) VALUES (?, ?, ?)"));
        startChunk();
    }

    ~Recording() override
    {
        // A recording dropped before commit leaves neither the run row nor its chunks behind.
        if (open_)
            QSqlDatabase::database(store_.connection_).rollback();
    }

    void add(const JournalEntry& entry) override
    {
        appendEntry(buffer_, entry);
        ++entries_;
        if (++inChunk_ == kEntriesPerChunk)
            flush();
    }

    void commit(const JournalRun& counts) override
    {
        flush();
        QSqlDatabase db = QSqlDatabase::database(store_.connection_);
        // For example, a run that visited records but changed none added no entries. Its pending
        // row is rolled back, so it never appears in history.
        if (entries_ == 0) {   // nothing changed: nothing to undo, nothing kept
            db.rollback();
            open_ = false;
            return;
        }
        QSqlQuery q(db);
        q.prepare(QStringLiteral("UPDATE runs SET visited = ?, changed = ?, left_unchanged = ? WHERE id = ?"));
        q.addBindValue(counts.recordsVisited);
        q.addBindValue(counts.recordsChanged);
        q.addBindValue(counts.recordsLeftUnchanged);
        q.addBindValue(id_);
        if (!q.exec())
            store_.fail(q.lastError().text());
        // The run is still pending after this commit. Only markComplete, a separate step, lets
        // latestUndoable offer it.
        if (!db.commit())
            store_.fail(db.lastError().text());
        open_ = false;
    }

    void markComplete() override
    {
        QSqlQuery q(QSqlDatabase::database(store_.connection_));
        q.prepare(QStringLiteral("UPDATE runs SET state = 'complete' WHERE id = ?"));
        q.addBindValue(id_);
        if (!q.exec())
            store_.fail(q.lastError().text());
        // The newest runs of this database stay; older ones and their entries go.
        q.prepare(QStringLiteral("DELETE FROM runs WHERE target = ? AND id NOT IN"
                                 " (SELECT id FROM runs WHERE target = ? ORDER BY id DESC LIMIT %1)")
                      .arg(kRunsKept));
        q.addBindValue(target_);
        q.addBindValue(target_);
        // The second exec runs a literal statement on the same query. It removes the chunks of
        // every run that is no longer listed, including those the trim just deleted.
        if (!q.exec() || !q.exec(QStringLiteral("DELETE FROM chunks WHERE run NOT IN (SELECT id FROM runs)")))
            store_.fail(q.lastError().text());
    }

private:
    void startChunk()
    {
        buffer_.clear();
        inChunk_ = 0;
    }

    void flush()
    {
        if (inChunk_ == 0)
            return;
        chunk_.bindValue(0, id_);
        chunk_.bindValue(1, seq_++);
        // qCompress prefixes the data with its uncompressed size, which qUncompress needs to read
        // it back. Level 1 is the fastest compression.
        chunk_.bindValue(2, qCompress(buffer_, 1));
        if (!chunk_.exec())
            store_.fail(chunk_.lastError().text());
        startChunk();
    }

    RunJournalStore& store_;
    QString target_;
    qint64 id_ = 0;
    bool open_ = false;
    // This member is declared after store_ because its initialiser reads store_, and members are
    // initialised in declaration order.
    QSqlQuery chunk_{QSqlDatabase::database(store_.connection_)};
    QByteArray buffer_;
    int inChunk_ = 0;
    int seq_ = 0;
    long long entries_ = 0;
};

// A unique connection name for each store lets several stores, even on the same file, coexist in
// Qt's connection registry.
RunJournalStore::RunJournalStore(const QString& filePath)
    : path_(filePath), connection_(QStringLiteral("ft-journal-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    // The folder and the file are the user's alone, from their creation on.
    const OwnerOnlyUmask ownerOnly;
    if (!QDir().mkpath(QFileInfo(path_).absolutePath()))
        fail(QStringLiteral("its folder cannot be made"));
    QString error;
    {
        // The handle lives only inside this block, so no QSqlDatabase copy still refers to the
        // connection when removeDatabase runs below.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
        db.setDatabaseName(path_);
        QSqlQuery q(db);
        if (!db.open())
            error = db.lastError().text();
        for (const char* statement : kSchema) {
            if (error.isEmpty() && !q.exec(QString::fromLatin1(statement)))
                error = q.lastError().text();
        }
        // Committed means on disk: the run's own commit follows it. Appending to a write-ahead log
        // costs one flush per commit.
        if (error.isEmpty()) {
            q.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
            q.exec(QStringLiteral("PRAGMA synchronous = FULL"));
        }
    }
    if (!error.isEmpty()) {   // nothing of the failed connection stays behind
        QSqlDatabase::database(connection_, false).close();
        QSqlDatabase::removeDatabase(connection_);
        fail(error);
    }
    RestrictToOwner(path_);
}

RunJournalStore::~RunJournalStore()
{
    QSqlDatabase::database(connection_, false).close();
    QSqlDatabase::removeDatabase(connection_);
}

QString RunJournalStore::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Larkspan/Fieldtidy/journal.sqlite");
}

void RunJournalStore::fail(const QString& what) const
{
    throw std::runtime_error(QStringLiteral("The journal %1 cannot be used: %2").arg(path_, what.trimmed()).toStdString());
}

std::unique_ptr<cleaning::JournalRecording> RunJournalStore::record(const JournalRun& run)
{
    return std::make_unique<Recording>(*this, run);
}

std::optional<JournalRun> RunJournalStore::latestUndoable(const QString& target, const QString& table, const QString& field)
{
    // Runs are undone newest first: an undone run is passed over, a pending one never offered.
    QSqlQuery q(QSqlDatabase::database(connection_));
    // Only complete runs are candidates, and the newest one for this target, table and field is
    // returned.
    q.prepare(QStringLiteral("SELECT %1 FROM runs WHERE target = ? AND table_name = ? AND field = ? AND state = 'complete'"
                             " ORDER BY id DESC LIMIT 1")
                  .arg(kRunColumns));
    q.addBindValue(target);
    q.addBindValue(table);
    q.addBindValue(field);
    if (!q.exec())
        fail(q.lastError().text());
    if (!q.next())
        return std::nullopt;
    JournalRun run = runFrom(q);
    // Every identity name is checked before the run is handed out. A single bad name fails the
    // whole lookup.
    for (const QString& name : run.identityNames) {
        if (!isSafeName(name))
            fail(QStringLiteral("run %1 names its rows by \"%2\", which is no row name").arg(run.id).arg(name));
    }
    return run;
}

std::vector<JournalRun> RunJournalStore::history(const QString& target)
{
    QSqlQuery q(QSqlDatabase::database(connection_));
    // Pending runs are left out of history. Complete and undone runs are listed newest first.
    q.prepare(QStringLiteral("SELECT %1 FROM runs WHERE target = ? AND state <> 'pending' ORDER BY id DESC").arg(kRunColumns));
    q.addBindValue(target);
    if (!q.exec())
        fail(q.lastError().text());
    std::vector<JournalRun> runs;
    while (q.next())
        runs.push_back(runFrom(q));
    return runs;
}

void RunJournalStore::forEachEntry(qint64 run, const std::function<void(const JournalEntry&)>& visit)
{
    QSqlQuery q(QSqlDatabase::database(connection_));
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT data FROM chunks WHERE run = ? ORDER BY seq"));
    q.addBindValue(run);
    if (!q.exec())
        fail(q.lastError().text());
    // One entry object is reused, so the reference that visit receives is overwritten by the next
    // read.
    JournalEntry entry;
    while (q.next()) {
        const QByteArray data = qUncompress(q.value(0).toByteArray());
        EntryReader in(data);
        while (!in.atEnd()) {
            // A chunk that ends mid-entry aborts the walk with an exception after the earlier
            // entries have already been visited.
            if (!in.read(entry))
                fail(QStringLiteral("the entries of run %1 are damaged").arg(run));
            visit(entry);
        }
    }
}

void RunJournalStore::markUndone(qint64 run)
{
    QSqlQuery q(QSqlDatabase::database(connection_));
    q.prepare(QStringLiteral("UPDATE runs SET state = 'undone' WHERE id = ?"));
    q.addBindValue(run);
    if (!q.exec())
        fail(q.lastError().text());
}

void RunJournalStore::moveRows(const JournalRun& undone, const std::vector<cleaning::RowMove>& moves)
{
    // The map is keyed by each move's old identity. A later move with the same old identity
    // replaces an earlier one.
    QHash<QStringList, QStringList> to;
    for (const cleaning::RowMove& move : moves)
        to.insert(move.from, move.to);
    QSqlDatabase db = QSqlDatabase::database(connection_);
    if (!db.transaction())
        fail(db.lastError().text());
    QSqlQuery runs(db);
    // Only complete runs of the same target, table and field whose ids are lower than the undone
    // run's are rewritten.
    runs.prepare(QStringLiteral("SELECT id FROM runs WHERE target = ? AND table_name = ? AND field = ? AND state = 'complete' AND id < ?"));
    for (const QVariant& value : {QVariant(undone.target), QVariant(undone.table), QVariant(undone.field), QVariant(undone.id)})
        runs.addBindValue(value);
    if (!runs.exec()) {
        db.rollback();
        fail(runs.lastError().text());
    }
    QSqlQuery chunks(db), update(db);
    update.prepare(QStringLiteral("UPDATE chunks SET data = ? WHERE run = ? AND seq = ?"));
    while (runs.next()) {
        chunks.prepare(QStringLiteral("SELECT seq, data FROM chunks WHERE run = ? ORDER BY seq"));
        chunks.addBindValue(runs.value(0));
        if (!chunks.exec()) {
            db.rollback();
            fail(chunks.lastError().text());
        }
        while (chunks.next()) {
            const QByteArray data = qUncompress(chunks.value(1).toByteArray());
            EntryReader in(data);
            QByteArray rewritten;
            bool moved = false;
            JournalEntry entry;
            while (!in.atEnd()) {
                if (!in.read(entry)) {
                    db.rollback();
                    fail(QStringLiteral("the entries of run %1 are damaged").arg(runs.value(0).toLongLong()));
                }
                // The lookup uses an entry's first two identity values. The whole identity is
                // replaced only when the move's new identity has as many values as the entry's.
                // For example, [a, b, c] moved from [a, b] to [x, y, z] becomes [x, y, z].
                const auto found = to.constFind(entry.identity.mid(0, 2));
                if (found != to.constEnd() && found->size() == entry.identity.size()) {
                    entry.identity = *found;
                    moved = true;
                }
                appendEntry(rewritten, entry);
            }
            // A chunk with no moved entry is left as it is and is not written back.
            if (!moved)
                continue;
            update.bindValue(0, qCompress(rewritten, 1));
            update.bindValue(1, runs.value(0));
            update.bindValue(2, chunks.value(0));
            if (!update.exec()) {
                db.rollback();
                fail(update.lastError().text());
            }
        }
    }
    // All chunks of all runs are rewritten in one transaction. Each error before this point rolls
    // back the whole rewrite.
    if (!db.commit())
        fail(db.lastError().text());
}

} // namespace ft
