#pragma once
// Files that hold the user's data (the settings with the password, the journal with field values)
// are kept readable by their owner alone.

#include <QString>

#include <sys/types.h>

namespace ft {

// Owner-only for every file and folder created while it lives.
class OwnerOnlyUmask {
public:
    OwnerOnlyUmask();
    ~OwnerOnlyUmask();
    OwnerOnlyUmask(const OwnerOnlyUmask&) = delete;
    OwnerOnlyUmask& operator=(const OwnerOnlyUmask&) = delete;

private:
    mode_t previous_;
};

// Closes up a regular file of this user to its owner; never a link's target, a folder or anything
// that is not the user's own.
void RestrictToOwner(const QString& path);

} // namespace ft
