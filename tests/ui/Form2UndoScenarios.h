#pragma once
// "Undo Last Run..." on every engine the including file instantiates the scenarios for: runs from
// the window are journaled, and Ctrl+Z then Enter gives the column back as it was, except where
// another program has changed a record since.

#include "Form2PreviewScenarios.h"

#include "ui/UndoLastRunDialog.h"

#include <QRegularExpression>

#include <numeric>

namespace ft::test {

// Waits for the first "Undo Last Run" window, notes what it shows and answers it: Enter, and once
// the result is shown Enter again; or "Cancel".
class UndoWindowWatch {
public:
    explicit UndoWindowWatch(bool restore) : restore_(restore)
    {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] { check(); });
        timer_.start();
    }

    int shown = 0;
    QStringList details;
    bool restoreIsDefault = false;
    QString result;   // empty when none was shown
    bool closedByEnter = false;

private:
    void check()
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<ui::UndoLastRunDialog*>(top);
            if (!dialog || !dialog->isVisible())
                continue;
            timer_.stop();   // the restore lets timers run; a later window is another watch's
            ++shown;
            details = dialog->runDetails()->text().split(u'\n');
            restoreIsDefault = dialog->restoreButton()->isDefault() && dialog->restoreButton()->text() == "Restore"
                               && dialog->cancelButton()->text() == "Cancel" && dialog->windowTitle() == "Undo Last Run";
            if (!restore_) {
                dialog->cancelButton()->click();
                return;
            }
            PressOnWindow(*dialog, Qt::Key_Return);
            result = dialog->result()->isVisible() ? dialog->result()->text() : QString();
            PressOnWindow(*dialog, Qt::Key_Return);
            closedByEnter = !dialog->isVisible();
            return;
        }
    }

    bool restore_;
    QTimer timer_;
};

inline std::vector<CellValue> ColumnT(TestDatabase& db)
{
    return db.values("T", "V", QStringLiteral("\"ID\""));
}

