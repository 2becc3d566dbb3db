"""Logs with lines far longer than the blocks the log is read in."""
import unittest

from r15harness import LOG, MODE_PROMPT, PREPARED, REPORT, START, Case, Folder, listing, report_line

LISTED = START + MODE_PROMPT + PREPARED + REPORT


class LongLines(Case):
    def test_long_line_between_report_lines_changes_nothing(self):
        f = Folder()
        for end in ("\r\n", "\n", "\r"):
            with self.subTest(end=repr(end)):
                f.write(LOG, report_line(1500) + "进度" + "." * 3_000_000 + end + report_line(1400))
                self.assertSucceeded(f.run("n\n\n"), LISTED + listing([1500, 1400]))

    def test_marker_far_right_in_a_long_line_is_no_number(self):
        # The score text then holds the marker; the report shows its start.
        f = Folder()
        f.write(LOG, report_line(1500) + "7" * 500_000 + report_line(1400) + report_line(1300))
        r = f.run("n\n\n")
        self.assertFailed(r, LISTED + listing([1500]), "第 2 次得分（结果日志“pyR15.txt”第 2 行）的文本“" + "7" * 40 + "…”不是数字")


if __name__ == "__main__":
    unittest.main()
