#pragma once
// Main-window scenarios run on every engine the including file instantiates them for.

#include "Form2Fixture.h"

#include <gmock/gmock.h>

#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QTimer>

#include <tuple>

namespace ft::test {

// The first "Next >": each table once, the operations with the first current, the fields of the
// first table and the preview of its first field. Names created quoted, with lower case and blanks,
// are then listed, queried and changed exactly as they are; Null shows as an empty entry.
TEST_P(Form2Scenario, FirstNextAndQuotedLowerCaseNames)
{
    MakeTable(db(), "CUSTOMERS", {"NAME", "CITY"}, {"x y", "z"});
    MakeTable(db(), "my Table", {"some field", "Name"}, {"q 1", "r"});
    windows->next(db().profile());

    ui::Form2& w = form2();
    EXPECT_TRUE(w.isVisible() && !windows->form().isVisible());
    EXPECT_EQ(Sorted(w.ListView1->entries()), (QStringList{"CUSTOMERS", "my Table"}));
    EXPECT_EQ(w.Combo1->count(), 27);
    EXPECT_EQ(w.Combo1->currentText(), QStringLiteral("Remove All Spaces in Selected Field"));
    EXPECT_EQ((QStringList{w.ListView1->headerText(), w.ListView2->headerText(), w.ListView3->headerText()}),
              (QStringList{"Table(s)", "Field(s)", "First 100 Entries (Preview)"}));
    const bool customers = w.ListView1->entries().value(0) == QStringLiteral("CUSTOMERS");
    EXPECT_EQ(w.ListView1->currentText(), w.ListView1->entries().value(0));
    EXPECT_EQ(w.ListView2->entries(), (customers ? QStringList{"NAME", "CITY"} : QStringList{"some field", "Name"}));
    EXPECT_EQ(Sorted(w.ListView3->entries()), (customers ? QStringList{"x y", "z"} : QStringList{"q 1", "r"}));
    EXPECT_EQ(w.pointer().pointer(), cleaning::PointerDefault);

    ClickEntry(*w.ListView1, "my Table");
    EXPECT_EQ(w.ListView2->entries(), (QStringList{"some field", "Name"}));
    ClickEntry(*w.ListView2, "Name");
    EXPECT_EQ(w.ListView3->entries(), (QStringList{"", ""}));
    ClickEntry(*w.ListView2, "some field");
    EXPECT_EQ(Sorted(w.ListView3->entries()), (QStringList{"q 1", "r"}));
    w.PushButton1->click();
    EXPECT_EQ(db().texts("my Table", "some field"), (QStringList{"q1", "r"}));
    EXPECT_EQ(Sorted(w.ListView3->entries()), (QStringList{"q1", "r"}));
}

// "Setup Oracle Connection" and "Next >" on another database list only its tables, the operations
// back at the first. A user without tables gets no table click: fields and preview keep what they
// held, and "Start Changing" does not run on fields left from the other connection.
TEST_P(Form2Scenario, ReconnectAndUserWithoutTables)
{
    MakeTable(db(), "OLD", {"A"}, {"a1"});
    windows->next(db().profile());
    ASSERT_EQ(form2().ListView1->entries(), QStringList{"OLD"});
    form2().Combo1->setCurrentIndex(5);
    form2().PushButton5_Click();
    EXPECT_TRUE(windows->form().isVisible() && !form2().isVisible());

    TestDatabase other(engine());
    MakeTable(other, "NEW_ONE", {"C", "D"}, {"c1"});
    windows->next(other.profile());
    EXPECT_EQ(allEntries(), (QStringList{"NEW_ONE", "C", "D", "c1"}));
    EXPECT_EQ(form2().Combo1->currentIndex(), 0);

    TestDatabase empty(engine());
    form2().PushButton5_Click();
    windows->next(empty.profile());
    EXPECT_EQ(allEntries(), (QStringList{"C", "D", "c1"})) << "no tables; fields and preview as they were";
    form2().PushButton1_Click();
    EXPECT_EQ(dialogs().messages, QStringList{"Please select a field."});
    EXPECT_EQ(other.texts("NEW_ONE", "C"), QStringList{"c1"});
}

// At most 101 records of the column, each once, Null as an empty entry (marked as Null) that still
// counts.
TEST_P(Form2Scenario, PreviewShowsAtMost101Values)
{
    const std::tuple<const char*, int, bool> cases[] = {
        {"R500", 500, false}, {"R101", 101, false}, {"R40", 40, false}, {"R0", 0, false}, {"RNULL", 2, true}};
    for (const auto& [table, rows, withNull] : cases) {
        std::vector<CellValue> values;
        for (int i = 0; i < rows; ++i)
            values.push_back(QStringLiteral("v%1").arg(i, 3, 10, QLatin1Char('0')));
        if (withNull) {
            values.push_back(QString());
            values.push_back(std::nullopt);
        }
        MakeTable(db(), table, {"V"}, values);
    }
    windows->next(db().profile());

    for (const auto& [table, rows, withNull] : cases) {
        SCOPED_TRACE(table);
        ClickEntry(*form2().ListView1, table);
        const QStringList shown = form2().ListView3->entries();
        EXPECT_EQ(shown.size(), std::min(rows + 2 * int(withNull), 101));
        if (withNull) {
            // The Null and the empty text have the same empty text; only the Null is drawn as NULL.
            EXPECT_EQ(Sorted(shown), (QStringList{"", "", "v000", "v001"}));
            QList<bool> nulls;
            for (int row = 0; row < shown.size(); ++row)
                nulls << form2().ListView3->entryIsNull(row);
            EXPECT_EQ(nulls.count(true), 1);
            EXPECT_EQ(shown.value(nulls.indexOf(true)), QString());
        } else {
            EXPECT_EQ(QSet<QString>(shown.begin(), shown.end()).size(), shown.size());
        }
    }
}

// A whole run from the window: questions, messages, what is written, the progress values (kept
// unrounded, shown in whole percent), the refreshed preview, and the outcome on the bar (no text
// before the first run). Cancel on any question writes nothing; an empty answer confirmed where an
// empty replacement is allowed removes.
TEST_P(Form2Scenario, StartChangingRunsTheChosenOperation)
{
    const QStringList unchanged = Sorted({"a b", " c ", "d  e"});
    const std::vector<double> fullPass{100.0 / 3.0, 200.0 / 3.0, 100.0};
    const struct {
        const char* name;
        QString operation;   // empty: the drop-down as the load left it
        std::vector<CellValue> answers;   // nullopt: cancelled
        QStringList prompts, messages;
        QStringList values;  // sorted
        QString bar;
    } cases[] = {
        {"first entry, no questions", {}, {}, {}, {}, Sorted({"ab", "c", "de"}), "3 of 3 records changed"},
        {"Replace With: cancelled", kReplaceAllSpaces, {std::nullopt}, {"Replace With:"}, {}, unchanged, "Nothing written: cancelled"},
        {"Replace With: left empty", kReplaceAllSpaces, {""}, {"Replace With:"}, {}, unchanged, "Nothing written: no answer given"},
        {"Replace With: answered", kReplaceAllSpaces, {"_"}, {"Replace With:"}, {}, Sorted({"a_b", "_c_", "d__e"}),
         "3 of 3 records changed"},
        {"Find What: answered, Replace With: cancelled", kReplaceTextBefore, {"b", std::nullopt},
         {"Find What:", "Replace With:"}, {}, unchanged, "Nothing written: cancelled"},
        {"Find What: answered, Replace With: left empty", kReplaceTextBefore, {"b", ""}, {"Find What:", "Replace With:"},
         {}, Sorted({"b", " c ", "d  e"}), "1 of 3 records changed"},
        {"not a number", kRemoveFirstChars, {"abc"}, {"Enter Number:"}, {"Must enter number"}, unchanged,
         "Nothing written: no number given"},
        {"a count", kRemoveFirstChars, {"1"}, {"Enter Number:"}, {}, Sorted({" b", "c ", "  e"}), "3 of 3 records changed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db().exec(QStringLiteral("DROP TABLE IF EXISTS \"T\""));
        MakeTable(db(), "T", {"V"}, {"a b", " c ", "d  e"});
        windows = std::make_unique<Form1Harness>();
        windows->next(db().profile());
        ui::Form2& w = form2();
        EXPECT_FALSE(w.ProgressBar1->isTextVisible()) << "no text before the first run";
        if (!c.operation.isEmpty())
            w.Combo1->setCurrentIndex(w.Combo1->findText(c.operation));
        w.ListView3->addEntry(QStringLiteral("left over"));
        dialogs().answers.assign(c.answers.begin(), c.answers.end());
        std::vector<double> progress;
        std::vector<int> shown;
        QObject::connect(&w, &ui::Form2::progressSet, [&](double p) {
            progress.push_back(p);
            shown.push_back(w.ProgressBar1->value());
        });
        // A second press while the run is going is ignored: one question, one pass.
        const bool writes = c.values != unchanged;
        bool busyInside = false;
        if (writes)
            QTimer::singleShot(0, &w, [&] {
                busyInside = w.isBusy();
                w.PushButton1->click();
            });

        w.PushButton1->click();

        EXPECT_EQ(busyInside, writes);
        EXPECT_EQ(dialogs().prompts, c.prompts);
        EXPECT_EQ(dialogs().messages, c.messages);
        EXPECT_EQ(ReportTags(dialogs()), QStringList());
        EXPECT_EQ(Sorted(db().texts("T", "V")), c.values);
        EXPECT_EQ(Sorted(w.ListView3->entries()), c.values);
        EXPECT_THAT(progress, testing::Pointwise(testing::DoubleEq(), writes ? fullPass : std::vector<double>{}));
        EXPECT_EQ(shown, (writes ? std::vector<int>{33, 67, 100} : std::vector<int>{}));
        EXPECT_TRUE(w.ProgressBar1->isTextVisible());
        EXPECT_EQ(w.ProgressBar1->text(), c.bar);
        EXPECT_EQ(w.pointer().pointer(), cleaning::PointerDefault);
        EXPECT_FALSE(w.isBusy());
    }
}

} // namespace ft::test
