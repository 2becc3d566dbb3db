// A stand-in for the R15 benchmark, for tests and the demo. It records each
// call (arguments and working directory) in fake_r15_calls.txt and follows
// fake_r15_script.txt, both in its working directory. Without a script it
// prints a realistic report whose score drifts and scatters a little.
//
// Script: one block per run, blocks separated by a line "---"; the last
// block serves every later run. Lines of a block:
//   score TEXT   the multi-core report line with TEXT as its score
//   out TEXT     TEXT as a line on stdout
//   err TEXT     TEXT as a line on stderr
//   exit N       end with status N
//   sleep MS     wait MS milliseconds (what came before is written first)
//   burn N       N million steps of arithmetic on every hardware thread: a
//                fixed amount of work whose time shows what else runs
//   deaf         ignore SIGINT and SIGTERM from then on
//   catch        end normally (status 0) on SIGINT from then on
//   late MS TEXT leave a process behind that writes TEXT as a line on
//                stdout MS milliseconds later (deaf too if deaf came first)
//   stray MS TEXT the same from a process that leaves the process group
//   orphan MS TEXT the same from the child of a process that ends at once
//                (a double fork), in a session of its own
//   daemon MS TEXT as stray, from a process that closes all it inherited
//                but stdout
//   read         copy one line of stdin to stdout
//   title        the console's title as a line "title=[HEX]" on stderr, HEX
//                being its UTF-8 bytes in hexadecimal
#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console_title.h"
#include "leave_behind.h"

namespace {

const char* const calls_file = "fake_r15_calls.txt";
const char* const script_file = "fake_r15_script.txt";

int count_earlier_calls() {
    std::ifstream in(calls_file);
    int n = 0;
    for (std::string line; std::getline(in, line);) ++n;
    return n;
}

void record_call(int argc, char** argv) {
    std::ofstream out(calls_file, std::ios::app | std::ios::binary);
    out << "argc=" << argc - 1;
    for (int i = 1; i < argc; ++i) out << " arg=[" << argv[i] << "]";
    const auto cwd = std::filesystem::current_path().u8string();
    out << " cwd=[" << std::string(cwd.begin(), cwd.end()) << "]\n";
}

std::vector<std::vector<std::string>> read_script() {
    std::ifstream in(script_file, std::ios::binary);
    std::vector<std::vector<std::string>> blocks;
    if (!in) return blocks;
    blocks.emplace_back();
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line == "---")
            blocks.emplace_back();
        else
            blocks.back().push_back(line);
    }
    return blocks;
}

void print_report(const std::string& score) {
    std::cout << "CINEBENCH R15 stand-in\n"
              << "Preparing scene...\n"
              << "Rendering (Single CPU):  not run\n"
              << "Rendering (Multiple CPU):  " << score << " pts\n"
              << "Done.\n";
}

// A score that sags slowly as the machine warms and scatters a little.
std::string demo_score(int run) {
    const double warm = 1480.0 - 35.0 * (1.0 - std::exp(-run / 3.0));
    const double scatter = 9.0 * std::sin(run * 2.3) + 5.0 * std::cos(run * 5.1);
    std::ostringstream s;
    s.setf(std::ios::fixed);
    s.precision(2);
    s << warm + scatter;
    return s.str();
}

// A benchmark that takes Ctrl-C as its cue to finish, as if it had ended by itself.
void end_normally(int /*sig*/) { std::_Exit(0); }

void burn(long millions) {
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < std::max(1U, std::thread::hardware_concurrency()); ++t)
        threads.emplace_back([millions, t] {
            std::uint64_t x = 88172645463325252ULL + t;
            for (long i = 0; i < millions * 1000000; ++i) {
                x ^= x << 13;
                x ^= x >> 7;
                x ^= x << 17;
            }
            volatile std::uint64_t sink = x;  // keeps the loop
            (void)sink;
        });
    for (auto& t : threads) t.join();
}

int follow(const std::vector<std::string>& block) {
    int status = 0;
    bool deaf = false;
    for (const auto& line : block) {
        const auto space = line.find(' ');
        const std::string word = line.substr(0, space);
        const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
        if (word == "score")
            print_report(rest);
        else if (word == "out")
            std::cout << rest << '\n';
        else if (word == "err")
            std::cerr << rest << '\n';
        else if (word == "exit")
            status = std::stoi(rest);
        else if (word == "sleep" && std::cout.flush())  // what came before shows while it waits
            std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(rest)));
        else if (word == "burn")
            burn(std::stol(rest));
        else if (word == "deaf") {
            deaf = true;
            for (const int sig : {SIGINT, SIGTERM}) (void)std::signal(sig, SIG_IGN);
        } else if (word == "catch") {
            (void)std::signal(SIGINT, end_normally);
        } else if (word == "late" || word == "stray" || word == "orphan" || word == "daemon") {
            const auto blank = rest.find(' ');
            const auto how = word == "late"     ? fake::Leaving::in_group
                             : word == "stray"  ? fake::Leaving::own_group
                             : word == "orphan" ? fake::Leaving::orphaned
                                                : fake::Leaving::detached;
            fake::leave_behind(std::stoi(rest.substr(0, blank)), rest.substr(blank + 1), how, deaf);
        } else if (word == "title") {
            // In hex: the console would show UTF-8 text in its own code page.
            std::cerr << "title=[";
            for (const char c : fake::console_title()) {
                const auto byte = static_cast<unsigned char>(c);
                std::cerr << "0123456789abcdef"[byte >> 4] << "0123456789abcdef"[byte & 15];
            }
            std::cerr << "]\n";
        } else if (word == "read") {
            std::string answer;
            std::getline(std::cin, answer);
            std::cout << answer << '\n';
        }
    }
    return status;
}

int run_stand_in(int argc, char** argv) {
    const int run = count_earlier_calls();
    record_call(argc, argv);
    const auto script = read_script();
    if (script.empty()) {
        print_report(demo_score(run));
        return 0;
    }
    const auto& block = script[std::min<std::size_t>(static_cast<std::size_t>(run), script.size() - 1)];
    const int status = follow(block);
    std::cout.flush();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        if (fake::run_left_behind(argc, argv)) return 0;
        return run_stand_in(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "fake_r15: " << e.what() << '\n';
        return 99;
    }
}
