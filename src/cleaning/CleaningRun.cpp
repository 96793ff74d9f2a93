/*
 * Runs one cleaning pass over a single field. RunSteps opens a connection, checks that there are
 * records, finds the operation by name, gathers and checks the answers, then loops over the
 * records inside one transaction: it plans each record's new text, writes it with a row-confined
 * statement, journals it, and finally reopens the query to refresh the preview. Each throwing step
 * goes either through the TrappedHandler under a statement number or through attempt, so failures
 * become reports rather than escaping exceptions. stop ends a run for good, while recordFailed and
 * reportOnce let the loop go on and keep repeated failures to a single report.
 */
#include "cleaning/CleaningRun.h"

#include "cleaning/CleaningStatements.h"
#include "cleaning/NumericAnswer.h"
#include "cleaning/OperationCatalog.h"
#include "cleaning/TrappedHandler.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/ExactText.h"
#include "db/RecordSet.h"

#include <QSet>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

namespace ft::cleaning {

namespace {

// Passed as a raw value in refreshPreview, after openAndAsk set the client-side location for the
// run itself.
constexpr int kServerSideCursor = 2;   // rows fetched as the record set moves on

// Turns any exception from body into an exception_ptr. A null pointer means success, so callers
// test the result in an if and keep the failure to report, classify or rethrow.
template <class Body>
std::exception_ptr attempt(Body&& body)
{
    try {
        body();
        return {};
    } catch (...) {
        return std::current_exception();
    }
}

// Rethrows only to classify the failure; failure must not be null, as rethrowing a null
// exception_ptr is undefined. stop uses the answer to skip the rollback, and writeRecord uses it
// to stop the run instead of counting one record as refused.
bool isConnectionLost(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const db::ConnectionLost&) {
        return true;
    } catch (...) {
        return false;
    }
}

// One run: the steps in their order, with their statement numbers.
class RunSteps {
public:
    // Keeps references to ports and request, which must outlive this object; CleaningRun::run
    // meets this by keeping RunSteps local to the call.
    RunSteps(RunPorts& ports, const RunRequest& request)
        : ports_(ports)
        , request_(request)
        , handler_(HandlerTag{CleaningRun::kHandlerWindow, CleaningRun::kHandlerName}, ports.errors)
        , statements_(request.table, request.field)
    {
    }

    RunOutcome run();

private:
    // Stop means stop() or a refusal has already set the final outcome; Refresh skips the record
    // loop but still refreshes the preview; RecordLoop goes on to write.
    enum class Next { RecordLoop, Refresh, Stop };

    Next openAndAsk();
    Next recordLoop();
    void refreshPreview();
    // A failure after which nothing more can be done: one report, no commit, default pointer.
    void stop(StatementNumber number, const std::exception_ptr& failure);
    // A record left unchanged: counted, and reported when it is the first.
    void recordFailed(StatementNumber number, LeftUnchanged reason, const QString& description);

    // The statement number to report under, the reason counted in leftUnchangedBy, and the
    // report's text.
    struct Problem {
        StatementNumber number;
        LeftUnchanged reason;
        QString description;
    };
    // One record as read, with its new text and whether and how it is to be written.
    struct Record {
        db::FieldValue value;
        std::optional<Text> newText;
        bool changes = false;   // the new text differs from the old
        bool write = false;     // a statement is to be sent
        std::optional<Problem> problem;   // left unchanged, for this reason
    };
    Record planRecord(const Operation& op);
    Next writeRecord(const Operation& op, const Record& record);
    void reportOnce(StatementNumber number, const std::exception_ptr& failure);

    RunPorts& ports_;
    const RunRequest& request_;
    TrappedHandler handler_;
    CleaningStatements statements_;
    RunOutcome outcome_;

