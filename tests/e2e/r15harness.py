"""Runs the built r15loop in a fresh folder beside a stand-in benchmark.

Environment: R15LOOP (the program), FAKE_R15 (the stand-in), R15_TEST_TMP
(where folders are made) and, for a cross build, R15_RUNNER (a command put
in front of both, such as "wine").
"""
import os
import shlex
import shutil
import subprocess
import tempfile
import unittest

BENCHMARK = "CINEBENCH Windows 64 Bit.exe"
LOG = "pyR15.txt"
CALLS = "fake_r15_calls.txt"
SCRIPT = "fake_r15_script.txt"

START = "请将此脚本放到R15根目录中\n"
MODE_PROMPT = "输入y开始循环，输入n读取文件"
COUNT_PROMPT = "请输入R15循环的次数 \n"
PREPARED = "请将txt文本文档改名为pyR15 将会自动生成\n输入任意值开始生成"
REPORT = "正在生成曲线图\n"


def report_line(score):
    return f"Rendering (Multiple CPU):  {score} pts\n"


def listing(scores):
    return "".join(f"第 {i + 1} 次得分：{s}\n" for i, s in enumerate(scores))


def progress(count):
    return "".join(f"已经完成第 {r} 次\n" for r in range(1, count))


class Folder:
    """A fresh folder whose path holds blanks and Chinese characters."""

    def __init__(self, name="跑分 测试 folder", benchmark=True):
        base = os.environ.get("R15_TEST_TMP") or tempfile.gettempdir()
        os.makedirs(base, exist_ok=True)
        self.path = os.path.join(tempfile.mkdtemp(dir=base, prefix="r15 "), name)
        os.makedirs(self.path)
        if benchmark:
            shutil.copy(os.environ["FAKE_R15"], self.file(BENCHMARK))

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

    def run(self, answers, args=(), env=None, timeout=120):
        runner = shlex.split(os.environ.get("R15_RUNNER", ""))
        command = runner + [os.environ["R15LOOP"], *args]
        full_env = dict(os.environ, **(env or {}))
        stdin = answers if isinstance(answers, bytes) else answers.encode("utf-8")
        done = subprocess.run(command, cwd=self.path, input=stdin, capture_output=True, timeout=timeout, env=full_env)
        return Result(done.returncode, done.stdout.decode("utf-8", "replace"), done.stderr.decode("utf-8", "replace"))


class Result:
    def __init__(self, code, out, err):
        self.code, self.out, self.err = code, out.replace("\r\n", "\n"), err.replace("\r\n", "\n")

    def __repr__(self):
        return f"Result(code={self.code}, out={self.out!r}, err={self.err!r})"


class Case(unittest.TestCase):
    def assertSucceeded(self, result, out):
        self.assertEqual(result.code, 0, result)
        self.assertEqual(result.out, out, result)

    def assertFailed(self, result, out, err_part):
        self.assertNotEqual(result.code, 0, result)
        self.assertEqual(result.out, out, result)
        self.assertIn(err_part, result.err, result)
