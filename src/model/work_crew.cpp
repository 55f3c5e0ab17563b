#include "model/work_crew.h"

namespace elev {

WorkCrew::WorkCrew(unsigned threads) {
    try {
        for (unsigned t = 1; t < threads; ++t)
            threads_.emplace_back([this, t] { Serve(t); });
    } catch (const std::exception&) {
        // Short of threads, or of room for them: those that started do the work.
    }
}

WorkCrew::~WorkCrew() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        closing_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_)
        t.join();
}

// Takes items of the current job until none is left; called with lock_ held.
void WorkCrew::Drain(unsigned worker) {
    while (next_ < count_) {
        const size_t i = next_++;
        lock_.unlock();
        try {
            (*work_)(i, worker);
        } catch (...) {
            lock_.lock();
            if (!error_ || i < errorAt_) {
                error_ = std::current_exception();
                errorAt_ = i;
            }
            continue;
        }
        lock_.lock();
    }
}

void WorkCrew::Serve(unsigned worker) {
    unsigned long seen = 0;
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
        wake_.wait(hold, [&] { return closing_ || (job_ != seen && next_ < count_); });
        if (closing_)
            return;
        seen = job_;
        ++busy_;
        Drain(worker);
        --busy_;
        finished_.notify_all();
    }
}

void WorkCrew::Run(size_t n, const std::function<void(size_t i)>& work) {
    Run(n, std::function<void(size_t, unsigned)>([&work](size_t i, unsigned) { work(i); }));
}

void WorkCrew::Run(size_t n, const std::function<void(size_t i, unsigned worker)>& work) {
    if (n == 0)
        return;
    std::unique_lock<std::mutex> hold(lock_);
    work_ = &work;
    count_ = n;
    next_ = 0;
    error_ = nullptr;
    ++job_;
    hold.unlock();
    if (n > 1)
        wake_.notify_all();
    hold.lock();
    Drain(0);
    // Every item is taken; wait for those still being done.
    finished_.wait(hold, [&] { return busy_ == 0; });
    work_ = nullptr;
    count_ = 0;
    std::exception_ptr error = error_;
    error_ = nullptr;
    hold.unlock();
    if (error)
        std::rethrow_exception(error);
}

} // namespace elev
