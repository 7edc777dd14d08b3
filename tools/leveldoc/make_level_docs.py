#!/usr/bin/env python3
"""Writes docs/levels.md: the table of every level (theme, mission, limit, the autopilot's time and
stars, set pieces) and a small top-down map of each (docs/maps/*.png, drawn by the game's map view).

The autopilot's figures come from the level runs of the test suite, which print one "level-run:" line
per level and car:
    python3 tools/leveldoc/make_level_docs.py build/dev/tests/rampway_tests --game build/release/rampway
(or a saved output of those runs: `... --from-log runs.txt`)."""

import argparse
import json
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
RUN = re.compile(r"level-run: (\S+) (\S+) car (\d+) mission (\S+) limit (\S+) time (\S+) stars (\d+)")


def read_runs(text):
    runs = {}
    for line in text.splitlines():
        m = RUN.search(line)
        if m:
            scene, file_name, car, _, _, time, stars = m.groups()
            runs.setdefault((scene, file_name), []).append((int(car), float(time), int(stars)))
    return runs


# The stations of moving props and triggered hazards ("setpiece" on the road), as the table names them.
STATIONS = {"jump": "jump cameras", "arrows": "arrow panels", "spinners": "windmill and pendulum",
            "explosive": "explosive barrel", "doors": "opening doors", "helicopter": "helicopter",
            "collapse": "collapsing stack", "rolling": "rolling boulders", "barrels": "falling barrels",
            "crane": "crane and bulldozer", "plane": "plane taking off", "walkers": "passers-by"}


def set_pieces(road):
    """The level's set pieces, in the order they first come, from its road."""
    found = []
    width = 12.0

    def add(name):
        if name not in found:
            found.append(name)
    for piece in road:
        kind, args = piece[0], piece[1:]
        options = args[-1] if args and isinstance(args[-1], dict) else {}
        if kind == "width":
            width = float(args[0])
        elif kind == "kicker":
            add("jump")
        elif kind == "gap" and len(args) > 1 and args[1] >= 3:
            add("drop jump")
        elif kind == "straight" and options.get("barrier") == 0:
            add("narrow beam" if width < 10 else "open edge")
        elif kind == "turn" and options.get("barrier") == 0:
            add("open bend")
        elif kind == "turn" and abs(args[0]) >= 75:
            add("hairpin")
        elif kind == "slope" and args[1] >= 5:
            add("climb")
        elif kind == "crossing":
            add("traffic deck")
        elif kind == "patrol":
            add("sweeping block")
        elif kind == "park":
            add("parking bay")
        elif kind == "prop":
            add(options.get("type", "prop"))
        elif kind == "setpiece":
            add(STATIONS.get(args[0], args[0]))
    return found


def render_map(game, theme, number, picture):
    """The level from straight above, drawn by the game itself (its map view and a screenshot)."""
    with tempfile.TemporaryDirectory() as data:
        subprocess.run([game, "--data-dir", data, "--scene", theme, "--level", str(number), "--car", "1",
                        "--store-set", "sv_ipreftutorial=i:1", "--script", os.path.join(HERE, "map_view.txt"),
                        "--seconds", "2", "--window", "400x225", "--screenshot", picture, "--log-level", "error"],
                       check=True, env=dict(os.environ, SDL_VIDEODRIVER=os.environ.get("SDL_VIDEODRIVER", "offscreen"),
                                ALSOFT_DRIVERS=os.environ.get("ALSOFT_DRIVERS", "null")))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("tests", nargs="?", help="the test binary that holds the level runs")
    ap.add_argument("--from-log", help="read the level runs from this saved output instead")
    ap.add_argument("--game", help="the game (a release build is quicker), to draw each level's map")
    a = ap.parse_args()
    if a.from_log:
        with open(a.from_log) as f:
            text = f.read()
    elif a.tests:
        text = subprocess.run([a.tests, "--gtest_filter=Levels/LevelRunTest.*"], capture_output=True, text=True).stdout
    else:
        ap.error("give the test binary or --from-log")
    runs = read_runs(text)
    if not runs:
        sys.exit("no level runs found (\"level-run:\" lines)")
    os.makedirs(os.path.join(ROOT, "docs", "maps"), exist_ok=True)
    rows = []
    users = {name: {} for name in STATIONS.values()}  # set piece: {theme: [level numbers]}
    for theme in sorted(os.listdir(os.path.join(ROOT, "assets", "levels"))):
        folder = os.path.join(ROOT, "assets", "levels", theme)
        if not os.path.isdir(folder):
            continue
        for number, file_name in enumerate(sorted(n for n in os.listdir(folder) if n.startswith("Level")), 1):
            stem = file_name[:-5]
            with open(os.path.join(folder, file_name)) as f:
                data = json.load(f)
            got = runs.get((theme, stem), [])
            picture = f"maps/{theme}_{stem}.png"
            if a.game:
                render_map(a.game, theme, number, os.path.join(ROOT, "docs", picture))
            for piece in data["road"]:
                if piece[0] == "setpiece":
                    where = users.setdefault(STATIONS.get(piece[1], piece[1]), {}).setdefault(theme, [])
                    if number not in where:
                        where.append(number)
            timed = data["mission"] == "TimerBased"
            figures = "; ".join(f"car {car}: {time:.1f} s, {stars}★" for car, time, stars in sorted(got)) or "not run"
            rows.append(f"| {theme} | {number} | {data.get('title', '')} | {'timed' if timed else 'crash'} | "
                        f"{str(data['limit']) + ' s' if timed else '—'} | {figures} | "
                        f"{', '.join(set_pieces(data['road']))} | {data.get('sky', 'sunny')} | "
                        f"![map]({picture}) |")
    with open(os.path.join(ROOT, "docs", "levels.md"), "w") as f:
        f.write("# Levels\n\n"
                "Written by `tools/leveldoc/make_level_docs.py` from the level files (`assets/levels`) and the\n"
                "autopilot's runs in the test suite (`LevelRunTest`: car 1 on every level, car 7 with its trailer on\n"
                "the truck levels; a crash mission has no limit and always pays three stars). The maps are the\n"
                "game's own view of each level from straight above (the start at the bottom).\n\n"
                "| theme | level | title | mission | limit | autopilot | set pieces | sky | map |\n"
                "|---|---|---|---|---|---|---|---|---|\n")
        f.write("\n".join(rows) + "\n")
        f.write("\n## Props and hazards\n\nWhich levels have each station of moving props or triggered hazards "
                "(`setpiece` in a level file).\n\n| set piece | levels |\n|---|---|\n")
        for name, where in users.items():
            levels = "; ".join(f"{theme}: {', '.join(map(str, numbers))}" for theme, numbers in where.items())
            f.write(f"| {name} | {levels or '—'} |\n")
    print(f"wrote docs/levels.md ({len(rows)} levels)")


if __name__ == "__main__":
    main()
