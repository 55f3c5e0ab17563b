#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace elev {

// Threads kept for a run of jobs that each split over threads, so that a long series of small
// jobs (the bands of a picture written one after the other) starts its threads once instead
// of once a job. Run(n, work) does work(i) for every i in [0, n) on the crew's threads and the
// calling thread, each taking the next i left, and returns when all are done, as RunOnThreads
// does. Threads that cannot be started leave their share to the calling thread. Run is called
// from one thread at a time.
class WorkCrew {
public:
    // `threads` counts the calling thread: a crew of 1 starts none.
    explicit WorkCrew(unsigned threads);
    ~WorkCrew();
    WorkCrew(const WorkCrew&) = delete;
    WorkCrew& operator=(const WorkCrew&) = delete;

    // When work throws, the other items still run and the exception of the lowest i goes on.
    void Run(size_t n, const std::function<void(size_t i)>& work);
    // The same, telling work which thread does item i: worker 0 is the calling thread, the
    // crew's are 1 .. threads() - 1 (per-thread buffers).
    void Run(size_t n, const std::function<void(size_t i, unsigned worker)>& work);
    // The threads that do a job, the calling one among them.
    unsigned threads() const { return unsigned(threads_.size()) + 1; }

private:
    void Serve(unsigned worker);
    void Drain(unsigned worker);

    std::mutex lock_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    std::vector<std::thread> threads_;
    const std::function<void(size_t, unsigned)>* work_ = nullptr;
    size_t count_ = 0;
    size_t next_ = 0;
    size_t busy_ = 0;       // crew threads inside the current job
    unsigned long job_ = 0; // counts the jobs, so that a thread joins each once
    bool closing_ = false;
    std::exception_ptr error_;
    size_t errorAt_ = 0;
};

} // namespace elev
