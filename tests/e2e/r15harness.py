"""Runs the built r15loop in a fresh folder beside a stand-in benchmark.

Environment: R15LOOP (the program), FAKE_R15 (the stand-in), R15_TEST_TMP
(where folders are made) and, for a cross build, R15_RUNNER (a command put
in front of both, such as "wine"). A stub `xdg-open` first on PATH stands
in for the desktop and records what it was asked to open.
"""
import os
import pty
import re
import select
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.parse

BENCHMARK = "CINEBENCH Windows 64 Bit.exe"
LOG = "pyR15.txt"
CALLS = "fake_r15_calls.txt"
SCRIPT = "fake_r15_script.txt"

START = "请将此脚本放到R15根目录中\n"
MODE_PROMPT = "输入y开始循环，输入n读取文件"
COUNT_PROMPT = "请输入R15循环的次数 \n"
PREPARED = "请将txt文本文档改名为pyR15 将会自动生成\n输入任意值开始生成"
REPORT = "正在生成曲线图\n"
PAGE = "R15曲线图.html"


def report_line(score):
    return f"Rendering (Multiple CPU):  {score} pts\n"


def listing(scores):
    return "".join(f"第 {i + 1} 次得分：{s}\n" for i, s in enumerate(scores))


def progress(count):
    return "".join(f"已经完成第 {r} 次\n" for r in range(1, count))


WINDOWS = os.environ.get("R15LOOP", "").endswith(".exe")


def target_path(path):
    """A host path as the program sees it: under Wine the host's root is drive Z:."""
    return "Z:" + path.replace("/", "\\") if WINDOWS else path


class Folder:
    """A fresh folder whose path holds blanks and Chinese characters."""

    def __init__(self, name="跑分 测试 folder", benchmark=True, base=None):
        base = base or os.environ.get("R15_TEST_TMP") or tempfile.gettempdir()
        os.makedirs(base, exist_ok=True)
        self.base = tempfile.mkdtemp(dir=base, prefix="r15 ")
        self.path = os.path.join(self.base, name)
        os.makedirs(self.path)
        self.opener_log = os.path.join(self.base, "opened.txt")
        self.opener_pid = os.path.join(self.base, "opener.pid")
        self.target = target_path(self.path)
        if benchmark:
            shutil.copy(os.environ["FAKE_R15"], self.file(BENCHMARK))
        self.program = os.environ["R15LOOP"]
        self.prefix = []  # put before the runner, e.g. to drop privileges

    def file(self, name):
        return os.path.join(self.path, name)

    def write(self, name, data):
        mode = "wb" if isinstance(data, bytes) else "w"
        with open(self.file(name), mode, **({} if mode == "wb" else {"encoding": "utf-8", "newline": ""})) as f:
            f.write(data)

    def read(self, name):
        with open(self.file(name), "rb") as f:
            return f.read()

    def exists(self, name):
        return os.path.exists(self.file(name))

    def script(self, *blocks):
        self.write(SCRIPT, "\n---\n".join(blocks) + "\n")

    def calls(self):
        if not self.exists(CALLS):
            return []
        return self.read(CALLS).decode("utf-8").splitlines()

    def opened(self):
        """(working directory, argument) of each call of the stub opener."""
        if not os.path.exists(self.opener_log):
            return []
        with open(self.opener_log, encoding="utf-8") as f:
            calls = [line.split("\t") for line in f.read().splitlines()]
        return [(cwd, self._opened_name(arg)) for cwd, arg in calls]

    def _opened_name(self, arg):
        # Under Wine the page reaches xdg-open through winebrowser, as a file URL of its full path.
        if WINDOWS and arg.startswith("file://"):
            return os.path.relpath(urllib.parse.unquote(urllib.parse.urlparse(arg).path), self.path)
        return arg

    def stub_opener(self, status=0, signal=None, blocks=0):
        """signal: a name such as "TERM" that the stub dies by instead of exiting. blocks: seconds the stub stays
        first, as a desktop's opener waiting for the browser does; its pid is then in `opener_pid`."""
        bin_dir = os.path.join(self.base, "bin")
        os.makedirs(bin_dir, exist_ok=True)
        stub = os.path.join(bin_dir, "xdg-open")
        stay = f"echo $$ > {shlex.quote(self.opener_pid)}\nsleep {int(blocks)}\n" if blocks else ""
        end = f"kill -{signal} $$" if signal else f"exit {int(status)}"
        with open(stub, "w", encoding="utf-8") as f:
            f.write(f'#!/bin/sh\nprintf "%s\\t%s\\n" "$PWD" "$*" >> {shlex.quote(self.opener_log)}\n{stay}{end}\n')
        os.chmod(stub, 0o755)
        return bin_dir

    def command(self, args=()):
        return self.prefix + shlex.split(os.environ.get("R15_RUNNER", "")) + [self.program, *args]

    def run(self, answers, args=(), env=None, timeout=120, opener=0, preexec=None, opener_blocks=0):
        """opener: the stub's exit status, or None to leave PATH as it is."""
        command = self.command(args)
        full_env = dict(os.environ, **(env or {}))
        if opener is not None:
            full_env["PATH"] = self.stub_opener(opener, blocks=opener_blocks) + os.pathsep + full_env.get("PATH", "")
        stdin = answers if isinstance(answers, bytes) else answers.encode("utf-8")
        for attempt in (1, 2):
            done = subprocess.run(command, cwd=self.path, input=stdin, capture_output=True, timeout=timeout,
                                  env=full_env, preexec_fn=preexec)
            result = Result(done.returncode, done.stdout.decode("utf-8", "replace"),
                            done.stderr.decode("utf-8", "replace"))
            # With both streams on pipes, a run that printed nothing never
            # ran: a start that Wine botched, tried once more.
            if not result.silent():
                break
            print(f"r15harness: attempt {attempt} printed nothing{result._silence()}", file=sys.stderr)
        return result


