#pragma once
// Main-window scenarios run on every engine the including file instantiates them for.

#include "Form2Fixture.h"

#include "cleaning/OperationCatalog.h"

#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QTimer>

#include <map>

namespace ft::test {

class Form2Scenario : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        windows = std::make_unique<Windows>();
    }
    void TearDown() override
    {
        windows.reset();
        EngineTest::TearDown();
    }

    ui::Form2& form2() { return windows->form2(); }
    FakeDialogs& dialogs() { return windows->dialogs; }

    std::unique_ptr<Windows> windows;
};

// Each table once, the operations with the first current, one column per list, the fields of the
// first table and the preview of its first field.
TEST_P(Form2Scenario, FirstNextFillsEveryListOnce)
{
    const std::map<QString, QStringList> columns{
        {QStringLiteral("CUSTOMERS"), {QStringLiteral("NAME"), QStringLiteral("CITY")}},
        {QStringLiteral("ORDERS"), {QStringLiteral("CODE"), QStringLiteral("NOTE"), QStringLiteral("QTY")}},
    };
    for (const auto& [table, fields] : columns) {
        QStringList defs;
        for (const QString& f : fields)
            defs << QStringLiteral("\"%1\" varchar(40)").arg(f);
        db().exec(QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(table, defs.join(QStringLiteral(", "))));
        db().exec(InsertRows(table, fields.first(), {QStringLiteral("x y"), std::nullopt, QStringLiteral("z")}));
    }

    windows->next(db().profile());

    ui::Form2& w = form2();
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(windows->form1().isVisible());
    EXPECT_EQ(Sorted(w.ListView1->entries()), (QStringList{"CUSTOMERS", "ORDERS"}));
    EXPECT_EQ(w.Combo1->count(), 27);
    EXPECT_EQ(w.Combo1->currentIndex(), 0);
    EXPECT_EQ(w.Combo1->currentText(), QStringLiteral("Remove All Spaces in Selected Field"));
    for (ui::ReportList* list : {w.ListView1, w.ListView2, w.ListView3})
        EXPECT_EQ(list->columnCount(), 1) << list->objectName().toStdString();
    EXPECT_EQ(w.ListView1->headerText(), QStringLiteral("Table(s)"));
    EXPECT_EQ(w.ListView2->headerText(), QStringLiteral("Field(s)"));
    EXPECT_EQ(w.ListView3->headerText(), QStringLiteral("First 100 Entries (Preview)"));

    const QString first = w.ListView1->entries().value(0);
    EXPECT_EQ(w.ListView1->currentText(), first);
    EXPECT_EQ(w.ListView2->entries(), columns.at(first));
    EXPECT_EQ(w.ListView2->currentText(), columns.at(first).first());
    EXPECT_EQ(Sorted(w.ListView3->entries()), (QStringList{"", "x y", "z"}));
    EXPECT_EQ(w.pointer().pointer(), cleaning::PointerDefault);
    EXPECT_EQ(w.lastProgress(), 0.0);
    EXPECT_TRUE(dialogs().reports.empty()) << ReportTags(dialogs()).join(QLatin1Char('\n')).toStdString();

    // Another field of the same table replaces the preview alone.
    windows->clickField(columns.at(first).at(1));
    EXPECT_EQ(Sorted(w.ListView3->entries()), (QStringList{"", "", ""}));
    EXPECT_EQ(w.ListView2->entries(), columns.at(first));
    EXPECT_EQ(w.ListView1->currentText(), first);
}

// "Setup Oracle Connection", then "Next >" on another database: only the new tables, once each, and
// the operation list back at its first entry.
TEST_P(Form2Scenario, ReconnectListsOnlyTheNewDatabase)
{
    db().exec(QStringLiteral("CREATE TABLE \"OLD_ONE\" (\"A\" varchar(10))"));
    db().exec(QStringLiteral("CREATE TABLE \"OLD_TWO\" (\"B\" varchar(10))"));
    TestDatabase other(engine());
    other.exec(QStringLiteral("CREATE TABLE \"NEW_ONE\" (\"C\" varchar(10), \"D\" varchar(10))"));
    other.exec(InsertRows(QStringLiteral("NEW_ONE"), QStringLiteral("C"), {QStringLiteral("c1")}));

    windows->next(db().profile());
    form2().Combo1->setCurrentIndex(5);

    form2().PushButton5_Click();
    EXPECT_TRUE(windows->form1().isVisible());
    EXPECT_FALSE(form2().isVisible());
    EXPECT_EQ(Sorted(form2().ListView1->entries()), (QStringList{"OLD_ONE", "OLD_TWO"}));
    EXPECT_EQ(form2().Combo1->currentIndex(), 0);

    form2().Combo1->setCurrentIndex(7);
    windows->next(other.profile());
    EXPECT_EQ(form2().ListView1->entries(), QStringList{"NEW_ONE"});
    EXPECT_EQ(form2().ListView2->entries(), (QStringList{"C", "D"}));
    EXPECT_EQ(form2().ListView3->entries(), QStringList{"c1"});
    EXPECT_EQ(form2().Combo1->count(), 27);
    EXPECT_EQ(form2().Combo1->currentIndex(), 0);
    EXPECT_TRUE(dialogs().reports.empty()) << ReportTags(dialogs()).join(QLatin1Char('\n')).toStdString();
}

