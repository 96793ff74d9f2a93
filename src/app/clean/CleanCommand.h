#pragma once
// fieldtidy-clean as an object: parse the arguments, build the connection profile (the stored one
// for whatever the arguments leave out), run the cleaning run, and give the exit status.

#include "app/SettingsStore.h"
#include "app/clean/CommandLine.h"
#include "app/clean/TerminalProgress.h"

#include "cleaning/RunJournal.h"
#include "db/ConnectionProfile.h"

#include <iosfwd>
#include <memory>

namespace ft::clean {

class CleanCommand {
public:
    enum ExitStatus : int { Success = 0, Failed = 1, BadUsage = 2 };

    struct Streams {
        std::ostream& out;
        std::ostream& err;
        std::istream& in;   // the password with --password-file -
        TerminalProgress::Terminal errTerminal = {};   // the progress line is drawn on a terminal only
    };

    // The journal is opened from journalPath when a run writes, and for --undo and --history.
    CleanCommand(Streams streams, const SettingsStore& settings, QString journalPath);

    // The arguments after the program name.
    int execute(const QStringList& arguments);

private:
    int usageError(const QString& message);
    int clean(const CleanOptions& options);
    int undo(const CleanOptions& options);
    int history(const CleanOptions& options);
    // The connection values not given fall back to the stored ones. False when the password file
    // cannot be read (the usage error is given).
    bool profileFor(const CleanOptions& options, db::ConnectionProfile& profile);
    bool readPassword(const QString& source, QString& password);
    // The journal, or nothing after saying why it cannot be used.
    std::unique_ptr<cleaning::RunJournal> openJournal();
    // The profile and the journal for --undo and --history; nothing, with the exit status in
    // status, when either cannot be had.
    std::unique_ptr<cleaning::RunJournal> journalCommand(const CleanOptions& options, db::ConnectionProfile& profile, int& status);
    TerminalProgress::Options progressFor(const CleanOptions& options) const;

    Streams streams_;
    const SettingsStore& settings_;
    QString journalPath_;
};

} // namespace ft::clean
