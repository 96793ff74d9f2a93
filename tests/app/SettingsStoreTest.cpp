/*
 * Tests SettingsStore on real files in temporary folders. It checks the mode given to the settings
 * file, that each write is on disk at once and reads back unchanged, and where the default file
 * lives. It also checks how paths that are not a readable settings file are treated. stat and
 * lstat tell a link apart from its target.
 */
#include "app/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <tuple>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace ft {
namespace {

// Keeps only the permission bits, and gives 0 when stat fails, so a missing file fails every mode
// check.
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
        // Set before any file is made so it shapes the first creation, and put back at the end of
        // the case.
        const mode_t previousMask = ::umask(c.umask);
        // For an existing file, a first store creates it and chmod then opens it up, so the store
        // opened next must close it up again.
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
    // A key never written returns the given default.
    EXPECT_EQ(writer.read(SettingsStore::kShowAgain, QStringLiteral("0")), QStringLiteral("0"));
    EXPECT_FALSE(QFile::exists(path)) << "reading creates no file";
    int copies = 0;
    // Blanks at the ends, separators, comment and section markers, quotes, a tab, a line break,
    // non-ASCII letters and a backslash must each survive a write and a read.
    for (const QString& value : QStringList{"", " lead and trail ", "a;b=c", "#not a comment", "quote\"and'apostrophe",
                                            "tab\there", "line\r\nbreak", "Zoë Ødegård 名前", "back\\slash", "[Section]"}) {
        writer.write(SettingsStore::kPassword, value);
        // A copy under a new name is read from disk, not from what this process already holds.
        const QString copy = home.filePath(QStringLiteral("copy%1.conf").arg(++copies));
        // The copy is taken while writer is still alive, so the value must be on disk without
        // closing or destroying the store.
        ASSERT_TRUE(QFile::copy(path, copy));
        EXPECT_EQ(SettingsStore(copy).read(SettingsStore::kPassword, QStringLiteral("absent")), value);
    }
}

TEST(SettingsStore, DefaultFileFollowsXdgConfigHomeAndFailuresAreNoSilentLoss)
{
    QTemporaryDir home;
    const QByteArray before = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    // The path is taken and the file written while XDG_CONFIG_HOME points at the temporary folder.
    // The variable is then restored, or unset if it was unset, before any check can end the test.
    const QString path = SettingsStore::defaultFilePath();
    SettingsStore().write(SettingsStore::kUser, QStringLiteral("SCOTT"));
    before.isNull() ? void(qunsetenv("XDG_CONFIG_HOME")) : void(qputenv("XDG_CONFIG_HOME", before));
    EXPECT_EQ(path, home.path() + QStringLiteral("/Larkspan/Fieldtidy.conf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // kUser is stored as OracleUser under the [Fieldtidy] group, with plain newlines.
    EXPECT_TRUE(file.readAll().contains("[Fieldtidy]\nOracleUser=SCOTT\n"));

    QFile blocker(home.filePath(QStringLiteral("blocker")));   // a plain file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    // The settings folder would have to be made inside a plain file, which cannot succeed, so the
    // write must throw rather than drop the value.
    SettingsStore unwritable(blocker.fileName() + QStringLiteral("/Fieldtidy.conf"));
    EXPECT_THROW(unwritable.write(SettingsStore::kSid, QStringLiteral("X")), std::runtime_error);
}

// Whatever else sits under the settings file's name is not ours to change: a folder, a link (and
// its target), a file of garbage. Reading one changes nothing and gives one warning naming it.
TEST(SettingsStore, OddPathsAreLeftAsTheyAreAndDamagedFilesAreSaid)
{
    struct Case {
        const char* name;
        std::function<void(const QString& path, const QString& dir)> make;
        const char* reason;   // nullptr: readable settings
    };
    // Sets 0644 after writing so each regular file starts readable by others, whatever the umask.
    const auto writeBytes = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        ::chmod(QFile::encodeName(path).constData(), 0644);
    };
    const Case cases[] = {
        {"a folder", [](const QString& path, const QString&) { QDir().mkpath(path); }, "it is not a file"},
        {"a link to a readable file",
         [&](const QString& path, const QString& dir) {
             writeBytes(dir + "/target.conf", "[Fieldtidy]\nOracleSID=via link\n");
             QFile::link(dir + "/target.conf", path);
         },
         nullptr},
        {"a dangling link", [](const QString& path, const QString& dir) { QFile::link(dir + "/nowhere", path); },
         "it is a link to nothing"},
        {"binary", [&](const QString& path, const QString&) { writeBytes(path, QByteArray("\x7f" "ELF\0\0\x01", 7)); },
         "it holds binary data"},
        {"not UTF-8", [&](const QString& path, const QString&) { writeBytes(path, "[Fieldtidy]\nOracleSID=\xff\xfe\n"); },
         "it is not UTF-8 text"},
        {"garbage lines", [&](const QString& path, const QString&) { writeBytes(path, "[Fieldtidy]\nOracleSID=x\nhello world\n"); },
         "a line reads \"hello world\""},
        {"settings with comments", [&](const QString& path, const QString&) { writeBytes(path, "; mine\n\n[Fieldtidy]\nOracleSID=ok\n"); },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        const QString path = home.path() + QStringLiteral("/Fieldtidy.conf");
        c.make(path, home.path());
        // lstat describes the name itself and stat what it leads to; for the dangling link stat
        // fails and its zeroed record stays. The bytes are read through any link and are empty
        // when the path cannot be opened.
        const auto snapshot = [&] {
            struct stat link {}, target {};
            ::lstat(QFile::encodeName(path).constData(), &link);
            ::stat(QFile::encodeName(path).constData(), &target);
            QFile f(path);
            const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            return std::tuple{link.st_mode, target.st_mode, bytes};
        };
        const auto before = snapshot();
        SettingsStore store(path);
        const QString sid = store.read(SettingsStore::kSid, QStringLiteral("<default>"));
        const auto after = snapshot();
        EXPECT_EQ(std::get<2>(after), std::get<2>(before)) << "the content is left as it is";
        if (!S_ISREG(std::get<0>(before))) {   // a regular file of the user's own is closed up to 0600
            EXPECT_EQ(std::get<0>(after), std::get<0>(before));
            EXPECT_EQ(std::get<1>(after), std::get<1>(before)) << "neither a folder nor a link's target is touched";
        }
        // A case with a reason needs a problem naming both the path and the reason, and the read
        // falls back to the default. Without one, there is no problem and the file's value is
        // used.
        if (c.reason) {
            ASSERT_TRUE(store.problem());
            EXPECT_TRUE(store.problem()->contains(path) && store.problem()->contains(QLatin1String(c.reason))) << store.problem()->toStdString();
            EXPECT_EQ(sid, QStringLiteral("<default>")) << "a damaged file's values are not used";
        } else {
            EXPECT_FALSE(store.problem()) << store.problem().value_or(QString()).toStdString();
            EXPECT_NE(sid, QStringLiteral("<default>"));
        }
    }
}

} // namespace
} // namespace ft
