#pragma once
// One press of "Start Changing": read every record's value of one field, compute the new text with
// the chosen operation, write each change back with one statement per record, refresh the preview.

#include "cleaning/ErrorReport.h"
#include "cleaning/RunInterfaces.h"
#include "db/ConnectionProfile.h"

#include <QString>
#include <functional>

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
    std::function<void(const QString& oldText, const QString& newText)> dryRunRecord = {};
};

struct RunOutcome {
    bool loopCompleted = false;   // the record loop ran over every record, or there were none
    bool failed = false;          // a step failed, or a check ended the run without writing
    int recordsVisited = 0;
    int recordsWritten = 0;
    int recordsLeftUnchanged = 0; // records whose statement or new text failed
};

class CleaningRun {
public:
    explicit CleaningRun(RunPorts ports);
    RunOutcome run(const RunRequest& request);

private:
    RunPorts ports_;
};

} // namespace ft::cleaning
