#include "app/frame/WindowPointer.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace ft::frame {
namespace {

using cleaning::PointerBusy;
using cleaning::PointerCustom;
using cleaning::PointerDefault;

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
        window.resize(300, 200);
        frame = new QGroupBox(QStringLiteral("Frame"), &window);
        frame->setGeometry(10, 10, 280, 120);
        field = new QLineEdit(frame);
        field->setGeometry(20, 30, 150, 22);
        button = new QPushButton(QStringLiteral("Go"), &window);
        button->setGeometry(10, 150, 100, 25);
        pointer = std::make_unique<WindowPointer>(window);
        pointer->watch(*frame, WindowPointer::Hover::Background);
        pointer->watch(*field, WindowPointer::Hover::Background);
        pointer->watch(*button, WindowPointer::Hover::Button);
        window.show();
    }

    QWidget window;
    QGroupBox* frame;
    QLineEdit* field;
    QPushButton* button;
    std::unique_ptr<WindowPointer> pointer;
};

TEST(WindowPointer, TheHandShowsOnlyWhenAnImageWasLoaded)
{
    for (bool withImage : {false, true}) {
        Window w;
        if (withImage) {
            QPixmap hand(16, 16);
            hand.fill(Qt::blue);
            w.pointer->setCustomCursor(QCursor(hand, 2, 1));
        }
        EXPECT_EQ(w.pointer->hasCustomCursor(), withImage);
        moveMouseOver(*w.button);
        EXPECT_EQ(w.pointer->pointer(), PointerCustom) << "the value is 99 either way";
        EXPECT_EQ(w.window.cursor().shape(), withImage ? Qt::BitmapCursor : Qt::ArrowCursor);
        EXPECT_EQ(w.button->cursor().shape(), withImage ? Qt::BitmapCursor : Qt::ArrowCursor)
            << "the button shows the window's pointer";
        moveMouseOver(*w.frame);
        EXPECT_EQ(w.window.cursor().shape(), Qt::ArrowCursor);
    }
}

TEST(WindowPointer, BusyCoversTextFieldsAndEndsWithTheirOwnPointer)
{
    Window w;
    ASSERT_EQ(w.field->cursor().shape(), Qt::IBeamCursor);
    w.pointer->setPointer(PointerBusy);
    EXPECT_EQ(w.window.cursor().shape(), Qt::WaitCursor);
    EXPECT_EQ(w.field->cursor().shape(), Qt::WaitCursor);
    EXPECT_EQ(w.button->cursor().shape(), Qt::WaitCursor);
    w.pointer->setPointer(PointerDefault);
    EXPECT_EQ(w.field->cursor().shape(), Qt::IBeamCursor);
    EXPECT_EQ(w.button->cursor().shape(), Qt::ArrowCursor);
}

TEST(WindowPointer, AControlDestroyedFirstIsForgotten)
{
    Window w;
    delete w.field;
    w.field = nullptr;
    w.pointer->setPointer(PointerBusy);
    w.pointer->setPointer(PointerDefault);
    moveMouseOver(*w.button);
    EXPECT_EQ(w.pointer->pointer(), PointerCustom);
}

} // namespace
} // namespace ft::frame
