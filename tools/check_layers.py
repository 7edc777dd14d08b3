#!/usr/bin/env python3
"""Fails on an #include that breaks the layers of the source tree.

The rules (docs/ARCHITECTURE.md explains them):
  1. The engine (src/platform) never includes the game (src/game).
  2. An engine subsystem includes only its own folders and those of the subsystems it depends on,
     directly or through them. The dependency list is the rw_subsystem(...) calls of the top
     CMakeLists.txt.
  3. No third-party header of the engine's back ends (Bullet, SDL, GL/epoxy, OpenAL, imgui) in a
     game header or a public engine header. Engine headers are public unless they sit under a
     detail/ folder or their file name starts with "Gl"; a public header includes no private one,
     and the game includes no private engine header.

Usage: tools/check_layers.py [--root DIR]   (exit 0 clean, 1 with one line per broken include)
"""
import pathlib
import re
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import checklib  # noqa: E402

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SUBSYSTEM = re.compile(r'^\s*rw_subsystem\(\s*(\w+)([^)]*)\)', re.MULTILINE)
THIRD_PARTY = [
    ("Bullet", re.compile(r'^(bt[A-Z]\w*\.h|Bullet(Collision|Dynamics|SoftBody)?/|LinearMath/)')),
    ("SDL", re.compile(r'^(SDL2?/|SDL[\w]*\.h)')),
    ("GL", re.compile(r'^(epoxy/|GL/|GLES\d*/|EGL/)')),
    ("OpenAL", re.compile(r'^AL/')),
    ("imgui", re.compile(r'^(imgui[\w]*\.h|backends/imgui)')),
]
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc"}


def parse_subsystems(cmake_text):
    """{subsystem: (folders, direct deps)} from the rw_subsystem calls."""
    subsystems = {}
    for name, rest in SUBSYSTEM.findall(cmake_text):
        words = rest.split()
        sections = {"FOLDERS": [], "DEPS": [], "LIBS": []}
        current = None
        for word in words:
            if word in sections:
                current = word
            elif current:
                sections[current].append(word)
        subsystems[name] = (sections["FOLDERS"] or [name], sections["DEPS"])
    return subsystems


def closure(subsystems, name):
    seen, todo = [], [name]
    while todo:
        item = todo.pop()
        if item not in seen:
            seen.append(item)
            todo.extend(subsystems.get(item, ((), ()))[1])
    return seen


def is_private_engine_header(rel):
    """rel: a path under src/, like platform/render/GlRenderer.h."""
    parts = rel.split("/")
    return parts[0] == "platform" and ("detail" in parts[:-1] or parts[-1].startswith("Gl"))


def third_party_name(target):
    for name, pattern in THIRD_PARTY:
        if pattern.search(target):
            return name
    return None


def check(root):
    src = root / "src"
    subsystems = parse_subsystems((root / "CMakeLists.txt").read_text())
    if not subsystems:
        return [f"CMakeLists.txt: no rw_subsystem(...) calls found"]
    owner = {}  # folder of src/platform -> subsystem
    for name, (folders, _) in subsystems.items():
        for folder in folders:
            owner[folder] = name
    problems = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
            continue
        rel = path.relative_to(src).as_posix()
        parts = rel.split("/")
        in_engine = parts[0] == "platform"
        in_game = parts[0] == "game"
        is_header = path.suffix in {".h", ".hpp"}
        public_engine_header = in_engine and is_header and not is_private_engine_header(rel)
        allowed_folders = None
        if in_engine:
            folder = parts[1]
            if folder not in owner:
                problems.append(f"src/{rel}: folder src/platform/{folder} belongs to no rw_subsystem")
                continue
            allowed = closure(subsystems, owner[folder])
            allowed_folders = {f for sub in allowed for f in subsystems[sub][0]}
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = match.group(2)
            where = f"src/{rel}:{number}"
            target_parts = target.split("/")
            if in_engine and target_parts[0] == "game":
                problems.append(f"{where}: the engine includes the game ({target})")
            if in_engine and target_parts[0] == "platform" and len(target_parts) > 2:
                if target_parts[1] not in allowed_folders:
                    problems.append(
                        f"{where}: {owner[parts[1]]} includes {target}, but "
                        f"{owner.get(target_parts[1], target_parts[1])} is not among its dependencies "
                        f"({', '.join(closure(subsystems, owner[parts[1]]))})")
            library = third_party_name(target) if match.group(1) == "<" else None
            if library and (public_engine_header or (in_game and is_header)):
                kind = "a game header" if in_game else "a public engine header"
                problems.append(f"{where}: {kind} includes the {library} header {target}")
            if target_parts[0] == "platform" and is_private_engine_header(target):
                if public_engine_header:
                    problems.append(f"{where}: a public engine header includes the private {target}")
                elif in_game:
                    problems.append(f"{where}: the game includes the private engine header {target}")
    return problems


def main():
    return checklib.run(__doc__, check, "include(s) break the layers")


if __name__ == "__main__":
    sys.exit(main())
