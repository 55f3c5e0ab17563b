#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QFileDialog;
class QWidget;

namespace elev::ui {

class SettingsStore;

// Ctrl+O's file dialog and its history. Several files may be chosen; the dialog starts in the
// folder of the last file opened, and its history lists the recently opened folders and
// files, newest first; a box under its rows offers the recent files themselves. The history lives in the settings store under keys of its own, each a
// list of paths joined by line feeds.
class OpenFiles {
  public:
    static inline const QString kRecentFiles = QStringLiteral("Open_Recent_Files");
    static inline const QString kRecentFolders = QStringLiteral("Open_Recent_Folders");
    static constexpr int kHistoryLength = 10;

    explicit OpenFiles(SettingsStore& settings);

    // The folder of the last file opened, or the home folder when none was or it is gone.
    QString startFolder() const;
    QStringList recentFiles() const;
    QStringList recentFolders() const;
    // What the dialog's history offers: the recent folders, then the recent files.
    QStringList history() const;
    // Files that were opened (by the dialog, a drop or the command line), in the order they
    // were opened (the last is the newest); names that are no files are left out.
    void remember(const QStringList& files);

    // Shows the dialog and returns the chosen files in order, or nothing when it was cancelled.
    QStringList choose(QWidget* parent);

    // Stands in for the dialog (tests): gets the start folder and the history, returns the
    // chosen files.
    std::function<QStringList(const QString& folder, const QStringList& history)> chooser;

  private:
    void addRecentFilesBox(QFileDialog& dialog) const;
    QStringList stored(const QString& key) const;
    void store(const QString& key, const QStringList& paths);

    SettingsStore& settings_;
};

} // namespace elev::ui
