#pragma once
// What the cleaning run needs of the windows, as small interfaces, so the run is window-free.

#include <QString>

#include <optional>

namespace ft::cleaning {

// Pointer values of a window.
enum PointerValue : int { PointerDefault = 0, PointerBusy = 11, PointerCustom = 99 };

class Questions {
public:
    virtual ~Questions() = default;
    // An input box with a prompt only. Nothing (nullopt) when the user cancelled; an answer left
    // empty and confirmed is the empty text.
    virtual std::optional<QString> ask(const QString& prompt) = 0;
};

class Messages {
public:
    virtual ~Messages() = default;
    // A message box with an OK button only.
    virtual void showMessage(const QString& text) = 0;
};

// What a long step of a run is doing, for displays that show counts and rates.
enum class RunStage { Reading, Writing };

class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void setProgress(double percent) = 0;   // unrounded, 0..100
    // Records done so far in a stage and the records in all (-1 while not yet known). Called every
    // few hundred records while reading and once per record while writing, after setProgress.
    virtual void setStageProgress(RunStage stage, long long done, long long total)
    {
        (void)stage, (void)done, (void)total;
    }
};

class PreviewSink {
public:
    virtual ~PreviewSink() = default;
    virtual void clearPreview() = 0;
    virtual void addPreviewEntry(const QString& text) = 0;
    // A Null value: shown as the empty text unless the preview tells it apart.
    virtual void addNullPreviewEntry() { addPreviewEntry(QString()); }
};

class PointerSink {
public:
    virtual ~PointerSink() = default;
    virtual void setPointer(int value) = 0;
    virtual int pointer() const = 0;
};

class EventPump {
public:
    virtual ~EventPump() = default;
    virtual void processEvents() = 0;
    // Called from inside the record loop: lets the window repaint without taking user input.
    // Implementations throttle it themselves; the default does nothing.
    virtual void repaintOnly() {}
};

} // namespace ft::cleaning
