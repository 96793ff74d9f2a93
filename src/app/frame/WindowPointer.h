#pragma once
// The pointer value of one window (0 default, 11 busy, 99 custom) and the hover rules:
// over the background, frames, text fields and lists the pointer becomes 0, over push buttons 99,
// and neither happens while it is 11.

#include "cleaning/RunInterfaces.h"

#include <QCursor>
#include <QHash>
#include <QObject>
#include <optional>

class QWidget;

namespace ft::frame {

class WindowPointer : public QObject, public cleaning::PointerSink {
    Q_OBJECT
public:
    enum class Hover { Background, Button };

    explicit WindowPointer(QWidget& window);
    ~WindowPointer() override;

    void setPointer(int value) override;
    int pointer() const override { return value_; }

    // The image shown for 99; without one the default arrow shows.
    void setCustomCursor(std::optional<QCursor> cursor);
    bool hasCustomCursor() const { return custom_.has_value(); }

    // Applies the hover rule of the given kind whenever the mouse moves over the control.
    void watch(QWidget& control, Hover kind);
    void hover(Hover kind);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyCursor();

    QWidget& window_;
    int value_ = cleaning::PointerDefault;
    std::optional<QCursor> custom_;
    QHash<QObject*, Hover> kinds_;
    QHash<QObject*, QCursor> ownCursors_;
};

} // namespace ft::frame