// Runs from "Start Changing" and from "Preview Changes", then Ctrl+Z and Enter once per run undone:
// each undo takes back the newest run not undone yet, Null, empty text and every character included,
// with input held while it writes; the preview is read again and the bar says how many were
// restored. The next Ctrl+Z offers the older run, or says there is nothing to undo.
TEST_P(Form2Scenario, UndoLastRunRestoresTheColumn)
{
    struct Run {
        QString operation;
        QString answer;   // empty: none asked
        bool fromPreview;
    };
    const Run removeSpaces{kRemoveAllSpaces, {}, false}, replaceSpaces{kReplaceAllSpaces, "_", true},
        removeFirst{kRemoveFirstChars, "2", false};
    const struct {
        const char* name;
        std::vector<Run> runs;
        std::size_t undos;
    } cases[] = {
        {"a run from Start Changing", {removeFirst}, 1},
        {"a run from Preview Changes", {replaceSpaces}, 1},
        {"two runs, both undone", {removeSpaces, removeFirst}, 2},
        {"two runs, the later undone", {replaceSpaces, removeFirst}, 1},
    };
    static const QRegularExpression time(QStringLiteral("^Time: \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d \\(local time\\)$"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::Form2& w = OpenOnKeyedTable(db(), windows, {"a b", " c ", std::nullopt, "", "d  e", "\U0001F600 x"});
        std::vector<std::vector<CellValue>> columns{ColumnT(db())};   // before each run, and at the end
        std::vector<int> changed;
        for (const Run& run : c.runs) {
            w.Combo1->setCurrentIndex(w.Combo1->findText(run.operation));
            dialogs().answers = {run.answer};
            PreviewWindowWatch preview(PreviewWindowWatch::Press::StartChanging, {});
            if (run.fromPreview)
                PressOnWindow(w, Qt::Key_D, Qt::ControlModifier);
            else
                w.PushButton1->click();
            columns.push_back(ColumnT(db()));
            const auto& before = columns[columns.size() - 2];
            changed.push_back(std::inner_product(before.begin(), before.end(), columns.back().begin(), 0, std::plus<>(),
                                                 std::not_equal_to<>()));
        }

        for (std::size_t undone = c.runs.size(); undone > c.runs.size() - c.undos; --undone) {
            SCOPED_TRACE(undone);
            const Run& run = c.runs[undone - 1];
            double lastProgress = 0;
            bool held = true;
            const QMetaObject::Connection listening = QObject::connect(&w, &ui::Form2::progressSet, [&](double p) {
                lastProgress = p;
                held = held && w.isBusy() && !w.undoAction()->isEnabled();
            });
            UndoWindowWatch watch(true);
            PressOnWindow(w, Qt::Key_Z, Qt::ControlModifier);
            QObject::disconnect(listening);

            ASSERT_EQ(watch.shown, 1);
            EXPECT_TRUE(watch.restoreIsDefault);
            QStringList details{"Operation: " + run.operation, "Table and field: T.V",
                                QStringLiteral("Records changed: %1").arg(changed[undone - 1])};
            if (!run.answer.isEmpty())
                details.insert(1, "Answers: \"" + run.answer + u'"');
            EXPECT_TRUE(time.match(watch.details.takeAt(run.answer.isEmpty() ? 2 : 3)).hasMatch());
            EXPECT_EQ(watch.details, details);
            EXPECT_EQ(watch.result, QStringLiteral("%1 records restored.").arg(changed[undone - 1]));
            EXPECT_TRUE(watch.closedByEnter);
            EXPECT_TRUE(held && lastProgress == 100.0);

            EXPECT_EQ(ColumnT(db()), columns[undone - 1]);
            QStringList shown;
            for (const CellValue& v : columns[undone - 1])
                shown << v.value_or(QString());
            EXPECT_EQ(Sorted(w.ListView3->entries()), Sorted(shown)) << "the preview is read again";
            EXPECT_EQ(w.ProgressBar1->text(), QStringLiteral("Undone: %1 records restored").arg(changed[undone - 1]));
            EXPECT_FALSE(w.isBusy());
        }

        const std::size_t left = c.runs.size() - c.undos;
        dialogs().messages.clear();
        UndoWindowWatch next(false);
        PressOnWindow(w, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(next.details.value(0), left > 0 ? "Operation: " + c.runs[left - 1].operation : QString());
        EXPECT_EQ(dialogs().messages, left > 0 ? QStringList() : QStringList{"Nothing to undo for T.V."});
    }
}

// Another program changes the table between the run and its undo: a record it edited or deleted is
// left as it is and counted in the window's result, a row it added is not touched, and the others
// are restored.
TEST_P(Form2Scenario, UndoLeavesWhatWasChangedSince)
{
    // The run (remove all spaces) changes 4 of them.
    const std::vector<CellValue> start{"a b", " c ", std::nullopt, "", "d  e", "\U0001F600 x"};
    const QString leftOne = QStringLiteral("3 of 4 records restored.\n"
                                           "1 records were changed after the run and were left as they are.");
    const struct {
        const char* name;
        QString since;   // the other program's statement
        std::vector<CellValue> values;
        QString result;
    } cases[] = {
        {"a record edited", "UPDATE \"T\" SET \"V\" = 'mine' WHERE \"ID\" = 1",
         {"a b", "mine", std::nullopt, "", "d  e", "\U0001F600 x"}, leftOne},
        {"a row added with a value the run wrote", "INSERT INTO \"T\" (\"V\", \"ID\") VALUES ('ab', 6)",
         {"a b", " c ", std::nullopt, "", "d  e", "\U0001F600 x", "ab"}, "4 records restored."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::Form2& w = OpenOnKeyedTable(db(), windows, start);
        w.PushButton1->click();
        db().exec(c.since);

        UndoWindowWatch watch(true);
        PressOnWindow(w, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(watch.result, c.result);
        EXPECT_EQ(w.ProgressBar1->text(), "Undone: " + c.result.section(u'.', 0, 0));
        EXPECT_EQ(ColumnT(db()), c.values);
    }
}

// What writes nothing: Ctrl+Z with nothing journaled for the field (no run, only a preview), and
// "Cancel", after which the run is still offered. Without a journal no run that writes starts,
// from the button or from the preview: the journal's own words, then "Nothing was changed.".
TEST_P(Form2Scenario, UndoThatWritesNothing)
{
    const std::vector<CellValue> start{"a b", " c "}, afterRun{"ab", "c"};
    const QString nothing = QStringLiteral("Nothing to undo for T.V.");
    const QString noJournal = QStringLiteral("The journal %1 cannot be used: its folder cannot be made. Nothing was changed.");
    enum Step { Run, PreviewClosed, PreviewStarted, BlockJournal, Undo, Cancel };
    const struct {
        const char* name;
        std::vector<Step> steps;
        QStringList messages;   // %1: the journal's path
        std::vector<CellValue> values;
    } cases[] = {
        {"no run", {Undo}, {nothing}, start},
        {"only a preview", {PreviewClosed, Undo}, {nothing}, start},
        {"Cancel, then Enter", {Run, Cancel, Undo}, {}, start},
        {"no journal", {BlockJournal, Run, PreviewStarted, Undo}, {noJournal, noJournal, noJournal}, start},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::Form2& w = OpenOnKeyedTable(db(), windows, start);
        for (const Step step : c.steps) {
            UndoWindowWatch watch(step == Undo);
            PreviewWindowWatch preview(
                step == PreviewStarted ? PreviewWindowWatch::Press::StartChanging : PreviewWindowWatch::Press::Close, {});
            if (step == Run) {
                w.PushButton1->click();
            } else if (step == PreviewClosed || step == PreviewStarted) {
                w.previewAction()->trigger();
                EXPECT_EQ(preview.shown, 1);
            } else if (step == BlockJournal) {   // its folder cannot be made: a file is in the way
                QFile blocker(windows->path(QStringLiteral("data")));
                EXPECT_TRUE(blocker.open(QIODevice::WriteOnly));
            } else {
                PressOnWindow(w, Qt::Key_Z, Qt::ControlModifier);
            }
            if (step == Cancel) {
                EXPECT_EQ(watch.shown, 1);
                EXPECT_EQ(ColumnT(db()), afterRun) << "Cancel writes nothing";
            }
        }
        EXPECT_EQ(dialogs().messages, QStringList(c.messages).replaceInStrings("%1", windows->journalPath()));
        EXPECT_EQ(ColumnT(db()), c.values);
        EXPECT_FALSE(w.isBusy());
    }
}

} // namespace ft::test
