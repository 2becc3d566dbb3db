"""A series that nothing can mix with or stall: a killed series' benchmark
can't write into the next one, Ctrl-C always stops the loop, the opener is
never waited for, and answers and logs read the same however they were
saved."""
import os
import resource
import signal
import subprocess
import threading
import time
import unittest

from r15harness import (BENCHMARK, COUNT_PROMPT, LOG, MODE_PROMPT, PAGE, PREPARED, REPORT, START, WINDOWS, Case, Folder, Result,
                        listing, progress, report_line, run_in_console)
from test_chart import page_data
from test_faults import NobodyFolder, fake_report, processes_under, snapshot

RUN_MODE = START + MODE_PROMPT + COUNT_PROMPT
READ_MODE = START + MODE_PROMPT + PREPARED + REPORT
POSIX = os.name == "posix" and not os.environ.get("R15_RUNNER")
TAKEN = "此文件夹中已有另一个 r15loop 在运行"
LEFT_HOLDING = "此文件夹中没有 r15loop 在运行，但之前一次循环留下的进程仍持有此文件夹的锁："
HANG_LIMIT = 5  # seconds: what a program that doesn't wait takes at most


def start(f, answers, **kwargs):
    """The program in the background, fed `answers`, with the stub opener first on PATH."""
    env = dict(os.environ, PATH=f.stub_opener() + os.pathsep + os.environ.get("PATH", ""))
    p = subprocess.Popen(f.command(), cwd=f.path, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, env=env, **kwargs)
    p.stdin.write(answers)
    p.stdin.flush()
    return p


def finish(p, timeout=60):
    out, err = p.communicate(timeout=timeout)
    return Result(p.returncode, out.decode("utf-8", "replace"), err.decode("utf-8", "replace"))


