#pragma once
// "Undo Last Run": the run an undo would take back, named by its operation, table and field, time
// and the records it changed, with "Restore" (the default button, so Enter restores) and "Cancel".
// "Restore" calls the restore given, then shows what it did below the run; the dialog then only
// closes ("Close"). Standard widgets only, the texts labels, so screen readers read them.

#include "cleaning/RunJournal.h"
#include "cleaning/RunUndo.h"

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;

namespace ft::ui {

class UndoLastRunDialog : public QDialog {
    Q_OBJECT
public:
    // restore runs the undo; it is called at most once and must not throw.
    UndoLastRunDialog(const cleaning::JournalRun& run, std::function<cleaning::UndoOutcome()> restore, QWidget* parent);

    QLabel* runDetails() const { return details_; }
    QLabel* result() const { return result_; }   // hidden until "Restore"
    QPushButton* restoreButton() const { return restore_; }
    QPushButton* cancelButton() const { return cancel_; }

    // The run's lines, as the dialog shows them.
    static QString describe(const cleaning::JournalRun& run);
    // What an undo did, in a sentence or two.
    static QString describe(const cleaning::UndoOutcome& outcome);

    static inline const QString kTitle = QStringLiteral("Undo Last Run");
    static inline const QString kRestore = QStringLiteral("Restore");
    static inline const QString kCancel = QStringLiteral("Cancel");
    static inline const QString kClose = QStringLiteral("Close");

public slots:
    // Closing is held off while the restore is going.
    void reject() override;

private:
    void restore();

    std::function<cleaning::UndoOutcome()> restoreRun_;
    bool restoring_ = false;
    QLabel* details_ = nullptr;
    QLabel* result_ = nullptr;
    QPushButton* restore_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

} // namespace ft::ui
