#pragma once
// Table rows for the text transforms: a transform bound to its arguments, a value and the expected
// text, checked in a loop with a readable trace.

#include "transforms/Transforms.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace ft::test {

using Apply = std::function<Text(TextView)>;

// The transform with the arguments after the value filled in.
template <typename... P, typename... A>
Apply with(Text (*f)(TextView, P...), A... args)
{
    return [=](TextView v) { return f(v, P(args)...); };
}

// ASCII as is (space shown as '·'), everything else as \uXXXX.
inline std::string show(TextView text)
{
    std::string out;
    for (char16_t c : text) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
        out += c == u' ' ? "\xC2\xB7" : c > 0x20 && c < 0x7F ? std::string(1, static_cast<char>(c)) : buf;
    }
    return out;
}

struct TransformCase { const char* what; Apply apply; Text value, expected; };

inline void expectAll(const std::vector<TransformCase>& cases)
{
    for (const TransformCase& c : cases) {
        const Text actual = c.apply(c.value);
        EXPECT_EQ(actual, c.expected) << c.what << " on \"" << show(c.value) << "\" gave \"" << show(actual)
                                      << "\", expected \"" << show(c.expected) << '"';
    }
}

} // namespace ft::test
