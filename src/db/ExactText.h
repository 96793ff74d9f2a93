#pragma once
// Text that must survive the trip to the database and back unchanged: strict UTF-8 and UTF-16
// checks, where U+FFFE, U+FFFF and U+FEFF are ordinary characters and nothing is replaced, plus
// the byte and hex forms that statements compare stored values with.

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <string>
#include <string_view>

namespace ft::db::exact {

// Decodes UTF-8 into out (cleared first). False when the bytes are not UTF-8: a truncated or
// overlong sequence, an encoded surrogate, or a value beyond U+10FFFF. A leading U+FEFF is kept.
bool decodeUtf8(std::string_view bytes, std::u16string& out);

// Decodes UTF-16 held as bytes in the given order. False for an odd length or a lone surrogate.
bool decodeUtf16(std::string_view bytes, bool bigEndian, std::u16string& out);

// A surrogate without its partner: no encoding but UTF-16 can hold it.
bool hasLoneSurrogate(std::u16string_view text);

// The text of UTF-8 bytes exactly (a leading U+FEFF kept); bytes that are not UTF-8 are shown as
// near as can be.
QString fromUtf8(const QByteArray& bytes);

// The UTF-8 form of valid UTF-16 text, without the replacements a general converter makes.
QByteArray toUtf8(std::u16string_view text);
// The same, appended to out.
void appendUtf8(QByteArray& out, std::u16string_view text);
// How many bytes its UTF-8 form takes.
std::size_t utf8Length(std::u16string_view text);

// Appends the bytes as upper-case hex digits.
void appendHex(QString& out, const QByteArray& bytes);

inline std::u16string_view view(QStringView text)
{
    return std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), std::size_t(text.size()));
}

// A QString holding exactly these code units (QString::fromUtf16 would drop a leading U+FEFF).
inline QString toQString(std::u16string_view text)
{
    return QString(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size()));
}

} // namespace ft::db::exact
