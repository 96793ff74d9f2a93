#pragma once
// "Preview Changes": what a run would write, from the run's own dry run. A two-column list
// ("Current", "After") of the first records whose text would change, in the run's record order, a
// summary ("N of M records will change"), and "Start Changing" / "Close". Standard widgets only,
// the summary a label, so screen readers read it.

#include "cleaning/CleaningRun.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <optional>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace ft::ui {

class InvisibleMarksSwitch;

struct RecordChange {
    QString current;
    QString after;
    bool operator==(const RecordChange&) const = default;
};

// Hears a dry run's records and keeps the first ones whose text would change.
class ChangedRecords {
public:
    static constexpr int kMaxKept = 101;

    void record(const QString& oldText, const std::optional<QString>& newText);
    const QList<RecordChange>& kept() const { return kept_; }

private:
    QList<RecordChange> kept_;
};

class PreviewChangesDialog : public QDialog {
    Q_OBJECT
public:
    // Accepted: "Start Changing"; rejected: "Close" (or the window closed).
    PreviewChangesDialog(const QList<RecordChange>& changes, const cleaning::RunOutcome& outcome,
                         InvisibleMarksSwitch& marks, QWidget* parent);

    QTreeWidget* list() const { return list_; }
    QLabel* summary() const { return summary_; }
    QLabel* shownNote() const { return shownNote_; }   // hidden unless the list shows only part
    QPushButton* startButton() const { return start_; }
    QPushButton* closeButton() const { return close_; }

    static inline const QString kTitle = QStringLiteral("Preview Changes");
    static inline const QString kCurrent = QStringLiteral("Current");
    static inline const QString kAfter = QStringLiteral("After");
    static inline const QString kStart = QStringLiteral("Start Changing");
    static inline const QString kClose = QStringLiteral("Close");

private:
    QTreeWidget* list_ = nullptr;
    QLabel* summary_ = nullptr;
    QLabel* shownNote_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* close_ = nullptr;
};

} // namespace ft::ui
