#pragma once
// The main window end to end: a connection window and its main window on a test database, with the
// message boxes, input boxes and error reports answered by a script.

#include "Form1Harness.h"
#include "support/TestDatabases.h"

#include "ui/ReportList.h"

#include <QComboBox>

#include <algorithm>

namespace ft::test {

// Operations the scenarios pick by name.
inline const QString kRemoveAllSpaces = QStringLiteral("Remove All Spaces in Selected Field");
inline const QString kReplaceAllSpaces = QStringLiteral("Replace All Spaces in Selected Field With...");
inline const QString kReplaceTextBefore =
    QStringLiteral("Replace All Text Before User-Defined Character(s) in Selected Field With...");
inline const QString kRemoveFirstChars = QStringLiteral("Remove First x Character(s) in Selected Field");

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

// A value as an SQL literal: NULL, or the text between apostrophes.
inline QString SqlLiteral(const CellValue& v)
{
    return v ? QStringLiteral("'%1'").arg(QString(*v).replace(QLatin1Char('\''), QStringLiteral("''")))
             : QStringLiteral("NULL");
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
        rows << u'(' + SqlLiteral(v) + u')';
    if (!rows.isEmpty())
        db.exec(QStringLiteral("INSERT INTO \"%1\" (\"%2\") VALUES %3").arg(table, fields.first(), rows.join(',')));
}

// Real mouse input: a press and release on an entry of a list.
inline void ClickEntry(ui::ReportList& list, const QString& text)
{
    const QPointF at(list.visualItemRect(list.topLevelItem(list.entries().indexOf(text))).center());
    for (const auto& [type, buttons] : {std::pair{QEvent::MouseButtonPress, Qt::LeftButton},
                                        std::pair{QEvent::MouseButtonRelease, Qt::NoButton}}) {
        QMouseEvent event(type, at, list.viewport()->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(list.viewport(), &event);
    }
}

class Form2Scenario : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (!IsSkipped() && !HasFatalFailure())
            windows = std::make_unique<Form1Harness>();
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
    // WIDE (40 fields, two records) and NARROW (A, B), then "Next >"; returns WIDE's fields.
    QStringList openWideAndNarrow()
    {
        QStringList wideFields;
        for (int i = 1; i <= 40; ++i)
            wideFields << QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0'));
        MakeTable(db(), "WIDE", wideFields, {"w1", "w2"});
        MakeTable(db(), "NARROW", {"A", "B"}, {"n1"});
        windows->next(db().profile());
        EXPECT_EQ(Sorted(form2().ListView1->entries()), (QStringList{"NARROW", "WIDE"}));
        return wideFields;
    }
    // The entries of the three lists, one after the other.
    QStringList allEntries()
    {
        return form2().ListView1->entries() + form2().ListView2->entries() + form2().ListView3->entries();
    }

    std::unique_ptr<Form1Harness> windows;
};

} // namespace ft::test
