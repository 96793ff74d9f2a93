// The main window on SQLite: the shared scenarios, plus what does not depend on the engine.
#include "Form2Scenarios.h"

#include "ui/WindowEventPump.h"

#include <QGroupBox>
#include <QScrollBar>
#include <QThread>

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
