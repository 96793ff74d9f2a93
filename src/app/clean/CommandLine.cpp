/*
 * Turns fieldtidy-clean's arguments into one ParsedCommand and holds the usage, help and version
 * texts. parse walks the arguments once: it matches each name against kOptions, takes a value from
 * "--name=VALUE" or from the next argument, and stores it. A malformed or repeated argument ends
 * the walk at once with a UsageError. Only after the walk are the requests that need no database
 * chosen (help, version, the operation list). The remaining options are then checked against the
 * chosen action: history, undo or a cleaning run.
 */
#include "app/clean/CommandLine.h"

namespace ft::clean {

namespace {

// Each option has one value here; spellings such as -h and --help share it, so parse treats them
// alike.
enum class Option { Sid, User, PasswordFile, Table, Field, Operation, Answer, DryRun, List, Help, Quiet, Version, Undo, History };

struct OptionName {
    const char* name;
    Option option;
    bool takesValue;
};

// Every name parse accepts, with whether it consumes a value. Names are matched whole and with
// case, so an abbreviation such as --tab is an unknown option.
constexpr OptionName kOptions[] = {
    {"--sid", Option::Sid, true},
    {"--user", Option::User, true},
    {"--password-file", Option::PasswordFile, true},
    {"--table", Option::Table, true},
    {"--field", Option::Field, true},
    {"--operation", Option::Operation, true},
    {"--answer", Option::Answer, true},
    {"--dry-run", Option::DryRun, false},
    {"--list-operations", Option::List, false},
    {"--help", Option::Help, false},
    {"-h", Option::Help, false},
    {"--quiet", Option::Quiet, false},
    {"-q", Option::Quiet, false},
    {"--version", Option::Version, false},
    {"--undo", Option::Undo, false},
    {"--history", Option::History, false},
};

// Linear lookup by exact name; nullptr when nothing matches, which parse reports as an unknown
// option or an unexpected argument.
const OptionName* findOption(const QString& name)
{
    for (const OptionName& o : kOptions) {
        if (name == QLatin1String(o.name))
            return &o;
    }
    return nullptr;
}

// Single-valued options may be given once.
bool setOnce(std::optional<QString>& slot, const QString& value)
{
    // A second occurrence is refused even when both values are equal, e.g. --sid a --sid a; the
    // first value stays in the slot.
    if (slot)
        return false;
    slot = value;
    return true;
}

} // namespace

// Returns on the first error, so with "--bogus --table" the unknown option is reported, not the
// missing value. table, field and operation are held as optionals apart from options, so a missing
// one can be told from one given empty: "--field=" sets field to the empty string and passes the
// missing-field check.
ParsedCommand CommandLine::parse(const QStringList& arguments)
{
    CleanOptions options;
    std::optional<QString> table, field, operation;
    bool list = false;
    bool help = false;
    bool version = false;
    bool undo = false;
    bool history = false;

    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        QString name = argument;
        std::optional<QString> value;
        // Only long options are split, at the first '=', so --answer=a=b gives the value "a=b" and
        // --answer= gives an empty but present value; "-q=x" is looked up whole and fails.
        if (argument.startsWith(u"--")) {
            const qsizetype equals = argument.indexOf(u'=');
            if (equals >= 0) {
                name = argument.left(equals);
                value = argument.mid(equals + 1);
            }
        }
        // Checked before the lookup so that --password, --password=TEXT and -p get this message
        // rather than unknown option; the message never repeats the value.
        if (name == u"--password" || name == u"-p") {
            return UsageError{QStringLiteral("a password is never given on the command line; use "
                                             "--password-file FILE, or --password-file - for standard input")};
        }
        const OptionName* known = findOption(name);
        // name has any "=VALUE" cut off, so "--colour=red" is reported as unknown option --colour;
        // a word without a leading dash is reported whole.
        if (!known) {
            if (argument.startsWith(u'-'))
                return UsageError{QStringLiteral("unknown option %1").arg(name)};
            return UsageError{QStringLiteral("unexpected argument \"%1\"").arg(argument)};
        }
        if (!known->takesValue && value)
            return UsageError{QStringLiteral("%1 takes no value").arg(name)};
        // Without '=' the next argument is the value, taken whole even when empty or starting with
        // a dash: "--answer -x" answers "-x". i moves past it so it is not parsed as an option.
        if (known->takesValue && !value) {
            if (i + 1 == arguments.size())
                return UsageError{QStringLiteral("%1 needs a value").arg(name)};
            value = arguments[++i];
        }

        // once stays true for options that may repeat: --answer collects every value in order, and
        // the plain switches may be given any number of times. Only the single-valued options,
        // --undo and --history reject a second use.
        bool once = true;
        switch (known->option) {
        case Option::Sid: once = setOnce(options.sid, *value); break;
        case Option::User: once = setOnce(options.user, *value); break;
        case Option::PasswordFile: once = setOnce(options.passwordFile, *value); break;
        case Option::Table: once = setOnce(table, *value); break;
        case Option::Field: once = setOnce(field, *value); break;
        case Option::Operation: once = setOnce(operation, *value); break;
        case Option::Answer: options.answers << *value; break;
        case Option::DryRun: options.dryRun = true; break;
        case Option::List: list = true; break;
        case Option::Help: help = true; break;
        case Option::Quiet: options.quiet = true; break;
        case Option::Version: version = true; break;
        case Option::Undo: once = !undo; undo = true; break;
        case Option::History: once = !history; history = true; break;
        }
        if (!once)
            return UsageError{QStringLiteral("%1 is given more than once").arg(name)};
    }

