/*
 * Carries journal changes from the editor to the disk on a second thread. The editor's calls
 * become tasks that push() queues under mutex_; run() takes them out one by one and hands them to
 * perform() with the mutex released, so pushing does not wait for a write. queued_ and performed_
 * tie the two sides together for flush(), and a failed write comes back through error_. Tasks use
 * file_, base_ and broken_ on the writer's thread alone, so these need no lock.
 */
#include "formats/journal_writer.h"

#include <unistd.h>
#include <utility>

namespace elev {

JournalWriter::JournalWriter(std::string path) : path_(std::move(path)) {
    // Started in the body, when the members run() uses have been constructed.
    thread_ = std::thread([this] { run(); });
}

JournalWriter::~JournalWriter() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        held_ = false;
    }
    wake_.notify_all();
    thread_.join();
}

void JournalWriter::push(Task task) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (std::holds_alternative<End>(task)) {
            queue_.clear(); // nothing queued matters once the journal is deleted
        } else if (auto* snapshot = std::get_if<Snapshot>(&task)) {
            // The snapshot holds whatever the queued records would add: they are dropped, so
            // that a slow disk never makes whole-map copies pile up.
            std::erase_if(queue_, [](const Task& t) {
                return std::holds_alternative<Pages>(t) || std::holds_alternative<Snapshot>(t);
            });
            // A journal still waiting to be created with a snapshot is created with this one.
            if (!queue_.empty()) {
                // A start without a snapshot stays as it is, and the new one is queued behind it.
                // Merging adds no task, so queued_ stays the same.
                auto* start = std::get_if<Start>(&queue_.back());
                if (start && start->snapshot) {
                    start->snapshot = std::move(snapshot->map);
                    return;
                }
            }
        }
        queue_.push_back(std::move(task));
        ++queued_;
    }
    wake_.notify_all();
}

void JournalWriter::start(JournalBase base, bool hash, std::unique_ptr<CellGrid> snapshot) {
    handed_ = 0;
    started_ = true;
    push(Start{std::move(base), hash, std::move(snapshot)});
}

void JournalWriter::pages(const GridBounds& mapBounds, std::vector<JournalPage> pages) {
    for (const JournalPage& p : pages)
        handed_ += p.values.size() * sizeof(Cell) + 16;
    push(Pages{mapBounds, std::move(pages)});
}

void JournalWriter::snapshot(std::unique_ptr<CellGrid> map) {
    handed_ = 0;
    push(Snapshot{std::move(map)});
}

void JournalWriter::end() {
    handed_ = 0;
    started_ = false;
    push(End{});
}

void JournalWriter::flush() {
    std::unique_lock<std::mutex> lock(mutex_);
    // Fixed here, so that tasks pushed later do not move the goal.
    const uint64_t target = queued_;
    done_.wait(lock, [&] { return performed_ >= target; });
}

uint64_t JournalWriter::queuedBytes() {
    std::lock_guard<std::mutex> lock(mutex_);
    uint64_t bytes = 0;
    for (const Task& t : queue_) {
        if (const auto* s = std::get_if<Start>(&t); s && s->snapshot)
            bytes += s->snapshot->size() * sizeof(Cell);
        else if (const auto* p = std::get_if<Pages>(&t))
            for (const JournalPage& page : p->pages)
                bytes += page.values.size() * sizeof(Cell);
        else if (const auto* n = std::get_if<Snapshot>(&t))
            bytes += n->map->size() * sizeof(Cell);
    }
    return bytes;
}

void JournalWriter::hold(bool on) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        held_ = on;
    }
    wake_.notify_all();
}

std::string JournalWriter::takeError() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(error_, std::string());
}

void JournalWriter::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // Stopping ends the thread only once the queue is empty, so the destructor's join waits
        // until the queued tasks have been performed.
        wake_.wait(lock, [&] { return stopping_ || (!held_ && !queue_.empty()); });
        if (queue_.empty()) {
            if (stopping_)
                return;
            continue;
        }
        Task task = std::move(queue_.front());
        queue_.pop_front();
        // perform() locks mutex_ itself to store an error, so holding it here would deadlock.
        lock.unlock();
        perform(task);
        lock.lock();
        // An End pushed meanwhile cleared the queue; what it dropped counts as done.
        performed_ = queue_.empty() ? queued_ : performed_ + 1;
        done_.notify_all();
    }
}

void JournalWriter::perform(Task& task) {
    std::string error;
    bool ok = true;
    if (auto* s = std::get_if<Start>(&task)) {
        // Kept beyond this task, since a later snapshot writes the base again.
        base_ = s->base;
        if (s->hash) {
            const std::optional<JournalBase> f = FingerprintFile(s->base.path);
            const bool asRead =
                f && f->fileSize == base_.fileSize && f->fileTimeNs == base_.fileTimeNs;
            base_.fileHash = asRead ? f->fileHash : 0;
        }
        ok = file_.create(path_, base_, s->snapshot.get(), &error);
        broken_ = !ok;
    } else if (auto* p = std::get_if<Pages>(&task)) {
        // After a failure pages are skipped with ok still true, so one fault is not reported again
        // for each record.
        if (!broken_ && file_.open())
            ok = file_.appendPages(p->bounds, p->pages, &error);
        broken_ = broken_ || !ok;
    } else if (auto* n = std::get_if<Snapshot>(&task)) {
        // Neither open nor broken means that there is no journal to rewrite, as after an End, and
        // the snapshot is ignored.
        if (file_.open() || broken_) {
            // A rewrite also mends a journal whose last append failed.
            if (!file_.open())
                ok = file_.create(path_, base_, n->map.get(), &error);
            else
                ok = file_.rewrite(base_, *n->map, &error);
            broken_ = !ok;
        }
    } else {
        file_.remove();
        ::unlink(path_.c_str()); // also one whose start was dropped from the queue
        broken_ = false;
    }
    if (!ok) {
        std::lock_guard<std::mutex> lock(mutex_);
        error_ = error;
    }
}

} // namespace elev
