/*
 * ChangedRecords keeps up to kMaxKept record changes as a dry run reports them. The dialog shows
 * them in two columns, with the outcome's summary above and a note when more records changed than
 * the list holds. Accepting stands for Start Changing; rejecting closes.
 */
#include "ui/PreviewChangesDialog.h"

#include "ui/InvisibleMarksSwitch.h"
#include "ui/RunOutcomeText.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ft::ui {

void ChangedRecords::record(const QString& oldText, const std::optional<QString>& newText)
{
    // A record without new text, or whose new text equals the old, is not a change; past kMaxKept,
    // further changes are not kept.
    if (kept_.size() < kMaxKept && newText && *newText != oldText)
        kept_.append(RecordChange{oldText, *newText});
}

PreviewChangesDialog::PreviewChangesDialog(const QList<RecordChange>& changes, const cleaning::RunOutcome& outcome,
                                           InvisibleMarksSwitch& marks, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(kTitle);
    setObjectName(QStringLiteral("PreviewChanges"));
    resize(640, 420);

    summary_ = new QLabel(RunOutcomeText::previewSummary(outcome), this);
    summary_->setObjectName(QStringLiteral("Summary"));
    summary_->setTextFormat(Qt::PlainText);
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("Changes"));
    list_->setAccessibleName(QStringLiteral("Changes"));
    // The summary doubles as the list's accessible description, so a screen reader announces the
    // counts with the list.
    list_->setAccessibleDescription(summary_->text());
    list_->setColumnCount(2);
    list_->setHeaderLabels({kCurrent, kAfter});
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->header()->setSectionResizeMode(QHeaderView::Stretch);
    list_->header()->setSectionsMovable(false);
    marks.attach(*list_);
    list_->setContextMenuPolicy(Qt::ActionsContextMenu);
    list_->addAction(marks.action());
    addAction(marks.action());
    for (const RecordChange& change : changes) {
        auto* item = new QTreeWidgetItem(QStringList{change.current, change.after});
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        list_->addTopLevelItem(item);
    }
    summary_->setBuddy(list_);

    shownNote_ = new QLabel(QStringLiteral("The list shows the first %1 of them.").arg(RunOutcomeText::count(int(changes.size()))),
                            this);
    shownNote_->setObjectName(QStringLiteral("ShownNote"));
    // Example: 250 records changed and 100 kept shows "the first 100 of them"; when every changed
    // record is kept, the note stays hidden.
    shownNote_->setVisible(outcome.recordsChanged > changes.size());

    auto* buttons = new QDialogButtonBox(this);
    start_ = buttons->addButton(kStart, QDialogButtonBox::AcceptRole);
    close_ = buttons->addButton(kClose, QDialogButtonBox::RejectRole);
    start_->setObjectName(QStringLiteral("StartChanging"));
    close_->setObjectName(QStringLiteral("Close"));
    // Enter alone closes: writing takes a deliberate press of "Start Changing".
    start_->setAutoDefault(true);
    close_->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary_);
    layout->addWidget(list_, 1);
    layout->addWidget(shownNote_);
    layout->addWidget(buttons);
    // Focus starts on Close too, so a stray key press on the focused button does not write.
    close_->setFocus();
}

} // namespace ft::ui
