/*
 * Builds the connection window and runs the start-up sequence. The three profile fields write each
 * change of theirs to the settings store, and they are read back, without writing, when the window
 * loads. Both the start-up sequence and "Next >" test the profile, then hand over to the main
 * window, which is created once and loaded on its first show. Each handler runs its steps through
 * a TrappedHandler, so a failing step is reported under this window's name and number and the rest
 * can still run. Closing this window ends the application.
 */
#include "ui/Form1.h"

#include "app/frame/MainModule.h"
#include "app/frame/WindowPointer.h"
#include "cleaning/TrappedHandler.h"
#include "db/Connection.h"
#include "db/Oracle.h"
#include "ui/EnterPressesButton.h"
#include "ui/Form2.h"
#include "ui/PlainFrameStyle.h"
#include "ui/Splash.h"

#include <QApplication>
#include <QSignalBlocker>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <array>
#include <exception>
#include <stdexcept>

namespace ft::ui {
namespace {

using frame::Twips;
using Hover = frame::WindowPointer::Hover;

const QString kCrLf = QStringLiteral("\r\n");
const QChar kCr = QLatin1Char('\r');

// The host of the example TNSNAMES.ORA entry in the SID help (a documentation address).
const QString kExampleHost = QStringLiteral("192.0.2.10");

// Each of the four values goes through Twips, so the layout below is written in the same units as
// the window's fixed size.
QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(Twips(left), Twips(top), Twips(width), Twips(height));
}

QFont arial(double points, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// A profile field: the whole text is selected whenever focus arrives, so typing replaces it.
// A click that brings focus keeps that selection unless the user drags a selection of their own.
class ProfileField : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    // The base handler runs first so focus is fully in before the whole text is selected. The
    // reason is kept so the following mouse release can tell a click that brought focus from one
    // on a field that already had it.
    void focusInEvent(QFocusEvent* event) override
    {
        QLineEdit::focusInEvent(event);
        selectAll();
        focusedByClick_ = event->reason() == Qt::MouseFocusReason;
    }

    // The press that brought focus moved the cursor and dropped the selection, so it is restored
    // here. If the user dragged, some text is selected and stays as they chose. The flag is
    // cleared so later clicks place the cursor normally.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        QLineEdit::mouseReleaseEvent(event);
        if (focusedByClick_ && !hasSelectedText())
            selectAll();
        focusedByClick_ = false;
    }

private:
    bool focusedByClick_ = false;
};

// The SID help, steps 100 to 126 of "?" and "Help": builds the text and shows it.
void ShowSidHelp(cleaning::TrappedHandler& trap, cleaning::Messages& messages)
{
    // Each part is built in its own trapped step, so a failure leaves only that part empty and the
    // message is still shown.
    QString firstPart;
    QString gap;
    QString example;
    QString lastPart;
    trap.step(100, [&] {
        firstPart = QStringLiteral("This software works with Oracle 9i or higher.") + kCr + kCr
            + QStringLiteral("The SID is used to identify a particular database. The SID is usually defined "
                             "in the TNSNAMES.ORA file. The TNSNAMES.ORA file found in my Oracle 9i folder "
                             "looks like:");
    });
    trap.step(102, [&] { gap = kCrLf + kCrLf; });
    // These eight lines, plus the closing line, make up the example entry in the message.
    const std::array<QString, 8> lines = {
        QStringLiteral("KQDB ="),
        QStringLiteral(" (DESCRIPTION ="),
        QStringLiteral("   (ADDRESS_LIST ="),
        QStringLiteral("     (ADDRESS = (PROTOCOL = TCP)(HOST = ") + kExampleHost + QStringLiteral(")(PORT = 1521))"),
        QStringLiteral("   )"),
        QStringLiteral("   (CONNECT_DATA ="),
        QStringLiteral("     (SID = KQDB)"),
        QStringLiteral("   )"),
    };
    std::array<QString, 8> exampleLines;
    for (std::size_t i = 0; i < lines.size(); ++i)
        trap.step(104 + 2 * int(i), [&] { exampleLines[i] = lines[i] + kCrLf; });
    QString closingLine;
    trap.step(120, [&] { closingLine = QStringLiteral(" )"); });
    // Lines that failed to build stay empty and add nothing to the example.
    trap.step(122, [&] {
        for (const QString& line : exampleLines)
            example += line;
        example += closingLine;
    });
    trap.step(124, [&] { lastPart = QStringLiteral("Therefore, my SID would be KQDB"); });
    // The message is firstPart, a blank gap, the example, the same gap, then lastPart.
    trap.step(126, [&] { messages.showMessage(firstPart + gap + example + gap + lastPart); });
}

} // namespace

