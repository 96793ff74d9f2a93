/*
 * Counts calls and passes them to Qt's event processing. repaintOnly is throttled by an elapsed
 * timer that restarts after each pass it lets through.
 */
#include "ui/WindowEventPump.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <utility>

namespace ft::ui {

WindowEventPump::WindowEventPump(std::function<void()> afterEvents) : afterEvents_(std::move(afterEvents))
{
}

void WindowEventPump::processEvents()
{
    ++processCount_;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (afterEvents_)
        afterEvents_();
}

void WindowEventPump::repaintOnly()
{
    // The timer is invalid until the first pass, so the first call always goes through.
    if (sinceRepaint_.isValid() && sinceRepaint_.elapsed() < kRepaintIntervalMs)
        return;
    ++repaintCount_;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    sinceRepaint_.start();
}

} // namespace ft::ui
