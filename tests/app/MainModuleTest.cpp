#include "app/frame/MainModule.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <unistd.h>

namespace ft::frame {
namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void put16(QByteArray& bytes, int value)
{
    bytes.append(char(value & 0xff)).append(char((value >> 8) & 0xff));
}

void put32(QByteArray& bytes, int value)
{
    put16(bytes, value & 0xffff);
    put16(bytes, (value >> 16) & 0xffff);
}

// A 16x16, 32-bit Windows cursor with its hot spot at (hotX, hotY).
QByteArray cursorFile(int hotX, int hotY)
{
    const int side = 16;
    QByteArray image;
    put32(image, 40);            // BITMAPINFOHEADER
    put32(image, side);
    put32(image, side * 2);      // colour rows and mask rows
    put16(image, 1);
    put16(image, 32);
    for (int i = 0; i < 6; ++i)
        put32(image, 0);
    for (int i = 0; i < side * side; ++i)
        image.append(char(0x20)).append(char(0x40)).append(char(0xc0)).append(char(0xff));
    image.append(QByteArray(side * 4, '\0'));   // AND mask: every pixel shown

    QByteArray file;
    put16(file, 0);
    put16(file, 2);              // a cursor
    put16(file, 1);
    file.append(char(side)).append(char(side)).append(char(0)).append(char(0));
    put16(file, hotX);
    put16(file, hotY);
    put32(file, int(image.size()));
    put32(file, 6 + 16);
    return file + image;
}

QByteArray pngFile(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// --- FileExists -------------------------------------------------------------------------------

TEST(FileExists, TrueOnlyWhenTheModificationTimeCanBeRead)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("present.txt")), "x");
    ASSERT_EQ(::symlink("nowhere", QFile::encodeName(dir.filePath(QStringLiteral("dangling"))).constData()), 0);
    struct Case { QString path; bool expected; };
    const Case cases[] = {
        {dir.filePath(QStringLiteral("present.txt")), true},
        {dir.filePath(QStringLiteral("missing.txt")), false},
        {dir.filePath(QStringLiteral("dangling")), false},
        {QString(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileExists(c.path), c.expected) << c.path.toStdString();
}

// --- CentreWindow -----------------------------------------------------------------------------

TEST(CentreWindow, PutsTheWindowInTheMiddleOfTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    for (const QSize size : {QSize(536, 212), QSize(301, 151), QSize(screen.width(), 10)}) {
        QWidget window;
        window.resize(size);
        CentreWindow(window);
        EXPECT_EQ(window.pos(), QPoint(screen.left() + (screen.width() - size.width()) / 2,
                                       screen.top() + (screen.height() - size.height()) / 2))
            << size.width() << "x" << size.height();
    }
}

// --- ApplySystemColours and ApplySkin ---------------------------------------------------------

// A window laid out like the connection window, white, with one control of every kind.
struct SampleWindow {
    SampleWindow()
    {
        QPalette white = window.palette();
        white.setColor(QPalette::Window, Qt::white);
        white.setColor(QPalette::Base, Qt::white);
        window.setPalette(white);
        window.setAutoFillBackground(true);
        window.resize(300, 200);
        frame = new QGroupBox(QStringLiteral("Frame"), &window);
        frame->setGeometry(10, 10, 280, 120);
        label = new QLabel(QStringLiteral("Label:"), frame);
        label->setGeometry(10, 30, 60, 20);
        field = new QLineEdit(frame);
        field->setGeometry(80, 30, 150, 22);
        check = new QCheckBox(QStringLiteral("Check"), &window);
        check->setGeometry(10, 140, 80, 20);
        option = new QRadioButton(QStringLiteral("Option"), &window);
        option->setGeometry(100, 140, 80, 20);
        button = new QPushButton(QStringLiteral("Button"), &window);
        button->setGeometry(190, 140, 100, 25);
        list = new QListWidget(&window);
        list->setGeometry(10, 170, 100, 25);
    }

    QColor background(QWidget* widget) const { return widget->palette().color(widget->backgroundRole()); }

    QWidget window;
    QGroupBox* frame;
    QLabel* label;
    QLineEdit* field;
    QCheckBox* check;
    QRadioButton* option;
    QPushButton* button;
    QListWidget* list;
};

TEST(ApplySystemColours, RecoloursWindowFramesLabelsAndButtonsOfChoiceOnly)
{
    SampleWindow sample;
    const QColor face = SystemButtonFace();
    ASSERT_NE(face, QColor(Qt::white));
    const QColor fieldBefore = sample.background(sample.field);
    const QColor buttonBefore = sample.button->palette().color(QPalette::Button);
    const QColor listBefore = sample.background(sample.list->viewport());

    ApplySystemColours(sample.window);

    struct Case { const char* name; QWidget* widget; };
    for (const Case& c : {Case{"window", &sample.window}, Case{"frame", sample.frame}, Case{"label", sample.label},
                          Case{"check box", sample.check}, Case{"option button", sample.option}}) {
        EXPECT_EQ(sample.background(c.widget), face) << c.name;
        EXPECT_TRUE(c.widget->autoFillBackground()) << c.name;
    }
    EXPECT_EQ(sample.background(sample.field), fieldBefore);
    EXPECT_EQ(sample.button->palette().color(QPalette::Button), buttonBefore);
    EXPECT_EQ(sample.background(sample.list->viewport()), listBefore);
    EXPECT_FALSE(sample.field->autoFillBackground());
    EXPECT_FALSE(sample.button->autoFillBackground());
}

enum class SkinFile { Absent, StyleSheet, EmptyFile, Folder, Unreadable };

struct SkinCase {
    const char* name;
    SkinFile file;
    bool found;
    bool recoloured;
    bool sheetLoaded;
};

class ApplySkinTest : public ::testing::TestWithParam<SkinCase> {};

TEST_P(ApplySkinTest, RecoloursOnlyWhenTheSkinIsAPlainFile)
{
    const SkinCase& c = GetParam();
    if (c.file == SkinFile::Unreadable && ::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    const QByteArray sheet = "QPushButton { color: rgb(1, 2, 3); }";
    QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/x/o.cjs");
    switch (c.file) {
    case SkinFile::Absent: break;
    case SkinFile::StyleSheet: writeFile(path, sheet); break;
    case SkinFile::EmptyFile: writeFile(path, {}); break;
    case SkinFile::Folder: QDir().mkpath(path); break;
    case SkinFile::Unreadable:
        writeFile(path, sheet);
        QFile::setPermissions(path, QFileDevice::Permissions());
        break;
    }

    SampleWindow sample;
    EXPECT_EQ(ApplySkin(sample.window, folder.path()), c.found);
    const QColor expected = c.recoloured ? SystemButtonFace() : QColor(Qt::white);
    EXPECT_EQ(sample.background(&sample.window), expected);
    EXPECT_EQ(sample.background(sample.frame), expected);
    EXPECT_EQ(sample.background(sample.label), expected);
    EXPECT_EQ(sample.window.styleSheet(), c.sheetLoaded ? QString::fromUtf8(sheet) : QString());
}

INSTANTIATE_TEST_SUITE_P(Cases, ApplySkinTest,
    ::testing::Values(SkinCase{"Absent", SkinFile::Absent, false, false, false},
                      SkinCase{"StyleSheet", SkinFile::StyleSheet, true, true, true},
                      SkinCase{"EmptyFile", SkinFile::EmptyFile, true, true, false},
                      SkinCase{"FolderOfThatName", SkinFile::Folder, false, false, false},
                      SkinCase{"Unreadable", SkinFile::Unreadable, true, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- HandCursor -------------------------------------------------------------------------------

TEST(HandCursor, LoadsWhatQtCanReadAndNothingElse)
{
    struct Case {
        const char* name;
        std::optional<QByteArray> content;   // none: no file
        bool loaded;
        QSize size;
        QPoint hotSpot;
    };
    const Case cases[] = {
        {"no file", std::nullopt, false, {}, {}},
        {"a Windows cursor", cursorFile(3, 1), true, QSize(16, 16), QPoint(3, 1)},
        {"a PNG under that name", pngFile(24, 20), true, QSize(24, 20), QPoint(12, 10)},
        {"not a picture", QByteArray("this is no picture at all"), false, {}, {}},
        {"an empty file", QByteArray(), false, {}, {}},
    };
    for (const Case& c : cases) {
        QTemporaryDir folder;
        if (c.content)
            writeFile(folder.path() + QStringLiteral("/HAND-M.CUR"), *c.content);
        const std::optional<QCursor> cursor = HandCursor(folder.path());
        ASSERT_EQ(cursor.has_value(), c.loaded) << c.name;
        if (!cursor)
            continue;
        EXPECT_EQ(cursor->shape(), Qt::BitmapCursor) << c.name;
        EXPECT_EQ(cursor->pixmap().size(), c.size) << c.name;
        EXPECT_EQ(cursor->hotSpot(), c.hotSpot) << c.name;
    }
}

// --- OpenHomePageByChance ---------------------------------------------------------------------

TEST(OpenHomePageByChance, NeverFails)
{
    EXPECT_NO_THROW(EXPECT_FALSE(OpenHomePageByChance(
        {[]() -> int { throw std::runtime_error("no timer"); }, [](const QUrl&) {}})));
    EXPECT_NO_THROW(OpenHomePageByChance(
        {[] { return 7; }, [](const QUrl&) { throw std::runtime_error("no browser"); }}));
}

} // namespace
} // namespace ft::frame
