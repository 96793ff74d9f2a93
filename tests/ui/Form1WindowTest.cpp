// The connection window as the user meets it: layout, fonts, the fields and the pointer.

#include "Form1Harness.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QWindow>

namespace ft::test {
namespace {

using cleaning::PointerBusy;
using cleaning::PointerCustom;
using cleaning::PointerDefault;

QRect inWindow(QWidget& window, QWidget* control)
{
    return QRect(control->mapTo(&window, QPoint(0, 0)), control->size());
}

TEST(Form1Window, FixedClientAreaWithoutMaximise)
{
    Form1Harness h;
    ui::Form1& form = h.form();
    EXPECT_EQ(form.size(), QSize(536, 212));
    EXPECT_EQ(form.minimumSize(), QSize(536, 212));
    EXPECT_EQ(form.maximumSize(), QSize(536, 212));
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowCloseButtonHint);
}

// Positions in window pixels: the twips of the design divided by 15, frame offset included.
TEST(Form1Window, ControlsSitWhereTheDesignPutsThem)
{
    Form1Harness h;
    ui::Form1& f = h.form();
    struct Case { const char* name; QWidget* control; QRect rect; QString caption; };
    const Case cases[] = {
        {"Frame1", f.Frame1, {8, 8, 520, 159}, QStringLiteral("Oracle Login")},
        {"Label2", f.Label2, {8 + 16, 8 + 27, 73, 17}, QStringLiteral("SID:")},
        {"Text1", f.Text1, {8 + 88, 8 + 24, 369, 23}, QString()},
        {"PushButton1", f.PushButton1, {8 + 464, 8 + 24, 40, 23}, QStringLiteral("?")},
        {"Label1", f.Label1, {8 + 16, 8 + 59, 73, 17}, QStringLiteral("Username:")},
        {"Text2", f.Text2, {8 + 88, 8 + 56, 417, 23}, QString()},
        {"Label4", f.Label4, {8 + 16, 8 + 91, 73, 17}, QStringLiteral("Password:")},
        {"Text3", f.Text3, {8 + 88, 8 + 88, 417, 23}, QString()},
        {"PushButton5", f.PushButton5, {8 + 16, 8 + 120, 240, 27}, QStringLiteral("Test Connection")},
        {"PushButton6", f.PushButton6, {8 + 264, 8 + 120, 240, 27}, QStringLiteral("Help")},
        {"PushButton3", f.PushButton3, {8, 176, 520, 27}, QStringLiteral("Next >")},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.control, nullptr) << c.name;
        EXPECT_EQ(inWindow(f, c.control), c.rect) << c.name;
        QString caption;
        if (auto* button = qobject_cast<QPushButton*>(c.control))
            caption = button->text();
        else if (auto* label = qobject_cast<QLabel*>(c.control))
            caption = label->text();
        else if (auto* frame = qobject_cast<QGroupBox*>(c.control))
            caption = frame->title();
        EXPECT_EQ(caption, c.caption) << c.name;
    }
    EXPECT_EQ(f.Frame1, f.Text1->parentWidget());
    EXPECT_EQ(&f, f.PushButton3->parentWidget()) << "Next > stands on the window, under the frame";
}

TEST(Form1Window, TabOrder)
{
    Form1Harness h;
    ui::Form1& f = h.form();
    const QList<QWidget*> expected = {f.Text1, f.PushButton1, f.Text2, f.Text3, f.PushButton5, f.PushButton6,
                                      f.PushButton3};
    QList<QWidget*> order;
    QWidget* w = f.Text1;
    do {
        if (w->focusPolicy() & Qt::TabFocus)
            order.append(w);
        w = w->nextInFocusChain();
    } while (w != f.Text1 && order.size() < 20);
    EXPECT_EQ(order, expected);
}

TEST(Form1Window, WhiteBackgroundWithoutASkin)
{
    Form1Harness h;
    ui::Form1& f = h.start();
    const QImage shot = f.grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(3, 3)), QColor(Qt::white)) << "window";
    EXPECT_EQ(QColor(shot.pixel(3, 208)), QColor(Qt::white)) << "window, beside Next >";
    const QPoint besideLabel = f.Label4->mapTo(&f, QPoint(f.Label4->width() - 2, 2));
    EXPECT_TRUE(NearColour(shot.pixel(besideLabel), Qt::white)) << "label";
}

// --- the three fields -------------------------------------------------------------------------

TEST(Form1Fields, EveryKeystrokeReachesTheStore)
{
    struct Case { const char* name; QLineEdit* ui::Form1::*field; QString key; };
    const Case cases[] = {
        {"SID", &ui::Form1::Text1, SettingsStore::kSid},
        {"user", &ui::Form1::Text2, SettingsStore::kUser},
        {"password", &ui::Form1::Text3, SettingsStore::kPassword},
    };
    for (const Case& c : cases) {
        Form1Harness h;
        QLineEdit& field = *(h.form().*c.field);
        QString typed;
        for (const QString& key : {QStringLiteral("o"), QStringLiteral("r"), QStringLiteral(";"), QStringLiteral("=")}) {
            TypeInto(field, key);
            typed += key;
            EXPECT_EQ(h.onDisk(c.key), typed) << c.name;
        }
        PressKey(field, Qt::Key_Backspace);
        EXPECT_EQ(h.onDisk(c.key), QStringLiteral("or;")) << c.name;
        field.selectAll();
        PressKey(field, Qt::Key_Delete);
        EXPECT_EQ(h.onDisk(c.key), QString()) << c.name << ": an emptied field stores empty text";
    }
}

