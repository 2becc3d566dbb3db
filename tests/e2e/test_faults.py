"""Hostile folders, broken streams, odd and huge logs, and interrupts: each
ends in a correct result or a clear error, and leaves alone what it must."""
import os
import pwd
import resource
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

from r15harness import (BENCHMARK, LOG, MODE_PROMPT, PAGE, PREPARED, REPORT, SCRIPT, START, WINDOWS, Case, Folder,
                        Result, listing, progress, report_line, run_in_console)

RUN_MODE = START + MODE_PROMPT + "请输入R15循环的次数 \n"
READ_MODE = START + MODE_PROMPT + PREPARED + REPORT
POSIX = os.name == "posix" and not os.environ.get("R15_RUNNER")


def snapshot(folder):
    """Every entry of the folder with its content (None for a directory)."""
    found = {}
    for root, dirs, files in os.walk(folder.path):
        for name in dirs:
            found[os.path.relpath(os.path.join(root, name), folder.path)] = None
        for name in files:
            with open(os.path.join(root, name), "rb") as f:
                found[os.path.relpath(os.path.join(root, name), folder.path)] = f.read()
    return found


def fake_report(score):
    """What the stand-in benchmark writes for a run with that score (in text mode on Windows)."""
    text = (f"CINEBENCH R15 stand-in\nPreparing scene...\nRendering (Single CPU):  not run\n"
            f"Rendering (Multiple CPU):  {score} pts\nDone.\n")
    return text.replace("\n", "\r\n" if WINDOWS else "\n").encode()


def processes_under(path):
    """Running processes whose program lies in that folder: the benchmark and what it forked. (Started by its name
    in the folder, it has no command line that names the folder.)"""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            program = os.readlink(f"/proc/{pid}/exe")
        except OSError:  # gone, or a zombie
            continue
        if program.startswith(path + os.sep):
            found.append(pid)
    return found


def ignores_interrupts(pid):
    """Whether the process ignores SIGINT and SIGTERM, by its signal mask."""
    try:
        with open(f"/proc/{pid}/status") as f:
            mask = next(int(line.split()[1], 16) for line in f if line.startswith("SigIgn:"))
    except OSError:
        return False
    return all(mask >> (sig - 1) & 1 for sig in (signal.SIGINT, signal.SIGTERM))


def holders(path):
    """Processes that have that file open."""
    target = os.path.realpath(path)
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            if any(os.readlink(f"/proc/{pid}/fd/{fd}") == target for fd in os.listdir(f"/proc/{pid}/fd")):
                found.append(pid)
        except OSError:
            pass
    return found


def bytes_read(pid):
    """What the process has read so far, from files and pipes alike."""
    try:
        with open(f"/proc/{pid}/io") as f:
            return next(int(line.split()[1]) for line in f if line.startswith("rchar:"))
    except OSError:
        return 0


def being_read(p, path):
    """Whether the process `p` has read a mebibyte since it was first seen
    holding the file open: its size at opening was taken before that."""
    opened_at = {}

    def check():
        assert p.poll() is None, "the program ended before it was seen reading the log"
        for pid in holders(path):
            opened_at.setdefault(pid, bytes_read(pid))
            if bytes_read(pid) - opened_at[pid] >= 1 << 20:
                return True
        return False

    return check


class NobodyFolder(Folder):
    """A folder in the system's temp dir whose program runs as nobody, since
    permission bits stop neither reads nor writes for root."""

    def __init__(self, test, **kwargs):
        super().__init__(base=tempfile.gettempdir(), **kwargs)
        top = os.path.dirname(self.path)
        test.addCleanup(shutil.rmtree, top)
        os.chmod(top, 0o777)  # the stub opener records its calls here
        # A copy, as the build tree may lie where nobody can't reach it.
        self.program = shutil.copy(self.program, os.path.join(top, "r15loop"))
        if os.geteuid() == 0:
            setpriv = shutil.which("setpriv")
            if setpriv is None:
                raise unittest.SkipTest("running as root without setpriv: permissions can't be tested")
            nobody = pwd.getpwnam("nobody")
            self.prefix = [setpriv, f"--reuid={nobody.pw_uid}", f"--regid={nobody.pw_gid}", "--clear-groups"]


