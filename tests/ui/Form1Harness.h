#pragma once
// The connection window (and through it the main window) on a private settings file, journal of
// runs and application folder, with scripted dialogs, a fixed home-page draw and the application's
// end counted instead of carried out.

#include "support/FakeDialogs.h"

#include "app/SettingsStore.h"
#include "app/frame/WindowPointer.h"
#include "app/journal/RunJournalStore.h"
#include "ui/AppContext.h"
#include "ui/Form1.h"
#include "ui/Form2.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Readable failure messages for Qt texts.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace ft::test {

class Form1Harness {
public:
    Form1Harness() { QDir().mkpath(applicationFolder()); }

    QString applicationFolder() const { return dir_.path() + QStringLiteral("/bin"); }
    QString settingsPath() const { return dir_.path() + QStringLiteral("/config/Larkspan/Fieldtidy.conf"); }
    QString journalPath() const { return dir_.path() + QStringLiteral("/data/Larkspan/Fieldtidy/journal.sqlite"); }
    QString path(const QString& name) const { return dir_.filePath(name); }

    // An SQLite file made with Qt's own driver, apart from the code under test.
    QString database(const QString& name = QStringLiteral("shop.db"),
                     const QStringList& statements = {QStringLiteral("CREATE TABLE \"CUSTOMERS\" (\"NAME\" varchar(40))"),
                                                      QStringLiteral("INSERT INTO \"CUSTOMERS\" VALUES ('Ann')")})
    {
        const QString file = path(name);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("form1-fixture"));
            db.setDatabaseName(file);
            EXPECT_TRUE(db.open());
            for (const QString& sql : statements)
                EXPECT_TRUE(QSqlQuery(db).exec(sql)) << sql.toStdString();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("form1-fixture"));
        return file;
    }

    // Stores a profile as an earlier run would have left it.
    void storeProfile(const QString& sid, const QString& user, const QString& password)
    {
        SettingsStore earlier(settingsPath());
        earlier.write(SettingsStore::kSid, sid);
        earlier.write(SettingsStore::kUser, user);
        earlier.write(SettingsStore::kPassword, password);
    }

    // The value as the file on disk holds it now (read from a copy, so nothing cached can answer).
    QString onDisk(const QString& key)
    {
        const QString copy = dir_.filePath(QStringLiteral("copy-%1.conf").arg(++copies_));
        return QFile::copy(settingsPath(), copy) ? SettingsStore(copy).read(key, QStringLiteral("<absent>"))
                                                 : QStringLiteral("<absent>");
    }

    ui::Form1& form() { return form_; }
    ui::Form2& form2() { return form_.form2(); }
    // The start-up sequence, as the application runs it.
    ui::Form1& start() { form_.Form_Load(); return form_; }
    void enter(const db::ConnectionProfile& profile)
    {
        form_.Text1->setText(profile.sid);
        form_.Text2->setText(profile.user);
        form_.Text3->setText(profile.password);
    }
    // "Next >" with the given entries.
    void next(const db::ConnectionProfile& profile) { enter(profile); form_.PushButton3_Click(); }

    FakeDialogs dialogs;
    // What the windows open as their journal of runs: the store in the private folder unless a
    // test says otherwise.
    std::function<std::unique_ptr<cleaning::RunJournal>()> openJournal = [this] {
        return std::make_unique<RunJournalStore>(journalPath());
    };
    int draw = 1;   // never 7 unless a test asks for it
    QList<QUrl> opened;
    int endCalls = 0;

private:
    QTemporaryDir dir_;
    int copies_ = 0;
    SettingsStore settings_{settingsPath()};
    ui::AppContext context_{settings_, dialogs, applicationFolder(),
                            frame::HomePageChance{[this] { return draw; }, [this](const QUrl& url) { opened.append(url); }},
                            ui::SplashClock{}, 0.0, [this] { ++endCalls; }, [this] { return openJournal(); }};
    ui::Form1 form_{context_};
};

inline void PressKey(QWidget& field, int key, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&field, &press);
}

inline void TypeInto(QWidget& field, const QString& text)
{
    for (const QChar c : text)
        PressKey(field, 0, QString(c));
}

// A move to the given point, the control's centre when none is given.
inline void MoveMouseOver(QWidget& control, QPointF local = {})
{
    if (local.isNull())
        local = QPointF(control.width() / 2.0, control.height() / 2.0);
    QMouseEvent move(QEvent::MouseMove, local, control.mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&control, &move);
}

} // namespace ft::test
