/*
 * Decides which file drags and drops are taken. The answer to a drag and the drop itself both go
 * through DroppedFiles, so both need at least one local file.
 */
#include "ui/file_drop.h"

#include <QDragMoveEvent>
#include <QMimeData>
#include <QUrl>

namespace elev::ui {

QStringList DroppedFiles(const QMimeData* data) {
    QStringList files;
    if (data == nullptr || !data->hasUrls())
        return files;
    // A mixed list is filtered, not refused: two local files and a web link give two paths.
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    return files;
}

void AnswerFileDrag(QDragMoveEvent* event) {
    if (!DroppedFiles(event->mimeData()).isEmpty() && (event->possibleActions() & Qt::CopyAction)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
    }
}

void TakeFileDrop(QDropEvent* event, const std::function<void(const QStringList&)>& onFiles) {
    const QStringList files = DroppedFiles(event->mimeData());
    if (files.isEmpty()) {
        event->ignore();
        return;
    }
    // Copy is set even if the source proposed a move, which could make it delete its files.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    if (onFiles)
        onFiles(files);
}

} // namespace elev::ui
