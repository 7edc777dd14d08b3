#!/usr/bin/env python3
"""Fails when a test suite that opens a GL context is missing from RW_GL_SUITES.

The GL driver keeps memory for the life of the process, so the leak checker reports it at the end
of every test that made a context; tests/CMakeLists.txt runs the suites named in RW_GL_SUITES with
the leak check off. A test that makes a context calls RW_REQUIRE_GL() first, in its body or in its
fixture's; this check finds the suite of every such test and names the ones the list leaves out.

Usage: tools/check_gl_suites.py [--root DIR]
"""
import pathlib
import re
import sys

TEST_START = re.compile(r"^\s*TEST(?:_F|_P)?\(\s*(\w+)\s*,\s*(\w+)\s*\)", re.M)
FIXTURE_START = re.compile(r"^\s*(?:class|struct)\s+(\w+)\s*(?:final\s*)?:", re.M)
GL_LIST = re.compile(r'set\(RW_GL_SUITES\s+"([^"]*)"\)')


def gl_suites_in(source: str):
    """Suites of the tests in `source` that call RW_REQUIRE_GL, in their body or their fixture's."""
    marks = sorted(list(TEST_START.finditer(source)) + list(FIXTURE_START.finditer(source)), key=lambda m: m.start())
    gl_fixtures = set()
    for i, m in enumerate(marks):
        end = marks[i + 1].start() if i + 1 < len(marks) else len(source)
        calls_gl = "RW_REQUIRE_GL(" in source[m.end():end]
        if m.re is FIXTURE_START:
            if calls_gl:
                gl_fixtures.add(m.group(1))
        elif calls_gl or m.group(1) in gl_fixtures:
            yield m.group(1), m.group(2)


def main(argv):
    root = pathlib.Path(argv[argv.index("--root") + 1]) if "--root" in argv else pathlib.Path(__file__).resolve().parents[1]
    listed = GL_LIST.search((root / "tests" / "CMakeLists.txt").read_text())
    if not listed:
        print("tests/CMakeLists.txt: no set(RW_GL_SUITES \"…\") line")
        return 1
    suites = {entry.split(".")[0] for entry in listed.group(1).split(":") if entry}
    missing = {}
    for path in sorted((root / "tests").rglob("*.cpp")):
        for suite, test in gl_suites_in(path.read_text(errors="replace")):
            if suite not in suites:
                missing.setdefault(suite, f"{path.relative_to(root)} ({test})")
    for suite, where in sorted(missing.items()):
        print(f"{where}: suite {suite} opens a GL context but is not in RW_GL_SUITES (tests/CMakeLists.txt)")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
