#include "pool/worker_pool.h"

#include <algorithm>
#include <chrono>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/helper_threads.h"

namespace pool {

WorkerPool::WorkerPool(unsigned helpers) : wanted_(helpers) {}

WorkerPool::~WorkerPool() {
    retire();
    if (launcher_.joinable()) launcher_.join();
}

void WorkerPool::retire() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    work_ready_.notify_all();
}

unsigned WorkerPool::suitable_helpers() {
    constexpr unsigned most = 7;
    const unsigned threads = std::thread::hardware_concurrency();  // 0 when unknown
    return threads <= 1 ? 0 : std::min(threads - 1, most);
}

// Waking a sleeping thread can take a good part of a millisecond on a
// virtual machine, and the report's rounds come close after one another
// (the scan, the listing, the chart): so a thread that waits looks out for
// a while before it sleeps. 2 ms spans the gap between two rounds.
template <class Ready>
void WorkerPool::look_out(Ready ready) {
    constexpr auto awake = std::chrono::milliseconds(2);
    const auto until = std::chrono::steady_clock::now() + awake;
    while (!ready() && std::chrono::steady_clock::now() < until) std::this_thread::yield();
}

void WorkerPool::start_helpers() {
    try {
        launcher_ = platform::start_helper([this] { launch_and_help(0); }, 0);
    } catch (const std::system_error&) {
        // No thread to be had: the caller does all the work.
    }
}

// Helper `index` starts helpers 2 * index + 1 and 2 * index + 2, so that all
// are under way after a few starts, and a start that the system holds up
// holds up only the helpers that come after it on its branch.
void WorkerPool::launch_and_help(unsigned index) {
    std::vector<std::thread> started;
    try {
        for (unsigned next = 2 * index + 1; next <= 2 * index + 2 && next < wanted_; ++next)
            started.push_back(platform::start_helper([this, next] { launch_and_help(next); }, next));
    } catch (const std::system_error&) {
        // The system has no more threads for us: the ones we got do the work.
    }
    help();
    for (std::thread& helper : started) helper.join();
}

void WorkerPool::run(std::size_t count, const std::function<void(std::size_t)>& task) {
    if (count == 0) return;
    {
        const std::lock_guard lock(mutex_);
        if (wanted_ > 0 && !launcher_.joinable() && !stopping_ && count > 1) start_helpers();
        task_ = &task;
        count_ = count;
        next_ = 0;
        failure_ = nullptr;
        ++round_;
    }
    work_ready_.notify_all();
    take_tasks();
    look_out([this] { return busy_ == 0; });
    std::unique_lock lock(mutex_);
    // The task must outlive every helper's use of it. A helper that wakes
    // only after all tasks are taken never touches it.
    work_done_.wait(lock, [this] { return busy_ == 0; });
    task_ = nullptr;
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void WorkerPool::help() {
    unsigned long seen = 0;
    std::unique_lock lock(mutex_);
    while (true) {
        lock.unlock();
        look_out([&] { return stopping_ || round_ != seen; });
        lock.lock();
        work_ready_.wait(lock, [&] { return stopping_ || round_ != seen; });
        if (stopping_) return;
        seen = round_;
        if (next_ >= count_) continue;
        ++busy_;
        lock.unlock();
        take_tasks();
        lock.lock();
        if (--busy_ == 0) work_done_.notify_one();
    }
}

void WorkerPool::take_tasks() {
    std::unique_lock lock(mutex_);
    while (next_ < count_) {
        const std::size_t i = next_++;
        const auto* const task = task_;
        lock.unlock();
        try {
            (*task)(i);
        } catch (...) {
            const std::lock_guard relock(mutex_);
            if (!failure_) failure_ = std::current_exception();
        }
        lock.lock();
    }
}

}  // namespace pool
