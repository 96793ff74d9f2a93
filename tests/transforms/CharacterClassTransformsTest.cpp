#include "TransformCase.h"

using namespace ft;
using namespace ft::test;

TEST(CharacterClassTransforms, Cases)
{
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
