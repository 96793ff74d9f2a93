// fieldtidy-clean: one cleaning run without windows. See CommandLine::help().
#include "app/SettingsStore.h"
#include "app/clean/CleanCommand.h"
#include "app/journal/RunJournalStore.h"

#include <QCoreApplication>

#include <iostream>

#include <unistd.h>

int main(int argc, char** argv)
{
    // The application object is built first, since QCoreApplication::arguments() below reads from
    // it. mid(1) drops the program's own name.
    QCoreApplication app(argc, argv);
    // This detaches the C++ streams from C stdio so that they buffer on their own.
    std::ios::sync_with_stdio(false);
    ft::SettingsStore settings;
    ft::clean::CleanCommand command({.out = std::cout,
                                     .err = std::cerr,
                                     .in = std::cin,
                                     .errTerminal = ft::clean::TerminalProgress::probe(STDERR_FILENO)},
                                    settings, ft::RunJournalStore::defaultFilePath());
    return command.execute(QCoreApplication::arguments().mid(1));
}
