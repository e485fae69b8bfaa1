#pragma once
// Bakes and writes livery saves on one worker thread, in the order they were
// asked for: a second save of a car lands after the first, never beside it.
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>

#include "paint/LiveryCanvas.h"

namespace paint {

struct LiverySaveResult {
    std::shared_ptr<eng::Image> baked;
    bool written = false;
    std::string error; // why it was not written
};

class LiveryWriter {
  public:
    static LiveryWriter& instance();
    LiveryWriter() = default;
    // Finishes every queued save before the thread goes.
    ~LiveryWriter();
    LiveryWriter(const LiveryWriter&) = delete;
    LiveryWriter& operator=(const LiveryWriter&) = delete;

    std::shared_future<LiverySaveResult> submit(int car, LiverySnapshot snapshot);
    // Returns once nothing is queued or running.
    void flush();
    // Tests hold the queue to line saves up deterministically; flush() releases it.
    void hold(bool on);

  private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::packaged_task<LiverySaveResult()>> jobs_;
    bool busy_ = false, held_ = false, stop_ = false;
    std::thread thread_;
};

} // namespace paint
