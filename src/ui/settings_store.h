#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <utility>

class QSettings;

namespace elev::ui {

// The per-user settings store: text values under the application "Kvor_elevdump(3.6)_editor",
// section "Settings". Kept as an INI file in the user's configuration folder, so that a test
// can move it into a temporary folder with QSettings::setPath(IniFormat, UserScope, ...).
class SettingsStore {
  public:
    static inline const QString kApplication = QStringLiteral("Kvor_elevdump(3.6)_editor");
    static inline const QString kSection = QStringLiteral("Settings");
    static inline const QString kSavePath = QStringLiteral("Save_path");
    static inline const QString kMapHeight = QStringLiteral("Map_Height_Value");
    static inline const QString kMapHeight2 = QStringLiteral("Map_Height2_Value");
    static inline const QString kMapTexture = QStringLiteral("Map_Texture_Value");

    SettingsStore();
    ~SettingsStore();

    // The stored text, or empty text when the key is missing.
    QString value(const QString& key) const;
    // Stores and writes through to the file; false when the store could not be written.
    bool setValue(const QString& key, const QString& value);

    // Typed values. A flag is stored as "True" or "False"; any other text, or none, gives the
    // fallback. A number outside [low, high], or text that is not one, gives the fallback.
    bool flag(const QString& key, bool fallback) const;
    int wholeNumber(const QString& key, int low, int high, int fallback) const;
    double realNumber(const QString& key, double low, double high, double fallback) const;
    bool setFlag(const QString& key, bool on);
    // The stored text of a flag.
    static QString FlagText(bool on);

    // Stores several values at once without writing the file now: the store writes them by
    // itself soon after, from the event loop, and at the latest when it is closed. Values that
    // are already stored are left alone, so that nothing new leaves nothing to write.
    void setValuesSoon(const QList<std::pair<QString, QString>>& values);

    QString fileName() const;

  private:
    // Opens the store afresh holding the values it held (what could be read from a damaged
    // file, and writes that were refused), so that its next write is judged on its own;
    // replaceDamagedFile first removes a file that did not parse. False when it could not be
    // removed.
    bool reopen(bool replaceDamagedFile);

    std::unique_ptr<QSettings> settings_;
};

} // namespace elev::ui
