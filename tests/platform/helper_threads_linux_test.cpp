// Linux only: a helper is moved to a processor of its own to start with,
// and must be free to run on any of the process's processors once it runs.
#include <gtest/gtest.h>
#include <sched.h>

#include <cstddef>
#include <thread>
#include <vector>

#include "platform/helper_threads.h"

namespace {

cpu_set_t allowed_here() {
    cpu_set_t set;
    CPU_ZERO(&set);
    EXPECT_EQ(::sched_getaffinity(0, sizeof set, &set), 0);
    return set;
}

TEST(StartHelper, LeavesEveryHelperFreeToRunAnywhereItsStarterMay) {
    const cpu_set_t starter = allowed_here();
    // More helpers than processors: the indexes wrap around.
    const std::size_t count = 2 * static_cast<std::size_t>(CPU_COUNT(&starter)) + 3;
    std::vector<cpu_set_t> seen(count);
    std::vector<std::thread::id> where(count);
    std::vector<std::thread> helpers;
    for (std::size_t i = 0; i < count; ++i)
        helpers.push_back(platform::start_helper(
            [&seen, &where, i] {
                seen[i] = allowed_here();
                where[i] = std::this_thread::get_id();
            },
            static_cast<unsigned>(i)));
    for (std::thread& helper : helpers) helper.join();
    for (std::size_t i = 0; i < count; ++i) {
        EXPECT_TRUE(CPU_EQUAL(&seen[i], &starter)) << "helper " << i << " may run on " << CPU_COUNT(&seen[i])
                                                   << " processors, its starter on " << CPU_COUNT(&starter);
        EXPECT_NE(where[i], std::thread::id()) << "helper " << i << " never ran";
        EXPECT_NE(where[i], std::this_thread::get_id()) << i;
    }
}

}  // namespace
