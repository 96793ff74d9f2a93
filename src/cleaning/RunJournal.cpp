#include "cleaning/RunJournal.h"

#include "db/ConnectionTarget.h"

#include <QFileInfo>

namespace ft::cleaning {

QString JournalTarget(const db::ConnectionProfile& profile)
{
    const db::ConnectionTarget target = db::ParseConnectionString(db::BuildConnectionString(profile));
    switch (target.kind) {
    case db::ConnectionTarget::Kind::Sqlite:
        return QStringLiteral("sqlite:") + QFileInfo(target.sid).canonicalFilePath();
    case db::ConnectionTarget::Kind::Postgres: {
        db::PostgresAddress address;
        db::ParsePostgresUri(target.sid, address);
        const QString user = target.user.isEmpty() ? address.user : target.user;
        return QStringLiteral("postgresql://%1:%2/%3 user=%4")
            .arg(address.host, address.port > 0 ? QString::number(address.port) : QString(), address.database, user);
    }
    case db::ConnectionTarget::Kind::Odbc:
        return QStringLiteral("odbc:%1 user=%2").arg(target.sid, target.user);
    }
    return {};
}

} // namespace ft::cleaning
