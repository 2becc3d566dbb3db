"""What only the Windows build has: the ANSI code page, command lines that
no shell reads and a real console."""
import os
import tempfile
import time
import unittest

from r15harness import (COUNT_PROMPT, LOG, MODE_PROMPT, PAGE, PREPARED, REPORT, START, WINDOWS, Case, Folder, listing,
                        progress, report_line, run_in_console, target_path)

PREPARED_MODE = START + MODE_PROMPT + PREPARED + REPORT


@unittest.skipUnless(WINDOWS, "Windows build only")
class CodePage936(Case):
    """Run with a zh_CN locale, where Windows (and Wine) read text in code page 936 (GBK)."""

    def test_chinese_before_and_after_the_marker_counts_as_characters(self):
        f = Folder()
        f.write(LOG, "渲染测试开始\r\n".encode("gbk") + "测试".encode("gbk") + report_line("1500.5").encode() +
                "Rendering (Multiple CPU):  1234 分数x\r\n".encode("gbk"))
        r = f.run("n\n\n")
        self.assertSucceeded(r, PREPARED_MODE + listing([1500, 1234]))

    def test_bytes_that_are_no_gbk_list_nothing(self):
        for bad in [b"\xff", b"\x81\x7f", "分".encode("gbk")[:1]]:
            with self.subTest(bad=bad):
                f = Folder()
                f.write(LOG, report_line(1500).encode() + "分数".encode("gbk") + bad + b"\r\n" +
                        report_line(1400).encode())
                r = f.run("n\n\n")
                self.assertFailed(r, PREPARED_MODE, "第 2 行含有无法按系统默认编码解码的字节")


@unittest.skipUnless(WINDOWS, "Windows build only")
class CommandLine(Case):
    def test_folder_named_with_shell_characters_still_gets_one_argument(self):
        for name in ["R15 & ^ % ( ) ; 跑分", "a&b^c%PATH%d(e)f;g !x!", "(跑分) ;&"]:
            with self.subTest(name=name):
                f = Folder(name=name)
                f.script("score 1400")
                r = f.run("y\n2\n")
                self.assertSucceeded(r, START + MODE_PROMPT + COUNT_PROMPT + progress(2) + REPORT +
                                     listing([1400, 1400]))
                self.assertEqual(f.calls(), [f"argc=1 arg=[-cb_cpux] cwd=[{f.target}]"] * 2)
                self.assertEqual(f.opened(), [(f.path, PAGE)])


@unittest.skipUnless(WINDOWS, "Windows build only")
class OpeningThePage(Case):
    def test_folder_deeper_than_max_path_reads_writes_and_opens(self):
        # A folder of 250 characters: the log's and the page's full paths pass MAX_PATH (260).
        base = target_path(os.path.join(os.environ.get("R15_TEST_TMP") or tempfile.gettempdir(), "r15 12345678"))
        f = Folder(name=os.path.join("长" * 50, "b" * (250 - len(base) - 1 - 51)))
        self.assertEqual(len(f.target), 250)
        f.write(LOG, report_line(1500) + report_line(1400))
        r = f.run("n\n\n")
        self.assertSucceeded(r, PREPARED_MODE + listing([1500, 1400]))
        self.assertTrue(f.exists(PAGE))
        self.assertEqual(f.opened(), [(f.path, PAGE)])

    def test_shell_that_cannot_open_the_page_ends_with_status_1_and_keeps_it(self):
        f = Folder()
        f.write(LOG, report_line(1500))
        # Wine's shell opens pages with winebrowser.exe; switched off, the shell reports a failure.
        overrides = ";".join(filter(None, [os.environ.get("WINEDLLOVERRIDES"), "winebrowser.exe=d"]))
        r = f.run("n\n\n", env={"WINEDLLOVERRIDES": overrides})
        # The page by its full path, which says where to find it.
        page = f.target + "\\" + PAGE
        self.assertFailed(r, PREPARED_MODE + listing([1500]), f"无法打开曲线图页面“{page}”")
        self.assertIn(f"\n请直接用浏览器打开“{page}”查看曲线图\n", r.err)
        self.assertEqual(r.code, 1, r)
        self.assertTrue(f.exists(PAGE))
        self.assertEqual(f.opened(), [])


@unittest.skipUnless(WINDOWS, "Windows build only")
class Console(Case):
    def test_dialogue_in_a_console_shows_chinese_and_reads_typed_answers(self):
        f = Folder()
        f.script("score 1501.25", "score 1490.7")
        code, screen = run_in_console(f, [(MODE_PROMPT, "y\r"), ("次数", "３\r")])
        self.assertEqual(code, 0, screen)
        # Typed answers echo where they are typed; the console drops the prompt's trailing blank.
        self.assertEqual(screen, START + MODE_PROMPT + "y\n" + COUNT_PROMPT.replace(" \n", "\n") + "３\n" +
                         progress(3) + REPORT + listing([1501, 1490, 1490]))
        self.assertEqual(len(f.calls()), 3)
        self.assertEqual(f.read(LOG).count(b"Rendering (Multiple CPU)"), 3)
        self.assertEqual(f.opened(), [(f.path, PAGE)])


@unittest.skipUnless(WINDOWS, "Windows build only")
class ConsoleInterrupt(Case):
    def test_ctrl_c_ends_the_program_and_all_that_its_run_started(self):
        # What the stand-in writes for its first run, with the line ends of its text-mode stdout.
        first_run = (b"CINEBENCH R15 stand-in\r\nPreparing scene...\r\nRendering (Single CPU):  not run\r\n"
                     b"Rendering (Multiple CPU):  1400 pts\r\nDone.\r\n")
        cases = [
            ("at a prompt", lambda f: MODE_PROMPT, b""),
            ("during a run that left a deaf writer behind", lambda f: (lambda: len(f.calls()) == 2), first_run),
        ]
        for what, trigger, log in cases:
            with self.subTest(what):
                f = Folder()
                f.script("score 1400", "deaf\nlate 3000 LATE\nsleep 60000\nscore 9999")
                answers = [] if not log else [(MODE_PROMPT, "y\r"), ("次数", "3\r")]
                code, screen = run_in_console(f, answers + [(trigger(f), "\x03")])
                self.assertNotEqual(code, 0, screen)
                self.assertIn("已中断：收到中断事件 Ctrl+C", screen)
                time.sleep(3.5)  # past the time the writer would have written
                if log:
                    self.assertEqual(f.read(LOG), log)
                else:
                    self.assertFalse(f.exists(LOG))


if __name__ == "__main__":
    unittest.main()


@unittest.skipUnless(WINDOWS, "Windows build only")
class Clock(Case):
    def test_series_without_clock_counters_ends_as_before_with_the_clock_unknown(self):
        # Wine has no "Processor Information" counters; the runs are long enough to be sampled.
        f = Folder()
        f.script("sleep 1200\nscore 1500", "sleep 1200\nscore 1480")
        r = f.run("y\n2\n")
        self.assertSucceeded(r, START + MODE_PROMPT + COUNT_PROMPT + progress(2) + REPORT + listing([1500, 1480]))
        page = f.read(PAGE).decode("utf-8")
        self.assertNotIn('id="r15-clocks"', page)
        self.assertRegex(page, r'<dd id="r15-clock"[^>]*><span class="v">未知</span><small>本机没有提供处理器频率</small>')
