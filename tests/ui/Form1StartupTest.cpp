// The start-up sequence: what a start finds in the store, beside the executable and in the database.

#include "Form1Harness.h"

#include "app/frame/MainModule.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QScreen>

namespace ft::test {
namespace {

using cleaning::PointerCustom;

QString MakeDatabase(Form1Harness& h, const QString& name = QStringLiteral("shop.db"))
{
    return MakeSqliteFile(h.path(name), {QStringLiteral("CREATE TABLE \"CUSTOMERS\" (\"NAME\" varchar(40))"),
                                         QStringLiteral("INSERT INTO \"CUSTOMERS\" VALUES ('Ann')")});
}

void StoreProfile(Form1Harness& h, const db::ConnectionProfile& profile)
{
    h.store(SettingsStore::kSid, profile.sid);
    h.store(SettingsStore::kUser, profile.user);
    h.store(SettingsStore::kPassword, profile.password);
}

TEST(Form1Start, FirstStartShowsTheEmptyConnectionWindow)
{
    Form1Harness h;
    ui::Form1& f = h.start();
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(f.connectedAtStart());
    EXPECT_FALSE(f.form2().isVisible());
    EXPECT_EQ(f.Text1->text(), QString());
    EXPECT_EQ(f.Text2->text(), QString());
    EXPECT_EQ(f.Text3->text(), QString());
    EXPECT_TRUE(h.dialogs.messages.isEmpty()) << "a failing automatic attempt is silent";
    EXPECT_TRUE(h.dialogs.reports.empty());
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Fieldtidy"));
    EXPECT_EQ(h.endCalls, 0);
}

TEST(Form1Start, RestoredProfileConnectsAndHandsOverToTheMainWindow)
{
    Form1Harness h;
    const db::ConnectionProfile stored{MakeDatabase(h), QStringLiteral("SCOTT"), QStringLiteral("ti;ger")};
    StoreProfile(h, stored);

    ui::Form1& f = h.start();
    EXPECT_EQ(f.Text1->text(), stored.sid);
    EXPECT_EQ(f.Text2->text(), stored.user);
    EXPECT_EQ(f.Text3->text(), stored.password);
    EXPECT_EQ(f.Text3->displayText(), QString(stored.password.size(), QLatin1Char('*')));
    EXPECT_TRUE(f.connectedAtStart());
    EXPECT_TRUE(f.form2().isVisible());
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(h.dialogs.reports.empty());
    EXPECT_EQ(h.onDisk(SettingsStore::kPassword), stored.password) << "the store keeps the password as typed";
    EXPECT_EQ(h.onDisk(SettingsStore::kSid), stored.sid);
}

TEST(Form1Start, AStoredProfileThatNoLongerConnectsLeavesTheWindowToTheUser)
{
    Form1Harness h;
    StoreProfile(h, {h.path(QStringLiteral("gone.db")), QStringLiteral("SCOTT"), QStringLiteral("tiger")});
    ui::Form1& f = h.start();
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(f.connectedAtStart());
    EXPECT_FALSE(f.form2().isVisible());
    EXPECT_EQ(f.Text2->text(), QStringLiteral("SCOTT"));
    EXPECT_TRUE(h.dialogs.messages.isEmpty());
    EXPECT_TRUE(h.dialogs.reports.empty());
}

// The database opens but its table list cannot be read: the failure is reported and the user gets
// the connection window, still working, instead of an application that ends at every start.
TEST(Form1Start, ATableListThatFailsIsReportedAndTheWindowStaysUsable)
{
    Form1Harness h;
    const QString broken = MakeSqliteFile(h.path(QStringLiteral("broken.db")),
                                          {QStringLiteral("CREATE TABLE user_tables (something_else int)")});
    StoreProfile(h, {broken, QStringLiteral("SCOTT"), QStringLiteral("tiger")});
    bool connectionWindowUpDuringReport = false;
    bool mainWindowUpDuringReport = true;
    h.dialogs.onReport = [&](const cleaning::ErrorReport&) {
        connectionWindowUpDuringReport = h.form().isVisible();
        mainWindowUpDuringReport = h.form().form2().isVisible();
    };

    ui::Form1& f = h.start();
    EXPECT_TRUE(connectionWindowUpDuringReport);
    EXPECT_FALSE(mainWindowUpDuringReport);
    ASSERT_EQ(h.dialogs.reports.size(), 1u);
    const cleaning::ErrorReport& report = h.dialogs.reports.front();
    EXPECT_EQ(report.tag.text(), QStringLiteral("Quillane11/7/2013.Form1.Form_Load"));
    EXPECT_TRUE(report.description.contains(QStringLiteral("table_name"))) << report.description.toStdString();
    EXPECT_FALSE(f.connectedAtStart());
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(f.form2().isVisible());
    EXPECT_EQ(h.endCalls, 0);

    // Still usable: the user mends the profile and moves on.
    f.Text1->selectAll();
    TypeInto(*f.Text1, MakeDatabase(h));
    EXPECT_EQ(h.onDisk(SettingsStore::kSid), f.Text1->text());
    f.PushButton3_Click();
    EXPECT_TRUE(f.form2().isVisible());
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(h.dialogs.reports.size(), 1u);
}

TEST(Form1Start, HandPointerWithAndWithoutTheFile)
{
    for (bool withFile : {false, true}) {
        Form1Harness h;
        if (withFile) {
            QImage hand(32, 32, QImage::Format_ARGB32);
            hand.fill(Qt::darkGreen);
            ASSERT_TRUE(hand.save(h.applicationFolder() + QStringLiteral("/HAND-M.CUR"), "PNG"));
        }
        ui::Form1& f = h.start();
        EXPECT_EQ(f.pointer().hasCustomCursor(), withFile);
        MoveMouseOver(*f.PushButton5);
        EXPECT_EQ(f.pointer().pointer(), PointerCustom) << "99 with or without a picture";
        EXPECT_EQ(f.cursor().shape(), withFile ? Qt::BitmapCursor : Qt::ArrowCursor);
        if (withFile) {
            EXPECT_EQ(f.cursor().pixmap().size(), QSize(32, 32));
        }
    }
}

TEST(Form1Start, SkinPresentOrAbsent)
{
    for (bool withSkin : {false, true}) {
        Form1Harness h;
        const QString sheet = QStringLiteral("QPushButton { color: rgb(10, 20, 30); }");
        if (withSkin) {
            QDir().mkpath(h.applicationFolder() + QStringLiteral("/x"));
            QFile file(h.applicationFolder() + QStringLiteral("/x/o.cjs"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(sheet.toUtf8());
        }
        ui::Form1& f = h.start();
        const QColor expected = withSkin ? frame::SystemButtonFace() : QColor(Qt::white);
        const QImage shot = f.grab().toImage();
        EXPECT_EQ(QColor(shot.pixel(3, 3)), expected) << "window, skin " << withSkin;
        const QPoint besideLabel = f.Label1->mapTo(&f, QPoint(f.Label1->width() - 2, 2));
        EXPECT_TRUE(NearColour(shot.pixel(besideLabel), expected)) << "label, skin " << withSkin;
        EXPECT_EQ(f.Frame1->palette().color(QPalette::Window), expected) << "frame, skin " << withSkin;
        EXPECT_EQ(f.styleSheet(), withSkin ? sheet : QString());
        EXPECT_TRUE(h.dialogs.reports.empty());
    }
}

TEST(Form1Start, HomePageOpensOnlyWhenTheDrawIsSeven)
{
    for (int draw : {1, 6, 7, 8, 100}) {
        Form1Harness h;
        h.draw = draw;
        h.start();
        EXPECT_EQ(h.opened, draw == 7 ? QList<QUrl>{frame::kHomePage} : QList<QUrl>{}) << draw;
        EXPECT_TRUE(h.dialogs.reports.empty()) << draw;
    }
}

TEST(Form1Start, CaptionIconAndCentre)
{
    QPixmap picture(16, 16);
    picture.fill(Qt::magenta);
    const QIcon previous = QGuiApplication::windowIcon();
    QGuiApplication::setWindowIcon(QIcon(picture));
    Form1Harness h;
    ui::Form1& f = h.start();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Fieldtidy"));
    EXPECT_EQ(f.windowIcon().cacheKey(), QGuiApplication::windowIcon().cacheKey());
    const QRect screen = f.screen()->geometry();
    // Centred before the window system adds its frame, which may shift it by the frame's width.
    EXPECT_NEAR(f.frameGeometry().center().x(), screen.center().x(), 3);
    EXPECT_NEAR(f.frameGeometry().center().y(), screen.center().y(), 3);
    QGuiApplication::setWindowIcon(previous);
}

TEST(Form1Start, ClosingTheConnectionWindowEndsTheApplication)
{
    for (bool mainWindowShown : {false, true}) {
        Form1Harness h;
        if (mainWindowShown)
            StoreProfile(h, {MakeDatabase(h), QStringLiteral("u"), QString()});
        ui::Form1& f = h.start();
        ASSERT_EQ(f.form2().isVisible(), mainWindowShown);
        f.close();
        EXPECT_EQ(h.endCalls, 1) << "main window shown: " << mainWindowShown;
    }
}

} // namespace
} // namespace ft::test
