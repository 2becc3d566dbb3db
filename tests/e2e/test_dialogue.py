"""The whole dialogue: modes, runs, the count, the listing and its failures."""
import os
import time
import unittest

from r15harness import (CALLS, COUNT_PROMPT, LOG, MODE_PROMPT, PREPARED, REPORT, START, Case, Folder, listing,
                        progress, report_line)

RUN_MODE = START + MODE_PROMPT + COUNT_PROMPT


class ByteOrderMark(Case):
    def test_answer_file_with_a_byte_order_mark_takes_the_same_mode_on_every_platform(self):
        # Only a mark at the very start of the input is skipped; a later one is part of its answer.
        cases = [
            ("mark at the start", "\ufeffy\r\n1\r\n", RUN_MODE + REPORT + listing([1400]), None),
            ("mark before the second answer", "n\n\ufeffy\n", START + MODE_PROMPT + PREPARED + REPORT + listing([1500]),
             None),
            ("mark before the count", "y\n\ufeff2\n", RUN_MODE, "不是整数"),
        ]
        for what, answers, out, error in cases:
            with self.subTest(what):
                f = Folder()
                f.write(LOG, report_line(1500))
                f.script("score 1400")
                r = f.run(answers)
                if error is None:
                    self.assertSucceeded(r, out)
                else:
                    self.assertFailed(r, out, error)


class RunMode(Case):
    def test_typical_start_runs_three_times_and_lists_three_scores(self):
        f = Folder()
        f.script("score 1501.25", "score 1490.7", "score 1488")
        r = f.run("y\n3\n")
        self.assertSucceeded(r, RUN_MODE + progress(3) + REPORT + listing([1501, 1490, 1488]))
        calls = f.calls()
        self.assertEqual(len(calls), 3)
        for call in calls:
            self.assertEqual(call, f"argc=1 arg=[-cb_cpux] cwd=[{f.target}]")
        self.assertEqual(f.read(LOG).decode().count("Rendering (Multiple CPU)"), 3)

    def test_counts_that_mean_one_run(self):
        for answer in ["1", "0", "-4", "+1", "01"]:
            with self.subTest(answer=answer):
                f = Folder()
                f.write(LOG, report_line(999) * 4)  # stale: the first run empties it
                f.script("score 1400")
                r = f.run(f"y\n{answer}\n")
                self.assertSucceeded(r, RUN_MODE + REPORT + listing([1400]))
                self.assertEqual(len(f.calls()), 1)

    def test_counts_in_other_spellings(self):
        for answer in [" 3 ", "+3", "003", "\uff13", "\u3000３\u3000", "0_3"]:
            with self.subTest(answer=answer):
                f = Folder()
                f.script("score 1400")
                r = f.run(f"y\n{answer}\n")
                self.assertSucceeded(r, RUN_MODE + progress(3) + REPORT + listing([1400] * 3))

    def test_count_that_is_no_number_stops_after_the_first_run(self):
        for answer in ["abc", "", "3.0", "1__0", "\x1c3"]:
            with self.subTest(answer=answer):
                f = Folder()
                f.write(LOG, report_line(999) * 2)
                f.script("score 1400")
                r = f.run(f"y\n{answer}\n")
                self.assertFailed(r, RUN_MODE, "不是整数")
                self.assertEqual(len(f.calls()), 1)
                # The log holds that one run's output and nothing else.
                self.assertEqual(f.read(LOG).decode().count("Rendering (Multiple CPU)"), 1)
                self.assertIn(report_line(1400).rstrip("\n"), f.read(LOG).decode())  # CR LF under Windows

    def test_no_benchmark_skips_every_run_but_counts_on(self):
        f = Folder(benchmark=False)
        r = f.run("y\n3\n")
        # The page is written and opened as ever, and the series ends as failed.
        self.assertFailed(r, RUN_MODE + progress(3) + REPORT, "没有一次运行启动成功")
        self.assertEqual(r.code, 1, r)
        self.assertEqual(len(f.opened()), 1)
        self.assertEqual(r.err.count("本次运行已跳过"), 3, r)
        self.assertIn("CINEBENCH Windows 64 Bit.exe", r.err)
        self.assertEqual(f.read(LOG), b"")

    def test_benchmark_failure_and_stderr_do_not_stop_the_loop(self):
        f = Folder()
        f.script("score 1400\nerr overheated\nexit 3", "exit 1", "score 1300")
        r = f.run("y\n3\n")
        self.assertSucceeded(r, RUN_MODE + progress(3) + REPORT + listing([1400, 1300]))
        self.assertIn("overheated", r.err)
        self.assertNotIn(b"overheated", f.read(LOG))

    def test_log_keeps_only_this_series(self):
        f = Folder()
        f.write(LOG, report_line(111) * 3)
        f.script("score 1400", "score 1410")
        r = f.run("y\n2\n")
        self.assertSucceeded(r, RUN_MODE + progress(2) + REPORT + listing([1400, 1410]))

    def test_arguments_change_nothing(self):
        f = Folder()
        f.script("score 1400")
        r = f.run("y\n1\n", args=["n", "--help", "-cb_cpux"])
        self.assertSucceeded(r, RUN_MODE + REPORT + listing([1400]))
        self.assertEqual(f.calls(), [f"argc=1 arg=[-cb_cpux] cwd=[{f.target}]"])


