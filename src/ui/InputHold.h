#pragma once
// Holds a control's user input while a fill or a run is in progress: mouse presses are dropped, and
// a press dropped so takes the rest of its click (moves, release) with it, or the control would see
// half a click or a drag; wheel turns and keys are dropped too.

class QEvent;

namespace ft::ui {

class InputHold {
public:
    void setHeld(bool held) { held_ = held; }
    bool held() const { return held_; }

    // True when the event is user input to drop now; it is then accepted, so it goes no further.
    bool drops(QEvent& event);

    static bool isMouseEvent(const QEvent& event);

private:
    bool held_ = false;
    bool pressedWhileHeld_ = false;
};

} // namespace ft::ui
