#pragma once
// A drop-down list whose input can be held, as the lists hold theirs: while held, clicks, wheel
// turns and keys leave its choice alone.

#include "ui/InputHold.h"

#include <QComboBox>

namespace ft::ui {

class HeldComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;

    void setInputHeld(bool held);
    bool inputHeld() const { return hold_.held(); }

protected:
    bool event(QEvent* event) override;

private:
    InputHold hold_;
};

} // namespace ft::ui
