/*
 * Restores the values a journaled run overwrote or, in a dry run, counts which records still hold
 * the run's new value. restore opens its own connection, checks the table and field, and walks the
 * run's entries through the journal in recorded order. Each write is confined by the record's
 * identity and by the run's new value, so a record changed since the run matches nothing and
 * counts as changedSince. For entries whose row the run moved, the identity the database returns
 * is collected. After commit these moves go to the journal, so older runs follow the rows.
 */
#include "cleaning/RunUndo.h"

#include "cleaning/TrappedHandler.h"
#include "db/Connection.h"
#include "db/ExactText.h"

#include <string>

namespace ft::cleaning {

RunUndo::RunUndo(RunJournal& journal, Ports ports) : journal_(journal), ports_(std::move(ports)) {}

QString RunUndo::nothingToUndo(const QString& table, const QString& field)
{
    return QStringLiteral("Nothing to undo for %1.%2.").arg(table, field);
}

QString RunUndo::changedSince(int records)
{
    return QStringLiteral("%1 records were changed after the run and were left as they are").arg(records);
}

QString RunUndo::refused(int records)
{
    return QStringLiteral("%1 records could not be written back: the database refused them.").arg(records);
}

UndoOutcome RunUndo::restore(const UndoRequest& request)
{
    UndoOutcome outcome;
    const JournalRun& run = request.run;
    db::Connection connection;
    bool inTransaction = false;
    try {
        connection.setCursorLocation(db::adUseClient);
        connection.open(db::BuildConnectionString(request.profile));
        // A table or field that is gone, or that no longer can be written exactly, stops the undo
        // before anything is written.
        connection.checkCleanable(run.table, run.field);
        // A dry run opens no transaction, so it locks nothing and skips the commit branch below.
        if (!request.dryRun) {
            connection.beginTransaction();
            inTransaction = true;
        }
        const db::WriteTraits traits = connection.tableTraits(run.table, run.field);
        const QString table = db::Connection::quoteIdentifier(run.table);
        const QString field = db::Connection::quoteIdentifier(run.field);
        const QString prefix = QStringLiteral("UPDATE %1 SET %2 = ").arg(table, field);
        // Dividing by 1 when the run changed nothing avoids a division by zero. Example: with 40
        // changed records, progress reads 25 after 10 entries.
        const double total = run.recordsChanged > 0 ? double(run.recordsChanged) : 1.0;
        // Reused across entries so their buffers are kept between calls.
        std::u16string newText;
        QString sql;
        QStringList returned;
        std::vector<RowMove> moves;
        journal_.forEachEntry(run.id, [&](const JournalEntry& entry) {
            ++outcome.entries;
            // The new value is journaled as UTF-8 bytes and decoded to UTF-16 for the condition; a
            // Null new value is matched as Null rather than as text.
            db::exact::decodeUtf8(std::string_view(entry.newValue.data.constData(), std::size_t(entry.newValue.data.size())), newText);
            const std::optional<std::u16string_view> held =
                entry.newValue.kind == db::StoredValue::Kind::Null ? std::nullopt : std::optional<std::u16string_view>(newText);
            if (request.dryRun) {
                sql = QStringLiteral("SELECT 1 FROM ") + table;
                connection.appendIdentityCondition(sql, run.identityNames, entry.identity);
                connection.appendValueCondition(sql, field, held);
                const bool restorable = connection.hasRecords(sql);
                // Example: a record still holding the run's text counts as restored; one edited
                // since counts as changedSince.
                ++(restorable ? outcome.restored : outcome.changedSince);
                if (ports_.dryRunEntry)
                    ports_.dryRunEntry(entry, restorable);
            } else {
                sql = prefix;
                connection.appendLiteral(sql, entry.oldValue);
                connection.appendIdentityCondition(sql, run.identityNames, entry.identity);
                connection.appendValueCondition(sql, field, held);
                const bool follow = !entry.before.isEmpty();   // the write moves the row
                if (follow)
                    connection.appendReturning(sql, run.identityNames);
                try {
                    returned.clear();
                    // Any result other than Written is counted as changedSince, and only a written
                    // row that moved yields a RowMove.
                    const db::WriteResult result = connection.executeConfined(sql, traits, {}, follow ? &returned : nullptr);
                    ++(result == db::WriteResult::Written ? outcome.restored : outcome.changedSince);
                    if (follow && result == db::WriteResult::Written)
                        moves.push_back({entry.before, returned});
                } catch (const db::ConnectionLost&) {
                    throw;
                } catch (const db::DbError&) {
                    ++outcome.refused;   // that statement alone was undone; the rest go on
                }
            }
            ports_.progress.setProgress(double(outcome.entries) / total * 100.0);
            ports_.progress.setStageProgress(RunStage::Writing, outcome.entries, run.recordsChanged);
            ports_.events.repaintOnly();
        });
        // The commit comes before the journal is touched. If marking fails, the database is
        // already restored, completed stays true and only failure is set.
        if (inTransaction) {
            connection.commit();
            inTransaction = false;
            outcome.completed = true;
            try {
                journal_.markUndone(run.id);
                if (!moves.empty())
                    journal_.moveRows(run, moves);
            } catch (const std::exception& e) {
                // Undone on the database all the same; undoing it again finds nothing to restore.
                outcome.failure = QString::fromUtf8(e.what());
            }
            return outcome;
        }
        // A dry run ends here, complete with its counts.
        outcome.completed = true;
    } catch (const std::exception&) {
        // restored is set to zero because no write remains after the rollback.
        outcome.failure = describeFailure(std::current_exception());
        if (inTransaction) {
            try {
                connection.rollback();
            } catch (const std::exception&) {
                // the connection went with its transaction
            }
        }
        outcome.completed = false;
        outcome.restored = 0;
    }
    return outcome;
}

} // namespace ft::cleaning
