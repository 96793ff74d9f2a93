/*
 * Decides for each event whether held input is dropped, and remembers a dropped press so its moves
 * and release are dropped with it.
 */
#include "ui/InputHold.h"

#include <QEvent>

namespace ft::ui {

bool InputHold::isMouseEvent(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        return true;
    default:
        return false;
    }
}

bool InputHold::drops(QEvent& event)
{
    bool drop = false;
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // A press while held marks the whole click; its release is still dropped after the hold
        // ends, so the control never sees half a click.
        pressedWhileHeld_ = held_;
        drop = held_;
        break;
    case QEvent::MouseButtonRelease:
        drop = held_ || pressedWhileHeld_;
        pressedWhileHeld_ = false;
        break;
    case QEvent::MouseMove:
        drop = held_ || pressedWhileHeld_;
        break;
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        drop = held_;
        break;
    default:
        break;
    }
    if (drop)
        event.accept();
    return drop;
}

} // namespace ft::ui
