#include "ui/InvisibleMarks.h"

namespace ft::ui {
namespace {

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

bool isNoBreakSpace(char16_t c)
{
    return c == 0x00A0 || c == 0x2007 || c == 0x202F;
}

bool isUnusualSpace(char16_t c)
{
    return c == 0x1680 || (c >= 0x2000 && c <= 0x200A && c != 0x2007) || c == 0x205F || c == 0x3000;
}

// Characters that take no room or only steer the text: soft hyphen, zero-width spaces and joiners,
// direction marks and embeddings, line and paragraph separators, the byte-order mark.
bool isFormatCharacter(char16_t c)
{
    return c == 0x00AD || c == 0x061C || c == 0x180E || (c >= 0x200B && c <= 0x200F) || c == 0x2028
        || c == 0x2029 || (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x2064)
        || (c >= 0x2066 && c <= 0x206F) || c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB);
}

bool isControl(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// Its code, for characters without a mark of their own: ⟨200B⟩. (Fonts seldom carry the control
// pictures of U+2400, so the other controls show their code too.)
QString codeMark(char16_t c)
{
    return QStringLiteral("\u27E8%1\u27E9").arg(unsigned(c), 4, 16, QLatin1Char('0')).toUpper();
}

class RunBuilder {
public:
    void add(MarkRun::Kind kind, const QString& text)
    {
        if (text.isEmpty())
            return;
        if (!runs_.isEmpty() && runs_.last().kind == kind)
            runs_.last().text += text;
        else
            runs_.append(MarkRun{kind, text});
    }
    QList<MarkRun> take() { return std::move(runs_); }

private:
    QList<MarkRun> runs_;
};

} // namespace

QString InvisibleMarks::markFor(char16_t c, bool atEdge)
{
    switch (c) {
    case u' ':
        return atEdge ? QStringLiteral("\u00B7") : QString();
    case u'\t':
        return QStringLiteral("\u21E5");
    case u'\n':
        return QStringLiteral("\u21B5");
    case u'\r':
        return QStringLiteral("\u21E4");
    default:
        break;
    }
    if (isNoBreakSpace(c))
        return QStringLiteral("\u237D");
    if (isUnusualSpace(c))
        return QStringLiteral("\u2423");
    if (isControl(c) || isFormatCharacter(c) || isHighSurrogate(c) || isLowSurrogate(c))
        return codeMark(c);
    return QString();
}

QList<MarkRun> InvisibleMarks::layout(const std::optional<QString>& value, bool showMarks)
{
    if (!value)
        return {MarkRun{MarkRun::Kind::Null, kNull}};
    const QString& text = *value;
    const qsizetype n = text.size();
    // The spaces at either end: [0, firstInner) and [lastInner, n).
    qsizetype firstInner = 0;
    while (firstInner < n && text[firstInner] == u' ')
        ++firstInner;
    qsizetype lastInner = n;
    while (lastInner > firstInner && text[lastInner - 1] == u' ')
        --lastInner;

    RunBuilder runs;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        // A whole surrogate pair is one character drawn as itself.
        if (isHighSurrogate(c) && i + 1 < n && isLowSurrogate(text[i + 1].unicode())) {
            runs.add(MarkRun::Kind::Text, text.mid(i, 2));
            ++i;
            continue;
        }
        if (!showMarks) {
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                continue;   // CR LF is one line break, one space
            if (c == u'\r' || c == u'\n' || c == u'\t')
                runs.add(MarkRun::Kind::Text, QStringLiteral(" "));
            else if (!isControl(c))
                runs.add(MarkRun::Kind::Text, QString(QChar(c)));
            continue;
        }
        const QString mark = markFor(c, i < firstInner || i >= lastInner);
        if (mark.isEmpty())
            runs.add(MarkRun::Kind::Text, QString(QChar(c)));
        else
            runs.add(MarkRun::Kind::Mark, mark);
    }
    return runs.take();
}

} // namespace ft::ui
