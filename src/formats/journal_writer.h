#pragma once

#include "formats/recovery_journal.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace elev {

// The recovery journal's writer: a thread of its own that appends what the editor hands it,
// in order, flushing each record to the disk, so that the editor never waits for the disk.
// The editor hands copies (of changed pages, or of the whole map), never its own cells.
//
// Usage: start() when the map first has unsaved changes, pages() after each operation,
// snapshot() when the journal has grown past the map's size or the map got new bounds,
// end() when the changes were saved or the editor exits (the file is deleted).
class JournalWriter {
  public:
    // The journal's file; nothing is written before start().
    explicit JournalWriter(std::string path);
    // Writes what is queued, then stops the thread. The file stays (it is the record of the
    // unsaved changes) unless end() was called.
    ~JournalWriter();
    JournalWriter(const JournalWriter&) = delete;
    JournalWriter& operator=(const JournalWriter&) = delete;

    // A new journal: the base names the map's file. With `hash` set, base holds the size and
    // time the file had when the map was read from it (or saved as it), and the hash of its
    // bytes is taken on the writer's thread, only while the file still has that size and time:
    // a file changed since keeps a hash of 0, which tells the replay that it changed. A
    // snapshot is written with it when the map differs from that file already (or came from
    // none).
    void start(JournalBase base, bool hash, std::unique_ptr<CellGrid> snapshot);
    void pages(const GridBounds& mapBounds, std::vector<JournalPage> pages);
    // The journal rewritten as one snapshot of the map (atomically).
    void snapshot(std::unique_ptr<CellGrid> map);
    // Deletes the journal; what is still queued is dropped.
    void end();
    // Waits until everything handed so far is on the disk.
    void flush();

    // The bytes of page records handed since the journal was started or last rewritten as a
    // snapshot: once they pass the map's size, the editor has the journal rewritten, so that it
    // never holds much more than twice the map.
    uint64_t handedBytes() const { return handed_; }
    bool started() const { return started_; }
    const std::string& path() const { return path_; }
    // The last failure to write, or empty; taken by the editor to tell the user once.
    std::string takeError();

    // The bytes of cells that wait in the queue (not counting a task being written). However
    // many changes are handed while the disk is behind, this stays within about twice the map:
    // a snapshot replaces every record and snapshot queued before it.
    uint64_t queuedBytes();
    // While held, the thread takes no further task, as if the disk were slow (for tests);
    // flush() waits for a release.
    void hold(bool on);

  private:
    struct Start {
        JournalBase base;
        bool hash;
        std::unique_ptr<CellGrid> snapshot;
    };
    struct Pages {
        GridBounds bounds;
        std::vector<JournalPage> pages;
    };
    struct Snapshot {
        std::unique_ptr<CellGrid> map;
    };
    struct End {};
    using Task = std::variant<Start, Pages, Snapshot, End>;

    void push(Task task);
    void run();
    void perform(Task& task);

    const std::string path_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::deque<Task> queue_;
    uint64_t queued_ = 0, performed_ = 0;
    bool stopping_ = false;
    bool held_ = false;
    std::string error_;
    // Owned by the writer's thread.
    JournalFile file_;
    JournalBase base_;
    bool broken_ = false; // a write failed: nothing more is appended until the next start
    // The editor's side.
    uint64_t handed_ = 0;
    bool started_ = false;
    std::thread thread_;
};

} // namespace elev
