/*
 * Derives the journal's name for a database from a connection profile by building and reparsing
 * its connection string. The result holds only the fields formatted below, and no password.
 */
#include "cleaning/RunJournal.h"

#include "db/ConnectionTarget.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace ft::cleaning {

QString JournalTarget(const db::ConnectionProfile& profile)
{
    const db::ConnectionTarget target = db::ParseConnectionString(db::BuildConnectionString(profile));
    switch (target.kind) {
    case db::ConnectionTarget::Kind::Sqlite: {
        // The file itself, not only its name: another database put in its place is another target.
        struct stat info {};
        // canonicalFilePath resolves links and relative parts and is empty for a missing file. A
        // failing stat then yields device and inode 0.
        const QString path = QFileInfo(target.sid).canonicalFilePath();
        const bool known = ::stat(QFile::encodeName(path).constData(), &info) == 0;
        return QStringLiteral("sqlite:%1 file=%2:%3").arg(path).arg(known ? qulonglong(info.st_dev) : 0).arg(known ? qulonglong(info.st_ino) : 0);
    }
    case db::ConnectionTarget::Kind::Postgres: {
        db::PostgresAddress address;
        db::ParsePostgresUri(target.sid, address);
        // A user set in the profile wins over one in the URI; a port that is not positive is left
        // blank.
        const QString user = target.user.isEmpty() ? address.user : target.user;
        return QStringLiteral("postgresql://%1:%2/%3 user=%4")
            .arg(address.host, address.port > 0 ? QString::number(address.port) : QString(), address.database, user);
    }
    case db::ConnectionTarget::Kind::Odbc:
        return QStringLiteral("odbc:%1 user=%2").arg(target.sid, target.user);
    }
    // Reached only for a kind outside the enumeration.
    return {};
}

} // namespace ft::cleaning
