#pragma once
// The ordered list of the cleaning operations: name, questions, check, transform and the statement
// numbers of its test and loop head. Code and tests walk this one table; nothing counts by hand.

#include <QStringList>

namespace ft::cleaning {

class OperationCatalog {
public:
    // Names in catalogue order, for the drop-down.
    static QStringList names();
};

} // namespace ft::cleaning
