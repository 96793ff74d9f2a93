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
    EXPECT_EQ(search.findIn(u"aba"), TextSearch::npos);
    EXPECT_EQ(TextSearch(u"").findIn(u"abc"), TextSearch::npos);
    EXPECT_EQ(TextSearch(u"c").findIn(u"abc", 5), TextSearch::npos);
}

// Repetitive patterns over a two-letter alphabet exercise every fallback of the search; the
// reference compares position by position, left to right.
TEST(TextSearch, ReplaceAllMatchesDirectComparison)
{
    std::mt19937 random(7);
    auto make = [&](unsigned n) {
        Text t;
        while (n-- > 0)
            t.push_back(random() % 2 ? u'a' : u'b');
        return t;
    };
    for (int round = 0; round < 20000; ++round) {
        const Text value = make(random() % 31), find = make(1 + random() % 5);
        Text expected;
        for (std::size_t i = 0; i < value.size(); ++i) {
            const bool found = value.compare(i, find.size(), find) == 0;
            expected += found ? Text(u"<a>") : Text(1, value[i]);
            i += found ? find.size() - 1 : 0;
        }
        ASSERT_EQ(ReplaceAll(value, find, u"<a>"), expected) << ft::test::show(value) << " / " << ft::test::show(find);
    }
}
