// The four buttons of the connection window: the two help texts, "Test Connection" and "Next >".

#include "Form1Harness.h"

namespace ft::test {
namespace {

using cleaning::PointerBusy;
using cleaning::PointerDefault;

// Compared character for character with what the first help button shows, including its mix of
// "\r\r" and "\r\n" breaks.
const QString kSidHelp = QStringLiteral(
    "This software works with Oracle 9i or higher.\r\r"
    "The SID is used to identify a particular database. The SID is usually defined in the TNSNAMES.ORA file. "
    "The TNSNAMES.ORA file found in my Oracle 9i folder looks like:\r\n\r\n"
    "KQDB =\r\n (DESCRIPTION =\r\n   (ADDRESS_LIST =\r\n     (ADDRESS = (PROTOCOL = TCP)(HOST = 192.0.2.10)(PORT = 1521))\r\n"
    "   )\r\n   (CONNECT_DATA =\r\n     (SID = KQDB)\r\n   )\r\n )\r\n\r\n"
    "Therefore, my SID would be KQDB");

const QString kClobNotice = QStringLiteral("This software does not support the CLOB and NLOB data type in Oracle.");

TEST(Form1Help, QuestionMarkAndHelpShowTheExactTexts)
{
    Form1Harness h;
    h.form().PushButton1->click();
    EXPECT_EQ(h.dialogs.messages, QStringList{kSidHelp});
    // The second help button shows two messages in turn: the SID text again, then the CLOB notice.
    // dialogs.messages keeps every message shown since the harness was made.
    h.form().PushButton6->click();
    EXPECT_EQ(h.dialogs.messages, (QStringList{kSidHelp, kSidHelp, kClobNotice}));
    EXPECT_TRUE(h.dialogs.reports.empty());
}

// Each press tests the fields as they stand, with the busy pointer up until the answer shows.
TEST(Form1TestConnection, SaysWhetherItWorkedWithTheBusyPointerUpMeanwhile)
{
    Form1Harness h;
    ui::Form1& f = h.form();
    QList<int> pointerWhileShown;
    // Runs while each message is up, so it records the pointer shape at that moment rather than
    // after the handler has finished.
    h.dialogs.onMessage = [&](const QString&) { pointerWhileShown.append(f.pointer().pointer()); };
    f.Text1->setText(h.database());
    f.PushButton5->click();
    // A path to a file that does not exist, which gives the failing answer.
    f.Text1->setText(h.path(QStringLiteral("missing.db")));
    f.PushButton5->click();
    EXPECT_EQ(h.dialogs.messages, (QStringList{QStringLiteral("Connection successful."),
                                               QStringLiteral("Could not connect. Please check with your administrator.")}));
    EXPECT_EQ(pointerWhileShown, (QList<int>{PointerBusy, PointerBusy}));
    EXPECT_EQ(f.pointer().pointer(), PointerDefault);
    EXPECT_TRUE(h.dialogs.reports.empty()) << "only a missing connection object is reported";
    // Testing the connection never hands over to the main window.
    EXPECT_FALSE(f.form2().isVisible());
}

TEST(Form1Next, OnlyAProfileThatConnectsHandsOverToTheMainWindow)
{
    const QString good = QStringLiteral("<good>");
    // An empty SID, a bare name and a missing file path must all fail. Each SID gets a fresh
    // harness, so nothing carries over from an earlier attempt.
    for (const QString& sid : {QString(), QStringLiteral("NOSUCHSID"), QStringLiteral("/nonexistent/file.db"), good}) {
        SCOPED_TRACE(sid.toStdString());
        Form1Harness h;
        ui::Form1& f = h.start();
        f.Text1->setText(sid == good ? h.database() : sid);
        f.PushButton3->click();
        EXPECT_EQ(f.form2().isVisible(), sid == good);
        EXPECT_EQ(f.isVisible(), sid != good);
        // A failed Next is silent: it shows no message and files no report.
        EXPECT_TRUE(h.dialogs.messages.isEmpty());
        EXPECT_TRUE(h.dialogs.reports.empty());
        EXPECT_EQ(h.endCalls, 0) << "hiding the connection window does not end the application";
    }
}

// The main window's load fails: both of its runs are reported under "Next >" with their steps, and
// the main window is up with its way back to this window.
TEST(Form1Next, AFailingMainWindowLoadIsReportedWithItsStep)
{
    Form1Harness h;
    ui::Form1& f = h.start();
    // The database's one setup statement makes a user_tables table holding only a something_else
    // column, and the main window's load fails on it.
    f.Text1->setText(h.database(QStringLiteral("broken.db"), {QStringLiteral("CREATE TABLE user_tables (something_else int)")}));
    f.PushButton3_Click();
    QList<int> steps;
    for (const cleaning::ErrorReport& r : h.dialogs.reports) {
        EXPECT_EQ(r.tag.text(), QStringLiteral("Quillane11/7/2013.Form1.PushButton3_Click"));
        steps.append(r.statementNumber);
    }
    // There are two reports, from statement numbers 102 and 106, in that order, and both carry the
    // same tag.
    EXPECT_EQ(steps, (QList<int>{102, 106}));
    // Even though the load fails, the hand-over still happens.
    EXPECT_TRUE(f.form2().isVisible());
    EXPECT_FALSE(f.isVisible());
}

} // namespace
} // namespace ft::test
