#include "app/SettingsStore.h"

#include "app/OwnerOnlyFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>

#include <optional>

#include <stdexcept>

namespace ft {
namespace {

const QString kSection = QStringLiteral("Fieldtidy");

QString key(const QString& name)
{
    return kSection + QLatin1Char('/') + name;
}

// Why the file at path cannot be read as settings, or nothing when it can (or is not there).
std::optional<QString> unreadableBecause(const QString& path, const QSettings& settings)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return std::nullopt;
    if (!info.isFile())
        return info.isSymLink() ? QStringLiteral("it is a link to nothing") : QStringLiteral("it is not a file");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("it cannot be opened: %1").arg(file.errorString());
    const QByteArray bytes = file.read(4 * 1024 * 1024);
    if (bytes.contains('\0'))
        return QStringLiteral("it holds binary data");
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return QStringLiteral("it is not UTF-8 text");
    // Every line a comment, a [section] or a key=value pair (a trailing backslash continues a line).
    bool continued = false;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        const bool wasContinued = continued;
        continued = line.endsWith(QLatin1Char('\\'));
        if (wasContinued || line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if ((line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) || line.indexOf(QLatin1Char('=')) > 0)
            continue;
        return QStringLiteral("a line reads \"%1\"").arg(line.left(40));
    }
    if (settings.status() == QSettings::FormatError)
        return QStringLiteral("its format is not understood");
    return std::nullopt;
}

} // namespace

QString SettingsStore::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Larkspan/Fieldtidy.conf");
}

SettingsStore::SettingsStore() : SettingsStore(defaultFilePath()) {}

SettingsStore::SettingsStore(const QString& filePath)
    : path_(filePath), settings_(std::make_unique<QSettings>(filePath, QSettings::NativeFormat))
{
    // A file left readable by others by an earlier version is closed up at once.
    RestrictToOwner(path_);
    if (const std::optional<QString> reason = unreadableBecause(path_, *settings_)) {
        problem_ = QStringLiteral("The settings file %1 cannot be read as settings (%2). The stored connection is "
                                  "not used, and the file is left as it is.")
                       .arg(path_, *reason);
    }
}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::read(const QString& name, const QString& defaultValue) const
{
    if (problem_)
        return defaultValue;   // whatever a damaged file seems to hold is not trusted
    return settings_->value(key(name), defaultValue).toString();
}

void SettingsStore::write(const QString& name, const QString& value)
{
    OwnerOnlyUmask ownerOnly;
    QDir().mkpath(QFileInfo(path_).absolutePath());
    settings_->setValue(key(name), value);
    settings_->sync();
    RestrictToOwner(path_);
    if (settings_->status() != QSettings::NoError)
        throw std::runtime_error("The settings file " + path_.toStdString() + " cannot be written.");
    problem_.reset();   // written as asked: the file is settings again
}

} // namespace ft
