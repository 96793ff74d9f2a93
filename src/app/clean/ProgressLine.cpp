/*
 * Builds the progress text from a stage's figures. A rate is shown once the stage has run
 * kMeasurableSeconds with at least one record done. Reading shows a count and the elapsed time,
 * cleaning a floor percent and the time left.
 */
#include "app/clean/ProgressLine.h"

#include <algorithm>
#include <cmath>

namespace ft::clean {

namespace {

// The bound sits where one decimal would round to "10.0": 9.94 shows "9.9", while 9.96 shows "10".
QString rateText(double perSecond)
{
    // Tenths only where they matter: a slow server writing a few records a second.
    if (perSecond < 9.95)
        return QString::number(perSecond, 'f', 1);
    return QString::number(std::llround(perSecond));
}

} // namespace

QString ProgressLine::duration(long long seconds)
{
    // Negative input shows as 0:00. Example: 3723 gives 1:02:03 and 75 gives 1:15.
    seconds = std::max(seconds, 0LL);
    const long long hours = seconds / 3600;
    const long long minutes = seconds / 60 % 60;
    const QString secs = QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (hours > 0)
        return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, QLatin1Char('0')).arg(secs);
    return QStringLiteral("%1:%2").arg(minutes).arg(secs);
}

QString ProgressLine::format(const ProgressFigures& f)
{
    const long long done = std::max(f.done, 0LL);
    const bool measurable = f.elapsedSeconds >= kMeasurableSeconds && done > 0;
    const double rate = measurable ? static_cast<double>(done) / f.elapsedSeconds : 0.0;
    const QString rateShown = (measurable ? rateText(rate) : QStringLiteral("--")) + QStringLiteral(" records/s");

    // A cleaning stage whose total is still -1 is shown as reading too.
    if (f.stage == cleaning::RunStage::Reading || f.total < 0) {
        return QStringLiteral("Reading   %1 records  %2  %3 elapsed")
            .arg(done)
            .arg(rateShown, duration(static_cast<long long>(f.elapsedSeconds)));
    }

    const long long total = f.total;
    const long long shownDone = std::min(done, total);
    // Floor, so 100% means every record is done.
    const long long percent = total == 0 ? 100 : shownDone * 100 / total;
    // Time left is rounded up: 17400 records left at 4200 records/s is 4.14 s, shown as 0:05; a
    // finished or empty stage shows 0:00.
    QString left;
    if (shownDone == total)
        left = duration(0);
    else if (measurable)
        left = duration(static_cast<long long>(std::ceil(static_cast<double>(total - shownDone) / rate)));
    else
        left = QStringLiteral("--:--");
    return QStringLiteral("Cleaning %1%  %2 of %3 records  %4  %5 left")
        .arg(percent, 3)
        .arg(shownDone)
        .arg(total)
        .arg(rateShown, left);
}

} // namespace ft::clean
