#pragma once
// The main window end to end: a connection window and its main window on a test database, with the
// message boxes, input boxes and error reports answered by a script.

#include "support/FakeDialogs.h"
#include "support/TestDatabases.h"

#include "app/SettingsStore.h"
#include "app/frame/WindowPointer.h"
#include "ui/Form1.h"
#include "ui/Form2.h"
#include "ui/ReportList.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <algorithm>

// Readable failure messages for Qt texts.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace ft::test {

// "Form2.ListView1_Click at 106" for each report shown.
inline QStringList ReportTags(const FakeDialogs& dialogs)
{
    QStringList out;
    for (const auto& r : dialogs.reports)
        out << r.tag.text().section(QLatin1Char('.'), 1) + QStringLiteral(" at ") + QString::number(r.statementNumber);
    return out;
}

inline QStringList Sorted(QStringList list)
{
    std::sort(list.begin(), list.end());
    return list;
}

// A table of text columns, the values (nullopt: Null) going into its first column.
inline void MakeTable(TestDatabase& db, const QString& table, const QStringList& fields,
                      const std::vector<CellValue>& values = {})
{
    QStringList defs, rows;
    for (const QString& f : fields)
        defs << QStringLiteral("\"%1\" varchar(20)").arg(f);
    db.exec(QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(table, defs.join(QStringLiteral(", "))));
    for (const CellValue& v : values)
        rows << (v ? QStringLiteral("('%1')").arg(QString(*v).replace(QLatin1Char('\''), QStringLiteral("''")))
                   : QStringLiteral("(NULL)"));
    if (!rows.isEmpty())
        db.exec(QStringLiteral("INSERT INTO \"%1\" (\"%2\") VALUES %3").arg(table, fields.first(), rows.join(',')));
}

// Real mouse input: a press and release on an entry of a list, or a move over a control.
inline void ClickEntry(ui::ReportList& list, const QString& text)
{
    const QPointF at(list.visualItemRect(list.topLevelItem(list.entries().indexOf(text))).center());
    const QPointF global = list.viewport()->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &release);
}
inline void HoverOver(QWidget* widget)
{
    const QPointF at(2, 2);
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// The two windows on one context; the application's end is counted instead of carried out.
class Windows {
public:
    Windows()
        : settings_(dir_.filePath(QStringLiteral("settings.conf"))),
          context_{settings_, dialogs, dir_.path(), frame::HomePageChance{[] { return 1; }, [](const QUrl&) {}},
                   ui::SplashClock{}, 0.0, [this] { ++endCalls; }},
          form1_(std::make_unique<ui::Form1>(context_))
    {
    }
    ~Windows() { form1_->hide(); }

    ui::Form1& form1() { return *form1_; }
    ui::Form2& form2() { return form1_->form2(); }

    void enter(const db::ConnectionProfile& profile)
    {
        form1_->Text1->setText(profile.sid);
        form1_->Text2->setText(profile.user);
        form1_->Text3->setText(profile.password);
    }
    // "Next >" with the given entries.
    void next(const db::ConnectionProfile& profile)
    {
        enter(profile);
        form1_->PushButton3_Click();
    }

    FakeDialogs dialogs;
    int endCalls = 0;

private:
    QTemporaryDir dir_;
    SettingsStore settings_;
    ui::AppContext context_;
    std::unique_ptr<ui::Form1> form1_;
};

class Form2Scenario : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (!IsSkipped() && !HasFatalFailure())
            windows = std::make_unique<Windows>();
    }
    // A test that expects error reports clears them once checked; any other report is a fault.
    void TearDown() override
    {
        EXPECT_EQ(windows ? ReportTags(windows->dialogs) : QStringList(), QStringList());
        windows.reset();
        EngineTest::TearDown();
    }

    ui::Form2& form2() { return windows->form2(); }
    FakeDialogs& dialogs() { return windows->dialogs; }

    std::unique_ptr<Windows> windows;
};

} // namespace ft::test
