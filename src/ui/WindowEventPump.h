#pragma once
// Lets the window system handle pending events from inside a long routine.
// processEvents() lets everything through; repaintOnly() lets the windows repaint and the desktop
// see the application alive, keeps user input queued, and does so at most every 100 ms.

#include "cleaning/RunInterfaces.h"

#include <QElapsedTimer>
#include <functional>

namespace ft::ui {

class WindowEventPump : public cleaning::EventPump {
public:
    // afterEvents runs after every processEvents(); it may throw to abandon the routine.
    explicit WindowEventPump(std::function<void()> afterEvents = {});

    void processEvents() override;
    void repaintOnly() override;

    static constexpr qint64 kRepaintIntervalMs = 100;

    // Counts, for tests and diagnostics.
    int processCount() const { return processCount_; }
    int repaintCount() const { return repaintCount_; }

private:
    std::function<void()> afterEvents_;
    QElapsedTimer sinceRepaint_;
    int processCount_ = 0;
    int repaintCount_ = 0;
};

} // namespace ft::ui
