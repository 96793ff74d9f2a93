/*
 * Table tests for each family of text transforms: spaces, tabs and line breaks; ASCII character
 * classes and user-given text; delimiters; and counts of code units. A row binds a transform to
 * its extra arguments with with(), and expectAll checks it on the row's value and on the empty
 * value. The count transforms take an int16_t and may throw, so they run in their own loop over a
 * separate table.
 */
#include "TransformCase.h"

using namespace ft;
using namespace ft::test;

// RemoveEnters turns each carriage return and each line feed into one space, so "\r\n" gives two
// spaces. ReplaceEnters puts its text in for each of the two, so "a\r\nb" with "|" gives "a||b".
// The trims act on the value's ends only.
TEST(WhitespaceTransforms, Cases)
{
    expectAll({
        {"RemoveAllSpaces", RemoveAllSpaces, u"a b  c", u"abc"},
        {"ReplaceAllSpaces _", with(ReplaceAllSpaces, u"_"), u"a b  c", u"a_b__c"},
        {"RemoveLeadingSpaces", RemoveLeadingSpaces, u"  a b ", u"a b "},
        {"RemoveTrailingSpaces", RemoveTrailingSpaces, u"  a b  ", u"  a b"},
        {"CollapseSpaces", CollapseSpaces, u"  a   b  ", u"a b"},
        {"RemoveEnters", RemoveEnters, u"a\r\nb\nc", u"a  b c"},
        {"ReplaceEnters |", with(ReplaceEnters, u"|"), u"a\r\nb", u"a||b"},
        {"RemoveTabs", RemoveTabs, u"\ta\t\tb\t", u"ab"},
        {"ReplaceTabs ->", with(ReplaceTabs, u"->"), u"a\t\tb", u"a->->b"},
        // Values made only of the characters acted on.
        {"ReplaceAllSpaces ab", with(ReplaceAllSpaces, u"ab"), u"   ", u"ababab"},
        {"RemoveLeadingSpaces", RemoveLeadingSpaces, u"   ", u""},
        {"RemoveTrailingSpaces", RemoveTrailingSpaces, u"   ", u""},
        {"RemoveEnters", RemoveEnters, u"\r\n\r\n", u"    "},
        // Trimming stops at the first tab or line break.
        {"RemoveLeadingSpaces", RemoveLeadingSpaces, u"\t a", u"\t a"},
        {"RemoveTrailingSpaces", RemoveTrailingSpaces, u"a \t ", u"a \t"},
        {"ReplaceEnters x", with(ReplaceEnters, u"x"), u"a\rb\nc", u"axbxc"},
        {"ReplaceEnters empty", with(ReplaceEnters, u""), u"a\r\nb", u"ab"},
        // Inserted text is not scanned again, except a carriage return brought in for a line feed.
        {"ReplaceAllSpaces '- '", with(ReplaceAllSpaces, u"- "), u"a b", u"a- b"},
        {"ReplaceTabs tab", with(ReplaceTabs, u"\t\t"), u"a\tb", u"a\t\tb"},
        {"ReplaceEnters LF", with(ReplaceEnters, u"x\n"), u"a\nb", u"ax\nb"},
        {"ReplaceEnters CR|", with(ReplaceEnters, u"\r|"), u"a\nb", u"a\r||b"},
        // Only code unit 32 is a space; other text passes through, surrogate pairs whole.
        {"RemoveAllSpaces", RemoveAllSpaces, u"\u00A0\u00E9 \u00DF\t\u03A9", u"\u00A0\u00E9\u00DF\t\u03A9"},
        {"CollapseSpaces", CollapseSpaces, u"\u00A0 \u00A0  \U0001F600  ", u"\u00A0 \u00A0 \U0001F600"},
    });
}

