// An R15 stand-in that reports at once, for timing what a run costs the
// run loop itself.
#include <cstdio>

int main() {
    (void)std::fputs(
        "CINEBENCH R15.038_RC184115 (64 Bit)\r\n"
        "Rendering (Multiple CPU):  1450.00 pts\r\n"
        "Done.\r\n",
        stdout);
    return 0;
}
