#pragma once
// One press of "Start Changing": read every record's value of one field, compute the new text with
// the chosen operation, write each change back with one statement per record, refresh the preview.
//
// All writes of a run form one transaction, committed after the record loop and before the preview
// refresh, so a run that is killed or loses its connection leaves the table as it was. Each write is
// confined to its own row; a write the database rejects is undone alone and the run goes on.

#include "cleaning/ErrorReport.h"
#include "cleaning/RunInterfaces.h"
#include "cleaning/RunJournal.h"
#include "db/ConnectionProfile.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace ft::cleaning {

struct RunRequest {
    QString table;              // current entry of the table list
    QString field;              // current entry of the field list
    int fieldListCount = 0;     // entries in the field list; 0 ends the run with "Please select a field."
    QString operation;          // the drop-down's text
    db::ConnectionProfile profile;
    bool dryRun = false;        // compute and show, write nothing; takes no lock that blocks writers
    // Answers given beforehand (a run started from a dry run's window): the questions are not
    // asked again, the check still applies.
    std::optional<QStringList> answers;
};

// Everything the run talks to. All references must outlive the run.
struct RunPorts {
    Questions& questions;
    Messages& messages;
    ProgressSink& progress;
    PreviewSink& preview;
    PointerSink& pointer;
    ErrorReporter& errors;
    EventPump& events;
    // Dry runs: each record's old and new text (new text absent when it could not be computed).
    std::function<void(const QString& oldText, const std::optional<QString>& newText)> dryRunRecord = {};
    // Where a run that writes records what it changed, so it can be undone; none: not recorded.
    RunJournal* journal = nullptr;
};

// How a run ended.
enum class RunEnd {
    Completed,      // the record loop went over every record (there may have been none)
    NoField,        // the field list was empty: "Please select a field."
    NotCleanable,   // the field cannot be cleaned (not a text column, say): one message
    NoOperation,    // the drop-down's text named no operation
    Cancelled,      // a question was cancelled
    EmptyAnswer,    // the answer that must not be empty was empty
    NotANumber,     // "Must enter number"
    CountRefused,   // the count fails whatever the value: reported once, nothing written
    Stopped,        // a failure ended the run: one report, nothing committed
};

// Why a record was left unchanged.
enum class LeftUnchanged {
    NotComputed,         // its new text could not be computed
    ChangedByOthers,     // the database no longer held the value the run read
    Refused,             // the database refused the statement
    Inexact,             // its value could not be read, or its new text written, exactly
};
inline constexpr int kLeftUnchangedReasons = 4;

struct RunOutcome {
    RunEnd end = RunEnd::Completed;
    bool loopCompleted = false;   // the record loop ran over every record, or there were none
    bool failed = false;          // a step failed, a check ended the run, or a record was left unchanged
    QStringList answers;          // the answers the run went on (asked or given beforehand)
    int recordsVisited = 0;
    int recordsWritten = 0;       // statements that changed their record as computed
    int recordsChanged = 0;       // of those, records whose text differs from before
                                  // (a dry run: records whose text would change)
    int recordsLeftUnchanged = 0; // records that could not be written as computed, all reasons
    int leftUnchangedBy[kLeftUnchangedReasons] = {};   // by LeftUnchanged
    bool committed = false;       // the run's writes reached the table
    bool undoable = false;        // and the journal offers them for undo

    int leftUnchanged(LeftUnchanged reason) const { return leftUnchangedBy[static_cast<int>(reason)]; }
};

class CleaningRun {
public:
    explicit CleaningRun(RunPorts ports);
    RunOutcome run(const RunRequest& request);

    static inline const QString kHandlerWindow = QStringLiteral("Form2");
    static inline const QString kHandlerName = QStringLiteral("PushButton1_Click");
    static inline const QString kSelectField = QStringLiteral("Please select a field.");
    static inline const QString kMustEnterNumber = QStringLiteral("Must enter number");
    // Shown once at the end of a run in which more than one record could not be changed.
    static QString leftUnchangedMessage(const RunOutcome& outcome);
    // Descriptions of the report for the first record left unchanged.
    static inline const QString kSplitCharacter =
        QStringLiteral("The new text would split a character in two; the record was left unchanged");
    static inline const QString kNotReadExactly = QStringLiteral(
        "The stored value is not valid text in the database's encoding, so it cannot be read exactly; the record "
        "was left unchanged");
    static inline const QString kChangedSinceRead = QStringLiteral(
        "The record was changed or deleted by another program since the run read it; it was left unchanged");
    static inline const QString kJournalIncomplete = QStringLiteral(
        "The changes were written, but the journal could not mark the run as complete, so it cannot be undone: ");
    static inline const QString kStoredOtherwise = QStringLiteral(
        "The database would store a different text than the one computed (the column converts it, or a trigger "
        "changes it); the record was left unchanged");

private:
    RunPorts ports_;
};

} // namespace ft::cleaning
