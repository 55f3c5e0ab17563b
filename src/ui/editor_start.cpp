#include "ui/editor_start.h"

#include "formats/dropped_file.h"
#include "ui/recovery_journal_keeper.h"

#include <QFile>
#include <future>
#include <string>
#include <system_error>
#include <vector>

namespace elev::ui {

std::unique_ptr<MainWindow> StartEditor(const QStringList& files, MessageBoxes* boxes) {
    // Listed once, before the window's own journal exists: the journals to offer.
    const std::vector<LeftoverJournal> leftovers = JournalKeeper::findLeftovers();
    std::future<DroppedFile> firstRead;
    // With a journal left to offer, the files wait for the answer: recovered changes would
    // make their read wasted work.
    if (!files.isEmpty() && leftovers.empty()) {
        try {
            firstRead = std::async(std::launch::async,
                                   [path = QFile::encodeName(files.front()).toStdString()] {
                                       return ReadDroppedFile(path);
                                   });
        } catch (const std::system_error&) {
            // No thread to spare: the file is read when the window takes it.
        }
    }
    auto window = std::make_unique<MainWindow>(boxes);
    window->show();
    // Recovered changes are not replaced by the files named: they are the work to go on with.
    if (window->offerRecovery(leftovers) || files.isEmpty())
        return window;
    if (firstRead.valid())
        window->dropFile(files.front(), [&firstRead] { return firstRead.get(); });
    else
        window->dropFile(files.front());
    window->dropFiles(files.mid(1));
    return window;
}

} // namespace elev::ui