class LogThatIsNoFile(Case):
    def test_log_that_is_a_directory(self):
        # The first run can't empty it: nothing runs and nothing is listed.
        for answers, out in [("n\n\n", READ_MODE), ("y\n2\n", RUN_MODE)]:
            with self.subTest(answers=answers):
                f = Folder()
                os.mkdir(f.file(LOG))
                f.write(os.path.join(LOG, "keep.txt"), report_line(1500))
                before = snapshot(f)
                r = f.run(answers)
                self.assertFailed(r, out, "“pyR15.txt”")
                if POSIX:
                    self.assertIn("是一个目录", r.err)
                self.assertNotIn("本次运行已跳过", r.err)
                self.assertEqual(f.calls(), [])
                self.assertEqual(snapshot(f), before)

    @unittest.skipUnless(POSIX, "FIFOs as POSIX has them")
    def test_fifo_that_nobody_opens_from_the_other_end(self):
        # Opened without blocking: a FIFO without a writer reads as empty, one
        # without a reader can't take the first run's output.
        for answers, out, error in [("n\n\n", READ_MODE, None),
                                    ("y\n2\n", RUN_MODE, "无法打开结果日志“pyR15.txt”：没有那个设备或地址；第一次运行无法清空"
                                     "结果日志，其中的内容不属于本次循环，已停止\n"
                                     "pyR15.txt 是一个命名管道，没有程序在读取它：请先启动读取它的程序，或删除它，再启动 r15loop\n")]:
            with self.subTest(answers=answers):
                f = Folder()
                os.mkfifo(f.file(LOG))
                r = f.run(answers, timeout=30)
                if error is None:
                    self.assertSucceeded(r, out)
                else:
                    self.assertFailed(r, out, error)
                    self.assertEqual(f.calls(), [])


@unittest.skipUnless(POSIX, "permissions as POSIX has them")
class HostileFolder(Case):
    def test_unreadable_log_lists_nothing_and_stays(self):
        f = NobodyFolder(self)
        f.write(LOG, report_line(1500))
        os.chmod(f.file(LOG), 0o000)
        r = f.run("n\n\n")
        self.assertFailed(r, READ_MODE, "无法打开文件“pyR15.txt”：权限不够")
        self.assertEqual(f.read(LOG), report_line(1500).encode())

    def test_log_the_first_run_cannot_empty_ends_the_program_listing_nothing(self):
        # Whatever such a log holds is no output of this series.
        for what, stale_log, folder_mode in [("read-only log", True, 0o755), ("read-only folder with a log", True, 0o555),
                                             ("read-only folder without a log", False, 0o555)]:
            with self.subTest(what):
                f = NobodyFolder(self)
                if stale_log:
                    f.write(LOG, report_line(1500))
                    os.chmod(f.file(LOG), 0o444)
                os.chmod(f.path, folder_mode)
                before = snapshot(f)
                r = f.run("y\n2\n")
                self.assertFailed(r, RUN_MODE, "无法打开结果日志“pyR15.txt”：权限不够；第一次运行无法清空结果日志")
                self.assertIn("\n请去掉 pyR15.txt 的只读属性，或确认 r15loop 可以写入它，再启动 r15loop\n" if stale_log else
                              "\n请确认 r15loop 可以在此文件夹中创建文件（文件夹不是只读的），再启动 r15loop\n", r.err)
                self.assertEqual(r.code, 1, r)
                self.assertEqual(snapshot(f), before)
                self.assertEqual(f.calls(), [])
                self.assertEqual(f.opened(), [])

    def test_folder_deeper_than_an_absolute_name_can_reach_still_runs_and_empties_the_log(self):
        # The log and the benchmark go by their names in the folder, whose absolute path no call would take.
        f = Folder()
        steps = ["d" * 200] * 25
        fd = os.open(f.path, os.O_RDONLY)
        for step in steps:
            os.mkdir(step, dir_fd=fd)
            fd, parent = os.open(step, os.O_RDONLY, dir_fd=fd), fd
            os.close(parent)
        with open(os.open(LOG, os.O_WRONLY | os.O_CREAT, dir_fd=fd), "w") as log:
            log.write(report_line(1500))
        with open(os.environ["FAKE_R15"], "rb") as source, \
                open(os.open(BENCHMARK, os.O_WRONLY | os.O_CREAT, 0o755, dir_fd=fd), "wb") as benchmark:
            shutil.copyfileobj(source, benchmark)
        with open(os.open(SCRIPT, os.O_WRONLY | os.O_CREAT, dir_fd=fd), "w") as script:
            script.write("score 1400\n")
        env = dict(os.environ, PATH=f.stub_opener() + os.pathsep + os.environ.get("PATH", ""))
        done = subprocess.run(f.command(), cwd=f.path, input=b"y\n2\n", capture_output=True, timeout=60, env=env,
                              preexec_fn=lambda: [os.chdir(step) for step in steps])
        r = Result(done.returncode, done.stdout.decode(), done.stderr.decode())
        self.assertSucceeded(r, RUN_MODE + progress(2) + REPORT + listing([1400, 1400]))
        self.assertNotIn("本次运行已跳过", r.err)
        with open(os.open(LOG, os.O_RDONLY, dir_fd=fd), "rb") as log:
            self.assertEqual(log.read(), fake_report(1400) * 2)
        os.close(fd)


