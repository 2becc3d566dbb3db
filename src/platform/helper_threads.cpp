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

std::thread start_helper(std::function<void()> body, unsigned index) {
    // Without the placing, seven helpers started on a 32 or 256 MiB log
    // made the whole run 0.2-2.8 ms slower (best of 21, two sets of runs).
    if (!os::helpers_need_sending_off()) return os::start_thread(std::move(body));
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

unsigned idle_processors() {
    const unsigned usable = os::usable_processors();
    const unsigned others = std::max(os::runnable_threads(), 1U) - 1;
    return others >= usable ? 1 : usable - others;
}

}  // namespace platform
