#include "ui/settings_store.h"

#include <QSettings>

namespace elev::ui {

SettingsStore::SettingsStore()
    : settings_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                            kApplication, kApplication)) {}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::value(const QString& key) const {
    return settings_->value(kSection + QLatin1Char('/') + key).toString();
}

bool SettingsStore::setValue(const QString& key, const QString& value) {
    settings_->setValue(kSection + QLatin1Char('/') + key, value);
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}

QString SettingsStore::fileName() const {
    return settings_->fileName();
}

} // namespace elev::ui
