#include "db/ConnectionTarget.h"

#include "db/ConnectionProfile.h"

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
    // Example: "Driver={X};Server=db" has "};" at 9, so the search for "Server=" starts at 11;
    // text without a leading braced driver is searched from 0.
    if (!text.startsWith(QLatin1String("Driver={"), Qt::CaseInsensitive))
        return 0;
    const qsizetype close = text.indexOf(QLatin1String("};"));
    return close < 0 ? 0 : close + 2;
}

// The three values of a string built by BuildConnectionString with braced values among them.
bool readBracedValues(const QString& text, qsizetype sidStart, ConnectionTarget& target)
{
    qsizetype pos = sidStart;
    // Reads one value at pos, then requires the marker next right after it: a braced value is
    // undoubled by ReadDelimited, an unbraced one runs to the first occurrence of next.
    // text.at(pos) needs pos inside the text, hence the size checks before each call.
    const auto value = [&](QString& out, QLatin1String next) {
        if (text.at(pos) == QLatin1Char('{')) {
            if (!ReadDelimited(text, pos, QLatin1Char('{'), QLatin1Char('}'), out))
                return false;
        } else {
            const qsizetype end = text.indexOf(next, pos, Qt::CaseInsensitive);
            if (end < 0)
                return false;
            out = text.mid(pos, end - pos);
            pos = end;
        }
        if (text.mid(pos, next.size()).compare(next, Qt::CaseInsensitive) != 0)
            return false;
        pos += next.size();
        return true;
    };
    ConnectionTarget read;
    // Example: "{a;b};Uid=u;Pwd={p}}q};" gives sid "a;b", user "u" and password "p}q"; anything
    // left after the final ";" rejects the whole string.
    if (pos >= text.size() || !value(read.sid, QLatin1String(";Uid=")) || pos >= text.size()
        || !value(read.user, QLatin1String(";Pwd=")) || pos >= text.size() || !value(read.password, QLatin1String(";"))
        || pos != text.size())
        return false;
    // Without any brace the plain split is used instead, where a password runs to the closing ";"
    // and so may itself hold ";".
    const bool anyBraced = text.mid(sidStart).contains(QLatin1Char('{'));
    if (!anyBraced)
        return false;
    target.sid = read.sid;
    target.user = read.user;
    target.password = read.password;
    return true;
}

// Example: it's becomes 'it\'s'; backslashes are doubled first, so the one added before a quote is
// not doubled again.
QString libpqQuoted(QString value)
{
    value.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    value.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + value + QLatin1Char('\'');
}

} // namespace

bool ReadDelimited(const QString& text, qsizetype& pos, QChar open, QChar close, QString& value)
{
    // On false, pos and value stay untouched, which includes the case where no single closing
    // delimiter follows; "{a}}b}" at 0 gives "a}b" with pos 6.
    if (pos >= text.size() || text.at(pos) != open)
        return false;
    QString inner;
    for (qsizetype i = pos + 1; i < text.size(); ++i) {
        if (text.at(i) != close) {
            inner += text.at(i);
        } else if (i + 1 < text.size() && text.at(i + 1) == close) {
            inner += close;
            ++i;
        } else {
            pos = i + 1;
            value = inner;
            return true;
        }
    }
    return false;
}

ConnectionTarget ParseConnectionString(const QString& text)
{
    ConnectionTarget target;
    const QString server = QStringLiteral("Server=");
    const QString uid = QStringLiteral(";Uid=");
    const QString pwd = QStringLiteral(";Pwd=");

    const qsizetype serverAt = text.indexOf(server, afterDriver(text), Qt::CaseInsensitive);
    if (serverAt >= 0 && readBracedValues(text, serverAt + server.size(), target)) {
        // read whole, braces and all
    } else if (serverAt >= 0) {
        const qsizetype sidStart = serverAt + server.size();
        const qsizetype uidAt = text.indexOf(uid, sidStart, Qt::CaseInsensitive);
        const qsizetype pwdAt = uidAt < 0 ? -1 : text.indexOf(pwd, uidAt + uid.size(), Qt::CaseInsensitive);
        if (uidAt >= 0 && pwdAt >= 0) {
            target.sid = text.mid(sidStart, uidAt - sidStart);
            target.user = text.mid(uidAt + uid.size(), pwdAt - uidAt - uid.size());
            const qsizetype pwdStart = pwdAt + pwd.size();
            qsizetype pwdEnd = text.size();
            // Only one trailing ";" is dropped: "Pwd=a;b;" gives the password "a;b".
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
        // Example: "Server=db;Uid=u;Pwd=p" becomes "Server=db;Uid=u;Pwd=p;DBQ=db;"; a SID read
        // from braces is braced again by ConnectionStringValue.
        if (!text.isEmpty() && !text.endsWith(QLatin1Char(';')))
            target.odbcString += QLatin1Char(';');
        target.odbcString += QStringLiteral("DBQ=") + ConnectionStringValue(target.sid) + QLatin1Char(';');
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
    // A timeout of 15 is added unless the URI sets connect_timeout itself.
    if (!query.hasQueryItem(QStringLiteral("connect_timeout")))
        options << QStringLiteral("connect_timeout=15");
    out.options = options.join(QLatin1Char(';'));
    return true;
}

} // namespace ft::db
