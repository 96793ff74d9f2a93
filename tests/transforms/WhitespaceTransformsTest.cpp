#include "TransformCase.h"

#include <random>

using namespace ft;
using ft::test::expectAll;
using ft::test::with;

TEST(WhitespaceTransforms, WorkedExamples)
{
    expectAll({
        {"RemoveAllSpaces", RemoveAllSpaces, u"a b  c", u"abc"},
        {"ReplaceAllSpaces _", with(ReplaceAllSpaces, u"_"), u"a b  c", u"a_b__c"},
        {"RemoveLeadingSpaces", RemoveLeadingSpaces, u"  a b ", u"a b "},
        {"RemoveTrailingSpaces", RemoveTrailingSpaces, u"  a b  ", u"  a b"},
        {"CollapseSpaces", CollapseSpaces, u"a    b", u"a b"},
        {"CollapseSpaces", CollapseSpaces, u"  a   b  ", u"a b"},
        {"CollapseSpaces", CollapseSpaces, u"a\t  b", u"a\t b"},
        {"RemoveEnters", RemoveEnters, u"a\r\nb", u"a  b"},
        {"RemoveEnters", RemoveEnters, u"a\nb", u"a b"},
        {"ReplaceEnters |", with(ReplaceEnters, u"|"), u"a\r\nb", u"a||b"},
        {"RemoveTabs", RemoveTabs, u"\ta\t\tb\t", u"ab"},
        {"ReplaceTabs ->", with(ReplaceTabs, u"->"), u"a\t\tb", u"a->->b"},
    });
}

TEST(WhitespaceTransforms, EdgeCases)
{
    expectAll({
        // Empty value and values made only of the characters acted on.
        {"RemoveAllSpaces", RemoveAllSpaces, u"", u""},
        {"ReplaceAllSpaces", with(ReplaceAllSpaces, u"x"), u"", u""},
        {"RemoveLeadingSpaces", RemoveLeadingSpaces, u"", u""},
        {"RemoveTrailingSpaces", RemoveTrailingSpaces, u"", u""},
        {"CollapseSpaces", CollapseSpaces, u"", u""},
        {"RemoveEnters", RemoveEnters, u"", u""},
        {"ReplaceEnters", with(ReplaceEnters, u"x"), u"", u""},
        {"RemoveTabs", RemoveTabs, u"", u""},
        {"ReplaceTabs", with(ReplaceTabs, u"x"), u"", u""},
        {"RemoveAllSpaces", RemoveAllSpaces, u"   ", u""},
        {"ReplaceAllSpaces ab", with(ReplaceAllSpaces, u"ab"), u"   ", u"ababab"},
        {"RemoveLeadingSpaces", RemoveLeadingSpaces, u"   ", u""},
        {"RemoveTrailingSpaces", RemoveTrailingSpaces, u"   ", u""},
        {"CollapseSpaces", CollapseSpaces, u"   ", u""},
        {"CollapseSpaces", CollapseSpaces, u" ", u""},
        {"RemoveEnters", RemoveEnters, u"\r\n\r\n", u"    "},
        {"RemoveTabs", RemoveTabs, u"\t\t", u""},
        // Trimming stops at the first tab or line break.
        {"RemoveLeadingSpaces", RemoveLeadingSpaces, u"\t a", u"\t a"},
        {"RemoveTrailingSpaces", RemoveTrailingSpaces, u"a \t ", u"a \t"},
        {"RemoveTrailingSpaces", RemoveTrailingSpaces, u"a\n  ", u"a\n"},
        {"CollapseSpaces", CollapseSpaces, u"a  \t  b", u"a \t b"},
        {"ReplaceEnters x", with(ReplaceEnters, u"x"), u"a\rb\nc", u"axbxc"},
        // Inserted text is not scanned again.
        {"ReplaceAllSpaces '- '", with(ReplaceAllSpaces, u"- "), u"a b", u"a- b"},
        {"ReplaceTabs tab", with(ReplaceTabs, u"\t\t"), u"a\tb", u"a\t\tb"},
        {"ReplaceEnters LF", with(ReplaceEnters, u"x\n"), u"a\nb", u"ax\nb"},
        // A carriage return brought in for a line feed is replaced by the second pass.
        {"ReplaceEnters CR|", with(ReplaceEnters, u"\r|"), u"a\nb", u"a\r||b"},
        {"ReplaceEnters CR|", with(ReplaceEnters, u"\r|"), u"\r\n", u"\r|\r||"},
        {"ReplaceEnters empty", with(ReplaceEnters, u""), u"a\r\nb", u"ab"},
        // Only code unit 32 is a space; other text passes through, surrogate pairs whole.
        {"RemoveAllSpaces", RemoveAllSpaces, u"\u00A0\u00E9 \u00DF\t\u03A9", u"\u00A0\u00E9\u00DF\t\u03A9"},
        {"CollapseSpaces", CollapseSpaces, u"\u00A0 \u00A0  \U0001F600  ", u"\u00A0 \u00A0 \U0001F600"},
        {"RemoveLeadingSpaces", RemoveLeadingSpaces, u"\u00A0 a", u"\u00A0 a"},
        {"RemoveTrailingSpaces", RemoveTrailingSpaces, u"\U0001F600 ", u"\U0001F600"},
        {"ReplaceTabs", with(ReplaceTabs, u"\u03A9"), u"\U0001F600\t", u"\U0001F600\u03A9"},
    });
}

namespace {

// The defining procedure, step by step: halve double spaces until none is
// left, then trim the ends.
Text collapseByRepeatedPasses(TextView value)
{
    Text text(value);
    while (text.find(u"  ") != Text::npos)
        text = ReplaceAll(text, u"  ", u" ");
    return RemoveTrailingSpaces(RemoveLeadingSpaces(text));
}

} // namespace

TEST(WhitespaceTransforms, CollapseSpacesMatchesRepeatedPasses)
{
    // Space twice so that long runs of spaces are common.
    const char16_t alphabet[] = {u' ', u' ', u'\t', u'a', u'\r'};
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> pick(0, 4);
    std::uniform_int_distribution<int> length(0, 24);
    for (int round = 0; round < 20000; ++round) {
        Text value;
        for (int n = length(random); n > 0; --n)
            value.push_back(alphabet[pick(random)]);
        ASSERT_EQ(CollapseSpaces(value), collapseByRepeatedPasses(value)) << ft::test::show(value);
    }
}
