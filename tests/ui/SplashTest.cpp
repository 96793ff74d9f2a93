// The start-up picture: when it shows, what it shows, how it is laid out, and the stored choice.
#include "ui/Splash.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <memory>
#include <optional>

namespace ft::ui {
namespace {

class SilentDialogs : public Dialogs {
public:
    QString ask(const QString&) override { return {}; }
    void showMessage(const QString&) override {}
    void showErrorReport(const cleaning::ErrorReport&) override {}
};

Splash* visibleSplash()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* s = qobject_cast<Splash*>(w); s && s->isVisible())
            return s;
    return nullptr;
}

void writePicture(const QString& path, QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(path, "PNG")) << path.toStdString();
}

void writeText(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// An application folder, a private settings file, and a clock that moves half a second per look
// and lets the test act on the splash while it is up.
class SplashShowTest : public ::testing::Test {
public:
    QString splashFolder()
    {
        QDir(dir_.path()).mkpath("Splash");
        return dir_.filePath("Splash");
    }

protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        settings_ = std::make_unique<SettingsStore>(dir_.filePath("config/Fieldtidy.conf"));
        context_ = std::make_unique<AppContext>(AppContext{*settings_, dialogs_, dir_.path(), {}, {}, 4.0, {}});
        context_->splashClock.now = [this] {
            ++looks_;
            if (Splash* s = visibleSplash()) {
                seen_ = s->geometry();
                if (onShown_)
                    onShown_(*s, looks_);
            }
            const double t = time_;
            time_ += 0.5;
            return t;
        };
    }

    QTemporaryDir dir_;
    SilentDialogs dialogs_;
    std::unique_ptr<SettingsStore> settings_;
    std::unique_ptr<AppContext> context_;
    int looks_ = 0;
    double time_ = 100.0;
    std::optional<QRect> seen_;
    std::function<void(Splash&, int)> onShown_;
};

