/*
 * CleanCommandTest points the program's settings and data folders at its own temporary folder and
 * fills the test table. It offers helpers to store a profile, write input files, run the built
 * executable and read the column back.
 */
#pragma once
// A table "T" ("id", "F") holding 'a<TAB>b', Null and 'x y', and the built fieldtidy-clean run with a
// private settings home.

#include "QStringPrinting.h"
#include "app/SettingsStore.h"
#include "cleaning/OperationCatalog.h"
#include "support/TestDatabases.h"

#include <QProcess>
#include <QTemporaryDir>

namespace ft::test {

struct CommandResult { int status = -1; QString out, err; };

inline QString operationName(int number) { return cleaning::OperationCatalog::names().at(number - 1); }

class CleanCommandTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skipped engine or failed base SetUp leaves no database, so nothing more is prepared.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Set before any run so every started executable inherits them; settings_ uses the same
        // folder.
        qputenv("XDG_CONFIG_HOME", home_.path().toUtf8());   // where the executable finds the settings
        qputenv("XDG_DATA_HOME", home_.path().toUtf8());     // and keeps its journal
        db().exec(R"(CREATE TABLE "T" ("id" integer, "F" varchar(50)))");
        db().exec(R"(INSERT INTO "T" VALUES (1, 'a	b'), (2, NULL), (3, 'x y'))");
    }
    // Ordered by "id", so the list follows rows 1, 2 and 3.
    QStringList values() { return db().texts("T", "F", "\"id\""); }
    void storeProfile(const db::ConnectionProfile& p)
    {
        settings_.write(SettingsStore::kSid, p.sid);
        settings_.write(SettingsStore::kUser, p.user);
        settings_.write(SettingsStore::kPassword, p.password);
    }
    QString writeFile(const QString& name, const QByteArray& contents)
    {
        QFile file(home_.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(contents);
        return file.fileName();
    }
    CommandResult run(const QStringList& arguments, const QByteArray& input = {})
    {
        QProcess process;
        process.start(QStringLiteral(FIELDTIDY_BIN_DIR "/fieldtidy-clean"), arguments);
        process.write(input);
        process.closeWriteChannel();
        process.waitForFinished(60000);
        // A run that did not exit normally reports -1 instead of an exit code.
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
    }

    QString journalPath() const { return home_.filePath(QStringLiteral("Larkspan/Fieldtidy/journal.sqlite")); }

    QTemporaryDir home_;
    // Declared after home_ so the folder exists when this path is built; it matches where the
    // executable looks under XDG_CONFIG_HOME.
    SettingsStore settings_{home_.filePath(QStringLiteral("Larkspan/Fieldtidy.conf"))};
};

} // namespace ft::test
