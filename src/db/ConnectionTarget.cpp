#include "db/ConnectionTarget.h"

#include <QFileInfo>
#include <QUrl>
#include <QUrlQuery>

namespace ft::db {
namespace {

bool isPostgresUri(const QString& sid)
{
    return sid.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
           || sid.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

// Where the key=value part starts: after a leading "Driver={...};", whose braces may hold "=".
qsizetype afterDriver(const QString& text)
{
    if (!text.startsWith(QLatin1String("Driver={"), Qt::CaseInsensitive))
        return 0;
    const qsizetype close = text.indexOf(QLatin1String("};"));
    return close < 0 ? 0 : close + 2;
}

QString libpqQuoted(QString value)
{
    value.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    value.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + value + QLatin1Char('\'');
}

} // namespace

ConnectionTarget ParseConnectionString(const QString& text)
{
    ConnectionTarget target;
    const QString server = QStringLiteral("Server=");
    const QString uid = QStringLiteral(";Uid=");
    const QString pwd = QStringLiteral(";Pwd=");

    const qsizetype serverAt = text.indexOf(server, afterDriver(text), Qt::CaseInsensitive);
    if (serverAt >= 0) {
        const qsizetype sidStart = serverAt + server.size();
        const qsizetype uidAt = text.indexOf(uid, sidStart, Qt::CaseInsensitive);
        const qsizetype pwdAt = uidAt < 0 ? -1 : text.indexOf(pwd, uidAt + uid.size(), Qt::CaseInsensitive);
        if (uidAt >= 0 && pwdAt >= 0) {
            target.sid = text.mid(sidStart, uidAt - sidStart);
            target.user = text.mid(uidAt + uid.size(), pwdAt - uidAt - uid.size());
            const qsizetype pwdStart = pwdAt + pwd.size();
            qsizetype pwdEnd = text.size();
            if (pwdEnd > pwdStart && text.at(pwdEnd - 1) == QLatin1Char(';'))
                --pwdEnd;
            target.password = text.mid(pwdStart, pwdEnd - pwdStart);
        } else {
            const qsizetype end = text.indexOf(QLatin1Char(';'), sidStart);
            target.sid = text.mid(sidStart, end < 0 ? -1 : end - sidStart);
        }
    }

    if (isPostgresUri(target.sid)) {
        target.kind = ConnectionTarget::Kind::Postgres;
    } else if (!target.sid.isEmpty() && QFileInfo(target.sid).isFile()) {
        target.kind = ConnectionTarget::Kind::Sqlite;
    } else {
        target.kind = ConnectionTarget::Kind::Odbc;
        target.odbcString = text;
        if (!text.isEmpty() && !text.endsWith(QLatin1Char(';')))
            target.odbcString += QLatin1Char(';');
        target.odbcString += QStringLiteral("DBQ=") + target.sid + QLatin1Char(';');
    }
    return target;
}

bool ParsePostgresUri(const QString& uri, PostgresAddress& out)
{
    if (!isPostgresUri(uri))
        return false;
    // QUrl knows no "postgresql" scheme rules; normalise the scheme so it parses as a plain URL.
    const qsizetype rest = uri.indexOf(QLatin1String("://")) + 3;
    const QUrl url(QStringLiteral("postgresql://") + uri.mid(rest), QUrl::StrictMode);
    if (!url.isValid())
        return false;
    out = PostgresAddress();
    out.host = url.host(QUrl::FullyDecoded);
    out.port = url.port(-1);
    out.database = url.path(QUrl::FullyDecoded);
    if (out.database.startsWith(QLatin1Char('/')))
        out.database.remove(0, 1);
    out.user = url.userName(QUrl::FullyDecoded);
    out.password = url.password(QUrl::FullyDecoded);
    QStringList options;
    const QUrlQuery query(url);
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded)) {
        // Qt's driver joins options with ";" turned into blanks, so neither may appear in a value.
        if (key.isEmpty() || key.contains(QLatin1Char(';')) || key.contains(QLatin1Char(' ')) || key.contains(QLatin1Char('='))
            || value.contains(QLatin1Char(';')))
            return false;
        options << key + QLatin1Char('=') + libpqQuoted(value);
    }
    if (!query.hasQueryItem(QStringLiteral("connect_timeout")))
        options << QStringLiteral("connect_timeout=15");
    out.options = options.join(QLatin1Char(';'));
    return true;
}

} // namespace ft::db
