#pragma once
// Runs fieldtidy-clean in-process, or as its built executable, with a private settings home.

#include "QStringPrinting.h"
#include "app/SettingsStore.h"
#include "app/clean/CleanCommand.h"
#include "cleaning/OperationCatalog.h"
#include "support/TestDatabases.h"

#include <QProcess>
#include <QTemporaryDir>

#include <sstream>

namespace ft::test {

struct CommandResult {
    int status = -1;
    QString out;
    QString err;
};

inline QString operationName(int number) { return cleaning::OperationCatalog::names().at(number - 1); }

class CommandHome {
public:
    void storeProfile(const db::ConnectionProfile& p)
    {
        settings_.write(SettingsStore::kSid, p.sid);
        settings_.write(SettingsStore::kUser, p.user);
        settings_.write(SettingsStore::kPassword, p.password);
    }
    QString writeFile(const QString& name, const QByteArray& contents)
    {
        QFile file(dir_.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(contents);
        return file.fileName();
    }
    CommandResult run(const QStringList& arguments, const std::string& input = {})
    {
        std::ostringstream out, err;
        std::istringstream in(input);
        const int status = clean::CleanCommand({out, err, in}, settings_).execute(arguments);
        return {status, QString::fromStdString(out.str()), QString::fromStdString(err.str())};
    }
    // The built executable, with this folder as its settings home.
    CommandResult runExecutable(const QStringList& arguments, const QByteArray& input = {})
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.path());
        process.setProcessEnvironment(environment);
        process.start(qEnvironmentVariable("FIELDTIDY_BIN_DIR") + QStringLiteral("/fieldtidy-clean"), arguments);
        process.write(input);
        process.closeWriteChannel();
        process.waitForFinished(60000);
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
    }

private:
    QTemporaryDir dir_;
    SettingsStore settings_{dir_.filePath(QStringLiteral("Larkspan/Fieldtidy.conf"))};
};

} // namespace ft::test
