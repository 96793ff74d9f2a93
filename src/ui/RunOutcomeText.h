#pragma once
// A run's outcome in a few words, for the progress bar's text and the changes preview's summary:
// "1,364 of 3,000 records changed", "Nothing written: no answer given", "2,998 changed, 2 left
// unchanged"; for a preview "1,364 of 3,000 records will change"; after an undo "Undone: 2,500
// records restored".

#include "cleaning/CleaningRun.h"
#include "cleaning/RunUndo.h"

#include <QString>

#include <optional>

namespace ft::ui {

class RunOutcomeText {
public:
    // For the progress bar after a run or a preview; nothing when the run ended before it started
    // (an empty field list), which leaves the bar as it was.
    static std::optional<QString> afterRun(const cleaning::RunOutcome& outcome, bool dryRun);

    // For the progress bar after an undo: "Undone: N records restored", "Undone: N of M records
    // restored" when some were left, "Nothing written: the undo stopped".
    static QString afterUndo(const cleaning::UndoOutcome& outcome);
    // "N records restored", or "N of M records restored" when some were left.
    static QString restoredCounts(const cleaning::UndoOutcome& outcome);

    // "N of M records will change", and how many could not be computed, if any.
    static QString previewSummary(const cleaning::RunOutcome& outcome);

    // A count with thousands separators: 3,000.
    static QString count(int n);
};

} // namespace ft::ui
