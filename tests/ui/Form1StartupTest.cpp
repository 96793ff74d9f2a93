// The start-up sequence: what a start finds in the store, beside the executable and in the database.

#include "Form1Harness.h"

#include "app/frame/MainModule.h"

#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QScreen>

namespace ft::test {
namespace {

using cleaning::PointerCustom;

// No profile, or one whose file has gone: the connection window waits, silent, with what was stored.
TEST(Form1Start, WithoutAWorkingProfileTheConnectionWindowWaits)
{
    // Each pass builds its own harness, so the first start and the vanished-profile start share no
    // settings file, journal or windows.
    for (bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "stored profile of a vanished file" : "first start");
        Form1Harness h;
        if (stored)
            h.storeProfile(h.path(QStringLiteral("gone.db")), QStringLiteral("SCOTT"), QStringLiteral("tiger"));
        ui::Form1& f = h.start();
        EXPECT_TRUE(f.isVisible());
        EXPECT_FALSE(f.connectedAtStart());
        EXPECT_FALSE(f.form2().isVisible());
        // Only a stored profile brings the user back into Text2; on a first start the field stays
        // empty.
        EXPECT_EQ(f.Text2->text(), stored ? QStringLiteral("SCOTT") : QString());
        // The stored password "tiger" has five characters, so the masked field shows five stars.
        EXPECT_EQ(f.Text3->displayText(), stored ? QStringLiteral("*****") : QString());
        EXPECT_TRUE(h.dialogs.messages.isEmpty()) << "a failing automatic attempt is silent";
        EXPECT_TRUE(h.dialogs.reports.empty());
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Fieldtidy"));
        // Centred before the window system adds its frame, which may shift it by the frame's width.
        EXPECT_NEAR(f.frameGeometry().center().x(), f.screen()->geometry().center().x(), 3);
        EXPECT_NEAR(f.frameGeometry().center().y(), f.screen()->geometry().center().y(), 3);
        // The harness counts the application's end instead of carrying it out, so the test keeps
        // running and the count must be exactly one.
        f.close();
        EXPECT_EQ(h.endCalls, 1) << "closing the connection window ends the application";
    }
}

TEST(Form1Start, RestoredProfileConnectsAndHandsOverToTheMainWindow)
{
    Form1Harness h;
    // database() makes a real SQLite file with one table and one row, so the stored profile can
    // connect.
    const QString sid = h.database();
    // The semicolon checks that the settings file keeps the password whole, as typed.
    h.storeProfile(sid, QStringLiteral("SCOTT"), QStringLiteral("ti;ger"));
    ui::Form1& f = h.start();
    EXPECT_EQ(f.Text1->text(), sid);
    EXPECT_EQ(f.Text2->text(), QStringLiteral("SCOTT"));
    EXPECT_EQ(f.Text3->text(), QStringLiteral("ti;ger"));
    // The six characters of "ti;ger" give six stars.
    EXPECT_EQ(f.Text3->displayText(), QStringLiteral("******"));
    EXPECT_TRUE(f.connectedAtStart());
    EXPECT_TRUE(f.form2().isVisible());
    // After a start that connects, the main window takes the place of the connection window rather
    // than opening over it.
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(h.dialogs.reports.empty());
    EXPECT_EQ(h.onDisk(SettingsStore::kPassword), QStringLiteral("ti;ger")) << "the store keeps the password as typed";
    f.close();
    EXPECT_EQ(h.endCalls, 1) << "closing the hidden connection window still ends the application";
}

// The database opens but its table list cannot be read: the failure is reported and the user gets
// the connection window, still working, instead of an application that ends at every start.
TEST(Form1Start, ATableListThatFailsIsReportedAndTheWindowStaysUsable)
{
    Form1Harness h;
    // The file has a table named user_tables but no table_name column, so the connection opens
    // while reading the table list fails; the report's description is expected to name that
    // column.
    h.storeProfile(h.database(QStringLiteral("broken.db"), {QStringLiteral("CREATE TABLE user_tables (something_else int)")}),
                   QStringLiteral("SCOTT"), QStringLiteral("tiger"));
    QList<bool> windowsDuringReport;
    // The hook records which windows are up at the moment the report is raised, which the checks
    // on the final state cannot show.
    h.dialogs.onReport = [&](const cleaning::ErrorReport&) {
        windowsDuringReport = {h.form().isVisible(), h.form().form2().isVisible()};
    };
    ui::Form1& f = h.start();
    EXPECT_EQ(windowsDuringReport, (QList<bool>{true, false})) << "reported over the connection window";
    ASSERT_EQ(h.dialogs.reports.size(), 1u);
    // The tag is compared whole, as the report raised from Form_Load carries it.
    EXPECT_EQ(h.dialogs.reports.front().tag.text(), QStringLiteral("Quillane11/7/2013.Form1.Form_Load"));
    EXPECT_TRUE(h.dialogs.reports.front().description.contains(QStringLiteral("table_name")));
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(f.form2().isVisible());
    EXPECT_EQ(h.endCalls, 0);

    // Still usable: the user mends the profile and moves on.
    f.Text1->selectAll();
    // Because the text was selected first, the typed keystrokes replace the broken path instead of
    // being appended to it.
    TypeInto(*f.Text1, h.database());
    // Typing alone, with no button pressed, must already have written the new SID to disk.
    EXPECT_EQ(h.onDisk(SettingsStore::kSid), f.Text1->text());
    f.PushButton3_Click();
    EXPECT_TRUE(f.form2().isVisible());
    EXPECT_FALSE(f.isVisible());
    // The successful hand-over adds no second report.
    EXPECT_EQ(h.dialogs.reports.size(), 1u);
}

TEST(Form1Start, HandPointerWithAndWithoutTheFile)
{
    for (bool withFile : {false, true}) {
        SCOPED_TRACE(withFile ? "HAND-M.CUR present" : "no HAND-M.CUR");
        Form1Harness h;
        // The picture is made in every pass but written only when withFile is set, in PNG format
        // under the cursor file's name.
        QImage hand(32, 32, QImage::Format_ARGB32);
        hand.fill(Qt::darkGreen);
        if (withFile) {
            ASSERT_TRUE(hand.save(h.applicationFolder() + QStringLiteral("/HAND-M.CUR"), "PNG"));
        }
        ui::Form1& f = h.start();
        // Whether a custom cursor was loaded follows only the file's presence.
        EXPECT_EQ(f.pointer().hasCustomCursor(), withFile);
        MoveMouseOver(*f.PushButton5);
        // Hovering a button sets the custom pointer value even when no picture loaded; only the
        // shape shown differs, as the next check tells.
        EXPECT_EQ(f.pointer().pointer(), PointerCustom) << "99 with or without a picture";
        EXPECT_EQ(f.cursor().shape(), withFile ? Qt::BitmapCursor : Qt::ArrowCursor);
        EXPECT_EQ(f.PushButton5->cursor().shape(), f.cursor().shape()) << "the button shows the window's pointer";
    }
}

TEST(Form1Start, SkinPresentOrAbsent)
{
    const QString sheet = QStringLiteral("QPushButton { color: rgb(10, 20, 30); }");
    for (bool withSkin : {false, true}) {
        SCOPED_TRACE(withSkin ? "skin" : "no skin");
        Form1Harness h;
        if (withSkin) {
            // The sheet is read from x/o.cjs under the application folder, so the subfolder must
            // exist before the file is written.
            QDir().mkpath(h.applicationFolder() + QStringLiteral("/x"));
            QFile file(h.applicationFolder() + QStringLiteral("/x/o.cjs"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(sheet.toUtf8()) > 0);
        }
        ui::Form1& f = h.start();
        // With a skin the window takes the system button-face colour; without one it stays white.
        const QColor expected = withSkin ? frame::SystemButtonFace() : QColor(Qt::white);
        const QImage shot = f.grab().toImage();
        // Point (3, 3) lies in the 8-pixel margin above and left of Frame1, so it shows the
        // window's own background.
        EXPECT_EQ(QColor(shot.pixel(3, 3)), expected) << "window";
        // The style may tint a frame's inside by a shade no eye can tell.
        const QColor label = shot.pixel(f.Label1->mapTo(&f, QPoint(f.Label1->width() - 2, 2)));
        // Label1 is sampled at (width - 2, 2), near its top-right corner and away from its
        // caption; each colour channel may differ from the expected one by at most 4.
        EXPECT_LE(std::max({std::abs(label.red() - expected.red()), std::abs(label.green() - expected.green()),
                            std::abs(label.blue() - expected.blue())}), 4) << label.name().toStdString();
        EXPECT_EQ(f.Frame1->palette().color(QPalette::Window), expected);
        // The sheet is applied exactly as the file holds it.
        EXPECT_EQ(f.styleSheet(), withSkin ? sheet : QString());
        EXPECT_TRUE(h.dialogs.reports.empty());
    }
}

TEST(Form1Start, HomePageOpensOnlyWhenTheDrawIsSeven)
{
    // 6 and 8 sit on either side of the one value that opens the page; 1 and 100 lie further off.
    for (int draw : {1, 6, 7, 8, 100}) {
        Form1Harness h;
        h.draw = draw;
        h.start();
        // The opener only records the address, so nothing is launched, and only a draw of 7 leaves
        // an entry.
        EXPECT_EQ(h.opened, draw == 7 ? QList<QUrl>{frame::kHomePage} : QList<QUrl>{}) << draw;
        EXPECT_TRUE(h.dialogs.reports.empty()) << draw;
    }
}

} // namespace
} // namespace ft::test
