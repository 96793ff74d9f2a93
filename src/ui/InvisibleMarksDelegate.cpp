/*
 * Paints each entry itself: the style draws background, selection and focus with the text cleared,
 * then the runs InvisibleMarks lays out are drawn one after another, marks and Null dimmed,
 * clipped to the text area with an ellipsis on overflow. sizeHint measures the same runs, so the
 * width asked for matches what paint draws. The switch is read at every paint, so a repaint is all
 * a change needs.
 */
#include "ui/InvisibleMarksDelegate.h"

#include "ui/InvisibleMarks.h"
#include "ui/InvisibleMarksSwitch.h"

#include <QApplication>
#include <QPainter>

namespace ft::ui {
namespace {

const QString kEllipsis = QStringLiteral("\u2026");
constexpr qreal kDimmedOpacity = 0.45;

std::optional<QString> valueOf(const QModelIndex& index)
{
    // A Null comes from the kNullRole flag and not from the display text, so an empty text stays
    // an empty string.
    if (index.data(InvisibleMarksDelegate::kNullRole).toBool())
        return std::nullopt;
    return index.data(Qt::DisplayRole).toString();
}

QFont fontFor(const QFont& base, MarkRun::Kind kind)
{
    QFont font = base;
    if (kind == MarkRun::Kind::Null)
        font.setItalic(true);
    return font;
}

int widthOf(const QList<MarkRun>& runs, const QFont& base)
{
    int width = 0;
    for (const MarkRun& run : runs)
        width += QFontMetrics(fontFor(base, run.kind)).horizontalAdvance(run.text);
    return width;
}

QStyle* styleOf(const QStyleOptionViewItem& option)
{
    return option.widget ? option.widget->style() : QApplication::style();
}

// The room the style gives the text, less the margin it keeps inside it.
int textMargin(const QStyleOptionViewItem& option)
{
    return styleOf(option)->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
}

} // namespace

InvisibleMarksDelegate::InvisibleMarksDelegate(const InvisibleMarksSwitch& marks, QObject* parent)
    : QStyledItemDelegate(parent), marks_(&marks)
{
}

bool InvisibleMarksDelegate::marksOn() const
{
    // Once the switch is destroyed the QPointer is null, and marks stay on.
    return !marks_ || marks_->isOn();
}

void InvisibleMarksDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    opt.text.clear();   // the style draws background, selection and focus; the text is drawn here
    QStyle* style = styleOf(opt);
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

    const QList<MarkRun> runs = InvisibleMarks::layout(valueOf(index), marksOn());
    const int margin = textMargin(opt);
    const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget)
                           .adjusted(margin, 0, -margin, 0);
    if (runs.isEmpty() || area.width() <= 0)
        return;

    // The ink follows the palette group for the item's state, and uses the highlighted-text colour
    // on a selected row so the text stays readable on the selection.
    const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
        : (opt.state & QStyle::State_Active)                                 ? QPalette::Active
                                                                             : QPalette::Inactive;
    const QColor ink = opt.palette.color(group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                      : QPalette::Text);
    QColor dimmed = ink;
    dimmed.setAlphaF(kDimmedOpacity);

    // What does not fit is cut off, and a dimmed ellipsis says so.
    const bool overflows = widthOf(runs, opt.font) > area.width();
    const int ellipsisWidth = overflows ? QFontMetrics(opt.font).horizontalAdvance(kEllipsis) : 0;
    // Example: an area from x 0 to 199 with a 10-pixel ellipsis clips the runs at 189, and the
    // ellipsis fills 190 to 199.
    const int right = area.right() - ellipsisWidth;

    painter->save();
    painter->setClipRect(QRect(area.topLeft(), QPoint(right, area.bottom())));
    int x = area.left();
    for (const MarkRun& run : runs) {
        // A run that starts past the clip edge is skipped; one that straddles it is drawn and cut
        // by the clip.
        if (x > right)
            break;
        const QFont font = fontFor(opt.font, run.kind);
        const int width = QFontMetrics(font).horizontalAdvance(run.text);
        painter->setFont(font);
        painter->setPen(run.kind == MarkRun::Kind::Text ? ink : dimmed);
        painter->drawText(QRect(x, area.top(), width, area.height()),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, run.text);
        x += width;
    }
    if (overflows) {
        // The ellipsis lies outside the runs' clip, so clipping is turned off to draw it.
        painter->setClipping(false);
        painter->setFont(opt.font);
        painter->setPen(dimmed);
        painter->drawText(QRect(right + 1, area.top(), ellipsisWidth, area.height()),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, kEllipsis);
    }
    painter->restore();
}

// One line, whatever the value holds; as wide as its runs.
QSize InvisibleMarksDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    // A sample with an ascender and a descender gives the style's one-line height, whatever the
    // value holds.
    opt.text = QStringLiteral("Xg");
    const QSize line = styleOf(opt)->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), opt.widget);
    const int width = widthOf(InvisibleMarks::layout(valueOf(index), marksOn()), opt.font) + 2 * textMargin(opt);
    // Never narrower than the style's own item size for the sample.
    return QSize(std::max(width, line.width()), line.height());
}

} // namespace ft::ui
