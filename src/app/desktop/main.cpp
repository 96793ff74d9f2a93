// fieldtidy: the desktop application. It takes nothing on its command line; the connection
// window's load routine is the whole start-up.

#include "app/SettingsStore.h"
#include "app/journal/RunJournalStore.h"
#include "ui/AppContext.h"
#include "ui/Dialogs.h"
#include "ui/Form1.h"

#include <QApplication>
#include <QIcon>

namespace {

QIcon applicationIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/fieldtidy/fieldtidy-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Larkspan"));
    QApplication::setApplicationName(QStringLiteral("Fieldtidy"));
    QApplication::setDesktopFileName(QStringLiteral("fieldtidy"));
    QApplication::setWindowIcon(applicationIcon());
    // The windows end the application themselves when closed; hiding one must not.
    QApplication::setQuitOnLastWindowClosed(false);

    ft::SettingsStore settings;
    ft::ui::QtDialogs dialogs;
    bool endRequested = false;
    ft::ui::AppContext context{
        .settings = settings,
        .dialogs = dialogs,
        .applicationFolder = QCoreApplication::applicationDirPath(),
        .homePage = {},
        .splashClock = {},
        .endApplication = [&endRequested] {
            endRequested = true;
            QApplication::quit();
        },
        .openJournal = [] { return std::make_unique<ft::RunJournalStore>(ft::RunJournalStore::defaultFilePath()); },
    };

    if (settings.problem())
        dialogs.showMessage(*settings.problem());
    ft::ui::Form1 connectionWindow(context);
    connectionWindow.Form_Load();
    if (endRequested)   // closed during the start, before there was an event loop to leave
        return 0;
    return app.exec();
}
