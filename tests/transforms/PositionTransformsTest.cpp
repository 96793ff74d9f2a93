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

using Count = Text (*)(TextView, std::int16_t);
using Kind = TransformError::Kind;

struct CountCase {
    const char* what;
    Count apply;
    Text value;
    std::int16_t x;
    Text expected;
    std::optional<Kind> failure = std::nullopt;
};

const std::optional<Kind> Invalid = Kind::InvalidArgument;
const std::optional<Kind> Overflow = Kind::Overflow;

} // namespace

TEST(CountTransforms, Cases)
{
    const Text v = u"abcdef"; // L = 6
    const std::vector<CountCase> cases = {
        {"RemoveFirstChars", RemoveFirstChars, v, 2, u"cdef"},
        {"RemoveFirstChars", RemoveFirstChars, v, 0, v},
        {"RemoveFirstChars", RemoveFirstChars, v, 6, u""},
        {"RemoveFirstChars", RemoveFirstChars, v, 7, u""},
        {"RemoveFirstChars", RemoveFirstChars, v, 32766, u""},
        {"RemoveFirstChars", RemoveFirstChars, v, -1, u"", Invalid},
        {"RemoveFirstChars", RemoveFirstChars, v, -32768, u"", Invalid},
        {"RemoveFirstChars", RemoveFirstChars, v, 32767, u"", Overflow},
        {"RemoveFirstChars", RemoveFirstChars, u"", 32767, u"", Overflow},
        {"RemoveFirstChars", RemoveFirstChars, u"", 0, u""},
        {"RemoveLastChars", RemoveLastChars, v, 2, u"abcd"},
        {"RemoveLastChars", RemoveLastChars, u"ab", 5, u""},
        {"RemoveLastChars", RemoveLastChars, v, 0, v},
        {"RemoveLastChars", RemoveLastChars, v, 6, u""},
        {"RemoveLastChars", RemoveLastChars, v, 7, u""},
        {"RemoveLastChars", RemoveLastChars, v, -1, v},
        {"RemoveLastChars", RemoveLastChars, v, -32768, v},
        {"RemoveLastChars", RemoveLastChars, v, 32767, u""},
        {"RemoveLastChars", RemoveLastChars, u"", 0, u""},
        {"RemoveTextAfterPosition", RemoveTextAfterPosition, v, 2, u"ab"},
        {"RemoveTextAfterPosition", RemoveTextAfterPosition, v, 0, u""},
        {"RemoveTextAfterPosition", RemoveTextAfterPosition, v, 6, v},
        {"RemoveTextAfterPosition", RemoveTextAfterPosition, v, 7, v},
        {"RemoveTextAfterPosition", RemoveTextAfterPosition, v, 32767, v},
        {"RemoveTextAfterPosition", RemoveTextAfterPosition, v, -1, u"", Invalid},
        {"RemoveTextAfterPosition", RemoveTextAfterPosition, v, -32768, u"", Invalid},
        {"RemoveTextAfterPosition", RemoveTextAfterPosition, u"", 3, u""},
        {"RemoveTextBeforePosition", RemoveTextBeforePosition, v, 2, u"cdef"},
        {"RemoveTextBeforePosition", RemoveTextBeforePosition, v, 0, v},
        {"RemoveTextBeforePosition", RemoveTextBeforePosition, v, 6, u""},
        {"RemoveTextBeforePosition", RemoveTextBeforePosition, v, 7, u""},
        {"RemoveTextBeforePosition", RemoveTextBeforePosition, v, -1, u"", Invalid},
        {"RemoveTextBeforePosition", RemoveTextBeforePosition, v, 32767, u"", Overflow},
        {"RemoveTextBeforePosition", RemoveTextBeforePosition, u"", 0, u""},
        // Counts are in code units: a surrogate pair counts twice.
        {"RemoveFirstChars", RemoveFirstChars, u"\U0001F600\u00E9", 2, u"\u00E9"},
        {"RemoveLastChars", RemoveLastChars, u"\u00DF\U0001F600", 2, u"\u00DF"},
        {"RemoveTextAfterPosition", RemoveTextAfterPosition, u"\u03A9\U0001F600x", 3, u"\u03A9\U0001F600"},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " x=" + std::to_string(c.x) + " on \"" + ft::test::show(c.value) + "\"");
        try {
            const Text actual = c.apply(c.value, c.x);
            EXPECT_FALSE(c.failure.has_value()) << "expected a failure";
            EXPECT_EQ(actual, c.expected);
        } catch (const TransformError& e) {
            ASSERT_TRUE(c.failure.has_value()) << "unexpected failure: " << e.what();
            EXPECT_EQ(e.kind(), *c.failure);
        }
    }
}

TEST(CountTransforms, ErrorDescriptions)
{
    EXPECT_STREQ(TransformError(Kind::InvalidArgument).what(), "Invalid procedure call or argument");
    EXPECT_STREQ(TransformError(Kind::Overflow).what(), "Overflow");
}
