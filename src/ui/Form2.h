#pragma once
// The main window: table list, field list, preview, the operation drop-down, "Start Changing",
// "Setup Oracle Connection" and the progress bar.
//
// Everything runs on the user-interface thread. The fills let pending events through; while a fill
// or a run is in progress the window is busy: clicks on the lists are dropped and the two buttons
// do nothing, so two fills never mix their entries in one list. A load started while another load
// or click is filling (from the connection window, say) takes over: the older fill stops.

#include "ui/AppContext.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QComboBox;
class QGroupBox;
class QProgressBar;
class QPushButton;

namespace ft::frame { class WindowPointer; }

namespace ft::ui {

class Form1;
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
    QComboBox* Combo1 = nullptr;
    QPushButton* PushButton1 = nullptr;   // "Start Changing"
    QPushButton* PushButton5 = nullptr;   // "Setup Oracle Connection"
    QProgressBar* ProgressBar1 = nullptr;

    static inline const QString kCaption = QStringLiteral("Fieldtidy");
    static inline const QString kTablesHeader = QStringLiteral("Table(s)");
    static inline const QString kFieldsHeader = QStringLiteral("Field(s)");
    static inline const QString kPreviewHeader = QStringLiteral("First 100 Entries (Preview)");
    static constexpr int kColumnTwips = 5300;

signals:
    // Every progress value a run passes, unrounded.
    void progressSet(double percent);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    class BusyScope;
    class StepLog;

    void buildControls();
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

    AppContext& context_;
    Form1& form1_;
    std::unique_ptr<frame::WindowPointer> pointer_;
    std::unique_ptr<ProgressBarSink> progress_;
    int busy_ = 0;
    unsigned long long loadGeneration_ = 0;
};

} // namespace ft::ui