// The classes hold only ASCII letters and digits. RemoveNonAlphanumeric drops the space along with
// the other non-alphanumerics, while ReplaceNonAlphanumeric leaves it, so "a1 b-2!" gives "a1b2"
// but "a1 b_2_". StripChars and SubstituteChars take a set of code units and a flag. With false
// they act on members of the set; with true they act on everything outside it.
TEST(CharacterClassTransforms, Cases)
{
    // Three code units: two non-ASCII letters and a space, so the space counts as a member here.
    const TextView set = u"\u00E9\u03A9 ";
    expectAll({
        {"RemoveAlphabet", RemoveAlphabet, u"Ab1-\u00E9", u"1-\u00E9"},
        {"ReplaceAlphabet +", with(ReplaceAlphabet, u"+"), u"Ab1", u"++1"},
        {"RemoveNumeric", RemoveNumeric, u"a1b22", u"ab"},
        {"ReplaceNumeric #", with(ReplaceNumeric, u"#"), u"2024-01", u"####-##"},
        {"RemoveAlphanumeric", RemoveAlphanumeric, u"a1 b-2", u" -"},
        {"ReplaceAlphanumeric x", with(ReplaceAlphanumeric, u"x"), u"ab 1", u"xx x"},
        // The space is the one difference between removing and replacing non-alphanumerics.
        {"RemoveNonAlphanumeric", RemoveNonAlphanumeric, u"a1 b-2!", u"a1b2"},
        {"ReplaceNonAlphanumeric _", with(ReplaceNonAlphanumeric, u"_"), u"a1 b-2!", u"a1 b_2_"},
        {"RemoveUserChars a", with(RemoveUserChars, u"a"), u"AaAa", u"AA"},
        {"ReplaceUserChars red/blue", with(ReplaceUserChars, u"red", u"blue"), u"red-ish red", u"blue-ish blue"},
        // Values holding only the characters acted on, or none of them; replacements not rescanned.
        {"RemoveAlphanumeric", RemoveAlphanumeric, u"Zz09", u""},
        {"ReplaceNumeric ab", with(ReplaceNumeric, u"ab"), u"000", u"ababab"},
        {"RemoveNonAlphanumeric", RemoveNonAlphanumeric, u" -!", u""},
        {"ReplaceAlphabet empty", with(ReplaceAlphabet, u""), u"Ab1-\u00E9", u"1-\u00E9"},
        {"ReplaceAlphabet Ab", with(ReplaceAlphabet, u"Ab"), u"x1", u"Ab1"},
        // Only ASCII letters and digits belong to the sets.
        {"RemoveNonAlphanumeric", RemoveNonAlphanumeric, u"Z\u00FCr\tich\u00A0", u"Zrich"},
        {"RemoveAlphanumeric", RemoveAlphanumeric, u"\u00DF\u03A9\uFF11a", u"\u00DF\u03A9\uFF11"},
        {"ReplaceNonAlphanumeric .", with(ReplaceNonAlphanumeric, u"."), u"a\tb\nc\u00A0d", u"a.b.c.d"},
        // A surrogate pair is two code units: kept whole, or acted on unit by unit.
        {"RemoveAlphabet", RemoveAlphabet, u"a\U0001F600b", u"\U0001F600"},
        {"ReplaceNonAlphanumeric _", with(ReplaceNonAlphanumeric, u"_"), u"a\U0001F600", u"a__"},
        {"ReplaceUserChars pair", with(ReplaceUserChars, u"\U0001F600", u"\u00E9"), u"\U0001F600x\U0001F600", u"\u00E9x\u00E9"},
        // The find text is one exact sequence, matched left to right without overlap.
        {"RemoveUserChars --", with(RemoveUserChars, u"--"), u"a-b--c", u"a-bc"},
        {"ReplaceUserChars aa", with(ReplaceUserChars, u"aa", u"X"), u"aaa", u"Xa"},
        {"ReplaceUserChars aba", with(ReplaceUserChars, u"aba", u"b"), u"ababa", u"bba"},
        {"ReplaceUserChars empty find", with(ReplaceUserChars, u"", u"X"), u"abc", u"abc"},
        // The shared routines with a set outside ASCII.
        {"StripChars", [&](TextView v) { return StripChars(v, set, false); }, u"\u00E9a \u03A9\u00DF", u"a\u00DF"},
        {"StripChars kept", [&](TextView v) { return StripChars(v, set, true); }, u"\u00E9a \u03A9\u00DF", u"\u00E9 \u03A9"},
        {"SubstituteChars", [&](TextView v) { return SubstituteChars(v, set, u"<>", false); }, u"\u00E9a\u03A9", u"<>a<>"},
        {"SubstituteChars kept", [&](TextView v) { return SubstituteChars(v, set, u"?", true); },
         u"\u00E9a\u03A9\u00DF", u"\u00E9?\u03A9?"},
    });
}