@unittest.skipUnless(POSIX, "file size limits as POSIX has them")
class ChartPage(Case):
    def test_page_name_taken_by_a_directory(self):
        f = Folder()
        f.write(LOG, report_line(1500))
        os.mkdir(f.file(PAGE))
        f.write(os.path.join(PAGE, "keep.txt"), "mine")
        before = snapshot(f)
        r = f.run("n\n\n")
        self.assertFailed(r, READ_MODE + listing([1500]), "无法写入文件“R15曲线图.html”：是一个目录\n"
                          "请删除名为 R15曲线图.html 的文件夹或给它改名，再启动 r15loop\n")
        # The series is kept before the page is written.
        self.assertEqual({k: v for k, v in snapshot(f).items() if not k.startswith("R15历史")}, before)
        self.assertEqual(f.opened(), [])

    def test_page_cut_short_by_the_file_size_limit_keeps_the_earlier_page(self):
        f = Folder()
        f.write(LOG, report_line(1500))
        self.assertEqual(f.run("n\n\n").code, 0)
        before = snapshot(f)
        # SIGXFSZ left at its default: the program must not die of it.
        r = f.run("n\n\n", preexec=lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (512, 512)))
        self.assertFailed(r, READ_MODE + listing([1500]), "无法写入文件“R15曲线图.html”：文件太大")
        self.assertEqual(r.code, 1, r)
        self.assertEqual(snapshot(f), before)
        self.assertEqual(len(f.opened()), 1)


@unittest.skipUnless(POSIX, "file descriptors and signals as POSIX has them")
class BrokenStreams(Case):
    def test_stdout_that_cannot_be_written(self):
        def closed():
            return {"stdout": None, "preexec_fn": lambda: os.close(1)}

        def broken_pipe():
            r, w = os.pipe()
            os.close(r)
            return {"stdout": w}

        def full_device():
            return {"stdout": os.open("/dev/full", os.O_WRONLY)}

        def file_size_limit():
            limit = lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (16, 16))
            return {"stdout": os.open(os.path.join(os.path.dirname(f.path), "out.txt"), os.O_WRONLY | os.O_CREAT), "preexec_fn": limit}

        for make, reason in [(closed, "文件描述符无效"), (broken_pipe, "管道的另一端已关闭"),
                             (full_device, "磁盘空间不足"), (file_size_limit, "文件太大")]:
            with self.subTest(stdout=make.__name__):
                f = Folder()
                f.write(LOG, report_line(1500))
                before = snapshot(f)
                kwargs = make()
                try:
                    done = subprocess.run(f.command(), cwd=f.path, input=b"y\n3\n", stderr=subprocess.PIPE,
                                          timeout=60, **kwargs)
                finally:
                    if isinstance(kwargs["stdout"], int):
                        os.close(kwargs["stdout"])
                err = done.stderr.decode()
                # An error report and status 1, not death by a signal.
                self.assertEqual(done.returncode, 1, err)
                self.assertIn("写入标准输出失败：" + reason, err)
                self.assertEqual(snapshot(f), before)

    def test_reader_that_goes_away_midway(self):
        f = Folder()
        f.write(LOG, report_line(1500) * 200_000)
        p = subprocess.Popen(f.command(), cwd=f.path, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE)
        p.stdin.write(b"n\n\n")
        p.stdin.close()
        self.assertEqual(p.stdout.read(len(READ_MODE.encode())), READ_MODE.encode())
        p.stdout.close()
        with p.stderr:
            err = p.stderr.read().decode()
        self.assertEqual(p.wait(timeout=60), 1, err)
        self.assertIn("写入标准输出失败：管道的另一端已关闭", err)


