#pragma once
// Per-user text settings of application "Larkspan", section "Fieldtidy".
// Every write reaches the file at once. The file holds the password as typed, so it is kept
// readable by its owner alone.

#include <QString>
#include <memory>
#include <optional>

class QSettings;

namespace ft {

class SettingsStore {
public:
    // $XDG_CONFIG_HOME/Larkspan/Fieldtidy.conf (default ~/.config), read from the environment now.
    SettingsStore();
    // A store in the given file (tests, private homes).
    explicit SettingsStore(const QString& filePath);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    static QString defaultFilePath();

    QString read(const QString& key, const QString& defaultValue = {}) const;
    // Throws std::runtime_error when the file cannot be written.
    void write(const QString& key, const QString& value);

    const QString& filePath() const { return path_; }
    // A warning naming the file when it exists but cannot be read as settings (not a file, binary,
    // not UTF-8, lines that are no settings). Its values are then not used; nothing rewrites it
    // but a write the user asked for.
    const std::optional<QString>& problem() const { return problem_; }

    static inline const QString kSid = QStringLiteral("OracleSID");
    static inline const QString kUser = QStringLiteral("OracleUser");
    static inline const QString kPassword = QStringLiteral("OraclePassword");
    static inline const QString kShowAgain = QStringLiteral("ShowAgain");
    // "0": the lists draw values without marks for invisible characters; anything else: with.
    static inline const QString kShowInvisible = QStringLiteral("ShowInvisibleCharacters");

private:
    QString path_;
    std::optional<QString> problem_;
    std::unique_ptr<QSettings> settings_;
};

} // namespace ft
