// The main window on SQLite: the shared scenarios, plus what does not depend on the engine.
#include "Form2Scenarios.h"

#include "ui/ProgressBarSink.h"
#include "ui/WindowEventPump.h"

#include <QGroupBox>
#include <QPushButton>
#include <QScrollBar>
#include <QThread>

namespace ft::test {

FT_INSTANTIATE_SQLITE_ONLY(Form2Scenario);

class Form2WindowTest : public Form2Scenario {
protected:
    // WIDE (40 fields, a few records) and NARROW (A, B), then "Next >".
    void openWideAndNarrow()
    {
        QStringList defs;
        for (int i = 1; i <= 40; ++i) {
            wideFields << QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0'));
            defs << QStringLiteral("\"%1\" varchar(10)").arg(wideFields.last());
        }
        db().exec(QStringLiteral("CREATE TABLE \"WIDE\" (%1)").arg(defs.join(QStringLiteral(", "))));
        db().exec(InsertRows(QStringLiteral("WIDE"), QStringLiteral("C01"), {QStringLiteral("w1"), QStringLiteral("w2")}));
        db().exec(QStringLiteral("CREATE TABLE \"NARROW\" (\"A\" varchar(10), \"B\" varchar(10))"));
        db().exec(InsertRows(QStringLiteral("NARROW"), QStringLiteral("A"), {QStringLiteral("n1")}));
        windows->next(db().profile());
        wideRow = form2().ListView1->entries().indexOf(QStringLiteral("WIDE"));
        narrowRow = form2().ListView1->entries().indexOf(QStringLiteral("NARROW"));
        ASSERT_GE(wideRow, 0);
        ASSERT_GE(narrowRow, 0);
    }

    QStringList wideFields;
    int wideRow = -1;
    int narrowRow = -1;
};

FT_INSTANTIATE_SQLITE_ONLY(Form2WindowTest);

TEST_P(Form2WindowTest, LayoutFollowsTheDesign)
{
    ui::Form2& w = form2();
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.size(), QSize(536, 498));
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Fieldtidy"));

    struct Place {
        QWidget* control;
        QRect rect;
    };
    const Place places[] = {
        {w.ListView1, {8, 8, 520, 178}},     {w.ListView2, {8, 192, 256, 178}},
        {w.ListView3, {272, 192, 256, 178}}, {w.Frame1, {8, 376, 520, 49}},
        {w.Combo1, {16, 16, 489, 23}},       {w.PushButton1, {8, 432, 256, 27}},
        {w.PushButton5, {273, 432, 256, 27}}, {w.ProgressBar1, {8, 467, 520, 27}},
    };
    for (const Place& p : places)
        EXPECT_EQ(p.control->geometry(), p.rect) << p.control->objectName().toStdString();

