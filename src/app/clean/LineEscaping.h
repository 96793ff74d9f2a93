#pragma once
// One value per output line: a backslash, tab, line feed and carriage return inside a value are
// written as \\, \t, \n and \r, and every other control character below U+0020 (and U+007F) as
// \xHH, so a line holds exactly one value and a tab can separate two of them.

#include <QString>
#include <QStringView>

namespace ft::clean {

class LineEscaping {
public:
    static QString escape(QStringView value);
    // The inverse, for readers of the output; an unknown or cut escape is kept as written.
    static QString unescape(QStringView line);
};

} // namespace ft::clean
