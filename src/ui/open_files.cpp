#include "ui/open_files.h"

#include "ui/settings_store.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace elev::ui {
namespace {

const QChar kSeparator = QLatin1Char('\n');

// `path` put in front of the list, any older copy of it removed, the list cut to its length.
void PutFirst(QStringList& list, const QString& path) {
    list.removeAll(path);
    list.prepend(path);
    while (list.size() > OpenFiles::kHistoryLength)
        list.removeLast();
}

} // namespace

OpenFiles::OpenFiles(SettingsStore& settings) : settings_(settings) {}

QStringList OpenFiles::stored(const QString& key) const {
    return settings_.value(key).split(kSeparator, Qt::SkipEmptyParts);
}

void OpenFiles::store(const QString& key, const QStringList& paths) {
    settings_.setValue(key, paths.join(kSeparator));
}

QStringList OpenFiles::recentFiles() const {
    return stored(kRecentFiles);
}

QStringList OpenFiles::recentFolders() const {
    return stored(kRecentFolders);
}

QStringList OpenFiles::history() const {
    return recentFolders() + recentFiles();
}

QString OpenFiles::startFolder() const {
    const QStringList files = recentFiles();
    if (!files.isEmpty()) {
        const QString folder = QFileInfo(files.first()).absolutePath();
        if (QFileInfo(folder).isDir())
            return folder;
    }
    return QDir::homePath();
}

void OpenFiles::remember(const QStringList& opened) {
    QStringList files = recentFiles(), folders = recentFolders();
    for (const QString& path : opened) {
        const QFileInfo info(path);
        if (!info.isFile() || path.contains(kSeparator))
            continue; // not a file that could be opened, or a name the list cannot hold
        PutFirst(files, info.absoluteFilePath());
        PutFirst(folders, info.absolutePath());
    }
    store(kRecentFiles, files);
    store(kRecentFolders, folders);
}

QStringList OpenFiles::choose(QWidget* parent) {
    const QString folder = startFolder();
    if (chooser)
        return chooser(folder, history());
    QFileDialog dialog(parent, QStringLiteral("Open"), folder);
    dialog.setObjectName(QStringLiteral("OpenFiles"));
    // Qt's own dialog, whose history list the platform's dialogs do not all offer.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters({QStringLiteral("All files (*)"), QStringLiteral("Text files (*.txt)")});
    dialog.setHistory(history());
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

} // namespace elev::ui