// A user without tables: the table list stays empty and no table click runs, so the field list and
// the preview keep what they held (nothing at the first load).
TEST_P(Form2Scenario, UserWithoutTablesLeavesFieldsAndPreviewAlone)
{
    TestDatabase empty(engine());
    windows->next(empty.profile());
    EXPECT_EQ(form2().ListView1->entryCount(), 0);
    EXPECT_EQ(form2().ListView2->entryCount(), 0);
    EXPECT_EQ(form2().ListView3->entryCount(), 0);
    EXPECT_EQ(form2().Combo1->count(), 27);

    db().exec(QStringLiteral("CREATE TABLE \"T\" (\"F\" varchar(10))"));
    db().exec(InsertRows(QStringLiteral("T"), QStringLiteral("F"), {QStringLiteral("v")}));
    form2().PushButton5_Click();
    windows->next(db().profile());
    ASSERT_EQ(form2().ListView1->entries(), QStringList{"T"});

    form2().PushButton5_Click();
    windows->next(empty.profile());
    EXPECT_EQ(form2().ListView1->entryCount(), 0);
    EXPECT_EQ(form2().ListView2->entries(), QStringList{"F"});
    EXPECT_EQ(form2().ListView3->entries(), QStringList{"v"});
    EXPECT_TRUE(dialogs().reports.empty()) << ReportTags(dialogs()).join(QLatin1Char('\n')).toStdString();

    // Fields left from the other connection are not run on.
    form2().PushButton1_Click();
    EXPECT_EQ(dialogs().messages, QStringList{"Please select a field."});
    EXPECT_EQ(db().texts(QStringLiteral("T"), QStringLiteral("F")), QStringList{"v"});
}

// Names created quoted, with lower case and blanks, are listed and queried exactly as they are.
TEST_P(Form2Scenario, QuotedLowerCaseNamesAreQueriedExactly)
{
    db().exec(QStringLiteral("CREATE TABLE \"my Table\" (\"Name\" varchar(20), \"some field\" varchar(20))"));
    db().exec(InsertRows(QStringLiteral("my Table"), QStringLiteral("some field"), {QStringLiteral("q 1")}));
    db().exec(QStringLiteral("CREATE TABLE \"ANOTHER\" (\"OTHER\" varchar(20))"));

    windows->next(db().profile());
    EXPECT_EQ(Sorted(form2().ListView1->entries()), (QStringList{"ANOTHER", "my Table"}));
    windows->clickTable(QStringLiteral("my Table"));
    EXPECT_EQ(form2().ListView2->entries(), (QStringList{"Name", "some field"}));
    windows->clickField(QStringLiteral("some field"));
    EXPECT_EQ(form2().ListView3->entries(), QStringList{"q 1"});

    form2().PushButton1_Click();
    EXPECT_EQ(db().texts(QStringLiteral("my Table"), QStringLiteral("some field")), QStringList{"q1"});
    EXPECT_EQ(form2().ListView3->entries(), QStringList{"q1"});
    EXPECT_TRUE(dialogs().reports.empty()) << ReportTags(dialogs()).join(QLatin1Char('\n')).toStdString();
}

