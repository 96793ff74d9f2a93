/*
 * Table tests for the transforms that cut a value at a delimiter text or at a count of code units.
 * The delimiter rows go through expectAll, so each row is also run on the empty value. The count
 * transforms take an int16_t and can throw TransformError, so they get their own table, in which
 * an error is written as a sentinel text in the expected column.
 */
#include "TransformCase.h"

using namespace ft;
using namespace ft::test;

// The After variants keep the value up to and including the first occurrence of the delimiter,
// then drop the rest or put the replacement in its place. The Before variants keep the value from
// that occurrence on. Example: in "aaab-x" the delimiter "aab" first matches at index 1, so "aaab"
// stays and "-x" goes.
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
    // Turns an Overflow error into the Overflow text and any other kind into Invalid, so an
    // expected error is just one more cell of the row.
    auto outcome = [&](Text (*f)(TextView, std::int16_t), TextView value, std::int16_t x) {
        try {
            return f(value, x);
        } catch (const TransformError& e) {
            return e.kind() == TransformError::Kind::Overflow ? Overflow : Invalid;
        }
    };
    // Columns in order: RemoveFirstChars, RemoveLastChars, RemoveTextAfterPosition,
    // RemoveTextBeforePosition. With x=2 on "abcdef" they give "cdef", "abcd", "ab" and "cdef".
    // Any count from the length up to 32766 empties or keeps the whole value. At 32767, the first
    // and fourth columns raise Overflow even on an empty value. A negative x is Invalid for every
    // column but RemoveLastChars, which returns the value as it is.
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
    for (const Row& r : rows) {
        SCOPED_TRACE("x=" + std::to_string(r.x) + " on \"" + show(r.value) + "\"");
        EXPECT_EQ(outcome(RemoveFirstChars, r.value, r.x), r.first);
        EXPECT_EQ(outcome(RemoveLastChars, r.value, r.x), r.last);
        EXPECT_EQ(outcome(RemoveTextAfterPosition, r.value, r.x), r.afterPosition);
        EXPECT_EQ(outcome(RemoveTextBeforePosition, r.value, r.x), r.beforePosition);
    }
    EXPECT_STREQ(TransformError(TransformError::Kind::InvalidArgument).what(), "Invalid procedure call or argument");
    EXPECT_STREQ(TransformError(TransformError::Kind::Overflow).what(), "Overflow");
}
