#pragma once
// "Show Invisible Characters" (Ctrl+I): whether the lists draw marks for invisible characters.
// On unless the settings say "0"; every change is stored at once. The lists attached to it take
// the drawing delegate and repaint when it changes.

#include <QObject>

class QAbstractItemView;
class QAction;

namespace ft {
class SettingsStore;
}
namespace ft::cleaning {
class Messages;
}

namespace ft::ui {

class InvisibleMarksSwitch : public QObject {
    Q_OBJECT
public:
    InvisibleMarksSwitch(SettingsStore& settings, cleaning::Messages& messages, QObject* parent = nullptr);

    bool isOn() const { return on_; }
    void setOn(bool on);

    // The checkable menu entry, with its shortcut; owned by the switch.
    QAction* action() const { return action_; }

    // Draws the view's entries through the marks delegate from now on.
    void attach(QAbstractItemView& view);

    static inline const QString kCaption = QStringLiteral("Show Invisible Characters");

signals:
    void changed(bool on);

private:
    SettingsStore& settings_;
    cleaning::Messages& messages_;
    QAction* action_ = nullptr;
    bool on_ = true;
    bool failureShown_ = false;
};

} // namespace ft::ui
