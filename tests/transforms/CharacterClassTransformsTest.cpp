#include "TransformCase.h"

using namespace ft;
using ft::test::expectAll;
using ft::test::with;

TEST(CharacterClassTransforms, WorkedExamples)
{
    expectAll({
        {"RemoveAlphabet", RemoveAlphabet, u"Ab1-\u00E9", u"1-\u00E9"},
        {"ReplaceAlphabet +", with(ReplaceAlphabet, u"+"), u"Ab1", u"++1"},
        {"RemoveNumeric", RemoveNumeric, u"a1b22", u"ab"},
        {"ReplaceNumeric #", with(ReplaceNumeric, u"#"), u"2024-01", u"####-##"},
        {"RemoveAlphanumeric", RemoveAlphanumeric, u"a1 b-2", u" -"},
        {"ReplaceAlphanumeric x", with(ReplaceAlphanumeric, u"x"), u"ab 1", u"xx x"},
        {"RemoveNonAlphanumeric", RemoveNonAlphanumeric, u"a1 b-2!", u"a1b2"},
        {"ReplaceNonAlphanumeric _", with(ReplaceNonAlphanumeric, u"_"), u"a1 b-2!", u"a1 b_2_"},
        {"RemoveUserChars a", with(RemoveUserChars, u"a"), u"AaAa", u"AA"},
        {"ReplaceUserChars red/blue", with(ReplaceUserChars, u"red", u"blue"), u"red-ish red", u"blue-ish blue"},
    });
}

TEST(CharacterClassTransforms, EdgeCases)
{
    expectAll({
        {"RemoveAlphabet", RemoveAlphabet, u"", u""},
        {"ReplaceAlphabet", with(ReplaceAlphabet, u"x"), u"", u""},
        {"RemoveNonAlphanumeric", RemoveNonAlphanumeric, u"", u""},
        {"ReplaceNonAlphanumeric", with(ReplaceNonAlphanumeric, u"x"), u"", u""},
        {"ReplaceUserChars", with(ReplaceUserChars, u"a", u"b"), u"", u""},
        // Values holding only the characters acted on, or none of them.
        {"RemoveAlphanumeric", RemoveAlphanumeric, u"Zz09", u""},
        {"ReplaceNumeric ab", with(ReplaceNumeric, u"ab"), u"000", u"ababab"},
        {"RemoveNonAlphanumeric", RemoveNonAlphanumeric, u" -!", u""},
        {"RemoveNumeric", RemoveNumeric, u"abc", u"abc"},
        {"ReplaceAlphabet", with(ReplaceAlphabet, u"x"), u"12 -", u"12 -"},
        // The space is the one difference between removing and replacing non-alphanumerics.
        {"RemoveNonAlphanumeric", RemoveNonAlphanumeric, u"a b", u"ab"},
        {"ReplaceNonAlphanumeric _", with(ReplaceNonAlphanumeric, u"_"), u"a b", u"a b"},
        {"ReplaceAlphabet empty", with(ReplaceAlphabet, u""), u"Ab1-\u00E9", u"1-\u00E9"},
        {"ReplaceNumeric 12", with(ReplaceNumeric, u"12"), u"7", u"12"},
        {"ReplaceAlphabet Ab", with(ReplaceAlphabet, u"Ab"), u"x1", u"Ab1"},
        // Only ASCII letters and digits belong to the sets.
        {"RemoveAlphabet", RemoveAlphabet, u"Z\u00FCrich", u"\u00FC"},
        {"RemoveNonAlphanumeric", RemoveNonAlphanumeric, u"Z\u00FCrich", u"Zrich"},
        {"RemoveAlphanumeric", RemoveAlphanumeric, u"\u00DF\u03A9\uFF11a", u"\u00DF\u03A9\uFF11"},
        {"RemoveNonAlphanumeric", RemoveNonAlphanumeric, u"a\tb\nc\u00A0d", u"abcd"},
        {"ReplaceNonAlphanumeric .", with(ReplaceNonAlphanumeric, u"."), u"a\tb\nc\u00A0d", u"a.b.c.d"},
        // A surrogate pair is two code units: kept whole, or acted on unit by unit.
        {"RemoveAlphabet", RemoveAlphabet, u"a\U0001F600b", u"\U0001F600"},
        {"ReplaceNonAlphanumeric _", with(ReplaceNonAlphanumeric, u"_"), u"a\U0001F600", u"a__"},
        {"ReplaceUserChars pair", with(ReplaceUserChars, u"\U0001F600", u"\u00E9"), u"\U0001F600x\U0001F600", u"\u00E9x\u00E9"},
        // The find text is one exact sequence, matched left to right without overlap.
        {"RemoveUserChars A", with(RemoveUserChars, u"A"), u"aAa", u"aa"},
        {"RemoveUserChars --", with(RemoveUserChars, u"--"), u"a-b--c", u"a-bc"},
        {"ReplaceUserChars aa", with(ReplaceUserChars, u"aa", u"X"), u"aaa", u"Xa"},
        {"ReplaceUserChars aba", with(ReplaceUserChars, u"aba", u"b"), u"ababa", u"bba"},
        {"ReplaceUserChars empty find", with(ReplaceUserChars, u"", u"X"), u"abc", u"abc"},
        {"RemoveUserChars absent", with(RemoveUserChars, u"xyz"), u"xy", u"xy"},
    });
}

TEST(CharacterClassTransforms, SharedRoutinesWithNonAsciiSets)
{
    const TextView set = u"\u00E9\u03A9 ";
    expectAll({
        {"StripChars acted on", [&](TextView v) { return StripChars(v, set, false); },
         u"\u00E9a \u03A9\u00DF", u"a\u00DF"},
        {"StripChars kept", [&](TextView v) { return StripChars(v, set, true); },
         u"\u00E9a \u03A9\u00DF", u"\u00E9 \u03A9"},
        {"SubstituteChars acted on", [&](TextView v) { return SubstituteChars(v, set, u"<>", false); },
         u"\u00E9a\u03A9", u"<>a<>"},
        {"SubstituteChars kept", [&](TextView v) { return SubstituteChars(v, set, u"?", true); },
         u"\u00E9a\u03A9\u00DF", u"\u00E9?\u03A9?"},
        {"StripChars empty set", [](TextView v) { return StripChars(v, u"", true); }, u"abc", u""},
    });
}
