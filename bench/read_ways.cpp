// The ways to read a cached file on several threads, side by side: copied
// out with pread, or mapped in windows of a given size (each unmapped once
// its pieces are done), or mapped whole with each piece's pages dropped
// once it is done. Threads take 1 MiB pieces in turn and fold their bytes
// together (XOR of 8-byte words), which costs less than any scan: what is
// left is what reading costs.
// Prints one line a way, window and thread count: best wall time of the
// rounds, its rate, and the CPU time of that round.
// Usage: read_ways FILE [ROUNDS]
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <latch>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t mib = std::size_t{1} << 20;
// The unit that threads claim. Every window must be a multiple of it or the whole file, or a piece
// could run past the end of its mapping.
constexpr std::size_t piece = mib;
// A full piece takes 16 preads of this size; being a multiple of 8, it keeps the words that fold
// sees the same as in a mapping.
constexpr std::size_t step = std::size_t{64} << 10;

enum class Way { pread, windows, populated_windows, whole_dropped };

const char* name_of(Way way) {
    switch (way) {
        case Way::pread:
            return "pread 64 KiB";
        case Way::windows:
            return "mmap windows";
        case Way::populated_windows:
            return "mmap windows, populated";
        case Way::whole_dropped:
            return "mmap whole, pieces dropped";
    }
    return "";
}

// perror prints errno, so call this straight after the call that failed.
[[noreturn]] void die(const char* what) {
    std::perror(what);
    std::exit(2);
}

// Every offset handed in is a multiple of 8, so the fold is the same
// whichever way the bytes came.
std::uint64_t fold(const char* p, std::size_t n) {
    // XOR doesn't depend on order, so pieces can be folded by any thread in any sequence and
    // combined later.
    std::uint64_t sum = 0;
    std::size_t at = 0;
    for (; at + 8 <= n; at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, p + at, 8);
        sum ^= word;
    }
    // Only the end of the file leaves a tail: 20 bytes are two words and four single bytes.
    for (; at < n; ++at) sum ^= static_cast<unsigned char>(p[at]);
    return sum;
}

// Windows of the file, each mapped by the first thread that needs it and
// unmapped by the one that ends its last piece.
class Windows {
public:
    // The slot count rounds up: a 10 MiB file in 4 MiB windows needs three. The vector is never
    // resized, as a Slot holds a mutex and can't be moved.
    Windows(int fd, std::size_t size, std::size_t window, bool populate)
        : fd_(fd), size_(size), window_(window), populate_(populate), slots_((size + window - 1) / window) {}

    // Returns the address of the piece at offset, mapping its window if need be. Each call must be
    // paired with one done for the same offset, or the window stays mapped.
    const char* piece_at(std::size_t offset) {
        Slot& slot = slots_[offset / window_];
        const std::lock_guard lock(slot.mutex);
        if (slot.base == nullptr) {
            const std::size_t start = offset / window_ * window_;
            slot.length = std::min(window_, size_ - start);
            // Counts the pieces that really lie in this window. In a 10 MiB file with 4 MiB
            // windows, offset 9 MiB falls in slot 2, which starts at 8 MiB and has length 2 MiB
            // and two pieces left.
            slot.left = (slot.length + piece - 1) / piece;
            // The slot's lock is held during the mapping, so threads that need the same window
            // wait, also for MAP_POPULATE to fault its pages in; other windows aren't held up.
            void* base = ::mmap(nullptr, slot.length, PROT_READ, MAP_SHARED | (populate_ ? MAP_POPULATE : 0), fd_,
                                static_cast<off_t>(start));
            if (base == MAP_FAILED) die("mmap");
            slot.base = static_cast<char*>(base);
        }
        // The pointer stays valid after the lock is released, because the caller's own piece is
        // still counted in left.
        return slot.base + offset % window_;
    }

    void done(std::size_t offset) {
        Slot& slot = slots_[offset / window_];
        const std::lock_guard lock(slot.mutex);
        // Each piece is claimed once, so nobody asks for this window after its count reaches zero
        // and base needn't be reset.
        if (--slot.left == 0) (void)::munmap(slot.base, slot.length);
    }

private:
    struct Slot {
        std::mutex mutex;
        char* base = nullptr;
        std::size_t length = 0;
        std::size_t left = 0;
    };
    int fd_;
    std::size_t size_;
    std::size_t window_;
    bool populate_;
    std::vector<Slot> slots_;
};

