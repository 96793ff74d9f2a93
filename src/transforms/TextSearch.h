#pragma once
// Exact code-unit search for one pattern, prepared once and run over many
// values or many positions of one value. Uses a failure table so that a
// search costs O(value + pattern) however the pattern repeats itself.

#include "transforms/Transforms.h"

#include <cstddef>
#include <vector>

namespace ft {

class TextSearch {
public:
    static constexpr std::size_t npos = TextView::npos;

    explicit TextSearch(TextView pattern);

    // Index (from 0) of the first occurrence at or after `from`, or npos.
    // An empty pattern never occurs.
    std::size_t findIn(TextView value, std::size_t from = 0) const;

private:
    TextView pattern_;
    std::vector<std::size_t> border_; // longest proper border of pattern_[0..i]
};

} // namespace ft
