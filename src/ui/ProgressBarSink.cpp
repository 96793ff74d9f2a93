/*
 * Shows run progress on a QProgressBar as whole percent, clamped to 0..100 and 0 when not finite,
 * while keeping and forwarding the unrounded value.
 */
#include "ui/ProgressBarSink.h"

#include <QProgressBar>

#include <algorithm>
#include <cmath>

namespace ft::ui {

ProgressBarSink::ProgressBarSink(QProgressBar& bar) : bar_(bar) {}

void ProgressBarSink::setProgress(double percent)
{
    last_ = percent;
    const double shown = std::isfinite(percent) ? std::clamp(percent, 0.0, 100.0) : 0.0;
    bar_.setValue(static_cast<int>(std::lround(shown)));
    if (onProgress)
        onProgress(percent);
}

} // namespace ft::ui
