#pragma once

#include <QStringList>
#include <functional>

class QDragMoveEvent;
class QDropEvent;
class QMimeData;

namespace elev::ui {

// The local files of a drag's file list, in the list's order; empty when the data carries no
// file list.
QStringList DroppedFiles(const QMimeData* data);

// Answers a drag entering or moving over a drop target: the effect is copy when the data is a
// file list and the source allows copying, none otherwise. Move and link are never offered.
void AnswerFileDrag(QDragMoveEvent* event);

// Takes a drop on a drop target: a file list is accepted with the copy effect and handed to
// onFiles in its order; data without a file list is ignored.
void TakeFileDrop(QDropEvent* event, const std::function<void(const QStringList&)>& onFiles);

} // namespace elev::ui
