"""The Windows zip: what it holds, and that its README tells a newcomer
about the page, its buttons and figures, the answers, stopping midway,
Windows' warning and the licence."""
import os
import unittest
import zipfile


class PackageZip(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        path = os.environ["R15_ZIP"]
        if not os.path.exists(path):
            raise AssertionError(f"{path} is missing: build the package target first")
        with zipfile.ZipFile(path) as z:
            # Under the zip's top folder, whatever it is called.
            cls.files = {name.split("/", 1)[1]: z.read(name) for name in z.namelist() if not name.endswith("/")}

    def test_holds_the_program_its_readme_and_the_licence(self):
        self.assertEqual(sorted(self.files), ["LICENSE.txt", "README-zh-en.txt", "r15loop.exe"])
        self.assertTrue(self.files["r15loop.exe"].startswith(b"MZ"))
        with open(os.environ["R15_LICENSE"], "rb") as f:
            self.assertEqual(self.files["LICENSE.txt"], f.read())

    def test_readme_is_for_notepad_and_covers_what_a_newcomer_meets(self):
        raw = self.files["README-zh-en.txt"]
        self.assertTrue(raw.startswith(b"\xef\xbb\xbf"), "no byte-order mark")
        self.assertNotIn(b"\n", raw.replace(b"\r\n", b""), "a line end that is not CRLF")
        text = raw.decode("utf-8-sig")
        for what, wanted in [("the page", "R15曲线图.html"), ("the verdict", "97%"), ("the exports", "下载 CSV"),
                             ("Ctrl-C", "Ctrl-C"), ("the key pause", "任意键"), ("the licence", "LICENSE.txt"),
                             ("the licence's kind", "MIT"), ("kept awake", "睡眠"), ("all five buttons", "五个按钮"),
                             ("the last button", "复制 BBCode"), ("the CSV's clock column", "次数,得分,平均频率(MHz)"),
                             ("the clock reading", "得分随频率下降"), ("few runs", "仅供参考"),
                             ("only y starts runs", "只有小写的 y"), ("the unsigned program's warning", "SmartScreen")]:
            with self.subTest(what):
                self.assertIn(wanted, text)
        for half in text.split("【English】"):
            with self.subTest("both languages name the page and Ctrl-C"):
                self.assertIn("R15曲线图.html", half)
                self.assertIn("Ctrl-C", half)


if __name__ == "__main__":
    unittest.main()
