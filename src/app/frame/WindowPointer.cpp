#include "app/frame/WindowPointer.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

namespace ft::frame {

WindowPointer::WindowPointer(QWidget& window) : window_(window)
{
    window_.setMouseTracking(true);
    window_.installEventFilter(this);
    connect(&window_, &QObject::destroyed, this, [this](QObject* gone) { kinds_.remove(gone); });
    kinds_.insert(&window_, Hover::Background);
}

WindowPointer::~WindowPointer()
{
    for (auto it = kinds_.cbegin(); it != kinds_.cend(); ++it)
        it.key()->removeEventFilter(this);
}

void WindowPointer::setPointer(int value)
{
    value_ = value;
    applyCursor();
}

void WindowPointer::setCustomCursor(std::optional<QCursor> cursor)
{
    custom_ = std::move(cursor);
    applyCursor();
}

void WindowPointer::watch(QWidget& control, Hover kind)
{
    control.setMouseTracking(true);
    control.installEventFilter(this);
    if (!kinds_.contains(&control)) {
        connect(&control, &QObject::destroyed, this, [this](QObject* gone) {
            kinds_.remove(gone);
            ownCursors_.remove(gone);
        });
    }
    kinds_.insert(&control, kind);
    // Controls with a pointer of their own (a text field's I-beam) get it back when busy ends.
    if (control.testAttribute(Qt::WA_SetCursor))
        ownCursors_.insert(&control, control.cursor());
    applyCursor();
}

void WindowPointer::hover(Hover kind)
{
    if (value_ == cleaning::PointerBusy)
        return;
    setPointer(kind == Hover::Button ? cleaning::PointerCustom : cleaning::PointerDefault);
}

bool WindowPointer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseMove)
        return false;
    const auto it = kinds_.constFind(watched);
    if (it == kinds_.cend())
        return false;
    // A move that a watched control let pass on to its container was already handled there:
    // the window must not undo the hand that a push button just set.
    auto* container = static_cast<QWidget*>(watched);
    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    for (QWidget* under = container->childAt(at); under && under != container; under = under->parentWidget()) {
        if (kinds_.contains(under))
            return false;
    }
    hover(it.value());
    return false;
}

void WindowPointer::applyCursor()
{
    switch (value_) {
    case cleaning::PointerBusy:
        window_.setCursor(Qt::WaitCursor);
        break;
    case cleaning::PointerCustom:
        // Without a loaded image the pointer value is still 99, but the arrow shows.
        window_.setCursor(custom_ ? *custom_ : QCursor(Qt::ArrowCursor));
        break;
    default:
        window_.unsetCursor();
        break;
    }
    // The busy pointer covers the controls too, including those with a pointer of their own.
    for (auto it = ownCursors_.cbegin(); it != ownCursors_.cend(); ++it) {
        QWidget* control = qobject_cast<QWidget*>(it.key());
        if (!control)
            continue;
        if (value_ == cleaning::PointerBusy)
            control->setCursor(Qt::WaitCursor);
        else
            control->setCursor(it.value());
    }
}

} // namespace ft::frame
