/*
 * One key filter, parented to the window, is put on each push button found at install time; an
 * unmodified Return or keypad Enter on an enabled button is consumed and clicks it.
 */
#include "ui/EnterPressesButton.h"

#include <QKeyEvent>
#include <QPushButton>

namespace ft::ui {

void EnterPressesButton::installOn(QWidget& window)
{
    auto* filter = new EnterPressesButton(&window);
    const auto buttons = window.findChildren<QPushButton*>();
    for (QPushButton* button : buttons)
        button->installEventFilter(filter);
}

bool EnterPressesButton::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Keypad Enter carries KeypadModifier, so that bit is masked off before requiring no
    // modifiers.
    const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    auto* button = qobject_cast<QPushButton*>(watched);
    if (!enter || !plain || !button || !button->isEnabled())
        return false;
    key->accept();
    // Repeats are still swallowed, just not clicked.
    if (!key->isAutoRepeat())
        button->click();
    return true;
}

} // namespace ft::ui
