/*
 * Keeps files owner-only: a scoped umask of 077 covers new files, and a descriptor opened without
 * following links drops the group and other bits.
 */
#include "app/OwnerOnlyFile.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ft {

OwnerOnlyUmask::OwnerOnlyUmask() : previous_(::umask(077)) {}

OwnerOnlyUmask::~OwnerOnlyUmask()
{
    ::umask(previous_);
}

void RestrictToOwner(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat info {};
    // Only the owner's own regular file that is open to others is changed; for example, mode
    // 0100644 masked with 0700 becomes 0600.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) != 0)
        (void)::fchmod(fd, info.st_mode & 0700);
    ::close(fd);
}

} // namespace ft
