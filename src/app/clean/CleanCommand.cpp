/*
 * Runs the command-line cleaner. It parses the arguments, answers help, version and the operation
 * list at once, and sends every other request to clean, undo or history. Each path builds a
 * connection profile from the options, falling back to the stored settings, then opens the run
 * journal when it needs one. The results are written to the given streams. The return value is one
 * of Success, BadUsage or Failed.
 */
#include "app/clean/CleanCommand.h"

#include "app/clean/ConsolePorts.h"
#include "app/clean/LineEscaping.h"
#include "app/journal/RunJournalStore.h"
#include "cleaning/CleaningRun.h"
#include "cleaning/OperationCatalog.h"
#include "cleaning/RunUndo.h"

#include <QFile>

#include <istream>
#include <iterator>
#include <ostream>
#include <string>

namespace ft::clean {

namespace {

// Writes the text's UTF-8 bytes as they are and adds no line break, so each caller appends its
// own.
void write(std::ostream& stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    stream.write(bytes.constData(), bytes.size());
}

// One line break at the end of a password file is the file's, not the password's.
QString dropFinalLineBreak(QString text)
{
    // The newline is cut before the carriage return, so "pw\r\n" and "pw\r" both become "pw",
    // while "pw\n\n" keeps one break and becomes "pw\n".
    if (text.endsWith(u'\n'))
        text.chop(1);
    if (text.endsWith(u'\r'))
        text.chop(1);
    return text;
}

} // namespace

CleanCommand::CleanCommand(Streams streams, const SettingsStore& settings, QString journalPath)
    : streams_(streams), settings_(settings), journalPath_(std::move(journalPath))
{
}

// Usage errors come first, then help, version and the list; whatever is left is taken as
// CleanOptions and sent on by its action.
int CleanCommand::execute(const QStringList& arguments)
{
    const ParsedCommand parsed = CommandLine::parse(arguments);
    if (const auto* error = std::get_if<UsageError>(&parsed))
        return usageError(error->message);
    if (std::holds_alternative<ShowHelp>(parsed)) {
        write(streams_.out, CommandLine::help());
        return Success;
    }
    if (std::holds_alternative<ShowVersion>(parsed)) {
        write(streams_.out, CommandLine::version() + u'\n');
        return Success;
    }
    if (std::holds_alternative<ListOperations>(parsed)) {
        for (const QString& name : cleaning::OperationCatalog::names())
            write(streams_.out, name + u'\n');
        return Success;
    }
    const CleanOptions& options = std::get<CleanOptions>(parsed);
    switch (options.action) {
    case CleanOptions::Action::Undo: return undo(options);
    case CleanOptions::Action::History: return history(options);
    // Clean leaves the switch, so clean() runs after it.
    case CleanOptions::Action::Clean: break;
    }
    return clean(options);
}

int CleanCommand::usageError(const QString& message)
{
    // The short message is followed by the full usage text, so a bad call always shows how to
    // call.
    write(streams_.err, QStringLiteral("fieldtidy-clean: ") + message + u'\n' + CommandLine::usage());
    return BadUsage;
}

bool CleanCommand::readPassword(const QString& source, QString& password)
{
    // "-" reads standard input up to its end, so the password can be piped in.
    if (source == u"-") {
        const std::string bytes{std::istreambuf_iterator<char>(streams_.in), std::istreambuf_iterator<char>()};
        password = dropFinalLineBreak(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())));
        return true;
    }
    QFile file(source);
    // A false result makes profileFor report a usage error.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    password = dropFinalLineBreak(QString::fromUtf8(file.readAll()));
    return true;
}

