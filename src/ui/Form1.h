#pragma once
// The connection window: SID, user name and password; "Test Connection", "Next >", two help texts.
// Its load routine is the start-up sequence.

#include "db/ConnectionProfile.h"
#include "ui/AppContext.h"

#include <QWidget>
#include <memory>

class QLineEdit;
class QGroupBox;
class QLabel;
class QPushButton;

namespace ft::frame { class WindowPointer; }

namespace ft::ui {

class Form2;

class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(AppContext& context);
    ~Form1() override;

    // The start-up sequence. Never ends the application on a failure of the automatic connection.
    void Form_Load();

    // The profile as the three fields hold it now.
    db::ConnectionProfile profile() const;

    Form2& form2();                    // created on first use, kept for the run
    frame::WindowPointer& pointer();
    AppContext& context() { return context_; }

    // Controls, reachable by tests.
    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QLineEdit* Text3 = nullptr;
    QPushButton* PushButton1 = nullptr;   // "?"
    QPushButton* PushButton3 = nullptr;   // "Next >"
    QPushButton* PushButton5 = nullptr;   // "Test Connection"
    QPushButton* PushButton6 = nullptr;   // "Help"
    QGroupBox* Frame1 = nullptr;

    void PushButton1_Click();
    void PushButton3_Click();
    void PushButton5_Click();
    void PushButton6_Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    AppContext& context_;
    std::unique_ptr<frame::WindowPointer> pointer_;
    std::unique_ptr<Form2> form2_;
};

} // namespace ft::ui
