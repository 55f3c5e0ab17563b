#include "ui/settings_store.h"

#include <QFile>
#include <QSettings>
#include <utility>

namespace elev::ui {

namespace {

std::unique_ptr<QSettings> OpenSettings() {
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       SettingsStore::kApplication, SettingsStore::kApplication);
}

} // namespace

SettingsStore::SettingsStore() : settings_(OpenSettings()) {}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::value(const QString& key) const {
    return settings_->value(kSection + QLatin1Char('/') + key).toString();
}

bool SettingsStore::setValue(const QString& key, const QString& value) {
    // A store read from a damaged file keeps reporting that damage whatever later writes do,
    // so the damaged file is replaced by a sound one holding what could be read from it.
    if (settings_->status() == QSettings::FormatError && !rewriteSound())
        return false;
    settings_->setValue(kSection + QLatin1Char('/') + key, value);
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}

bool SettingsStore::rewriteSound() {
    QList<std::pair<QString, QVariant>> readable;
    for (const QString& key : settings_->allKeys())
        readable.append({key, settings_->value(key)});
    const QString file = settings_->fileName();
    settings_.reset();
    if (QFile::exists(file) && !QFile::remove(file)) {
        settings_ = OpenSettings();
        return false;
    }
    settings_ = OpenSettings();
    for (const auto& [key, value] : readable)
        settings_->setValue(key, value);
    return true;
}

QString SettingsStore::fileName() const {
    return settings_->fileName();
}

} // namespace elev::ui
