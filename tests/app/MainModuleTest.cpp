#include "app/frame/MainModule.h"

#include <QCheckBox>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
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

// A 16x16, 32-bit Windows cursor with its hot spot at (hotX, hotY).
QByteArray cursorFile(quint16 hotX, quint16 hotY)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint16(0) << quint16(2) << quint16(1) << quint8(16) << quint8(16) << quint16(0) << hotX << hotY
        << quint32(40 + 16 * 16 * 4 + 16 * 4) << quint32(22);
    out << quint32(40) << qint32(16) << qint32(32) << quint16(1) << quint16(32);   // colour rows + mask rows
    for (int i = 0; i < 6; ++i)
        out << quint32(0);
    for (int i = 0; i < 16 * 16; ++i)
        out << quint32(0xffc04020);
    for (int i = 0; i < 16; ++i)
        out << quint32(0);   // AND mask: every pixel shown
    return bytes;
}

TEST(FileExists, TrueOnlyWhenTheModificationTimeCanBeRead)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("present.txt")), "x");
    ASSERT_EQ(::symlink("nowhere", QFile::encodeName(dir.filePath(QStringLiteral("dangling"))).constData()), 0);
    EXPECT_TRUE(FileExists(dir.filePath(QStringLiteral("present.txt"))));
    for (const QString& path : {dir.filePath(QStringLiteral("missing.txt")), dir.filePath(QStringLiteral("dangling")), QString()})
        EXPECT_FALSE(FileExists(path)) << path.toStdString();
}

// A skin that is a plain file recolours the window, its frames, labels, check boxes and option
// buttons (never fields or push buttons) and is loaded as a style sheet when it can be read.
TEST(ApplySkin, RecoloursOnlyWhenTheSkinIsAPlainFile)
{
    enum class Skin { Absent, StyleSheet, EmptyFile, Folder, Unreadable };
    struct Case { const char* name; Skin file; bool found; bool sheetLoaded; };
    const Case cases[] = {{"absent", Skin::Absent, false, false}, {"style sheet", Skin::StyleSheet, true, true},
                          {"empty file", Skin::EmptyFile, true, false}, {"a folder", Skin::Folder, false, false},
                          {"unreadable", Skin::Unreadable, true, false}};
    const QByteArray sheet = "QPushButton { color: rgb(1, 2, 3); }";
    ASSERT_NE(SystemButtonFace(), QColor(Qt::white));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.file == Skin::Unreadable && ::geteuid() == 0)
            continue;   // root reads every file
        QTemporaryDir folder;
        const QString path = folder.path() + QStringLiteral("/x/o.cjs");
        if (c.file == Skin::Folder)
            QDir().mkpath(path);
        else if (c.file != Skin::Absent)
            writeFile(path, c.file == Skin::EmptyFile ? QByteArray() : sheet);
        if (c.file == Skin::Unreadable)
            QFile::setPermissions(path, QFileDevice::Permissions());

        QWidget window;
        auto* frame = new QGroupBox(QStringLiteral("Frame"), &window);
        auto* field = new QLineEdit(frame);
        auto* button = new QPushButton(QStringLiteral("Button"), &window);
        const QList<QWidget*> recoloured = {&window, frame, new QLabel(QStringLiteral("Label:"), frame),
                                            new QCheckBox(QStringLiteral("Check"), &window),
                                            new QRadioButton(QStringLiteral("Option"), &window)};
        QPalette white = window.palette();
        white.setColor(QPalette::Window, Qt::white);
        window.setPalette(white);
        const auto colour = [](QWidget* w) { return w->palette().color(w->backgroundRole()); };
        QList<QColor> before;
        for (QWidget* w : recoloured)
            before.append(colour(w));
        const QColor fieldBefore = colour(field);
        const QColor buttonBefore = button->palette().color(QPalette::Button);

        EXPECT_EQ(ApplySkin(window, folder.path()), c.found);
        for (int i = 0; i < recoloured.size(); ++i) {
            EXPECT_EQ(colour(recoloured[i]), c.found ? SystemButtonFace() : before[i]) << i;
            EXPECT_EQ(recoloured[i]->autoFillBackground(), c.found) << i;
        }
        EXPECT_EQ(colour(field), fieldBefore);
        EXPECT_EQ(button->palette().color(QPalette::Button), buttonBefore);
        EXPECT_FALSE(field->autoFillBackground() || button->autoFillBackground());
        EXPECT_EQ(window.styleSheet(), c.sheetLoaded ? QString::fromUtf8(sheet) : QString());
    }
}

TEST(HandCursor, LoadsWhatQtCanReadAndNothingElse)
{
    struct Case { const char* name; std::optional<QByteArray> content; bool loaded; };
    const Case cases[] = {{"no file", std::nullopt, false}, {"a Windows cursor", cursorFile(3, 1), true},
                          {"not a picture", QByteArray("this is no picture at all"), false},
                          {"an empty file", QByteArray(), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        if (c.content)
            writeFile(folder.path() + QStringLiteral("/HAND-M.CUR"), *c.content);
        const std::optional<QCursor> cursor = HandCursor(folder.path());
        ASSERT_EQ(cursor.has_value(), c.loaded);
        if (cursor) {
            EXPECT_EQ(cursor->pixmap().size(), QSize(16, 16));
            EXPECT_EQ(cursor->hotSpot(), QPoint(3, 1)) << "the hot spot named in the file";
        }
    }
}

TEST(OpenHomePageByChance, NeverFails)
{
    EXPECT_NO_THROW(EXPECT_FALSE(OpenHomePageByChance(
        {[]() -> int { throw std::runtime_error("no timer"); }, [](const QUrl&) {}})));
    EXPECT_NO_THROW(OpenHomePageByChance(
        {[] { return 7; }, [](const QUrl&) { throw std::runtime_error("no browser"); }}));
}

} // namespace
} // namespace ft::frame
