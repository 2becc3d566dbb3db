"""Logs read in several ranges, or read from a pipe, list the same as logs
read at once."""
import os
import threading
import unittest

from r15harness import LOG, MODE_PROMPT, PREPARED, REPORT, START, WINDOWS, Case, Folder, listing, report_line

LISTED = START + MODE_PROMPT + PREPARED + REPORT
WINDOW = 64 << 20  # how much of the log its threads read between checks for an interrupt
FILLER = "." * 99 + "\n"


def lines_up_to(at):
    """A report line and filler lines, `at` bytes in all, ending without a line end; and their count."""
    head = report_line(1500)
    count = (at - len(head)) // len(FILLER)
    text = head + FILLER * count
    return text + "." * (at - len(text)), count + 2


class Ranges(Case):
    def test_line_ends_at_a_window_edge_count_once(self):
        # The line end starts on the last byte of the first window; CR LF is
        # then split between two windows.
        f = Folder()
        for end in ("\r\n", "\r", "\n"):
            with self.subTest(end=repr(end)):
                text, lines = lines_up_to(WINDOW - 1)
                f.write(LOG, text + end + "Done.\r\n" + report_line(1400) + "Rendering (Multiple CPU):  x pts\n")
                self.assertFailed(f.run("n\n\n"), LISTED + listing([1500, 1400]),
                                  f"第 3 次得分（结果日志“pyR15.txt”第 {lines + 3} 行）的文本“x”不是数字")

    def test_an_undecodable_byte_in_the_last_window_lists_nothing(self):
        f = Folder()
        text, lines = lines_up_to(2 * WINDOW + 10)
        f.write(LOG, text.encode() + b"\xff\xfe\r\n" + report_line(1400).encode())
        self.assertFailed(f.run("n\n\n"), LISTED, f"第 {lines} 行含有无法按系统默认编码解码的字节，未列出任何得分")


@unittest.skipIf(WINDOWS, "named pipes of the host don't reach Wine")
class Pipe(Case):
    def test_a_log_on_a_pipe_is_read_to_its_end(self):
        f = Folder()
        os.mkfifo(f.file(LOG))
        text, _ = lines_up_to(WINDOW + 10)
        log = text + "\r\n" + report_line(1400)

        def write():
            with open(f.file(LOG), "w") as pipe:
                pipe.write(log)

        # A daemon, so that a reader that never comes can't hold up the tests.
        writer = threading.Thread(target=write, daemon=True)
        writer.start()
        self.assertSucceeded(f.run("n\n\n"), LISTED + listing([1500, 1400]))
        writer.join(timeout=10)


if __name__ == "__main__":
    unittest.main()
