// A few threads that share out numbered tasks with the caller, for the
// chart's figures of a long series.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

namespace pool {

class WorkerPool {
public:
    // Up to `helpers` threads besides the caller, started as runs first ask
    // for them; 0 runs everything on the caller.
    explicit WorkerPool(unsigned helpers);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Helpers that suit this processor: one fewer than its processors, at
    // most 11.
    static unsigned suitable_helpers();
    // As made, whether started yet or not.
    unsigned helpers() const { return wanted_; }

    // Calls task(i) once for every i < count, on the caller and on up to
    // `most` helpers, and returns when all have returned. The first
    // exception a task threw is thrown again here, once every task has
    // ended. Helpers sleep between runs and are woken for one, as many as
    // it may use; the caller never waits for a helper that has taken no
    // task yet.
    static constexpr unsigned all = std::numeric_limits<unsigned>::max();
    void run(std::size_t count, const std::function<void(std::size_t)>& task, unsigned most = all);

    // Lets the helpers end now, while the caller goes on with work of its
    // own, rather than when the pool goes, which waits for each of them to
    // be woken and to end. Later runs do their tasks on the caller.
    void retire();

private:
    void start_helpers(unsigned upto);
    void launch_and_help(unsigned first, unsigned index, unsigned end);
    void help();
    void take_tasks();

    unsigned wanted_;
    std::mutex mutex_;
    std::condition_variable work_ready_;
    std::condition_variable work_done_;
    // Starting a thread takes a while, so the caller starts one helper of
    // each batch; each helper starts up to two more of its batch and joins
    // them at the end. Guarded by mutex_, as is all below.
    std::vector<std::thread> launchers_;
    unsigned started_ = 0;
    // What run() shares out.
    const std::function<void(std::size_t)>* task_ = nullptr;
    std::size_t count_ = 0;
    std::size_t next_ = 0;
    unsigned seats_ = 0;  // helpers that may still join this round
    unsigned busy_ = 0;   // helpers at work on this round's tasks
    unsigned long round_ = 0;
    bool stopping_ = false;
    std::exception_ptr failure_;
};

}  // namespace pool
