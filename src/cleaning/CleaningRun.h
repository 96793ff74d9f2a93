#pragma once
// One press of "Start Changing": read every record's value of one field, compute the new text with
// the chosen operation, write each change back with one statement per record, refresh the preview.
//
// All writes of a run form one transaction, committed after the record loop and before the preview
// refresh, so a run that is killed or loses its connection leaves the table as it was. Each write is
// confined to its own row; a write the database rejects is undone alone and the run goes on.

#include "cleaning/ErrorReport.h"
#include "cleaning/RunInterfaces.h"
#include "db/ConnectionProfile.h"

#include <QString>
#include <functional>
#include <optional>

namespace ft::cleaning {

struct RunRequest {
    QString table;              // current entry of the table list
    QString field;              // current entry of the field list
    int fieldListCount = 0;     // entries in the field list; 0 ends the run with "Please select a field."
    QString operation;          // the drop-down's text
    db::ConnectionProfile profile;
    bool dryRun = false;        // compute and show, write nothing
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
};

struct RunOutcome {
    bool loopCompleted = false;   // the record loop ran over every record, or there were none
    bool failed = false;          // a step failed, or a check ended the run without writing
    int recordsVisited = 0;
    int recordsWritten = 0;
    int recordsLeftUnchanged = 0; // records whose statement or new text failed
    bool committed = false;       // the run's writes reached the table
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
    static QString leftUnchangedMessage(int records);
    // Description of the report for a record whose new text would split a surrogate pair.
    static inline const QString kSplitCharacter =
        QStringLiteral("The new text would split a character in two; the record was left unchanged");

private:
    RunPorts ports_;
};

} // namespace ft::cleaning