// At most 101 entries, those the database returns first; Null as an empty entry that still counts.
TEST_P(Form2Scenario, PreviewShowsAtMost101Values)
{
    struct Case {
        const char* table;
        int rows;
        bool withNull;
        int expected;
    };
    const Case cases[] = {
        {"R500", 500, false, 101},
        {"R101", 101, false, 101},
        {"R40", 40, false, 40},
        {"R0", 0, false, 0},
        {"RNULL", 2, true, 3},
    };
    for (const Case& c : cases) {
        const QString table = QString::fromLatin1(c.table);
        db().exec(QStringLiteral("CREATE TABLE \"%1\" (\"ID\" integer, \"V\" varchar(20))").arg(table));
        std::vector<CellValue> values;
        for (int i = 0; i < c.rows; ++i)
            values.push_back(QStringLiteral("v%1").arg(i, 3, 10, QLatin1Char('0')));
        if (c.withNull)
            values.push_back(std::nullopt);
        if (!values.empty())
            db().exec(InsertRows(table, QStringLiteral("V"), values));
    }
    windows->next(db().profile());

    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const QString table = QString::fromLatin1(c.table);
        windows->clickTable(table);
        ASSERT_EQ(form2().ListView2->entries(), (QStringList{"ID", "V"}));
        // The first field, ID, is Null in every record.
        EXPECT_EQ(form2().ListView3->entryCount(), std::min(c.rows + (c.withNull ? 1 : 0), 101));
        windows->clickField(QStringLiteral("V"));
        const QStringList shown = form2().ListView3->entries();
        EXPECT_EQ(shown.size(), c.expected);
        const QStringList all = PreviewTexts(db(), table, QStringLiteral("V"));
        for (const QString& s : shown)
            EXPECT_TRUE(all.contains(s)) << s.toStdString();
        EXPECT_EQ(QSet<QString>(shown.begin(), shown.end()).size(), c.withNull ? 3 : shown.size());
        if (c.withNull) {
            EXPECT_EQ(Sorted(shown), (QStringList{"", "v000", "v001"}));
        }
        EXPECT_EQ(form2().pointer().pointer(), cleaning::PointerDefault);
    }
    EXPECT_TRUE(dialogs().reports.empty()) << ReportTags(dialogs()).join(QLatin1Char('\n')).toStdString();
}

// A whole run from the window: questions, messages, what is written, the progress values and the
// refreshed preview.
TEST_P(Form2Scenario, StartChangingRunsTheChosenOperation)
{
    const std::vector<CellValue> original{QStringLiteral("a b"), QStringLiteral(" c "), QStringLiteral("d  e")};
    const QStringList unchanged = Sorted({"a b", " c ", "d  e"});
    const std::vector<double> fullPass{100.0 / 3.0, 200.0 / 3.0, 100.0};
    struct Case {
        const char* name;
        QString operation;   // empty: leave the drop-down as the load left it
        QStringList answers;
        QStringList prompts;
        QStringList messages;
        QStringList values;  // sorted
        bool writes;
    };
    const Case cases[] = {
        {"first entry, no questions", {}, {}, {}, {}, Sorted({"ab", "c", "de"}), true},
        {"Replace With: cancelled", QStringLiteral("Replace All Spaces in Selected Field With..."), {},
         {"Replace With:"}, {}, unchanged, false},
        {"Replace With: answered", QStringLiteral("Replace All Spaces in Selected Field With..."), {"_"},
         {"Replace With:"}, {}, Sorted({"a_b", "_c_", "d__e"}), true},
        {"not a number", QStringLiteral("Remove First x Character(s) in Selected Field"), {"abc"},
         {"Enter Number:"}, {"Must enter number"}, unchanged, false},
        {"a count", QStringLiteral("Remove First x Character(s) in Selected Field"), {"1"}, {"Enter Number:"}, {},
         Sorted({" b", "c ", "  e"}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().exec(QStringLiteral("DROP TABLE IF EXISTS \"T\""));
        db().exec(QStringLiteral("CREATE TABLE \"T\" (\"V\" varchar(20))"));
        db().exec(InsertRows(QStringLiteral("T"), QStringLiteral("V"), original));
        windows = std::make_unique<Windows>();
        windows->next(db().profile());
        ui::Form2& w = form2();
        ASSERT_EQ(w.Combo1->currentIndex(), 0);
        if (!c.operation.isEmpty())
            w.Combo1->setCurrentIndex(w.Combo1->findText(c.operation));
        ASSERT_EQ(w.ListView3->entryCount(), 3);
        w.ListView3->addEntry(QStringLiteral("left over"));
        dialogs().answers.assign(c.answers.begin(), c.answers.end());
        std::vector<double> progress;
        QObject::connect(&w, &ui::Form2::progressSet, [&](double p) { progress.push_back(p); });

        w.PushButton1->click();

        EXPECT_EQ(dialogs().prompts, c.prompts);
        EXPECT_EQ(dialogs().messages, c.messages);
        EXPECT_TRUE(dialogs().reports.empty()) << ReportTags(dialogs()).join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(PreviewTexts(db(), QStringLiteral("T"), QStringLiteral("V")), c.values);
        EXPECT_EQ(Sorted(w.ListView3->entries()), c.values);
        ASSERT_EQ(progress.size(), c.writes ? fullPass.size() : 0u);
        for (std::size_t i = 0; i < progress.size(); ++i)
            EXPECT_DOUBLE_EQ(progress[i], fullPass[i]);
        EXPECT_DOUBLE_EQ(w.lastProgress(), c.writes ? 100.0 : 0.0);
        EXPECT_EQ(w.ProgressBar1->value(), c.writes ? 100 : 0);
        EXPECT_EQ(w.pointer().pointer(), cleaning::PointerDefault);
        EXPECT_FALSE(w.isBusy());
    }
}

} // namespace ft::test
