/*
 * Checks the frame helpers FileExists, ApplySkin, HandCursor, OpenHomePageByChance and
 * WindowPointer against real files and widgets. Each test builds what it reads inside a
 * QTemporaryDir, so nothing outside that folder is touched. Table-driven tests wrap each case in
 * SCOPED_TRACE, so a failure names the case that caused it.
 */
#include "app/frame/MainModule.h"
#include "app/frame/WindowPointer.h"

#include <QApplication>
#include <QCheckBox>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <unistd.h>

namespace ft::frame {
namespace {

using namespace cleaning;

// Creates any missing parent folders first, so callers can name a file several levels deep.
// ASSERT_TRUE only returns from this helper, so a failed open skips the write and leaves the
// caller's later checks to report it.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A 16x16, 32-bit Windows cursor with its hot spot at (3, 1): header, colour rows, an all-shown mask.
QByteArray cursorFile()
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // The 6-byte file header plus one 16-byte directory entry put the image at offset 22. Its size
    // is 40 header bytes plus 16*16*4 colour bytes plus 16 mask rows of 4 bytes, which is 1128.
    // The height is 32 because colour and mask rows are counted together.
    out << quint16(0) << quint16(2) << quint16(1) << quint8(16) << quint8(16) << quint16(0) << quint16(3) << quint16(1)
        << quint32(40 + 16 * 16 * 4 + 16 * 4) << quint32(22) << quint32(40) << qint32(16) << qint32(32) << quint16(1)
        << quint16(32);
    // The first 6 words finish the 40-byte bitmap header, since 16 bytes are already written. The
    // next 256 words are pixels, and the last 16 zero words are the mask rows, each 16 bits padded
    // to 32.
    for (int i = 0; i < 6 + 16 * 16 + 16; ++i)
        out << quint32(i >= 6 && i < 6 + 16 * 16 ? 0xffc04020 : 0);
    return bytes;
}

TEST(FileExists, TrueOnlyWhenTheModificationTimeCanBeRead)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("present.txt")), "x");
    // The link points at a name that does not exist, so the link itself is present but nothing
    // behind it can be read.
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
    const QByteArray sheet = "QPushButton { color: rgb(1, 2, 3); }";
    ASSERT_NE(SystemButtonFace(), QColor(Qt::white));
    for (const Skin skin : {Skin::Absent, Skin::StyleSheet, Skin::EmptyFile, Skin::Folder, Skin::Unreadable}) {
        SCOPED_TRACE(int(skin));
        // EmptyFile and Unreadable still count as found, because the result needs a plain file to
        // be there, not readable content; only StyleSheet becomes the window's style sheet.
        const bool found = skin != Skin::Absent && skin != Skin::Folder;
        if (skin == Skin::Unreadable && ::geteuid() == 0)
            continue;   // root reads every file
        QTemporaryDir folder;
        const QString path = folder.path() + QStringLiteral("/x/o.cjs");
        // Folder puts a directory at the skin's own path, so the name exists but is not a plain
        // file.
        if (skin == Skin::Folder)
            QDir().mkpath(path);
        else if (skin != Skin::Absent)
            writeFile(path, skin == Skin::EmptyFile ? QByteArray() : sheet);
        if (skin == Skin::Unreadable)
            QFile::setPermissions(path, QFileDevice::Permissions());

        QWidget window;
        QPalette white = window.palette();
        white.setColor(QPalette::Window, Qt::white);
        // The window starts white, and the assert above keeps SystemButtonFace different from
        // white, so a recolour shows as a changed colour.
        window.setPalette(white);
        auto* frame = new QGroupBox(QStringLiteral("Frame"), &window);
        const QList<QWidget*> recoloured = {&window, frame, new QLabel(QStringLiteral("Label:"), frame),
                                            new QCheckBox(QStringLiteral("Check"), &window),
                                            new QRadioButton(QStringLiteral("Option"), &window)};
        // The recoloured widgets are the first entries of all, so an index below recoloured.size()
        // marks a widget that must change.
        const QList<QWidget*> all = recoloured + QList<QWidget*>{new QLineEdit(frame), new QPushButton(&window)};
        const auto colour = [](QWidget* w) { return w->palette().color(w->backgroundRole()); };
        QList<QColor> before;
        for (QWidget* w : all)
            before << colour(w);

        EXPECT_EQ(ApplySkin(window, folder.path()), found);
        for (int i = 0; i < all.size(); ++i) {
            const bool recolour = found && i < recoloured.size();   // never fields or push buttons
            EXPECT_EQ(all[i]->autoFillBackground(), recolour) << all[i]->metaObject()->className();
            EXPECT_EQ(colour(all[i]), recolour ? SystemButtonFace() : before[i]) << all[i]->metaObject()->className();
        }
        EXPECT_EQ(window.styleSheet(), skin == Skin::StyleSheet ? QString::fromUtf8(sheet) : QString());
    }
}

TEST(HandCursor, LoadsWhatQtCanReadAndNothingElse)
{
    struct Case { const char* name; std::optional<QByteArray> content; bool loaded; };
    for (const Case& c : {Case{"no file", std::nullopt, false}, Case{"a Windows cursor", cursorFile(), true},
                          Case{"not a picture", QByteArray("this is no picture at all"), false},
                          Case{"an empty file", QByteArray(), false}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        if (c.content)
            writeFile(folder.path() + QStringLiteral("/HAND-M.CUR"), *c.content);
        // A missing, empty or non-image HAND-M.CUR in the folder gives no cursor at all.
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
    // Here the first callable throws, yet the call must return false and let nothing escape; in
    // the next case it is the opener that throws.
    EXPECT_NO_THROW(EXPECT_FALSE(
        OpenHomePageByChance({[]() -> int { throw std::runtime_error("no timer"); }, [](const QUrl&) {}})));
    EXPECT_NO_THROW(OpenHomePageByChance({[] { return 7; }, [](const QUrl&) { throw std::runtime_error("no browser"); }}));
}

// The hover-pointer rules: busy covers every control, text fields get their own pointer back.
TEST(WindowPointer, BusyCoversTextFieldsAndEndsWithTheirOwnPointer)
{
    QWidget window;
    auto* field = new QLineEdit(&window);
    auto* button = new QPushButton(QStringLiteral("Go"), &window);
    WindowPointer pointer{window};
    pointer.watch(*field, WindowPointer::Hover::Background);
    pointer.watch(*button, WindowPointer::Hover::Button);
    window.show();
    ASSERT_EQ(field->cursor().shape(), Qt::IBeamCursor);
    pointer.setPointer(PointerBusy);
    for (QWidget* control : std::initializer_list<QWidget*>{&window, field, button})
        EXPECT_EQ(control->cursor().shape(), Qt::WaitCursor);
    pointer.setPointer(PointerDefault);
    EXPECT_EQ(field->cursor().shape(), Qt::IBeamCursor);
    EXPECT_EQ(button->cursor().shape(), Qt::ArrowCursor);

    delete field;   // a control destroyed first is forgotten
    pointer.setPointer(PointerBusy);
    pointer.setPointer(PointerDefault);
    // The move lands at (2, 2) inside the button, a control watched as Hover::Button, after two
    // pointer changes that had to pass over the deleted field.
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), button->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(button, &move);
    EXPECT_EQ(pointer.pointer(), PointerCustom);
}

} // namespace
} // namespace ft::frame
