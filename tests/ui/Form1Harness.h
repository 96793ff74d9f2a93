#pragma once
// The connection window on a private settings file and application folder, with scripted
// dialogs, a fixed home-page draw and the application's end counted instead of carried out.

#include "support/FakeDialogs.h"

#include "app/SettingsStore.h"
#include "app/frame/WindowPointer.h"
#include "ui/AppContext.h"
#include "ui/Form1.h"
#include "ui/Form2.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace ft::test {

// An SQLite database file made with Qt's own driver, apart from the code under test.
inline QString MakeSqliteFile(const QString& path, const QStringList& statements)
{
    static int serial = 0;
    const QString name = QStringLiteral("form1-fixture-%1").arg(++serial);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open())
            throw std::runtime_error(db.lastError().text().toStdString());
        for (const QString& sql : statements) {
            QSqlQuery query(db);
            if (!query.exec(sql))
                throw std::runtime_error((sql + QStringLiteral(": ") + query.lastError().text()).toStdString());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return path;
}

class Form1Harness {
public:
    Form1Harness()
        : settings_(std::make_unique<SettingsStore>(settingsPath())),
          context_{*settings_, dialogs, applicationFolder(),
                   frame::HomePageChance{[this] { return draw; }, [this](const QUrl& url) { opened.append(url); }},
                   ui::SplashClock{}, 0.0, [this] { ++endCalls; }}
    {
        QDir().mkpath(applicationFolder());
    }

    QString applicationFolder() const { return dir_.path() + QStringLiteral("/bin"); }
    QString settingsPath() const { return dir_.path() + QStringLiteral("/config/Larkspan/Fieldtidy.conf"); }
    QString path(const QString& name) const { return dir_.filePath(name); }

    // Stores a value as an earlier run would have left it.
    void store(const QString& key, const QString& value) { SettingsStore(settingsPath()).write(key, value); }

    // The value as the file on disk holds it now (read from a copy, so nothing cached can answer).
    QString onDisk(const QString& key, const QString& absent = QStringLiteral("<absent>"))
    {
        const QString copy = dir_.filePath(QStringLiteral("copy-%1.conf").arg(++copies_));
        if (!QFile::copy(settingsPath(), copy))
            return absent;
        return SettingsStore(copy).read(key, absent);
    }

    ui::Form1& form()
    {
        if (!form_)
            form_ = std::make_unique<ui::Form1>(context_);
        return *form_;
    }

    // The start-up sequence, as the application runs it.
    ui::Form1& start()
    {
        form().Form_Load();
        return *form_;
    }

    FakeDialogs dialogs;
    int draw = 1;   // never 7 unless a test asks for it
    QList<QUrl> opened;
    int endCalls = 0;

private:
    QTemporaryDir dir_;
    std::unique_ptr<SettingsStore> settings_;
    ui::AppContext context_;
    std::unique_ptr<ui::Form1> form_;
    int copies_ = 0;
};

// Colours as painted: the style may tint a frame's inside by a shade no eye can tell.
inline ::testing::AssertionResult NearColour(const QColor& painted, const QColor& expected)
{
    const int tolerance = 4;
    if (std::abs(painted.red() - expected.red()) <= tolerance && std::abs(painted.green() - expected.green()) <= tolerance
        && std::abs(painted.blue() - expected.blue()) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << painted.name().toStdString() << " is not " << expected.name().toStdString();
}

inline void TypeInto(QWidget& field, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&field, &press);
    }
}

inline void PressKey(QWidget& field, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&field, &press);
}

inline void MoveMouseOver(QWidget& control, QPointF local)
{
    QMouseEvent move(QEvent::MouseMove, local, control.mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&control, &move);
}

inline void MoveMouseOver(QWidget& control)
{
    MoveMouseOver(control, QPointF(control.width() / 2.0, control.height() / 2.0));
}

} // namespace ft::test
