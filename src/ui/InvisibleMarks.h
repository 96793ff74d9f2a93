#pragma once
// How an entry's value is laid out on one line: its text in runs, with the characters a reader
// cannot see (line breaks, tabs, other controls, unusual spaces, leading and trailing spaces,
// zero-width and direction marks) replaced by visible marks, and a database Null as "NULL".
// Pure: the painting is the delegate's, the value itself is never changed.

#include <QList>
#include <QString>

#include <optional>

namespace ft::ui {

struct MarkRun {
    enum class Kind {
        Text,   // the value's own characters, drawn as they are
        Mark,   // stands for one invisible character; drawn dimmed
        Null,   // the database Null; drawn dimmed and italic
    };
    Kind kind = Kind::Text;
    QString text;

    bool operator==(const MarkRun&) const = default;
};

class InvisibleMarks {
public:
    static inline const QString kNull = QStringLiteral("NULL");

    // A value (nullopt: Null) as runs for one line. With marks off, line breaks and tabs are drawn
    // as one space each and other controls are left out, so the entry still takes one line.
    static QList<MarkRun> layout(const std::optional<QString>& value, bool showMarks);

    // The mark of one code unit, or an empty text when it is drawn as itself. Spaces are marked
    // only at the ends of a value, so `atEdge` says whether this one is.
    static QString markFor(char16_t c, bool atEdge);
};

} // namespace ft::ui