Form1::Form1(AppContext& context) : context_(context)
{
    buildControls();
    // The pointer helper is made after buildControls because it watches widgets that must exist
    // already. The frame and fields count as background, and the four buttons as buttons.
    pointer_ = std::make_unique<frame::WindowPointer>(*this);
    pointer_->watch(*Frame1, Hover::Background);
    for (QLineEdit* field : {Text1, Text2, Text3})
        pointer_->watch(*field, Hover::Background);
    for (QPushButton* button : {PushButton1, PushButton3, PushButton5, PushButton6})
        pointer_->watch(*button, Hover::Button);

    // Every edit in a field writes its setting at once, under that field's key.
    watchField(*Text1, SettingsStore::kSid);
    watchField(*Text2, SettingsStore::kUser);
    watchField(*Text3, SettingsStore::kPassword);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Click(); });
    connect(PushButton3, &QPushButton::clicked, this, [this] { PushButton3_Click(); });
    connect(PushButton5, &QPushButton::clicked, this, [this] { PushButton5_Click(); });
    connect(PushButton6, &QPushButton::clicked, this, [this] { PushButton6_Click(); });
    EnterPressesButton::installOn(*this);
}

Form1::~Form1() = default;

void Form1::buildControls()
{
    // There is no maximize hint, and the window size is fixed below, so the window cannot be
    // resized.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(Twips(8040), Twips(3180));
    setFont(arial(9, false));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    const QFont bold = arial(9, true);
    const QFont buttonFont = arial(11.25, true);

    Frame1 = new QGroupBox(QStringLiteral("Oracle Login"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(twipsRect(120, 120, 7800, 2385));
    Frame1->setFont(bold);
    PlainFrameStyle::applyTo(*Frame1);

    auto label = [&](const char* name, const QString& caption, QRect geometry) {
        auto* control = new QLabel(caption, Frame1);
        control->setObjectName(QLatin1String(name));
        control->setGeometry(geometry);
        control->setFont(bold);
        return control;
    };
    auto field = [&](const char* name, QRect geometry, const QFont& font) {
        auto* control = new ProfileField(Frame1);
        control->setObjectName(QLatin1String(name));
        control->setGeometry(geometry);
        control->setFont(font);
        return control;
    };
    auto button = [&](const char* name, const QString& caption, QWidget* parent, QRect geometry) {
        auto* control = new QPushButton(caption, parent);
        control->setObjectName(QLatin1String(name));
        control->setGeometry(geometry);
        control->setFont(buttonFont);
        // Auto-default is off, so focus moving onto a button does not make it the default one.
        control->setAutoDefault(false);
        return control;
    };

    Label2 = label("Label2", QStringLiteral("SID:"), twipsRect(240, 405, 1095, 255));
    Text1 = field("Text1", twipsRect(1320, 360, 5535, 345), bold);
    PushButton1 = button("PushButton1", QStringLiteral("?"), Frame1, twipsRect(6960, 360, 600, 345));
    Label1 = label("Label1", QStringLiteral("Username:"), twipsRect(240, 885, 1095, 255));
    Text2 = field("Text2", twipsRect(1320, 840, 6255, 345), bold);
    Label4 = label("Label4", QStringLiteral("Password:"), twipsRect(240, 1365, 1095, 255));
    Text3 = field("Text3", twipsRect(1320, 1320, 6255, 345), arial(9, false));
    PushButton5 = button("PushButton5", QStringLiteral("Test Connection"), Frame1, twipsRect(240, 1800, 3600, 405));
    PushButton6 = button("PushButton6", QStringLiteral("Help"), Frame1, twipsRect(3960, 1800, 3600, 405));
    PushButton3 = button("PushButton3", QStringLiteral("Next >"), this, twipsRect(120, 2640, 7800, 405));

    // Every character shows as "*", whatever the style's own mask; no input-method editor sees it.
    Text3->setEchoMode(QLineEdit::Password);
    // The value 42 is the character code of "*".
    Text3->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    Text3->setAttribute(Qt::WA_InputMethodEnabled, false);
    Text3->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText
                               | Qt::ImhNoAutoUppercase);

    // Tab moves through SID, "?", user name, password, "Test Connection", "Help", "Next >".
    setTabOrder(Text1, PushButton1);
    setTabOrder(PushButton1, Text2);
    setTabOrder(Text2, Text3);
    setTabOrder(Text3, PushButton5);
    setTabOrder(PushButton5, PushButton6);
    setTabOrder(PushButton6, PushButton3);
}

void Form1::watchField(QLineEdit& field, const QString& key)
{
    // The key is captured by value, so each field keeps its own key for as long as the connection
    // lasts.
    connect(&field, &QLineEdit::textChanged, this, [this, key](const QString& text) { writeSetting(key, text); });
}

void Form1::writeSetting(const QString& key, const QString& value)
{
    // A failing write is caught here, so typing in the field carries on.
    try {
        context_.settings.write(key, value);
    } catch (const std::exception& e) {
        // Said once: a box at every keystroke would make the window unusable.
        if (settingsFailureShown_)
            return;
        // The flag is never reset, so at most one settings failure is shown while this window
        // exists.
        settingsFailureShown_ = true;
        context_.dialogs.showMessage(QString::fromUtf8(e.what()));
    }
}

db::ConnectionProfile Form1::profile() const
{
    return db::ConnectionProfile{Text1->text(), Text2->text(), Text3->text()};
}

Form2& Form1::form2()
{
    // The main window is created on first use and owned here. Later calls return the same one.
    if (!form2_)
        form2_ = std::make_unique<Form2>(context_, *this);
    return *form2_;
}

frame::WindowPointer& Form1::pointer()
{
    return *pointer_;
}

void Form1::showMainWindow()
{
    Form2& mainWindow = form2();
    mainWindow.show();
    // The first show also runs its load routine. Later shows only make it visible.
    if (!form2Loaded_) {
        form2Loaded_ = true;
        mainWindow.Form_Load();
    }
}

void Form1::Form_Load()
{
    // Nothing in the start may end the application or leave the user without a window: a failing
    // step is reported and the next one runs.
    cleaning::TrappedHandler trap({QStringLiteral("Form1"), QStringLiteral("Form_Load")}, context_.dialogs);
    const QString& folder = context_.applicationFolder;

    // Each trapped step reports its own failure under this number, and the next step still runs.
    trap.step(100, [&] { frame::ApplySkin(*this, folder); });
    trap.step(102, [&] { frame::CentreWindow(*this); });
    trap.step(104, [&] { setWindowTitle(kAppTitle); });
    trap.step(106, [&] { setWindowIcon(QApplication::windowIcon()); });
    trap.step(108, [&] { frame::OpenHomePageByChance(context_.homePage); });
    trap.step(110, [&] { SplashShow(context_); });
    trap.step(112, [&] { pointer_->setCustomCursor(frame::HandCursor(folder)); });
    // Without the blockers, each setText would emit textChanged, and watchField would write the
    // value just read back to the store.
    trap.step(114, [&] {
        // Restoring is no change of the user's: it writes nothing back.
        const QSignalBlocker block1(Text1), block2(Text2), block3(Text3);
        Text1->setText(context_.settings.read(SettingsStore::kSid));
        Text2->setText(context_.settings.read(SettingsStore::kUser));
        Text3->setText(context_.settings.read(SettingsStore::kPassword));
    });

    bool connects = false;
    // If this step fails, connects stays false and the sequence ends with this window shown.
    trap.step(116, [&] { connects = db::TestConnection(profile()); });
    if (connects) {
        // If the hand-over fails, connectedAtStart_ stays false, so the check below shows this
        // window again, and the rethrow lets the trap report the failure.
        trap.step(116, [&] {
            try {
                showMainWindow();
                connectedAtStart_ = true;
            } catch (...) {
                // The user is put back where the profile can be mended before hearing why.
                if (form2_)
                    form2_->hide();
                show();
                throw;
            }
        });
    }
    // Exactly one of the two windows ends up visible here.
    if (connectedAtStart_)
        hide();
    else
        show();
}

void Form1::PushButton1_Click()
{
    cleaning::TrappedHandler trap({QStringLiteral("Form1"), QStringLiteral("PushButton1_Click")}, context_.dialogs);
    // "?" shows only the SID help, steps 100 to 126.
    ShowSidHelp(trap, context_.dialogs);
}

void Form1::PushButton6_Click()
{
    cleaning::TrappedHandler trap({QStringLiteral("Form1"), QStringLiteral("PushButton6_Click")}, context_.dialogs);
    ShowSidHelp(trap, context_.dialogs);
    // "Help" shows the same SID help, then a second message as step 128.
    trap.step(128, [&] {
        context_.dialogs.showMessage(
            QStringLiteral("This software does not support the CLOB and NLOB data type in Oracle."));
    });
}

void Form1::PushButton5_Click()
{
    cleaning::TrappedHandler trap({QStringLiteral("Form1"), QStringLiteral("PushButton5_Click")}, context_.dialogs);
    std::unique_ptr<db::Connection> connection;
    // If this trapped step fails, the pointer stays empty, and the check below turns that into the
    // same "Could not connect" message.
    trap.step(100, [&] { connection = std::make_unique<db::Connection>(); });

    // From here a failure goes straight to the "Could not connect" message, without a report.
    bool failed = false;
    try {
        pointer_->setPointer(cleaning::PointerBusy);
        if (!connection)
            throw std::runtime_error("No connection object.");
        // The connection is only opened to prove the profile works. It is released when the
        // handler returns.
        connection->open(db::BuildConnectionString(profile()));
        context_.dialogs.showMessage(QStringLiteral("Connection successful."));
        pointer_->setPointer(cleaning::PointerDefault);
    } catch (...) {
        failed = true;
    }
    // Any failure, whatever its kind, ends up in this one message, and the busy pointer is reset.
    if (failed) {
        context_.dialogs.showMessage(QStringLiteral("Could not connect. Please check with your administrator."));
        pointer_->setPointer(cleaning::PointerDefault);
    }
}

void Form1::PushButton3_Click()
{
    cleaning::TrappedHandler trap({QStringLiteral("Form1"), QStringLiteral("PushButton3_Click")}, context_.dialogs);
    // Only a profile that passes the connection test goes on; otherwise nothing changes.
    if (!trap.test(100, [&] { return db::TestConnection(profile()); }))
        return;
    trap.step(102, [&] { showMainWindow(); });
    // The main window is shown before this one hides, so a window stays visible at every moment.
    trap.step(104, [&] { hide(); });
    // The main window is loaded again against the profile now in the fields. On the first
    // hand-over, showMainWindow has already run one load before this.
    trap.step(106, [&] { form2().Form_Load(); });
}

void Form1::closeEvent(QCloseEvent* event)
{
    // Closing is never refused. Whether or not the main window is open, closing this window ends
    // the application.
    event->accept();
    endApplication();
}

void Form1::endApplication()
{
    // A hook in the context, when one is set, takes over ending the run; otherwise the Qt event
    // loop is told to quit.
    if (context_.endApplication)
        context_.endApplication();
    else
        QApplication::quit();
}

} // namespace ft::ui
