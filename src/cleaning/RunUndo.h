#pragma once
// Undoing a journaled run: each record it changed is written back to the value it held, in one
// transaction on the database, confined to the record by its identity and by the run's new value.
// A record that no longer holds that value was changed since (or deleted) and is left as it is.

#include "cleaning/RunInterfaces.h"
#include "cleaning/RunJournal.h"

#include <functional>

namespace ft::cleaning {

struct UndoRequest {
    db::ConnectionProfile profile;
    JournalRun run;
    bool dryRun = false;   // tell what would be restored; write nothing, lock nothing
};

struct UndoOutcome {
    bool completed = false;   // every entry was visited and (unless a dry run) the undo committed
    int entries = 0;
    int restored = 0;         // written back (a dry run: would be)
    int changedSince = 0;     // no longer held the run's new value: left as they are
    int refused = 0;          // the database refused the write back
    QString failure;          // what stopped the undo, when it stopped; nothing was written then
};

class RunUndo {
public:
    struct Ports {
        ProgressSink& progress;
        EventPump& events;
        // A dry run: each entry, and whether its record still holds the run's new value.
        std::function<void(const JournalEntry& entry, bool restorable)> dryRunEntry = {};
    };

    RunUndo(RunJournal& journal, Ports ports);
    UndoOutcome restore(const UndoRequest& request);

    static QString nothingToUndo(const QString& table, const QString& field);
    static QString changedSince(int records);
    static QString refused(int records);

private:
    RunJournal& journal_;
    Ports ports_;
};

} // namespace ft::cleaning
