#include "TransformCase.h"

#include <optional>

using namespace ft;
using ft::test::expectAll;
using ft::test::with;

TEST(DelimiterTransforms, Cases)
{
    expectAll({
        {"RemoveTextAfterChars =", with(RemoveTextAfterChars, u"="), u"key=val=x", u"key="},
        {"ReplaceTextAfterChars = X", with(ReplaceTextAfterChars, u"=", u"X"), u"abc=", u"abc=X"},
        {"ReplaceTextAfterChars = 0", with(ReplaceTextAfterChars, u"=", u"0"), u"key=val", u"key=0"},
        {"RemoveTextBeforeChars =", with(RemoveTextBeforeChars, u"="), u"key=val=x", u"=val=x"},
        {"ReplaceTextBeforeChars = X", with(ReplaceTextBeforeChars, u"=", u"X"), u"=abc", u"X=abc"},
        {"ReplaceTextBeforeChars = id", with(ReplaceTextBeforeChars, u"=", u"id"), u"key=val", u"id=val"},
        {"RemoveTextAfterChars --", with(RemoveTextAfterChars, u"--"), u"a--b--c", u"a--"},
        {"RemoveTextBeforeChars --", with(RemoveTextBeforeChars, u"--"), u"a--b--c", u"--b--c"},
        // Absent delimiter, empty value, empty delimiter: value unchanged.
        {"RemoveTextAfterChars absent", with(RemoveTextAfterChars, u"#"), u"abc", u"abc"},
        {"ReplaceTextAfterChars absent", with(ReplaceTextAfterChars, u"#", u"X"), u"abc", u"abc"},
        {"RemoveTextBeforeChars absent", with(RemoveTextBeforeChars, u"#"), u"abc", u"abc"},
        {"ReplaceTextBeforeChars absent", with(ReplaceTextBeforeChars, u"#", u"X"), u"abc", u"abc"},
        {"RemoveTextAfterChars", with(RemoveTextAfterChars, u"="), u"", u""},
        {"ReplaceTextBeforeChars", with(ReplaceTextBeforeChars, u"=", u"X"), u"", u""},
        {"RemoveTextAfterChars empty delimiter", with(RemoveTextAfterChars, u""), u"abc", u"abc"},
        {"ReplaceTextBeforeChars empty delimiter", with(ReplaceTextBeforeChars, u"", u"X"), u"abc", u"abc"},
        // Letter case counts; the first of two occurrences is the one used.
        {"RemoveTextAfterChars KEY", with(RemoveTextAfterChars, u"KEY"), u"key=1", u"key=1"},
        {"RemoveTextBeforeChars Id", with(RemoveTextBeforeChars, u"Id"), u"id Id ID", u"Id ID"},
        {"ReplaceTextAfterChars ; twice", with(ReplaceTextAfterChars, u";", u""), u"a;b;c", u"a;"},
        {"ReplaceTextBeforeChars ; twice", with(ReplaceTextBeforeChars, u";", u">"), u"a;b;c", u">;b;c"},
        // A partial match before the real one must not hide it.
        {"RemoveTextAfterChars aab", with(RemoveTextAfterChars, u"aab"), u"aaab-x", u"aaab"},
        {"RemoveTextAfterChars \u00DF", with(RemoveTextAfterChars, u"\u00DF"), u"Stra\u00DFe \u00DF", u"Stra\u00DF"},
        {"RemoveTextBeforeChars nbsp", with(RemoveTextBeforeChars, u"\u00A0"), u"a \u00A0\u03A9", u"\u00A0\u03A9"},
        {"RemoveTextAfterChars pair", with(RemoveTextAfterChars, u"\U0001F600"), u"a\U0001F600b", u"a\U0001F600"},
    });
}

namespace {

using Kind = TransformError::Kind;

// A text, or the failure expected instead.
struct Outcome {
    Outcome(const char16_t* text) : text(text) {}
    Outcome(Kind kind) : failure(kind) {}
    Text text;
    std::optional<Kind> failure;
};

void expectOutcome(Text (*apply)(TextView, std::int16_t), const char* what, TextView value, std::int16_t x,
                   const Outcome& expected)
{
    SCOPED_TRACE(std::string(what) + " x=" + std::to_string(x) + " on \"" + ft::test::show(value) + "\"");
    try {
        const Text actual = apply(value, x);
        EXPECT_FALSE(expected.failure.has_value()) << "expected a failure, got " << ft::test::show(actual);
        EXPECT_EQ(actual, expected.text);
    } catch (const TransformError& e) {
        ASSERT_TRUE(expected.failure.has_value()) << "unexpected failure: " << e.what();
        EXPECT_EQ(e.kind(), *expected.failure);
    }
}

} // namespace

TEST(CountTransforms, Cases)
{
    constexpr Kind Invalid = Kind::InvalidArgument;
    constexpr Kind Overflow = Kind::Overflow;
    struct Row {
        TextView value;
        std::int16_t x;
        Outcome first, last, afterPosition, beforePosition;
    };
    const Row rows[] = {
        // value          x       RemoveFirst RemoveLast  AfterPos    BeforePos
        {u"abcdef", 2, u"cdef", u"abcd", u"ab", u"cdef"},
        {u"abcdef", 0, u"abcdef", u"abcdef", u"", u"abcdef"},
        {u"abcdef", 6, u"", u"", u"abcdef", u""},
        {u"abcdef", 7, u"", u"", u"abcdef", u""},
        {u"abcdef", 32766, u"", u"", u"abcdef", u""},
        {u"abcdef", 32767, Overflow, u"", u"abcdef", Overflow},
        {u"abcdef", -1, Invalid, u"abcdef", Invalid, Invalid},
        {u"abcdef", -32768, Invalid, u"abcdef", Invalid, Invalid},
        {u"ab", 5, u"", u"", u"ab", u""},
        {u"", 0, u"", u"", u"", u""},
        {u"", 3, u"", u"", u"", u""},
        {u"", 32767, Overflow, u"", u"", Overflow},
        {u"", -1, Invalid, u"", Invalid, Invalid},
        // Counts are in code units: a surrogate pair counts twice.
        {u"\U0001F600\u00E9\u00DF", 2, u"\u00E9\u00DF", u"\U0001F600", u"\U0001F600", u"\u00E9\u00DF"},
    };
    for (const Row& r : rows) {
        expectOutcome(RemoveFirstChars, "RemoveFirstChars", r.value, r.x, r.first);
        expectOutcome(RemoveLastChars, "RemoveLastChars", r.value, r.x, r.last);
        expectOutcome(RemoveTextAfterPosition, "RemoveTextAfterPosition", r.value, r.x, r.afterPosition);
        expectOutcome(RemoveTextBeforePosition, "RemoveTextBeforePosition", r.value, r.x, r.beforePosition);
    }
}

TEST(CountTransforms, ErrorDescriptions)
{
    EXPECT_STREQ(TransformError(Kind::InvalidArgument).what(), "Invalid procedure call or argument");
    EXPECT_STREQ(TransformError(Kind::Overflow).what(), "Overflow");
}