    // Created at the start of run(); when either creation fails, the run ends with failed set and
    // end still Completed.
    std::unique_ptr<db::Connection> connection_;
    std::unique_ptr<db::RecordSet> records_;
    // Tells stop whether a rollback is due; it is set only after beginTransaction succeeded, and
    // cleared on commit or stop.
    bool inTransaction_ = false;
    // recordCount minus one, so an empty record set gives -1 and the loop runs zero times.
    int lastIndex_ = -1;
    // Points into the operation catalogue once a name matched; null means no operation was found.
    const Operation* operation_ = nullptr;
    QStringList answers_;
    std::optional<BoundTransform> transform_;
    // Held only while a journaled run is between its first write and its commit; resetting it
    // drops an uncommitted recording.
    std::unique_ptr<JournalRecording> recording_;
    // Statement numbers already reported by reportOnce, so a step failing on every record is
    // reported once.
    QSet<StatementNumber> reportedInLoop_;
};

RunOutcome RunSteps::run()
{
    handler_.step(100, [&] { connection_ = std::make_unique<db::Connection>(); });
    handler_.step(102, [&] { records_ = std::make_unique<db::RecordSet>(); });
    if (!connection_ || !records_) {
        outcome_.failed = true;
        return outcome_;
    }

    // Checked under its own statement number, so an empty field list is reported with 104 before
    // any connection is opened.
    if (handler_.test(104, [&] { return request_.fieldListCount <= 0; })) {
        handler_.step(680, [&] { ports_.messages.showMessage(CleaningRun::kSelectField); });
        outcome_.end = RunEnd::NoField;
        outcome_.failed = true;
        return outcome_;
    }

    // Refresh from openAndAsk (no records, a failed check, a refused count) skips the loop but
    // still refreshes the preview.
    const Next next = openAndAsk();
    if (next == Next::Stop)
        return outcome_;
    if (next == Next::RecordLoop && recordLoop() == Next::Stop)
        return outcome_;

    // A dry run changed nothing: the preview already shows what is there.
    if (!request_.dryRun)
        refreshPreview();
    else
        (void)attempt([&] { ports_.pointer.setPointer(PointerDefault); });

    // The first record left unchanged was already reported by recordFailed, so with exactly one
    // the report is all there is.
    if (outcome_.recordsLeftUnchanged > 1 && !request_.dryRun)
        (void)attempt([&] { ports_.messages.showMessage(CleaningRun::leftUnchangedMessage(outcome_)); });
    // A run can be committed and still be marked failed, for instance when one record out of many
    // was left unchanged.
    if (handler_.failures() > 0 || outcome_.recordsLeftUnchanged > 0)
        outcome_.failed = true;
    return outcome_;
}

RunSteps::Next RunSteps::openAndAsk()
{
    handler_.step(106, [&] { ports_.pointer.setPointer(PointerBusy); });
    // The client-side location applies to the opening and to the record loop; refreshPreview
    // switches it before reopening.
    handler_.step(108, [&] { connection_->setCursorLocation(db::adUseClient); });
    if (auto failure = attempt([&] { connection_->open(db::BuildConnectionString(request_.profile)); })) {
        stop(110, failure);
        return Next::Stop;
    }
    // Whether there is anything to clean. The records themselves are read once the questions
    // are answered, inside the run's transaction, so nothing holds other writers off meanwhile.
    bool anyRecord = false;
    // Runs before any transaction is opened, so no lock is held while questions wait for answers.
    if (auto failure = attempt([&] { anyRecord = connection_->hasRecords(statements_.query()); })) {
        stop(112, failure);
        return Next::Stop;
    }
    // An empty result counts as a completed loop and goes straight to the refresh without asking
    // anything.
    if (handler_.test(122, [&] { return !anyRecord; })) {
        outcome_.loopCompleted = true;
        return Next::Refresh;
    }

    // One test per name, in catalogue order, until one is equal.
    for (const Operation& op : OperationCatalog::operations()) {
        if (handler_.test(op.testNumber, [&] { return op.name == request_.operation; })) {
            operation_ = &op;
            break;
        }
    }
    // An unknown name refreshes instead of stopping, so no failure report is made through stop.
    if (!operation_) {
        outcome_.end = RunEnd::NoOperation;
        outcome_.failed = true;
        return Next::Refresh;
    }

    // A field that cannot be cleaned exactly is refused before anything is asked.
    if (auto failure = attempt([&] { connection_->checkCleanable(request_.table, request_.field); })) {
        try {
            std::rethrow_exception(failure);
        } catch (const db::NotCleanable& refusal) {
            (void)attempt([&] { ports_.messages.showMessage(refusal.description()); });
            (void)attempt([&] { ports_.pointer.setPointer(PointerDefault); });
            outcome_.end = RunEnd::NotCleanable;
            outcome_.failed = true;
            return Next::Stop;
        } catch (...) {
            stop(112, failure);
            return Next::Stop;
        }
    }

    // Answers given beforehand are never counted as cancelled; the checks below still run on them.
    bool cancelled = false;
    if (request_.answers) {
        answers_ = *request_.answers;
    } else {
        // Every question is asked, whatever the earlier answer was.
        for (int q = 0; q < operation_->questions.size(); ++q) {
            std::optional<QString> answer;
            handler_.step(operation_->questionNumber(q),
                          [&] { answer = ports_.questions.ask(operation_->questions[q]); });
            cancelled = cancelled || !answer;
            answers_ << answer.value_or(QString());
        }
    }
    outcome_.answers = answers_;
    // Ends the run as failed but still lets the preview refresh.
    const auto endWithoutWriting = [&](RunEnd end) {
        outcome_.end = end;
        outcome_.failed = true;
        return Next::Refresh;
    };
    switch (operation_->check) {
    case AnswerCheck::None:
        break;
    case AnswerCheck::FirstNotEmpty:
        // Cancel is tested before emptiness, so a cancelled first question ends as Cancelled, not
        // EmptyAnswer.
        if (cancelled)
            return endWithoutWriting(RunEnd::Cancelled);
        if (handler_.test(operation_->checkNumber(), [&] { return answers_.value(0).isEmpty(); }))
            return endWithoutWriting(RunEnd::EmptyAnswer);
        break;
    case AnswerCheck::Numeric:
        // A cancel is not a number either, and says so.
        if (handler_.test(operation_->checkNumber(), [&] { return !NumericAnswer::isNumber(answers_.value(0)); })) {
            handler_.step(operation_->mustEnterNumberNumber(),
                          [&] { ports_.messages.showMessage(CleaningRun::kMustEnterNumber); });
            // The message has been shown either way; any cancelled question makes the end
            // Cancelled.
            return endWithoutWriting(cancelled ? RunEnd::Cancelled : RunEnd::NotANumber);
        }
        // Reached only when the first answer passed the number test.
        if (handler_.test(operation_->emptyCheckNumber(), [&] { return answers_.value(0).isEmpty(); }))
            return endWithoutWriting(RunEnd::EmptyAnswer);
        break;
    }
    // Catches a cancel under AnswerCheck::None, or one on a later question that the checks above
    // did not look at.
    if (cancelled)
        return endWithoutWriting(RunEnd::Cancelled);

    // A count that does not fit, or one the transform refuses whatever the value, would fail on
    // every record: report it once and write nothing.
    if (!handler_.step(operation_->loopNumber(LoopStep::Compute), [&] { transform_ = operation_->bind(answers_); })) {
        outcome_.end = RunEnd::CountRefused;
        return Next::Refresh;
    }
    return Next::RecordLoop;
}

RunSteps::Next RunSteps::recordLoop()
{
    const Operation& op = *operation_;
    // Dry runs open no transaction, so they hold off no other writer.
    if (!request_.dryRun) {
        if (auto failure = attempt([&] { connection_->beginTransaction(); })) {
            stop(op.loopHead, failure);
            return Next::Stop;
        }
        inTransaction_ = true;
    }
    // The reading stage reports a total of -1, since the row count is not known while the open
    // reads.
    records_->setReadProgress([this](long long rows) {
        ports_.progress.setStageProgress(RunStage::Reading, rows, -1);
        ports_.events.repaintOnly();
    });
    // Set before open, because journalNames is read from the record set just after it is opened.
    const bool journaling = !request_.dryRun && ports_.journal;
    records_->setJournaling(journaling);
    if (auto failure = attempt([&] {
            records_->open(statements_.query(), *connection_, db::adOpenStatic, db::adLockOptimistic);
        })) {
        stop(112, failure);
        return Next::Stop;
    }
    if (auto failure = attempt([&] { lastIndex_ = records_->recordCount() - 1; })) {
        stop(120, failure);
        return Next::Stop;
    }
    // The recording begins inside the transaction and before any write; a failure here stops and
    // rolls back, so no change is made without a journal.
    if (journaling) {
        if (auto failure = attempt([&] {
                JournalRun run;
                run.target = JournalTarget(request_.profile);
                run.table = request_.table;
                run.field = request_.field;
                run.operation = op.name;
                run.answers = answers_;
                run.time = QDateTime::currentDateTimeUtc();
                run.identityNames = records_->journalNames();
                recording_ = ports_.journal->record(run);
            })) {
            stop(op.loopHead, failure);
            return Next::Stop;
        }
    }

    // A double, so progress is a fraction: with 4 records, i=0 gives 25 and i=3 gives 100.
    const double recordTotal = static_cast<double>(lastIndex_) + 1.0;
    for (int i = 0; i <= lastIndex_; ++i) {
        ++outcome_.recordsVisited;
        // planRecord catches its own failures and returns them as problem, so one bad record never
        // ends the loop.
        const Record record = planRecord(op);

        if (auto failure = attempt([&] {
                ports_.progress.setProgress(static_cast<double>(i + 1) / recordTotal * 100.0);
                ports_.progress.setStageProgress(RunStage::Writing, i + 1, lastIndex_ + 1);
            })) {
            // Progress failures are reported once per statement number, and the loop goes on.
            reportOnce(op.loopNumber(LoopStep::Progress), failure);
        }

        if (record.problem) {
            recordFailed(record.problem->number, record.problem->reason, record.problem->description);
        }
        // In a dry run the callback gets no new text when any problem was found, including one
        // found by writeProblem after the text was computed.
        if (request_.dryRun) {
            if (!record.problem && record.changes)
                ++outcome_.recordsChanged;
            if (auto failure = attempt([&] {
                    if (ports_.dryRunRecord) {
                        ports_.dryRunRecord(db::exact::toQString(record.value.text),
                                            record.problem ? std::nullopt
                                                           : std::optional<QString>(db::exact::toQString(*record.newText)));
                    }
                })) {
                reportOnce(op.loopNumber(LoopStep::Write), failure);
            }
        } else if (!record.problem && record.write) {
            if (writeRecord(op, record) == Next::Stop)
                return Next::Stop;
        }

        // Called for every record, written or not; its failures are reported once and do not end
        // the loop.
        if (auto failure = attempt([&] { records_->update(); }))
            reportOnce(op.loopNumber(LoopStep::Update), failure);

        // A record set that cannot move on would hand the next step this record's value again.
        if (auto failure = attempt([&] { records_->moveNext(); })) {
            stop(op.loopNumber(LoopStep::MoveNext), failure);
            return Next::Stop;
        }

        if (auto failure = attempt([&] { ports_.events.repaintOnly(); }))
            reportOnce(op.loopNumber(LoopStep::End), failure);
    }

    if (inTransaction_) {
        // The journal reaches the disk before the table's changes do, and offers them for undo
        // only once they have.
        if (recording_) {
            if (auto failure = attempt([&] {
                    JournalRun counts;
                    counts.recordsVisited = outcome_.recordsVisited;
                    counts.recordsChanged = outcome_.recordsChanged;
                    counts.recordsLeftUnchanged = outcome_.recordsLeftUnchanged;
                    recording_->commit(counts);
                })) {
                stop(op.loopNumber(LoopStep::End), failure);
                return Next::Stop;
            }
        }
        if (auto failure = attempt([&] { connection_->commit(); })) {
            stop(op.loopNumber(LoopStep::End), failure);
            return Next::Stop;
        }
        inTransaction_ = false;
        outcome_.committed = true;
        // markComplete comes only after the table committed, and only when a record changed. If it
        // fails, the changes stay committed, are reported, and are not offered for undo.
        if (recording_ && outcome_.recordsChanged > 0) {
            if (auto failure = attempt([&] { recording_->markComplete(); }))
                handler_.report(op.loopNumber(LoopStep::End), CleaningRun::kJournalIncomplete + describeFailure(failure));
            else
                outcome_.undoable = true;
        }
        // Ends the recording's life so nothing can be added to it after commit.
        recording_.reset();
    }
    outcome_.loopCompleted = true;
    return Next::Refresh;
}

// Each stage that fails sets problem and returns, so, for example, an inexact value never reaches
// the transform.
RunSteps::Record RunSteps::planRecord(const Operation& op)
{
    // Only a text computed for this record, from this record's value, is ever written.
    Record record;
    const auto refuse = [&](LoopStep step, LeftUnchanged reason, const QString& description) {
        record.problem = Problem{op.loopNumber(step), reason, description};
    };
    if (auto failure = attempt([&] { record.value = records_->value(); })) {
        refuse(LoopStep::Compute, LeftUnchanged::NotComputed, describeFailure(failure));
        return record;
    }
    if (!record.value.exact) {
        refuse(LoopStep::Compute, LeftUnchanged::Inexact, CleaningRun::kNotReadExactly);
        return record;
    }
    // A lone surrogate is thrown as a runtime_error, so it becomes a NotComputed problem whose
    // description is kSplitCharacter.
    if (auto failure = attempt([&] {
            Text computed = (*transform_)(record.value.text);
            if (db::exact::hasLoneSurrogate(computed))
                throw std::runtime_error(CleaningRun::kSplitCharacter.toStdString());
            record.newText = std::move(computed);
        })) {
        refuse(LoopStep::Compute, LeftUnchanged::NotComputed, describeFailure(failure));
        return record;
    }
    record.changes = TextView(*record.newText) != record.value.text;
    // An unchanged record for which rewriteKeepsValue is false gets write false and no problem: it
    // is neither written nor left unchanged.
    if (auto failure = attempt([&] {
            // A statement that would turn a number or a blob into text, with no change to show
            // for it, is not sent.
            record.write = record.changes || records_->rewriteKeepsValue();
            const auto problem = record.write ? connection_->writeProblem(record.value.text, *record.newText) : std::nullopt;
            if (problem) {
                // TooLong counts as Refused; any other kind of text problem counts as Inexact.
                refuse(LoopStep::Write,
                       problem->kind == db::TextProblem::Kind::TooLong ? LeftUnchanged::Refused : LeftUnchanged::Inexact,
                       problem->description);
            }
        })) {
        refuse(LoopStep::Write, LeftUnchanged::NotComputed, describeFailure(failure));
    }
    return record;
}

RunSteps::Next RunSteps::writeRecord(const Operation& op, const Record& record)
{
    const StatementNumber number = op.loopNumber(LoopStep::Write);
    db::WriteResult result = db::WriteResult::Written;
    // Only records whose text changes are journaled; a rewrite that keeps the value adds no entry.
    const bool journal = recording_ && record.changes;
    JournalEntry entry;
    QStringList returned;
    if (auto failure = attempt([&] {
            if (journal)
                entry.oldValue = records_->storedValue(*connection_);   // before the write replaces it
            const TextView oldText = record.value.text;
            const TextView newText = *record.newText;
            // The SQL is built from the old and new text, then restricted to the current row
            // before being executed. returned is filled only when journaling, for journalIdentity
            // below.
            QString& sql = statements_.write(QStringView(oldText.data(), qsizetype(oldText.size())),
                                             QStringView(newText.data(), qsizetype(newText.size())));
            records_->appendConfinement(sql);
            result = connection_->executeConfined(sql, records_->writeTraits(), *record.newText, journal ? &returned : nullptr);
        })) {
        // A lost connection ends the run; any other failure leaves just this record unchanged as
        // Refused, and the loop continues.
        if (isConnectionLost(failure)) {
            stop(number, failure);
            return Next::Stop;
        }
        recordFailed(number, LeftUnchanged::Refused, describeFailure(failure));
        return Next::RecordLoop;
    }
    switch (result) {
    // A written record counts as changed only if its text differs; a value-keeping rewrite counts
    // only as written.
    case db::WriteResult::Written:
        ++outcome_.recordsWritten;
        if (record.changes)
            ++outcome_.recordsChanged;
        if (journal) {
            if (auto failure = attempt([&] {
                    entry.identity = records_->journalIdentity(returned);
                    entry.before = records_->journalBefore();
                    entry.newValue = db::StoredValue::text(*record.newText);
                    recording_->add(entry);
                })) {
                stop(number, failure);   // a change the journal cannot hold is not committed
                return Next::Stop;
            }
        }
        break;
    case db::WriteResult::NotFound:
        recordFailed(number, LeftUnchanged::ChangedByOthers, CleaningRun::kChangedSinceRead);
        break;
    case db::WriteResult::NotExact:
        recordFailed(number, LeftUnchanged::Inexact, CleaningRun::kStoredOtherwise);
        break;
    }
    return Next::RecordLoop;
}

// Called after a commit (or with no loop at all), so a stop here rolls nothing back: committed
// stays true while end becomes Stopped.
void RunSteps::refreshPreview()
{
    handler_.step(646, [&] { records_->close(); });
    // The refresh shows 101 values at most: a server-side cursor fetches just those, where a
    // client-side one would read the whole column (and its row identities) a second time.
    (void)attempt([&] { connection_->setCursorLocation(kServerSideCursor); });
    if (auto failure = attempt([&] {
            records_->open(statements_.query(), *connection_, db::adOpenStatic, db::adLockOptimistic);
        })) {
        // Whatever the loop committed stays; there is just nothing to show.
        stop(648, failure);
        return;
    }
    handler_.step(650, [&] { ports_.preview.clearPreview(); });
    handler_.step(652, [&] { ports_.pointer.setPointer(PointerBusy); });
    int previewCount = 0;   // 654; the column read is column 0 (656)
    handler_.step(658, [&] { ports_.events.processEvents(); });
    // eof is checked before each read. An eof or moveNext failure ends the preview with one report
    // but does not stop the run.
    for (;;) {
        bool atEnd = true;
        if (auto failure = attempt([&] { atEnd = records_->eof(); })) {
            handler_.report(660, describeFailure(failure));
            break;
        }
        if (atEnd)
            break;
        handler_.step(662, [&] { ports_.events.processEvents(); });
        handler_.step(664, [&] {
            const db::FieldValue value = records_->value();
            value.isNull ? ports_.preview.addNullPreviewEntry() : ports_.preview.addPreviewEntry(value.toString());
        });
        if (auto failure = attempt([&] { records_->moveNext(); })) {
            handler_.report(666, describeFailure(failure));
            break;
        }
        ++previewCount;            // 668
        // After the 101st entry previewCount is 101, so the loop breaks.
        if (previewCount > 100)    // 670: 101 entries at most
            break;
    }
    handler_.step(672, [&] { records_->close(); });
    handler_.step(674, [&] { ports_.pointer.setPointer(PointerDefault); });
}

// Also clears loopCompleted, so a stop during the refresh after a finished loop reports the loop
// as not completed.
void RunSteps::stop(StatementNumber number, const std::exception_ptr& failure)
{
    handler_.report(number, describeFailure(failure));
    // A lost connection took its transaction with it; otherwise undo what the loop wrote.
    if (inTransaction_ && !isConnectionLost(failure))
        (void)attempt([&] { connection_->rollback(); });
    inTransaction_ = false;
    recording_.reset();   // never committed: the journal keeps nothing of this run
    (void)attempt([&] { ports_.pointer.setPointer(PointerDefault); });
    outcome_.end = RunEnd::Stopped;
    outcome_.failed = true;
    outcome_.loopCompleted = false;
}

// Counts by reason and in total, reporting only the first; for example, three refusals give one
// report plus the summary message from run().
void RunSteps::recordFailed(StatementNumber number, LeftUnchanged reason, const QString& description)
{
    ++outcome_.leftUnchangedBy[static_cast<int>(reason)];
    if (++outcome_.recordsLeftUnchanged == 1)
        handler_.report(number, description);
}

// Distinct statement numbers are each reported once per run.
void RunSteps::reportOnce(StatementNumber number, const std::exception_ptr& failure)
{
    if (!reportedInLoop_.contains(number)) {
        reportedInLoop_.insert(number);
        handler_.report(number, describeFailure(failure));
    }
}

} // namespace

