/*
 * Oracle's side of the dialect: a session probe decides whether texts reach the client exactly,
 * checkCleanable refuses non-text columns and tables without a ROWID, and readConfinable collects
 * each row's value, flags and ROWID into a ConfinableRead. Each write is then confined by that
 * ROWID plus the value read, so a row changed since matches nothing. prepareSession must run
 * first, since textsExact_ starts false and blocks all cleaning.
 */
#include "db/OracleDialect.h"

#include "db/ConnectionImpl.h"
#include "db/ExactText.h"

#include <QSqlQuery>
#include <QVariant>

namespace ft::db {

bool OracleDialect::isCharacterType(const QString& dataType)
{
    static const QStringList kTypes = {QStringLiteral("CHAR"), QStringLiteral("VARCHAR2"), QStringLiteral("NCHAR"),
                                       QStringLiteral("NVARCHAR2")};
    return kTypes.contains(dataType);
}

bool OracleDialect::probeIsExact(const QString& probeValue)
{
    // The probe text is é followed by a character encoded as a surrogate pair; it must come back
    // unchanged, so a client character set that cannot carry either fails the comparison.
    return probeValue == QString::fromUtf16(u"\u00E9\U0001F600");
}

void OracleDialect::prepareSession(Connection::Impl& c)
{
    QSqlQuery q = c.newQuery();
    // Any failure along the chain (a failed exec, no row, a changed value) leaves textsExact_
    // false, so checkCleanable refuses every field.
    textsExact_ = q.exec(kEncodingProbe) && q.next() && probeIsExact(q.value(0).toString());
}

QString OracleDialect::firstRecordQuery(const QString& query) const
{
    // The caller's query is wrapped so ROWNUM counts its finished rows, its ordering included.
    return QStringLiteral("SELECT * FROM (%1) WHERE ROWNUM = 1").arg(query);
}

void OracleDialect::checkCleanable(Connection::Impl& c, const QString& table, const QString& field)
{
    if (!textsExact_)
        throw NotCleanable(kNotUnicode);
    const QString sql = QStringLiteral("SELECT DATA_TYPE FROM USER_TAB_COLUMNS WHERE TABLE_NAME = %1 AND COLUMN_NAME = %2")
                            .arg(Connection::quoteText(table), Connection::quoteText(field));
    QSqlQuery q = c.newQuery();
    if (!q.exec(sql))
        throw DbError(ErrorText(q.lastError()), sql);
    // When USER_TAB_COLUMNS has no row for the pair, the type is not judged here, and the probe
    // below reports the missing table or field. A DATE column, for example, is refused.
    if (q.next() && !isCharacterType(q.value(0).toString()))
        throw NotCleanable(QStringLiteral("The field \"%1\" holds values of type %2, not text; only text fields (CHAR, "
                                          "VARCHAR2, NCHAR, NVARCHAR2) can be cleaned. Nothing was changed.")
                               .arg(field, q.value(0).toString()));
    // The row identity, read with the field.
    QSqlQuery probe = c.newQuery();
    const QString identitySql = QStringLiteral("SELECT %1, ROWID FROM %2 WHERE 1=0")
                                    .arg(Connection::quoteIdentifier(field), Connection::quoteIdentifier(table));
    // A failed probe is told apart by running the plain field query: if that fails too, the table
    // or field is at fault (DbError); otherwise only the ROWID is, and NoRowIdentity carries the
    // first error.
    if (!probe.exec(identitySql)) {
        const QString fieldSql = Connection::fieldQuery(table, field);
        const QString detail = ErrorText(probe.lastError());
        QSqlQuery plain = c.newQuery();
        if (!plain.exec(fieldSql + QStringLiteral(" WHERE 1=0")))
            throw DbError(ErrorText(plain.lastError()), fieldSql);
        throw NoRowIdentity(table, fieldSql, detail);
    }
}

void OracleDialect::readConfinable(Connection::Impl& c, ConfinableRead& out)
{
    const QString sql = Connection::fieldQuery(out.table, out.field);
    const QString readSql = QStringLiteral("SELECT %1, ROWID FROM %2")
                                .arg(Connection::quoteIdentifier(out.field), Connection::quoteIdentifier(out.table));
    QSqlQuery q = c.newQuery();
    if (!q.exec(readSql)) {
        const QString detail = ErrorText(q.lastError());
        QSqlQuery probe = c.newQuery();
        if (!probe.exec(sql + QStringLiteral(" WHERE 1=0")))
            throw DbError(ErrorText(probe.lastError()), sql);
        throw NoRowIdentity(out.table, sql, detail);
    }
    // values, flags and texts grow by one entry per row in step, so a row index means the same row
    // in each.
    while (q.next()) {
        const QVariant value = q.value(0);
        std::uint8_t flags = 0;
        if (value.isNull()) {
            out.values.appendNull();
        } else {
            const QString text = value.toString();
            out.values.append(text);
            if (exact::hasLoneSurrogate(exact::view(text)))
                flags = ConfinableRead::Inexact;   // half a character: no statement can carry it
        }
        out.flags.push_back(flags);
        const QVariant id = q.value(1);
        if (id.isNull())
            throw DbError(QStringLiteral("The database returned a record without a row identity."), sql);
        out.texts.append(id.toString());
        out.rowRead();
    }
    // next() ends on a fetch error just as on the last row; only lastError tells them apart.
    if (q.lastError().isValid())
        throw DbError(ErrorText(q.lastError()), sql);
    out.traits = tableTraits(c, out.table, out.field);
    out.journalNames = QStringList{QStringLiteral("ROWID")};
}

WriteTraits OracleDialect::tableTraits(Connection::Impl&, const QString&, const QString&)
{
    // Oracle undoes a failed statement alone; the transaction goes on without a savepoint.
    WriteTraits traits;
    traits.statementSavepoint = false;
    return traits;
}

QStringList OracleDialect::journalIdentity(const ConfinableRead& read, std::size_t row, const QStringList&) const
{
    // The row's ROWID as read is what the journal records, matching the single ROWID name set in
    // readConfinable.
    return QStringList{exact::toQString(read.texts.text(row))};
}

void OracleDialect::appendValueCondition(QString& out, const QString& quotedField, std::optional<std::u16string_view> value) const
{
    out.append(u" AND ").append(quotedField);
    if (!value || value->empty()) {
        out.append(u" IS NULL");   // Oracle stores '' as NULL: "= ''" matches nothing
    } else {
        out.append(u" = ");
        Connection::appendQuotedText(out, exact::toQString(*value));
    }
}

void OracleDialect::appendConfinement(QString& out, const ConfinableRead& read, std::size_t row) const
{
    out.append(u" WHERE ROWID = ");
    Connection::appendQuotedText(out, exact::toQString(read.texts.text(row)));
    appendValueCondition(out, read.quotedField,
                         read.values.isNull(row) ? std::nullopt : std::optional<std::u16string_view>(read.values.text(row)));
}

std::optional<TextProblem> OracleDialect::writeProblem(std::u16string_view oldText, std::u16string_view newText) const
{
    if (auto problem = Dialect::writeProblem(oldText, newText))
        return problem;
    for (const std::u16string_view text : {oldText, newText}) {
        // Counted in UTF-8 bytes: 2000 copies of é make 4000 bytes and pass, while 2001 make 4002
        // and fail.
        if (exact::toUtf8(text).size() > kMaxLiteralBytes)
            return TextProblem{TextProblem::Kind::TooLong,
                               QStringLiteral("The text is too long: a statement's text may hold at most %1 bytes; "
                                              "the record was left unchanged")
                                   .arg(kMaxLiteralBytes)};
    }
    return std::nullopt;
}

QString OracleDialect::aliveProbe() const
{
    return QStringLiteral("SELECT 1 FROM DUAL");
}

} // namespace ft::db