int CleanCommand::clean(const CleanOptions& options)
{
    // The operation name is checked before the settings or the journal are touched, so a
    // misspelled name fails without side effects.
    if (!cleaning::OperationCatalog::find(options.operation)) {
        QString message = QStringLiteral("fieldtidy-clean: no operation is named \"%1\"; the operations are:\n")
                              .arg(options.operation);
        for (const QString& name : cleaning::OperationCatalog::names())
            message += name + u'\n';
        write(streams_.err, message);
        return BadUsage;
    }

    db::ConnectionProfile profile;
    if (!profileFor(options, profile))
        return BadUsage;
    // Every run that writes is journaled; without its journal it does not start.
    std::unique_ptr<cleaning::RunJournal> journal;
    // openJournal is called only for runs that write; a dry run leaves the journal empty, and
    // ports.journal then holds null.
    if (!options.dryRun && !(journal = openJournal()))
        return Failed;

    ConsolePorts console(streams_.out, streams_.err, ConsolePorts::Options{options.answers, !options.dryRun, progressFor(options)});
    cleaning::RunPorts ports = console.ports();
    ports.journal = journal.get();
    cleaning::CleaningRun run(ports);
    cleaning::RunRequest request;
    request.table = options.table;
    request.field = options.field;
    // The field list of the window holds the table's fields; here it holds the one named, if any.
    request.fieldListCount = options.field.isEmpty() ? 0 : 1;
    request.operation = options.operation;
    request.profile = profile;
    request.dryRun = options.dryRun;
    const cleaning::RunOutcome outcome = run.run(request);
    // The progress display is ended before the streams are flushed.
    console.endProgress();
    streams_.out.flush();
    streams_.err.flush();
    // A run whose loop completed but that reported a failure still exits with Failed.
    return outcome.loopCompleted && !outcome.failed ? Success : Failed;
}

TerminalProgress::Options CleanCommand::progressFor(const CleanOptions& options) const
{
    TerminalProgress::Options progress;
    // Progress is shown only when standard error is a terminal and --quiet is not given, and it is
    // sized by that terminal's columns.
    progress.enabled = streams_.errTerminal.isTerminal && !options.quiet;
    progress.columns = streams_.errTerminal.columns;
    progress.output = &streams_.out;
    return progress;
}

// The warning appears only when at least one of the sid, user or password comes from the settings;
// with all three on the command line it is not shown. With a damaged file, read() returns empty
// strings.
bool CleanCommand::profileFor(const CleanOptions& options, db::ConnectionProfile& profile)
{
    // A damaged settings file is said once, where its values would have been used.
    if (settings_.problem() && (!options.sid || !options.user || !options.passwordFile))
        write(streams_.err, QStringLiteral("fieldtidy-clean: warning: ") + *settings_.problem() + u'\n');
    profile.sid = options.sid ? *options.sid : settings_.read(SettingsStore::kSid);
    profile.user = options.user ? *options.user : settings_.read(SettingsStore::kUser);
    if (options.passwordFile) {
        // An unreadable password file is a usage error, and the callers then return BadUsage.
        if (!readPassword(*options.passwordFile, profile.password)) {
            usageError(QStringLiteral("cannot read the password file %1").arg(*options.passwordFile));
            return false;
        }
    } else {
        profile.password = settings_.read(SettingsStore::kPassword);
    }
    return true;
}

// A failure to build the store is reported as a thrown exception; it is printed with a note that
// nothing changed, and null is returned.
std::unique_ptr<cleaning::RunJournal> CleanCommand::openJournal()
{
    try {
        return std::make_unique<RunJournalStore>(journalPath_);
    } catch (const std::exception& e) {
        write(streams_.err, QStringLiteral("fieldtidy-clean: %1. Nothing was changed.\n").arg(QString::fromUtf8(e.what())));
        return nullptr;
    }
}

// The status is set before each step: a bad profile gives BadUsage and a journal that will not
// open gives Failed. When the journal opens, the status is left at Failed, but callers ignore it
// because the journal is not null.
std::unique_ptr<cleaning::RunJournal> CleanCommand::journalCommand(const CleanOptions& options, db::ConnectionProfile& profile,
                                                                    int& status)
{
    status = BadUsage;
    if (!profileFor(options, profile))
        return nullptr;
    status = Failed;
    return openJournal();
}

