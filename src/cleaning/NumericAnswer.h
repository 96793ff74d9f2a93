#pragma once
// The answer to "Enter Number:": whether it is a number, and the signed 16-bit count it stands for.
// A number is written in plain decimal, independent of the locale: an optional sign, digits with an
// optional fraction after a point, and an optional exponent (2, -1, +3.5, .5, 1., 1e2, 2.5E-1).
// Nothing else counts: no blanks, no thousands separators, no currency signs, no hex, no "inf".

#include <QStringView>
#include <cstdint>

namespace ft::cleaning {

class NumericAnswer {
public:
    static bool isNumber(QStringView text);

    // The number rounded to the nearest integer, a half going to the even neighbour (2.5 -> 2,
    // 3.5 -> 4, -2.5 -> -2), computed on the exact decimal value. Throws TransformError(Overflow)
    // when the result lies outside -32768..32767 and TransformError(InvalidArgument) when the text
    // is not a number.
    static std::int16_t toCount(QStringView text);
};

} // namespace ft::cleaning
