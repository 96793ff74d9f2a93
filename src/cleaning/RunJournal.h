#pragma once
// The journal of what runs changed, so a run can be undone later. The cleaning run and the undo
// talk to it through this interface; the file that holds it is the application's.

#include "db/ConfinableRead.h"
#include "db/ConnectionProfile.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ft::cleaning {

struct JournalRun {
    enum class State { Pending, Complete, Undone };

    qint64 id = 0;
    QString target;           // the database, without the password (JournalTarget)
    QString table;
    QString field;
    QString operation;
    QStringList answers;
    QDateTime time;           // when the run started, UTC
    QStringList identityNames;   // what names a row: SQL names, one value each per entry
    int recordsVisited = 0;
    int recordsChanged = 0;      // the entries: records whose text the run changed
    int recordsLeftUnchanged = 0;
    State state = State::Pending;
};

// One record the run changed.
struct JournalEntry {
    QStringList identity;        // values for the run's identity names
    QStringList before;          // where a write moves its row (PostgreSQL without a key): the row's
                                 // place as the run read it, the first identity values; else empty
    db::StoredValue oldValue;    // exactly as it was, Null and storage class included
    db::StoredValue newValue;    // the text the run wrote
};

// An undo moved a row: entries of older runs that named it by where it was now name it by where
// it is.
struct RowMove {
    QStringList from;   // the leading identity values the row had before the undone run wrote it
    QStringList to;     // its whole identity after the undo
};

// A run being recorded. Dropped without commit, it leaves nothing.
class JournalRecording {
public:
    virtual ~JournalRecording() = default;
    virtual void add(const JournalEntry& entry) = 0;
    // Before the database commits: every entry is on disk, and the run is not yet offered for undo.
    virtual void commit(const JournalRun& counts) = 0;
    // After the database committed: the run can be undone from now on.
    virtual void markComplete() = 0;
};

class RunJournal {
public:
    virtual ~RunJournal() = default;
    // Every call may throw std::runtime_error naming the journal's file.
    virtual std::unique_ptr<JournalRecording> record(const JournalRun& run) = 0;
    // The newest complete run on this table and field that is not undone yet.
    virtual std::optional<JournalRun> latestUndoable(const QString& target, const QString& table, const QString& field) = 0;
    // The runs on this database, newest first.
    virtual std::vector<JournalRun> history(const QString& target) = 0;
    // The run's entries in the order they were recorded.
    virtual void forEachEntry(qint64 run, const std::function<void(const JournalEntry&)>& visit) = 0;
    virtual void markUndone(qint64 run) = 0;
    // After undoing run: older runs on its table and field follow the rows the undo moved.
    virtual void moveRows(const JournalRun& undone, const std::vector<RowMove>& moves) = 0;
};

// The database a profile reaches, without its password: an SQLite file's full path, a PostgreSQL
// server, database and user, an ODBC service name and user.
QString JournalTarget(const db::ConnectionProfile& profile);

} // namespace ft::cleaning
