// The "Protect unsaved work" preference: the caption's mark for unsaved changes, the question
// before something gives them up, a new map kept while the old one is saved, and the Save
// dialog's care for the map's own file. Off, none of this shows and the editor behaves as it
// always did.

#include "formats/text_file.h"
#include "ui/busy_cursor.h"
#include "ui/main_window.h"
#include "ui/message_boxes.h"
#include "ui/save_dialog.h"

#include <QFileInfo>
#include <QLineEdit>
#include <new>

namespace elev::ui {
namespace {

const QString kUnsavedMark = QStringLiteral("* ");
const QString kLineEnd = QStringLiteral("\r\n");

// Whether two paths name one file (the file need not exist).
bool SameFile(const QString& a, const QString& b) {
    const QFileInfo fa(a), fb(b);
    const QString ca = fa.canonicalFilePath(), cb = fb.canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return fa.absoluteFilePath() == fb.absoluteFilePath();
}

} // namespace

void MainWindow::setUpUnsavedWork() {
    formSave_->mayWriteOver = [this](const QString& path, bool map) {
        return mayWriteOver(path, map);
    };
    formSave_->hidden = [this] { saveDialogHidden(); };
}

bool MainWindow::unsavedChangesShown() const {
    return protectUnsaved_ && session_.unsavedChanges();
}

void MainWindow::showUnsavedMark() {
    const QString title = windowTitle();
    const bool marked = title.startsWith(kUnsavedMark);
    const bool wanted = unsavedChangesShown();
    if (marked != wanted)
        setWindowTitle(wanted ? kUnsavedMark + title : title.mid(kUnsavedMark.size()));
}

void MainWindow::mapSavedAs(const QString& path) {
    session_.markSaved();
    if (waitingMap_)
        waitingMap_->saved = true;
    mapPath_ = QFileInfo(path).absoluteFilePath();
    showUnsavedMark();
}

QMessageBox::StandardButton MainWindow::askAboutChanges() {
    if (!unsavedChangesShown())
        return QMessageBox::Discard;
    return boxes_->ask(this, QMessageBox::Warning, kEditorTitle,
                       QStringLiteral("The map has changes that are not saved.") + kLineEnd +
                           QStringLiteral("Save them first?"),
                       QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                       QMessageBox::Save);
}

bool MainWindow::mayGiveUpChanges() {
    const QMessageBox::StandardButton answer = askAboutChanges();
    if (answer == QMessageBox::Save)
        openSaveDialog(); // the changes are saved there; what asked is not done
    return answer == QMessageBox::Discard;
}

MainWindow::Replacement MainWindow::replaceMap(std::function<void()> show) {
    switch (askAboutChanges()) {
    case QMessageBox::Discard:
        show();
        return Replacement::Now;
    case QMessageBox::Save:
        // The new map is kept, not thrown away: the user saves and then sees it.
        waitingMap_ = WaitingMap{std::move(show), {}, false};
        ++mapsWaited_;
        openSaveDialog();
        return Replacement::AfterSave;
    default:
        return Replacement::Kept;
    }
}

void MainWindow::saveDialogHidden() {
    if (!waitingMap_)
        return;
    WaitingMap waiting = std::move(*waitingMap_);
    waitingMap_.reset();
    if (!waiting.saved)
        return; // cancelled, failed or only a fragment saved: the old map stays, changes and all
    showReplacement(waiting.show);
    dropFiles(waiting.dropsAfter);
}

void MainWindow::showReplacement(const std::function<void()>& show) {
    try {
        BusyCursor busy;
        show();
    } catch (const std::bad_alloc&) {
        readingPath_.clear();
        boxes_->critical(
            this, kEditorTitle,
            QString::fromUtf8(kNoMemoryMessage.data(), qsizetype(kNoMemoryMessage.size())));
    }
}

bool MainWindow::mayWriteOver(const QString& path, bool map) {
    if (!protectUnsaved_ || !QFileInfo::exists(path))
        return true;
    if (map && !mapPath_.isEmpty() && SameFile(path, mapPath_))
        return true;
    return boxes_->confirm(this, kEditorTitle,
                           path + kLineEnd +
                               QStringLiteral("already exists and is not the open map's file.") +
                               kLineEnd + QStringLiteral("Replace it?"));
}

void MainWindow::proposeMapPath() {
    if (protectUnsaved_ && !mapPath_.isEmpty())
        formSave_->pathBox()->setText(mapPath_);
}

} // namespace elev::ui
