#include "TransformCase.h"
#include "transforms/TextSearch.h"

#include <random>

using namespace ft;

TEST(TextSearch, FindsFirstOccurrenceFromOffset)
{
    const TextSearch search(u"abab");
    EXPECT_EQ(search.findIn(u"aabababab"), 1u);
    EXPECT_EQ(search.findIn(u"aabababab", 2), 3u);
    EXPECT_EQ(search.findIn(u"aabababab", 6), TextSearch::npos);
    EXPECT_EQ(TextSearch(u"").findIn(u"abc"), TextSearch::npos);
    EXPECT_EQ(TextSearch(u"c").findIn(u"abc", 5), TextSearch::npos);
}

// Random values against the defining procedures. ReplaceAll: a comparison position by position,
// left to right; repetitive patterns over two letters exercise every fallback of the search.
// CollapseSpaces: halve double spaces until none is left, then trim the ends.
TEST(TextSearch, ReplaceAllAndCollapseSpacesMatchTheirDirectProcedures)
{
    std::mt19937 random(7);
    auto make = [&](unsigned n, TextView alphabet) {
        Text t;
        while (n-- > 0)
            t.push_back(alphabet[random() % alphabet.size()]);
        return t;
    };
    for (int round = 0; round < 20000; ++round) {
        const Text value = make(random() % 31, u"ab"), find = make(1 + random() % 5, u"ab");
        Text expected;
        for (std::size_t i = 0; i < value.size(); ++i) {
            const bool found = value.compare(i, find.size(), find) == 0;
            expected += found ? Text(u"<a>") : Text(1, value[i]);
            i += found ? find.size() - 1 : 0;
        }
        ASSERT_EQ(ReplaceAll(value, find, u"<a>"), expected) << ::testing::PrintToString(value + u" / " + find);
        const Text spaced = make(random() % 25, u"  \ta\r");   // space twice: long runs are common
        Text passes = spaced;
        while (passes.find(u"  ") != Text::npos)
            passes = ReplaceAll(passes, u"  ", u" ");
        ASSERT_EQ(CollapseSpaces(spaced), RemoveTrailingSpaces(RemoveLeadingSpaces(passes)))
            << ::testing::PrintToString(spaced);
    }
}
