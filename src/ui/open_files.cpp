#include "ui/open_files.h"

#include "ui/settings_store.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <algorithm>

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

// The recent files that are still there, newest first, in a box of their own under the
// dialog's rows: choosing one goes to its folder and puts its name in the name box.
void OpenFiles::addRecentFilesBox(QFileDialog& dialog) const {
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    QStringList recent = recentFiles();
    recent.removeIf([](const QString& path) { return !QFileInfo(path).isFile(); });
    if (grid == nullptr || recent.isEmpty())
        return;
    auto* box = new QComboBox(&dialog);
    box->setObjectName(QStringLiteral("Open_RecentFiles"));
    box->setPlaceholderText(QStringLiteral("Choose a file opened recently"));
    for (const QString& path : recent)
        box->addItem(QDir::toNativeSeparators(path), path);
    box->setCurrentIndex(-1);
    box->setToolTip(QStringLiteral("The files opened recently, newest first"));
    auto* label = new QLabel(QStringLiteral("&Recent files:"), &dialog);
    label->setBuddy(box);
    const int row = grid->rowCount();
    grid->addWidget(label, row, 0);
    grid->addWidget(box, row, 1, 1, std::max(1, grid->columnCount() - 1));
    QObject::connect(box, &QComboBox::activated, &dialog, [&dialog, box](int index) {
        const QString path = box->itemData(index).toString();
        if (!path.isEmpty())
            dialog.selectFile(path);
    });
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
    addRecentFilesBox(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

} // namespace elev::ui
