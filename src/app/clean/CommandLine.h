#pragma once
// The arguments of fieldtidy-clean:
//   fieldtidy-clean [--sid SID] [--user NAME] [--password-file FILE|-] --table TABLE --field FIELD
//                   --operation "NAME" [--answer TEXT]... [--dry-run] [--quiet]
//   fieldtidy-clean [connection options] --undo --table TABLE --field FIELD [--dry-run]
//   fieldtidy-clean [connection options] --history [--table TABLE] [--field FIELD]
//   fieldtidy-clean --list-operations
//   fieldtidy-clean --version
// Every option that takes a value takes it whole, from "--option=VALUE" or from the next argument,
// even when it is empty or starts with "-". A password is never taken from the command line.

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace ft::clean {

struct CleanOptions {
    enum class Action { Clean, Undo, History };
    Action action = Action::Clean;
    std::optional<QString> sid;
    std::optional<QString> user;
    std::optional<QString> passwordFile;   // "-" is standard input
    QString table;                         // --history: empty for every table
    QString field;                         // --history: empty for every field
    QString operation;
    QStringList answers;                   // in the order the operation asks its questions
    bool dryRun = false;
    bool quiet = false;                    // no progress line
};

struct ListOperations {};
struct ShowHelp {};
struct ShowVersion {};
struct UsageError {
    QString message;
};

using ParsedCommand = std::variant<CleanOptions, ListOperations, ShowHelp, ShowVersion, UsageError>;

class CommandLine {
public:
    // The arguments after the program name.
    static ParsedCommand parse(const QStringList& arguments);
    static QString usage();
    static QString help();
    // "fieldtidy-clean VERSION", the project's version.
    static QString version();
};

} // namespace ft::clean
