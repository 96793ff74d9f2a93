#pragma once
// A one-column list in report view: a header, entries, and one current entry once it holds any.
// While its input is held, mouse clicks and keys on it are dropped, so a fill that lets events
// through cannot be interrupted by a click that would change the current entry or start a second
// fill into the same list.

#include "ui/InputHold.h"

#include <QString>
#include <QStringList>
#include <QTreeWidget>

namespace ft::ui {

class ReportList : public QTreeWidget {
    Q_OBJECT
public:
    explicit ReportList(QWidget* parent = nullptr);

    // Removes any columns and adds the one column with its header text and width.
    void setSingleColumn(const QString& header, int widthPixels);
    QString headerText() const;

    void clearEntries();
    // Appends an entry; the first entry of an empty list becomes the current one.
    void addEntry(const QString& text);
    // Appends an entry for a database Null: its text is empty, it is drawn as "NULL".
    void addNullEntry();
    int entryCount() const { return topLevelItemCount(); }
    QStringList entries() const;
    bool entryIsNull(int row) const;

    bool hasCurrent() const { return currentItem() != nullptr; }
    QString currentText() const;   // empty without a current entry
    void setCurrentRow(int row);   // makes that entry current, as a click would (no signal)

    void setInputHeld(bool held) { hold_.setHeld(held); }
    bool inputHeld() const { return hold_.held(); }

signals:
    // The user clicked an entry, or moved the current entry with the keyboard.
    void clickedByUser();

protected:
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QTreeWidgetItem* append(const QString& text);

    InputHold hold_;
};

} // namespace ft::ui