// The replacement is added even when the side being replaced is empty: "abc=" gains X after the
// delimiter, and "=abc" gains X before it. The "id Id ID" row shows that the search is
// case-sensitive. "id" at index 0 is passed over, and the kept text starts at index 3.
TEST(DelimiterTransforms, Cases)
{
    expectAll({
        {"RemoveTextAfterChars =", with(RemoveTextAfterChars, u"="), u"key=val=x", u"key="},
        {"ReplaceTextAfterChars = X", with(ReplaceTextAfterChars, u"=", u"X"), u"abc=", u"abc=X"},
        {"RemoveTextBeforeChars =", with(RemoveTextBeforeChars, u"="), u"key=val=x", u"=val=x"},
        {"ReplaceTextBeforeChars = X", with(ReplaceTextBeforeChars, u"=", u"X"), u"=abc", u"X=abc"},
        {"RemoveTextAfterChars --", with(RemoveTextAfterChars, u"--"), u"a--b--c", u"a--"},
        {"RemoveTextBeforeChars --", with(RemoveTextBeforeChars, u"--"), u"a--b--c", u"--b--c"},
        // Absent or empty delimiter: value unchanged.
        {"ReplaceTextAfterChars absent", with(ReplaceTextAfterChars, u"#", u"X"), u"abc", u"abc"},
        {"RemoveTextBeforeChars absent", with(RemoveTextBeforeChars, u"#"), u"abc", u"abc"},
        {"ReplaceTextBeforeChars empty delimiter", with(ReplaceTextBeforeChars, u"", u"X"), u"abc", u"abc"},
        // Letter case counts; a partial match before the real one must not hide it.
        {"RemoveTextAfterChars KEY", with(RemoveTextAfterChars, u"KEY"), u"key=1", u"key=1"},
        {"RemoveTextBeforeChars Id", with(RemoveTextBeforeChars, u"Id"), u"id Id ID", u"Id ID"},
        {"RemoveTextAfterChars aab", with(RemoveTextAfterChars, u"aab"), u"aaab-x", u"aaab"},
        {"RemoveTextAfterChars \u00DF", with(RemoveTextAfterChars, u"\u00DF"), u"Stra\u00DFe \u00DF", u"Stra\u00DF"},
        {"RemoveTextBeforeChars nbsp", with(RemoveTextBeforeChars, u"\u00A0"), u"a \u00A0\u03A9", u"\u00A0\u03A9"},
        {"RemoveTextAfterChars pair", with(RemoveTextAfterChars, u"\U0001F600"), u"a\U0001F600b", u"a\U0001F600"},
    });
}

TEST(CountTransforms, Cases)
{
    const Text Invalid = u"<invalid>", Overflow = u"<overflow>";
    // Catching TransformError here lets a single expected column hold either a result or the kind
    // of error, which makes error cases rows like any other.
    auto outcome = [&](Text (*f)(TextView, std::int16_t), TextView value, std::int16_t x) {
        try {
            return f(value, x);
        } catch (const TransformError& e) {
            return e.kind() == TransformError::Kind::Overflow ? Overflow : Invalid;
        }
    };
    // A count past the length never throws. Up to 32766 it only empties or keeps the value. At
    // 32767, RemoveFirstChars and RemoveTextBeforePosition raise Overflow while the other two
    // still answer normally. Negative counts are Invalid except for RemoveLastChars, which then
    // returns the value unchanged. Example: x=0 on "abcdef" keeps everything, except
    // RemoveTextAfterPosition, which keeps the first zero units and returns "".
    struct Row { TextView value; std::int16_t x; Text first, last, afterPosition, beforePosition; } rows[] = {
        {u"abcdef", 2, u"cdef", u"abcd", u"ab", u"cdef"},
        {u"abcdef", 0, u"abcdef", u"abcdef", u"", u"abcdef"},
        {u"abcdef", 6, u"", u"", u"abcdef", u""},
        {u"abcdef", 7, u"", u"", u"abcdef", u""},
        {u"abcdef", 32766, u"", u"", u"abcdef", u""},
        {u"abcdef", 32767, Overflow, u"", u"abcdef", Overflow},
        {u"abcdef", -1, Invalid, u"abcdef", Invalid, Invalid},
        {u"", 32767, Overflow, u"", u"", Overflow},
        {u"", -1, Invalid, u"", Invalid, Invalid},
        // Counts are in code units: a surrogate pair counts twice.
        {u"\U0001F600\u00E9\u00DF", 2, u"\u00E9\u00DF", u"\U0001F600", u"\U0001F600", u"\u00E9\u00DF"},
    };
    // All four transforms run on every row, and SCOPED_TRACE tags any failure with the count and
    // the value.
    for (const Row& r : rows) {
        SCOPED_TRACE("x=" + std::to_string(r.x) + " on " + ::testing::PrintToString(r.value));
        EXPECT_EQ(outcome(RemoveFirstChars, r.value, r.x), r.first);
        EXPECT_EQ(outcome(RemoveLastChars, r.value, r.x), r.last);
        EXPECT_EQ(outcome(RemoveTextAfterPosition, r.value, r.x), r.afterPosition);
        EXPECT_EQ(outcome(RemoveTextBeforePosition, r.value, r.x), r.beforePosition);
    }
    // Each error kind carries a fixed what() text, and the texts are compared exactly.
    EXPECT_STREQ(TransformError(TransformError::Kind::InvalidArgument).what(), "Invalid procedure call or argument");
    EXPECT_STREQ(TransformError(TransformError::Kind::Overflow).what(), "Overflow");
}
