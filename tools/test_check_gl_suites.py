#!/usr/bin/env python3
"""Tests of tools/check_gl_suites.py on a made-up tests folder: a GL test in a listed suite passes,
one that calls RW_REQUIRE_GL in its body or through its fixture is reported when its suite is not
listed, and a test without GL needs no entry.

Usage: python3 tools/test_check_gl_suites.py
"""
import contextlib
import io
import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import check_gl_suites  # noqa: E402

BODY_GL = "TEST_F(PixelTest, Draws) {\n    RW_REQUIRE_GL();\n    openWindow();\n}\n"
FIXTURE_GL = ("class SkyTest : public RenderFixture {\nprotected:\n    void open() {\n        RW_REQUIRE_GL();\n"
              "    }\n};\nTEST_F(SkyTest, Clouds) {\n    open();\n}\n")
NO_GL = "TEST(Maths, Adds) {\n    EXPECT_EQ(1 + 1, 2);\n}\n"


class CheckGlSuitesTest(unittest.TestCase):
    def run_on(self, listed, sources):
        with tempfile.TemporaryDirectory() as temp:
            root = pathlib.Path(temp)
            (root / "tests").mkdir()
            (root / "tests" / "CMakeLists.txt").write_text(f'set(RW_GL_SUITES "{listed}")\n')
            for i, text in enumerate(sources):
                (root / "tests" / f"T{i}Test.cpp").write_text(text)
            out = io.StringIO()
            with contextlib.redirect_stdout(out):
                rc = check_gl_suites.main(["--root", str(root)])
            return rc, out.getvalue()

    def test_listed_suites_and_tests_without_gl_pass(self):
        self.assertEqual(self.run_on("PixelTest.*:SkyTest.*", [BODY_GL, FIXTURE_GL, NO_GL])[0], 0)

    def test_a_gl_test_in_a_suite_left_out_is_named(self):
        for name, source, suite in [("body", BODY_GL, "PixelTest"), ("fixture", FIXTURE_GL, "SkyTest")]:
            with self.subTest(name):
                rc, out = self.run_on("OtherTest.*", [source, NO_GL])
                self.assertEqual(rc, 1)
                self.assertIn(f"suite {suite} opens a GL context", out)
                self.assertNotIn("Maths", out)


if __name__ == "__main__":
    unittest.main()
