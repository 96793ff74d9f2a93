#include "TransformCase.h"
#include "transforms/TextSearch.h"

#include <random>

using namespace ft;

namespace {

// Straightforward left-to-right replacement, compared position by position.
Text replaceAllByComparison(TextView value, TextView find, TextView replacement)
{
    if (find.empty())
        return Text(value);
    Text result;
    std::size_t i = 0;
    while (i < value.size()) {
        if (value.substr(i, find.size()) == find) {
            result.append(replacement);
            i += find.size();
        } else {
            result.push_back(value[i++]);
        }
    }
    return result;
}

} // namespace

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

// Repetitive patterns over a two-letter alphabet exercise every fallback of the search.
TEST(TextSearch, ReplaceAllMatchesDirectComparison)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> letter(0, 1);
    std::uniform_int_distribution<int> valueLength(0, 30);
    std::uniform_int_distribution<int> findLength(1, 5);
    auto make = [&](int n) {
        Text t;
        while (n-- > 0)
            t.push_back(letter(random) ? u'a' : u'b');
        return t;
    };
    for (int round = 0; round < 20000; ++round) {
        const Text value = make(valueLength(random));
        const Text find = make(findLength(random));
        ASSERT_EQ(ReplaceAll(value, find, u"<a>"), replaceAllByComparison(value, find, u"<a>"))
            << ft::test::show(value) << " / " << ft::test::show(find);
    }
}
