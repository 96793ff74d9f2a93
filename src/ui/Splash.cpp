/*
 * Shows a start-up picture in a frameless white window for a set time, unless the stored ShowAgain
 * value turns it off. SplashShow reads the setting, takes the first file in the Splash folder,
 * builds a Splash, and lets Prepare size everything from SplashLayout. SplashLayout works in twips
 * taken from the picture's pixel size. SplashWait then runs a local event loop until the clock
 * says the time is up, after which the window is hidden and destroyed on return. Ticking the box
 * writes the choice at once.
 */
#include "ui/Splash.h"

#include "app/frame/MainModule.h"
#include "ui/Dialogs.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>

namespace ft::ui {
namespace {

constexpr int kTwipsPerPixel = 15;
constexpr int kLongestTickMs = 25;   // how often the wait looks at the clock

double steadySeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

QRect toPixels(const QRect& twips)
{
    return {frame::Twips(twips.left()), frame::Twips(twips.top()), frame::Twips(twips.width()),
            frame::Twips(twips.height())};
}

// A one-pixel line drawn in twips, as the rectangle it covers in pixels.
QRect lineToPixels(const QLine& twips)
{
    const QPoint from(frame::Twips(twips.x1()), frame::Twips(twips.y1()));
    const QPoint to(frame::Twips(twips.x2()), frame::Twips(twips.y2()));
    return QRect(from, to).normalized();
}

} // namespace

bool SplashShowAgainIsZero(const QString& storedValue)
{
    bool isNumber = false;
    const double value = storedValue.trimmed().toDouble(&isNumber);
    // Text that is not a number counts as 0: "abc" and "" give true, " 0 " gives true after
    // trimming, and "1" gives false.
    return !isNumber || value == 0.0;
}

QString SplashPicturePath(const QString& applicationFolder)
{
    const QDir folder(QDir(applicationFolder).filePath(QStringLiteral("Splash")));
    // Without QDir::Hidden and QDir::System, hidden and special files stay out; the listing has no
    // order of its own, so the first by name is taken.
    const QFileInfoList files = folder.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    return files.isEmpty() ? QString() : files.first().filePath();
}

SplashLayout SplashLayout::forPicture(QSize pictureTwips)
{
    SplashLayout layout;
    // The window is the picture plus the band under it: a picture of 6000x4500 twips gives a
    // 6000x4800 image rect.
    layout.image = QRect(0, 0, pictureTwips.width(), pictureTwips.height() + kBand);
    layout.window = layout.image.size();
    const int w = layout.window.width();
    const int h = layout.window.height();
    // The box sits kCheckGap above the bottom: for a height of 4800 its top is 4800 - 375 - 20 =
    // 4405.
    layout.check = QRect(kCheckLeft, h - kCheckHeight - kCheckGap, kCheckWidth, kCheckHeight);
    // Each line starts at an edge and runs kLineLength. The right and bottom lines sit 10 twips in
    // from the edge, and Prepare clips all of them to the window.
    layout.lines = {QLine(0, 0, 0, kLineLength), QLine(0, 0, kLineLength, 0),
                    QLine(w - 10, 0, w - 10, kLineLength), QLine(0, h - 10, kLineLength, h - 10)};
    return layout;
}

Splash::Splash(SettingsStore& settings, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), settings_(settings)
{
    setObjectName(QStringLiteral("Splash"));
    // The box gets the same white palette, so its filled background matches the band it sits on.
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setFocusPolicy(Qt::NoFocus);

    Check1 = new QCheckBox(QStringLiteral("Hide this at next startup"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    QFont font(QStringLiteral("Arial"), 9);
    font.setBold(true);
    Check1->setFont(font);
    Check1->setPalette(white);
    Check1->setBackgroundRole(QPalette::Window);
    Check1->setAutoFillBackground(true);
    Check1->setFocusPolicy(Qt::StrongFocus);
    connect(Check1, &QCheckBox::clicked, this, &Splash::Check1_Click);

    const QColor lineColour = QGuiApplication::palette().color(QPalette::WindowText);
    for (std::size_t i = 0; i < Lines.size(); ++i) {
        auto* line = new QWidget(this);
        line->setObjectName(QStringLiteral("Line%1").arg(i + 1));
        QPalette p = line->palette();
        p.setColor(QPalette::Window, lineColour);
        line->setPalette(p);
        line->setAutoFillBackground(true);
        // The lines lie over the box, so they let clicks through to it.
        line->setAttribute(Qt::WA_TransparentForMouseEvents);
        Lines[i] = line;
    }
}

Splash::~Splash() = default;

bool Splash::Prepare(const QString& picturePath)
{
    QImageReader reader(picturePath);
    const QImage image = reader.read();
    // Returns before anything is set, so a failed read leaves the window untouched.
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return false;

    setWindowTitle(kAppTitle);
    // The picture's pixels become twips at 15 per pixel for the layout, and each rect goes back
    // through frame::Twips when applied.
    layout_ = SplashLayout::forPicture(image.size() * kTwipsPerPixel);

    Image1->setPixmap(QPixmap::fromImage(image));
    Image1->setGeometry(toPixels(layout_.image));
    setFixedSize(toPixels(QRect(QPoint(0, 0), layout_.window)).size());
    Check1->setGeometry(toPixels(layout_.check));
    // The box always starts unticked; only a click on it writes a value.
    Check1->setChecked(false);

    // The lines lie over the picture's outermost pixels and over the box when it reaches the edge.
    const QRect inside = rect();
    for (std::size_t i = 0; i < Lines.size(); ++i) {
        Lines[i]->setGeometry(lineToPixels(layout_.lines[i]).intersected(inside));
        Lines[i]->raise();
    }
    return true;
}

void Splash::Check1_Click(bool ticked)
{
    try {
        // Ticked writes "1", which SplashShowAgainIsZero reads as non-zero, so the next start
        // skips the splash.
        settings_.write(SettingsStore::kShowAgain, ticked ? QStringLiteral("1") : QStringLiteral("0"));
    } catch (const std::exception& e) {
        // An unwritable settings file must not end the start-up; the choice is simply not kept.
        qWarning("%s", e.what());
    }
}

void SplashWait(double seconds, const SplashClock& clock)
{
    // Written as a negation so that NaN also returns here.
    if (!(seconds > 0.0))
        return;
    // A clock given in SplashClock replaces the steady clock.
    const std::function<double()> now = clock.now ? clock.now : steadySeconds;
    const double start = now();
    const auto remaining = [&] { return seconds - (now() - start); };
    // The interval is the time left rounded up to whole milliseconds, kept between 1 and 25:
    // 0.0103 s left gives 11 ms, and 4 s gives 25 ms.
    const auto tickMs = [](double left) {
        return static_cast<int>(std::clamp(std::ceil(left * 1000.0), 1.0, double(kLongestTickMs)));
    };

    double left = remaining();
    if (left <= 0.0)
        return;
    // A local event loop sleeps until the next tick instead of spinning over processEvents.
    QEventLoop loop;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        const double stillLeft = remaining();
        // The interval shrinks near the end, so the loop quits close to the deadline rather than
        // up to 25 ms late.
        if (stillLeft <= 0.0)
            loop.quit();
        else
            tick.setInterval(tickMs(stillLeft));
    });
    tick.start(tickMs(left));
    loop.exec();
}

void SplashShow(AppContext& context)
{
    // An absent key defaults to "0", so the splash shows unless a non-zero number was stored.
    if (!SplashShowAgainIsZero(context.settings.read(SettingsStore::kShowAgain, QStringLiteral("0"))))
        return;
    const QString picture = SplashPicturePath(context.applicationFolder);
    if (picture.isEmpty() || !frame::FileExists(picture))
        return;

    Splash splash(context.settings);
    if (!splash.Prepare(picture))
        return;
    frame::CentreWindow(splash);
    splash.show();
    frame::CentreWindow(splash);
    splash.activateWindow();
    // Focus on the box lets the keyboard tick it during the wait.
    splash.Check1->setFocus();
    // Events, including clicks on the box, are handled while this waits.
    SplashWait(context.splashSeconds, context.splashClock);
    splash.hide();
}

} // namespace ft::ui