    // Help, version and the operation list win over everything else given, in this order, and skip
    // the checks below; e.g. "--help --undo" shows the help.
    if (help)
        return ShowHelp{};
    if (version)
        return ShowVersion{};
    if (list)
        return ListOperations{};
    // From here the action is settled: --undo and --history exclude each other and the operation's
    // inputs, and --dry-run goes with --undo but not with --history.
    if (undo && history)
        return UsageError{QStringLiteral("--undo and --history go one at a time")};
    if ((undo || history) && (operation || !options.answers.isEmpty()))
        return UsageError{QStringLiteral("%1 takes no --operation or --answer").arg(undo ? "--undo" : "--history")};
    if (history && options.dryRun)
        return UsageError{QStringLiteral("--history writes nothing; --dry-run goes with a run or --undo")};
    // History needs no table or field; an empty string means every table or every field, so
    // "--history --table=" lists the same as --history alone.
    if (history) {
        options.action = CleanOptions::Action::History;
        options.table = table.value_or(QString());
        options.field = field.value_or(QString());
        return options;
    }
    // Undo and a cleaning run both need table and field; only the first missing one is reported,
    // table before field before operation.
    if (!table)
        return UsageError{QStringLiteral("--table is missing")};
    if (!field)
        return UsageError{QStringLiteral("--field is missing")};
    options.table = *table;
    options.field = *field;
    // Undo arrives here without --operation and --answer, so options.operation stays empty.
    // Example: --undo --table T --field= gives Action::Undo on table T with an empty field name.
    if (undo) {
        options.action = CleanOptions::Action::Undo;
        return options;
    }
    if (!operation)
        return UsageError{QStringLiteral("--operation is missing")};
    // action keeps its default, Action::Clean.
    options.operation = *operation;
    return options;
}

QString CommandLine::usage()
{
    return QStringLiteral(
        "usage: fieldtidy-clean [--sid SID] [--user NAME] [--password-file FILE|-] --table TABLE --field FIELD\n"
        "                       --operation \"NAME\" [--answer TEXT]... [--dry-run] [--quiet]\n"
        "       fieldtidy-clean [--sid SID] [--user NAME] [--password-file FILE|-] --undo --table TABLE\n"
        "                       --field FIELD [--dry-run] [--quiet]\n"
        "       fieldtidy-clean [--sid SID] [--user NAME] --history [--table TABLE] [--field FIELD]\n"
        "       fieldtidy-clean --list-operations\n"
        "       fieldtidy-clean --version\n");
}

QString CommandLine::help()
{
    return usage() + QStringLiteral(R"(
Runs one cleaning operation over every record of one field of one table, as "Start Changing" does
in the window, and commits all changes together at the end.

  --sid SID              the database (an SQLite file path, a postgresql:// address, or an ODBC
                         net service name); the stored connection's SID when left out
  --user NAME            the user name; the stored one when left out
  --password-file FILE   read the password from FILE ("-": standard input); one line break at the
                         end is dropped. Without it the stored password is used. A password is
                         never given as a plain argument.
  --table TABLE          the table, exactly as listed (letter case counts)
  --field FIELD          the field, exactly as listed; an empty name counts as no field selected
  --operation "NAME"     the operation's name exactly as --list-operations prints it
  --answer TEXT          the answer to the operation's next question, in the order it asks them;
                         a question without an answer counts as cancelled (the empty text), and
                         answers beyond the operation's questions are ignored
  --dry-run              write nothing; print each record's old and new text instead (with
                         --undo: what would be restored)
  --undo                 undo the latest run on --table and --field that is not undone yet: each
                         record it changed gets its old value back, unless it was changed since
  --history              list the journaled runs on this database, newest first (--table and
                         --field narrow the list)
  --quiet, -q            no progress line on standard error
  --list-operations      print the operation names, one per line, in catalogue order
  --version              print "fieldtidy-clean" and the version
  --help                 this text

Each value is taken whole, also when it is empty or starts with "-": write --answer=TEXT,
--table=NAME, --field=NAME, or put the value in the next argument.

Output. After a run, the field's first values (at most 101) go to standard output, one per line.
With --dry-run each record gives one line instead: its old text, a tab, its new text; a line with
no tab is a record whose new text could not be computed. Inside a value a backslash, a tab, a line
feed and a carriage return are written as \\, \t, \n and \r, and any other control character as
\xHH. Error reports and messages go to standard error, one line per line of their text.

Undo. Every run that writes keeps what it changed in a journal,
$XDG_DATA_HOME/Larkspan/Fieldtidy/journal.sqlite (default ~/.local/share/...), the last 20 runs of
each database. --undo writes each record back in one transaction, confined to the record and to the
value the run left there: a record changed or deleted since is left as it is and counted. With
--dry-run it prints one line per record: the text the run left, a tab, the value it would get back
(\N for Null); a line with no tab is a record changed since. --history prints one line per run:
time, table, field, operation, records changed, and "undone" or "can be undone".

Progress. When standard error is a terminal, one line there shows the stage under way (reading the
field, then cleaning it), the percent done, the records, the rate and the time left. It is wiped
before anything else is written and at the end; --quiet leaves it out.

Exit status:
  0  the run went over every record (or the table has none) and no step failed; --undo: every
     journaled record was restored
  1  a step failed, a check ended the run without writing, or records were left unchanged;
     --undo: some records were left because they had changed since, or the undo failed
  2  bad usage, including an operation name that is not in the catalogue; --undo: nothing to undo
)");
}

// FIELDTIDY_VERSION is pasted next to the literal, so it has to expand to a string literal at
// build time.
QString CommandLine::version()
{
    return QStringLiteral("fieldtidy-clean " FIELDTIDY_VERSION);
}

} // namespace ft::clean
