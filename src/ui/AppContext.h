#pragma once
// What the windows share for one run of the application; tests build their own.

#include "app/SettingsStore.h"
#include "app/frame/MainModule.h"
#include "cleaning/RunJournal.h"
#include "ui/Dialogs.h"

#include <QString>
#include <functional>
#include <memory>

namespace ft::ui {

struct SplashClock {
    // Seconds since an arbitrary fixed point, monotonic. Empty: a steady clock.
    std::function<double()> now;
};

struct AppContext {
    SettingsStore& settings;
    Dialogs& dialogs;
    QString applicationFolder;               // where HAND-M.CUR, x/o.cjs and Splash/ are looked for
    frame::HomePageChance homePage;          // the one-in-a-hundred draw and the browser
    SplashClock splashClock;
    double splashSeconds = 4.0;
    std::function<void()> endApplication;    // empty: QApplication::quit
    // Opens the journal of runs, a handle of its own each time; throws std::runtime_error naming
    // its file when the journal cannot be used. Empty: there is none, so the window starts no run
    // that writes and has nothing to undo.
    std::function<std::unique_ptr<cleaning::RunJournal>()> openJournal;
};

} // namespace ft::ui