class SeriesIntegrity(Case):
    def test_killed_series_cannot_write_into_the_next(self):
        # Its first run outlasts the kill; a writer it leaves in its group lives on after it.
        late = report_line(1111).rstrip("\n")
        cases = [
            ("benchmark on its own", "sleep 3000\nscore 1111", False),
            ("benchmark that left a deaf writer behind", f"deaf\nlate 3000 {late}\nsleep 3000\nscore 1111", POSIX),
            # The writer lets go of the claim; its descriptor of the log still writes, into the old file.
            ("benchmark that left a writer closing all it inherited but stdout",
             f"daemon 3000 {late}\nsleep 3000\nscore 1111", False),
        ]
        for what, first_run, must_refuse in cases:
            with self.subTest(what):
                f = Folder()
                f.script(first_run, "score 2222")
                killed = start(f, b"y\n3\n", start_new_session=True)
                self.wait_until(lambda: len(f.calls()) == 1)
                time.sleep(1)
                killed.kill()
                killed.wait(timeout=30)  # not its streams: whatever it left running may hold them
                for stream in (killed.stdin, killed.stdout, killed.stderr):
                    stream.close()
                # A start at once is refused while anything of the killed series runs, and lists only its own
                # scores otherwise.
                r = f.run("y\n2\n")
                if must_refuse:
                    # No r15loop runs: the refusal names what holds the folder, and how to end it.
                    self.assertFailed(r, START, LEFT_HOLDING)
                    pids = processes_under(f.path)
                    self.assertTrue(pids)
                    for pid in pids:
                        self.assertIn(f"进程 {pid}（{BENCHMARK}）", r.err)
                    self.assertIn("kill " + " ".join(pids), r.err)
                elif r.code != 0:
                    self.assertFailed(r, START, TAKEN)
                else:
                    self.assertSucceeded(r, RUN_MODE + progress(2) + REPORT + listing([2222, 2222]))
                time.sleep(3.5)  # past the time the killed series' processes would have written
                if r.code == 0:
                    self.assertEqual(f.read(LOG), fake_report(2222) * 2)
                if POSIX:
                    self.assertEqual(processes_under(f.path), [])
                deadline = time.monotonic() + 10
                while (again := f.run("y\n2\n")).code != 0 and time.monotonic() < deadline:
                    time.sleep(0.5)  # Wine may still be ending the killed series
                self.assertSucceeded(again, RUN_MODE + progress(2) + REPORT + listing([2222, 2222]))

    @unittest.skipUnless(POSIX, "permissions as POSIX has them")
    def test_folder_that_cannot_be_read_is_claimed_through_its_log(self):
        f = NobodyFolder(self)
        f.write(LOG, report_line(999))
        f.script("score 1400\nsleep 60000", "score 1410")
        os.chmod(f.file(LOG), 0o666)
        os.chmod(f.path, 0o333)  # names can be opened, the folder itself can't
        first = start(f, b"y\n3\n", start_new_session=True)
        self.addCleanup(lambda: first.poll() is None and os.killpg(first.pid, signal.SIGKILL))
        self.wait_until(lambda: f.read(LOG) == fake_report(1400))
        for answers in ["y\n2\n", "n\n\n"]:
            with self.subTest(answers=answers):
                r = f.run(answers)
                self.assertFailed(r, START, TAKEN)
                self.assertEqual(f.read(LOG), fake_report(1400))
        self.assertEqual(len(f.calls()), 1)

    @unittest.skipUnless(POSIX, "permissions as POSIX has them")
    def test_folder_that_can_be_locked_by_no_means_is_refused(self):
        f = NobodyFolder(self)
        f.script("score 1400")
        os.chmod(f.path, 0o333)
        before = snapshot(f)
        r = f.run("y\n2\n")
        self.assertFailed(r, START, "无法锁定此文件夹")
        self.assertIn("pyR15.txt", r.err)
        self.assertEqual(r.code, 1, r)
        self.assertEqual(snapshot(f), before)
        self.assertEqual(f.calls(), [])

    @unittest.skipIf(WINDOWS, "Windows forbids it, and Wine then finds no name in the folder, the log's neither")
    def test_folder_renamed_during_a_series_runs_on(self):
        f = Folder()
        f.script("score 1400\nsleep 1000", "score 1410")
        p = start(f, b"y\n3\n")
        self.wait_until(lambda: len(f.calls()) == 1)
        renamed = f.path + " 改名"
        os.rename(f.path, renamed)
        f.path = renamed
        r = finish(p)
        self.assertSucceeded(r, RUN_MODE + progress(3) + REPORT + listing([1400, 1410, 1410]))
        self.assertNotIn("本次运行已跳过", r.err)
        self.assertEqual(len(f.calls()), 3)

    def test_runs_without_exactly_one_score_are_said(self):
        misnumbered = "；上面列出的得分序号与运行的次序不一一对应"
        within_grace = f"score 1400\ndeaf\nlate 300 {report_line(1485).rstrip()}"
        cases = [
            ("a run without a report line", True, "y\n3\n", ["score 1400", "out no score", "score 1410"],
             [1400, 1410], "3 次运行只得到 2 个得分：第 2 次运行没有得分" + misnumbered),
            # No run started: the line that says so stands alone.
            ("no benchmark", False, "y\n2\n", ["score 1400"], [], None),
            ("a count that means one run, and no score", True, "y\n0\n", ["out no score"], [],
             "1 次运行只得到 0 个得分：第 1 次运行没有得分"),
            ("a score for every run", True, "y\n2\n", ["score 1400"], [1400, 1400], None),
            ("more scores than runs", True, "y\n1\n", ["score 1400\nscore 1401"], [1400, 1401],
             "1 次运行得到 2 个得分：第 1 次运行得到 2 个得分" + misnumbered),
            ("as many scores as runs, from other runs", True, "y\n4\n",
             ["score 1200\nscore 1201", "out no score", "score 1300", "score 1400"], [1200, 1201, 1300, 1400],
             "第 1 次运行得到 2 个得分，第 2 次运行没有得分" + misnumbered),
            # A writer left behind that ignores being asked to end writes before it is made to.
            ("a writer left behind that writes within the grace", True, "y\n2\n", [within_grace, "score 1410"],
             [1400, 1485, 1410], "2 次运行得到 3 个得分：第 1 次运行得到 2 个得分" + misnumbered),
        ]
        # The run that wrote each score, as the page's data has it.
        runs_of = {"a run without a report line": [1, 3], "no benchmark": [],
                   "a count that means one run, and no score": [], "a score for every run": [1, 2],
                   "more scores than runs": [1, 1], "as many scores as runs, from other runs": [1, 1, 3, 4],
                   "a writer left behind that writes within the grace": [1, 1, 2]}
        for what, benchmark, answers, script, scores, note in cases:
            with self.subTest(what):
                f = Folder(benchmark=benchmark)
                f.script(*script)
                runs = int(answers.split("\n")[1])
                r = f.run(answers)
                # A series where no run started ends as failed.
                self.assertEqual(r.code, 0 if benchmark else 1, r)
                self.assertEqual(r.out, RUN_MODE + progress(runs) + REPORT + listing(scores), r)
                said = [line for line in r.err.splitlines() if "得分" in line]
                self.assertEqual(said, [] if note is None else [note], r)
                page = f.read(PAGE)
                if note is not None:  # the page says it too
                    self.assertIn(note, page.decode("utf-8"))
                self.assertEqual(page_data(page)["runs"], runs_of[what])

    def test_prepared_log_says_nothing_of_runs(self):
        f = Folder()
        f.write(LOG, "")
        r = f.run("n\n\n")
        self.assertSucceeded(r, READ_MODE)
        self.assertNotIn("得分", r.err)
        self.assertIsNone(page_data(f.read(PAGE))["runs"])


