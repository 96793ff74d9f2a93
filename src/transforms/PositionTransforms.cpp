// Transforms cutting a value at the first occurrence of a delimiter or at a
// count of code units.

#include "transforms/TextSearch.h"
#include "transforms/Transforms.h"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace ft {

namespace {

// Index of the first occurrence of the delimiter, or npos. An empty
// delimiter counts as absent so that it never cuts a value away.
std::size_t findDelimiter(TextView value, TextView delimiter)
{
    return TextSearch(delimiter).findIn(value);
}

// Shared by "remove first x" and "remove before position x": the start
// position x + 1 is held in 16 bits, so 32767 overflows and a negative x
// gives a start before the value.
std::size_t firstKeptIndex(std::int16_t x)
{
    if (x == std::numeric_limits<std::int16_t>::max())
        throw TransformError(TransformError::Kind::Overflow);
    const int start = x + 1;
    if (start < 1)
        throw TransformError(TransformError::Kind::InvalidArgument);
    return static_cast<std::size_t>(start - 1);
}

Text tailFrom(TextView value, std::size_t index)
{
    return index >= value.size() ? Text() : Text(value.substr(index));
}

} // namespace

Text RemoveTextAfterChars(TextView value, TextView delimiter)
{
    const std::size_t at = findDelimiter(value, delimiter);
    if (at == TextSearch::npos)
        return Text(value);
    return Text(value.substr(0, at + delimiter.size()));
}

Text ReplaceTextAfterChars(TextView value, TextView delimiter, TextView replacement)
{
    const std::size_t at = findDelimiter(value, delimiter);
    if (at == TextSearch::npos)
        return Text(value);
    Text result(value.substr(0, at + delimiter.size()));
    result.append(replacement);
    return result;
}

Text RemoveTextBeforeChars(TextView value, TextView delimiter)
{
    const std::size_t at = findDelimiter(value, delimiter);
    if (at == TextSearch::npos)
        return Text(value);
    return Text(value.substr(at));
}

Text ReplaceTextBeforeChars(TextView value, TextView delimiter, TextView replacement)
{
    const std::size_t at = findDelimiter(value, delimiter);
    if (at == TextSearch::npos)
        return Text(value);
    Text result(replacement);
    result.append(value.substr(at));
    return result;
}

Text RemoveFirstChars(TextView value, std::int16_t x)
{
    return tailFrom(value, firstKeptIndex(x));
}

Text RemoveLastChars(TextView value, std::int16_t x)
{
    const long long kept = static_cast<long long>(value.size()) - x;
    if (kept <= 0)
        return Text();
    return Text(value.substr(0, std::min<std::size_t>(static_cast<std::size_t>(kept), value.size())));
}

Text RemoveTextAfterPosition(TextView value, std::int16_t x)
{
    if (x < 0)
        throw TransformError(TransformError::Kind::InvalidArgument);
    return Text(value.substr(0, static_cast<std::size_t>(x)));
}

Text RemoveTextBeforePosition(TextView value, std::int16_t x)
{
    return tailFrom(value, firstKeptIndex(x));
}

} // namespace ft
