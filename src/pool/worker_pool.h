// A few threads that share out numbered tasks with the caller, for the
// work on a big block of the log that splits into independent pieces.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace pool {

class WorkerPool {
public:
    // `helpers` threads besides the caller, started on first use; 0 runs
    // everything on the caller.
    explicit WorkerPool(unsigned helpers);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Helpers that suit this processor: one fewer than its threads, at most 7
    // (11 read a 32 MiB log a little quicker on an idle machine, and a good
    // deal slower once other work kept some processors busy).
    static unsigned suitable_helpers();
    // As made, whether started yet or not.
    unsigned helpers() const { return wanted_; }

    // Calls task(i) once for every i < count, on the helpers and the caller,
    // and returns when all have returned. The first exception a task threw
    // is thrown again here, once every task has ended.
    void run(std::size_t count, const std::function<void(std::size_t)>& task);

    // Lets the helpers end now, while the caller goes on with work of its
    // own, rather than when the pool goes, which waits for each of them to
    // be woken and to end. Later runs do their tasks on the caller.
    void retire();

private:
    void start_helpers();
    void launch_and_help(unsigned index);
    void help();
    void take_tasks();
    // Returns once ready() holds, or after a while in which it didn't.
    template <class Ready>
    static void look_out(Ready ready);

    unsigned wanted_;
    // Starting a thread takes a while, so the caller starts just this one,
    // the first helper; each helper starts up to two more and joins them at
    // the end.
    std::thread launcher_;
    std::mutex mutex_;
    std::condition_variable work_ready_;
    std::condition_variable work_done_;
    // What run() shares out, guarded by mutex_.
    const std::function<void(std::size_t)>* task_ = nullptr;
    std::size_t count_ = 0;
    std::size_t next_ = 0;
    // These three are written under mutex_, and read without it too by a
    // thread that looks out for a change before it sleeps.
    std::atomic<std::size_t> busy_ = 0;     // helpers at work on this round's tasks
    std::atomic<unsigned long> round_ = 0;  // counts the calls of run()
    std::atomic<bool> stopping_ = false;
    std::exception_ptr failure_;
};

}  // namespace pool
