#pragma once
// "Preview Changes..." on every engine the including file instantiates the scenarios for: what the
// window shows against what the run then writes.

#include "Form2Fixture.h"

#include "ui/PreviewChangesDialog.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace ft::test {

// Presses a key on a window as the user would, so that its shortcuts apply.
inline void PressOnWindow(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    QTest::keyClick(&window, key, modifiers);
}

// Waits for the "Preview Changes" window, hands it to `look`, then presses one of its buttons.
class PreviewWindowWatch {
public:
    enum class Press { StartChanging, Close };

    PreviewWindowWatch(Press press, std::function<void(ui::PreviewChangesDialog&)> look)
        : press_(press), look_(std::move(look))
    {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] { check(); });
        timer_.start();
    }

    int shown = 0;

private:
    void check()
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<ui::PreviewChangesDialog*>(top);
            if (!dialog || !dialog->isVisible())
                continue;
            ++shown;
            if (look_)
                look_(*dialog);
            (press_ == Press::StartChanging ? dialog->startButton() : dialog->closeButton())->click();
            return;
        }
    }

    Press press_;
    std::function<void(ui::PreviewChangesDialog&)> look_;
    QTimer timer_;
};

// The rows of a list of two columns, as pairs.
inline std::vector<std::pair<QString, QString>> Rows(const QTreeWidget& list)
{
    std::vector<std::pair<QString, QString>> rows;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        rows.emplace_back(list.topLevelItem(i)->text(0), list.topLevelItem(i)->text(1));
    return rows;
}

// A table "T" with the value column "V" first and a key "ID" giving the insertion order.
inline void MakeKeyedTable(TestDatabase& db, const std::vector<CellValue>& values)
{
    db.exec(QStringLiteral("CREATE TABLE \"T\" (\"V\" varchar(40), \"ID\" integer)"));
    QStringList rows;
    for (std::size_t i = 0; i < values.size(); ++i)
        rows << QStringLiteral("(%1, %2)").arg(SqlLiteral(values[i])).arg(i);
    db.exec(QStringLiteral("INSERT INTO \"T\" (\"V\", \"ID\") VALUES %1").arg(rows.join(u',')));
}

// "T" made afresh with the values (MakeKeyedTable), and fresh windows on it: the main window.
inline ui::Form2& OpenOnKeyedTable(TestDatabase& db, std::unique_ptr<Form1Harness>& windows,
                                   const std::vector<CellValue>& values)
{
    db.exec(QStringLiteral("DROP TABLE IF EXISTS \"T\""));
    MakeKeyedTable(db, values);
    windows = std::make_unique<Form1Harness>();
    windows->next(db.profile());
    return windows->form2();
}