class OddLogs(Case):
    def read(self, log):
        f = Folder()
        f.write(LOG, log)
        return f.run("n\n\n", timeout=300)

    def test_nul_and_control_characters_in_report_lines(self):
        m = "Rendering (Multiple CPU)"
        cases = [
            ("before the marker and in the cut-off tail", f"\0\x1b\x07{m} 1234 \0\x01\x02\x03\n", [1234], None),
            ("white-space controls around the number", f"{m}:  \x0b\x0c\t1500\x0b\t pts\n", [1500], None),
            ("NUL in a line that is no report line", f"{m[:9]}\0{m[10:]}:  1 pts\n\0\0\n", [], None),
            ("NUL inside the number", f"{m}:  15\x0000 pts\n", [], "不是数字"),
            ("escape sequence inside the number", f"{m}:  \x1b[2J1500 pts\n", [], "不是数字"),
            ("a control character that is no white space", f"{m}:  \x1c1500 pts\n", [], "不是数字"),
        ]
        for what, line, scores, error in cases:
            with self.subTest(what=what):
                r = self.read(report_line(7) + line)
                if error is None:
                    self.assertSucceeded(r, READ_MODE + listing([7] + scores))
                else:
                    self.assertFailed(r, READ_MODE + listing([7]), error)
                    # The report shows the text, but never a raw control character.
                    self.assertNotRegex(r.err[:-1], "[\x00-\x1f\x7f]")
                    self.assertIn("\ufffd", r.err)

    def test_report_line_of_ten_megabytes(self):
        m = "Rendering (Multiple CPU):  "
        size = 10_000_000
        cases = [
            ("blanks around the number", m + " " * size + "1234" + " " * size + " pts\n", [1234], None),
            ("leading zeros", m + "0" * size + "1500 pts\n", [1500], None),
            ("ten million digits scaled back", m + "1" * size + f"e-{size - 10} pts\n", [1111111111], None),
            ("ten million nines", m + "9" * size + " pts\n", [], "不是有限的数"),
            ("ten million letters", m + "x" * size + " pts\n", [], "不是数字"),
        ]
        for what, line, scores, error in cases:
            with self.subTest(what=what):
                r = self.read(line + report_line(8))
                if error is None:
                    self.assertSucceeded(r, READ_MODE + listing(scores + [8]))
                else:
                    self.assertFailed(r, READ_MODE, error)
                    self.assertLess(len(r.err), 1000, "the report quotes only a short excerpt")

    def test_million_report_lines(self):
        scores = range(1_000_000)
        r = self.read("".join(report_line(s) for s in scores))
        self.assertSucceeded(r, READ_MODE + listing(scores))

    def test_gibibyte_without_a_line_end(self):
        f = Folder()
        f.write(LOG, report_line(1500))
        self.addCleanup(os.remove, f.file(LOG))
        with open(f.file(LOG), "r+b") as log:
            log.truncate(1 << 30)  # sparse: a gibibyte of NUL bytes and no line end after the first line
        r = f.run("n\n\n", timeout=300)
        self.assertSucceeded(r, READ_MODE + listing([1500]))
        self.assertEqual(os.path.getsize(f.file(LOG)), 1 << 30)

    def test_log_truncated_while_it_is_read(self):
        f = Folder()
        f.write(LOG, report_line(1500))
        with open(f.file(LOG), "r+b") as log:
            log.truncate(1 << 30)  # sparse, and slow to scan: one line of NUL bytes
        p = subprocess.Popen(f.command(), cwd=f.path, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, env=dict(os.environ, PATH=f.stub_opener() + os.pathsep +
                                                              os.environ.get("PATH", "")))
        p.stdin.write(b"n\n\n")
        p.stdin.close()
        self.assertEqual(p.stdout.read(len(READ_MODE.encode())), READ_MODE.encode())
        self.wait_until(being_read(p, f.file(LOG)), "the log was never read")
        os.truncate(f.file(LOG), 1000)
        out, err = p.stdout.read(), p.stderr.read()
        self.assertEqual(p.wait(timeout=120), 1, err)
        self.assertEqual(out, b"")
        self.assertIn("文件在读取时被截短或无法读出", err.decode())

