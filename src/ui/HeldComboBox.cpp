/*
 * Holds a combo box's input by asking InputHold about each event before QComboBox handles it.
 */
#include "ui/HeldComboBox.h"

namespace ft::ui {

void HeldComboBox::setInputHeld(bool held)
{
    hold_.setHeld(held);
    if (held)
        hidePopup();
}

bool HeldComboBox::event(QEvent* event)
{
    if (hold_.drops(*event))
        return true;
    return QComboBox::event(event);
}

} // namespace ft::ui
