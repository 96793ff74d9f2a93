/*
 * Builds the short status texts for a run, a preview or an undo from the outcome's counts and end
 * state. afterRun picks a reason text for each early end. Otherwise it picks a count text:
 * changedCounts for a real run and changesToCome for a dry one. previewSummary reuses
 * changesToCome with future wording. Every number goes through count, so separators match across
 * all the texts.
 */
#include "ui/RunOutcomeText.h"

#include <QLocale>

namespace ft::ui {
namespace {

using cleaning::LeftUnchanged;
using cleaning::RunEnd;
using cleaning::RunOutcome;

QString nothingWritten(const char* why)
{
    return QStringLiteral("Nothing written: ") + QLatin1String(why);
}

QString changedCounts(const RunOutcome& outcome)
{
    // When any record was left unchanged, the total is replaced by both parts: 2998 changed and 2
    // left gives "2,998 changed, 2 left unchanged".
    if (outcome.recordsLeftUnchanged > 0) {
        return QStringLiteral("%1 changed, %2 left unchanged")
            .arg(RunOutcomeText::count(outcome.recordsChanged), RunOutcomeText::count(outcome.recordsLeftUnchanged));
    }
    return QStringLiteral("%1 of %2 records changed")
        .arg(RunOutcomeText::count(outcome.recordsChanged), RunOutcomeText::count(outcome.recordsVisited));
}

} // namespace

QString RunOutcomeText::count(int n)
{
    // A fixed US English locale keeps commas as separators whatever the system locale is: 3000
    // gives "3,000".
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(n);
}

namespace {

QString changesToCome(const RunOutcome& outcome, const char* pattern)
{
    QString text = QString::fromLatin1(pattern).arg(RunOutcomeText::count(outcome.recordsChanged),
                                                    RunOutcomeText::count(outcome.recordsVisited));
    // Only records left unchanged because their new value could not be computed are appended: 3
    // gives ", 3 could not be computed".
    const int notComputed = outcome.leftUnchanged(LeftUnchanged::NotComputed);
    if (notComputed > 0)
        text += QStringLiteral(", %1 could not be computed").arg(RunOutcomeText::count(notComputed));
    return text;
}

} // namespace

QString RunOutcomeText::previewSummary(const RunOutcome& outcome)
{
    return changesToCome(outcome, "%1 of %2 records will change");
}

std::optional<QString> RunOutcomeText::afterRun(const RunOutcome& outcome, bool dryRun)
{
    switch (outcome.end) {
    case RunEnd::NoField:
        // No text here, so the caller leaves the bar as it was.
        return std::nullopt;
    case RunEnd::NotCleanable:
        return nothingWritten("this field cannot be cleaned");
    case RunEnd::NoOperation:
        return nothingWritten("no such operation");
    case RunEnd::Cancelled:
        return nothingWritten("cancelled");
    case RunEnd::EmptyAnswer:
        return nothingWritten("no answer given");
    case RunEnd::NotANumber:
        return nothingWritten("no number given");
    case RunEnd::CountRefused:
        return nothingWritten("the number cannot be used");
    case RunEnd::Stopped:
        // A run can stop after its changes were committed (reading the field again, say).
        if (!dryRun && outcome.committed)
            return changedCounts(outcome);
        return nothingWritten("the run stopped");
    case RunEnd::Completed:
        break;
    }
    // Checked before the dry-run case, so an empty table reads "Nothing written: no records" for a
    // preview as well.
    if (outcome.recordsVisited == 0)
        return nothingWritten("no records");
    if (dryRun)   // shown on after the preview is closed, when nothing will change
        return changesToCome(outcome, "Preview: %1 of %2 records would change");
    if (!outcome.committed)
        return nothingWritten("the run stopped");
    return changedCounts(outcome);
}

QString RunOutcomeText::afterUndo(const cleaning::UndoOutcome& outcome)
{
    if (!outcome.completed)
        return nothingWritten("the undo stopped");
    return QStringLiteral("Undone: ") + restoredCounts(outcome);
}

QString RunOutcomeText::restoredCounts(const cleaning::UndoOutcome& outcome)
{
    // Equal counts drop the total: 2500 restored of 2500 gives "2,500 records restored".
    if (outcome.restored == outcome.entries)
        return QStringLiteral("%1 records restored").arg(count(outcome.restored));
    return QStringLiteral("%1 of %2 records restored").arg(count(outcome.restored), count(outcome.entries));
}

} // namespace ft::ui