@unittest.skipUnless(POSIX, "signals as POSIX has them")
class Interrupts(Case):
    def start(self, f, answers):
        p = subprocess.Popen(f.command(), cwd=f.path, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, start_new_session=True)
        self.addCleanup(lambda: p.poll() is None and os.killpg(p.pid, signal.SIGKILL))
        p.stdin.write(answers)
        p.stdin.flush()
        return p

    def test_interrupt_during_a_run_keeps_what_the_runs_wrote(self):
        # A run on its own, and one that has left deaf writers behind, in and out of its process group.
        leftovers = {"none": "", "deaf writers": "deaf\nlate 3000 LATE\nstray 3000 STRAY\n"}
        for sig in [signal.SIGINT, signal.SIGTERM]:
            # The whole group, as a terminal does it, or our process alone.
            for whole_group in [True, False]:
                for left, script in leftovers.items():
                    with self.subTest(signal=sig.name, whole_group=whole_group, leftovers=left):
                        f = Folder()
                        f.script("score 1400", "score 1410", script + "sleep 60000\nscore 9999")
                        p = self.start(f, b"y\n5\n")
                        self.wait_until(lambda: len(f.calls()) == 3)
                        if left != "none":  # the run and both writers, deaf
                            self.wait_until(lambda: sum(map(ignores_interrupts, processes_under(f.path))) == 3)
                        if whole_group:
                            os.killpg(p.pid, sig)
                        else:
                            p.send_signal(sig)
                        out, err = p.communicate(timeout=60)
                        r = Result(p.returncode, out.decode(), err.decode())
                        self.assertFailed(r, RUN_MODE + progress(2), "中断")
                        self.assertEqual(p.returncode, -sig, r)
                        # With none of them left, what the log holds now is final.
                        self.assertEqual(processes_under(f.path), [], "the benchmark run must not outlive us")
                        self.assertEqual(f.read(LOG), fake_report(1400) + fake_report(1410))
                        again = f.run("n\n\n")
                        self.assertSucceeded(again, READ_MODE + listing([1400, 1410]))

    def test_run_deaf_to_the_interrupt_is_killed_after_a_grace_period(self):
        f = Folder()
        f.script("score 1400", "deaf\nsleep 60000\nscore 9999")
        p = self.start(f, b"y\n3\n")
        self.wait_until(lambda: any(map(ignores_interrupts, processes_under(f.path))), "the second run never turned deaf")
        p.send_signal(signal.SIGTERM)
        out, err = p.communicate(timeout=60)
        self.assertFailed(Result(p.returncode, out.decode(), err.decode()), RUN_MODE, "中断")
        self.assertEqual(processes_under(f.path), [])
        self.assertEqual(f.read(LOG), fake_report(1400))

    def test_interrupt_at_a_prompt(self):
        f = Folder()
        f.write(LOG, report_line(1500))
        p = self.start(f, b"")
        self.assertEqual(p.stdout.read(len((START + MODE_PROMPT).encode())), (START + MODE_PROMPT).encode())
        p.send_signal(signal.SIGTERM)
        out, err = p.communicate(timeout=60)
        self.assertFailed(Result(p.returncode, out.decode(), err.decode()), "", "中断")
        self.assertEqual(f.calls(), [])
        self.assertEqual(f.read(LOG), report_line(1500).encode())

    def test_interrupt_while_a_long_log_is_scanned_lists_nothing(self):
        f = Folder()
        f.write(LOG, report_line(1500))
        with open(f.file(LOG), "r+b") as log:
            log.truncate(1 << 30)  # sparse, and slow to scan: one line of NUL bytes
        p = self.start(f, b"n\n\n")
        self.assertEqual(p.stdout.read(len(READ_MODE.encode())), READ_MODE.encode())
        self.wait_until(being_read(p, f.file(LOG)), "the log was never read")
        p.send_signal(signal.SIGINT)
        out, err = p.communicate(timeout=60)
        self.assertFailed(Result(p.returncode, out.decode(), err.decode()), "", "中断")
        self.assertEqual(f.calls(), [])


