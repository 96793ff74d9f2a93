#pragma once
// Table rows for the text transforms: a transform bound to its arguments, a value and the expected
// text, checked in a loop.

#include "transforms/Transforms.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace ft::test {

using Apply = std::function<Text(TextView)>;

// The transform with the arguments after the value filled in.
template <typename... P, typename... A>
Apply with(Text (*f)(TextView, P...), A... args)
{
    return [=](TextView v) { return f(v, P(args)...); };
}

struct TransformCase { const char* what; Apply apply; Text value, expected; };

// Each case on its value, and on the empty value, which every transform leaves empty.
inline void expectAll(const std::vector<TransformCase>& cases)
{
    for (const TransformCase& c : cases) {
        EXPECT_EQ(c.apply(c.value), c.expected) << c.what << " on " << ::testing::PrintToString(c.value);
        EXPECT_EQ(c.apply(u""), u"") << c.what;
    }
}

} // namespace ft::test
