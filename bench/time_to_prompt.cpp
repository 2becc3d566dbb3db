// Time from starting a program to the first appearance of a text on its
// standard output, best of N starts, in microseconds. Its standard input
// is a pipe that is closed once the text shows.
// Usage: time_to_prompt RUNS TEXT PROGRAM [ARGS...]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

double one_start(const std::string& text, char** argv) {
    int in[2];
    int out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) std::exit(2);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    // It ends on the closed input with a report, which is no concern here.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    for (const int fd : {in[0], in[1], out[0], out[1]}) posix_spawn_file_actions_addclose(&actions, fd);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ) != 0) std::exit(2);
    ::close(in[0]);
    ::close(out[1]);
    std::string seen;
    char buffer[4096];
    while (seen.find(text) == std::string::npos) {
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0) {
            std::fprintf(stderr, "time_to_prompt: the text never showed\n");
            std::exit(1);
        }
        seen.append(buffer, static_cast<std::size_t>(n));
    }
    const auto shown = std::chrono::steady_clock::now();
    ::close(in[1]);
    while (::read(out[0], buffer, sizeof buffer) > 0) {
    }
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    return std::chrono::duration<double, std::micro>(shown - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: time_to_prompt RUNS TEXT PROGRAM [ARGS...]\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) times.push_back(one_start(argv[2], argv + 3));
    std::printf("%.1f\n", *std::min_element(times.begin(), times.end()));
    return 0;
}
