#!/usr/bin/env python3
"""Fails when the committed assets differ from what the generators write.

Copies tools/ and assets/ to a temporary directory, removes every generated file there (all JSON
under assets/scenes and assets/prefabs except the hand-written ones below), runs each generator in
the copy and compares the result with the committed assets byte for byte. Reports a file that
differs, a committed file no generator writes, and a generated file that is not committed.

Usage: tools/check_generated.py [--root DIR]   (assets/scenes/GENERATED.md and
assets/prefabs/GENERATED.md say which tool writes which file)
"""
import filecmp
import pathlib
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import checklib  # noqa: E402

# Run in this order (a later one may read what an earlier one wrote).
GENERATORS = [
    "tools/scenegen/make_scenes.py",
    "tools/vehiclegen/make_vehicles.py",
    "tools/showcase.py",
]
GENERATED_FOLDERS = ["assets/scenes", "assets/prefabs"]
# Files in the generated folders that people edit by hand.
HAND_WRITTEN = {"assets/scenes/build.json"}


def files_under(folder):
    return {p.relative_to(folder).as_posix() for p in folder.rglob("*") if p.is_file()}


def check(root):
    problems = []
    with tempfile.TemporaryDirectory(prefix="rampway-generated-") as temp:
        copy = pathlib.Path(temp)
        shutil.copytree(root / "tools", copy / "tools", ignore=shutil.ignore_patterns("__pycache__"))
        shutil.copytree(root / "assets", copy / "assets")
        for folder in GENERATED_FOLDERS:
            for path in (copy / folder).rglob("*.json"):
                if path.relative_to(copy).as_posix() not in HAND_WRITTEN:
                    path.unlink()
        for generator in GENERATORS:
            run = subprocess.run([sys.executable, generator], cwd=copy, capture_output=True, text=True)
            if run.returncode != 0:
                problems.append(f"{generator} failed ({run.returncode}): {run.stderr.strip()}")
        committed = files_under(root / "assets")
        generated = files_under(copy / "assets")
        for rel in sorted(committed | generated):
            name = f"assets/{rel}"
            if rel not in generated:
                problems.append(f"{name}: committed, but no generator writes it (stale, or add it to "
                                f"the hand-written files of tools/check_generated.py)")
            elif rel not in committed:
                problems.append(f"{name}: a generator writes it, but it is not committed")
            elif not filecmp.cmp(root / "assets" / rel, copy / "assets" / rel, shallow=False):
                problems.append(f"{name}: differs from what the generators write (edit the generator, "
                                f"not the file, and regenerate)")
    return problems


def main():
    return checklib.run(__doc__, check, "generated file(s) out of date")


if __name__ == "__main__":
    sys.exit(main())
