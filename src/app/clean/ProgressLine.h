#pragma once
// The text of fieldtidy-clean's one-line progress display, from the figures of the stage under way.
// Pure: the terminal handling lives in TerminalProgress.

#include "cleaning/RunInterfaces.h"

#include <QString>

namespace ft::clean {

struct ProgressFigures {
    cleaning::RunStage stage = cleaning::RunStage::Reading;
    long long done = 0;
    long long total = -1;        // -1 while not known (reading)
    double elapsedSeconds = 0;   // since the stage began
};

class ProgressLine {
public:
    // "Reading   12600 records  4200 records/s  0:03 elapsed" or
    // "Cleaning  42%  12600 of 30000 records  4200 records/s  0:04 left".
    // Rate and time left read "--" until the stage has run long enough to measure.
    static QString format(const ProgressFigures& figures);

    // "0:07", "12:34", "1:02:03".
    static QString duration(long long seconds);

    // Below this the rate of a stage is mostly start-up noise.
    static constexpr double kMeasurableSeconds = 0.5;
};

} // namespace ft::clean
