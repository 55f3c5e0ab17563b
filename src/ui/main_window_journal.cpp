// The recovery journal wired in: every operation's changed pages go to it, a read or a Save
// gives it a new base, the Exit question's Yes ends it; after the first showing the window
// offers what editors that ended without saving left in their journals.

#include "formats/dropped_file.h"
#include "formats/text_file.h"
#include "ui/busy_cursor.h"
#include "ui/main_window.h"
#include "ui/message_boxes.h"
#include "ui/recovery_journal_keeper.h"
#include "ui/save_dialog.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace elev::ui {
namespace {

// Keeps a recovery journal in step with the map and, from leftover journals, rebuilds changes that
// were never saved. setUpJournal creates the keeper and hooks into saving; after that buildMap
// reports each new map through journalNewMap, and showChange reports operations through
// journalOperation. offerRecovery takes the leftovers in turn: it reads the base, asks the user,
// replays the journal and shows the result as a new map. It stops at the first one recovered,
// since the window holds one map.
const QString kRecoveredMark = QStringLiteral("    (recovered, not saved)");
const QString kLineEnd = QStringLiteral("\r\n");

std::string Native(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString Decoded(const std::string& path) {
    return QFile::decodeName(path.c_str());
}

// Whether the file is no longer what the journal's changes were made to.
bool FileChanged(const JournalBase& base) {
    // A base without a path has no file to compare with, so it counts as unchanged.
    if (base.path.empty())
        return false;
    // A file that can no longer be fingerprinted counts as changed, as does one with another size
    // or hash.
    const std::optional<JournalBase> now = FingerprintFile(base.path);
    return !now || now->fileSize != base.fileSize || now->fileHash != base.fileHash;
}

} // namespace

void MainWindow::setUpJournal() {
    journal_ = std::make_unique<JournalKeeper>();
    journal_->setSession(&session_);
    // After an elevdump is saved, that file and the present bounds become what the journal's later
    // changes build on.
    formSave_->elevdumpSaved = [this](const QString& path) {
        if (!map())
            return;
        journal_->saved(path, map()->bounds());
        mapSavedAs(path);
        QString title = windowTitle();
        // The mark is recognised only at the very end of the title, so it has to be the last thing
        // appended there.
        if (title.endsWith(kRecoveredMark)) {
            title.chop(kRecoveredMark.size());
            setWindowTitle(title);
        }
    };
}

// Called at the end of buildMap, while readingPath_ still names the file being read. For an
// imported or recovered map that path is empty, and the journal starts from a base without a file.
void MainWindow::journalNewMap() {
    if (journal_ && map())
        journal_->mapRead(readingPath_, map()->bounds());
}

void MainWindow::journalOperation() {
    // A stroke still in progress is not reported; the showChange that follows its end reports it
    // as a whole.
    if (!journal_ || session_.strokeActive())
        return;
    journal_->mapChanged();
}

bool MainWindow::offerRecovery() {
    return journal_ && offerRecovery(journal_->leftovers());
}

bool MainWindow::offerRecovery(const std::vector<LeftoverJournal>& leftovers) {
    if (!journal_)
        return false;
    for (const JournalKeeper::Leftover& left : leftovers) {
        std::string error;
        // Only the base is read at first, which is enough to name the file in the question; the
        // full replay waits for the user's consent.
        const std::optional<JournalBase> base = ReadJournalBase(Native(left.journal), &error);
        if (!base) {
            const QString aside = JournalKeeper::keepAside(left, QStringLiteral("unreadable"));
            boxes_->critical(this, kEditorTitle,
                             QStringLiteral("A recovery journal could not be read: ") +
                                 QString::fromLocal8Bit(error.c_str()) + QStringLiteral(".") +
                                 kLineEnd + QStringLiteral("It was kept as ") + aside +
                                 QStringLiteral("."));
            continue;
        }
        // A map read from no file was imported, or recovered from such a map, and not saved.
        const QString file = base->path.empty()
                                 ? QStringLiteral("an imported map that was never saved")
                                 : Decoded(base->path);
        QString question = QStringLiteral("The editor ended without saving the changes to") +
                           kLineEnd + file + kLineEnd + QStringLiteral("(last change ") +
                           QLocale().toString(left.lastChange, QLocale::ShortFormat) +
                           QStringLiteral(").") + kLineEnd;
        if (FileChanged(*base))
            question += QStringLiteral("The file has changed since.") + kLineEnd;
        question += QStringLiteral("Recover the unsaved changes?");
        if (!boxes_->confirm(this, kEditorTitle, question)) {
            // Declining gives this journal up, and the loop goes on to the next one.
            JournalKeeper::removeLeftover(left);
            continue;
        }
        std::optional<JournalReplay> replay;
        {
            // The block ends the busy cursor before a message box can open.
            BusyCursor busy;
            // Supplies the map the changes are replayed onto. It yields nothing when the base has
            // no path, the file cannot be read as a map, or its bounds differ from the recorded
            // ones, as the changes would then not fit its cells.
            const auto readBase = [](const JournalBase& b) -> std::optional<CellGrid> {
                if (b.path.empty())
                    return std::nullopt;
                DroppedFile read = ReadDroppedFile(b.path);
                if (!read.map || read.map->bounds() != b.bounds)
                    return std::nullopt;
                return std::move(*read.map);
            };
            // Running out of memory is turned into an ordinary error text, so the journal is kept
            // aside like one that cannot be read.
            try {
                replay = ReadJournal(Native(left.journal), readBase, &error);
            } catch (const std::bad_alloc&) {
                error = "there is not enough free memory to read it";
            }
        }
        if (!replay) {
            const QString aside = JournalKeeper::keepAside(left, QStringLiteral("unreadable"));
            boxes_->critical(this, kEditorTitle,
                             QStringLiteral("The changes could not be recovered: ") +
                                 QString::fromLocal8Bit(error.c_str()) + QStringLiteral(".") +
                                 kLineEnd + QStringLiteral("The journal was kept as ") + aside +
                                 QStringLiteral("."));
            continue;
        }
        const std::string name = base->path.empty() ? std::string() : FileNameOf(base->path);
        // This goes through buildMap, which resets the caption and calls journalNewMap with an
        // empty path. The unsaved state, the title mark and the recovered base must therefore be
        // set after it, or they would be overwritten.
        showNewMap(std::move(replay->map), name);
        session_.markChanged(); // the recovered changes are not in any file
        setWindowTitle(windowTitle() + kRecoveredMark);
        showUnsavedMark();
        journal_->recovered(replay->base, *map());
        // The operations before the damage are already in the map. With 12 replayed, the message
        // says the journal is damaged after 12 changes, and the file is kept aside instead of
        // being removed.
        if (replay->end == JournalReplay::End::Damaged) {
            const QString aside = JournalKeeper::keepAside(left, QStringLiteral("damaged"));
            boxes_->critical(this, kEditorTitle,
                             QStringLiteral("The recovery journal is damaged after ") +
                                 QString::number(replay->operations) +
                                 QStringLiteral(" changes; those were recovered.") + kLineEnd +
                                 QStringLiteral("The journal was kept as ") + aside +
                                 QStringLiteral("."));
        } else {
            JournalKeeper::removeLeftover(left);
        }
        return true; // the others wait for the next start
    }
    return false;
}

} // namespace elev::ui
