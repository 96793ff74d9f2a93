/*
 * Converts values to and from the one-line escaped form used on standard output. escape rewrites
 * each UTF-16 unit on its own; unescape reads the escapes back, with isHex and hexValue decoding
 * \xHH.
 */
#include "app/clean/LineEscaping.h"

namespace ft::clean {

namespace {

bool isHex(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

int hexValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return c.unicode() - u'a' + 10;
}

} // namespace

QString LineEscaping::escape(QStringView value)
{
    static const char kHex[] = "0123456789ABCDEF";
    QString out;
    out.reserve(value.size());
    for (QChar c : value) {
        switch (c.unicode()) {
        case u'\\': out += u"\\\\"; break;
        case u'\t': out += u"\\t"; break;
        case u'\n': out += u"\\n"; break;
        case u'\r': out += u"\\r"; break;
        default:
            // Example: U+0001 becomes \x01 and U+007F becomes \x7F; the shift and mask pick the
            // two hex digits, and the high digit stays within the table since the unit is below
            // 0x80.
            if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
                out += u"\\x";
                out += QLatin1Char(kHex[c.unicode() >> 4]);
                out += QLatin1Char(kHex[c.unicode() & 0xF]);
            } else {
                out += c;
            }
        }
    }
    return out;
}

QString LineEscaping::unescape(QStringView line)
{
    QString out;
    out.reserve(line.size());
    for (qsizetype i = 0; i < line.size(); ++i) {
        // A lone backslash at the end of the line is copied as it is.
        if (line[i] != u'\\' || i + 1 == line.size()) {
            out += line[i];
            continue;
        }
        const QChar next = line[i + 1];
        if (next == u'\\') { out += u'\\'; ++i; }
        else if (next == u't') { out += u'\t'; ++i; }
        else if (next == u'n') { out += u'\n'; ++i; }
        else if (next == u'r') { out += u'\r'; ++i; }
        else if (next == u'x' && i + 3 < line.size() && isHex(line[i + 2]) && isHex(line[i + 3])) {
            // Reached only with two hex digits after \x, e.g. \x1B gives U+001B; with \x4 or \xZZ
            // the last branch keeps the backslash and the rest is copied on later turns.
            out += QChar(static_cast<char16_t>(hexValue(line[i + 2]) * 16 + hexValue(line[i + 3])));
            i += 3;
        } else {
            out += line[i];
        }
    }
    return out;
}

} // namespace ft::clean
