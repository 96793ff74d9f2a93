#include "app/clean/CleanCommand.h"

#include "app/clean/ConsolePorts.h"
#include "cleaning/CleaningRun.h"
#include "cleaning/OperationCatalog.h"

#include <QFile>

#include <istream>
#include <iterator>
#include <ostream>
#include <string>

namespace ft::clean {

namespace {

void write(std::ostream& stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    stream.write(bytes.constData(), bytes.size());
}

// One line break at the end of a password file is the file's, not the password's.
QString dropFinalLineBreak(QString text)
{
    if (text.endsWith(u'\n'))
        text.chop(1);
    if (text.endsWith(u'\r'))
        text.chop(1);
    return text;
}

} // namespace

CleanCommand::CleanCommand(Streams streams, const SettingsStore& settings)
    : streams_(streams), settings_(settings)
{
}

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
    return clean(std::get<CleanOptions>(parsed));
}

int CleanCommand::usageError(const QString& message)
{
    write(streams_.err, QStringLiteral("fieldtidy-clean: ") + message + u'\n' + CommandLine::usage());
    return BadUsage;
}

bool CleanCommand::readPassword(const QString& source, QString& password)
{
    if (source == u"-") {
        const std::string bytes{std::istreambuf_iterator<char>(streams_.in), std::istreambuf_iterator<char>()};
        password = dropFinalLineBreak(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())));
        return true;
    }
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    password = dropFinalLineBreak(QString::fromUtf8(file.readAll()));
    return true;
}

int CleanCommand::clean(const CleanOptions& options)
{
    if (!cleaning::OperationCatalog::find(options.operation)) {
        QString message = QStringLiteral("fieldtidy-clean: no operation is named \"%1\"; the operations are:\n")
                              .arg(options.operation);
        for (const QString& name : cleaning::OperationCatalog::names())
            message += name + u'\n';
        write(streams_.err, message);
        return BadUsage;
    }

    // A damaged settings file is said once, where its values would have been used.
    if (settings_.problem() && (!options.sid || !options.user || !options.passwordFile))
        write(streams_.err, QStringLiteral("fieldtidy-clean: warning: ") + *settings_.problem() + u'\n');

    db::ConnectionProfile profile;
    profile.sid = options.sid ? *options.sid : settings_.read(SettingsStore::kSid);
    profile.user = options.user ? *options.user : settings_.read(SettingsStore::kUser);
    if (options.passwordFile) {
        if (!readPassword(*options.passwordFile, profile.password))
            return usageError(QStringLiteral("cannot read the password file %1").arg(*options.passwordFile));
    } else {
        profile.password = settings_.read(SettingsStore::kPassword);
    }

    TerminalProgress::Options progress;
    progress.enabled = streams_.errTerminal.isTerminal && !options.quiet;
    progress.columns = streams_.errTerminal.columns;
    progress.output = &streams_.out;
    ConsolePorts console(streams_.out, streams_.err, ConsolePorts::Options{options.answers, !options.dryRun, progress});
    cleaning::CleaningRun run(console.ports());
    cleaning::RunRequest request;
    request.table = options.table;
    request.field = options.field;
    // The field list of the window holds the table's fields; here it holds the one named, if any.
    request.fieldListCount = options.field.isEmpty() ? 0 : 1;
    request.operation = options.operation;
    request.profile = profile;
    request.dryRun = options.dryRun;
    const cleaning::RunOutcome outcome = run.run(request);
    streams_.out.flush();
    streams_.err.flush();
    return outcome.loopCompleted && !outcome.failed ? Success : Failed;
}

} // namespace ft::clean
