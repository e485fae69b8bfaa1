/*
 * Queues livery saves and runs them one at a time on a worker thread that the first submit starts.
 * Each job owns its snapshot, bakes it and writes the file, and the caller follows it through a
 * shared future. One mutex guards the queue and the flags; wake_ makes the worker look again, and
 * idle_ tells flush that the work has drained.
 */
#include "paint/LiveryWriter.h"

#include "paint/LiveryFile.h"

namespace paint {

LiveryWriter& LiveryWriter::instance() {
    static LiveryWriter writer;
    return writer;
}

LiveryWriter::~LiveryWriter() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        held_ = false;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

std::shared_future<LiverySaveResult> LiveryWriter::submit(int car, LiverySnapshot snapshot) {
    std::packaged_task<LiverySaveResult()> job([car, snap = std::move(snapshot)] {
        LiverySaveResult r;
        r.baked = std::make_shared<eng::Image>(bakeLivery(snap));
        eng::Status saved = saveLiveryImage(car, *r.baked);
        r.written = saved.ok();
        r.error = saved.error();
        return r;
    });
    // Taken before the job moves into the queue, since the moved-from task no longer has a result
    // to share.
    std::shared_future<LiverySaveResult> done = job.get_future().share();
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        // Tested under the lock, so two simultaneous first calls cannot both start a worker.
        if (!thread_.joinable())
            thread_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
    return done;
}

void LiveryWriter::flush() {
    std::unique_lock lock(mutex_);
    held_ = false;
    wake_.notify_one();
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void LiveryWriter::hold(bool on) {
    {
        std::lock_guard lock(mutex_);
        held_ = on;
    }
    wake_.notify_one();
}

void LiveryWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || (!held_ && !jobs_.empty()); });
        if (jobs_.empty()) {
            // Only stop_ wakes us with nothing to do.
            idle_.notify_all();
            return;
        }
        auto job = std::move(jobs_.front());
        jobs_.pop_front();
        // The job runs unlocked so that submit can keep queuing. busy_ covers that gap: the queue
        // may already be empty while the last file is still being written, and flush must keep
        // waiting.
        busy_ = true;
        lock.unlock();
        job();
        lock.lock();
        busy_ = false;
        if (jobs_.empty())
            idle_.notify_all();
    }
}

} // namespace paint
