#pragma once
// The journal of runs in an SQLite file of the user's own (mode 0600, in a folder of mode 0700):
// $XDG_DATA_HOME/Larkspan/Fieldtidy/journal.sqlite by default. A run's entries are written in the
// journal's own transaction, committed before the run commits on its database; the run is offered
// for undo only once it is marked complete after that. The last 20 runs of each database are kept.

#include "cleaning/RunJournal.h"

#include <QString>

namespace ft {

class RunJournalStore : public cleaning::RunJournal {
public:
    // Opens the journal, creating it and its folder when they are not there. Throws
    // std::runtime_error naming the file when it cannot.
    explicit RunJournalStore(const QString& filePath);
    ~RunJournalStore() override;
    RunJournalStore(const RunJournalStore&) = delete;
    RunJournalStore& operator=(const RunJournalStore&) = delete;

    static QString defaultFilePath();
    static constexpr int kRunsKept = 20;
    const QString& filePath() const { return path_; }

    std::unique_ptr<cleaning::JournalRecording> record(const cleaning::JournalRun& run) override;
    std::optional<cleaning::JournalRun> latestUndoable(const QString& target, const QString& table, const QString& field) override;
    std::vector<cleaning::JournalRun> history(const QString& target) override;
    void forEachEntry(qint64 run, const std::function<void(const cleaning::JournalEntry&)>& visit) override;
    void markUndone(qint64 run) override;
    void moveRows(const cleaning::JournalRun& undone, const std::vector<cleaning::RowMove>& moves) override;

private:
    class Recording;
    [[noreturn]] void fail(const QString& what) const;

    QString path_;
    QString connection_;
};

} // namespace ft
