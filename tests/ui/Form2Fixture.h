#pragma once
// The main window end to end: a connection window and its main window on a test database, with the
// message boxes, input boxes and error reports answered by a script.

#include "support/FakeDialogs.h"
#include "support/TestDatabases.h"

#include "app/SettingsStore.h"
#include "app/frame/WindowPointer.h"
#include "cleaning/ErrorReport.h"
#include "ui/AppContext.h"
#include "ui/Dialogs.h"
#include "ui/Form1.h"
#include "ui/Form2.h"
#include "ui/ReportList.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTreeWidgetItem>

#include <algorithm>
#include <ostream>
#include <memory>
#include <vector>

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

// A column's values as the preview shows them (Null as the empty text), sorted.
inline QStringList PreviewTexts(TestDatabase& database, const QString& table, const QString& field)
{
    QStringList out;
    for (const CellValue& v : database.values(table, field))
        out << v.value_or(QString());
    return Sorted(out);
}

// "INSERT INTO "T" ("F") VALUES ('v1'), ('v2'), ..." for the given texts; Null for nullopt.
inline QString InsertRows(const QString& table, const QString& field, const std::vector<CellValue>& values)
{
    QStringList rows;
    for (const CellValue& v : values)
        rows << (v ? QStringLiteral("('%1')").arg(QString(*v).replace(QLatin1Char('\''), QStringLiteral("''")))
                   : QStringLiteral("(NULL)"));
    return QStringLiteral("INSERT INTO \"%1\" (\"%2\") VALUES %3").arg(table, field, rows.join(QStringLiteral(", ")));
}

// A real click on an entry of a list: press and release on its row.
inline void ClickEntry(ui::ReportList& list, int row)
{
    const QPoint at = list.visualItemRect(list.topLevelItem(row)).center();
    const QPointF global = list.viewport()->mapToGlobal(QPointF(at));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &release);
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
    ~Windows()
    {
        form1_->hide();
        form1_.reset();
    }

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
    // Selects the entry with that text as a click would, and runs the click.
    void clickTable(const QString& name)
    {
        form2().ListView1->setCurrentRow(form2().ListView1->entries().indexOf(name));
        form2().ListView1_Click();
    }
    void clickField(const QString& name)
    {
        form2().ListView2->setCurrentRow(form2().ListView2->entries().indexOf(name));
        form2().ListView2_Click();
    }

    FakeDialogs dialogs;
    int endCalls = 0;

private:
    QTemporaryDir dir_;
    SettingsStore settings_;
    ui::AppContext context_;
    std::unique_ptr<ui::Form1> form1_;
};

} // namespace ft::test
