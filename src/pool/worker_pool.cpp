#include "pool/worker_pool.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "platform/threads.h"

namespace pool {

WorkerPool::WorkerPool(unsigned helpers) : wanted_(helpers) {}

WorkerPool::~WorkerPool() {
    retire();
    for (std::thread& launcher : launchers_) launcher.join();
}

void WorkerPool::retire() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    work_ready_.notify_all();
}

unsigned WorkerPool::suitable_helpers() {
    constexpr unsigned most = 11;
    const unsigned threads = std::max(std::thread::hardware_concurrency(), 1U);
    return std::min(threads - 1, most);
}

// Called with mutex_ held: helpers started_ .. upto - 1 as one batch.
void WorkerPool::start_helpers(unsigned upto) {
    const unsigned first = started_;
    try {
        launchers_.push_back(platform::start_thread([this, first, upto] { launch_and_help(first, first, upto); }));
        started_ = upto;
    } catch (const std::system_error&) {
        // No thread to be had: the ones there are do the work.
        wanted_ = started_;
    }
}

// Helper `index` of the batch [first, end) starts the ones at 2 k + 1 and
// 2 k + 2 of it (k its place in the batch), so that all are under way after
// a few starts, and a start that the system holds up holds up only the
// helpers that come after it on its branch.
void WorkerPool::launch_and_help(unsigned first, unsigned index, unsigned end) {
    std::vector<std::thread> started;
    try {
        for (unsigned next = first + 2 * (index - first) + 1; next <= first + 2 * (index - first) + 2 && next < end;
             ++next)
            started.push_back(platform::start_thread([this, first, next, end] { launch_and_help(first, next, end); }));
    } catch (const std::system_error&) {
        // The system has no more threads for us: the ones we got do the work.
    }
    help();
    for (std::thread& helper : started) helper.join();
}

void WorkerPool::run(std::size_t count, const std::function<void(std::size_t)>& task, unsigned most) {
    if (count == 0) return;
    unsigned seats = 0;
    {
        const std::lock_guard lock(mutex_);
        seats = stopping_ || count < 2 ? 0 : std::min<unsigned>({most, wanted_, static_cast<unsigned>(count - 1)});
        if (seats > started_) start_helpers(seats);
        seats = std::min(seats, started_);
        task_ = &task;
        count_ = count;
        next_ = 0;
        seats_ = seats;
        failure_ = nullptr;
        ++round_;
    }
    // One wake-up a seat: helpers that this round can't use sleep on.
    for (unsigned i = 0; i < seats; ++i) work_ready_.notify_one();
    take_tasks();
    std::unique_lock lock(mutex_);
    // No helper takes a seat once the tasks are all taken, so only those at
    // work are waited for; the task must outlive their use of it.
    work_done_.wait(lock, [this] { return busy_ == 0; });
    seats_ = 0;
    task_ = nullptr;
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void WorkerPool::help() {
    unsigned long seen = 0;
    std::unique_lock lock(mutex_);
    while (true) {
        work_ready_.wait(lock, [&] { return stopping_ || (round_ != seen && seats_ > 0); });
        if (stopping_) return;
        seen = round_;
        if (next_ >= count_) continue;
        --seats_;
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