class PreparedLogMode(Case):
    def test_every_answer_but_y_reads_the_prepared_log(self):
        # A yes that isn't "y" gets one line on stderr naming the log read
        # and when it was written; stdout stays as for any other answer.
        for answer, yes_like in [("n", False), ("", False), ("Y", True), ("yes", True), (" y", True), ("y ", True),
                                 ("ｙ", True)]:
            with self.subTest(answer=answer):
                f = Folder()
                f.write(LOG, "junk\n" + report_line("1234.56") + report_line(" 987 "))
                written = time.strftime("%Y-%m-%d %H:%M", time.localtime(os.stat(f.file(LOG)).st_mtime))
                r = f.run(f"{answer}\nwhatever\n")
                self.assertSucceeded(r, START + MODE_PROMPT + PREPARED + REPORT + listing([1234, 987]))
                self.assertEqual(f.calls(), [])
                note = f"注意：只有小写的 y 才开始循环跑分，这个回答按读取已有日志处理；将读取 pyR15.txt（修改于 {written}）\n"
                self.assertEqual(r.err, note if yes_like else "")

    def test_a_yes_like_answer_without_a_log_says_so(self):
        f = Folder()
        r = f.run("Y\n\n")
        self.assertFailed(r, START + MODE_PROMPT + PREPARED + REPORT, "pyR15.txt（这个文件现在不存在）\n")

    def test_empty_line_at_the_second_prompt_goes_on(self):
        f = Folder()
        f.write(LOG, report_line(1500))
        r = f.run("n\n\n")
        self.assertSucceeded(r, START + MODE_PROMPT + PREPARED + REPORT + listing([1500]))

    def test_crlf_answers_from_a_file(self):
        f = Folder()
        f.script("score 1400")
        r = f.run(b"y\r\n2\r\n")
        self.assertSucceeded(r, RUN_MODE + progress(2) + REPORT + listing([1400, 1400]))

    def test_log_without_report_lines_lists_nothing(self):
        f = Folder()
        f.write(LOG, "CINEBENCH\nnothing here\n")
        r = f.run("n\n\n")
        self.assertSucceeded(r, START + MODE_PROMPT + PREPARED + REPORT)

    def test_same_scores_for_every_kind_of_line_end(self):
        for eol in ["\r\n", "\n", "\r"]:
            with self.subTest(eol=repr(eol)):
                f = Folder()
                f.write(LOG, f"a{eol}Rendering (Multiple CPU):  1500.9 pts{eol}Rendering (Multiple CPU):  -3 pts{eol}")
                r = f.run("n\n\n")
                self.assertSucceeded(r, START + MODE_PROMPT + PREPARED + REPORT + listing([1500, -3]))

    def test_a_utf16_log_with_its_mark_reads_in_either_byte_order(self):
        # As Notepad saves "Unicode": the mark, then every character in two bytes.
        text = "\ufeffCINEBENCH 日志\r\n" + report_line("1234.56").replace("\n", "\r\n") + report_line(987)
        for encoding in ["utf-16-le", "utf-16-be"]:
            with self.subTest(encoding):
                f = Folder()
                f.write(LOG, text.encode(encoding))
                r = f.run("n\n\n")
                self.assertSucceeded(r, START + MODE_PROMPT + PREPARED + REPORT + listing([1234, 987]))

    def test_huge_score_is_listed_in_full(self):
        f = Folder()
        f.write(LOG, report_line("1e308"))
        r = f.run("n\n\n")
        # The double nearest 1e308, all 309 digits of it.
        exact = 100000000000000001097906362944045541740492309677311846336810682903157585404911491537163328978494688899061249669721172515611590283743140088328307009198146046031271664502933027185697489699588559043338384466165001178426897626212945177628091195786707458122783970171784415105291802893207873272974885715430223118336
        self.assertSucceeded(r, START + MODE_PROMPT + PREPARED + REPORT + listing([exact]))


