#pragma once
// fieldtidy-clean as an object: parse the arguments, build the connection profile (the stored one
// for whatever the arguments leave out), run the cleaning run, and give the exit status.

#include "app/SettingsStore.h"
#include "app/clean/CommandLine.h"
#include "app/clean/TerminalProgress.h"

#include <iosfwd>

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

    CleanCommand(Streams streams, const SettingsStore& settings);

    // The arguments after the program name.
    int execute(const QStringList& arguments);

private:
    int usageError(const QString& message);
    int clean(const CleanOptions& options);
    bool readPassword(const QString& source, QString& password);

    Streams streams_;
    const SettingsStore& settings_;
};

} // namespace ft::clean