class Leftovers(Case):
    def test_writer_behind_a_double_fork_ends_with_its_run(self):
        # Each run leaves a writer through a middle process that forks it, often once the run has ended, and
        # ends at once. On Windows, where nothing ends a console process before the grace is over, it writes
        # after that.
        runs, delay = (5, 3000) if WINDOWS else (50, 300)
        f = Folder()
        f.script(f"score 1500\norphan {delay} {report_line(7777).rstrip()}")
        r = f.run(f"y\n{runs}\n", timeout=600)
        self.assertSucceeded(r, RUN_MODE + progress(runs) + REPORT + listing([1500] * runs))
        if POSIX:
            self.assertEqual(processes_under(f.path), [])
        time.sleep(delay / 1000 + 0.5)  # past the time a writer would have written
        self.assertEqual(f.read(LOG), fake_report(1500) * runs)


class HostileLogs(Case):
    @unittest.skipIf(WINDOWS, "Wine shows the host's links as the files they lead to")
    def test_log_that_is_a_link_is_not_followed_by_the_runs(self):
        for target in ["../victim.txt", "../missing.txt"]:
            with self.subTest(target=target):
                f = Folder()
                f.script("score 1400")
                victim = os.path.join(f.base, target[3:])
                if target == "../victim.txt":
                    with open(victim, "wb") as v:
                        v.write(report_line(999).encode())
                os.symlink(target, f.file(LOG))
                r = f.run("y\n2\n")
                self.assertFailed(r, RUN_MODE, "无法打开结果日志“pyR15.txt”：它是一个链接")
                self.assertIn("请删除这个链接，或换成一个普通文件，再启动 r15loop", r.err)
                self.assertEqual(f.calls(), [])
                self.assertTrue(os.path.islink(f.file(LOG)))
                self.assertEqual(os.path.exists(victim) and open(victim, "rb").read(),
                                 target == "../victim.txt" and report_line(999).encode())

    @unittest.skipIf(WINDOWS, "Wine reads a host's device as a file")
    def test_log_that_never_ends_is_refused(self):
        f = Folder()
        os.symlink("/dev/zero", f.file(LOG))
        r = f.run("n\n\n", timeout=30)
        self.assertFailed(r, READ_MODE, "无法打开文件“pyR15.txt”：它是一个字符设备，不是普通文件或管道")

    def test_invisible_character_in_an_answer_is_shown(self):
        f = Folder()
        f.script("score 1400")
        r = f.run("y\n\ufeff2\n")
        self.assertFailed(r, RUN_MODE, "循环次数“<U+FEFF>2”不是整数")


def write_long_line(log, before, padding, count, after):
    # A mebibyte at a time: a child started while this process held the line would count it as its own.
    log.write(b"Rendering (Multiple CPU):  " + before)
    piece = padding * (1 << 20)
    for _ in range(count >> 20):
        log.write(piece)
    log.write(after)


@unittest.skipIf(WINDOWS, "the memory of a program under Wine is Wine's")
class Bounds(Case):
    def test_score_of_a_quarter_gibibyte_of_digits(self):
        digits = 1 << 28
        f = Folder()
        with open(f.file(LOG), "wb") as log:
            write_long_line(log, b"", b"9", digits, b" pts\n" + report_line(8).encode())
        self.addCleanup(os.remove, f.file(LOG))
        r = f.run("n\n\n", timeout=300)
        self.assertFailed(r, READ_MODE, "第 1 次得分（结果日志“pyR15.txt”第 1 行）“" + "9" * 40 + "…”不是有限的数")
        self.assertBounded()

    def test_score_padded_to_a_hundred_mebibytes(self):
        pad = 1 << 27
        cases = [("blanks", b"", b" ", b"1500"), ("leading zeros", b"", b"0", b"1500"),
                 ("zeros after the point", b"1500.", b"0", b"")]
        for what, before, padding, after in cases:
            with self.subTest(what):
                f = Folder()
                with open(f.file(LOG), "wb") as log:
                    write_long_line(log, before, padding, pad, after + b" pts\r\n" + report_line(8).encode())
                self.addCleanup(os.remove, f.file(LOG))
                self.assertSucceeded(f.run("n\n\n", timeout=300), READ_MODE + listing([1500, 8]))
        self.assertBounded()

    def assertBounded(self):
        # The only programs this class runs: however long the line, only its head and its number's room are kept.
        peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss * 1024
        self.assertLess(peak, 64 << 20)


