#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace vemora {

// One worker thread that runs jobs in the order they were posted: the history's compression and
// the recovery file's writing, which must not overtake each other.
class WorkQueue {
public:
    WorkQueue();
    ~WorkQueue();  // runs the jobs still waiting, then stops
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;

    // The job's exceptions are kept in the future.
    std::shared_future<void> post(std::function<void()> job);
    // Waits until every job posted so far has run.
    void drain();

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::packaged_task<void()>> jobs_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace vemora
