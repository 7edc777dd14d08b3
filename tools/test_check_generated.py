#!/usr/bin/env python3
"""Tests of tools/check_generated.py on a made-up tree with three stand-in generators: a clean tree
passes, and a changed, a stale and a missing file and a failing generator are each reported.

Usage: python3 tools/test_check_generated.py
"""
import pathlib
import sys
import tempfile
import textwrap
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import check_generated  # noqa: E402


def write(root, rel, text):
    path = root / rel
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(text)


GENERATOR = textwrap.dedent("""\
    import os
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "{up}", "assets", "{rel}")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    open(out, "w").write('{text}')
    """)


class CheckGeneratedTest(unittest.TestCase):
    def make_root(self, temp):
        root = pathlib.Path(temp)
        write(root, "tools/scenegen/make_scenes.py", GENERATOR.format(up="../..", rel="scenes/A.json", text="{}"))
        write(root, "tools/vehiclegen/make_vehicles.py", GENERATOR.format(up="../..", rel="prefabs/B.json", text="[]"))
        write(root, "tools/showcase.py", GENERATOR.format(up="..", rel="scenes/C.json", text="1"))
        write(root, "assets/scenes/A.json", "{}")
        write(root, "assets/prefabs/B.json", "[]")
        write(root, "assets/scenes/C.json", "1")
        write(root, "assets/scenes/build.json", '["A"]')
        return root

    def test_reports_each_kind_of_drift(self):
        # (change to the committed tree, expected report or None)
        cases = [
            (lambda root: None, None),
            (lambda root: write(root, "assets/scenes/A.json", "{ }"), "assets/scenes/A.json: differs"),
            (lambda root: write(root, "assets/prefabs/Old.json", "{}"), "assets/prefabs/Old.json: committed"),
            (lambda root: (root / "assets/scenes/C.json").unlink(), "assets/scenes/C.json: a generator"),
            (lambda root: write(root, "tools/showcase.py", "raise SystemExit(4)"), "tools/showcase.py failed"),
        ]
        for change, expected in cases:
            with self.subTest(expected=expected), tempfile.TemporaryDirectory() as temp:
                root = self.make_root(temp)
                change(root)
                problems = check_generated.check(root)
                if expected is None:
                    self.assertEqual(problems, [])
                else:
                    self.assertTrue(any(p.startswith(expected) for p in problems), problems)


if __name__ == "__main__":
    unittest.main()
