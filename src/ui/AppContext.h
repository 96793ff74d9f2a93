#pragma once
// What the windows share for one run of the application; tests build their own.

#include "app/SettingsStore.h"
#include "app/frame/MainModule.h"
#include "ui/Dialogs.h"

#include <QString>
#include <functional>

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
};

} // namespace ft::ui
