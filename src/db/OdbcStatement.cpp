/*
 * Owns one ODBC statement handle, allocated on the given connection handle and freed by the
 * destructor. execute runs SQL text directly as UTF-16 and walks every result it yields: for a
 * result set it counts the rows and keeps the first row's values, and otherwise it takes the
 * affected-row count. On failure, diagnostics joins the driver's messages into error.
 */
#include "db/OdbcStatement.h"

#include "db/DbError.h"

#include <sql.h>
#include <sqlext.h>

namespace ft::db {

// QString's UTF-16 buffer is handed to the W functions as SQLWCHAR without conversion.
static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the driver manager speaks UTF-16");

OdbcStatement::OdbcStatement(void* hdbc)
{
    SQLHANDLE statement = SQL_NULL_HANDLE;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, static_cast<SQLHANDLE>(hdbc), &statement)))
        throw DbError(QStringLiteral("The ODBC driver gave no statement handle."));
    statement_ = statement;
}

OdbcStatement::~OdbcStatement()
{
    SQLFreeHandle(SQL_HANDLE_STMT, static_cast<SQLHANDLE>(statement_));
}

QString OdbcStatement::diagnostics() const
{
    QString text;
    SQLWCHAR state[6] = {};
    SQLINTEGER native = 0;
    SQLWCHAR message[1024] = {};
    SQLSMALLINT length = 0;
    for (SQLSMALLINT record = 1;
         SQL_SUCCEEDED(SQLGetDiagRecW(SQL_HANDLE_STMT, static_cast<SQLHANDLE>(statement_), record, state, &native, message,
                                      SQLSMALLINT(std::size(message)), &length));
         ++record) {
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        // length is the length of the whole message and may exceed the buffer, so it is cut to the
        // 1023 units before the terminating NUL.
        text += QString::fromUtf16(reinterpret_cast<const char16_t*>(message), qMin<qsizetype>(length, std::size(message) - 1)).trimmed();
    }
    return text.isEmpty() ? QStringLiteral("The database reported a failure without a description.") : text;
}

bool OdbcStatement::execute(const QString& sql, std::vector<Result>& results, QString& error)
{
    const auto h = static_cast<SQLHSTMT>(statement_);
    results.clear();
    // Closes a cursor left open by an earlier execute, so the handle can run a new statement.
    SQLFreeStmt(h, SQL_CLOSE);
    SQLRETURN rc = SQLExecDirectW(h, reinterpret_cast<SQLWCHAR*>(const_cast<char16_t*>(reinterpret_cast<const char16_t*>(sql.utf16()))),
                                  SQLINTEGER(sql.size()));
    const auto failed = [&] {
        error = diagnostics();
        SQLFreeStmt(h, SQL_CLOSE);
        return false;
    };
    // SQL_NO_DATA, which an UPDATE or DELETE matching no rows may return, is not a failure.
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
        return failed();
    for (;;) {
        Result result;
        SQLSMALLINT columns = 0;
        SQLNumResultCols(h, &columns);
        if (columns > 0) {
            result.rows = 0;
            while (SQL_SUCCEEDED(rc = SQLFetch(h))) {
                // Values are read only for the first row, up to 255 units each into a zeroed
                // buffer; later rows are only counted.
                for (SQLUSMALLINT column = 1; result.rows == 0 && column <= SQLUSMALLINT(columns); ++column) {
                    char16_t value[256] = {};
                    SQLLEN indicator = 0;
                    SQLGetData(h, column, SQL_C_WCHAR, value, sizeof value, &indicator);
                    result.firstRow << (indicator == SQL_NULL_DATA ? QString() : QString::fromUtf16(value));
                }
                ++result.rows;
            }
            // Any stop of the fetch loop other than SQL_NO_DATA is an error.
            if (rc != SQL_NO_DATA)
                return failed();
        } else {
            // rows stays -1 when the driver reports no count.
            SQLLEN rows = -1;
            SQLRowCount(h, &rows);
            result.rows = rows;
        }
        results.push_back(result);
        rc = SQLMoreResults(h);
        if (rc == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(rc))
            return failed();
    }
    SQLFreeStmt(h, SQL_CLOSE);
    return true;
}

} // namespace ft::db
