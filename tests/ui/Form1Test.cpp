// The connection window: start-up, layout, fields, buttons and pointer.

#include "Form1Harness.h"

#include "app/frame/MainModule.h"

#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QWindow>

namespace ft::test {
namespace {

using namespace cleaning;

// The line breaks, a mix of bare carriage returns and carriage returns with line feeds, are part
// of the expected message and must match exactly.
const QString kSidHelp = QStringLiteral(
    "This software works with Oracle 9i or higher.\r\r"
    "The SID is used to identify a particular database. The SID is usually defined in the TNSNAMES.ORA file. "
    "The TNSNAMES.ORA file found in my Oracle 9i folder looks like:\r\n\r\n"
    "KQDB =\r\n (DESCRIPTION =\r\n   (ADDRESS_LIST =\r\n     (ADDRESS = (PROTOCOL = TCP)(HOST = 192.0.2.10)(PORT = 1521))\r\n"
    "   )\r\n   (CONNECT_DATA =\r\n     (SID = KQDB)\r\n   )\r\n )\r\n\r\n"
    "Therefore, my SID would be KQDB");
// This notice ends the message sequence that the two help buttons produce.
const QString kClobNotice = QStringLiteral("This software does not support the CLOB and NLOB data type in Oracle.");

// First start, a profile whose file has gone (the window waits, silent, with what was stored), and a
// profile that connects (straight on to the main window). Closing the connection window, shown or
// hidden, ends the application.
TEST(Form1Start, WhatTheStoredProfileLeadsTo)
{
    // None is 0, so the `profile ?` and `if (profile)` tests below take the stored-profile branch
    // for both Vanished and Working.
    enum Profile { None, Vanished, Working };
    for (const Profile profile : {None, Vanished, Working}) {
        // The trace prints the enum as its number: 0, 1 or 2.
        SCOPED_TRACE(profile);
        Form1Harness h;
        // Vanished names a file that is never created; Working names a real database made by the
        // harness.
        const QString sid = profile == Working ? h.database() : h.path(QStringLiteral("gone.db"));
        if (profile != None)
            h.storeProfile(sid, QStringLiteral("SCOTT"), QStringLiteral("ti;ger"));
        ui::Form1& f = h.start();
        EXPECT_EQ(f.isVisible(), profile != Working);
        EXPECT_EQ(f.connectedAtStart(), profile == Working);
        EXPECT_EQ(f.form2().isVisible(), profile == Working);
        // Joining the three fields checks them in one comparison; with no profile all three are
        // empty.
        EXPECT_EQ(f.Text1->text() + f.Text2->text() + f.Text3->text(), profile ? sid + "SCOTTti;ger" : QString());
        // The six characters of "ti;ger" give six stars.
        EXPECT_EQ(f.Text3->displayText(), profile ? QStringLiteral("******") : QString());
        EXPECT_TRUE(h.dialogs.messages.isEmpty() && h.dialogs.reports.empty()) << "a failing automatic attempt is silent";
        if (profile) {
            // onDisk reads a fresh copy of the file, so the check sees what was written rather
            // than anything the store holds in memory.
            EXPECT_EQ(h.onDisk(SettingsStore::kPassword), "ti;ger") << "the store keeps the password as typed";
        }
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Fieldtidy"));
        if (profile != Working) {   // centred before the window system adds its frame, which may shift it
            // The Manhattan length adds the x and y offsets, so 6 allows about 3 pixels on each
            // axis; the check runs only while the connection window stays shown.
            EXPECT_LE((f.frameGeometry().center() - f.screen()->geometry().center()).manhattanLength(), 6);
        }
        // Whether the window is shown or hidden, closing it counts exactly one end of the
        // application.
        f.close();
        EXPECT_EQ(h.endCalls, 1);
    }
}

// The database opens but its table list cannot be read: the failure is reported and the user gets
// the connection window, still working, instead of an application that ends at every start.
TEST(Form1Start, ATableListThatFailsIsReportedAndTheWindowStaysUsable)
{
    // A table named user_tables without a table_name column: the database opens, but reading the
    // table list fails.
    const QStringList broken = {QStringLiteral("CREATE TABLE user_tables (something_else int)")};
    Form1Harness h;
    h.storeProfile(h.database(QStringLiteral("broken.db"), broken), QStringLiteral("SCOTT"), QStringLiteral("tiger"));
    QList<bool> windowsDuringReport;
    // Each report appends both windows' visibility at that moment.
    h.dialogs.onReport = [&](const ErrorReport&) { windowsDuringReport << h.form().isVisible() << h.form2().isVisible(); };
    ui::Form1& f = h.start();
    // Exactly one report, raised while the connection window was up and before the main window was
    // shown.
    EXPECT_EQ(windowsDuringReport, (QList<bool>{true, false})) << "reported over the connection window";
    ASSERT_EQ(h.dialogs.reports.size(), 1u);
    EXPECT_EQ(h.dialogs.reports.front().tag.text(), QStringLiteral("Quillane11/7/2013.Form1.Form_Load"));
    EXPECT_TRUE(h.dialogs.reports.front().description.contains(QStringLiteral("table_name")));
    EXPECT_TRUE(f.isVisible() && !f.form2().isVisible());
    EXPECT_EQ(h.endCalls, 0);

    // Selecting first makes the typing replace the broken path.
    f.Text1->selectAll();
    TypeInto(*f.Text1, h.database());
    // Each keystroke is stored, so the new SID is on disk before any button is pressed.
    EXPECT_EQ(h.onDisk(SettingsStore::kSid), f.Text1->text());
    f.PushButton3_Click();
    EXPECT_TRUE(f.form2().isVisible() && !f.isVisible());
    // The successful hand-over raises no further report.
    EXPECT_EQ(h.dialogs.reports.size(), 1u);

    // "Next >" straight onto such a database, on a fresh start: both failing runs with their steps.
    Form1Harness fresh;
    // A fresh harness has its own temporary folder, so this broken.db does not clash with the
    // first one; the path is set with setText, not typed.
    fresh.start().Text1->setText(fresh.database(QStringLiteral("broken.db"), broken));
    // The main window still comes up here, although both runs fail.
    fresh.form().PushButton3_Click();
    QStringList nextReports;
    for (const ErrorReport& r : fresh.dialogs.reports)
        nextReports << r.tag.text() + QStringLiteral(" %1").arg(r.statementNumber);
    const QString next = QStringLiteral("Quillane11/7/2013.Form1.PushButton3_Click ");
    // Two reports from PushButton3_Click, with these statement numbers, in this order.
    EXPECT_EQ(nextReports, (QStringList{next + "102", next + "106"}));
    EXPECT_TRUE(fresh.form2().isVisible() && !fresh.form().isVisible()) << "the main window is up, with its way back";
}

TEST(Form1Start, HandPointerSkinAndHomePage)
{
    const QString sheet = QStringLiteral("QPushButton { color: rgb(10, 20, 30); }");
    for (const int draw : {1, 6, 7, 8, 100}) {   // 7 opens the home page; 1 adds the files beside the executable
        SCOPED_TRACE(draw);
        Form1Harness h;
        h.draw = draw;
        // Only draw 1 places the cursor and skin files, so one loop covers both the present and
        // the absent case.
        const bool files = draw == 1;
        if (files) {
            QImage hand(32, 32, QImage::Format_ARGB32);
            hand.fill(Qt::darkGreen);
            // A PNG picture saved under the cursor file's name.
            ASSERT_TRUE(hand.save(h.applicationFolder() + QStringLiteral("/HAND-M.CUR"), "PNG"));
            QDir().mkpath(h.applicationFolder() + QStringLiteral("/x"));
            QFile file(h.applicationFolder() + QStringLiteral("/x/o.cjs"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(sheet.toUtf8()) > 0);
        }
        ui::Form1& f = h.start();
        // Only the draw of 7 opens the home page, and the opener only records the address.
        EXPECT_EQ(h.opened, draw == 7 ? QList<QUrl>{frame::kHomePage} : QList<QUrl>{});
        EXPECT_TRUE(h.dialogs.reports.empty());

        // True only when the cursor file was placed.
        EXPECT_EQ(f.pointer().hasCustomCursor(), files);
        MoveMouseOver(*f.PushButton5);
        EXPECT_EQ(f.pointer().pointer(), PointerCustom) << "99 with or without a picture";
        // The shape is the loaded bitmap when there is one, otherwise the plain arrow.
        EXPECT_EQ(f.cursor().shape(), files ? Qt::BitmapCursor : Qt::ArrowCursor);
        EXPECT_EQ(f.PushButton5->cursor().shape(), f.cursor().shape()) << "the button shows the window's pointer";

        // A skin means the system button-face colour; no skin means white.
        const QColor expected = files ? frame::SystemButtonFace() : QColor(Qt::white);
        const QImage shot = f.grab().toImage();
        // Point (3, 3) lies in the margin outside Frame1, which starts at (8, 8).
        EXPECT_EQ(QColor(shot.pixel(3, 3)), expected) << "window";
        // One colour inside the frame: its panel is not shaded, and its labels match it.
        const QColor label = shot.pixel(f.Label1->mapTo(&f, QPoint(f.Label1->width() - 2, 2)));
        // Frame1 is 520 by 159, so this point is (512, 153) in its own coordinates. That is right
        // of and below PushButton6, which ends at (504, 147) there, so only the panel shows.
        const QColor inside = shot.pixel(f.Frame1->mapTo(&f, QPoint(f.Frame1->width() - 8, f.Frame1->height() - 6)));
        // Here the label and the panel must equal the expected colour exactly, with no tolerance.
        EXPECT_EQ(label, expected) << label.name().toStdString();
        EXPECT_EQ(inside, expected) << inside.name().toStdString();
        EXPECT_EQ(f.Frame1->palette().color(QPalette::Window), expected);
        // The stylesheet is the file's text unchanged, or empty when there is no skin.
        EXPECT_EQ(f.styleSheet(), files ? sheet : QString());
    }
}

// Positions in window pixels: the twips of the design divided by 15, frame offset included.
TEST(Form1Window, FixedSizeControlsAndTabOrder)
{
    Form1Harness h;
    ui::Form1& f = h.form();
    // 536 by 212 is the window's size; the minimum equals the maximum, so the user cannot resize
    // it.
    EXPECT_EQ(f.size(), QSize(536, 212));
    EXPECT_EQ(f.minimumSize(), f.maximumSize());
    EXPECT_FALSE(f.windowFlags() & Qt::WindowMaximizeButtonHint);
    // caption holds the expected text or, for Frame1, the expected title.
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
        // A group box keeps its caption in "title"; the other controls keep it in "text".
        EXPECT_EQ(c.control->property(c.control == f.Frame1 ? "title" : "text").toString(), QString::fromUtf8(c.caption));
    }
    QList<QWidget*> order;
    // Walks the focus chain from Text1 until it comes back round; the cap of 20 keeps the loop
    // finite if the chain never returns. Only widgets that take Tab focus are kept, so the labels
    // and the frame drop out.
    for (QWidget* w = f.Text1; order.size() < 20 && (order.isEmpty() || w != f.Text1); w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus)
            order.append(w);
    // PushButton1 comes between Text1 and Text2, matching its place beside the SID field.
    EXPECT_EQ(order, (QList<QWidget*>{f.Text1, f.PushButton1, f.Text2, f.Text3, f.PushButton5, f.PushButton6,
                                      f.PushButton3}));
}

TEST(Form1Buttons, HelpTextsTestConnectionAndNext)
{
    Form1Harness h;
    ui::Form1& f = h.start();
    const QString good = h.database();
    // The two presses together must yield the three messages below, in that order; the check does
    // not say which press gave which.
    f.PushButton1->click();
    f.PushButton6->click();
    EXPECT_EQ(h.dialogs.messages, (QStringList{kSidHelp, kSidHelp, kClobNotice}));

    // Each press tests the fields as they stand, with the busy pointer up until the answer shows.
    h.dialogs.messages.clear();
    QList<int> pointerWhileShown;
    // The hook samples the pointer while each message is up, so the busy state is checked during
    // the answer, not after it.
    h.dialogs.onMessage = [&](const QString&) { pointerWhileShown.append(f.pointer().pointer()); };
    f.Text1->setText(good);
    // The good database connects; the missing file below does not.
    f.PushButton5->click();
    f.Text1->setText(h.path(QStringLiteral("missing.db")));
    f.PushButton5->click();
    EXPECT_EQ(h.dialogs.messages, (QStringList{QStringLiteral("Connection successful."),
                                               QStringLiteral("Could not connect. Please check with your administrator.")}));
    // The pointer is busy while each answer shows and returns to default once it is dismissed.
    EXPECT_EQ(pointerWhileShown, (QList<int>{PointerBusy, PointerBusy}));
    EXPECT_EQ(f.pointer().pointer(), PointerDefault);
    // Test Connection never hands over to the main window, even when it succeeds.
    EXPECT_FALSE(f.form2().isVisible());

    // "Next >" hands over only with a profile that connects; no messages, no reports.
    h.dialogs.messages.clear();
    // An empty SID, a bare name, a path in a missing folder, and the good database last, because
    // once it hands over the connection window is hidden.
    for (const QString& sid : {QString(), QStringLiteral("NOSUCHSID"), QStringLiteral("/nonexistent/file.db"), good}) {
        f.Text1->setText(sid);
        f.PushButton3->click();
        EXPECT_EQ(f.form2().isVisible(), sid == good) << sid.toStdString();
        // Exactly one of the two windows is shown after each press.
        EXPECT_NE(f.isVisible(), f.form2().isVisible());
    }
    EXPECT_TRUE(h.dialogs.messages.isEmpty() && h.dialogs.reports.empty());
    EXPECT_EQ(h.endCalls, 0) << "hiding the connection window does not end the application";
}

TEST(Form1Fields, EveryKeystrokeReachesTheStoreAndThePasswordShowsStars)
{
    // Member pointers pair each field with the settings key its keystrokes write.
    for (const auto& [field, key] : {std::pair{&ui::Form1::Text1, SettingsStore::kSid},
                                     std::pair{&ui::Form1::Text2, SettingsStore::kUser},
                                     std::pair{&ui::Form1::Text3, SettingsStore::kPassword}}) {
        SCOPED_TRACE(key.toStdString());
        Form1Harness h;
        // The member pointer picks the field from this pass's own harness.
        QLineEdit& edit = *(h.form().*field);
        // Only the last character of each string is typed, since the field keeps what came before;
        // after every keystroke the whole text so far must be on disk, semicolon and equals sign
        // included.
        for (const QString& typed : {QStringLiteral("o"), QStringLiteral("or"), QStringLiteral("or;"), QStringLiteral("or;=")}) {
            TypeInto(edit, typed.right(1));
            EXPECT_EQ(h.onDisk(key), typed);
        }
        edit.selectAll();
        // With everything selected, one Delete empties the field.
        PressKey(edit, Qt::Key_Delete);
        EXPECT_EQ(h.onDisk(key), QString()) << "an emptied field stores empty text";
    }
    Form1Harness h;   // the password shows only stars, whatever the style, and no input method sees it
    QLineEdit& password = *h.form().Text3;
    // Eight characters, é among them, give eight stars.
    TypeInto(password, QStringLiteral("Tiger;1é"));
    EXPECT_EQ(password.displayText(), QStringLiteral("********"));
    // The hint is asked of the field's own style, so a style that drew another mask character
    // would fail here.
    EXPECT_EQ(password.style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, &password), int('*'));
    // Input methods are switched off for the field and the sensitive-data hint is set.
    EXPECT_TRUE(!password.testAttribute(Qt::WA_InputMethodEnabled) && (password.inputMethodHints() & Qt::ImhSensitiveData));
}

// A store that cannot be written is said once, not at every keystroke, and typing goes on.
TEST(Form1Fields, AnUnwritableStoreIsSaidOnce)
{
    Form1Harness h;
    // The settings path runs through config/, so a plain file named config makes that folder
    // impossible to create.
    ASSERT_TRUE(QFile(h.path(QStringLiteral("config"))).open(QIODevice::WriteOnly));   // a file where the folder goes
    ui::Form1& f = h.form();
    // Nine keystrokes across two fields, each an attempted write, must yield a single message.
    TypeInto(*f.Text1, QStringLiteral("ORCL"));
    TypeInto(*f.Text2, QStringLiteral("SCOTT"));
    // The typing still lands in the fields although nothing can be stored.
    EXPECT_EQ(f.Text1->text() + f.Text2->text(), QStringLiteral("ORCLSCOTT"));
    ASSERT_EQ(h.dialogs.messages.size(), 1);
    EXPECT_TRUE(h.dialogs.messages.front().contains(QStringLiteral("cannot be written")));
}

// Focus by any means selects the whole text, so typing replaces it; also when the window system
// delivers a click, where the press that follows must not undo the selection.
TEST(Form1Fields, FocusSelectsTheWholeText)
{
    Form1Harness h;
    ui::Form1& f = h.start();
    // Every field is tried with every reason, including focus that arrives with window activation.
    for (QLineEdit* field : {f.Text1, f.Text2, f.Text3}) {
        for (const Qt::FocusReason reason : {Qt::TabFocusReason, Qt::BacktabFocusReason, Qt::MouseFocusReason,
                                             Qt::OtherFocusReason, Qt::ActiveWindowFocusReason}) {
            SCOPED_TRACE(reason);
            // The text is set before focus arrives, so there is something to select.
            field->setText(QStringLiteral("old value"));
            QFocusEvent focusIn(QEvent::FocusIn, reason);
            // The focus event goes straight to the field, so its own focus handling must make the
            // selection.
            QApplication::sendEvent(field, &focusIn);
            EXPECT_EQ(field->selectedText(), QStringLiteral("old value"));
            TypeInto(*field, QStringLiteral("N"));
            // The one typed character replaces the whole selection.
            EXPECT_EQ(field->text(), QStringLiteral("N"));
        }
    }
    // The window is made active and pending events are processed, so focus can move within it.
    QApplication::setActiveWindow(&f);
    QCoreApplication::processEvents();
    // Text1 holds focus first, so the click must move focus to Text2.
    f.Text1->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(f.Text1->hasFocus());
    f.Text2->setText(QStringLiteral("SCOTT"));
    // The point is 5 pixels in and halfway down Text2, mapped into window coordinates because the
    // events go to the window handle.
    const QPointF at = QPointF(f.Text2->mapTo(&f, QPoint(5, f.Text2->height() / 2)));
    for (const auto& [type, buttons] : {std::pair{QEvent::MouseButtonPress, Qt::LeftButton},
                                        std::pair{QEvent::MouseButtonRelease, Qt::NoButton}}) {
        // The press has the left button held; the release reports no button held.
        QMouseEvent event(type, at, f.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        // Sending to the QWindow lets Qt route the event to the widget under the point, as for a
        // real click.
        QApplication::sendEvent(f.windowHandle(), &event);
    }
    ASSERT_TRUE(f.Text2->hasFocus());
    // The whole text is still selected after the release.
    EXPECT_EQ(f.Text2->selectedText(), QStringLiteral("SCOTT"));
}

TEST(Form1Pointer, HoverRulesOverEveryWatchedControl)
{
    Form1Harness h;
    ui::Form1& f = h.start();
    // PushButton6 appears twice, so moving from the frame back onto a button is checked too.
    // Buttons expect the custom pointer; the fields, the frame and the window expect the default.
    const std::pair<QWidget*, int> cases[] = {
        {f.PushButton1, PointerCustom}, {f.Text1, PointerDefault}, {f.PushButton3, PointerCustom},
        {f.Text2, PointerDefault},      {f.PushButton5, PointerCustom}, {f.Text3, PointerDefault},
        {f.PushButton6, PointerCustom}, {f.Frame1, PointerDefault}, {f.PushButton6, PointerCustom},
        {&f, PointerDefault},
    };
    for (const int busy : {0, 1}) {
        if (busy)
            f.pointer().setPointer(PointerBusy);
        for (const auto& [control, expected] : cases) {
            // The frame and the window away from their children: bottom-right corner, top-right corner.
            MoveMouseOver(*control, control == f.Frame1 ? QPointF(control->width() - 4, control->height() - 4)
                                    : control == &f     ? QPointF(530, 3) : QPointF());
            // In the busy pass, no hover may replace the busy pointer.
            EXPECT_EQ(f.pointer().pointer(), busy ? PointerBusy : expected) << control->objectName().toStdString();
        }
    }
}

} // namespace
} // namespace ft::test
