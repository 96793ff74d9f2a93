#include "app/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <stdexcept>
#include <sys/stat.h>

namespace ft {
namespace {

const QString kSection = QStringLiteral("Fieldtidy");

// Owner-only while QSettings writes its temporary file and renames it into place.
class OwnerOnlyUmask {
public:
    OwnerOnlyUmask() : previous_(::umask(077)) {}
    ~OwnerOnlyUmask() { ::umask(previous_); }
    OwnerOnlyUmask(const OwnerOnlyUmask&) = delete;
    OwnerOnlyUmask& operator=(const OwnerOnlyUmask&) = delete;

private:
    mode_t previous_;
};

QString key(const QString& name)
{
    return kSection + QLatin1Char('/') + name;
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
    if (QFile::exists(path_))
        QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::read(const QString& name, const QString& defaultValue) const
{
    return settings_->value(key(name), defaultValue).toString();
}

void SettingsStore::write(const QString& name, const QString& value)
{
    OwnerOnlyUmask ownerOnly;
    QDir().mkpath(QFileInfo(path_).absolutePath());
    settings_->setValue(key(name), value);
    settings_->sync();
    QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (settings_->status() != QSettings::NoError)
        throw std::runtime_error("The settings file " + path_.toStdString() + " cannot be written.");
}

} // namespace ft
