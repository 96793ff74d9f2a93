#pragma once
// One statement handle on the ODBC connection Qt's driver holds, used again for every command
// sent through it: a run's writes go straight to the driver, a message at a time, and every
// result the message gives is walked.

#include <QString>
#include <QStringList>

#include <vector>

namespace ft::db {

class OdbcStatement {
public:
    struct Result {
        long long rows = -1;     // rows changed, or returned when the command returns rows
        QStringList firstRow;    // the first row returned, if any
    };

    // hdbc: the connection's handle. Throws DbError when no statement handle can be had.
    explicit OdbcStatement(void* hdbc);
    ~OdbcStatement();
    OdbcStatement(const OdbcStatement&) = delete;
    OdbcStatement& operator=(const OdbcStatement&) = delete;

    // Executes the text once and reads every result it gives. False at the first failure, with
    // the driver's description in error.
    bool execute(const QString& sql, std::vector<Result>& results, QString& error);

private:
    QString diagnostics() const;
    void* statement_ = nullptr;
};

} // namespace ft::db
