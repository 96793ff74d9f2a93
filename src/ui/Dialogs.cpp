/*
 * Shows the application's questions, messages and error reports as modal Qt boxes over the active
 * window, first turning CR LF or lone CR line breaks into LF and always showing the text as plain
 * text.
 */
#include "ui/Dialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace ft::ui {
namespace {

// Texts break lines with CR LF, or CR alone; a label breaks them at LF.
QString forDisplay(QString text)
{
    // CR LF must be replaced before lone CR; the other order would turn each CR LF into two line
    // breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

void showBox(QMessageBox::Icon icon, const QString& title, const QString& text)
{
    QMessageBox box(icon, title, forDisplay(text), QMessageBox::Ok, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace

std::optional<QString> QtDialogs::ask(const QString& prompt)
{
    bool accepted = false;
    const QString answer = QInputDialog::getText(QApplication::activeWindow(), kAppTitle, forDisplay(prompt),
                                                 QLineEdit::Normal, QString(), &accepted);
    // Cancel or closing the box gives nullopt, so an accepted empty answer stays distinct from no
    // answer.
    if (!accepted)
        return std::nullopt;
    return answer;
}

void QtDialogs::showMessage(const QString& text)
{
    showBox(QMessageBox::NoIcon, kAppTitle, text);
}

void QtDialogs::showErrorReport(const cleaning::ErrorReport& report)
{
    showBox(QMessageBox::Warning, QStringLiteral("Application Error"), report.message());
}

} // namespace ft::ui
