#include "ui/path_completion.h"

#include <QCompleter>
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
    return completer;
}

} // namespace elev::ui
