#!/usr/bin/env python3
"""Fails when a test name that ctest lists is not readable and stable: printed parameter values
("# GetParam() = 12-byte object <…>", which change from build to build), a parametrised case numbered
instead of named (".../3"), or the same name twice.

Usage: tools/check_test_names.py BUILD_DIR   (after the build: ctest discovers the names there)
"""
import re
import subprocess
import sys

NAME = re.compile(r"^\s*Test\s+#\d+:\s+(.*\S)\s*$")
NUMBERED = re.compile(r"/\d+$")


def problems_in(names):
    problems, seen = [], set()
    for name in names:
        if "GetParam()" in name or "#" in name:
            problems.append(f"{name}: prints its parameter value (use NO_PRETTY_VALUES)")
        elif NUMBERED.search(name):
            problems.append(f"{name}: numbered case (give INSTANTIATE_TEST_SUITE_P a name generator)")
        if name in seen:
            problems.append(f"{name}: listed twice")
        seen.add(name)
    return problems


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    listing = subprocess.run(["ctest", "--test-dir", sys.argv[1], "-N"], capture_output=True, text=True,
                             check=True).stdout
    names = [m.group(1) for m in map(NAME.match, listing.splitlines()) if m]
    if not names:
        print(f"no tests listed in {sys.argv[1]}", file=sys.stderr)
        return 1
    problems = problems_in(names)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
