// The main window on SQLite: the shared scenarios, plus what does not depend on the engine.
#include "Form2PreviewScenarios.h"
#include "Form2Scenarios.h"
#include "Form2UndoScenarios.h"

#include "ui/WindowEventPump.h"

#include "ui/InvisibleMarksSwitch.h"

#include <QAction>
#include <QGroupBox>
#include <QScrollBar>
#include <QThread>
#include <QWheelEvent>

namespace ft::test {

FT_INSTANTIATE_SQLITE_ONLY(Form2Scenario);

// Size, texts, sideways scrolling, the hover pointer, and closing.
TEST_P(Form2Scenario, WindowAsDesigned)
{
    openWideAndNarrow();
    QApplication::processEvents();
    ui::Form2& w = form2();
    EXPECT_EQ(w.size(), QSize(536, 498));
    EXPECT_EQ((QStringList{w.windowTitle(), w.PushButton1->text(), w.PushButton5->text(), w.Frame1->title()}),
              (QStringList{"Fieldtidy", "Start Changing", "Setup Oracle Connection", "Option"}));
    EXPECT_FALSE(w.Combo1->isEditable());

    // 5300-twip columns: the two narrow lists scroll sideways, the table list does not.
    EXPECT_EQ(w.ListView1->horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(w.ListView2->horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(w.ListView3->horizontalScrollBar()->maximum(), 0);

    const std::pair<QWidget*, int> moves[] = {
        {w.PushButton1, cleaning::PointerCustom}, {w.ListView1->viewport(), cleaning::PointerDefault},
        {w.PushButton5, cleaning::PointerCustom}, {w.Frame1, cleaning::PointerDefault},
    };
    for (const auto& [over, pointer] : moves) {
        MoveMouseOver(*over, QPointF(2, 2));
        EXPECT_EQ(w.pointer().pointer(), pointer) << over->objectName().toStdString();
    }

    w.close();
    EXPECT_EQ(windows->endCalls, 1);
    EXPECT_FALSE(windows->form().isVisible());
}

// Clicks, direct handler calls, button presses and hovering during a fill are held off: the fill
// ends with the fields of the table it started for, once each, under the busy pointer. A load
// started meanwhile (the connection window's "Next >") takes over instead.
TEST_P(Form2Scenario, InputDuringAFillIsHeldOff)
{
    const QStringList wideFields = openWideAndNarrow();
    ui::Form2& w = form2();
    bool busyInside = false;
    int pointerInside = -1;
    QTimer::singleShot(0, &w, [&] {
        busyInside = w.isBusy();
        ClickEntry(*w.ListView1, "NARROW");
        ClickEntry(*w.ListView2, "C02");
        w.ListView1_Click();
        w.ListView2_Click();
        w.PushButton1->click();
        w.PushButton5->click();
        MoveMouseOver(*w.PushButton1);
        pointerInside = w.pointer().pointer();
    });
    ClickEntry(*w.ListView1, "WIDE");

    EXPECT_TRUE(busyInside);
    EXPECT_EQ(pointerInside, cleaning::PointerBusy);
    EXPECT_EQ(w.ListView1->currentText(), QStringLiteral("WIDE"));
    EXPECT_EQ(w.ListView2->entries(), wideFields);
    EXPECT_EQ(Sorted(w.ListView3->entries()), (QStringList{"w1", "w2"}));
    EXPECT_TRUE(dialogs().messages.isEmpty() && dialogs().prompts.isEmpty() && w.isVisible() && !w.isBusy());
    EXPECT_EQ(w.pointer().pointer(), cleaning::PointerDefault);

    TestDatabase other(TestEngine::Sqlite);
    MakeTable(other, "OTHER", {"X"}, {"o1"});
    QTimer::singleShot(0, &w, [&] {
        windows->enter(other.profile());
        w.Form_Load();
    });
    ClickEntry(*w.ListView1, "NARROW");
    EXPECT_EQ(allEntries(), (QStringList{"OTHER", "X", "o1"}));
    EXPECT_EQ(w.pointer().pointer(), cleaning::PointerDefault);
    EXPECT_FALSE(w.isBusy());
}

// Failures where no trap is above: reported once with the handler and the step, the pointer back
// to default, the window still usable.
TEST_P(Form2Scenario, FailuresOfClicksAndLoadsAreReported)
{
    openWideAndNarrow();
    ui::Form2& w = form2();
    auto expectReport = [&](const char* tag) {
        EXPECT_EQ(ReportTags(dialogs()), QStringList{tag});
        EXPECT_FALSE(dialogs().reports.empty() || dialogs().reports.front().description.isEmpty());
        EXPECT_EQ(w.pointer().pointer(), cleaning::PointerDefault);
        EXPECT_FALSE(w.isBusy());
        dialogs().reports.clear();
    };

    db().exec(QStringLiteral("DROP TABLE \"NARROW\""));
    ClickEntry(*w.ListView1, "NARROW");
    expectReport("Form2.ListView1_Click at 106");

    ClickEntry(*w.ListView1, "WIDE");
    db().exec(QStringLiteral("DROP TABLE \"WIDE\""));
    ClickEntry(*w.ListView2, "C02");
    expectReport("Form2.ListView2_Click at 106");

    // "Setup Oracle Connection" reloading with entries that do not connect.
    windows->enter(db::ConnectionProfile{db().filePath() + QStringLiteral(".missing"), {}, {}});
    w.PushButton5_Click();
    expectReport("Form2.PushButton5_Click at 104");
    EXPECT_TRUE(windows->form().isVisible() && !w.isVisible());
}

// The drop-down holds its input while a run or a fill is going, as the lists do: wheel turns queued
// before the run, and wheel, keys and clicks sent during it, leave the chosen operation alone.
// Afterwards the same wheel turn works again.
TEST_P(Form2Scenario, DropDownHoldsItsInputDuringRunsAndFills)
{
    openWideAndNarrow();
    ui::Form2& w = form2();
    const int chosen = 1;   // "Replace All Spaces in Selected Field With...": one question
    w.Combo1->setCurrentIndex(chosen);
    const QPointF at(w.Combo1->width() / 2.0, w.Combo1->height() / 2.0);
    auto wheel = [&] {
        return new QWheelEvent(at, w.Combo1->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                               Qt::NoScrollPhase, false);
    };
    auto tryEverything = [&] {
        QApplication::sendEvent(w.Combo1, std::unique_ptr<QWheelEvent>(wheel()).get());
        PressKey(*w.Combo1, Qt::Key_Down);
        PressKey(*w.Combo1, Qt::Key_End);
        for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent click(type, at, w.Combo1->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(w.Combo1, &click);
        }
    };

    const struct {
        const char* name;
        std::function<void()> start;
    } cases[] = {
        {"a run", [&] { w.PushButton1->click(); }},
        {"a preview's dry run", [&] { w.previewAction()->trigger(); }},
        {"a table click", [&] { ClickEntry(*w.ListView1, "NARROW"); }},
        {"a field click", [&] { ClickEntry(*w.ListView2, "B"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs().answers = {QStringLiteral("_")};
        PreviewWindowWatch watch(PreviewWindowWatch::Press::Close, {});
        QCoreApplication::postEvent(w.Combo1, wheel());
        QCoreApplication::postEvent(w.Combo1, wheel());
        bool heldInside = false;
        QTimer::singleShot(0, &w, [&] {
            heldInside = w.isBusy() && w.Combo1->inputHeld();
            tryEverything();
        });
        c.start();
        EXPECT_TRUE(heldInside);
        EXPECT_EQ(w.Combo1->currentIndex(), chosen);
        EXPECT_FALSE(w.Combo1->inputHeld());
    }
    QApplication::sendEvent(w.Combo1, std::unique_ptr<QWheelEvent>(wheel()).get());
    EXPECT_EQ(w.Combo1->currentIndex(), chosen + 1) << "the wheel works when nothing runs";
}

// Enter, Return and the keypad's Enter press the focused push button in both windows; a key held
// down presses it once, and Enter with Ctrl or Alt is not a press.
TEST_P(Form2Scenario, EnterPressesTheFocusedButton)
{
    MakeTable(db(), "T", {"V"}, {"a b"});
    const struct {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool autoRepeat;
        bool presses;
    } keys[] = {
        {"Return", Qt::Key_Return, Qt::NoModifier, false, true},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, false, true},
        {"Return held down", Qt::Key_Return, Qt::NoModifier, true, false},
        {"Ctrl+Return", Qt::Key_Return, Qt::ControlModifier, false, false},
        {"Alt+Enter", Qt::Key_Enter, Qt::AltModifier | Qt::KeypadModifier, false, false},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        auto press = [&](QPushButton& button) {
            button.window()->show();
            button.setFocus();
            QKeyEvent event(QEvent::KeyPress, k.key, k.modifiers, QString(), k.autoRepeat);
            QApplication::sendEvent(&button, &event);
        };
        windows = std::make_unique<Form1Harness>();
        press(*windows->form().PushButton1);   // "?": the SID help
        EXPECT_EQ(dialogs().messages.size(), k.presses ? 1 : 0);

        windows->next(db().profile());
        int runs = 0;
        QObject::connect(&form2(), &ui::Form2::progressSet, [&](double p) { runs += p == 100.0; });
        press(*form2().PushButton1);   // "Start Changing"
        EXPECT_EQ(runs, k.presses ? 1 : 0);
        db().exec(QStringLiteral("UPDATE \"T\" SET \"V\" = 'a b'"));
    }
}

// The context menus, the three shortcuts, and the marks following "Show Invisible Characters".
TEST_P(Form2Scenario, ContextMenusAndShortcuts)
{
    openWideAndNarrow();
    ui::Form2& w = form2();
    auto texts = [](const QWidget& list) {
        QStringList out;
        for (const QAction* a : list.actions())
            out << a->text() + u' ' + a->shortcut().toString();
        return out;
    };
    const QStringList both = {"Preview Changes... Ctrl+D", "Undo Last Run... Ctrl+Z", "Show Invisible Characters Ctrl+I"};
    EXPECT_EQ(texts(*w.ListView1), QStringList{both[2]});
    EXPECT_EQ(texts(*w.ListView2), both);
    EXPECT_EQ(texts(*w.ListView3), both);
    for (const ui::ReportList* list : {w.ListView1, w.ListView2, w.ListView3})
        EXPECT_EQ(list->contextMenuPolicy(), Qt::ActionsContextMenu);

    EXPECT_TRUE(w.marks().isOn());
    PressOnWindow(w, Qt::Key_I, Qt::ControlModifier);
    EXPECT_FALSE(w.marks().isOn());
    EXPECT_EQ(windows->onDisk(SettingsStore::kShowInvisible), QStringLiteral("0"));
    PressOnWindow(w, Qt::Key_I, Qt::ControlModifier);
    EXPECT_TRUE(w.marks().isOn());

    // Ctrl+D on an operation with a question: the question is asked (and here cancelled).
    w.Combo1->setCurrentIndex(1);
    PressOnWindow(w, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(dialogs().prompts, QStringList{"Replace With:"});
}

// Inside the record loop the window repaints at most every 100 ms.
TEST(Form2Ports, RepaintOnlyIsThrottled)
{
    ui::WindowEventPump pump;
    for (int i = 0; i < 1000; ++i)
        pump.repaintOnly();
    EXPECT_EQ(pump.repaintCount(), 1);
    QThread::msleep(ui::WindowEventPump::kRepaintIntervalMs + 20);
    pump.repaintOnly();
    pump.repaintOnly();
    EXPECT_EQ(pump.repaintCount(), 2);
}

} // namespace ft::test
