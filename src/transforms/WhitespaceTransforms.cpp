// Transforms acting on spaces (code unit 32 only), line breaks and tabs.

#include "transforms/Transforms.h"

namespace ft {

namespace {

constexpr char16_t Space = u' ';
constexpr TextView OneSpace = u" ";
constexpr TextView LineFeed = u"\n";
constexpr TextView CarriageReturn = u"\r";
constexpr TextView Tab = u"\t";

} // namespace

Text RemoveAllSpaces(TextView value)
{
    return ReplaceAll(value, OneSpace, TextView());
}

Text ReplaceAllSpaces(TextView value, TextView replacement)
{
    return ReplaceAll(value, OneSpace, replacement);
}

Text RemoveLeadingSpaces(TextView value)
{
    std::size_t first = 0;
    while (first < value.size() && value[first] == Space)
        ++first;
    return Text(value.substr(first));
}

Text RemoveTrailingSpaces(TextView value)
{
    std::size_t end = value.size();
    while (end > 0 && value[end - 1] == Space)
        --end;
    return Text(value.substr(0, end));
}

// Halving every double space until none is left turns each run of spaces
// into one space; trimming then drops the runs at either end. So in one
// pass: keep a run of spaces as a single space only when text stands on
// both sides of it.
Text CollapseSpaces(TextView value)
{
    Text result;
    result.reserve(value.size());
    bool pendingSpace = false;
    for (char16_t c : value) {
        if (c == Space) {
            pendingSpace = !result.empty();
            continue;
        }
        if (pendingSpace) {
            result.push_back(Space);
            pendingSpace = false;
        }
        result.push_back(c);
    }
    return result;
}

// Line feeds are replaced first; any carriage return the replacement brings
// in is then replaced by the second pass like those of the value.
Text RemoveEnters(TextView value)
{
    return ReplaceEnters(value, OneSpace);
}

Text ReplaceEnters(TextView value, TextView replacement)
{
    const Text afterLineFeeds = ReplaceAll(value, LineFeed, replacement);
    return ReplaceAll(afterLineFeeds, CarriageReturn, replacement);
}

Text RemoveTabs(TextView value)
{
    return ReplaceAll(value, Tab, TextView());
}

Text ReplaceTabs(TextView value, TextView replacement)
{
    return ReplaceAll(value, Tab, replacement);
}

} // namespace ft
