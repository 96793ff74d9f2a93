// fieldtidy-clean: one cleaning run without windows. See CommandLine::help().
#include "app/SettingsStore.h"
#include "app/clean/CleanCommand.h"

#include <QCoreApplication>

#include <iostream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::ios::sync_with_stdio(false);
    ft::SettingsStore settings;
    ft::clean::CleanCommand command({std::cout, std::cerr, std::cin}, settings);
    return command.execute(QCoreApplication::arguments().mid(1));
}
