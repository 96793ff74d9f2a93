/*
 * Tests the whitespace transforms three ways: table rows through expectAll, an empty value fed to
 * the transforms that take text arguments, and a randomised comparison of CollapseSpaces with the
 * procedure that defines it. The random test uses ReplaceAll and the two trims as its reference,
 * so it relies on those being right.
 */
#include "TransformCase.h"

#include <random>

using namespace ft;
using namespace ft::test;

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
        {"CollapseSpaces", CollapseSpaces, u"   ", u""},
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

// Each entry is a transform, bound with with() where it needs text arguments. The count
// transforms, which take an int16_t, are not in the list. The index in the failure message tells
// which entry failed.
TEST(Transforms, EmptyValueStaysEmpty)
{
    const Apply all[] = {
        RemoveAllSpaces, with(ReplaceAllSpaces, u"x"), RemoveLeadingSpaces, RemoveTrailingSpaces, CollapseSpaces,
        RemoveEnters, with(ReplaceEnters, u"x"), RemoveTabs, with(ReplaceTabs, u"x"), RemoveAlphabet,
        with(ReplaceAlphabet, u"x"), RemoveNumeric, with(ReplaceNumeric, u"x"), RemoveAlphanumeric,
        with(ReplaceAlphanumeric, u"x"), RemoveNonAlphanumeric, with(ReplaceNonAlphanumeric, u"x"),
        with(RemoveUserChars, u"x"), with(ReplaceUserChars, u"x", u"y"), with(RemoveTextAfterChars, u"x"),
        with(ReplaceTextAfterChars, u"x", u"y"), with(RemoveTextBeforeChars, u"x"),
        with(ReplaceTextBeforeChars, u"x", u"y")};
    for (std::size_t i = 0; i < std::size(all); ++i)
        EXPECT_EQ(all[i](u""), u"") << "transform #" << i;
}

// The defining procedure: halve double spaces until none is left, then trim the ends.
TEST(WhitespaceTransforms, CollapseSpacesMatchesRepeatedPasses)
{
    const char16_t alphabet[] = {u' ', u' ', u'\t', u'a', u'\r'};   // space twice: long runs are common
    // A fixed seed draws the same 20000 values on every run, so any failure reproduces. Lengths
    // run from 0 to 24 code units.
    std::mt19937 random(20240611);
    for (int round = 0; round < 20000; ++round) {
        Text value;
        for (auto n = random() % 25; n > 0; --n)
            value.push_back(alphabet[random() % 5]);
        // ReplaceAll does not overlap its matches. Four spaces therefore become two on the first
        // pass and one on the next, and three spaces also become two, then one.
        Text passes = value;
        while (passes.find(u"  ") != Text::npos)
            passes = ReplaceAll(passes, u"  ", u" ");
        // The trims remove only code unit 32, so tabs and carriage returns at the ends stay in the
        // reference as well. ASSERT ends the loop at the first mismatch.
        ASSERT_EQ(CollapseSpaces(value), RemoveTrailingSpaces(RemoveLeadingSpaces(passes))) << show(value);
    }
}