class Result:
    def __init__(self, code, out, err):
        self.code, self.out, self.err = code, out.replace("\r\n", "\n"), err.replace("\r\n", "\n")

    def __repr__(self):
        return f"Result(code={self.code}, out={self.out!r}, err={self.err!r}){self._silence()}"

    def silent(self):
        return WINDOWS and self.code != 0 and not self.out and not self.err

    def _silence(self):
        # The program's first line comes before anything that can fail, and
        # every failure is reported on stderr: only a program with neither
        # stream usable ends this way, which here means Wine's doing.
        if not WINDOWS or self.code == 0 or self.out or self.err:
            return ""
        return " -- printed nothing at all: Wine gave it no usable stdout or stderr, or never ran it"


class Case(unittest.TestCase):
    def wait_until(self, condition, what="the awaited state never came", timeout=60):
        deadline = time.monotonic() + timeout
        while not condition():
            self.assertLess(time.monotonic(), deadline, what)
            time.sleep(0.02)

    def assertSucceeded(self, result, out):
        self.assertEqual(result.code, 0, result)
        self.assertEqual(result.out, out, result)

    def assertFailed(self, result, out, err_part):
        self.assertNotEqual(result.code, 0, result)
        self.assertEqual(result.out, out, result)
        self.assertIn(err_part, result.err, result)


def run_in_console(folder, steps, timeout=60, titles=None, through_cmd=None):
    """Runs the program on a pseudo terminal (so Wine gives it a real console),
    as the terminal's foreground, and types each answer once its prompt has
    shown (or its condition, a function, holds). The console's titles, in
    the order it showed them, go to `titles` if given. `through_cmd` runs
    the program from Windows' cmd instead, after that command line, in the
    same console."""
    runner = shlex.split(os.environ.get("R15_RUNNER", ""))
    command = runner + [os.environ["R15LOOP"]]
    if through_cmd is not None:
        command = runner + ["cmd", "/c", through_cmd + "&" + os.path.basename(os.environ["R15LOOP"])]
        shutil.copy(os.environ["R15LOOP"], folder.path)
    path = folder.stub_opener() + os.pathsep + os.environ.get("PATH", "")
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(folder.path)
        os.execvpe(command[0], command, dict(os.environ, PATH=path))
    out = b""
    steps = list(steps)
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        trigger = steps[0][0] if steps else None
        if trigger is not None and (trigger() if callable(trigger) else trigger.encode("utf-8") in out):
            if WINDOWS:  # Wine's console loses what is typed before its read is under way; a terminal keeps it
                time.sleep(2)
            os.write(fd, steps.pop(0)[1].encode("utf-8"))
        ready, _, _ = select.select([fd], [], [], 0.2)
        if not ready:
            continue
        try:
            data = os.read(fd, 4096)
        except OSError:  # the terminal is gone: the program has ended
            break
        if not data:
            break
        out += data
    else:
        os.kill(pid, 9)
    _, status = os.waitpid(pid, 0)
    os.close(fd)
    # The console is drawn with escape sequences and CR CR LF line ends; it
    # shows its title as an OSC 0 sequence.
    text = out.decode("utf-8", "replace")
    if titles is not None:
        titles.extend(re.findall(r"\x1b\]0;([^\x07]*)\x07", text))
    text = re.sub(r"\x1b\][^\x07]*\x07", "", text)
    text = re.sub(r"\x1b\[[0-9;?]*[A-Za-z]", "", text)
    return os.waitstatus_to_exitcode(status), text.replace("\r", "")
