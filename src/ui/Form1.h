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

    // The start-up sequence. Never ends the application on a failure of the automatic connection:
    // ends with the main window shown and this one hidden, or with this one shown.
    void Form_Load();

    // True when the start-up's automatic connection handed over to the main window.
    bool connectedAtStart() const { return connectedAtStart_; }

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
    QLabel* Label1 = nullptr;             // "Username:"
    QLabel* Label2 = nullptr;             // "SID:"
    QLabel* Label4 = nullptr;             // "Password:"

    void PushButton1_Click();
    void PushButton3_Click();
    void PushButton5_Click();
    void PushButton6_Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void watchField(QLineEdit& field, const QString& key);
    void writeSetting(const QString& key, const QString& value);
    void showMainWindow();      // shows the main window; its load routine runs on the first show
    void endApplication();

    AppContext& context_;
    std::unique_ptr<frame::WindowPointer> pointer_;
    std::unique_ptr<Form2> form2_;
    bool form2Loaded_ = false;
    bool connectedAtStart_ = false;
    bool settingsFailureShown_ = false;
};

} // namespace ft::ui
