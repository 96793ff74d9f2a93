#include "ui/ReportList.h"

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

// While input is held, mouse presses are dropped; a press dropped so takes the rest of its click
// (moves, release) with it, or the list would see half a click or a drag moving the selection.
bool ReportList::viewportEvent(QEvent* event)
{
    const QEvent::Type type = event->type();
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        pressedWhileHeld_ = inputHeld_;
        [[fallthrough]];
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        if (inputHeld_ || pressedWhileHeld_) {
            if (type == QEvent::MouseButtonRelease)
                pressedWhileHeld_ = false;
            event->accept();
            return true;
        }
        break;
    default:
        break;
    }
    return QTreeWidget::viewportEvent(event);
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