// User and system time of all the process's threads; page faults and pread's copying show up in
// the system part.
double cpu_seconds() {
    rusage usage{};
    (void)::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](timeval t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Timing {
    double wall;
    double cpu;
    std::uint64_t folded;
};

// One timed pass over the file. The calling thread works beside threads - 1 helpers, and all of
// them claim pieces from next until it passes size.
Timing read_once(int fd, std::size_t size, Way way, std::size_t window, unsigned threads) {
    std::atomic<std::size_t> next{0};
    std::atomic<std::uint64_t> folded{0};
    Windows windows(fd, size, window, way == Way::populated_windows);
    char* whole = nullptr;
    const auto work = [&] {
        std::vector<char> buffer(way == Way::pread ? step : 0);
        std::uint64_t mine = 0;
        // fetch_add returns the old value, so no two threads get the same piece. The last piece
        // may be shorter than the others.
        for (std::size_t at = next.fetch_add(piece); at < size; at = next.fetch_add(piece)) {
            const std::size_t length = std::min(piece, size - at);
            if (way == Way::pread) {
                for (std::size_t done = 0; done < length; done += step) {
                    const std::size_t n = std::min(step, length - done);
                    if (::pread(fd, buffer.data(), n, static_cast<off_t>(at + done)) != static_cast<ssize_t>(n))
                        die("pread");
                    mine ^= fold(buffer.data(), n);
                }
            } else if (way == Way::whole_dropped) {
                // Fold first, then drop: the advice takes the pages out of this mapping, while the
                // page cache keeps them for later passes.
                mine ^= fold(whole + at, length);
                (void)::madvise(whole + at, length, MADV_DONTNEED);
            } else {
                mine ^= fold(windows.piece_at(at), length);
                windows.done(at);
            }
        }
        // Merged once per thread rather than per piece, which keeps the shared atomic out of the
        // loop.
        folded ^= mine;
    };
    // Holds the helpers back until the clock runs, so creating them isn't timed.
    std::latch go(1);
    std::vector<std::thread> helpers;
    for (unsigned i = 1; i < threads; ++i)
        helpers.emplace_back([&] {
            go.wait();
            work();
        });
    const double cpu_before = cpu_seconds();
    const auto start = std::chrono::steady_clock::now();
    if (way == Way::whole_dropped) {
        void* base = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
        if (base == MAP_FAILED) die("mmap");
        whole = static_cast<char*>(base);
    }
    // whole must be set before this: the latch is what makes the mapping's address visible to the
    // helpers.
    go.count_down();
    work();
    // Joining comes before the unmapping, since helpers may still be reading through whole, and
    // before folded is loaded.
    for (std::thread& helper : helpers) helper.join();
    if (whole != nullptr) (void)::munmap(whole, size);
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    return {wall.count(), cpu_seconds() - cpu_before, folded.load()};
}

// Asks the kernel to drop the file's cached pages, then reads it through once so that the timed
// passes find it cached. The last read may be short, so only a negative result is a failure.
void warm(int fd, std::size_t size) {
    (void)::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    std::vector<char> buffer(8 * mib);
    for (std::size_t at = 0; at < size; at += buffer.size())
        if (::pread(fd, buffer.data(), buffer.size(), static_cast<off_t>(at)) < 0) die("pread");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        (void)std::fputs("usage: read_ways FILE [ROUNDS]\n", stderr);
        return 2;
    }
    // atoi gives 0 for text that isn't a number, and max turns that into one round.
    const int rounds = argc == 3 ? std::max(1, std::atoi(argv[2])) : 5;
    const int fd = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    struct stat facts {};
    if (fd < 0 || ::fstat(fd, &facts) != 0) die(argv[1]);
    const auto size = static_cast<std::size_t>(facts.st_size);
    warm(fd, size);
    std::printf("%-28s %8s %7s %9s %8s %9s\n", "way", "window", "threads", "best ms", "GB/s", "CPU ms");
    std::uint64_t expected = 0;
    bool first = true;
    for (const Way way : {Way::pread, Way::windows, Way::populated_windows, Way::whole_dropped}) {
        const bool windowed = way == Way::windows || way == Way::populated_windows;
        for (const std::size_t window : {4 * mib, 16 * mib, 64 * mib, size}) {
            // The ways without windows run once per thread count, under the entry for the whole
            // size.
            if (!windowed && window != size) continue;
            for (const unsigned threads : {1U, 2U, 4U, 8U}) {
                Timing best{1e9, 0, 0};
                for (int r = 0; r < rounds; ++r) {
                    const Timing t = read_once(fd, size, way, window, threads);
                    // The very first pass sets the fold that all later ones must match.
                    if (first) expected = t.folded;
                    first = false;
                    if (t.folded != expected) {
                        (void)std::fputs("read_ways: the ways disagree on the bytes\n", stderr);
                        return 1;
                    }
                    // Keeps the whole record, so the CPU time shown belongs to the fastest round
                    // and isn't a minimum of its own.
                    if (t.wall < best.wall) best = t;
                }
                const std::string shown = window == size ? "whole" : std::to_string(window / mib) + " MiB";
                // Rates use decimal gigabytes: 1e9 bytes in 0.25 s print as 250.00 ms and 4.00
                // GB/s.
                std::printf("%-28s %8s %7u %9.2f %8.2f %9.2f\n", name_of(way), shown.c_str(), threads, best.wall * 1e3,
                            static_cast<double>(size) / best.wall / 1e9, best.cpu * 1e3);
                (void)std::fflush(stdout);
            }
        }
    }
    (void)::close(fd);
    return 0;
}
