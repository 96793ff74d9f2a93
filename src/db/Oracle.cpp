/*
 * Opens a short-lived Connection from a profile's connection string, either only to see whether it
 * opens or to read the user's table names and hand each to the caller's callbacks, closing it when
 * the work ends.
 */
#include "db/Oracle.h"

#include "db/Connection.h"
#include "db/RecordSet.h"

namespace ft::db {

bool TestConnection(const ConnectionProfile& profile)
{
    Connection connection;
    connection.setConnectionString(BuildConnectionString(profile));
    try {
        connection.open();
    } catch (const DbError&) {
        return false;
    }
    return true;   // the connection ends with this scope
}

void FillTableList(const ConnectionProfile& profile, const TableListTarget& list)
{
    Connection connection;
    connection.setCursorLocation(adUseClient);
    connection.open(BuildConnectionString(profile));
    std::unique_ptr<RecordSet> tables = connection.execute(QStringLiteral("select table_name from user_tables"));
    if (!tables)
        return;
    // The loop trusts the count read here and never checks for the end of the set; a zero or
    // negative count adds no table.
    const int count = tables->recordCount();
    for (int i = 0; i < count; ++i) {
        if (list.processEvents)
            list.processEvents();
        const QString name = tables->value().toString();
        if (list.addItem)
            list.addItem(name);
        tables->moveNext();
    }
    tables->close();
    connection.close();
}

} // namespace ft::db
