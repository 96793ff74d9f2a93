// The start-up picture: when it shows, what it shows, how it is laid out, and the stored choice.
#include "ui/Splash.h"

#include "support/FakeDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <optional>
#include <tuple>

namespace ft::ui {
namespace {

Splash* visibleSplash()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* s = qobject_cast<Splash*>(w); s && s->isVisible())
            return s;
    return nullptr;
}

void writePicture(const QString& path, QSize size, QColor colour = Qt::red)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(path, "PNG")) << path.toStdString();
}

void writeText(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
}

// An application folder, a private settings file, and a clock that moves half a second per look
// and lets the test act on the splash while it is up.
class SplashShowTest : public ::testing::Test {
protected:
    QString splashFolder() { QDir(dir_.path()).mkpath("Splash"); return dir_.filePath("Splash"); }
    // Runs the splash; returns how often the clock was read. seen_ holds where the window stood.
    int show() { looks_ = 0; seen_.reset(); SplashShow(context_); return looks_; }

    QTemporaryDir dir_;
    test::FakeDialogs dialogs_;
    SettingsStore settings_{dir_.filePath("config/Fieldtidy.conf")};
    int looks_ = 0;
    double time_ = 100.0;
    std::optional<QRect> seen_;
    std::function<void(Splash&, int)> onShown_;
    AppContext context_{settings_, dialogs_, dir_.path(), {}, SplashClock{[this] {
                            ++looks_;
                            if (Splash* s = visibleSplash()) {
                                seen_ = s->geometry();
                                if (onShown_)
                                    onShown_(*s, looks_);
                            }
                            return (time_ += 0.5) - 0.5;
                        }},
                        4.0, {}, {}};
};

// Only "0", or text that is no number, lets the splash show: centred, for the whole wait.
TEST_F(SplashShowTest, ShowsCentredForTheWholeWaitUnlessShowAgainSaysNo)
{
    writePicture(splashFolder() + "/a.png", {120, 80});
    const QRect screen = QApplication::primaryScreen()->geometry();
    const std::pair<const char*, bool> cases[] = {
        {nullptr, true}, {"0", true},  {"", true},     {" 0 ", true},  {"0.0", true}, {"-0", true},   {"abc", true},
        {"1x", true},    {"1", false}, {"2", false}, {"-1", false}, {" 1", false}, {"0.5", false}};
    for (const auto& [stored, shows] : cases) {
        SCOPED_TRACE(stored ? stored : "absent");
        if (stored)
            settings_.write(SettingsStore::kShowAgain, stored);
        EXPECT_EQ(SplashShowAgainIsZero(stored ? QString::fromUtf8(stored) : QStringLiteral("0")), shows);
        // The first look notes the start; 4 s at 0.5 s per look take 8 more.
        EXPECT_EQ(show(), shows ? 9 : 0);
        ASSERT_EQ(seen_.has_value(), shows);
        EXPECT_EQ(visibleSplash(), nullptr);
        if (shows) {
            EXPECT_LE((seen_->center() - screen.center()).manhattanLength(), 2) << "centred";
        }
    }
}

// The first normal file by name is shown (window: the picture plus a 20-pixel band); without one,
// or when Qt cannot read it, SplashShow returns at once.
TEST_F(SplashShowTest, OnlyTheFirstNormalFileByNameIsShown)
{
    const std::tuple<const char*, std::function<void(const QString&)>, QSize> cases[] = {
        {"no Splash folder", nullptr, {}},
        {"empty folder", [](const QString&) {}, {}},
        {"folder holding a folder only", [](const QString& f) { QDir(f).mkpath("pictures"); }, {}},
        {"hidden picture only", [](const QString& f) { writePicture(f + "/.a.png", {40, 30}); }, {}},
        {"unreadable picture", [](const QString& f) { writeText(f + "/a.png", "not a picture at all"); }, {}},
        {"truncated picture", [](const QString& f) { writeText(f + "/a.jpg", QByteArray("\xff\xd8\xff\xe0 cut", 8)); }, {}},
        {"empty file", [](const QString& f) { writeText(f + "/a.bmp", ""); }, {}},
        {"several pictures", [](const QString& f) {
             writePicture(f + "/c.png", {60, 20});
             writePicture(f + "/b.png", {50, 40});
             writePicture(f + "/.a.png", {70, 70});
             QDir(f).mkpath("a-folder");
             writePicture(f + "/a-folder/a.png", {80, 80});
         }, QSize(50, 40 + 20)},
    };
    for (const auto& [name, arrange, window] : cases) {
        SCOPED_TRACE(name);
        QDir(dir_.filePath("Splash")).removeRecursively();
        if (arrange)
            arrange(splashFolder());
        EXPECT_EQ(show(), window.isValid() ? 9 : 0);
        EXPECT_EQ(seen_.value_or(QRect()).size(), window.isValid() ? window : QSize(0, 0));
    }
}

