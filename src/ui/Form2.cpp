/*
 * Builds and runs the main window. It has a table list, the field list of the current table and a
 * preview of the current field's values, plus a drop-down of cleaning operations and buttons to
 * run one or go back to the connection window. Each load bumps loadGeneration_, and each fill
 * pumps events through a check that throws FillSuperseded once a newer load or a close has moved
 * the generation on. The entry points swallow that exception. BusyScope counts nested work so
 * input is held until the outermost scope ends. runReported turns other failures into an error
 * report that gives the last step number its StepLog recorded. Runs and undos go through a journal
 * opened for each action, and a preview is a dry run whose answers carry over into the real run.
 */
#include "ui/Form2.h"

#include "app/frame/MainModule.h"
#include "app/frame/WindowPointer.h"
#include "cleaning/CleaningRun.h"
#include "cleaning/OperationCatalog.h"
#include "cleaning/RunUndo.h"
#include "cleaning/TrappedHandler.h"
#include "db/Connection.h"
#include "db/Oracle.h"
#include "ui/EnterPressesButton.h"
#include "ui/FieldPreview.h"
#include "ui/Form1.h"
#include "ui/HeldComboBox.h"
#include "ui/InvisibleMarksSwitch.h"
#include "ui/ListPreviewSink.h"
#include "ui/PlainFrameStyle.h"
#include "ui/PreviewChangesDialog.h"
#include "ui/ProgressBarSink.h"
#include "ui/ReportList.h"
#include "ui/RunOutcomeText.h"
#include "ui/UndoLastRunDialog.h"
#include "ui/WindowEventPump.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>

#include <exception>
#include <iterator>
#include <stdexcept>

