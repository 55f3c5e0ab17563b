#pragma once

#include <QStringList>

class QDragMoveEvent;
class QMimeData;

namespace elev::ui {

// The local files of a drag's file list, in the list's order; empty when the data carries no
// file list.
QStringList DroppedFiles(const QMimeData* data);

// Answers a drag entering or moving over a drop target: the effect is copy when the data is a
// file list and the source allows copying, none otherwise. Move and link are never offered.
void AnswerFileDrag(QDragMoveEvent* event);

} // namespace elev::ui
