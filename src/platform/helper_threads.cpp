// Starting a helper thread, written once over helper_threads_os.h.
#include "platform/helper_threads.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

#include "platform/helper_threads_os.h"

namespace platform {

namespace {

// Whether nothing runs or waits for a processor but us and the helpers
// started before this one: only then is the processor a helper would be
// sent to sure to be free. On a busy machine it is as likely as not taken,
// and the helper would wait there for its turn; there the system places
// it instead. With 12 of 15 processors kept busy, the 32 MiB log's
// marginal cost was 0.75-1.48 of rg's with every helper sent off (five
// sets of three rounds, none of them all at 1.0 or below), and 0.84-1.08
// with the busy machine's helpers placed by the system (four sets, three
// of them at 1.0 or below).
bool machine_quiet(unsigned index) {
    const unsigned runnable = os::runnable_threads();  // 0 where unknown
    return runnable <= index + 2;
}

}  // namespace

std::thread start_helper(std::function<void()> body, unsigned index) {
    // Without the room, eleven helpers took the 256 MiB log's scan from 6.7
    // to 7.8 ms and the 2 GiB log's from 34.5 to 37 (best of 11 and of 5);
    // without keep_freed_memory as well, to 8.3 and 38.7.
    body = [work = std::move(body)] {
        os::make_heap_room();
        work();
    };
    // Without the placing, seven helpers started on a 32 or 256 MiB log
    // of an idle machine made the whole run 0.2-2.8 ms slower (best of 21,
    // two sets of runs).
    if (!os::helpers_need_sending_off() || !machine_quiet(index)) return os::start_thread(std::move(body));
    // The helper lets go only once it has been sent off: the other way
    // round, it would stay on one processor for good.
    auto sent = std::make_shared<std::atomic<bool>>(false);
    std::thread helper = os::start_thread([sent, body = std::move(body)] {
        sent->wait(false);
        os::let_go();
        body();
    });
    os::send_off(helper, index);
    sent->store(true);
    sent->notify_one();
    return helper;
}

std::thread start_thread(std::function<void()> body) { return os::start_thread(std::move(body)); }

unsigned usable_processors() { return os::usable_processors(); }

}  // namespace platform
