#pragma once
// The main window: table list, field list, preview, the operation drop-down, "Start Changing",
// "Setup Oracle Connection" and the progress bar.
//
// Everything runs on the user-interface thread. The fills let pending events through; while a fill
// or a run is in progress the window is busy: clicks on the lists and input to the drop-down are
// dropped and the two buttons do nothing, so two fills never mix their entries in one list and the
// operation cannot change under a run. A load started while another load or click is filling (from
// the connection window, say) takes over: the older fill stops.
//
// "Preview Changes..." (Ctrl+D, and the context menus of the field list and the preview) asks the
// operation's questions, runs the run as a dry run and shows what it would change; from there
// "Start Changing" runs it with the same answers. After each run the progress bar says in a few
// words what happened.
//
// Every run that writes is journaled; without its journal it does not start. "Undo Last Run..."
// (Ctrl+Z, and the same context menus) offers the latest run on the current table and field that
// is not undone yet, and restores it from the journal.

#include "ui/AppContext.h"
#include "ui/HeldComboBox.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QGroupBox;
class QProgressBar;
class QPushButton;

namespace ft::frame { class WindowPointer; }
namespace ft::cleaning {
struct RunOutcome;
struct RunRequest;
struct UndoOutcome;
struct UndoRequest;
}

namespace ft::ui {

class Form1;
class InvisibleMarksSwitch;
class ReportList;
class ProgressBarSink;

class Form2 : public QWidget {
    Q_OBJECT
public:
    Form2(AppContext& context, Form1& connectionWindow);
    ~Form2() override;

    // Fills the table list, the operation list and the column headers, then clicks the first table.
    // Failures propagate to the caller (a trapped handler reports them); the pointer is back to
    // default before they do. The connection window runs it when it first shows this window.
    void Form_Load();

    // Handlers. A failure of a list click is reported in the error-report form.
    void ListView1_Click();     // table click: the fields of the current table
    void ListView2_Click();     // field click: the preview of the current field
    void PushButton1_Click();   // "Start Changing"
    void PushButton5_Click();   // "Setup Oracle Connection"
    void PreviewChanges();      // "Preview Changes...": the dry run, then its window
    void UndoLastRun();         // "Undo Last Run...": the latest run on the current field, then its window

    frame::WindowPointer& pointer() { return *pointer_; }

    // The progress value as the run last passed it, unrounded (the bar shows whole percent).
    double lastProgress() const;
    // A fill or a run is in progress.
    bool isBusy() const { return busy_ > 0; }

    // Controls, reachable by tests.
    ReportList* ListView1 = nullptr;   // "Table(s)"
    ReportList* ListView2 = nullptr;   // "Field(s)"
    ReportList* ListView3 = nullptr;   // "First 100 Entries (Preview)"
    QGroupBox* Frame1 = nullptr;       // "Option"
    HeldComboBox* Combo1 = nullptr;
    QPushButton* PushButton1 = nullptr;   // "Start Changing"
    QPushButton* PushButton5 = nullptr;   // "Setup Oracle Connection"
    QProgressBar* ProgressBar1 = nullptr;

    QAction* previewAction() const { return previewAction_; }
    QAction* undoAction() const { return undoAction_; }
    InvisibleMarksSwitch& marks() { return *marks_; }

    static inline const QString kCaption = QStringLiteral("Fieldtidy");
    static inline const QString kTablesHeader = QStringLiteral("Table(s)");
    static inline const QString kFieldsHeader = QStringLiteral("Field(s)");
    static inline const QString kPreviewHeader = QStringLiteral("First 100 Entries (Preview)");
    static constexpr int kColumnTwips = 5300;
    static inline const QString kPreviewChanges = QStringLiteral("Preview Changes...");
    static inline const QString kUndoLastRun = QStringLiteral("Undo Last Run...");

signals:
    // Every progress value a run passes, unrounded.
    void progressSet(double percent);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    class BusyScope;
    class StepLog;

    void buildControls();
    void buildMenus();
    void load();
    void tableClick(StepLog& steps, unsigned long long generation);
    void fieldClick(StepLog& steps, unsigned long long generation);
    void listClick(const ReportList& list, const QString& handler,
                   void (Form2::*fill)(StepLog&, unsigned long long));
    // Runs a routine that has no trap of its own: a failure is reported once with the window's tag
    // for the handler and the step of the routine that failed; the pointer returns to default.
    void runReported(const QString& handler, const std::function<void(StepLog&)>& routine);
    // Run after each pause of a fill: throws when a newer load has taken over meanwhile.
    std::function<void()> supersededCheck(unsigned long long generation);
    // The run for the lists' current entries and the drop-down's operation.
    cleaning::RunRequest currentRequest() const;
    // Runs (or dry-runs) the request with the window's ports and tells its outcome on the bar.
    // A dry run hands each record to onRecord and leaves the preview list as it is. A run that
    // writes records its changes in the journal given.
    cleaning::RunOutcome runCleaning(const cleaning::RunRequest& request,
                                     const std::function<void(const QString&, const std::optional<QString>&)>& onRecord,
                                     cleaning::RunJournal* journal = nullptr);
    void startChanging(const cleaning::RunRequest& request);
    void showOutcome(const cleaning::RunOutcome& outcome, bool dryRun, bool barTextBefore);
    // The bar's text after a run or an undo; nothing leaves it as it was before.
    void showBarText(const std::optional<QString>& text, bool barTextBefore);
    // The journal, or nothing after saying why it cannot be used.
    std::unique_ptr<cleaning::RunJournal> openJournal();
    // "Restore": the undo with the progress bar moving, then the preview read again.
    cleaning::UndoOutcome restoreRun(cleaning::RunJournal& journal, const cleaning::UndoRequest& request);

    AppContext& context_;
    Form1& form1_;
    std::unique_ptr<frame::WindowPointer> pointer_;
    std::unique_ptr<ProgressBarSink> progress_;
    InvisibleMarksSwitch* marks_ = nullptr;
    QAction* previewAction_ = nullptr;
    QAction* undoAction_ = nullptr;
    int busy_ = 0;
    unsigned long long loadGeneration_ = 0;
};

} // namespace ft::ui