class InputEncodings(Case):
    """The same listing on every platform, whatever saved the log or the answers."""

    def test_log_saved_with_a_byte_order_mark(self):
        mark = "\ufeff"
        cases = [
            ("mark before a report line", mark + report_line("1480.0") + report_line(1475) + report_line(1470),
             [1480, 1475, 1470]),
            # Without the mark skipped, its character would take the score's first place.
            ("mark before a score at its place", mark + "Rendering (Multiple CPU)  :1480.0 pts\r\n" +
             report_line(1475), [1480, 1475]),
            ("mark before another line", mark + "CINEBENCH R15\r\n" + report_line(1475), [1475]),
            ("mark alone", mark, []),
        ]
        for what, log, scores in cases:
            with self.subTest(what):
                f = Folder()
                f.write(LOG, log.encode("utf-8"))
                self.assertSucceeded(f.run("n\n\n"), READ_MODE + listing(scores))

    @unittest.skipIf(WINDOWS, "named pipes of the host don't reach Wine")
    def test_log_on_a_pipe_whose_mark_comes_in_pieces(self):
        f = Folder()
        os.mkfifo(f.file(LOG))

        def write():
            with open(f.file(LOG), "wb", buffering=0) as pipe:
                for piece in [b"\xef", b"\xbb", b"\xbfRendering (Multiple CPU)  :1480.0 pts\n", b"Done.\n"]:
                    pipe.write(piece)
                    time.sleep(0.05)

        # A daemon, so that a reader that never comes can't hold up the tests.
        writer = threading.Thread(target=write, daemon=True)
        writer.start()
        self.assertSucceeded(f.run("n\n\n"), READ_MODE + listing([1480]))
        writer.join(timeout=10)

    def test_answers_saved_as_utf16(self):
        stale = report_line(999)
        cases = [
            ("run mode", "y\r\n2\r\n", RUN_MODE + progress(2) + REPORT + listing([1400, 1400]), None),
            ("prepared-log mode", "n\r\n\r\n", READ_MODE + listing([999]), None),
            ("count in full-width digits", "y\n３\n", RUN_MODE + progress(3) + REPORT + listing([1400] * 3), None),
            ("a character beyond the 16-bit range", "y\n2\U0001F600\n", RUN_MODE, "循环次数“2\U0001F600”不是整数"),
        ]
        for order in ["utf-16-le", "utf-16-be"]:
            for what, answers, out, error in cases:
                with self.subTest(order=order, what=what):
                    f = Folder()
                    f.write(LOG, stale)
                    f.script("score 1400")
                    r = f.run("\ufeff".encode(order) + answers.encode(order))
                    if error is None:
                        self.assertSucceeded(r, out)
                    else:
                        self.assertFailed(r, out, error)

    @unittest.skipUnless(POSIX, "file descriptors as POSIX has them")
    def test_closed_standard_input_reads_as_its_end(self):
        f = Folder()
        f.write(LOG, report_line(1500))
        done = subprocess.run(f.command(), cwd=f.path, stdin=subprocess.DEVNULL, capture_output=True, timeout=60,
                              preexec_fn=lambda: os.close(0))
        r = Result(done.returncode, done.stdout.decode(), done.stderr.decode())
        self.assertFailed(r, START + MODE_PROMPT, "等待回答时输入已结束")
        self.assertEqual(r.code, 1, r)
        self.assertEqual(f.read(LOG), report_line(1500).encode())


