#pragma once
// Oracle through its ODBC driver. Written against Oracle's documentation; no server is at hand, so
// its rules are kept plain here and tested on the SQL they produce:
//   - '' is NULL to Oracle, so an empty or Null old value is confined by "F" IS NULL;
//   - only CHAR, VARCHAR2, NCHAR and NVARCHAR2 columns are cleaned (a DATE would be rewritten
//     through the session's date format, a CLOB fails every comparison);
//   - a text literal holds at most 4000 bytes (ORA-01704);
//   - texts reach the client in its character set: unless a probe comes back exactly, the client
//     is not set up for Unicode and nothing is cleaned.

#include "db/Dialect.h"

namespace ft::db {

class OracleDialect : public Dialect {
public:
    void prepareSession(Connection::Impl& c) override;
    QString firstRecordQuery(const QString& query) const override;
    void checkCleanable(Connection::Impl& c, const QString& table, const QString& field) override;
    void readConfinable(Connection::Impl& c, ConfinableRead& out) override;
    void appendConfinement(QString& out, const ConfinableRead& read, std::size_t row) const override;
    std::optional<TextProblem> writeProblem(std::u16string_view oldText, std::u16string_view newText) const override;
    QString aliveProbe() const override;
    QStringList journalIdentity(const ConfinableRead& read, std::size_t row, const QStringList& returned) const override;
    void appendValueCondition(QString& out, const QString& quotedField, std::optional<std::u16string_view> value) const override;
    WriteTraits tableTraits(Connection::Impl& c, const QString& table, const QString& field) override;

    static constexpr int kMaxLiteralBytes = 4000;
    static inline const QString kEncodingProbe = QStringLiteral("SELECT UNISTR('\\00E9\\D83D\\DE00') FROM DUAL");
    static inline const QString kNotUnicode = QStringLiteral(
        "Texts do not reach Fieldtidy exactly: the Oracle client is not set up for Unicode. Set "
        "NLS_LANG=AMERICAN_AMERICA.AL32UTF8 in the environment and connect again. Nothing was changed.");
    // Whether a data type named in USER_TAB_COLUMNS can be cleaned.
    static bool isCharacterType(const QString& dataType);
    // Whether the probe came back as it was sent.
    static bool probeIsExact(const QString& probeValue);

private:
    bool textsExact_ = false;
};

} // namespace ft::db