@unittest.skipUnless(POSIX, "terminals as POSIX has them")
class Terminal(Case):
    """The benchmark, in a process group of its own, uses the terminal as it
    would in ours: it can read it, and Ctrl-C there ends the program."""

    def test_benchmark_run_from_a_terminal(self):
        cases = [
            ("reads what is typed", "read\nscore 1400", "typed for R15\n", 0),
            ("Ctrl-C during the run", "sleep 60000\nscore 9999", "\x03", -signal.SIGINT),
        ]
        for what, script, typed, code in cases:
            with self.subTest(what):
                f = Folder()
                f.script(script)
                steps = [(MODE_PROMPT, "y\n"), ("次数", "1\n"), (lambda: len(f.calls()) == 1, typed)]
                result, screen = run_in_console(f, steps)
                self.assertEqual(result, code, screen)
                self.assertEqual(processes_under(f.path), [])
                if code == 0:
                    self.assertEqual(f.read(LOG), b"typed for R15\n" + fake_report(1400))
                else:
                    self.assertIn("已中断：收到中断信号 SIGINT，已停止正在进行的 R15 运行", screen)
                    self.assertEqual(f.read(LOG), b"")


class LeftBehind(Case):
    """What a run leaves running is stopped when the run ends: it can't write
    over a later run's lines, nor write anything once the program is done."""

    def test_writer_left_behind_by_the_first_run(self):
        late = "Rendering (Multiple CPU):  1485 pts"
        cases = [
            ("late writer", f"late 1000 {late}"),
            ("deaf late writer", f"deaf\nlate 3000 {late}"),
            ("deaf writer outside the process group", f"deaf\nstray 3000 {late}"),
        ]
        for what, leave in cases:
            with self.subTest(what):
                f = Folder()
                # The second run writes at once, then lasts past the first writer's time.
                f.script("score 1400\n" + leave, "score 1410\nsleep 1500")
                r = f.run("y\n2\n")
                if POSIX:  # with none of them left, what the log holds now is final
                    self.assertEqual(processes_under(f.path), [])
                else:
                    time.sleep(3.5)  # past the time any writer would have written
                log = f.read(LOG)
                # Asked to end, a writer that hears it is gone at once on POSIX; one with no window to close
                # (Windows) may still write within the grace period, before the next run.
                late_line = (late + ("\r\n" if WINDOWS else "\n")).encode()
                self.assertIn(log, [fake_report(1400) + fake_report(1410),
                                    fake_report(1400) + late_line + fake_report(1410)])
                scores = [1400, 1485, 1410] if late_line in log else [1400, 1410]
                self.assertSucceeded(r, RUN_MODE + progress(2) + REPORT + listing(scores))
                self.assertSucceeded(f.run("n\n\n"), READ_MODE + listing(scores))