    EXPECT_EQ(w.PushButton1->text(), QStringLiteral("Start Changing"));
    EXPECT_EQ(w.PushButton5->text(), QStringLiteral("Setup Oracle Connection"));
    EXPECT_EQ(w.Frame1->title(), QStringLiteral("Option"));
    EXPECT_FALSE(w.Combo1->isEditable());
    // Columns are 5300 twips wide: the two narrow lists scroll sideways, the table list does not.
    openWideAndNarrow();
    QApplication::processEvents();
    for (ui::ReportList* list : {w.ListView1, w.ListView2, w.ListView3})
        EXPECT_EQ(list->columnWidth(0), 353);
    EXPECT_EQ(w.ListView1->horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(w.ListView2->horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(w.ListView3->horizontalScrollBar()->maximum(), 0);

    // Tab order among the controls that take focus.
    QStringList chain;
    QWidget* at = w.PushButton1;
    do {
        if ((at->focusPolicy() & Qt::TabFocus) && at->isVisibleTo(&w) && !at->objectName().isEmpty())
            chain << at->objectName();
        at = at->nextInFocusChain();
    } while (at != w.PushButton1);
    EXPECT_EQ(chain, (QStringList{"PushButton1", "PushButton5", "Combo1", "ListView1", "ListView2", "ListView3"}));
}

// The hover rules as the window wires them: the hand over the buttons, the default pointer over
// the window, the frame and the lists, and the busy pointer untouched while a fill runs.
TEST_P(Form2WindowTest, HoverPointerFollowsTheControl)
{
    openWideAndNarrow();
    ui::Form2& w = form2();
    auto moveOver = [](QWidget* widget) {
        const QPointF at(2, 2);
        QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
    };
    const struct {
        QWidget* over;
        int pointer;
    } moves[] = {
        {w.PushButton1, cleaning::PointerCustom}, {w.ListView1->viewport(), cleaning::PointerDefault},
        {w.PushButton5, cleaning::PointerCustom}, {w.Frame1, cleaning::PointerDefault},
    };
    for (const auto& m : moves) {
        moveOver(m.over);
        EXPECT_EQ(w.pointer().pointer(), m.pointer) << m.over->objectName().toStdString();
    }

    w.ListView1->setCurrentRow(wideRow);
    std::vector<int> during;
    QTimer::singleShot(0, &w, [&] {
        moveOver(w.PushButton1);
        during.push_back(w.pointer().pointer());
        moveOver(w.ListView2->viewport());
        during.push_back(w.pointer().pointer());
    });
    w.ListView1_Click();
    EXPECT_EQ(during, (std::vector<int>{cleaning::PointerBusy, cleaning::PointerBusy}));
    EXPECT_EQ(w.pointer().pointer(), cleaning::PointerDefault);
}

TEST_P(Form2WindowTest, ClosingEndsTheApplication)
{
    openWideAndNarrow();
    form2().close();
    EXPECT_EQ(windows->endCalls, 1);
    EXPECT_FALSE(windows->form1().isVisible());
}

// Clicks, direct handler calls and button presses arriving while the field list fills are held
// off: the fill ends with the fields of the table it started for, once each.
TEST_P(Form2WindowTest, InputDuringAFillIsHeldOff)
{
    openWideAndNarrow();
    ui::Form2& w = form2();
    w.ListView1->setCurrentRow(wideRow);
    bool busyInside = false;
    int pointerInside = -1;
    QTimer::singleShot(0, &w, [&] {
        busyInside = w.isBusy();
        pointerInside = w.pointer().pointer();
        ClickEntry(*w.ListView1, narrowRow);
        ClickEntry(*w.ListView2, 0);
        w.ListView1_Click();
        w.ListView2_Click();
        w.PushButton1->click();
        w.PushButton5->click();
    });
    w.ListView1_Click();

    EXPECT_TRUE(busyInside);
    EXPECT_EQ(pointerInside, cleaning::PointerBusy);
    EXPECT_EQ(w.ListView1->currentText(), QStringLiteral("WIDE"));
    EXPECT_EQ(w.ListView2->entries(), wideFields);
    EXPECT_EQ(w.ListView2->currentText(), QStringLiteral("C01"));
    EXPECT_EQ(Sorted(w.ListView3->entries()), (QStringList{"w1", "w2"}));
    EXPECT_TRUE(dialogs().messages.isEmpty());
    EXPECT_TRUE(dialogs().prompts.isEmpty());
    EXPECT_TRUE(dialogs().reports.empty());
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(windows->form1().isVisible());
    EXPECT_EQ(w.pointer().pointer(), cleaning::PointerDefault);
    EXPECT_FALSE(w.isBusy());

    // Once the fill is over the same click goes through.
    ClickEntry(*w.ListView1, narrowRow);
    EXPECT_EQ(w.ListView1->currentText(), QStringLiteral("NARROW"));
    EXPECT_EQ(w.ListView2->entries(), (QStringList{"A", "B"}));
    EXPECT_EQ(w.ListView3->entries(), QStringList{"n1"});
    ClickEntry(*w.ListView2, 1);
    EXPECT_EQ(w.ListView3->entries(), QStringList{""});
}

// A load started while a click is filling (the connection window's "Next >" does that) takes
// over; the click's fill stops, so nothing of the old table is mixed into the new lists.
TEST_P(Form2WindowTest, ALoadDuringAFillTakesOver)
{
    openWideAndNarrow();
    TestDatabase other(TestEngine::Sqlite);
    other.exec(QStringLiteral("CREATE TABLE \"OTHER\" (\"X\" varchar(10))"));
    other.exec(InsertRows(QStringLiteral("OTHER"), QStringLiteral("X"), {QStringLiteral("o1")}));
    ui::Form2& w = form2();
    w.ListView1->setCurrentRow(wideRow);
    QTimer::singleShot(0, &w, [&] {
        windows->enter(other.profile());
        w.Form_Load();
    });
    w.ListView1_Click();

    EXPECT_EQ(w.ListView1->entries(), QStringList{"OTHER"});
    EXPECT_EQ(w.ListView2->entries(), QStringList{"X"});
    EXPECT_EQ(w.ListView3->entries(), QStringList{"o1"});
    EXPECT_TRUE(dialogs().reports.empty());
    EXPECT_EQ(w.pointer().pointer(), cleaning::PointerDefault);
    EXPECT_FALSE(w.isBusy());
}

// A second press of "Start Changing" while the run is going is ignored: one question, one pass.
TEST_P(Form2WindowTest, ASecondPressDuringARunIsIgnored)
{
    db().exec(QStringLiteral("CREATE TABLE \"T\" (\"V\" varchar(20))"));
    db().exec(InsertRows(QStringLiteral("T"), QStringLiteral("V"), {QStringLiteral("a b"), QStringLiteral("c d")}));
    windows->next(db().profile());
    ui::Form2& w = form2();
    w.Combo1->setCurrentIndex(w.Combo1->findText(QStringLiteral("Replace All Spaces in Selected Field With...")));
    dialogs().answers = {QStringLiteral("_"), QStringLiteral("-")};
    bool busyInside = false;
    QTimer::singleShot(0, &w, [&] {
        busyInside = w.isBusy();
        w.PushButton1->click();
    });
    w.PushButton1->click();

    EXPECT_TRUE(busyInside);
    EXPECT_EQ(dialogs().prompts, QStringList{"Replace With:"});
    EXPECT_EQ(db().texts(QStringLiteral("T"), QStringLiteral("V")), (QStringList{"a_b", "c_d"}));
    EXPECT_EQ(Sorted(w.ListView3->entries()), (QStringList{"a_b", "c_d"}));
}

// Failures where no trap is above: reported once in the error-report form with the handler and the
// step, the pointer back to default, the window still usable.
TEST_P(Form2WindowTest, FailuresOfClicksAndLoadsAreReported)
{
    openWideAndNarrow();
    ui::Form2& w = form2();

    db().exec(QStringLiteral("DROP TABLE \"NARROW\""));
    windows->clickTable(QStringLiteral("NARROW"));
    EXPECT_EQ(ReportTags(dialogs()), QStringList{"Form2.ListView1_Click at 106"});
    EXPECT_EQ(w.pointer().pointer(), cleaning::PointerDefault);
    EXPECT_FALSE(w.isBusy());

    windows->clickTable(QStringLiteral("WIDE"));
    db().exec(QStringLiteral("DROP TABLE \"WIDE\""));
    dialogs().reports.clear();
    windows->clickField(QStringLiteral("C02"));
    EXPECT_EQ(ReportTags(dialogs()), QStringList{"Form2.ListView2_Click at 106"});
    EXPECT_EQ(w.pointer().pointer(), cleaning::PointerDefault);
    ASSERT_FALSE(dialogs().reports.empty());
    EXPECT_FALSE(dialogs().reports.front().description.isEmpty());

    // "Setup Oracle Connection" reloading with entries that do not connect: step 104.
    dialogs().reports.clear();
    windows->enter(db::ConnectionProfile{db().filePath() + QStringLiteral(".missing"), {}, {}});
    w.PushButton5_Click();
    EXPECT_EQ(ReportTags(dialogs()), QStringList{"Form2.PushButton5_Click at 104"});
    EXPECT_TRUE(windows->form1().isVisible());
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.pointer().pointer(), cleaning::PointerDefault);
}

TEST(Form2Ports, ProgressBarShowsWholePercentAndKeepsTheValue)
{
    QProgressBar bar;
    bar.setRange(0, 100);
    ui::ProgressBarSink sink(bar);
    std::vector<double> heard;
    sink.onProgress = [&](double p) { heard.push_back(p); };
    const struct {
        double passed;
        int shown;
    } cases[] = {{100.0 / 3.0, 33}, {200.0 / 3.0, 67}, {99.5, 100}, {100.0, 100}, {0.4, 0}};
    for (const auto& c : cases) {
        sink.setProgress(c.passed);
        EXPECT_EQ(bar.value(), c.shown) << c.passed;
        EXPECT_DOUBLE_EQ(sink.lastProgress(), c.passed);
    }
    EXPECT_EQ(heard.size(), std::size(cases));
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
