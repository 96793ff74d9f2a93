#pragma once
// The two shared database operations: can a connection be opened, and which tables does the
// connected user own.

#include "db/ConnectionProfile.h"

#include <QString>
#include <functional>

namespace ft::db {

// True when a connection opens with the profile; false, silently, otherwise. Leaves nothing open.
bool TestConnection(const ConnectionProfile& profile);

struct TableListTarget {
    std::function<void(const QString&)> addItem;
    std::function<void()> processEvents;   // called once per table, before it is added; may be empty
};

// Appends one entry per table of "select table_name from user_tables"; never clears the list.
// Failures propagate (DbError / ConnectError); entries already added stay.
void FillTableList(const ConnectionProfile& profile, const TableListTarget& list);

} // namespace ft::db
