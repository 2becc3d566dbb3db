"""Every series is kept in R15历史 beside the log, and the next one is
compared with it on standard error."""
import os
import unittest

from r15harness import CALLS, COUNT_PROMPT, LOG, MODE_PROMPT, PREPARED, REPORT, START, Case, Folder, listing, progress, \
    report_line

KEPT = "R15历史"
COLUMNS = "次数,得分,平均频率(MHz)"


def run_mode(count, scores):
    return START + MODE_PROMPT + COUNT_PROMPT + progress(count) + REPORT + listing(scores)


READ_MODE = START + MODE_PROMPT + PREPARED + REPORT


def kept(f):
    folder = f.file(KEPT)
    return sorted(os.listdir(folder)) if os.path.isdir(folder) else []


def kept_text(f, name):
    with open(os.path.join(f.file(KEPT), name), encoding="utf-8-sig", newline="") as file:
        return file.read()


def scattered(centre, count):
    return [centre + (i * 7) % 11 - 5 for i in range(count)]


class History(Case):
    def series(self, f, scores):
        f.script(*(f"score {s}" for s in scores))
        if f.exists(CALLS):  # the stand-in counts its runs by its calls
            os.remove(f.file(CALLS))
        r = f.run(f"y\n{len(scores)}\n")
        self.assertSucceeded(r, run_mode(len(scores), scores))
        return r

    def test_the_second_series_is_compared_with_the_first(self):
        f = Folder()
        first = scattered(1500, 12)
        r = self.series(f, first)
        self.assertNotIn("与上次", r.err)
        self.assertEqual(len(kept(f)), 1)
        text = kept_text(f, kept(f)[0])
        self.assertTrue(text.startswith("r15loop 成绩记录,"), text)
        self.assertIn(",来源,循环", text)
        self.assertEqual(text.split("\r\n")[1:4], [COLUMNS, f"1,{first[0]},", f"2,{first[1]},"])

        r = self.series(f, scattered(1530, 12))
        self.assertEqual(len(kept(f)), 2)
        line = [line for line in r.err.splitlines() if line.startswith("与上次")]
        self.assertEqual(len(line), 1, r.err)
        self.assertIn("12 次）比较：得分比上次高 2.0%（95% 区间 +", line[0])

    def test_a_prepared_log_read_twice_is_kept_once(self):
        f = Folder()
        f.write(LOG, "".join(report_line(s) for s in (1500, 1490, 1510)))
        for _ in range(2):
            r = f.run("n\n\n")
            self.assertSucceeded(r, READ_MODE + listing([1500, 1490, 1510]))
            self.assertNotIn("与上次", r.err)
        self.assertEqual(len(kept(f)), 1)
        self.assertIn(",来源,读取文件", kept_text(f, kept(f)[0]))

    def test_an_unreadable_kept_file_is_skipped_with_one_line(self):
        f = Folder()
        self.series(f, [1500, 1490])
        os.makedirs(f.file(KEPT), exist_ok=True)
        bad = "29991231-000000000-00000000.csv"  # the newest by its name
        with open(os.path.join(f.file(KEPT), bad), "wb") as file:
            file.write(b"\xff\xfe garbage\r\n")
        r = self.series(f, [1480, 1470])
        skipped = [line for line in r.err.splitlines() if bad in line]
        self.assertEqual(len(skipped), 1, r.err)
        self.assertIn("已跳过成绩记录", skipped[0])
        self.assertIn("与上次", r.err)  # with the readable one
        self.assertEqual(len(kept(f)), 3)


if __name__ == "__main__":
    unittest.main()
