#pragma once
// The cleaning run's ports for a terminal: questions answered from a list, messages and error
// reports on standard error, the preview (or a dry run's records) on standard output, and the
// progress line on standard error when that is a terminal.

#include "app/clean/TerminalProgress.h"
#include "cleaning/RunJournal.h"
#include "cleaning/CleaningRun.h"

#include <QStringList>

#include <optional>
#include <ostream>

namespace ft::clean {

class ConsolePorts : public cleaning::Questions,
                     public cleaning::Messages,
                     public cleaning::ProgressSink,
                     public cleaning::PreviewSink,
                     public cleaning::PointerSink,
                     public cleaning::ErrorReporter,
                     public cleaning::EventPump {
public:
    struct Options {
        QStringList answers;
        bool printPreview = true;
        TerminalProgress::Options progress = {};
    };
    ConsolePorts(std::ostream& out, std::ostream& err, Options options);

    cleaning::RunPorts ports();

    std::optional<QString> ask(const QString& prompt) override;
    void showMessage(const QString& text) override;
    void setProgress(double percent) override;
    void setStageProgress(cleaning::RunStage stage, long long done, long long total) override;
    void clearPreview() override;
    void addPreviewEntry(const QString& text) override;
    void setPointer(int value) override;
    int pointer() const override { return pointer_; }
    void showErrorReport(const cleaning::ErrorReport& report) override;
    void processEvents() override;

    void printRecord(const QString& oldText, const std::optional<QString>& newText);
    // An undo's dry run: the text the run left, and the value the record would get back.
    void printRestore(const cleaning::JournalEntry& entry, bool restorable);
    // Wipes the progress line, if one is shown.
    void endProgress();

    // A text whose line breaks (CR LF, CR or LF) become one LF each.
    static QString asLines(const QString& text);

private:
    void writeLine(std::ostream& stream, const QString& text);

    std::ostream& out_;
    std::ostream& err_;
    Options options_;
    qsizetype nextAnswer_ = 0;
    int pointer_ = cleaning::PointerDefault;
    TerminalProgress progress_;
};

} // namespace ft::clean
