#pragma once
// A frame drawn as a plain outline: its inside is its own background colour, as its labels' is.
// Some styles shade a frame's inside (a panel a few steps darker than the window), which leaves a
// white window with a grey frame, and labels with a lighter background than the frame they sit in.
// A style sheet that draws frames itself still does; this only replaces the base style's panel.

#include <QProxyStyle>

class QGroupBox;

namespace ft::ui {

class PlainFrameStyle : public QProxyStyle {
    Q_OBJECT
public:
    // Gives the frame this style; the style is a child of the frame's window, made after the frame,
    // so it outlives it.
    static void applyTo(QGroupBox& frame);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;

private:
    PlainFrameStyle() = default;
};

} // namespace ft::ui