TEST(SplashShowAgain, OnlyZeroOrTextThatIsNoNumberLetsTheSplashShow)
{
    const struct {
        const char* stored;
        bool shows;
    } cases[] = {
        {"0", true}, {"", true}, {" 0 ", true}, {"0.0", true}, {"-0", true},
        {"abc", true}, {"1x", true},
        {"1", false}, {"2", false}, {"-1", false}, {" 1", false}, {"0.5", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplashShowAgainIsZero(QString::fromUtf8(c.stored)), c.shows) << '"' << c.stored << '"';
}

TEST_F(SplashShowTest, ANonZeroShowAgainShowsNothingAndDoesNotWait)
{
    writePicture(splashFolder() + "/a.png", {40, 30}, Qt::red);
    for (const char* stored : {"1", "2"}) {
        settings_->write(SettingsStore::kShowAgain, stored);
        SplashShow(*context_);
        EXPECT_EQ(looks_, 0) << stored;
        EXPECT_FALSE(seen_.has_value()) << stored;
    }
}

TEST_F(SplashShowTest, ShowsForTheWholeWaitThenHides)
{
    writePicture(splashFolder() + "/a.png", {40, 30}, Qt::red);
    const struct {
        std::optional<QString> stored;
    } cases[] = {{std::nullopt}, {QStringLiteral("0")}, {QStringLiteral("not a number")}};
    for (const auto& c : cases) {
        if (c.stored)
            settings_->write(SettingsStore::kShowAgain, *c.stored);
        looks_ = 0;
        seen_.reset();
        SplashShow(*context_);
        const std::string label = c.stored ? c.stored->toStdString() : "absent";
        ASSERT_TRUE(seen_.has_value()) << label;
        // The first look notes the start; 4 s at 0.5 s per look take 8 more.
        EXPECT_EQ(looks_, 9) << label;
        EXPECT_EQ(visibleSplash(), nullptr) << label;
    }
}

TEST_F(SplashShowTest, NothingToShowReturnsAtOnce)
{
    const struct {
        const char* name;
        std::function<void(SplashShowTest&)> arrange;
    } cases[] = {
        {"no Splash folder", [](SplashShowTest&) {}},
        {"empty folder", [](SplashShowTest& t) { t.splashFolder(); }},
        {"folder holding a folder only",
         [](SplashShowTest& t) { QDir(t.splashFolder()).mkpath("pictures"); }},
        {"hidden picture only",
         [](SplashShowTest& t) { writePicture(t.splashFolder() + "/.a.png", {40, 30}, Qt::red); }},
        {"unreadable picture",
         [](SplashShowTest& t) { writeText(t.splashFolder() + "/a.png", "not a picture at all"); }},
        {"empty file", [](SplashShowTest& t) { writeText(t.splashFolder() + "/a.bmp", ""); }},
    };
    for (const auto& c : cases) {
        QDir(dir_.filePath("Splash")).removeRecursively();
        c.arrange(*this);
        SplashShow(*context_);
        EXPECT_EQ(looks_, 0) << c.name;
        EXPECT_FALSE(seen_.has_value()) << c.name;
    }
}

TEST_F(SplashShowTest, OnlyTheFirstNormalFileByNameIsShown)
{
    const QString folder = splashFolder();
    writePicture(folder + "/c.png", {60, 20}, Qt::green);
    writePicture(folder + "/b.png", {50, 40}, Qt::blue);
    writePicture(folder + "/.a.png", {70, 70}, Qt::red);
    QDir(folder).mkpath("a-folder");
    writePicture(folder + "/a-folder/a.png", {80, 80}, Qt::red);

    EXPECT_EQ(QFileInfo(SplashPicturePath(dir_.path())).fileName(), "b.png");
    for (int start = 0; start < 2; ++start) {
        seen_.reset();
        SplashShow(*context_);
        ASSERT_TRUE(seen_.has_value());
        EXPECT_EQ(seen_->size(), QSize(50, 40 + 20));
    }
}

TEST(SplashLayoutTest, MeasuresInTwipsFollowThePicture)
{
    const struct {
        QSize picture;
        QSize window;
        QRect check;
    } cases[] = {
        {{3000, 2000}, {3000, 2300}, {120, 1905, 4215, 375}},
        // Narrower than the box: the box keeps its width and is cut off by the window's edge.
        {{1500, 600}, {1500, 900}, {120, 505, 4215, 375}},
    };
    for (const auto& c : cases) {
        const SplashLayout layout = SplashLayout::forPicture(c.picture);
        EXPECT_EQ(layout.window, c.window);
        EXPECT_EQ(layout.image, QRect(QPoint(0, 0), c.window));
        EXPECT_EQ(layout.check, c.check);
        const int w = c.window.width();
        const int h = c.window.height();
        EXPECT_EQ(layout.lines[0], QLine(0, 0, 0, 10000));
        EXPECT_EQ(layout.lines[1], QLine(0, 0, 10000, 0));
        EXPECT_EQ(layout.lines[2], QLine(w - 10, 0, w - 10, 10000));
        EXPECT_EQ(layout.lines[3], QLine(0, h - 10, 10000, h - 10));
    }
}

class SplashWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        settings_ = std::make_unique<SettingsStore>(dir_.filePath("Fieldtidy.conf"));
    }
    QTemporaryDir dir_;
    std::unique_ptr<SettingsStore> settings_;
};

TEST_F(SplashWindowTest, PixelsOfAPictureWithItsBandBoxAndFrame)
{
    // 200 x 134 pixels are 3000 x 2010 twips: the window is 3000 x 2310, the box's top 1915.
    const QString path = dir_.filePath("p.png");
    writePicture(path, {200, 134}, QColor(0, 128, 255));
    Splash splash(*settings_);
    ASSERT_TRUE(splash.Prepare(path));
    EXPECT_EQ(splash.size(), QSize(200, 154));
    EXPECT_EQ(splash.Image1->geometry(), QRect(0, 0, 200, 154));
    EXPECT_EQ(splash.Check1->geometry(), QRect(8, 127, 281, 25));
    EXPECT_EQ(splash.Check1->text(), "Hide this at next startup");
    EXPECT_TRUE(splash.Check1->font().bold());
    EXPECT_EQ(splash.Check1->font().pointSize(), 9);
    EXPECT_FALSE(splash.Check1->isChecked());
    EXPECT_EQ(splash.windowTitle(), "Fieldtidy");
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);

    // The box is the only control that takes the keyboard focus.
    for (QWidget* child : splash.findChildren<QWidget*>())
        EXPECT_EQ(child->focusPolicy() != Qt::NoFocus, child == splash.Check1) << child->objectName().toStdString();

    const QImage shot = splash.grab().toImage();
    ASSERT_EQ(shot.size(), QSize(200, 154));
    const QRgb frameColour = QApplication::palette().color(QPalette::WindowText).rgb();
    const QRgb pictureColour = QColor(0, 128, 255).rgb();
    const QRgb white = QColor(Qt::white).rgb();
    const struct {
        QPoint at;
        QRgb colour;
    } pixels[] = {
        {{0, 60}, frameColour},   {{100, 0}, frameColour},  {{199, 60}, frameColour},
        {{100, 153}, frameColour}, {{199, 153}, frameColour},
        {{1, 1}, pictureColour},  {{100, 60}, pictureColour}, {{198, 126}, pictureColour},
        // The box (white) covers the picture's lowest rows: it is higher than the band.
        {{4, 140}, white},        {{100, 127}, white},      {{150, 152}, white},
        {{4, 133}, pictureColour}, {{190, 128}, white},
    };
    for (const auto& p : pixels)
        EXPECT_EQ(shot.pixel(p.at), p.colour) << p.at.x() << ',' << p.at.y();
}

