#include "cleaning/NumericAnswer.h"

#include "transforms/Transforms.h"

#include <QString>

#include <algorithm>
#include <limits>

namespace ft::cleaning {

namespace {

bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// The pieces of a plain decimal number; valid is false for anything else.
struct DecimalParts {
    bool valid = false;
    bool negative = false;
    QString digits;              // integer digits followed by fraction digits
    std::int64_t pointAt = 0;    // digits before the decimal point, after applying the exponent
};

DecimalParts parse(QStringView text)
{
    DecimalParts parts;
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        parts.negative = text[i] == u'-';
        ++i;
    }
    qsizetype integerDigits = 0;
    while (i < n && isDigit(text[i])) {
        parts.digits.append(text[i++]);
        ++integerDigits;
    }
    qsizetype fractionDigits = 0;
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && isDigit(text[i])) {
            parts.digits.append(text[i++]);
            ++fractionDigits;
        }
    }
    if (integerDigits + fractionDigits == 0)
        return parts;
    std::int64_t exponent = 0;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) {
            negativeExponent = text[i] == u'-';
            ++i;
        }
        if (i == n || !isDigit(text[i]))
            return parts;
        // Saturates far beyond any count: 1e999999999999 is simply too large, 1e-999999999999 zero.
        constexpr std::int64_t kCap = std::int64_t{1} << 40;
        while (i < n && isDigit(text[i])) {
            exponent = std::min(kCap, exponent * 10 + (text[i].unicode() - u'0'));
            ++i;
        }
        if (negativeExponent)
            exponent = -exponent;
    }
    if (i != n)
        return parts;
    parts.valid = true;
    parts.pointAt = integerDigits + exponent;
    return parts;
}

} // namespace

bool NumericAnswer::isNumber(QStringView text)
{
    return parse(text).valid;
}

std::int16_t NumericAnswer::toCount(QStringView text)
{
    DecimalParts parts = parse(text);
    if (!parts.valid)
        throw TransformError(TransformError::Kind::InvalidArgument);

    // Drop leading zeros so that the first digit, if any, is significant.
    const qsizetype firstSignificant = [&] {
        qsizetype k = 0;
        while (k < parts.digits.size() && parts.digits[k] == u'0')
            ++k;
        return k;
    }();
    const QStringView digits = QStringView(parts.digits).mid(firstSignificant);
    if (digits.isEmpty())
        return 0;
    const std::int64_t pointAt = parts.pointAt - firstSignificant;

    // Six or more integer digits with a non-zero lead are at least 100000.
    if (pointAt > 5)
        throw TransformError(TransformError::Kind::Overflow);

    std::int64_t magnitude = 0;
    for (std::int64_t k = 0; k < pointAt; ++k) {
        const int digit = k < digits.size() ? digits[k].unicode() - u'0' : 0;
        magnitude = magnitude * 10 + digit;
    }

    // Compare the fraction with one half: its first digit decides unless it is a 5, then any later
    // non-zero digit makes it more than a half.
    int firstFraction = 0;
    bool restNonZero = false;
    if (pointAt >= 0) {
        if (pointAt < digits.size()) {
            firstFraction = digits[pointAt].unicode() - u'0';
            const QStringView rest = digits.mid(pointAt + 1);
            restNonZero = std::any_of(rest.begin(), rest.end(), [](QChar c) { return c != u'0'; });
        }
    } else {
        // 0.0ddd: the first fraction digit is a zero, so the value is below one half.
        firstFraction = 0;
    }
    const bool roundUp = firstFraction > 5 || (firstFraction == 5 && (restNonZero || magnitude % 2 == 1));
    if (roundUp)
        ++magnitude;

    const std::int64_t value = parts.negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max())
        throw TransformError(TransformError::Kind::Overflow);
    return static_cast<std::int16_t>(value);
}

} // namespace ft::cleaning
