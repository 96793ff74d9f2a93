#include "transforms/TextSearch.h"

namespace ft {

TextSearch::TextSearch(TextView pattern)
    : pattern_(pattern)
{
    // Single code units are found by a plain scan; only longer patterns need the table.
    if (pattern_.size() < 2)
        return;
    border_.assign(pattern_.size(), 0);
    std::size_t k = 0;
    for (std::size_t i = 1; i < pattern_.size(); ++i) {
        while (k > 0 && pattern_[i] != pattern_[k])
            k = border_[k - 1];
        if (pattern_[i] == pattern_[k])
            ++k;
        border_[i] = k;
    }
}

std::size_t TextSearch::findIn(TextView value, std::size_t from) const
{
    if (pattern_.empty() || from >= value.size())
        return npos;
    if (pattern_.size() == 1)
        return value.find(pattern_[0], from);

    std::size_t matched = 0;
    for (std::size_t i = from; i < value.size(); ++i) {
        while (matched > 0 && value[i] != pattern_[matched])
            matched = border_[matched - 1];
        if (value[i] == pattern_[matched])
            ++matched;
        if (matched == pattern_.size())
            return i + 1 - matched;
    }
    return npos;
}

} // namespace ft

namespace ft {

Text ReplaceAll(TextView value, TextView find, TextView replacement)
{
    const TextSearch search(find);
    std::size_t at = search.findIn(value);
    if (at == TextSearch::npos)
        return Text(value);

    Text result;
    result.reserve(value.size());
    std::size_t copied = 0;
    while (at != TextSearch::npos) {
        result.append(value.substr(copied, at - copied));
        result.append(replacement);
        copied = at + find.size();
        // Searching resumes after the match, so matches never overlap and
        // the inserted replacement is never looked at again.
        at = search.findIn(value, copied);
    }
    result.append(value.substr(copied));
    return result;
}

} // namespace ft
