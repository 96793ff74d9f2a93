#pragma once
// The main window: table list, field list, preview, the operation drop-down, "Start Changing",
// "Setup Oracle Connection" and the progress bar.

#include "ui/AppContext.h"

#include <QWidget>

namespace ft::ui {

class Form1;

class Form2 : public QWidget {
    Q_OBJECT
public:
    Form2(AppContext& context, Form1& connectionWindow);
    ~Form2() override;

    // Fills the table list, the operation list and the column headers, then clicks the first table.
    // Failures propagate to the caller (a trapped handler reports them).
    void Form_Load();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    AppContext& context_;
    Form1& form1_;
};

} // namespace ft::ui
