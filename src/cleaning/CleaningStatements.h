#pragma once
// The SQL texts of a cleaning run. Names stand between double quotes (a quote inside doubled),
// texts between apostrophes (an apostrophe inside doubled); nothing else is escaped.

#include <QString>
#include <QStringView>

namespace ft::cleaning {

class CleaningStatements {
public:
    CleaningStatements(const QString& table, const QString& field);

    // SELECT "FIELD" FROM "TABLE"
    const QString& query() const { return query_; }

    // UPDATE "TABLE" SET "FIELD" = REPLACE("FIELD", 'OLD', 'NEW'), for the caller to append the
    // record's confinement to. The returned text stays valid until the next call.
    QString& write(QStringView oldText, QStringView newText);

private:
    QString query_;
    QString writePrefix_;
    QString statement_;
};

} // namespace ft::cleaning