int CleanCommand::undo(const CleanOptions& options)
{
    db::ConnectionProfile profile;
    int status = Success;
    const std::unique_ptr<cleaning::RunJournal> journal = journalCommand(options, profile, status);
    if (!journal)
        return status;
    std::optional<cleaning::JournalRun> run;
    try {
        // The lookup is limited to this connection's target and to the given table and field; any
        // error it throws ends the command with Failed.
        run = journal->latestUndoable(cleaning::JournalTarget(profile), options.table, options.field);
    } catch (const std::exception& e) {
        write(streams_.err, QStringLiteral("fieldtidy-clean: %1\n").arg(QString::fromUtf8(e.what())));
        return Failed;
    }
    // Having nothing to undo counts as a usage error, not as a failure.
    if (!run) {
        write(streams_.err, cleaning::RunUndo::nothingToUndo(options.table, options.field) + u'\n');
        return BadUsage;
    }
    // Undo passes no answers and false where clean passes whether the run writes.
    ConsolePorts console(streams_.out, streams_.err, ConsolePorts::Options{{}, false, progressFor(options)});
    // Each journal entry is printed through the console, together with whether it can be restored.
    cleaning::RunUndo undo(*journal, {console, console, [&](const cleaning::JournalEntry& entry, bool restorable) {
                                          console.printRestore(entry, restorable);
                                      }});
    // With dryRun set, the counts are still reported; the summary then says "would be restored".
    const cleaning::UndoOutcome outcome = undo.restore({profile, *run, options.dryRun});
    console.endProgress();
    if (!outcome.completed) {
        write(streams_.err, QStringLiteral("fieldtidy-clean: the undo stopped and wrote nothing: %1\n").arg(outcome.failure));
        return Failed;
    }
    // The summary goes to standard error, for example "3 of 5 records of T.F restored (the run of
    // 2024-01-02 10:00:00 UTC, "trim")."
    const QString what = QStringLiteral("%1 of %2 records of %3.%4 %5 (the run of %6 UTC, \"%7\").\n")
                             .arg(outcome.restored)
                             .arg(outcome.entries)
                             .arg(run->table, run->field, options.dryRun ? QStringLiteral("would be restored") : QStringLiteral("restored"),
                                  run->time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), run->operation);
    write(streams_.err, what);
    if (outcome.changedSince > 0)
        write(streams_.err, cleaning::RunUndo::changedSince(outcome.changedSince) + QStringLiteral(".\n"));
    if (outcome.refused > 0)
        write(streams_.err, cleaning::RunUndo::refused(outcome.refused) + u'\n');
    if (!outcome.failure.isEmpty())
        write(streams_.err, QStringLiteral("fieldtidy-clean: warning: %1\n").arg(outcome.failure));
    streams_.out.flush();
    // A failure text alone is printed only as a warning and still exits with Success; any record
    // changed since the run or any refused record gives Failed.
    return outcome.changedSince == 0 && outcome.refused == 0 ? Success : Failed;
}

int CleanCommand::history(const CleanOptions& options)
{
    db::ConnectionProfile profile;
    int status = Success;
    const std::unique_ptr<cleaning::RunJournal> journal = journalCommand(options, profile, status);
    if (!journal)
        return status;
    try {
        for (const cleaning::JournalRun& run : journal->history(cleaning::JournalTarget(profile))) {
            // An empty table or field option matches every run.
            if ((!options.table.isEmpty() && run.table != options.table) || (!options.field.isEmpty() && run.field != options.field))
                continue;
            // One tab-separated line per run. The table and field are passed through
            // LineEscaping::escape, but the operation is not. Any state other than Undone is shown
            // as "can be undone".
            write(streams_.out, QStringList{run.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" UTC"),
                                            LineEscaping::escape(run.table), LineEscaping::escape(run.field), run.operation,
                                            QStringLiteral("%1 changed").arg(run.recordsChanged),
                                            run.state == cleaning::JournalRun::State::Undone ? QStringLiteral("undone")
                                                                                             : QStringLiteral("can be undone")}
                                        .join(u'\t')
                                    + u'\n');
        }
    } catch (const std::exception& e) {
        // An error while reading or walking the history ends the command with Failed, and the
        // lines already written stay written.
        write(streams_.err, QStringLiteral("fieldtidy-clean: %1\n").arg(QString::fromUtf8(e.what())));
        return Failed;
    }
    streams_.out.flush();
    return Success;
}

} // namespace ft::clean