TEST_F(SplashWindowTest, AnUnreadablePictureLeavesTheWindowUnprepared)
{
    const QString path = dir_.filePath("broken.jpg");
    writeText(path, QByteArray("\xff\xd8\xff\xe0 truncated", 15));
    Splash splash(*settings_);
    EXPECT_FALSE(splash.Prepare(path));
    EXPECT_FALSE(splash.Prepare(dir_.filePath("missing.png")));
}

TEST_F(SplashShowTest, TickingAndUntickingWhileShownStoresAtOnceAndKeepsTheWait)
{
    writePicture(splashFolder() + "/a.png", {40, 30}, Qt::red);
    QStringList storedAfterLook;
    onShown_ = [&](Splash& s, int look) {
        if (look == 1) {
            EXPECT_FALSE(s.Check1->isChecked());
        }
        if (look == 2 || look == 4)
            s.Check1->click();
        storedAfterLook << settings_->read(SettingsStore::kShowAgain, "absent");
    };
    SplashShow(*context_);
    EXPECT_EQ(looks_, 9);
    ASSERT_GE(storedAfterLook.size(), 5);
    EXPECT_EQ(storedAfterLook.mid(0, 5), QStringList({"absent", "1", "1", "0", "0"}));

    // The stored "0" lets it show again; a stored "1" keeps it away.
    onShown_ = [](Splash& s, int look) {
        if (look == 1)
            s.Check1->click();
    };
    looks_ = 0;
    SplashShow(*context_);
    EXPECT_EQ(looks_, 9);
    EXPECT_EQ(settings_->read(SettingsStore::kShowAgain), "1");
    looks_ = 0;
    SplashShow(*context_);
    EXPECT_EQ(looks_, 0);
}

TEST_F(SplashShowTest, IsCentredOnTheScreen)
{
    writePicture(splashFolder() + "/a.png", {120, 80}, Qt::red);
    SplashShow(*context_);
    ASSERT_TRUE(seen_.has_value());
    const QRect screen = QApplication::primaryScreen()->geometry();
    EXPECT_LE(std::abs(seen_->center().x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(seen_->center().y() - screen.center().y()), 1);
}

TEST(SplashWaitTest, ReturnsOnceTheClockHasMovedTheGivenSeconds)
{
    const struct {
        double seconds;
        double step;
        int looks;   // the start, then one per check
    } cases[] = {{4.0, 0.5, 9}, {4.0, 3.0, 3}, {0.25, 0.1, 4}, {0.0, 1.0, 0}, {-1.0, 1.0, 0}};
    for (const auto& c : cases) {
        int looks = 0;
        double t = 5000.0;
        SplashWait(c.seconds, SplashClock{[&] {
                       ++looks;
                       const double now = t;
                       t += c.step;
                       return now;
                   }});
        EXPECT_EQ(looks, c.looks) << c.seconds << " by " << c.step;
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
    const double cpuSeconds = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    const qint64 ms = wall.elapsed();
    EXPECT_TRUE(handled);
    EXPECT_GE(ms, 400);
    EXPECT_LT(ms, 3000);
    EXPECT_LT(cpuSeconds, 0.2);
}

} // namespace
} // namespace ft::ui