namespace ft::ui {

using frame::Twips;

namespace {

// This is the window name used in every error report from this file.
const QString kWindowName = QStringLiteral("Form2");

// Thrown out of a fill whose load has been replaced by a newer one; the entry points swallow it.
struct FillSuperseded {};

QFont ArialBold(double points)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

} // namespace

// The number of the step the outermost routine is in, for the report of a failure.
class Form2::StepLog {
public:
    // Only the most recent step number is kept, so a report gives the step that was entered last.
    void at(int number) { number_ = number; }
    int number() const { return number_; }

private:
    int number_ = 0;
};

// While a fill, a run or an undo is in progress: list clicks and drop-down input are dropped, the
// buttons, "Preview Changes..." and "Undo Last Run..." do nothing.
class Form2::BusyScope {
public:
    // The counter makes scopes nest. For example, busy_ going 0→1 holds input, 1→2 and back to 1
    // change nothing, and only 1→0 releases it.
    explicit BusyScope(Form2& window) : window_(window)
    {
        if (window_.busy_++ == 0)
            hold(true);
    }
    ~BusyScope()
    {
        if (--window_.busy_ == 0)
            hold(false);
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    void hold(bool held)
    {
        // Only the lists, the drop-down and the two actions are held. The buttons instead check
        // isBusy themselves.
        for (ReportList* list : {window_.ListView1, window_.ListView2, window_.ListView3})
            list->setInputHeld(held);
        window_.Combo1->setInputHeld(held);
        window_.previewAction_->setEnabled(!held);
        window_.undoAction_->setEnabled(!held);
    }
    Form2& window_;
};

Form2::Form2(AppContext& context, Form1& connectionWindow) : context_(context), form1_(connectionWindow)
{
    buildControls();
    pointer_ = std::make_unique<frame::WindowPointer>(*this);
    for (QWidget* background : {static_cast<QWidget*>(this), static_cast<QWidget*>(Frame1),
                                static_cast<QWidget*>(ListView1), static_cast<QWidget*>(ListView2),
                                static_cast<QWidget*>(ListView3)})
        pointer_->watch(*background, frame::WindowPointer::Hover::Background);
    // Mouse moves over a list reach its viewport, not the list itself.
    for (ReportList* list : {ListView1, ListView2, ListView3})
        pointer_->watch(*list->viewport(), frame::WindowPointer::Hover::Background);
    pointer_->watch(*PushButton1, frame::WindowPointer::Hover::Button);
    pointer_->watch(*PushButton5, frame::WindowPointer::Hover::Button);

    // Each progress value reaching the sink is also sent out as the progressSet signal.
    progress_ = std::make_unique<ProgressBarSink>(*ProgressBar1);
    progress_->onProgress = [this](double percent) { emit progressSet(percent); };

    connect(ListView1, &ReportList::clickedByUser, this, &Form2::ListView1_Click);
    connect(ListView2, &ReportList::clickedByUser, this, &Form2::ListView2_Click);
    connect(PushButton1, &QPushButton::clicked, this, &Form2::PushButton1_Click);
    connect(PushButton5, &QPushButton::clicked, this, &Form2::PushButton5_Click);
    // Menus are built after the controls because they attach to the three lists.
    buildMenus();
    EnterPressesButton::installOn(*this);
}

Form2::~Form2() = default;

void Form2::buildControls()
{
    setWindowTitle(kCaption);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(Twips(8040), Twips(7470));
    setFont(ArialBold(9));

    auto makeList = [this](int left, int top, int width, int height) {
        auto* list = new ReportList(this);
        list->setGeometry(Twips(left), Twips(top), Twips(width), Twips(height));
        list->setFont(ArialBold(9));
        return list;
    };
    ListView1 = makeList(120, 120, 7800, 2670);
    ListView2 = makeList(120, 2880, 3840, 2670);
    ListView3 = makeList(4080, 2880, 3840, 2670);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView2->setObjectName(QStringLiteral("ListView2"));
    ListView3->setObjectName(QStringLiteral("ListView3"));
    // These headers and widths are set again on every load.
    ListView1->setSingleColumn(kTablesHeader, Twips(kColumnTwips));
    ListView2->setSingleColumn(kFieldsHeader, Twips(kColumnTwips));
    ListView3->setSingleColumn(kPreviewHeader, Twips(kColumnTwips));

    Frame1 = new QGroupBox(QStringLiteral("Option"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(Twips(120), Twips(5640), Twips(7800), Twips(735));
    PlainFrameStyle::applyTo(*Frame1);

    Combo1 = new HeldComboBox(Frame1);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(false);
    Combo1->setGeometry(Twips(240), Twips(240), Twips(7335), Twips(345));

    auto makeButton = [this](const QString& caption, int left, const char* name) {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(QString::fromLatin1(name));
        button->setGeometry(Twips(left), Twips(6480), Twips(3840), Twips(405));
        button->setFont(ArialBold(11.25));
        button->setAutoDefault(false);
        return button;
    };
    PushButton1 = makeButton(QStringLiteral("Start Changing"), 120, "PushButton1");
    PushButton5 = makeButton(QStringLiteral("Setup Oracle Connection"), 4095, "PushButton5");

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    // No percent: the bar's text is the last run's outcome, and there is none before the first run.
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setGeometry(Twips(120), Twips(7005), Twips(7800), Twips(405));

    // Each widget is chained to the next, so the eight widgets take seven setTabOrder calls.
    QWidget* const order[] = {PushButton1, PushButton5, ProgressBar1, Frame1, Combo1, ListView1, ListView2, ListView3};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
}

void Form2::buildMenus()
{
    marks_ = new InvisibleMarksSwitch(context_.settings, context_.dialogs, this);
    previewAction_ = new QAction(kPreviewChanges, this);
    // With WindowShortcut, Ctrl+D and Ctrl+Z work while focus is anywhere in this window.
    previewAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    previewAction_->setShortcutContext(Qt::WindowShortcut);
    connect(previewAction_, &QAction::triggered, this, &Form2::PreviewChanges);
    undoAction_ = new QAction(kUndoLastRun, this);
    undoAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    undoAction_->setShortcutContext(Qt::WindowShortcut);
    connect(undoAction_, &QAction::triggered, this, &Form2::UndoLastRun);
    addAction(previewAction_);
    addAction(undoAction_);
    addAction(marks_->action());

    for (ReportList* list : {ListView1, ListView2, ListView3}) {
        marks_->attach(*list);
        list->setContextMenuPolicy(Qt::ActionsContextMenu);
        // The table list gets only the marks action. The field and preview lists also get "Preview
        // Changes..." and "Undo Last Run...".
        if (list != ListView1)
            list->addActions({previewAction_, undoAction_});
        list->addAction(marks_->action());
    }
}

double Form2::lastProgress() const
{
    return progress_->lastProgress();
}

void Form2::Form_Load()
{
    // Any failure other than FillSuperseded leaves here for the caller to handle.
    try {
        load();
    } catch (const FillSuperseded&) {
        // A newer load has done the work.
    }
}

std::function<void()> Form2::supersededCheck(unsigned long long generation)
{
    // The generation is captured by value. For example, a load given 3 goes on until a newer load
    // or a close makes loadGeneration_ 4, and then its next check throws.
    return [this, generation] {
        if (generation != loadGeneration_)
            throw FillSuperseded{};
    };
}

void Form2::load()
{
    // The generation is bumped before anything else, so every fill still running from an earlier
    // load is superseded from this point.
    const unsigned long long generation = ++loadGeneration_;
    BusyScope busy(*this);

    frame::ApplySystemColours(*this);
    setWindowIcon(form1_.windowIcon());
    frame::CentreWindow(*this);
    pointer_->setCustomCursor(frame::HandCursor(context_.applicationFolder));
    setWindowTitle(kCaption);

    ListView1->clearEntries();
    WindowEventPump pump(supersededCheck(generation));
    // Each table name is added as it arrives, and events are pumped between names, so the
    // superseded check runs during the fill.
    db::FillTableList(form1_.profile(), db::TableListTarget{
                                            [this](const QString& name) { ListView1->addEntry(name); },
                                            [&pump] { pump.processEvents(); },
                                        });

    Combo1->clear();
    Combo1->addItems(cleaning::OperationCatalog::names());
    // The first operation in the catalog is selected on every load.
    Combo1->setCurrentIndex(0);

    ListView1->setSingleColumn(kTablesHeader, Twips(kColumnTwips));
    ListView2->setSingleColumn(kFieldsHeader, Twips(kColumnTwips));
    ListView3->setSingleColumn(kPreviewHeader, Twips(kColumnTwips));

    // When there is at least one table, the field list and preview follow it in a cascade. The
    // inner StepLog's numbers are never reported, because load has no runReported around it.
    if (ListView1->entryCount() > 0) {
        StepLog inner;
        tableClick(inner, generation);
    }
}

// The table fill opens its own connection from the profile in the connection window and reads the
// column names of the current table. It clears both lower lists before adding the names one by
// one. The busy pointer is reset on both success and failure.
void Form2::tableClick(StepLog& steps, unsigned long long generation)
{
    try {
        steps.at(100);
        db::Connection connection;
        steps.at(102);
        pointer_->setPointer(cleaning::PointerBusy);
        steps.at(104);
        connection.setMode(db::adModeReadWrite);
        connection.open(db::BuildConnectionString(form1_.profile()));
        steps.at(106);
        const QStringList names = connection.columnNames(ListView1->currentText());
        steps.at(108);
        ListView2->clearEntries();
        ListView3->clearEntries();
        steps.at(110);
        WindowEventPump pump(supersededCheck(generation));
        // Events are pumped before each name, so a superseded fill stops between names and leaves
        // the list partly filled.
        for (const QString& name : names) {
            pump.processEvents();
            ListView2->addEntry(name);
        }
        steps.at(112);
        pointer_->setPointer(cleaning::PointerDefault);
        steps.at(114);
        // Any field listed leads straight on to the preview fill, with its own inner step log.
        if (ListView2->entryCount() > 0) {
            StepLog inner;
            fieldClick(inner, generation);
        }
        steps.at(116);
    } catch (...) {
        pointer_->setPointer(cleaning::PointerDefault);
        // FillSuperseded also passes through here after the pointer reset, on its way up to the
        // entry point.
        throw;
    }
}

void Form2::fieldClick(StepLog& steps, unsigned long long generation)
{
    ListPreviewSink preview(*ListView3);
    WindowEventPump pump(supersededCheck(generation));
    // FieldPreview records each of its step numbers in this StepLog, so a failed preview is
    // reported with FieldPreview's own number, such as 106.
    FieldPreview::fill(form1_.profile(), ListView1->currentText(), ListView2->currentText(),
                       FieldPreview::Target{preview, pump, *pointer_}, [&steps](int number) { steps.at(number); });
}

void Form2::runReported(const QString& handler, const std::function<void(StepLog&)>& routine)
{
    StepLog steps;
    std::exception_ptr failure;
    try {
        routine(steps);
    } catch (const FillSuperseded&) {
        return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        return;
    // The pointer is reset before the report, since the routine may have failed while busy.
    pointer_->setPointer(cleaning::PointerDefault);
    context_.dialogs.showErrorReport(cleaning::ErrorReport{cleaning::describeFailure(failure),
                                                           cleaning::HandlerTag{kWindowName, handler},
                                                           steps.number()});
}

// A direct click on a list: ignored while a fill runs; a failure is reported, not raised.
void Form2::listClick(const ReportList& list, const QString& handler,
                      void (Form2::*fill)(StepLog&, unsigned long long))
{
    // Clicks are dropped while busy or when the list has no current entry. The fill gets the
    // current generation, so any later load supersedes it.
    if (isBusy() || !list.hasCurrent())
        return;
    runReported(handler, [this, fill](StepLog& steps) {
        BusyScope busy(*this);
        (this->*fill)(steps, loadGeneration_);
    });
}

void Form2::ListView1_Click()
{
    listClick(*ListView1, QStringLiteral("ListView1_Click"), &Form2::tableClick);
}

void Form2::ListView2_Click()
{
    listClick(*ListView2, QStringLiteral("ListView2_Click"), &Form2::fieldClick);
}

cleaning::RunRequest Form2::currentRequest() const
{
    cleaning::RunRequest request;
    request.table = ListView1->currentText();
    request.field = ListView2->currentText();
    // Fields listed without a current table are left from an earlier connection: nothing to run on.
    request.fieldListCount = ListView1->hasCurrent() ? ListView2->entryCount() : 0;
    request.operation = Combo1->currentText();
    request.profile = form1_.profile();
    return request;
}

cleaning::RunOutcome Form2::runCleaning(const cleaning::RunRequest& request,
                                        const std::function<void(const QString&, const std::optional<QString>&)>& onRecord,
                                        cleaning::RunJournal* journal)
{
    // The last outcome does not speak for this run.
    const bool barTextBefore = ProgressBar1->isTextVisible();
    ProgressBar1->setTextVisible(false);

    // A dry run leaves the preview list as it is; a run refreshes it.
    ListPreviewSink list(*ListView3);
    WindowEventPump events;
    cleaning::RunPorts ports{context_.dialogs, context_.dialogs, *progress_, list, *pointer_, context_.dialogs, events};
    // For a real run, onRecord is empty and the journal is set. A preview instead passes a
    // recorder and no journal.
    ports.dryRunRecord = onRecord;
    ports.journal = journal;
    const cleaning::RunOutcome outcome = cleaning::CleaningRun(ports).run(request);
    showOutcome(outcome, request.dryRun, barTextBefore);
    return outcome;
}

void Form2::showOutcome(const cleaning::RunOutcome& outcome, bool dryRun, bool barTextBefore)
{
    showBarText(RunOutcomeText::afterRun(outcome, dryRun), barTextBefore);
}

void Form2::showBarText(const std::optional<QString>& text, bool barTextBefore)
{
    // When the run gives no text, the bar goes back to showing or hiding its text as it did before
    // the run.
    if (!text) {
        ProgressBar1->setTextVisible(barTextBefore);
        return;
    }
    QString format = *text;
    // For example, "50% done" becomes "50%% done", which the bar shows as "50% done".
    format.replace(QLatin1Char('%'), QStringLiteral("%%"));   // the bar reads % as a placeholder
    ProgressBar1->setFormat(format);
    ProgressBar1->setTextVisible(true);
}

std::unique_ptr<cleaning::RunJournal> Form2::openJournal()
{
    try {
        // A missing hook is reported the same way as a journal that fails to open.
        if (!context_.openJournal)
            throw std::runtime_error("There is no journal of runs");
        return context_.openJournal();
    } catch (const std::exception& e) {
        // Only std::exception is caught here. The message tells the user nothing was changed, and
        // the caller gets null.
        context_.dialogs.showMessage(QStringLiteral("%1. Nothing was changed.").arg(QString::fromUtf8(e.what())));
        return nullptr;
    }
}

void Form2::startChanging(const cleaning::RunRequest& request)
{
    // A run that could not be undone is not started.
    const std::unique_ptr<cleaning::RunJournal> journal = openJournal();
    if (!journal)
        return;
    // Step 100 is recorded before BusyScope is entered, so a failure while entering it is reported
    // as step 100.
    runReported(cleaning::CleaningRun::kHandlerName, [&](StepLog& steps) {
        steps.at(100);
        BusyScope busy(*this);
        runCleaning(request, {}, journal.get());
    });
}

void Form2::PushButton1_Click()
{
    if (isBusy())
        return;
    startChanging(currentRequest());
}

void Form2::PreviewChanges()
{
    if (isBusy())
        return;
    // The request is taken once, so the preview and any run that follows it use the same table,
    // field, operation and profile.
    const cleaning::RunRequest request = currentRequest();
    ChangedRecords changed;
    std::optional<cleaning::RunOutcome> outcome;
    runReported(QStringLiteral("PreviewChanges"), [&](StepLog& steps) {
        steps.at(100);
        BusyScope busy(*this);
        cleaning::RunRequest dryRun = request;
        dryRun.dryRun = true;
        // Every record the dry run would change is collected for the preview dialog.
        outcome = runCleaning(dryRun, [&changed](const QString& oldText, const std::optional<QString>& newText) {
            changed.record(oldText, newText);
        });
    });
    // Cancelled, refused or stopped: the run has said what there is to say.
    if (!outcome || outcome->end != cleaning::RunEnd::Completed)
        return;

    PreviewChangesDialog dialog(changed.kept(), *outcome, *marks_, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The same run, with the answers the preview went on: nothing is asked again.
    cleaning::RunRequest run = request;
    // The real run reuses the dry run's answers, so it is not asked again.
    run.answers = outcome->answers;
    startChanging(run);
}

void Form2::UndoLastRun()
{
    if (isBusy())
        return;
    // Fields listed without a current table are left from an earlier connection.
    if (!ListView1->hasCurrent() || !ListView2->hasCurrent()) {
        context_.dialogs.showMessage(cleaning::CleaningRun::kSelectField);
        return;
    }
    const QString table = ListView1->currentText();
    const QString field = ListView2->currentText();
    const db::ConnectionProfile profile = form1_.profile();
    const std::unique_ptr<cleaning::RunJournal> journal = openJournal();
    if (!journal)
        return;
    std::optional<cleaning::JournalRun> run;
    try {
        // Failures from the journal lookup are shown as a plain message instead of an error
        // report.
        run = journal->latestUndoable(cleaning::JournalTarget(profile), table, field);
    } catch (const std::exception& e) {
        context_.dialogs.showMessage(QString::fromUtf8(e.what()));
        return;
    }
    if (!run) {
        context_.dialogs.showMessage(cleaning::RunUndo::nothingToUndo(table, field));
        return;
    }
    const cleaning::UndoRequest request{profile, *run, false};
    // The dialog runs the restore through this callback. The journal and request it captures live
    // until exec returns.
    UndoLastRunDialog dialog(*run, [&] { return restoreRun(*journal, request); }, this);
    dialog.exec();
}

cleaning::UndoOutcome Form2::restoreRun(cleaning::RunJournal& journal, const cleaning::UndoRequest& request)
{
    cleaning::UndoOutcome outcome;
    // This text stays only if runReported caught a failure before the restore assigned an outcome.
    outcome.failure = QStringLiteral("the undo did not start");
    runReported(QStringLiteral("UndoLastRun"), [&](StepLog& steps) {
        steps.at(100);
        BusyScope busy(*this);
        const bool barTextBefore = ProgressBar1->isTextVisible();
        // The bar text is hidden during the undo and replaced after it, as for a cleaning run.
        ProgressBar1->setTextVisible(false);
        pointer_->setPointer(cleaning::PointerBusy);
        WindowEventPump events;
        outcome = cleaning::RunUndo(journal, {*progress_, events}).restore(request);
        pointer_->setPointer(cleaning::PointerDefault);
        showBarText(RunOutcomeText::afterUndo(outcome), barTextBefore);
        if (!outcome.completed)
            return;   // nothing was written: the preview still shows the field as it is
        // A completed undo refreshes the preview with the current generation, so a later load can
        // still supersede the refresh.
        steps.at(102);
        StepLog inner;
        fieldClick(inner, loadGeneration_);
    });
    return outcome;
}

void Form2::PushButton5_Click()
{
    if (isBusy())
        return;
    // Each trapped step is reported under this window's name, and the next step still runs.
    cleaning::TrappedHandler trap(cleaning::HandlerTag{kWindowName, QStringLiteral("PushButton5_Click")},
                                  context_.dialogs);
    // The connection window is shown before this one hides, and then this window's own load runs
    // again.
    trap.step(100, [this] { form1_.show(); });
    trap.step(102, [this] { hide(); });
    trap.step(104, [this] { Form_Load(); });
}

void Form2::closeEvent(QCloseEvent* event)
{
    event->accept();
    // Fills still running stop at their next pause.
    ++loadGeneration_;
    if (context_.endApplication)
        context_.endApplication();
    else
        QApplication::quit();
}

} // namespace ft::ui
