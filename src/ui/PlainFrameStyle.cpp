/*
 * A proxy style that draws only the group-box frame itself, as a one-pixel outline, and leaves
 * every other element to the base style.
 */
#include "ui/PlainFrameStyle.h"

#include <QGroupBox>
#include <QPainter>
#include <QStyleOption>

namespace ft::ui {

void PlainFrameStyle::applyTo(QGroupBox& frame)
{
    auto* style = new PlainFrameStyle;
    style->setParent(frame.window());
    frame.setStyle(style);
}

void PlainFrameStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const
{
    if (element != PE_FrameGroupBox) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    // The outline is the window colour with its brightness divided by 1.4, with no fill, so the
    // inside keeps the frame's own background.
    painter->setPen(option->palette.color(QPalette::Window).darker(140));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

} // namespace ft::ui