class Failures(Case):
    def test_end_of_input_at_the_mode_prompt_runs_and_reads_nothing(self):
        f = Folder()
        f.write(LOG, report_line(1500))
        r = f.run("")
        self.assertFailed(r, START + MODE_PROMPT, "输入已结束")
        self.assertEqual(f.calls(), [])

    def test_end_of_input_at_later_prompts(self):
        for answers, out in [("y\n", RUN_MODE), ("n\n", START + MODE_PROMPT + PREPARED)]:
            with self.subTest(answers=answers):
                f = Folder()
                r = f.run(answers)
                self.assertFailed(r, out, "输入已结束")
                self.assertEqual(f.calls(), [])

    def test_missing_log(self):
        f = Folder()
        r = f.run("n\n\n")
        self.assertFailed(r, START + MODE_PROMPT + PREPARED + REPORT, "pyR15.txt")

    def test_missing_log_beside_a_near_name_says_so(self):
        for near in ["pyR15.txt.txt", "pyR15"]:
            with self.subTest(near):
                f = Folder()
                f.write(near, report_line(1500))
                written = time.strftime("%Y-%m-%d %H:%M", time.localtime(os.stat(f.file(near)).st_mtime))
                r = f.run("n\n\n")
                self.assertFailed(r, START + MODE_PROMPT + PREPARED + REPORT,
                                  f"中没有 pyR15.txt，但有“{near}”（修改于 {written}）：资源管理器多半隐藏了扩展名")

    def test_bad_score_stops_after_the_scores_before_it(self):
        cases = [
            ("letters", report_line("abc"), "不是数字"),
            ("short line", "Rendering (Multiple CPU): 1\n", "为空"),
            ("infinity", report_line("inf"), "不是有限的数"),
            ("overflow", report_line("1e999"), "不是有限的数"),
        ]
        for what, bad, message in cases:
            with self.subTest(what=what):
                f = Folder()
                f.write(LOG, report_line(1500) + bad + report_line(1400))
                r = f.run("n\n\n")
                self.assertFailed(r, START + MODE_PROMPT + PREPARED + REPORT + listing([1500]), message)
                self.assertIn("第 2 次得分", r.err)

    def test_undecodable_log_lists_nothing(self):
        f = Folder()
        f.write(LOG, report_line(1500).encode() + b"\xff\xfe bad\n" + report_line(1400).encode())
        r = f.run("n\n\n")
        self.assertFailed(r, START + MODE_PROMPT + PREPARED + REPORT, "无法按系统默认编码解码")


if __name__ == "__main__":
    unittest.main()
