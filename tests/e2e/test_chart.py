"""The chart stage: the page written, replaced, kept on failures, and opened."""
import json
import os
import re
import resource
import signal
import unittest

from r15harness import LOG, MODE_PROMPT, PAGE, PREPARED, REPORT, START, WINDOWS, Case, Folder, listing, report_line

PREPARED_MODE = START + MODE_PROMPT + PREPARED + REPORT


def page_data(page):
    """The data object that the page's script draws from."""
    found = re.search(rb'<script type="application/json" id="r15-data">(.*?)</script>', page, re.S)
    return json.loads(found.group(1).decode("utf-8"))


def prepared(folder, scores, opener=0, **kw):
    folder.write(LOG, "".join(report_line(s) for s in scores))
    return folder.run("n\n\n", opener=opener, **kw)


def limit_writes_to_one_block():
    # Root ignores folder permissions, but not a file size limit.
    signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
    resource.setrlimit(resource.RLIMIT_FSIZE, (512, 512))


class ChartStage(Case):
    def test_page_is_written_in_utf8_and_opened_once(self):
        cases = [
            ("typical", [1501, 1490, 1488]),
            ("empty list", []),
            ("single score", [1450]),
            ("above the bound, negative and huge", [3000, -7, int(1e308), -int(1e308)]),
        ]
        for what, scores in cases:
            with self.subTest(what):
                f = Folder()
                r = prepared(f, scores)
                self.assertSucceeded(r, PREPARED_MODE + listing(scores))
                self.assertEqual(f.opened(), [(f.path, PAGE)])
                page = f.read(PAGE)
                text = page.decode("utf-8")
                self.assertTrue(text.startswith("<!DOCTYPE html>"))
                self.assertIn('<meta charset="utf-8">', text)
                for name in ["循环次数", "得分", "R15循环跑分成绩"]:
                    self.assertIn(name, text)
                self.assertIsNone(re.search(r"\b(src|href)\s*=|url\(|@import|\b(NaN|Infinity)\b|\binf\b", text))
                data = page_data(page)
                self.assertEqual(data["scores"], scores)
                self.assertEqual(data["chart"]["bound"], "2500")
                self.assertEqual(data["chart"]["background"], "#9AC0CD")
                self.assertEqual(data["stats"] is None, not scores)
                # The script draws both views into their boxes.
                for box in ['<svg id="r15-chart"', '<svg id="r15-fitted"']:
                    self.assertIn(box, text)

    def test_header_names_the_processor_count_the_os_reports(self):
        f = Folder()
        r = prepared(f, [1500, 1490])
        self.assertSucceeded(r, PREPARED_MODE + listing([1500, 1490]))
        text = f.read(PAGE).decode("utf-8")
        header = text[text.index('<header id="r15-context">'):text.index("</header>")]
        self.assertIn(f'<span class="processors">{os.cpu_count()} 个逻辑处理器</span>', header)
        self.assertRegex(header, r'<span class="made">生成于 \d{4}-\d\d-\d\d \d\d:\d\d')
        self.assertRegex(header, r'<span class="os">系统 (Linux|Windows) ')
        # A prepared log: the run times are not known.
        self.assertRegex(text, r'id="r15-run-times"[^>]*><span class="v">未知</span>')

    def test_run_mode_times_the_runs(self):
        f = Folder()
        f.script("sleep 400\nscore 1500")
        r = f.run("y\n2\n")
        self.assertEqual(r.code, 0, r)
        text = f.read(PAGE).decode("utf-8")
        shown = re.search(r'id="r15-run-times"[^>]*><span class="v">共 ([\d.]+) 秒，平均每次 ([\d.]+) 秒</span>', text)
        self.assertIsNotNone(shown, text[text.index('id="r15-run-times"') - 80:][:400])
        total, mean = float(shown.group(1)), float(shown.group(2))
        self.assertGreaterEqual(total, 0.8)
        self.assertAlmostEqual(mean, total / 2, delta=0.01)
        self.assertLess(total, 30)

    @unittest.skipIf(WINDOWS, "the Windows shell has succeeded once the browser starts; see test_windows")
    def test_opener_failure_ends_with_status_1_and_keeps_the_page(self):
        f = Folder()
        r = prepared(f, [1500, 1400], opener=3)
        self.assertFailed(r, PREPARED_MODE + listing([1500, 1400]), "xdg-open")
        self.assertEqual(r.code, 1, r)
        self.assertIn(PAGE, r.err)
        self.assertIn("3", r.err)
        self.assertEqual(f.opened(), [(f.path, PAGE)])
        self.assertEqual(page_data(f.read(PAGE))["scores"], [1500, 1400])

    @unittest.skipIf(WINDOWS, "the Windows shell has succeeded once the browser starts; see test_windows")
    def test_missing_opener_ends_with_status_1_and_keeps_the_page(self):
        f = Folder()
        empty_bin = os.path.join(f.base, "no-opener")
        os.makedirs(empty_bin)
        r = prepared(f, [1500], opener=None, env={"PATH": empty_bin})
        self.assertFailed(r, PREPARED_MODE + listing([1500]), "xdg-open")
        self.assertEqual(r.code, 1, r)
        self.assertTrue(f.exists(PAGE))

    @unittest.skipIf(WINDOWS, "the Windows shell has succeeded once the browser starts; see test_windows")
    def test_each_way_the_opener_fails_has_its_own_report(self):
        cases = [
            ({"status": 3}, "错误：“xdg-open”未能打开曲线图页面“{page}”：退出状态 3（页面已写好）\n"),
            ({"signal": "TERM"}, f"错误：“xdg-open”未能打开曲线图页面“{{page}}”：被信号 {int(signal.SIGTERM)} 终止（页面已写好）\n"),
            (None, "错误：无法启动“xdg-open”来打开曲线图页面“{page}”：没有那个文件或目录\n"),
        ]
        for stub, report in cases:
            with self.subTest(stub=stub):
                f = Folder()
                # The page by its full path, which says where to find it.
                page = os.path.join(f.path, PAGE)
                report = report.format(page=page) + f"请直接用浏览器打开“{page}”查看曲线图\n"
                bin_dir = f.stub_opener(**stub) if stub else os.path.join(f.base, "no-opener")
                r = prepared(f, [1500], opener=None, env={"PATH": bin_dir})
                self.assertEqual((r.code, r.out, r.err), (1, PREPARED_MODE + listing([1500]), report))
                self.assertTrue(f.exists(PAGE))

    def test_second_start_replaces_the_page(self):
        f = Folder()
        self.assertEqual(prepared(f, [1500, 1510]).code, 0)
        r = prepared(f, [1300])
        self.assertSucceeded(r, PREPARED_MODE + listing([1300]))
        self.assertEqual(page_data(f.read(PAGE))["scores"], [1300])
        self.assertEqual(sorted(os.listdir(f.path)), sorted(["CINEBENCH Windows 64 Bit.exe", LOG, PAGE, "R15历史"]))
        self.assertEqual(len(f.opened()), 2)

    def test_failed_write_keeps_the_earlier_page_and_opens_nothing(self):
        f = Folder()
        self.assertEqual(prepared(f, [1500, 1510]).code, 0)
        earlier = f.read(PAGE)
        r = prepared(f, [1300] * 50, preexec=limit_writes_to_one_block)
        self.assertFailed(r, PREPARED_MODE + listing([1300] * 50), PAGE)
        self.assertEqual(f.read(PAGE), earlier)
        self.assertEqual(sorted(os.listdir(f.path)), sorted(["CINEBENCH Windows 64 Bit.exe", LOG, PAGE, "R15历史"]))
        self.assertEqual(len(f.opened()), 1)

    def test_run_mode_ends_with_the_page_of_this_series(self):
        f = Folder()
        f.script("score 1501.25", "score 1490.7", "score 1488")
        r = f.run("y\n3\n")
        self.assertEqual(r.code, 0, r)
        self.assertEqual(page_data(f.read(PAGE))["scores"], [1501, 1490, 1488])
        self.assertEqual(f.opened(), [(f.path, PAGE)])


if __name__ == "__main__":
    unittest.main()
