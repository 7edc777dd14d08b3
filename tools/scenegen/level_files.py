"""Reads the level files (assets/levels/<theme>/LevelNN.json) and builds each level's object from its
road: the pieces are walked in order with the Track cursor, and the gates, props and hazards are put
where the cursor is when the road names them."""

import json
import os

import levels
import stations
from track import Track, r3

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
LEVELS_DIR = os.path.join(ROOT, "assets", "levels")

MISSIONS = ("TimerBased", "Crash")
SKIES = ("sunny", "sunny2", "rainy", "night", "skybox_1", "skybox_2", "skybox_3", "skybox_4")


class LevelError(Exception):
    pass


class Walk:
    """A level being built: the road cursor, the route marks and the objects placed along it."""

    def __init__(self, path, theme):
        self.path = path
        self.theme = theme
        self.track = Track((0, levels.HEIGHT, 0), 0)
        self.marks = []
        self.objects = []
        self.saves = 0
        self.parking = []
        self.pieces = set()
        self.setpieces = []


def _split(args):
    if args and isinstance(args[-1], dict):
        return list(args[:-1]), dict(args[-1])
    return list(args), {}


def piece_marker(w):
    w.marks.append((w.track.point_ahead(0), w.track.yaw))


def piece_save(w, ahead=0.0):
    name = "SavePoint_" + chr(ord("A") + w.saves)
    w.saves += 1
    w.objects.append(levels.save_point(w.track, name, ahead))


def piece_finish(w, ahead=2.0):
    w.objects.append(levels.finish(w.track, ahead))


def piece_park(w, length=24.0):
    objs, bay = levels.parking_bay(w.track, length)
    w.objects += objs
    w.parking.append(f"{w.path}/{bay}")


def piece_width(w, metres):
    w.track.width = float(metres)


def piece_crossing(w, length, width, turn, cars):
    w.objects += levels.crossing(w.track, length, width, turn, [tuple(c) for c in cars])


def piece_patrol_trigger(w, name, ahead=2.0, gate=None):
    w.objects.append(levels.patrol_trigger(w.track, w.path, name, ahead, gate))


def piece_patrol(w, name, ahead=30.0, side=(-4.5, 4.5), speed=5.0, size=3.0, up=1.5):
    w.objects += levels.patrol(w.track, w.path, name, ahead, side, speed, size, up)


def piece_setpiece(w, kind, ahead=0.0):
    """A station of moving props or triggered hazards (stations.STATIONS), `ahead` m on from here."""
    if kind not in stations.STATIONS:
        raise TypeError(f"unknown set piece \"{kind}\" (one of {', '.join(sorted(stations.STATIONS))})")
    if kind == "walkers" and round(w.track.yaw) % 360:
        # Passers-by turn round to the world's main directions: their promenade runs as the road starts.
        raise TypeError("passers-by walk only where the road runs as it starts (yaw 0)")
    name = f"SetPiece{len(w.setpieces) + 1}_{kind}"
    site = stations.Site(f"{w.path}/{name}", y=w.track.y)
    children = stations.side_decks(site, kind, w.track.width / 2) + stations.STATIONS[kind](site, 0.0)
    t = w.track
    w.objects.append({"name": name, "position": r3(t.point_ahead(ahead)), "rotation": [0, t.yaw, 0],
                      "components": [], "children": children})
    w.setpieces.append(kind)


def piece_prop(w, **options):
    w.objects.append(levels.prop(w.track, w.path, **options))


ROAD = {"straight": lambda w, *a, **k: w.track.straight(*a, **k),
        "slope": lambda w, *a: w.track.slope(*a),
        "kicker": lambda w, *a: w.track.kicker(*a),
        "gap": lambda w, *a: w.track.gap(*a),
        "turn": lambda w, *a, **k: w.track.turn(*a, **k),
        "width": piece_width}
PLACED = {"marker": piece_marker, "save": piece_save, "finish": piece_finish, "park": piece_park,
          "crossing": lambda w, **k: piece_crossing(w, **k), "patrol_trigger": piece_patrol_trigger,
          "patrol": piece_patrol, "prop": piece_prop, "setpiece": piece_setpiece}


def read_level(theme, file_name):
    rel = f"assets/levels/{theme}/{file_name}"
    with open(os.path.join(ROOT, rel)) as f:
        try:
            data = json.load(f)
        except json.JSONDecodeError as e:
            raise LevelError(f"{rel}: {e}")
    data["_source"] = rel
    return data


def level_files(theme):
    folder = os.path.join(LEVELS_DIR, theme)
    return sorted(n for n in os.listdir(folder) if n.startswith("Level") and n.endswith(".json"))


def build_level(theme, index, data, style):
    """The level object (name, LevelData, children) of a level file's data."""
    src = data["_source"]
    name = f"Level{index}"
    path = f"Levels/{name}"
    mission = data.get("mission")
    if mission not in MISSIONS:
        raise LevelError(f"{src}: \"mission\" must be one of {', '.join(MISSIONS)}")
    sky = data.get("sky", "sunny")
    if sky not in SKIES:
        raise LevelError(f"{src}: \"sky\" must be one of {', '.join(SKIES)}")
    limit = data.get("limit", 0)
    if mission == "TimerBased" and not (isinstance(limit, (int, float)) and limit > 0):
        raise LevelError(f"{src}: a TimerBased level needs a \"limit\" in seconds")
    w = Walk(path, theme)
    start = levels.start_point(w.track)
    for i, piece in enumerate(data.get("road", [])):
        if not isinstance(piece, list) or not piece or not isinstance(piece[0], str):
            raise LevelError(f"{src}: road piece {i + 1} must be [\"kind\", arguments…]")
        kind, (args, options) = piece[0], _split(piece[1:])
        fn = ROAD.get(kind) or PLACED.get(kind)
        if not fn:
            raise LevelError(f"{src}: road piece {i + 1}: unknown kind \"{kind}\"")
        try:
            fn(w, *args, **options)
        except TypeError as e:
            raise LevelError(f"{src}: road piece {i + 1} (\"{kind}\"): {e}")
        w.pieces.add(kind)
    if not any(o["name"] == "Finish" for o in w.objects):
        raise LevelError(f"{src}: the road has no \"finish\" or \"park\"")
    t = w.track
    fail = levels.fail_volume(t, path)
    children = ([levels.atmosphere(data.get("light", sky), style), start] + t.objects + t.pillars(style=style) +
                w.objects + [levels.marker_chain(w.marks, path), fail, t.autopilot_path()] +
                levels.scenery(t, data.get("seed", index), style))
    level_data = {"type": "LevelData", "enum_missionType": mission, "mt_startPosition": f"{path}/Start",
                  "mf_timer": [limit], "Skyboxsky": sky, "levelFailCollider": f"{path}/FailVolume"}
    if w.parking:
        level_data["mi_numberOfParkings"] = len(w.parking)
        level_data["mg_parkingPathArray"] = w.parking
    return name, {"components": [level_data], "children": children}


def theme_levels(theme, style):
    """(level object name, include name, content, level file data) for each level file of a theme."""
    out = []
    for i, file_name in enumerate(level_files(theme)):
        data = read_level(theme, file_name)
        name, content = build_level(theme, i + 1, data, style)
        out.append((name, f"{theme}/{file_name[:-5]}", content, data))
    return out
