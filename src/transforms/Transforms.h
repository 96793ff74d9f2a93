#pragma once
// The pure text functions behind the cleaning operations.
// Text is UTF-16: a character is one code unit, positions count from 1,
// and matching compares code units exactly (letter case included).

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ft {

using Text = std::u16string;
using TextView = std::u16string_view;

// Raised by the count transforms; the description is what the error report shows.
class TransformError : public std::runtime_error {
public:
    enum class Kind { InvalidArgument, Overflow };
    explicit TransformError(Kind kind);
    Kind kind() const noexcept { return kind_; }

private:
    Kind kind_;
};

// Character sets of the per-character routines.
inline constexpr TextView LetterSet = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
inline constexpr TextView DigitSet = u"0123456789";
inline constexpr TextView AlnumSet = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
inline constexpr TextView AlnumSpaceSet = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 ";

// Replace every non-overlapping occurrence, left to right; inserted text is not rescanned.
// An empty find text leaves the value unchanged.
Text ReplaceAll(TextView value, TextView find, TextView replacement);

// keepListed false: the set lists the characters acted on; true: the characters kept.
Text SubstituteChars(TextView value, TextView charSet, TextView replacement, bool keepListed);
Text StripChars(TextView value, TextView charSet, bool keepListed);

// Whitespace
Text RemoveAllSpaces(TextView value);
Text ReplaceAllSpaces(TextView value, TextView replacement);
Text RemoveLeadingSpaces(TextView value);
Text RemoveTrailingSpaces(TextView value);
Text CollapseSpaces(TextView value);
Text RemoveEnters(TextView value);
Text ReplaceEnters(TextView value, TextView replacement);
Text RemoveTabs(TextView value);
Text ReplaceTabs(TextView value, TextView replacement);

// Character classes
Text RemoveAlphabet(TextView value);
Text ReplaceAlphabet(TextView value, TextView replacement);
Text RemoveNumeric(TextView value);
Text ReplaceNumeric(TextView value, TextView replacement);
Text RemoveAlphanumeric(TextView value);
Text ReplaceAlphanumeric(TextView value, TextView replacement);
Text RemoveNonAlphanumeric(TextView value);
Text ReplaceNonAlphanumeric(TextView value, TextView replacement);
Text RemoveUserChars(TextView value, TextView findText);
Text ReplaceUserChars(TextView value, TextView findText, TextView replacement);

// Delimiters (first occurrence only; the delimiter stays in the result).
// A delimiter that does not occur, or an empty one, leaves the value unchanged.
Text RemoveTextAfterChars(TextView value, TextView delimiter);
Text ReplaceTextAfterChars(TextView value, TextView delimiter, TextView replacement);
Text RemoveTextBeforeChars(TextView value, TextView delimiter);
Text ReplaceTextBeforeChars(TextView value, TextView delimiter, TextView replacement);

// Counts (x is the user's number as a signed 16-bit integer); may throw TransformError.
Text RemoveFirstChars(TextView value, std::int16_t x);
Text RemoveLastChars(TextView value, std::int16_t x);
Text RemoveTextAfterPosition(TextView value, std::int16_t x);
Text RemoveTextBeforePosition(TextView value, std::int16_t x);

} // namespace ft
