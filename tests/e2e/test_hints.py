"""A failure a newcomer meets says what to do: a line after the report,
which itself stays as it was."""
import signal
import subprocess
import time
import unittest

from r15harness import BENCHMARK, LOG, MODE_PROMPT, PAGE, REPORT, START, WINDOWS, Case, Folder, progress, \
    report_line, run_in_console

RUN_MODE = START + MODE_PROMPT + "请输入R15循环的次数 \n"
START_AGAIN = "请重新启动 r15loop，输入 y，再输入循环次数（一个整数，例如 5）"
LIST_FINISHED = "要列出已完成的各次得分，请再启动 r15loop 并输入 n"


def piped(answers):
    def run(f):
        r = f.run(answers)
        return r.code, r.err
    return run


def interrupted(f):
    """Ctrl-C while the second run goes: a signal to us alone, or the console's event under Wine."""
    f.script("score 1400", "sleep 60000\nscore 9999")
    if WINDOWS:
        steps = [(MODE_PROMPT, "y\r"), ("次数", "3\r"), (lambda: len(f.calls()) == 2, "\x03")]
        return run_in_console(f, steps)
    p = subprocess.Popen(f.command(), cwd=f.path, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, start_new_session=True)
    p.stdin.write(b"y\n3\n")
    p.stdin.flush()
    deadline = time.monotonic() + 60
    while len(f.calls()) < 2 and time.monotonic() < deadline:
        time.sleep(0.02)
    time.sleep(0.3)  # the run is under way
    p.send_signal(signal.SIGINT)
    _, err = p.communicate(timeout=60)
    return p.returncode, err.decode().replace("\r\n", "\n")


class Hints(Case):
    def test_each_failure_adds_what_to_do_after_its_report(self):
        # (what, folder has the benchmark, the run, exit status, the report's part, the added line)
        cases = [
            ("wrong folder", False, piped("y\n3\n"), 1, "无法启动 R15“",
             f"没有一次运行启动成功：请把 r15loop 放到 {BENCHMARK} 所在的文件夹（当前文件夹：{{folder}}）"),
            ("count too large", True, piped("y\n99999999999999999999\n"), 1,
             "错误：循环次数“99999999999999999999”太大，最多为 9223372036854775807，已完成第一次运行后停止", START_AGAIN),
            ("count below the range", True, piped("y\n-99999999999999999999\n"), 1,
             "错误：循环次数“-99999999999999999999”太小，最小为 -9223372036854775808，已完成第一次运行后停止",
             START_AGAIN),
            ("no number", True, piped("y\nabc\n"), 1, "错误：循环次数“abc”不是整数，已完成第一次运行后停止", START_AGAIN),
            ("no log", True, piped("n\n\n"), 1, "错误：无法打开文件“pyR15.txt”：",
             f"r15loop 在文件夹“{{folder}}”中读取 {LOG}：请把结果日志改名为 {LOG} 放到这里，再启动 r15loop 并输入 n"),
            ("interrupt", True, interrupted, "interrupted",
             "已中断：收到中断" + ("事件 Ctrl+C" if WINDOWS else "信号 SIGINT，已停止正在进行的 R15 运行"), LIST_FINISHED),
        ]
        for what, benchmark, run, code, report, hint in cases:
            with self.subTest(what):
                f = Folder(benchmark=benchmark)
                got_code, err = run(f)
                hint = hint.format(folder=f.target)
                if code == "interrupted" and WINDOWS:
                    self.assertNotEqual(got_code, 0, err)  # what Wine makes of 0xC000013A
                elif code == "interrupted":
                    self.assertEqual(got_code, -signal.SIGINT, err)
                else:
                    self.assertEqual(got_code, code, err)
                self.assertIn(report, err)
                self.assertNotIn("错误：收到中断", err)
                if WINDOWS and code == "interrupted":
                    # The console wraps the long report; the line still comes after it.
                    self.assertIn(hint, err)
                    self.assertLess(err.index(report), err.index(hint), err)
                else:
                    lines = err.splitlines()
                    self.assertEqual(lines.count(hint), 1, err)
                    self.assertIn(report, lines[lines.index(hint) - 1], err)

    def test_page_says_where_the_benchmark_was_looked_for(self):
        f = Folder(benchmark=False)
        r = f.run("y\n2\n")
        self.assertFailed(r, RUN_MODE + progress(2) + REPORT, "没有一次运行启动成功")
        page = f.read(PAGE).decode("utf-8")
        # The folder's path as the page escapes it (no character of it needs escaping here).
        self.assertIn(f"没有一次运行启动成功：请把 r15loop 放到 {BENCHMARK} 所在的文件夹（当前文件夹：{f.target}）", page)

    def test_no_hint_where_a_run_started_or_the_log_was_read(self):
        for answers in ["y\n2\n", "n\n\n"]:
            with self.subTest(answers=answers):
                f = Folder()
                f.write(LOG, report_line(1500))
                r = f.run(answers)
                self.assertEqual(r.code, 0, r)
                self.assertNotIn("没有一次运行启动成功", r.err + f.read(PAGE).decode("utf-8"))
                self.assertNotIn("r15loop 在文件夹", r.err)


if __name__ == "__main__":
    unittest.main()
