/*
 * Adapts a cleaning run to the console. Answers come from the given list in order, messages and
 * error reports go to err, preview entries and dry-run records go to out as escaped lines, and
 * stage progress drives a TerminalProgress on err. Every line goes through writeLine, which first
 * wipes the progress line, so text and the progress display never share a line.
 */
#include "app/clean/ConsolePorts.h"

#include "app/clean/LineEscaping.h"
#include "db/ExactText.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <utility>

namespace ft::clean {

ConsolePorts::ConsolePorts(std::ostream& out, std::ostream& err, Options options)
    : out_(out), err_(err), options_(std::move(options)), progress_(err, options_.progress)
{
}

cleaning::RunPorts ConsolePorts::ports()
{
    // The same object serves all seven interfaces; the dry-run callback captures this, so the
    // returned ports must not be used after this ConsolePorts is gone.
    cleaning::RunPorts p{*this, *this, *this, *this, *this, *this, *this};
    p.dryRunRecord = [this](const QString& oldText, const std::optional<QString>& newText) {
        printRecord(oldText, newText);
    };
    return p;
}

// Answers are handed out in order whatever the prompt; with two answers the third question gets
// nullopt.
std::optional<QString> ConsolePorts::ask(const QString&)
{
    // A question left without an answer counts as cancelled.
    if (nextAnswer_ < options_.answers.size())
        return options_.answers[nextAnswer_++];
    return std::nullopt;
}

void ConsolePorts::showMessage(const QString& text)
{
    writeLine(err_, asLines(text));
    err_.flush();
}

// Only the per-stage figures are drawn; the overall percent is ignored.
void ConsolePorts::setProgress(double) {}

void ConsolePorts::setStageProgress(cleaning::RunStage stage, long long done, long long total)
{
    progress_.update(stage, done, total);
}

// Only the progress line is wiped; lines already written to out stay.
void ConsolePorts::clearPreview()
{
    progress_.clear();
}

void ConsolePorts::addPreviewEntry(const QString& text)
{
    if (options_.printPreview)
        writeLine(out_, LineEscaping::escape(text));
}

void ConsolePorts::setPointer(int value)
{
    pointer_ = value;
}

void ConsolePorts::showErrorReport(const cleaning::ErrorReport& report)
{
    writeLine(err_, asLines(report.message()));
    err_.flush();
}

void ConsolePorts::processEvents()
{
    QCoreApplication::processEvents();
}

void ConsolePorts::printRecord(const QString& oldText, const std::optional<QString>& newText)
{
    QString line = LineEscaping::escape(oldText);
    if (newText) {
        line += u'\t';
        line += LineEscaping::escape(*newText);
    }
    writeLine(out_, line);
}

void ConsolePorts::printRestore(const cleaning::JournalEntry& entry, bool restorable)
{
    const auto shown = [](const db::StoredValue& value) {
        switch (value.kind) {
        case db::StoredValue::Kind::Null: return QStringLiteral("\\N");
        case db::StoredValue::Kind::Text: return LineEscaping::escape(db::exact::fromUtf8(value.data));
        // Blobs show as X'..' in upper-case hex, e.g. the bytes 0x0a 0xff give X'0AFF'; Integer
        // and Real fall through to their stored bytes read as Latin-1.
        case db::StoredValue::Kind::Blob: return QStringLiteral("X'%1'").arg(QString::fromLatin1(value.data.toHex().toUpper()));
        case db::StoredValue::Kind::Integer:
        case db::StoredValue::Kind::Real: break;
        }
        return QString::fromLatin1(value.data);
    };
    // A record changed since has no value to get back, so only the text the run left is printed,
    // with no tab.
    writeLine(out_, restorable ? shown(entry.newValue) + u'\t' + shown(entry.oldValue) : shown(entry.newValue));
}

void ConsolePorts::endProgress()
{
    progress_.clear();
}

QString ConsolePorts::asLines(const QString& text)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(u'\r', u'\n');
    return lines;
}

void ConsolePorts::writeLine(std::ostream& stream, const QString& text)
{
    progress_.clear();
    const QByteArray bytes = text.toUtf8();
    stream.write(bytes.constData(), bytes.size());
    stream.put('\n');
}

} // namespace ft::clean
