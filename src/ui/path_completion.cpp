#include "ui/path_completion.h"

#include <QCompleter>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>

namespace elev::ui {

QCompleter* CompleteFilePaths(QLineEdit* box) {
    auto* files = new QFileSystemModel(box);
    files->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
    // Watching from the root lets the model list any folder the typed path reaches; it reads
    // each folder only when the completer first asks for it.
    files->setRootPath(QString());
    auto* completer = new QCompleter(files, box);
    completer->setObjectName(QStringLiteral("PathCompleter"));
    completer->setCompletionMode(QCompleter::PopupCompletion);
    box->setCompleter(completer);
    // The model reads a folder in the background, and only once asked for it: each edit asks
    // for the folder of the typed path, and once that is read its names are offered without
    // waiting for the next key.
    QObject::connect(box, &QLineEdit::textEdited, files, [files](const QString& text) {
        if (!text.isEmpty())
            files->index(QFileInfo(text).path());
    });
    QObject::connect(files, &QFileSystemModel::directoryLoaded, box, [box, completer] {
        if (!box->hasFocus() || box->text().isEmpty())
            return;
        completer->setCompletionPrefix(box->text());
        if (completer->completionCount() > 0)
            completer->complete();
    });
    return completer;
}

} // namespace elev::ui
