// The connection window as the user meets it: layout, the fields and the pointer.

#include "Form1Harness.h"

#include <QGroupBox>
#include <QLabel>
#include <QStyle>
#include <QWindow>

namespace ft::test {
namespace {

using cleaning::PointerBusy;
using cleaning::PointerCustom;
using cleaning::PointerDefault;

// Positions in window pixels: the twips of the design divided by 15, frame offset included.
TEST(Form1Window, FixedSizeControlsAndTabOrder)
{
    Form1Harness h;
    ui::Form1& f = h.form();
    // The window is 536 by 212, and its equal minimum and maximum sizes keep it at that size.
    EXPECT_EQ(f.size(), QSize(536, 212));
    EXPECT_EQ(f.minimumSize(), f.maximumSize());
    // A fixed-size window offers no maximize button.
    EXPECT_FALSE(f.windowFlags() & Qt::WindowMaximizeButtonHint);
    struct Case { QWidget* control; QRect rect; const char* caption; };
    const Case cases[] = {
        {f.Frame1, {8, 8, 520, 159}, "Oracle Login"},          {f.Label2, {24, 35, 73, 17}, "SID:"},
        {f.Text1, {96, 32, 369, 23}, ""},                      {f.PushButton1, {472, 32, 40, 23}, "?"},
        {f.Label1, {24, 67, 73, 17}, "Username:"},             {f.Text2, {96, 64, 417, 23}, ""},
        {f.Label4, {24, 99, 73, 17}, "Password:"},             {f.Text3, {96, 96, 417, 23}, ""},
        {f.PushButton5, {24, 128, 240, 27}, "Test Connection"}, {f.PushButton6, {272, 128, 240, 27}, "Help"},
        {f.PushButton3, {8, 176, 520, 27}, "Next >"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(QRect(c.control->mapTo(&f, QPoint(0, 0)), c.control->size()), c.rect);
        // Frame1 is a group box, whose caption is its title; the other controls use their text.
        EXPECT_EQ(c.control->property(c.control == f.Frame1 ? "title" : "text").toString(), QString::fromUtf8(c.caption));
    }

    QList<QWidget*> order;
    // The walk stops when the chain returns to Text1, or after 20 widgets if it never does;
    // widgets without Tab focus, such as labels, are skipped.
    for (QWidget* w = f.Text1; order.size() < 20 && (order.isEmpty() || w != f.Text1); w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus)
            order.append(w);
    EXPECT_EQ(order, (QList<QWidget*>{f.Text1, f.PushButton1, f.Text2, f.Text3, f.PushButton5, f.PushButton6,
                                      f.PushButton3}));
}

TEST(Form1Fields, EveryKeystrokeReachesTheStore)
{
    for (const auto& [field, key] : {std::pair{&ui::Form1::Text1, SettingsStore::kSid},
                                     std::pair{&ui::Form1::Text2, SettingsStore::kUser},
                                     std::pair{&ui::Form1::Text3, SettingsStore::kPassword}}) {
        SCOPED_TRACE(key.toStdString());
        Form1Harness h;
        QLineEdit& edit = *(h.form().*field);
        // Each pass types one more character, and after every keystroke the disk must hold the
        // whole text so far.
        for (const QString& typed : {QStringLiteral("o"), QStringLiteral("or"), QStringLiteral("or;"), QStringLiteral("or;=")}) {
            TypeInto(edit, typed.right(1));
            EXPECT_EQ(h.onDisk(key), typed);
        }
        edit.selectAll();
        // Deleting the selected text stores an empty value.
        PressKey(edit, Qt::Key_Delete);
        EXPECT_EQ(h.onDisk(key), QString()) << "an emptied field stores empty text";
    }
}

// A store that cannot be written is said once, not at every keystroke, and typing goes on.
TEST(Form1Fields, AnUnwritableStoreIsSaidOnce)
{
    Form1Harness h;
    // A plain file where the folder should be.
    ASSERT_TRUE(QFile(h.path(QStringLiteral("config"))).open(QIODevice::WriteOnly));
    ui::Form1& f = h.form();
    // The settings path passes through config, which is now a file, so each of these nine
    // keystrokes fails to store, yet only one message may appear.
    TypeInto(*f.Text1, QStringLiteral("ORCL"));
    TypeInto(*f.Text2, QStringLiteral("SCOTT"));
    // Typing itself is unaffected by the failed writes.
    EXPECT_EQ(f.Text1->text() + f.Text2->text(), QStringLiteral("ORCLSCOTT"));
    ASSERT_EQ(h.dialogs.messages.size(), 1);
    EXPECT_TRUE(h.dialogs.messages.front().contains(QStringLiteral("cannot be written")));
}

TEST(Form1Fields, PasswordShowsOnlyStarsWhateverTheStyle)
{
    Form1Harness h;
    ui::Form1& f = h.form();
    // Eight characters typed, eight stars shown.
    TypeInto(*f.Text3, QStringLiteral("Tiger;1é"));
    EXPECT_EQ(f.Text3->displayText(), QStringLiteral("********"));
    // The hint is asked of the field's own style.
    EXPECT_EQ(f.Text3->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, f.Text3), int('*'));
    EXPECT_FALSE(f.Text3->testAttribute(Qt::WA_InputMethodEnabled)) << "no input-method editor sees it";
    // The field is also marked as holding sensitive data.
    EXPECT_TRUE(f.Text3->inputMethodHints() & Qt::ImhSensitiveData);
}

TEST(Form1Fields, FocusSelectsTheWholeTextSoTypingReplacesIt)
{
    Form1Harness h;
    for (QLineEdit* field : {h.form().Text1, h.form().Text2, h.form().Text3}) {
        for (const Qt::FocusReason reason : {Qt::TabFocusReason, Qt::BacktabFocusReason, Qt::MouseFocusReason,
                                             Qt::OtherFocusReason, Qt::ActiveWindowFocusReason}) {
            SCOPED_TRACE(reason);
            // The text is set before focus arrives, so there is something to select.
            field->setText(QStringLiteral("old value"));
            QFocusEvent focusIn(QEvent::FocusIn, reason);
            // Sent straight to the field; every reason, window activation included, must select
            // all the text.
            QApplication::sendEvent(field, &focusIn);
            EXPECT_EQ(field->selectedText(), QStringLiteral("old value"));
            // One keystroke replaces the whole selected text.
            TypeInto(*field, QStringLiteral("N"));
            EXPECT_EQ(field->text(), QStringLiteral("N"));
        }
    }
}

// Through the window, as the window system delivers a click: that is where click focus is given,
// and the press that follows must not undo the selection.
TEST(Form1Fields, AClickThatBringsFocusKeepsTheWholeTextSelected)
{
    Form1Harness h;
    ui::Form1& f = h.start();
    // The window must be active before a click can move focus within it.
    QApplication::setActiveWindow(&f);
    QCoreApplication::processEvents();
    // Text1 starts with focus, so the click on Text2 is a real change of focus.
    f.Text1->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(f.Text1->hasFocus());
    f.Text2->setText(QStringLiteral("SCOTT"));
    // Five pixels in and halfway down Text2, in window coordinates.
    const QPointF at = QPointF(f.Text2->mapTo(&f, QPoint(5, f.Text2->height() / 2)));
    for (const auto& [type, buttons] : {std::pair{QEvent::MouseButtonPress, Qt::LeftButton},
                                        std::pair{QEvent::MouseButtonRelease, Qt::NoButton}}) {
        // The press has the left button held; the release has none.
        QMouseEvent event(type, at, f.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(f.windowHandle(), &event);
    }
    // Focus moved to Text2, and the selection survived the release.
    ASSERT_TRUE(f.Text2->hasFocus());
    EXPECT_EQ(f.Text2->selectedText(), QStringLiteral("SCOTT"));
}

TEST(Form1Pointer, HoverRulesOverEveryWatchedControl)
{
    Form1Harness h;
    ui::Form1& f = h.start();
    // PushButton6 comes again after Frame1, so leaving the frame for a button is checked.
    const std::pair<QWidget*, int> cases[] = {
        {f.PushButton1, PointerCustom}, {f.Text1, PointerDefault}, {f.PushButton3, PointerCustom},
        {f.Text2, PointerDefault},      {f.PushButton5, PointerCustom}, {f.Text3, PointerDefault},
        {f.PushButton6, PointerCustom}, {f.Frame1, PointerDefault}, {f.PushButton6, PointerCustom},
        {&f, PointerDefault},
    };
    // Frame1 spans x 8 to 528 and y 8 to 167 in the window. (530, 3) lies outside it, and Frame1's
    // own point (516, 155) lies beyond PushButton6, its child nearest that corner.
    for (const auto& [control, expected] : cases) {
        // The frame and the window away from their children: bottom-right corner, top-right corner.
        MoveMouseOver(*control, control == f.Frame1 ? QPointF(control->width() - 4, control->height() - 4)
                                : control == &f     ? QPointF(530, 3) : QPointF());
        // Buttons show the custom pointer; the fields, the frame and the window show the default.
        EXPECT_EQ(f.pointer().pointer(), expected) << control->objectName().toStdString();
    }
    // The busy pointer is set once, after the plain hover pass.
    f.pointer().setPointer(PointerBusy);
    for (const auto& [control, expected] : cases) {
        // This pass hovers at each control's centre, where on the frame and window a child may be
        // under the point; the busy pointer must stay either way.
        MoveMouseOver(*control);
        EXPECT_EQ(f.pointer().pointer(), PointerBusy) << "busy is never replaced by hovering";
    }
}

} // namespace
} // namespace ft::test
