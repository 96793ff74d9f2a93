/*
 * A flat, single-selection, non-editable tree widget used as a one-column list whose entries are
 * top-level items. Every entry goes through append, which also makes the first entry current. A
 * Null entry is marked with a data role that the marks delegate reads. Only user clicks and
 * keyboard moves emit clickedByUser, and an InputHold decides which mouse and key events are
 * swallowed while held.
 */
#include "ui/ReportList.h"

#include "ui/InvisibleMarksDelegate.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace ft::ui {

ReportList::ReportList(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    header()->setSectionsClickable(false);
    setColumnCount(1);
    // Only user clicks reach this signal; setCurrentItem called from code does not emit
    // itemClicked.
    connect(this, &QTreeWidget::itemClicked, this, [this] { emit clickedByUser(); });
}

void ReportList::setSingleColumn(const QString& header, int widthPixels)
{
    setColumnCount(1);
    setHeaderLabels({header});
    setColumnWidth(0, widthPixels);
}

QString ReportList::headerText() const
{
    return headerItem() ? headerItem()->text(0) : QString();
}

void ReportList::clearEntries()
{
    clear();
}

QTreeWidgetItem* ReportList::append(const QString& text)
{
    auto* item = new QTreeWidgetItem(QStringList{text});
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    addTopLevelItem(item);
    // A count of 1 means this is the first entry, so a list filled after clearEntries gets a
    // current entry again.
    if (topLevelItemCount() == 1)
        setCurrentItem(item);
    return item;
}

void ReportList::addEntry(const QString& text)
{
    append(text);
}

void ReportList::addNullEntry()
{
    // The role is what tells a Null apart from an empty string, since both have empty text.
    append(QString())->setData(0, InvisibleMarksDelegate::kNullRole, true);
}

bool ReportList::entryIsNull(int row) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    return item && item->data(0, InvisibleMarksDelegate::kNullRole).toBool();
}

QStringList ReportList::entries() const
{
    QStringList out;
    out.reserve(topLevelItemCount());
    for (int i = 0; i < topLevelItemCount(); ++i)
        out << topLevelItem(i)->text(0);
    return out;
}

QString ReportList::currentText() const
{
    const QTreeWidgetItem* item = currentItem();
    return item ? item->text(0) : QString();
}

void ReportList::setCurrentRow(int row)
{
    // An out-of-range row gives no item, so the call does nothing.
    if (QTreeWidgetItem* item = topLevelItem(row))
        setCurrentItem(item);
}

// While input is held, clicks are dropped; the wheel still scrolls, which changes nothing.
bool ReportList::viewportEvent(QEvent* event)
{
    if (InputHold::isMouseEvent(*event) && hold_.drops(*event))
        return true;
    return QTreeWidget::viewportEvent(event);
}

void ReportList::keyPressEvent(QKeyEvent* event)
{
    if (hold_.drops(*event))
        return;
    // The current item is compared around the base handling so that only keys that moved it, such
    // as arrows, report a user change.
    const QTreeWidgetItem* before = currentItem();
    QTreeWidget::keyPressEvent(event);
    if (currentItem() != before)
        emit clickedByUser();
}

} // namespace ft::ui
