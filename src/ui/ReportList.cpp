#include "ui/ReportList.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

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

void ReportList::addEntry(const QString& text)
{
    auto* item = new QTreeWidgetItem(QStringList{text});
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    addTopLevelItem(item);
    if (topLevelItemCount() == 1)
        setCurrentItem(item);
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
    if (QTreeWidgetItem* item = topLevelItem(row))
        setCurrentItem(item);
}

// A press dropped while held must also drop its release, or the list would see half a click.
void ReportList::mousePressEvent(QMouseEvent* event)
{
    pressedWhileHeld_ = inputHeld_;
    if (inputHeld_) {
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

void ReportList::mouseReleaseEvent(QMouseEvent* event)
{
    if (inputHeld_ || pressedWhileHeld_) {
        pressedWhileHeld_ = false;
        event->accept();
        return;
    }
    QTreeWidget::mouseReleaseEvent(event);
}

void ReportList::mouseDoubleClickEvent(QMouseEvent* event)
{
    pressedWhileHeld_ = inputHeld_;
    if (inputHeld_) {
        event->accept();
        return;
    }
    QTreeWidget::mouseDoubleClickEvent(event);
}

void ReportList::mouseMoveEvent(QMouseEvent* event)
{
    // Dragging with the button down would move the selection.
    if (inputHeld_ || pressedWhileHeld_) {
        event->accept();
        return;
    }
    QTreeWidget::mouseMoveEvent(event);
}

void ReportList::keyPressEvent(QKeyEvent* event)
{
    if (inputHeld_) {
        event->accept();
        return;
    }
    const QTreeWidgetItem* before = currentItem();
    QTreeWidget::keyPressEvent(event);
    if (currentItem() != before)
        emit clickedByUser();
}

} // namespace ft::ui
