#include "app/SettingsStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace ft {
namespace {

mode_t fileMode(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The file holds the password as typed: whatever the umask or an earlier file's mode, it is
// readable by its owner alone, from the very first write on.
TEST(SettingsStore, FileIsOwnerOnlyAfterEveryWrite)
{
    struct Case { const char* name; mode_t before; mode_t umask; };   // before 0: no file yet
    for (const Case& c : {Case{"first creation", 0, 022}, Case{"first creation, open umask", 0, 0},
                          Case{"world-readable file", 0644, 022}, Case{"world-writable file", 0666, 0}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        const QString path = home.path() + QStringLiteral("/Larkspan/Fieldtidy.conf");
        const mode_t previousMask = ::umask(c.umask);
        if (c.before) {
            SettingsStore(path).write(SettingsStore::kUser, QStringLiteral("old"));
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.before), 0);
        }
        SettingsStore store(path);
        if (c.before) {
            EXPECT_EQ(fileMode(path), mode_t(0600)) << "closed up when the store opens it";
        }
        store.write(SettingsStore::kPassword, QStringLiteral("s3cret"));
        EXPECT_EQ(fileMode(path), mode_t(0600));
        store.write(SettingsStore::kSid, QStringLiteral("ORCL"));
        EXPECT_EQ(fileMode(path), mode_t(0600));
        ::umask(previousMask);
    }
}

TEST(SettingsStore, WritesReachTheFileAtOnceAndComeBackVerbatim)
{
    QTemporaryDir home;
    const QString path = home.path() + QStringLiteral("/Larkspan/Fieldtidy.conf");
    SettingsStore writer(path);
    EXPECT_EQ(writer.read(SettingsStore::kShowAgain, QStringLiteral("0")), QStringLiteral("0"));
    EXPECT_FALSE(QFile::exists(path)) << "reading creates no file";
    int copies = 0;
    for (const QString& value : QStringList{"", " lead and trail ", "a;b=c", "#not a comment", "quote\"and'apostrophe",
                                            "tab\there", "line\r\nbreak", "Zoë Ødegård 名前", "back\\slash", "[Section]"}) {
        writer.write(SettingsStore::kPassword, value);
        // A copy under a new name is read from disk, not from what this process already holds.
        const QString copy = home.filePath(QStringLiteral("copy%1.conf").arg(++copies));
        ASSERT_TRUE(QFile::copy(path, copy));
        EXPECT_EQ(SettingsStore(copy).read(SettingsStore::kPassword, QStringLiteral("absent")), value);
    }
}

TEST(SettingsStore, DefaultFileFollowsXdgConfigHomeAndFailuresAreNoSilentLoss)
{
    QTemporaryDir home;
    const QByteArray before = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    const QString path = SettingsStore::defaultFilePath();
    SettingsStore().write(SettingsStore::kUser, QStringLiteral("SCOTT"));
    before.isNull() ? void(qunsetenv("XDG_CONFIG_HOME")) : void(qputenv("XDG_CONFIG_HOME", before));
    EXPECT_EQ(path, home.path() + QStringLiteral("/Larkspan/Fieldtidy.conf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("[Fieldtidy]\nOracleUser=SCOTT\n"));

    QFile blocker(home.filePath(QStringLiteral("blocker")));   // a plain file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    SettingsStore unwritable(blocker.fileName() + QStringLiteral("/Fieldtidy.conf"));
    EXPECT_THROW(unwritable.write(SettingsStore::kSid, QStringLiteral("X")), std::runtime_error);
}

} // namespace
} // namespace ft
