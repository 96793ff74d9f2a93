#include "app/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace ft {
namespace {

mode_t fileMode(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 07777;
}

class UmaskScope {
public:
    explicit UmaskScope(mode_t mask) : previous_(::umask(mask)) {}
    ~UmaskScope() { ::umask(previous_); }

private:
    mode_t previous_;
};

struct ModeCase {
    const char* name;
    bool fileExistsBefore;
    mode_t modeBefore;   // when it exists
    mode_t umask;
};

class SettingsFileMode : public ::testing::TestWithParam<ModeCase> {};

// The file holds the password as typed: whatever the umask or an earlier file's mode, it ends up
// readable by its owner alone, also at the very first write.
TEST_P(SettingsFileMode, IsOwnerOnlyAfterEveryWrite)
{
    const ModeCase& c = GetParam();
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString path = home.path() + QStringLiteral("/Larkspan/Fieldtidy.conf");
    UmaskScope mask(c.umask);
    if (c.fileExistsBefore) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Fieldtidy]\nOracleUser=old\n");
        file.close();
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.modeBefore), 0);
    }

    SettingsStore store(path);
    if (c.fileExistsBefore) {
        EXPECT_EQ(fileMode(path), mode_t(0600)) << "an existing file is closed up when the store opens it";
    }
    store.write(SettingsStore::kPassword, QStringLiteral("s3cret"));
    EXPECT_EQ(fileMode(path), mode_t(0600));
    store.write(SettingsStore::kSid, QStringLiteral("ORCL"));
    EXPECT_EQ(fileMode(path), mode_t(0600));
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsFileMode,
    ::testing::Values(ModeCase{"FirstCreation", false, 0, 022},
                      ModeCase{"FirstCreationOpenUmask", false, 0, 0},
                      ModeCase{"WorldReadableFile", true, 0644, 022},
                      ModeCase{"WorldWritableFile", true, 0666, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A write reaches the file at once and comes back exactly as written, whatever the characters.
TEST(SettingsStore, WritesReachTheFileAtOnceAndComeBackVerbatim)
{
    const QString values[] = {
        QStringLiteral(""),         QStringLiteral(" lead and trail "), QStringLiteral("a;b=c"),
        QStringLiteral("#not a comment"), QStringLiteral("quote\"and'apostrophe"),
        QStringLiteral("tab\there"), QStringLiteral("line\r\nbreak"), QStringLiteral("Zoë Ødegård 名前"),
        QStringLiteral("back\\slash"), QStringLiteral("[Section]"),
    };
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString path = home.path() + QStringLiteral("/Larkspan/Fieldtidy.conf");
    SettingsStore writer(path);
    int copies = 0;
    for (const QString& value : values) {
        writer.write(SettingsStore::kPassword, value);
        // A copy under a new name is read from disk, not from what this process already holds.
        const QString copy = home.path() + QStringLiteral("/copy%1.conf").arg(++copies);
        ASSERT_TRUE(QFile::copy(path, copy));
        SettingsStore reader(copy);
        EXPECT_EQ(reader.read(SettingsStore::kPassword, QStringLiteral("absent")), value);
    }
}

TEST(SettingsStore, AbsentKeyGivesTheDefault)
{
    QTemporaryDir home;
    SettingsStore store(home.path() + QStringLiteral("/Fieldtidy.conf"));
    EXPECT_EQ(store.read(SettingsStore::kSid), QString());
    EXPECT_EQ(store.read(SettingsStore::kShowAgain, QStringLiteral("0")), QStringLiteral("0"));
    EXPECT_FALSE(QFile::exists(store.filePath())) << "reading creates no file";
}

TEST(SettingsStore, DefaultFileFollowsXdgConfigHome)
{
    QTemporaryDir home;
    const QByteArray before = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    const QString path = SettingsStore::defaultFilePath();
    {
        SettingsStore store;
        store.write(SettingsStore::kUser, QStringLiteral("SCOTT"));
    }
    if (before.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", before);

    EXPECT_EQ(path, home.path() + QStringLiteral("/Larkspan/Fieldtidy.conf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("[Fieldtidy]")));
    EXPECT_TRUE(text.contains(QStringLiteral("OracleUser=SCOTT")));
}

TEST(SettingsStore, UnwritableFileIsAFailureNotASilentLoss)
{
    QTemporaryDir home;
    const QString blocker = home.path() + QStringLiteral("/Larkspan");
    QFile file(blocker);   // a plain file where the folder should be: no one can write below it
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    SettingsStore store(blocker + QStringLiteral("/Fieldtidy.conf"));
    EXPECT_THROW(store.write(SettingsStore::kSid, QStringLiteral("X")), std::runtime_error);
}

} // namespace
} // namespace ft
