// The four buttons of the connection window: the two help texts, "Test Connection" and "Next >".

#include "Form1Harness.h"

namespace ft::test {
namespace {

using cleaning::PointerBusy;
using cleaning::PointerDefault;

const QString kSidHelp = QStringLiteral(
    "This software works with Oracle 9i or higher.\r\r"
    "The SID is used to identify a particular database. The SID is usually defined in the TNSNAMES.ORA file. "
    "The TNSNAMES.ORA file found in my Oracle 9i folder looks like:"
    "\r\n\r\n"
    "KQDB =\r\n"
    " (DESCRIPTION =\r\n"
    "   (ADDRESS_LIST =\r\n"
    "     (ADDRESS = (PROTOCOL = TCP)(HOST = 192.0.2.10)(PORT = 1521))\r\n"
    "   )\r\n"
    "   (CONNECT_DATA =\r\n"
    "     (SID = KQDB)\r\n"
    "   )\r\n"
    " )"
    "\r\n\r\n"
    "Therefore, my SID would be KQDB");

const QString kClobNotice = QStringLiteral("This software does not support the CLOB and NLOB data type in Oracle.");

TEST(Form1Help, ExactTexts)
{
    struct Case { const char* button; void (ui::Form1::*click)(); QStringList messages; };
    const Case cases[] = {
        {"?", &ui::Form1::PushButton1_Click, {kSidHelp}},
        {"Help", &ui::Form1::PushButton6_Click, {kSidHelp, kClobNotice}},
    };
    for (const Case& c : cases) {
        Form1Harness h;
        (h.form().*c.click)();
        EXPECT_EQ(h.dialogs.messages, c.messages) << c.button;
        EXPECT_TRUE(h.dialogs.reports.empty()) << c.button;
    }
}

TEST(Form1Help, TheButtonsAreWiredToTheirHandlers)
{
    Form1Harness h;
    h.form().PushButton1->click();
    h.form().PushButton6->click();
    EXPECT_EQ(h.dialogs.messages, (QStringList{kSidHelp, kSidHelp, kClobNotice}));
}

struct TestConnectionCase {
    const char* name;
    bool goodDatabase;
    QString message;
};

TEST(Form1TestConnection, SaysWhetherItWorkedWithTheBusyPointerUpMeanwhile)
{
    const TestConnectionCase cases[] = {
        {"a database that opens", true, QStringLiteral("Connection successful.")},
        {"a file that is not there", false, QStringLiteral("Could not connect. Please check with your administrator.")},
    };
    for (const TestConnectionCase& c : cases) {
        Form1Harness h;
        ui::Form1& f = h.form();
        const QString sid = c.goodDatabase
            ? MakeSqliteFile(h.path(QStringLiteral("t.db")), {QStringLiteral("CREATE TABLE T (F varchar(5))")})
            : h.path(QStringLiteral("missing.db"));
        f.Text1->setText(sid);
        QList<int> pointerWhileShown;
        h.dialogs.onMessage = [&](const QString&) { pointerWhileShown.append(f.pointer().pointer()); };

        f.PushButton5->click();
        EXPECT_EQ(h.dialogs.messages, QStringList{c.message}) << c.name;
        EXPECT_EQ(pointerWhileShown, QList<int>{PointerBusy}) << c.name;
        EXPECT_EQ(f.pointer().pointer(), PointerDefault) << c.name;
        EXPECT_TRUE(h.dialogs.reports.empty()) << c.name << ": only a missing connection object is reported";
        EXPECT_FALSE(f.form2().isVisible()) << c.name;
    }
}

TEST(Form1TestConnection, UsesTheFieldsAsTheyStandNow)
{
    Form1Harness h;
    ui::Form1& f = h.form();
    f.Text1->setText(MakeSqliteFile(h.path(QStringLiteral("t.db")), {QStringLiteral("CREATE TABLE T (F int)")}));
    f.PushButton5_Click();
    f.Text1->setText(h.path(QStringLiteral("other.db")));
    f.PushButton5_Click();
    EXPECT_EQ(h.dialogs.messages, (QStringList{QStringLiteral("Connection successful."),
                                               QStringLiteral("Could not connect. Please check with your administrator.")}));
}

TEST(Form1Next, ABadProfileLeavesTheWindowOpenAndSilent)
{
    const QString sids[] = {QString(), QStringLiteral("NOSUCHSID"), QStringLiteral("/nonexistent/file.db")};
    for (const QString& sid : sids) {
        Form1Harness h;
        ui::Form1& f = h.start();
        f.Text1->setText(sid);
        f.PushButton3->click();
        EXPECT_TRUE(f.isVisible()) << sid.toStdString();
        EXPECT_FALSE(f.form2().isVisible()) << sid.toStdString();
        EXPECT_TRUE(h.dialogs.messages.isEmpty()) << sid.toStdString();
        EXPECT_TRUE(h.dialogs.reports.empty()) << sid.toStdString();
    }
}

TEST(Form1Next, AGoodProfileShowsTheMainWindowAndHidesThisOne)
{
    Form1Harness h;
    ui::Form1& f = h.start();
    f.Text1->setText(MakeSqliteFile(h.path(QStringLiteral("t.db")), {QStringLiteral("CREATE TABLE T (F int)")}));
    f.PushButton3->click();
    EXPECT_TRUE(f.form2().isVisible());
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(h.dialogs.messages.isEmpty());
    EXPECT_TRUE(h.dialogs.reports.empty());
    EXPECT_EQ(h.endCalls, 0) << "hiding the connection window does not end the application";
}

// The main window's load fails: both of its runs are reported under "Next >" with their steps, and
// the main window is up with its way back to this window.
TEST(Form1Next, AFailingMainWindowLoadIsReportedWithItsStep)
{
    Form1Harness h;
    ui::Form1& f = h.start();
    f.Text1->setText(MakeSqliteFile(h.path(QStringLiteral("broken.db")),
                                    {QStringLiteral("CREATE TABLE user_tables (something_else int)")}));
    f.PushButton3_Click();
    QList<int> steps;
    for (const cleaning::ErrorReport& r : h.dialogs.reports) {
        EXPECT_EQ(r.tag.text(), QStringLiteral("Quillane11/7/2013.Form1.PushButton3_Click"));
        steps.append(r.statementNumber);
    }
    EXPECT_EQ(steps, (QList<int>{102, 106}));
    EXPECT_TRUE(f.form2().isVisible());
    EXPECT_FALSE(f.isVisible());
}

} // namespace
} // namespace ft::test