@unittest.skipUnless(POSIX, "symbolic links and pids as POSIX has them")
class TemporaryPage(Case):
    def test_link_planted_at_a_temporary_name_leaves_its_target_alone(self):
        for what, target_exists in [("link to a file outside", True), ("link to a missing file outside", False)]:
            with self.subTest(what):
                f = Folder()
                f.write(LOG, report_line(1500))
                target = os.path.join(f.base, "outside.txt")
                if target_exists:
                    with open(target, "w") as t:
                        t.write("mine")
                p = subprocess.Popen(f.command(), cwd=f.path, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, env=dict(os.environ, PATH=f.stub_opener() + os.pathsep +
                                                                      os.environ.get("PATH", "")))
                # The name a pid would give is the one that can be planted ahead.
                self.assertEqual(p.stdout.read(len((START + MODE_PROMPT).encode())), (START + MODE_PROMPT).encode())
                os.symlink(target, f.file(f"{PAGE}.tmp-{p.pid}"))
                out, err = p.communicate(b"n\n\n", timeout=60)
                r = Result(p.returncode, START + MODE_PROMPT + out.decode(), err.decode())
                self.assertSucceeded(r, READ_MODE + listing([1500]))
                self.assertEqual(os.path.exists(target) and open(target).read(), target_exists and "mine")
                self.assertFalse(os.path.islink(f.file(PAGE)))
                self.assertIn(b"<html", f.read(PAGE).lower())
                self.assertEqual(sorted(os.listdir(f.path)),
                                 sorted(["CINEBENCH Windows 64 Bit.exe", LOG, PAGE, "R15历史", f"{PAGE}.tmp-{p.pid}"]))


class OneSeriesPerFolder(Case):
    def start_series(self, f):
        p = subprocess.Popen(f.command(), cwd=f.path, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, start_new_session=POSIX)
        p.stdin.write(b"y\n3\n")
        p.stdin.flush()
        # Its run has written what it writes before it waits.
        self.wait_until(lambda: f.exists(LOG) and b"1400" in f.read(LOG), "the first series never started its run")
        return p

    def test_second_start_in_the_same_folder_is_refused(self):
        for answers in ["y\n2\n", "n\n\n"]:
            with self.subTest(answers=answers):
                f = Folder()
                f.script("score 1400\nsleep 60000")
                first = self.start_series(f)
                try:
                    before = snapshot(f)
                    r = f.run(answers)
                    self.assertFailed(r, START, "此文件夹中已有另一个 r15loop 在运行")
                    self.assertEqual(r.code, 1, r)
                    self.assertEqual(snapshot(f), before)
                    self.assertEqual(f.opened(), [])
                finally:
                    # The claim goes with the process, even one killed outright.
                    first.kill()
                    if POSIX:  # its benchmark too, which it had no time to stop
                        for pid in processes_under(f.path):
                            os.kill(int(pid), signal.SIGKILL)
                    first.communicate(timeout=90)
                f.script("score 1420")
                deadline = time.monotonic() + 30
                while True:
                    again = f.run("y\n1\n")
                    if again.code == 0 or time.monotonic() > deadline:
                        break
                    time.sleep(0.5)  # the benchmark of the killed series may still be going
                self.assertSucceeded(again, RUN_MODE + REPORT + listing([1420]))


@unittest.skipUnless(POSIX, "signal dispositions as POSIX has them")
class InheritedSignals(Case):
    def test_sigchld_ignored_by_whoever_started_us(self):
        ignore = lambda: signal.signal(signal.SIGCHLD, signal.SIG_IGN)
        for answers, out in [("y\n2\n", RUN_MODE + progress(2) + REPORT + listing([1400, 1400])),
                             ("n\n\n", READ_MODE + listing([1400, 1400]))]:
            with self.subTest(answers=answers):
                f = Folder()
                f.write(LOG, fake_report(1400) * 2)
                f.script("score 1400")
                r = f.run(answers, preexec=ignore)
                self.assertSucceeded(r, out)
                self.assertEqual(f.opened(), [(f.path, PAGE)])


if __name__ == "__main__":
    unittest.main()
