"""What the source checks under tools/ share: the command line (--root, the repository by default)
and the report (one line per problem, a count on stderr, exit status 1 when there is any)."""
import argparse
import pathlib
import sys


def run(doc, check, what):
    """Runs `check(root)` (a list of problem lines) and reports; `what` names a problem in the count."""
    parser = argparse.ArgumentParser(description=doc.splitlines()[0])
    parser.add_argument("--root", type=pathlib.Path,
                        default=pathlib.Path(__file__).resolve().parent.parent)
    args = parser.parse_args()
    problems = check(args.root.resolve())
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} {what}", file=sys.stderr)
        return 1
    return 0
