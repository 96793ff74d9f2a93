#pragma once
// Enter (Return or the keypad's Enter) on a focused push button presses it, as Space does.
// A key held down does not press it again and again.

#include <QObject>

class QPushButton;
class QWidget;

namespace ft::ui {

class EnterPressesButton : public QObject {
    Q_OBJECT
public:
    // Every push button inside the window; the filter is a child of the window.
    static void installOn(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};

} // namespace ft::ui
