#!/usr/bin/env python3
"""Writes docs/levels.md: the table of every level (theme, mission, limit, the autopilot's time and
stars, set pieces) and a small top-down map of each (docs/maps/*.svg, drawn from the level's route).

The autopilot's figures come from the level runs of the test suite, which print one "level-run:" line
per level and car:
    python3 tools/leveldoc/make_level_docs.py build/dev/tests/rampway_tests
(or a saved output of those runs: `... --from-log runs.txt`)."""

import argparse
import json
import os
import re
import subprocess
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
RUN = re.compile(r"level-run: (\S+) (\S+) car (\d+) mission (\S+) limit (\S+) time (\S+) stars (\d+)")


def read_runs(text):
    runs = {}
    for line in text.splitlines():
        m = RUN.search(line)
        if m:
            scene, file_name, car, _, _, time, stars = m.groups()
            runs.setdefault((scene, file_name), []).append((int(car), float(time), int(stars)))
    return runs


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
    return found


def route_points(scene_file):
    with open(os.path.join(ROOT, "assets", "scenes", scene_file)) as f:
        content = json.load(f)
    for child in content["children"]:
        if child["name"] == "AutopilotPath":
            return [(p["position"][0], p["position"][2]) for p in child["children"]]
    return []


def map_svg(points, size=160, pad=10):
    xs, zs = [p[0] for p in points], [p[1] for p in points]
    span = max(max(xs) - min(xs), max(zs) - min(zs), 1)
    scale = (size - 2 * pad) / span
    # Seen from above with the start at the bottom: +Z is up the picture, +X to the right.
    pts = [(pad + (x - min(xs)) * scale, size - pad - (z - min(zs)) * scale) for x, z in points]
    path = " ".join(f"{x:.1f},{y:.1f}" for x, y in pts)
    sx, sy = pts[0]
    fx, fy = pts[-1]
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" viewBox="0 0 {size} {size}">'
            f'<rect width="{size}" height="{size}" fill="#20262e"/>'
            f'<polyline points="{path}" fill="none" stroke="#c9d1d9" stroke-width="5" stroke-linejoin="round"/>'
            f'<circle cx="{sx:.1f}" cy="{sy:.1f}" r="5" fill="#3fb950"/>'
            f'<circle cx="{fx:.1f}" cy="{fy:.1f}" r="5" fill="#f85149"/></svg>\n')


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("tests", nargs="?", help="the test binary that holds the level runs")
    ap.add_argument("--from-log", help="read the level runs from this saved output instead")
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
    for theme in sorted(os.listdir(os.path.join(ROOT, "assets", "levels"))):
        folder = os.path.join(ROOT, "assets", "levels", theme)
        if not os.path.isdir(folder):
            continue
        for number, file_name in enumerate(sorted(n for n in os.listdir(folder) if n.startswith("Level")), 1):
            stem = file_name[:-5]
            with open(os.path.join(folder, file_name)) as f:
                data = json.load(f)
            got = runs.get((theme, stem), [])
            picture = f"maps/{theme}_{stem}.svg"
            with open(os.path.join(ROOT, "docs", picture), "w") as f:
                f.write(map_svg(route_points(f"{theme}/{file_name}")))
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
                "route seen from above: green the start, red the finish.\n\n"
                "| theme | level | title | mission | limit | autopilot | set pieces | sky | map |\n"
                "|---|---|---|---|---|---|---|---|---|\n")
        f.write("\n".join(rows) + "\n")
    print(f"wrote docs/levels.md ({len(rows)} levels)")


if __name__ == "__main__":
    main()
