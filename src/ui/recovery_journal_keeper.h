#pragma once

#include "edit/editing_session.h"
#include "formats/journal_writer.h"
#include "formats/recovery_journal.h"

#include <QDateTime>
#include <QString>
#include <QTimer>
#include <memory>
#include <vector>

namespace elev::ui {

// A journal left by an editor that no longer runs.
struct LeftoverJournal {
    QString journal;
    QString lock; // empty when there is none
    QDateTime lastChange;
};

// The editor's recovery journal: while the map has unsaved changes, a journal of them in the
// editor's own folder under the user's state directory, written by a thread of its own (the
// journal's format and writer are in formats/). Each running editor keeps one journal of its
// own, named by the process and its start, beside a lock file that it holds locked while it
// runs; a journal whose lock nobody holds was left by an editor that no longer runs.
//
// The user's own file is never written: the journal names it and holds only the pages that
// changed (or the whole map as a snapshot, once the journal would grow past the map's size, or
// when the map came from no file). A Save or the Exit question's Yes ends the journal.
class JournalKeeper {
  public:
    // The folder of the journals: elevdump-editor/recovery in the state directory
    // ($XDG_STATE_HOME, ~/.local/state when it is not set).
    static QString folder();

    JournalKeeper();
    // What was handed is written; the journal stays on the disk unless it was ended.
    ~JournalKeeper();

    void setEnabled(bool on);
    bool enabled() const { return enabled_; }

    // A new map was shown, read from `path` (empty when it came from no file): the journal of
    // the earlier map ends.
    void mapRead(const QString& path, const GridBounds& bounds);
    // The session whose changes are journaled (the window's, for its whole life).
    void setSession(EditingSession* session) { session_ = session; }
    // After an operation: within kDelayMs the pages the session names as changed are copied
    // for the journal, and the session's list is emptied. Gathering the changes of a quarter
    // second keeps the copies off the edits themselves, and copies a page edited again and
    // again only once.
    static constexpr int kDelayMs = 250;
    void mapChanged();
    // The map was saved as `path`: the journal ends, the saved file is the new base.
    void saved(const QString& path, const GridBounds& bounds);
    // A recovered map: its journal goes on from the recovered state (as one snapshot).
    void recovered(const JournalBase& base, const CellGrid& map);
    // The Exit question was answered Yes: the journal ends.
    void endForExit();
    // Hands the gathered changes at once and waits until everything is on the disk.
    void flush();
    // A failure to write since the last call, or empty.
    QString takeError();

    QString journalPath() const { return journalPath_; }
    bool journalOpen() const { return writer_->started(); }

    using Leftover = LeftoverJournal;
    // Such journals in the folder, newest first; a journal whose lock is held is not one.
    // Lock files that nobody holds and that have no journal beside them are removed on the
    // way. At the start, before the window's keeper is made, this is the list to offer.
    static std::vector<Leftover> findLeftovers();
    // The same, this editor's own journal never among them.
    std::vector<Leftover> leftovers() const;
    // Removes a leftover journal and its lock file.
    static void removeLeftover(const Leftover& l);
    // Moves a leftover journal aside (kept under a name that is not looked at again); returns
    // the new path.
    static QString keepAside(const Leftover& l, const QString& why);

  private:
    void start(const CellGrid& map, bool withSnapshot);
    void takeChanges();
    // The map's file no longer has the size and time it had when the map was read from it:
    // the journal cannot build on it, and starts with a snapshot.
    bool baseFileChanged() const;

    QString id_;
    QString journalPath_;
    QString lockPath_;
    int lockFd_ = -1;
    std::unique_ptr<JournalWriter> writer_;
    EditingSession* session_ = nullptr;
    QTimer gather_;
    bool enabled_ = true;
    JournalBase base_;
    bool baseIsFile_ = false;
    bool baseHashed_ = false; // base_ holds the hash of the file's bytes already
    // Changes were made that the journal does not hold (it was off, or a copy did not fit):
    // the next journal starts with a snapshot.
    bool unjournaled_ = false;
};

} // namespace elev::ui
