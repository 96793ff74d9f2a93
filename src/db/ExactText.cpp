/*
 * Converts between UTF-16 code units and UTF-8 or UTF-16 bytes without replacing anything, so a
 * text that cannot make the trip is reported instead of changed. The decoders clear out first and
 * reject malformed input; decodeUtf16 leaves its surrogate check to hasLoneSurrogate. appendUtf8
 * is the encoder behind toUtf8 and matches utf8Length byte for byte, while fromUtf8 falls back to
 * Qt's converter only for bytes that are not UTF-8.
 */
#include "db/ExactText.h"

namespace ft::db::exact {

bool decodeUtf8(std::string_view bytes, std::u16string& out)
{
    out.clear();
    // One byte never yields more than one code unit, and four bytes yield at most two, so the byte
    // count bounds the output.
    out.reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        const unsigned char lead = *p;
        if (lead < 0x80) {
            out.push_back(char16_t(lead));
            ++p;
            continue;
        }
        int more = 0;
        char32_t c = 0;
        char32_t least = 0;
        // 0xC0 and 0xC1 are left out because they can only start overlong forms; leads from 0xF5
        // up always exceed U+10FFFF.
        if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1, c = lead & 0x1F, least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2, c = lead & 0x0F, least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3, c = lead & 0x07, least = 0x10000;
        } else {
            return false;   // a continuation byte, an overlong two-byte lead, or beyond U+10FFFF
        }
        // The lead and all of its continuation bytes must be present: 0xE2 with only one byte
        // after it has end - p = 2 and fails.
        if (end - p <= more)
            return false;
        for (int i = 1; i <= more; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (p[i] & 0x3F);
        }
        // The least value catches overlong forms, since E0 80 80 decodes to 0, which is below
        // 0x800; encoded surrogates such as ED A0 80 fail too.
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        if (c >= 0x10000) {
            // Example: U+1F600 leaves 0xF600, which gives 0xD83D and then 0xDE00.
            c -= 0x10000;
            out.push_back(char16_t(0xD800 + (c >> 10)));
            out.push_back(char16_t(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(char16_t(c));
        }
        p += more + 1;
    }
    return true;
}

bool decodeUtf16(std::string_view bytes, bool bigEndian, std::u16string& out)
{
    out.clear();
    if (bytes.size() % 2 != 0)
        return false;
    out.resize(bytes.size() / 2);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Example: the bytes 00 41 read big-endian and the bytes 41 00 read little-endian both
        // give U+0041.
        const unsigned hi = bigEndian ? p[2 * i] : p[2 * i + 1];
        const unsigned lo = bigEndian ? p[2 * i + 1] : p[2 * i];
        out[i] = char16_t((hi << 8) | lo);
    }
    return !hasLoneSurrogate(out);
}

bool hasLoneSurrogate(std::u16string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            // A high surrogate followed by a low one is a pair and both are skipped; a high one at
            // the end, or a low one on its own, is lone.
            if (i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
                ++i;
                continue;
            }
            return true;
        }
        if (c >= 0xDC00 && c <= 0xDFFF)
            return true;
    }
    return false;
}

QString fromUtf8(const QByteArray& bytes)
{
    std::u16string text;
    if (decodeUtf8(std::string_view(bytes.constData(), std::size_t(bytes.size())), text))
        return toQString(text);
    // Bytes that fail the strict check go through Qt's lenient decoder, which substitutes what it
    // cannot read.
    return QString::fromUtf8(bytes);
}

QByteArray toUtf8(std::u16string_view text)
{
    QByteArray out;
    appendUtf8(out, text);
    return out;
}

std::size_t utf8Length(std::u16string_view text)
{
    std::size_t length = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c < 0x80)
            length += 1;
        else if (c < 0x800)
            length += 2;
        else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            length += 4, ++i;
        else
            length += 3;
    }
    return length;
}

void appendUtf8(QByteArray& out, std::u16string_view text)
{
    // At most three bytes per code unit; written in place, then cut to size.
    const qsizetype start = out.size();
    // A surrogate pair is two units but only four bytes, within the six reserved for it.
    out.resize(start + qsizetype(3 * text.size()));
    char* p = out.data() + start;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c < 0x80) {
            *p++ = char(c);
            continue;
        }
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (c < 0x800) {
            *p++ = char(0xC0 | (c >> 6));
            *p++ = char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *p++ = char(0xE0 | (c >> 12));
            *p++ = char(0x80 | ((c >> 6) & 0x3F));
            *p++ = char(0x80 | (c & 0x3F));
        } else {
            *p++ = char(0xF0 | (c >> 18));
            *p++ = char(0x80 | ((c >> 12) & 0x3F));
            *p++ = char(0x80 | ((c >> 6) & 0x3F));
            *p++ = char(0x80 | (c & 0x3F));
        }
    }
    out.truncate(p - out.constData());
}

void appendHex(QString& out, const QByteArray& bytes)
{
    static const char16_t digits[] = u"0123456789ABCDEF";
    const qsizetype start = out.size();
    // Two digits are written per byte: 0x0A 0xFF append "0AFF".
    out.resize(start + 2 * bytes.size());
    QChar* p = out.data() + start;
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        *p++ = QChar(digits[u >> 4]);
        *p++ = QChar(digits[u & 0xF]);
    }
}

} // namespace ft::db::exact