// A store that cannot be written is said once, not at every keystroke, and typing goes on.
TEST(Form1Fields, AnUnwritableStoreIsSaidOnce)
{
    Form1Harness h;
    QFile blocker(h.path(QStringLiteral("config")));   // a plain file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ui::Form1& f = h.form();
    TypeInto(*f.Text1, QStringLiteral("ORCL"));
    TypeInto(*f.Text2, QStringLiteral("SCOTT"));
    EXPECT_EQ(f.Text1->text(), QStringLiteral("ORCL"));
    EXPECT_EQ(f.Text2->text(), QStringLiteral("SCOTT"));
    ASSERT_EQ(h.dialogs.messages.size(), 1);
    EXPECT_TRUE(h.dialogs.messages.front().contains(QStringLiteral("cannot be written")));
}

TEST(Form1Fields, PasswordShowsOnlyStarsAndIsStoredAsTyped)
{
    Form1Harness h;
    ui::Form1& f = h.form();
    TypeInto(*f.Text3, QStringLiteral("Tiger;1é"));
    EXPECT_EQ(f.Text3->text(), QStringLiteral("Tiger;1é"));
    EXPECT_EQ(f.Text3->displayText(), QStringLiteral("********"));
    EXPECT_EQ(f.Text3->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, f.Text3), int('*'));
    EXPECT_EQ(h.onDisk(SettingsStore::kPassword), QStringLiteral("Tiger;1é"));
    EXPECT_EQ(f.profile().password, QStringLiteral("Tiger;1é"));
    EXPECT_FALSE(f.Text3->testAttribute(Qt::WA_InputMethodEnabled)) << "no input-method editor sees it";
    EXPECT_TRUE(f.Text3->inputMethodHints() & Qt::ImhSensitiveData);
    EXPECT_EQ(f.Text1->displayText(), f.Text1->text()) << "the other fields are not masked";
}

TEST(Form1Fields, FocusSelectsTheWholeTextSoTypingReplacesIt)
{
    const Qt::FocusReason reasons[] = {Qt::TabFocusReason, Qt::BacktabFocusReason, Qt::MouseFocusReason,
                                       Qt::OtherFocusReason, Qt::ActiveWindowFocusReason};
    for (const Qt::FocusReason reason : reasons) {
        for (QLineEdit* ui::Form1::*member : {&ui::Form1::Text1, &ui::Form1::Text2, &ui::Form1::Text3}) {
            Form1Harness h;
            QLineEdit& field = *(h.form().*member);
            field.setText(QStringLiteral("old value"));
            field.setCursorPosition(3);
            field.deselect();
            QFocusEvent focusIn(QEvent::FocusIn, reason);
            QApplication::sendEvent(&field, &focusIn);
            EXPECT_EQ(field.selectedText(), QStringLiteral("old value")) << "reason " << reason;
            TypeInto(field, QStringLiteral("N"));
            EXPECT_EQ(field.text(), QStringLiteral("N")) << "reason " << reason;
        }
    }
}

TEST(Form1Fields, AClickThatBringsFocusKeepsTheWholeTextSelected)
{
    Form1Harness h;
    ui::Form1& f = h.start();
    f.activateWindow();
    QApplication::setActiveWindow(&f);
    QCoreApplication::processEvents();
    ASSERT_TRUE(f.isActiveWindow());
    f.Text1->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(f.Text1->hasFocus());
    f.Text2->setText(QStringLiteral("SCOTT"));
    // Through the window, as the window system delivers a click: that is where click focus is given.
    const QPointF at = QPointF(f.Text2->mapTo(&f, QPoint(5, f.Text2->height() / 2)));
    QWindow* window = f.windowHandle();
    ASSERT_NE(window, nullptr);
    QMouseEvent press(QEvent::MouseButtonPress, at, f.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(window, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, f.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(window, &release);
    ASSERT_TRUE(f.Text2->hasFocus());
    EXPECT_EQ(f.Text2->selectedText(), QStringLiteral("SCOTT"));
}

// --- the pointer ------------------------------------------------------------------------------

TEST(Form1Pointer, HoverRulesOverEveryWatchedControl)
{
    Form1Harness h;
    ui::Form1& f = h.start();
    struct Case { const char* name; QWidget* control; int expected; };
    const Case cases[] = {
        {"?", f.PushButton1, PointerCustom},   {"Text1", f.Text1, PointerDefault},
        {"Next >", f.PushButton3, PointerCustom}, {"Text2", f.Text2, PointerDefault},
        {"Test Connection", f.PushButton5, PointerCustom}, {"Text3", f.Text3, PointerDefault},
        {"Help", f.PushButton6, PointerCustom}, {"Frame1", f.Frame1, PointerDefault},
        {"Help", f.PushButton6, PointerCustom},
    };
    for (const Case& c : cases) {
        if (c.control == f.Frame1)
            MoveMouseOver(*c.control, QPointF(c.control->width() - 4, c.control->height() - 4));
        else
            MoveMouseOver(*c.control);
        EXPECT_EQ(f.pointer().pointer(), c.expected) << c.name;
    }
    MoveMouseOver(f, QPointF(530, 3));
    EXPECT_EQ(f.pointer().pointer(), PointerDefault) << "window background";

    f.pointer().setPointer(PointerBusy);
    for (const Case& c : cases) {
        MoveMouseOver(*c.control);
        EXPECT_EQ(f.pointer().pointer(), PointerBusy) << c.name << ": busy is never replaced by hovering";
    }
}

} // namespace
} // namespace ft::test
