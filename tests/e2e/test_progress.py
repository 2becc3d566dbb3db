"""What a series shows outside standard output: its progress and time left in
the console's title, and a failure that waits for a key where its window
would otherwise close with it."""
import os
import pty
import re
import signal
import subprocess
import time
import unittest

from r15harness import LOG, MODE_PROMPT, WINDOWS, Case, Folder, run_in_console

RUNS = ["R15 循环 第 1/3 次", "R15 循环 第 2/3 次 · 上次 1500 分 · 预计剩余 约 10 秒",
        "R15 循环 第 3/3 次 · 上次 1500 分 · 预计剩余 约 10 秒"]


def drain(terminal):
    """All that is left to read from a pseudo terminal whose other side has closed."""
    seen = b""
    while True:
        try:
            data = os.read(terminal, 4096)
        except OSError:  # nothing left once the program has ended
            return seen
        if not data:
            return seen
        seen += data


@unittest.skipIf(WINDOWS, "a terminal's title: Linux build")
class TerminalTitle(Case):
    def run_with_stderr(self, f, stderr):
        return subprocess.run(f.command(), cwd=f.path, input=b"y\n3\n", stdout=subprocess.PIPE, stderr=stderr,
                              timeout=60, env=dict(os.environ, PATH=f.stub_opener() + os.pathsep + os.environ["PATH"]))

    def test_title_reaches_the_terminal_and_stdout_stays_as_it_is(self):
        f = Folder()
        f.script("score 1500")
        plain = self.run_with_stderr(f, subprocess.PIPE)
        self.assertNotIn(b"\x1b", plain.stdout + plain.stderr)
        main, side = pty.openpty()
        try:
            on_terminal = self.run_with_stderr(f, side)
            os.close(side)
            side = None
            seen = drain(main)
        finally:
            os.close(main)
            if side is not None:
                os.close(side)
        self.assertEqual(on_terminal.returncode, 0, seen)
        self.assertEqual(on_terminal.stdout, plain.stdout)
        text = seen.decode("utf-8")
        self.assertEqual(re.findall(r"\x1b\]0;([^\x07]*)\x07", text), RUNS)
        # The earlier title is saved before the first and comes back after the
        # last; only plain lines (the comparison with the first start) follow.
        self.assertTrue(text.startswith("\x1b[22;0t\x1b]0;"), text)
        self.assertRegex(text, r"\x1b\[23;0t[^\x1b]*$")


    def test_interrupt_brings_the_earlier_title_back(self):
        f = Folder()
        f.script("sleep 20000\nscore 1500")
        main, side = pty.openpty()
        try:
            p = subprocess.Popen(f.command(), cwd=f.path, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=side)
            p.stdin.write(b"y\n3\n")
            p.stdin.close()
            os.close(side)
            side = None
            seen = b""
            deadline = time.monotonic() + 30
            while b"\x07" not in seen and time.monotonic() < deadline:
                seen += os.read(main, 4096)
            p.send_signal(signal.SIGINT)
            p.wait(timeout=30)
            seen += drain(main)
        finally:
            os.close(main)
            if side is not None:
                os.close(side)
        self.assertEqual(p.returncode, -signal.SIGINT, seen)
        text = seen.decode("utf-8")
        self.assertIn("\x1b]0;" + RUNS[0] + "\x07", text)
        self.assertIn("\x1b[23;0t", text[text.index(RUNS[0]):])


@unittest.skipUnless(WINDOWS, "a console's title: Windows build")
class ConsoleTitle(Case):
    def test_series_shows_in_the_title_which_comes_back_afterwards(self):
        f = Folder()
        f.script("title\nscore 1500")
        titles = []
        code, screen = run_in_console(f, [(MODE_PROMPT, "y\r"), ("次数", "3\r")], timeout=120, titles=titles,
                                      through_cmd="title 原来的标题")
        self.assertEqual(code, 0, screen)
        # The stand-in reads the title from within the console, during each run
        # (its long lines wrap on the screen).
        seen = [bytes.fromhex(t).decode("utf-8") for t in re.findall(r"title=\[([0-9a-f]*)\]", screen.replace("\n", ""))]
        self.assertEqual(seen, RUNS)
        self.assertEqual(titles[-1], "原来的标题", titles)
        self.assertEqual(f.read(LOG).count(b"Rendering (Multiple CPU)"), 3)


@unittest.skipUnless(WINDOWS, "a console of its own: Windows build")
class FailureInItsOwnConsole(Case):
    def test_failure_waits_for_a_key_only_in_a_visible_console_of_its_own(self):
        # Wine's console on a terminal is a console of the program's own whose window is never shown: nobody
        # could press a key there. (A shown one, where the failure waits, is held to its rule by the unit tests.)
        cases = [
            ("its own console, no window shown: ends at once", None, False),
            ("a console shared with cmd: ends at once", "echo.", False),
        ]
        for what, through_cmd, waits in cases:
            with self.subTest(what):
                f = Folder()
                f.script("score 1500")
                steps = [(MODE_PROMPT, "y\r"), ("次数", "abc\r")]
                if waits:
                    steps.append(("按任意键关闭窗口", "x"))
                code, screen = run_in_console(f, steps, timeout=90, through_cmd=through_cmd)
                self.assertEqual(code, 1, screen)
                self.assertIn("错误：循环次数“abc”不是整数", screen)
                self.assertEqual("按任意键关闭窗口" in screen, waits, screen)


if __name__ == "__main__":
    unittest.main()