TEST_F(SplashShowTest, TickingAndUntickingWhileShownStoresAtOnceAndKeepsTheWait)
{
    writePicture(splashFolder() + "/a.png", {40, 30});
    QStringList storedAfterLook;
    onShown_ = [&](Splash& s, int look) {
        if (look == 2 || look == 4 || look == 6)
            s.Check1->click();
        storedAfterLook << settings_.read(SettingsStore::kShowAgain, "absent");
    };
    EXPECT_EQ(show(), 9);
    EXPECT_EQ(storedAfterLook, QStringList({"absent", "1", "1", "0", "0", "1", "1", "1", "1"}));
    EXPECT_EQ(show(), 0) << "the box ticked at the end keeps the next start free of the splash";
}

TEST(SplashLayoutTest, MeasuresInTwipsFollowThePicture)
{
    // The second picture is narrower than the box: the box keeps its width and the edge cuts it off.
    for (const auto& [picture, window, check] : {std::tuple{QSize(3000, 2000), QSize(3000, 2300), QRect(120, 1905, 4215, 375)},
                                                 std::tuple{QSize(1500, 600), QSize(1500, 900), QRect(120, 505, 4215, 375)}}) {
        const SplashLayout layout = SplashLayout::forPicture(picture);
        EXPECT_EQ(layout.window, window);
        EXPECT_EQ(layout.image, QRect(QPoint(0, 0), window));
        EXPECT_EQ(layout.check, check);
    }
}

TEST(SplashWindowTest, PixelsOfAPictureWithItsBandBoxAndFrame)
{
    // 200 x 134 pixels are 3000 x 2010 twips: the window is 3000 x 2310, the box's top 1915.
    QTemporaryDir dir;
    writePicture(dir.filePath("p.png"), {200, 134}, QColor(0, 128, 255));
    SettingsStore settings(dir.filePath("Fieldtidy.conf"));
    Splash splash(settings);
    EXPECT_FALSE(splash.Prepare(dir.filePath("missing.png")));
    ASSERT_TRUE(splash.Prepare(dir.filePath("p.png")));
    EXPECT_EQ(splash.size(), QSize(200, 154));
    EXPECT_EQ(splash.Check1->geometry(), QRect(8, 127, 281, 25));
    EXPECT_EQ(splash.Check1->text(), "Hide this at next startup");
    EXPECT_TRUE(splash.Check1->font().bold() && splash.Check1->font().pointSize() == 9 && !splash.Check1->isChecked());
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
    for (QWidget* child : splash.findChildren<QWidget*>())   // the box alone takes the keyboard focus
        EXPECT_EQ(child->focusPolicy() != Qt::NoFocus, child == splash.Check1) << child->objectName().toStdString();

    const QImage shot = splash.grab().toImage();
    const QRgb frame = QApplication::palette().color(QPalette::WindowText).rgb();
    const QRgb picture = qRgb(0, 128, 255), white = qRgb(255, 255, 255);
    // The box (white) covers the picture's lowest rows: it is higher than the band.
    const std::pair<QPoint, QRgb> pixels[] = {
        {{0, 60}, frame},     {{100, 0}, frame},  {{199, 60}, frame},   {{100, 153}, frame}, {{199, 153}, frame},
        {{1, 1}, picture},    {{198, 126}, picture}, {{4, 133}, picture}, {{4, 140}, white},   {{100, 127}, white},
        {{190, 128}, white}};
    for (const auto& [at, colour] : pixels)
        EXPECT_EQ(shot.pixel(at), colour) << at.x() << ',' << at.y();
}

TEST(SplashWaitTest, ReturnsOnceTheClockHasMovedTheGivenSeconds)
{
    // Seconds, clock step, looks: the start, then one per check.
    for (const auto& [seconds, step, looks] : {std::tuple{4.0, 0.5, 9}, std::tuple{4.0, 3.0, 3}, std::tuple{0.25, 0.1, 4},
                                               std::tuple{0.0, 1.0, 0}, std::tuple{-1.0, 1.0, 0}}) {
        int counted = 0;
        double t = 5000.0;
        SplashWait(seconds, SplashClock{[&, step = step] { ++counted; t += step; return t - step; }});
        EXPECT_EQ(counted, looks) << seconds << " by " << step;
    }
}

TEST(SplashWaitTest, HandlesEventsWithoutSpinningTheProcessor)
{
    bool handled = false;
    QTimer::singleShot(0, [&] { handled = true; });
    QElapsedTimer wall;
    wall.start();
    const std::clock_t cpuStart = std::clock();
    SplashWait(0.4);
    EXPECT_TRUE(handled && wall.elapsed() >= 400 && wall.elapsed() < 3000) << wall.elapsed();
    EXPECT_LT(double(std::clock() - cpuStart) / CLOCKS_PER_SEC, 0.2);
}

} // namespace
} // namespace ft::ui
