#pragma once
// Draws an entry on one line as InvisibleMarks lays it out: marks dimmed, a Null as a dimmed
// italic "NULL". Drawing only: the entry's text (what copying and accessibility read) stays the
// exact value. An entry is a Null when its kNullRole data is true.

#include <QPointer>
#include <QStyledItemDelegate>

namespace ft::ui {

class InvisibleMarksSwitch;

class InvisibleMarksDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kNullRole = Qt::UserRole + 1;

    InvisibleMarksDelegate(const InvisibleMarksSwitch& marks, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    bool marksOn() const;

    QPointer<const InvisibleMarksSwitch> marks_;
};

} // namespace ft::ui
