// The shared test databases themselves: each engine's profile reaches a database where the
// test's user sees exactly the tables the test created.
#include "support/TestDatabases.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

using ft::test::EngineTest;
using ft::test::TestEngine;

namespace {

class DbTestDatabasesPgTest : public EngineTest {};

// Opens the profile with plain Qt, bypassing the layer under test.
QStringList tablesSeenBy(const ft::test::TestDatabase& db)
{
    QStringList names;
    // The same fixed name is used on each call and removed again at the end, so the next call can
    // add it afresh.
    const QString name = QStringLiteral("fixture-check");
    {
        // The handle lives only inside this block, so it is gone before removeDatabase, which Qt
        // expects of a connection it removes.
        QSqlDatabase c;
        const auto& p = db.profile();
        if (db.engine() == TestEngine::Sqlite) {
            c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            c.setDatabaseName(p.sid);
        } else if (db.engine() == TestEngine::PostgresQt) {
            const QUrl url(p.sid);
            c = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            c.setHostName(url.host());
            c.setPort(url.port());
            c.setDatabaseName(url.path().mid(1));
            c.setUserName(p.user);
            c.setPassword(p.password);
        } else {
            c = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name);
            c.setDatabaseName(db.connectionString());
        }
        if (c.open()) {
            QSqlQuery q(c);
            // SQLite lists every table in the file; PostgreSQL lists only the tables the connected
            // user owns, so other users' tables do not count.
            const QString sql = db.engine() == TestEngine::Sqlite
                                    ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")
                                    : QStringLiteral("SELECT tablename FROM pg_tables WHERE tableowner = current_user ORDER BY 1");
            EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
            while (q.next())
                names << q.value(0).toString();
        } else {
            ADD_FAILURE() << c.lastError().text().toStdString();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return names;
}

TEST_P(DbTestDatabasesPgTest, ProfileReachesAFreshDatabaseOwnedByTheUser)
{
    EXPECT_EQ(tablesSeenBy(db()), QStringList{});
    db().exec(R"(CREATE TABLE "Mine" ("F" varchar(20)))");
    db().exec(R"(INSERT INTO "Mine" VALUES ('b'), (NULL), ('a'))");
    EXPECT_EQ(tablesSeenBy(db()), QStringList{"Mine"});
    // texts sorts when there is no ORDER BY and shows NULL as "<null>", which sorts first.
    EXPECT_EQ(db().texts("Mine", "F"), (QStringList{"<null>", "a", "b"}));
    EXPECT_EQ(db().scalar(R"(SELECT count(*) FROM "Mine")"), "3");
    // No connection of the layer remains open, neither in Qt nor on the server.
    EXPECT_EQ(db().openSessions(), 0);
}

FT_INSTANTIATE_ALL_ENGINES(DbTestDatabasesPgTest);

} // namespace
