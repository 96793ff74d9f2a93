/*
 * Window helpers built on Qt widgets. They centre a window on its screen, paint it and its
 * option-type controls in the style's button colour, and load two optional files from the folder
 * the caller passes: a style-sheet skin and a pointer image. The pointer loader decodes the
 * picture with QImageReader and reads the hot spot separately from the raw cursor header. The
 * home-page opener draws a number, seeded from the time of day unless a draw is supplied, and
 * opens the page only on 7.
 */
#include "app/frame/MainModule.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QTime>
#include <QWidget>

#include <cmath>

namespace ft::frame {
namespace {

const QString kSkinFile = QStringLiteral("/x/o.cjs");
const QString kHandCursorFile = QStringLiteral("/HAND-M.CUR");

// A skin is a style sheet; anything larger than this is not one and is left alone.
constexpr qint64 kMaxSkinBytes = 1024 * 1024;

// Push buttons, text fields and lists are not matched here and keep whatever background their
// style gives them.
bool takesButtonFace(const QWidget& control)
{
    return qobject_cast<const QRadioButton*>(&control) || qobject_cast<const QCheckBox*>(&control)
        || qobject_cast<const QGroupBox*>(&control) || qobject_cast<const QLabel*>(&control);
}

void paintBackground(QWidget& widget, const QColor& colour)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, colour);
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

quint16 littleEndian16(const QByteArray& bytes, int at)
{
    // Reads the bytes at at and at+1, low byte first, so 0x02 0x00 gives 2. The caller must have
    // checked that both bytes exist.
    return quint16(quint8(bytes[at])) | quint16(quint16(quint8(bytes[at + 1])) << 8);
}

// A .CUR file names its hot spot in the header of its first image; other pictures have none.
std::optional<QPoint> cursorHotSpot(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // These are the 6-byte file header and the first 16-byte image entry. That entry holds the hot
    // spot's x and y at file offsets 10 and 12.
    const QByteArray header = file.read(6 + 16);
    if (header.size() < 22)
        return std::nullopt;
    // A cursor file starts with a zero reserved word, type 2 and an image count of at least one.
    // Any other type, such as an icon's 1, is rejected.
    const bool isCursor = littleEndian16(header, 0) == 0 && littleEndian16(header, 2) == 2
        && littleEndian16(header, 4) >= 1;
    if (!isCursor)
        return std::nullopt;
    return QPoint(littleEndian16(header, 10), littleEndian16(header, 12));
}

int drawFromTimeOfDay()
{
    // The seed is whole seconds since midnight, so starts within the same second draw the same
    // number.
    QRandomGenerator generator(quint32(QTime::currentTime().msecsSinceStartOfDay() / 1000));
    // generateDouble lies in [0, 1), so the draw lies in 1..100. For example, 0.0642 gives
    // floor(6.42) + 1 = 7.
    return int(std::floor(generator.generateDouble() * 100)) + 1;
}

} // namespace

QString ApplicationFolder()
{
    return QCoreApplication::applicationDirPath();
}

void CentreWindow(QWidget& window)
{
    QScreen* screen = window.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QSize size = window.frameGeometry().size();
    // The offset is halved before truncation. A 1920-pixel screen and an 801-pixel frame give
    // 559.5, so the window is placed 559 pixels from the screen's left edge.
    const double left = (area.width() - size.width()) / 2.0;
    const double top = (area.height() - size.height()) / 2.0;
    window.move(area.left() + int(left), area.top() + int(top));
}

QColor SystemButtonFace()
{
    return QGuiApplication::palette().color(QPalette::Active, QPalette::Button);
}

void ApplySystemColours(QWidget& window)
{
    const QColor face = SystemButtonFace();
    paintBackground(window, face);
    const auto controls = window.findChildren<QWidget*>();
    for (QWidget* control : controls) {
        if (takesButtonFace(*control))
            paintBackground(*control, face);
    }
}

bool ApplySkin(QWidget& connectionWindow, const QString& applicationFolder)
{
    const QString path = applicationFolder + kSkinFile;
    if (!QFileInfo(path).isFile())
        return false;
    // The recolouring happens as soon as the file exists, even when its contents are then too
    // large or unreadable and are not applied.
    ApplySystemColours(connectionWindow);

    QFile file(path);
    if (file.size() > kMaxSkinBytes || !file.open(QIODevice::ReadOnly))
        return true;
    const QByteArray sheet = file.read(kMaxSkinBytes);
    if (file.error() == QFileDevice::NoError)
        connectionWindow.setStyleSheet(QString::fromUtf8(sheet));
    return true;
}

bool FileExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // A path that exists but whose modification time cannot be read counts as missing.
    return info.exists() && info.lastModified().isValid();
}

std::optional<QCursor> HandCursor(const QString& applicationFolder)
{
    const QString path = applicationFolder + kHandCursorFile;
    if (!FileExists(path))
        return std::nullopt;
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    const QPixmap picture = QPixmap::fromImage(image);
    // A hot spot outside the picture is ignored, and Qt's default hot spot, the picture's centre,
    // is used.
    if (const auto hotSpot = cursorHotSpot(path);
        hotSpot && hotSpot->x() < picture.width() && hotSpot->y() < picture.height())
        return QCursor(picture, hotSpot->x(), hotSpot->y());
    return QCursor(picture);
}

bool OpenHomePageByChance(const HomePageChance& chance)
{
    try {
        const int n = chance.draw ? chance.draw() : drawFromTimeOfDay();
        // Only the single value 7 opens the page, which is one chance in a hundred with the
        // default draw.
        if (n != 7)
            return false;
        if (chance.openUrl)
            chance.openUrl(kHomePage);
        else
            QDesktopServices::openUrl(kHomePage);   // hands the address to the desktop, not waited for
        return true;
    } catch (...) {
        // The home page is a courtesy; nothing about it may stop the start.
        return false;
    }
}

} // namespace ft::frame
