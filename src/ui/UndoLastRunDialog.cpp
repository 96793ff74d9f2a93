/*
 * Shows a journalled run and lets the user undo it once. The constructor lays out labels for the
 * run, a note and a hidden result, plus Restore and Cancel buttons. Restore calls the given
 * function directly and disables both buttons while it runs. Afterwards the dialog becomes a plain
 * report that offers only Close. restoring_ blocks a second restore and any reject while the
 * function runs.
 */
#include "ui/UndoLastRunDialog.h"

#include "ui/RunOutcomeText.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ft::ui {

QString UndoLastRunDialog::describe(const cleaning::JournalRun& run)
{
    QStringList lines{
        QStringLiteral("Operation: ") + run.operation,
        QStringLiteral("Table and field: %1.%2").arg(run.table, run.field),
        QStringLiteral("Time: %1 (local time)").arg(run.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))),
        QStringLiteral("Records changed: ") + RunOutcomeText::count(run.recordsChanged),
    };
    // Answers go in as the second line, after the operation, and only when the run had any; each
    // one is quoted, so a and b give "a", "b".
    if (!run.answers.isEmpty())
        lines.insert(1, QStringLiteral("Answers: \"%1\"").arg(run.answers.join(QStringLiteral("\", \""))));
    return lines.join(u'\n');
}

QString UndoLastRunDialog::describe(const cleaning::UndoOutcome& outcome)
{
    // An undo that did not complete reports only its failure, without counts.
    if (!outcome.completed)
        return QStringLiteral("The undo stopped and nothing was written: ") + outcome.failure;
    QStringList lines{RunOutcomeText::restoredCounts(outcome) + u'.'};
    if (outcome.changedSince > 0)
        lines << cleaning::RunUndo::changedSince(outcome.changedSince) + u'.';
    if (outcome.refused > 0)
        lines << cleaning::RunUndo::refused(outcome.refused);
    if (!outcome.failure.isEmpty())   // restored all the same; the journal could not say so
        lines << outcome.failure;
    return lines.join(u'\n');
}

UndoLastRunDialog::UndoLastRunDialog(const cleaning::JournalRun& run, std::function<cleaning::UndoOutcome()> restore,
                                     QWidget* parent)
    : QDialog(parent), restoreRun_(std::move(restore))
{
    setWindowTitle(kTitle);
    setObjectName(QStringLiteral("UndoLastRun"));

    auto makeLabel = [this](const QString& text, const char* name) {
        auto* label = new QLabel(text, this);
        label->setObjectName(QString::fromLatin1(name));
        // Plain text, so journal values such as table or field names are never read as rich text.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        return label;
    };
    details_ = makeLabel(describe(run), "Run");
    auto* note = makeLabel(QStringLiteral("\"Restore\" gives each record the run changed the value it held before; "
                                          "records changed since the run are left as they are."),
                           "Note");
    result_ = makeLabel(QString(), "Result");
    // Stays hidden until restore() fills it.
    result_->hide();

    auto* buttons = new QDialogButtonBox(this);
    restore_ = buttons->addButton(kRestore, QDialogButtonBox::ActionRole);
    cancel_ = buttons->addButton(kCancel, QDialogButtonBox::RejectRole);
    restore_->setObjectName(QStringLiteral("Restore"));
    cancel_->setObjectName(QStringLiteral("Cancel"));
    restore_->setDefault(true);
    connect(restore_, &QPushButton::clicked, this, &UndoLastRunDialog::restore);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(details_);
    layout->addWidget(note);
    layout->addWidget(result_);
    layout->addStretch(1);
    layout->addWidget(buttons);
    setMinimumWidth(420);
    restore_->setFocus();
}

void UndoLastRunDialog::reject()
{
    // While restoring, Escape and the window's close button do nothing.
    if (!restoring_)
        QDialog::reject();
}

void UndoLastRunDialog::restore()
{
    // A second click, or any call after the first restore, stops here because restoreRun_ is
    // cleared after use.
    if (restoring_ || !restoreRun_)
        return;
    restoring_ = true;
    restore_->setEnabled(false);
    cancel_->setEnabled(false);
    // Runs on the GUI thread; if the function lets events through, restoring_ keeps them from
    // starting another restore or closing the dialog.
    const cleaning::UndoOutcome outcome = restoreRun_();
    restoreRun_ = nullptr;   // once: the run is undone, or it stopped and the window says why
    restoring_ = false;

    result_->setText(describe(outcome));
    result_->show();
    restore_->hide();
    // Cancel becomes Close but keeps the reject role, so it simply closes the dialog.
    cancel_->setText(kClose);
    cancel_->setEnabled(true);
    cancel_->setDefault(true);
    cancel_->setFocus();
}

} // namespace ft::ui
