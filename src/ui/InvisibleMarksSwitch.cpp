/*
 * Keeps the show-marks choice in one checkable action, stores each change in the settings, and
 * tells attached views to repaint through changed.
 */
#include "ui/InvisibleMarksSwitch.h"

#include "app/SettingsStore.h"
#include "cleaning/RunInterfaces.h"
#include "ui/InvisibleMarksDelegate.h"

#include <QAbstractItemView>
#include <QAction>

#include <exception>

namespace ft::ui {

InvisibleMarksSwitch::InvisibleMarksSwitch(SettingsStore& settings, cleaning::Messages& messages, QObject* parent)
    : QObject(parent), settings_(settings), messages_(messages)
{
    // Only a stored "0" turns marks off at start.
    on_ = settings_.read(SettingsStore::kShowInvisible) != QStringLiteral("0");
    action_ = new QAction(kCaption, this);
    action_->setCheckable(true);
    action_->setChecked(on_);
    action_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    action_->setShortcutContext(Qt::WindowShortcut);
    connect(action_, &QAction::toggled, this, &InvisibleMarksSwitch::setOn);
}

void InvisibleMarksSwitch::setOn(bool on)
{
    // Without this guard the toggled signal from setChecked below would call back in here.
    if (on == on_)
        return;
    on_ = on;
    action_->setChecked(on);
    try {
        settings_.write(SettingsStore::kShowInvisible, on ? QStringLiteral("1") : QStringLiteral("0"));
    } catch (const std::exception& e) {
        // The lists still follow the choice; the message is given once, not at every switch.
        if (!failureShown_) {
            failureShown_ = true;
            messages_.showMessage(QString::fromUtf8(e.what()));
        }
    }
    // changed is emitted even when storing failed, so the views follow the choice anyway.
    emit changed(on);
}

void InvisibleMarksSwitch::attach(QAbstractItemView& view)
{
    view.setItemDelegate(new InvisibleMarksDelegate(*this, &view));
    // A repaint is enough because the delegate reads the switch while painting; the connection
    // ends with the view.
    connect(this, &InvisibleMarksSwitch::changed, &view, [&view] { view.viewport()->update(); });
}

} // namespace ft::ui