// The dialog's count and list against what "Start Changing" from it then writes: the records that
// change are exactly as many as it said, and its list is the first 101 of them, old and new text,
// in record order. Nothing is asked twice; "Close" writes nothing.
TEST_P(Form2Scenario, PreviewChangesShowsWhatTheRunWrites)
{
    // 160 records, two in three with blanks; a Null, an empty text, and a value whose first
    // character is a surrogate pair (removing one code unit would split it).
    std::vector<CellValue> values;
    for (int i = 0; i < 160; ++i)
        values.push_back(i % 3 == 0 ? QStringLiteral("a b%1").arg(i) : i % 3 == 1 ? QStringLiteral("ab%1").arg(i)
                                                                                  : QStringLiteral(" c%1 ").arg(i));
    values.push_back(std::nullopt);
    values.push_back(QString());
    values.push_back(QStringLiteral("\U0001F600x"));
    const struct {
        const char* name;
        QString operation;
        std::vector<CellValue> answers;
        QStringList prompts;
        PreviewWindowWatch::Press press;
        int changes;        // what the summary must count
        QString summary;
        QString bar;        // after the window has gone
        QStringList reports;
    } cases[] = {
        {"no questions, started", kRemoveAllSpaces, {}, {}, PreviewWindowWatch::Press::StartChanging, 107,
         "107 of 163 records will change", "107 of 163 records changed", {}},
        {"no questions, closed", kRemoveAllSpaces, {}, {}, PreviewWindowWatch::Press::Close, 0,
         "107 of 163 records will change", "Preview: 107 of 163 records would change", {}},
        {"a record that cannot be computed", kRemoveFirstChars, {"1"}, {"Enter Number:"},
         PreviewWindowWatch::Press::StartChanging, 160, "160 of 163 records will change, 1 could not be computed",
         "160 changed, 1 left unchanged", {"Form2.PushButton1_Click at 560", "Form2.PushButton1_Click at 560"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::Form2& w = OpenOnKeyedTable(db(), windows, values);
        w.Combo1->setCurrentIndex(w.Combo1->findText(c.operation));
        dialogs().answers.assign(c.answers.begin(), c.answers.end());
        const QStringList before = db().texts("T", "V", QStringLiteral("\"ID\""));

        QString summary, note, title;
        QStringList headers;
        std::vector<std::pair<QString, QString>> shown;
        bool closeIsDefault = false;
        PreviewWindowWatch watch(c.press, [&](ui::PreviewChangesDialog& d) {
            title = d.windowTitle();
            summary = d.summary()->text();
            note = d.shownNote()->isVisible() ? d.shownNote()->text() : QString();
            headers = QStringList{d.list()->headerItem()->text(0), d.list()->headerItem()->text(1)};
            shown = Rows(*d.list());
            closeIsDefault = d.closeButton()->isDefault() && d.startButton()->text() == QStringLiteral("Start Changing");
        });
        PressOnWindow(w, Qt::Key_D, Qt::ControlModifier);

        EXPECT_EQ(watch.shown, 1);
        EXPECT_EQ(title, QStringLiteral("Preview Changes"));
        EXPECT_EQ(headers, (QStringList{"Current", "After"}));
        EXPECT_TRUE(closeIsDefault);
        EXPECT_EQ(summary, c.summary);
        EXPECT_EQ(note, QStringLiteral("The list shows the first 101 of them."));
        EXPECT_EQ(dialogs().prompts, c.prompts) << "asked once, for the preview";
        EXPECT_EQ(ReportTags(dialogs()), c.reports);
        dialogs().reports.clear();

        const QStringList after = db().texts("T", "V", QStringLiteral("\"ID\""));
        std::vector<std::pair<QString, QString>> written;
        for (qsizetype i = 0; i < before.size(); ++i) {
            if (before[i] != after.value(i))
                written.emplace_back(before[i], after.value(i));
        }
        EXPECT_EQ(int(written.size()), c.changes);
        EXPECT_EQ(w.ProgressBar1->text(), c.bar);
        if (c.press == PreviewWindowWatch::Press::StartChanging) {
            written.resize(std::min<std::size_t>(written.size(), 101));
            EXPECT_EQ(shown, written);
        }
        EXPECT_EQ(shown.size(), 101u);
    }
}

// Cancel on any question of the preview ends it: no window, nothing written, no message. The
// same holds for a count that is not a number, after its "Must enter number".
TEST_P(Form2Scenario, PreviewChangesCancelledOrRefused)
{
    const struct {
        const char* name;
        QString operation;
        std::vector<CellValue> answers;
        QStringList messages;
        QString bar;
    } cases[] = {
        {"first question cancelled", kReplaceTextBefore, {std::nullopt}, {}, "Nothing written: cancelled"},
        {"second question cancelled", kReplaceTextBefore, {"-", std::nullopt}, {}, "Nothing written: cancelled"},
        {"first answer empty", kReplaceTextBefore, {"", "X"}, {}, "Nothing written: no answer given"},
        {"count cancelled", "Remove Last x Character(s) in Selected Field", {std::nullopt}, {"Must enter number"},
         "Nothing written: cancelled"},
    };
    MakeTable(db(), "PRODUCTS", {"SKU"}, {"SKU-00013", "SKU-00026"});
    windows->next(db().profile());
    ui::Form2& w = form2();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs().prompts.clear();
        dialogs().messages.clear();
        w.Combo1->setCurrentIndex(w.Combo1->findText(c.operation));
        dialogs().answers.assign(c.answers.begin(), c.answers.end());
        PreviewWindowWatch watch(PreviewWindowWatch::Press::StartChanging, {});
        w.previewAction()->trigger();
        EXPECT_EQ(watch.shown, 0);
        EXPECT_EQ(dialogs().messages, c.messages);
        EXPECT_EQ(db().texts("PRODUCTS", "SKU"), (QStringList{"SKU-00013", "SKU-00026"}));
        EXPECT_EQ(w.ProgressBar1->text(), c.bar);
        EXPECT_FALSE(w.isBusy());
    }
}

// Records the database refuses are left unchanged, and the bar says how many.
TEST_P(Form2Scenario, OutcomeCountsRecordsLeftUnchanged)
{
    db().exec(QStringLiteral("CREATE TABLE \"T\" (\"V\" varchar(20) CHECK (length(\"V\") <= 5))"));
    db().exec(QStringLiteral("INSERT INTO \"T\" (\"V\") VALUES ('a b'), ('c d e'), ('f g h')"));
    windows->next(db().profile());
    ui::Form2& w = form2();
    w.Combo1->setCurrentIndex(w.Combo1->findText(kReplaceAllSpaces));
    dialogs().answers = {QStringLiteral("__")};
    w.PushButton1->click();
    EXPECT_EQ(Sorted(db().texts("T", "V")), (QStringList{"a__b", "c d e", "f g h"}));
    EXPECT_EQ(w.ProgressBar1->text(), QStringLiteral("1 changed, 2 left unchanged"));
    EXPECT_EQ(dialogs().messages, QStringList{"2 records were left unchanged: 2 refused by the database."});
    EXPECT_EQ(ReportTags(dialogs()).size(), 1);
    dialogs().reports.clear();
}

} // namespace ft::test
