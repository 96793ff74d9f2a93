#pragma once
// Table rows for the text transforms: a transform bound to its parameters,
// a value and the expected text, checked in a loop with a readable trace.

#include "transforms/Transforms.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace ft::test {

using Apply = std::function<Text(TextView)>;

inline Apply with(Text (*f)(TextView, TextView), TextView a)
{
    return [=](TextView v) { return f(v, a); };
}

inline Apply with(Text (*f)(TextView, TextView, TextView), TextView a, TextView b)
{
    return [=](TextView v) { return f(v, a, b); };
}

inline Apply with(Text (*f)(TextView, std::int16_t), std::int16_t x)
{
    return [=](TextView v) { return f(v, x); };
}

// ASCII as is (space shown as '·'), everything else as \uXXXX.
inline std::string show(TextView text)
{
    std::string out;
    for (char16_t c : text) {
        if (c == u' ') {
            out += "\xC2\xB7";
        } else if (c >= 0x21 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
            out += buf;
        }
    }
    return out;
}

struct TransformCase {
    const char* what;
    Apply apply;
    Text value;
    Text expected;
};

inline void expectAll(const std::vector<TransformCase>& cases)
{
    for (const TransformCase& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " on \"" + show(c.value) + "\"");
        const Text actual = c.apply(c.value);
        EXPECT_EQ(actual, c.expected) << "got \"" << show(actual) << "\", expected \"" << show(c.expected) << '"';
    }
}

} // namespace ft::test
