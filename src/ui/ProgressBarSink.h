#pragma once
// The run's progress on a progress bar of 0..100: the bar shows whole percent, the value as the
// run passed it stays readable.

#include "cleaning/RunInterfaces.h"

#include <functional>

class QProgressBar;

namespace ft::ui {

class ProgressBarSink : public cleaning::ProgressSink {
public:
    explicit ProgressBarSink(QProgressBar& bar);

    void setProgress(double percent) override;
    double lastProgress() const { return last_; }

    // Called with every value passed, unrounded.
    std::function<void(double)> onProgress;

private:
    QProgressBar& bar_;
    double last_ = 0.0;
};

} // namespace ft::ui