class Hangs(Case):
    """Nothing the program doesn't own keeps it from ending."""

    def opener_pid(self, f):
        try:
            with open(f.opener_pid) as pid:
                return int(pid.read())
        except (OSError, ValueError):
            return None

    def stop_opener(self, f):
        if (pid := self.opener_pid(f)) is not None:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass

    def run_to_files(self, f, answers, timeout):
        """The program's end, with its output in files, which nobody else's holding can delay."""
        env = dict(os.environ, PATH=f.stub_opener(blocks=15) + os.pathsep + os.environ.get("PATH", ""))
        with open(os.path.join(f.base, "out.txt"), "w+b") as out, open(os.path.join(f.base, "err.txt"), "w+b") as err:
            p = subprocess.Popen(f.command(), cwd=f.path, stdin=subprocess.PIPE, stdout=out, stderr=err, env=env)
            p.communicate(answers, timeout=timeout)
            out.seek(0)
            err.seek(0)
            return Result(p.returncode, out.read().decode(), err.read().decode())

    def test_opener_that_waits_for_the_browser(self):
        # Wine hands the pipes on to the opener that winebrowser starts, so there the program's end shows in files.
        for streams in ["files"] + ([] if WINDOWS else ["pipes"]):
            with self.subTest(streams=streams):
                f = Folder()
                f.write(LOG, report_line(1500))
                self.addCleanup(self.stop_opener, f)
                if streams == "files":
                    r = self.run_to_files(f, b"n\n\n", HANG_LIMIT)
                else:
                    r = f.run("n\n\n", timeout=HANG_LIMIT, opener_blocks=15)
                self.assertSucceeded(r, READ_MODE + listing([1500]))
                self.wait_until(lambda: len(f.opened()) == 1, "the opener was never started", HANG_LIMIT)

    @unittest.skipUnless(POSIX, "signals as POSIX has them")
    def test_sigterm_while_the_opener_waits(self):
        f = Folder()
        f.write(LOG, report_line(1500))
        self.addCleanup(self.stop_opener, f)
        env = dict(os.environ, PATH=f.stub_opener(blocks=15) + os.pathsep + os.environ.get("PATH", ""))
        p = subprocess.Popen(f.command(), cwd=f.path, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, env=env)
        p.stdin.write(b"n\n\n")
        p.stdin.flush()
        self.wait_until(lambda: self.opener_pid(f) is not None)
        p.send_signal(signal.SIGTERM)
        out, err = p.communicate(timeout=HANG_LIMIT)
        r = Result(p.returncode, out.decode(), err.decode())
        # Either it had left the opener already, or it ends for the signal.
        self.assertIn(p.returncode, (0, -signal.SIGTERM), r)
        self.assertEqual(r.out, READ_MODE + listing([1500]), r)
        if p.returncode != 0:
            self.assertIn("中断信号 SIGTERM", r.err)

    @unittest.skipUnless(POSIX, "signal masks as POSIX has them")
    def test_sigterm_inherited_as_blocked(self):
        f = Folder()
        f.write(LOG, report_line(1500))
        p = subprocess.Popen(f.command(), cwd=f.path, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE,
                             preexec_fn=lambda: signal.pthread_sigmask(signal.SIG_BLOCK, [signal.SIGTERM]))
        self.addCleanup(lambda: p.poll() is None and p.kill())
        prompt = (START + MODE_PROMPT).encode()
        self.assertEqual(p.stdout.read(len(prompt)), prompt)
        p.send_signal(signal.SIGTERM)
        out, err = p.communicate(timeout=HANG_LIMIT)
        self.assertFailed(Result(p.returncode, out.decode(), err.decode()), "", "中断信号 SIGTERM")
        self.assertEqual(p.returncode, -signal.SIGTERM)

    @unittest.skipUnless(WINDOWS, "a console window: Windows build")
    def test_failure_in_a_console_whose_window_nobody_sees(self):
        # Wine's console on a terminal has a window that is never shown. The failure comes before any answer:
        # another series holds the folder.
        f = Folder()
        f.script("score 1400\nsleep 60000")
        other = start(f, b"y\n2\n")
        self.addCleanup(lambda: other.poll() is None and other.kill())
        self.wait_until(lambda: len(f.calls()) == 1)
        began = time.monotonic()
        code, screen = run_in_console(f, [], timeout=30)
        self.assertEqual(code, 1, screen)
        self.assertIn(TAKEN, screen)
        self.assertNotIn("按任意键关闭窗口", screen)
        self.assertLess(time.monotonic() - began, HANG_LIMIT, screen)


@unittest.skipUnless(POSIX, "terminals as POSIX has them")
class CtrlC(Case):
    def test_ctrl_c_stops_the_series_whatever_the_benchmark_does_with_it(self):
        cases = [
            ("benchmark that ends normally on Ctrl-C", "catch\nsleep 60000\nscore 9999"),
            ("benchmark that ignores Ctrl-C", "deaf\nsleep 8000\nscore 9999"),
        ]
        for what, first_run in cases:
            with self.subTest(what):
                f = Folder()
                f.script(first_run, "score 1400")
                steps = [(MODE_PROMPT, "y\n"), ("次数", "3\n"), (lambda: len(f.calls()) == 1, "\x03")]
                code, screen = run_in_console(f, steps)
                self.assertEqual(code, -signal.SIGINT, screen)
                self.assertIn("收到中断信号 SIGINT，已停止正在进行的 R15 运行", screen)
                self.assertEqual(len(f.calls()), 1)
                self.assertEqual(processes_under(f.path), [])
                self.assertNotIn(b"9999", f.read(LOG))


if __name__ == "__main__":
    unittest.main()
