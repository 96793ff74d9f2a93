// Transforms acting on characters by class (letters, digits, ...) or on a
// text the user typed.

#include "transforms/Transforms.h"

#include <algorithm>
#include <array>
#include <vector>

namespace ft {

namespace {

// Membership test for a character set, built once per call so the walk over
// the value costs O(1) per character for ASCII and O(log k) otherwise.
class CharMembership {
public:
    explicit CharMembership(TextView charSet)
    {
        for (char16_t c : charSet) {
            if (c < ascii_.size())
                ascii_[c] = true;
            else
                others_.push_back(c);
        }
        std::sort(others_.begin(), others_.end());
    }

    bool contains(char16_t c) const
    {
        if (c < ascii_.size())
            return ascii_[c];
        return std::binary_search(others_.begin(), others_.end(), c);
    }

private:
    std::array<bool, 128> ascii_{};
    std::vector<char16_t> others_;
};

} // namespace

Text SubstituteChars(TextView value, TextView charSet, TextView replacement, bool keepListed)
{
    const CharMembership members(charSet);
    Text result;
    result.reserve(value.size());
    for (char16_t c : value) {
        if (members.contains(c) == keepListed)
            result.push_back(c);
        else
            result.append(replacement);
    }
    return result;
}

Text StripChars(TextView value, TextView charSet, bool keepListed)
{
    const CharMembership members(charSet);
    Text result;
    result.reserve(value.size());
    for (char16_t c : value) {
        if (members.contains(c) == keepListed)
            result.push_back(c);
    }
    return result;
}

Text RemoveAlphabet(TextView value)
{
    return StripChars(value, LetterSet, false);
}

Text ReplaceAlphabet(TextView value, TextView replacement)
{
    return SubstituteChars(value, LetterSet, replacement, false);
}

Text RemoveNumeric(TextView value)
{
    return StripChars(value, DigitSet, false);
}

Text ReplaceNumeric(TextView value, TextView replacement)
{
    return SubstituteChars(value, DigitSet, replacement, false);
}

Text RemoveAlphanumeric(TextView value)
{
    return StripChars(value, AlnumSet, false);
}

Text ReplaceAlphanumeric(TextView value, TextView replacement)
{
    return SubstituteChars(value, AlnumSet, replacement, false);
}

// Removing drops spaces too; replacing leaves them in place (the kept set
// holds the space).
Text RemoveNonAlphanumeric(TextView value)
{
    return StripChars(value, AlnumSet, true);
}

Text ReplaceNonAlphanumeric(TextView value, TextView replacement)
{
    return SubstituteChars(value, AlnumSpaceSet, replacement, true);
}

Text RemoveUserChars(TextView value, TextView findText)
{
    return ReplaceAll(value, findText, TextView());
}

Text ReplaceUserChars(TextView value, TextView findText, TextView replacement)
{
    return ReplaceAll(value, findText, replacement);
}

} // namespace ft