// The ports hold references that must outlive every run made with this object.
CleaningRun::CleaningRun(RunPorts ports)
    : ports_(std::move(ports))
{
}

// kReasons follows the order of LeftUnchanged. With leftUnchangedBy {2,0,1,0} and a total of 3,
// the result is "3 records were left unchanged: 2 whose new text could not be computed, 1 refused
// by the database."
QString CleaningRun::leftUnchangedMessage(const RunOutcome& outcome)
{
    static const char* const kReasons[kLeftUnchangedReasons] = {
        "whose new text could not be computed",
        "changed by another program since the run read them",
        "refused by the database",
        "that could not be read or written exactly",
    };
    QStringList parts;
    for (int r = 0; r < kLeftUnchangedReasons; ++r) {
        if (outcome.leftUnchangedBy[r] > 0)
            parts << QStringLiteral("%1 %2").arg(outcome.leftUnchangedBy[r]).arg(QLatin1String(kReasons[r]));
    }
    return QStringLiteral("%1 records were left unchanged: %2.").arg(outcome.recordsLeftUnchanged).arg(parts.join(QStringLiteral(", ")));
}

// A fresh RunSteps per request, so no transaction, recording or report set carries over between
// runs.
RunOutcome CleaningRun::run(const RunRequest& request)
{
    RunSteps steps(ports_, request);
    return steps.run();
}

} // namespace ft::cleaning
