/*
 * Reads and writes text settings through a QSettings object on an INI file, with typed readers
 * that fall back when the text does not fit. setValue syncs at once and reports the outcome, while
 * setValuesSoon leaves the writing to QSettings. Both first look at the status left by earlier
 * work and call reopen() when it is an error, which replaces the QSettings object but carries its
 * values over.
 */
#include "ui/settings_store.h"

#include <QFile>
#include <QSettings>
#include <cmath>
#include <utility>

namespace elev::ui {

namespace {

const QString kTrue = QStringLiteral("True");
const QString kFalse = QStringLiteral("False");

std::unique_ptr<QSettings> OpenSettings() {
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       SettingsStore::kApplication, SettingsStore::kApplication);
}

} // namespace

SettingsStore::SettingsStore() : settings_(OpenSettings()) {}

// Defined here, where QSettings is a complete type, because the header only declares it and the
// unique_ptr must delete it.
SettingsStore::~SettingsStore() = default;

QString SettingsStore::value(const QString& key) const {
    return settings_->value(kSection + QLatin1Char('/') + key).toString();
}

bool SettingsStore::setValue(const QString& key, const QString& value) {
    // A store keeps reporting the first failure it met, whatever later writes do: a damaged
    // file is replaced by a sound one holding what could be read from it, and after a write
    // that was refused the store is opened afresh, so that only this write's outcome counts.
    const QSettings::Status earlier = settings_->status();
    if (earlier != QSettings::NoError && !reopen(earlier == QSettings::FormatError))
        return false;
    settings_->setValue(kSection + QLatin1Char('/') + key, value);
    // The status tells of this write only after the sync. A refused value stays in the object, and
    // reopen() carries it into the next attempt.
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}

bool SettingsStore::flag(const QString& key, bool fallback) const {
    const QString text = value(key);
    // The match is exact: "true" or "1" gives the fallback.
    return text == kTrue ? true : text == kFalse ? false : fallback;
}

int SettingsStore::wholeNumber(const QString& key, int low, int high, int fallback) const {
    bool ok = false;
    const int n = value(key).trimmed().toInt(&ok);
    // With a range of 1 to 100, " 12 " gives 12, while "12.5" and "101" give the fallback.
    return ok && n >= low && n <= high ? n : fallback;
}

double SettingsStore::realNumber(const QString& key, double low, double high,
                                 double fallback) const {
    bool ok = false;
    const double v = value(key).toDouble(&ok);
    return ok && std::isfinite(v) && v >= low && v <= high ? v : fallback;
}

bool SettingsStore::setFlag(const QString& key, bool on) {
    return setValue(key, FlagText(on));
}

QString SettingsStore::FlagText(bool on) {
    return on ? kTrue : kFalse;
}

void SettingsStore::setValuesSoon(const QList<std::pair<QString, QString>>& values) {
    const QSettings::Status earlier = settings_->status();
    if (earlier != QSettings::NoError && !reopen(earlier == QSettings::FormatError))
        return;
    // value() gives empty text for a missing key too, so contains() is asked first; otherwise an
    // empty text would not be stored the first time.
    for (const auto& [key, text] : values)
        if (!settings_->contains(kSection + QLatin1Char('/') + key) || value(key) != text)
            settings_->setValue(kSection + QLatin1Char('/') + key, text);
}

bool SettingsStore::reopen(bool replaceDamagedFile) {
    // The values are copied out before the object that holds them is destroyed.
    QList<std::pair<QString, QVariant>> held;
    for (const QString& key : settings_->allKeys())
        held.append({key, settings_->value(key)});
    const QString file = settings_->fileName();
    // Closed before the file is removed, since a QSettings being destroyed still writes its
    // pending changes.
    settings_.reset();
    if (replaceDamagedFile && QFile::exists(file) && !QFile::remove(file)) {
        // The other methods use settings_ without a null test, so a store is opened on failure as
        // well.
        settings_ = OpenSettings();
        return false;
    }
    settings_ = OpenSettings();
    // These become pending changes, written by the caller's sync or later by QSettings itself.
    for (const auto& [key, value] : held)
        settings_->setValue(key, value);
    return true;
}

QString SettingsStore::fileName() const {
    return settings_->fileName();
}

} // namespace elev::ui
