/*
 * Drives WindowPointer through the small window built by the Window fixture. It sets busy and
 * default pointers from code, then sends a mouse move to a watched control.
 */
#include "app/frame/WindowPointer.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <gtest/gtest.h>

namespace ft::frame {
namespace {

using cleaning::PointerBusy;
using cleaning::PointerCustom;
using cleaning::PointerDefault;

// Sends a move with no button held to the control's middle through the normal event path, so event
// filters on it see it.
void moveMouseOver(QWidget& control)
{
    const QPointF local(control.width() / 2.0, control.height() / 2.0);
    QMouseEvent move(QEvent::MouseMove, local, control.mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&control, &move);
}

struct Window {
    Window()
    {
        frame->setGeometry(10, 10, 280, 120);   // the field leaves room to hover over the frame itself
        field->setGeometry(20, 30, 150, 22);
        pointer.watch(*frame, WindowPointer::Hover::Background);
        pointer.watch(*field, WindowPointer::Hover::Background);
        pointer.watch(*button, WindowPointer::Hover::Button);
        window.show();
    }

    // Declared before the controls that take it as parent, with pointer last, because members are
    // built in declaration order.
    QWidget window;
    QGroupBox* frame = new QGroupBox(QStringLiteral("Frame"), &window);
    QLineEdit* field = new QLineEdit(frame);
    QPushButton* button = new QPushButton(QStringLiteral("Go"), &window);
    WindowPointer pointer{window};
};

TEST(WindowPointer, BusyCoversTextFieldsAndEndsWithTheirOwnPointer)
{
    Window w;
    ASSERT_EQ(w.field->cursor().shape(), Qt::IBeamCursor);
    w.pointer.setPointer(PointerBusy);
    for (QWidget* control : std::initializer_list<QWidget*>{&w.window, w.field, w.button})
        EXPECT_EQ(control->cursor().shape(), Qt::WaitCursor);
    w.pointer.setPointer(PointerDefault);
    EXPECT_EQ(w.field->cursor().shape(), Qt::IBeamCursor);
    EXPECT_EQ(w.button->cursor().shape(), Qt::ArrowCursor);

    delete w.field;   // a control destroyed first is forgotten
    w.pointer.setPointer(PointerBusy);
    w.pointer.setPointer(PointerDefault);
    moveMouseOver(*w.button);
    EXPECT_EQ(w.pointer.pointer(), PointerCustom);
}

} // namespace
} // namespace ft::frame
