"""The levels of theme 1, laid out with the Track cursor."""

import math

from track import Track, box_collider, renderer, r3, yaw_vec

HEIGHT = 20.0


def marker_chain(track_points, parent_path):
    """Route markers: a PathIndicator whose children are named with the index of the marker after them."""
    markers = []
    for i, (p, yaw) in enumerate(track_points):
        markers.append({
            "name": str(i + 1), "position": r3((p[0], p[1] + 3.2, p[2])), "rotation": [0, yaw, 0],
            "components": [box_collider((12, 6.4, 2), trigger=True),
                           renderer({"generator": "box", "size": [10.5, 0.35, 0.35], "center": [0, 2.6, 0]}, ["Marker"],
                                    shadows=False),
                           {"type": "PathIndicatorTrigger"}],
            "children": [{"name": "Arrow", "position": [0, -3.15, 0], "rotation": [0, 0, 0],
                          "components": [renderer({"generator": "plane", "size": [4, 5]}, ["Arrow"], shadows=False)]}] +
                        # slim posts carry the bar, so the marker reads as a gate over the road
                        [{"name": f"Post{side}", "position": [x, -0.3, 0], "components": [
                            renderer({"generator": "cylinder", "radius": 0.1, "height": 5.8, "segments": 8}, ["Metal"],
                                     shadows=False)]} for side, x in (("L", -5.25), ("R", 5.25))]})
    return {"name": "Route", "components": [{"type": "PathIndicator",
                                             "script_pathArray": [f"{parent_path}/Route/{i + 1}" for i in range(len(markers))]}],
            "children": markers}


def save_point(track, name, ahead=0.0):
    """A save-point gate. Its own position is where a continue puts the car back: on the road, a little
    above it, facing along the road; the trigger box and the flag stand over it."""
    lift, height = 0.8, 6.0
    up = height / 2 - lift  # from the car's place to the middle of the gate
    flag = [{"name": "Pole", "position": r3((-6.8, up, 0)), "components": [
                renderer({"generator": "cylinder", "radius": 0.12, "height": 6, "segments": 8}, ["Metal"])]},
            {"name": "Flag", "position": r3((-6.0, up + 2.2, 0)), "components": [
                renderer({"generator": "box", "size": [1.6, 1.0, 0.05]}, [{"base": "Glow", "_Color": [0.2, 0.7, 1, 1]}],
                         shadows=False)]}]
    return track.gate_here(name, [{"type": "SavePoint"}], ahead, height=height, children=flag, lift=lift)


def finish(track):
    kids = [{"name": "Banner", "position": [0, 3.0, 0], "components": [
                renderer({"generator": "box", "size": [14, 1.4, 0.4]}, ["Checker"])]},
            {"name": "PostL", "position": [-7, -1, 0], "components": [
                renderer({"generator": "box", "size": [0.6, 6, 0.6]}, ["Checker"])]},
            {"name": "PostR", "position": [7, -1, 0], "components": [
                renderer({"generator": "box", "size": [0.6, 6, 0.6]}, ["Checker"])]},
            {"name": "Line", "position": [0, -2.98, 0], "components": [
                renderer({"generator": "plane", "size": [12, 3]}, ["Checker"], shadows=False)]}]
    return track.gate_here("Finish", [{"type": "LevelComplete"}], 2.0, height=8.0, depth=3.0, children=kids)


def fail_volume(track, path):
    lo, hi = track.min, track.max
    size = (hi[0] - lo[0] + 160, 14, hi[2] - lo[2] + 160)
    centre = ((hi[0] + lo[0]) / 2, 8, (hi[2] + lo[2]) / 2)
    return {"name": "FailVolume", "position": r3(centre),
            "components": [box_collider(size, trigger=True), {"type": "AiDestroyer"}]}


def start_point(track, lift=0.8, ahead=9.0):
    """The car's start, some way into the first slab, with a wall behind it."""
    p = track.point_ahead(ahead, 0, lift)
    return {"name": "Start", "position": r3(p), "rotation": [0, track.yaw, 0], "children": [
        {"name": "Wall", "position": r3((0, 0.4 - lift, -ahead + 0.4)), "components": [
            renderer({"generator": "box", "size": [12, 1.6, 0.8]}, ["Barrier"]),
            box_collider((12, 1.6, 0.8))]}]}


def scenery(track, seed):
    """Towers of the city below the road and trees near it."""
    import random
    rnd = random.Random(seed)
    out = []
    lo, hi = track.min, track.max
    palette = [[0.72, 0.74, 0.8, 1], [0.85, 0.8, 0.7, 1], [0.62, 0.66, 0.72, 1], [0.9, 0.88, 0.84, 1],
               [0.55, 0.6, 0.7, 1]]
    pts = track.supports
    for i in range(42):
        base = pts[rnd.randrange(len(pts))]
        ang = rnd.uniform(0, math.tau)
        dist = rnd.uniform(24, 70)
        x, z = base[0] + math.cos(ang) * dist, base[2] + math.sin(ang) * dist
        if any(math.hypot(x - p[0], z - p[2]) < 16 for p in pts) or track.near_deck(x, z, 12):
            continue
        w, d = rnd.uniform(8, 16), rnd.uniform(8, 16)
        h = rnd.uniform(10, 46)
        out.append({"name": f"Tower_{i:02d}", "position": r3((x, h / 2, z)), "rotation": [0, rnd.uniform(0, 90), 0],
                    "components": [renderer({"generator": "box", "size": [round(w, 1), round(h, 1), round(d, 1)], "tile": 4},
                                            [{"base": "Concrete", "_Color": rnd.choice(palette)}]),
                                   box_collider((w, h, d))]})
    for i in range(36):
        base = pts[rnd.randrange(len(pts))]
        ang = rnd.uniform(0, math.tau)
        dist = rnd.uniform(10, 40)
        x, z = base[0] + math.cos(ang) * dist, base[2] + math.sin(ang) * dist
        if any(math.hypot(x - p[0], z - p[2]) < 8 for p in pts):
            continue
        s = rnd.uniform(0.8, 1.4)
        out.append({"name": f"Tree_{i:02d}", "position": r3((x, 0, z)), "layer": 13, "scale": round(s, 2),
                    "children": [
                        {"name": "Trunk", "position": [0, 1.5, 0], "layer": 13, "components": [
                            renderer({"generator": "cylinder", "radius": 0.35, "height": 3, "segments": 8}, ["Wood"])]},
                        {"name": "Crown", "position": [0, 4.4, 0], "layer": 13, "components": [
                            renderer({"generator": "sphere", "radius": 2.2, "segments": 12, "rings": 8},
                                     [{"base": "Grass", "_Color": [0.45, 0.8, 0.4, 1]}])]}]})
    return out


def route_points(track_marks):
    return track_marks


def traffic_car(name, pos, yaw, style, color):
    return {"name": name, "tag": "AICars", "position": r3(pos), "rotation": [0, yaw, 0],
            "components": [{"type": "Rigidbody", "isKinematic": True, "useGravity": False, "mass": 1500},
                           box_collider((2.2, 1.8, 4.6), (0, 0.9, 0), trigger=True),
                           {"type": "TrafficCar"}],
            "children": [{"name": "Body", "components": [renderer({"generator": "car", "style": style},
                                                                  [{"base": "CarPaint", "_Color": color}])]},
                         {"name": "Crash", "tag": "AICars", "components": [box_collider((2.4, 2.0, 4.9), (0, 1.0, 0), trigger=True),
                                                                           {"type": "AiDestroyer"}]}]}


def crossing(t, length, width, turn_x, cars):
    """A wide deck across the route (which must head along +Z here) with traffic shuttling along X between
    the turnaround volumes "CarTrigger_1" (at +turn_x) and "CarTrigger_2" (at -turn_x). `cars` are
    (x, z along the deck, yaw, style, colour)."""
    deck_x, deck_z = t.x, t.z
    t.platform(length, width)
    y = t.y
    objs = [{"name": f"CarTrigger_{i + 1}", "position": r3((deck_x + sign * turn_x, y + 2, deck_z + length / 2)),
             "components": [box_collider((3, 4, length), trigger=True)]} for i, sign in enumerate((1, -1))]
    for i, (x, z, yaw, style, colour) in enumerate(cars):
        objs.append(traffic_car(f"Traffic_{i + 1}", (deck_x + x, y + 0.05, deck_z + z), yaw, style, colour))
    return objs


def level1(path):
    """A timed run: climb, a bend, a jump over a gap, a second bend and a long straight to the finish."""
    t = Track((0, HEIGHT, 0), 0)
    marks, objs = [], []
    start = start_point(t)
    t.straight(40)
    marks.append((t.point_ahead(0), t.yaw))
    t.slope(30, 5)
    t.straight(24)
    marks.append((t.point_ahead(0), t.yaw))
    t.turn(45, 40)
    t.straight(20)
    objs.append(save_point(t, "SavePoint_A", 6))
    t.straight(30)
    marks.append((t.point_ahead(0), t.yaw))
    t.kicker(12, 2.2)
    t.gap(9, 2.0)
    t.straight(40)
    marks.append((t.point_ahead(0), t.yaw))
    t.turn(-60, 45, barrier=0)  # an open bend: too fast or too straight, and the car flies off
    objs.append(save_point(t, "SavePoint_B", 8))
    t.straight(50)
    marks.append((t.point_ahead(0), t.yaw))
    t.slope(30, -4)
    t.straight(30)
    objs.append(finish(t))
    t.straight(20)
    return t, start, marks, objs


def level2(path):
    """A timed run with shuttle traffic across a wide deck and a patrolling obstacle started by a trigger."""
    t = Track((0, HEIGHT, 0), 0)
    marks, objs = [], []
    start = start_point(t)
    t.straight(50)
    marks.append((t.point_ahead(0), t.yaw))
    objs += crossing(t, 26, 70, 30, [(-18, 7, 90, "bus", [0.95, 0.75, 0.1, 1]),
                                     (16, 19, 270, "truck", [0.2, 0.45, 0.9, 1])])
    t.straight(30)
    objs.append(save_point(t, "SavePoint_A", 4))
    marks.append((t.point_ahead(0), t.yaw))
    # The patrol: a heavy block sweeping across the road, set going as the car enters the bend so a
    # player sees its rhythm on the way in.
    objs.append(t.gate_here("PatrolTrigger", [{"type": "TrigAICars", "Waypoint_Script": f"{path}/Sweeper"}], 2, height=6,
                            depth=2))
    t.turn(30, 50)
    t.straight(20)
    p0 = t.point_ahead(30, -4.5, 1.5)
    p1 = t.point_ahead(30, 4.5, 1.5)
    patrol = {"name": "Sweeper", "position": r3(p0), "rotation": [0, t.yaw, 0], "tag": "AICars",
              "components": [{"type": "Rigidbody", "isKinematic": True, "useGravity": False},
                             box_collider((3, 3, 3), trigger=True), {"type": "AiDestroyer"},
                             {"type": "wpobstacle", "waypoints": [f"{path}/SweeperPoints/A", f"{path}/SweeperPoints/B"],
                              "speed": 5, "loop": True},
                             renderer({"generator": "box", "size": [3, 3, 3], "tile": 1.5}, ["Hazard"])]}
    objs.append(patrol)
    objs.append({"name": "SweeperPoints", "children": [{"name": "A", "position": r3(p0)}, {"name": "B", "position": r3(p1)}]})
    t.straight(50)
    marks.append((t.point_ahead(0), t.yaw))
    t.turn(-30, 50)
    objs.append(save_point(t, "SavePoint_B", 6))
    t.straight(30)
    t.kicker(12, 2.4)
    t.gap(12, 1.5)
    t.straight(40)
    marks.append((t.point_ahead(0), t.yaw))
    t.straight(20)
    objs.append(finish(t))
    t.straight(20)
    return t, start, marks, objs


def level3(path):
    """A crash mission (the clock counts up): a narrow bridge, two jumps and traffic on the final deck."""
    t = Track((0, HEIGHT, 0), 0)
    marks, objs = [], []
    start = start_point(t)
    t.straight(40)
    marks.append((t.point_ahead(0), t.yaw))
    t.kicker(12, 2.0)
    t.gap(10, 1.0)
    t.straight(30)
    objs.append(save_point(t, "SavePoint_A", 5))
    t.turn(-50, 40)
    t.width = 7.0
    marks.append((t.point_ahead(0), t.yaw))
    t.straight(60, barrier=0)  # the narrow bridge: no barriers
    t.width = 12.0
    t.straight(20)
    objs.append(save_point(t, "SavePoint_B", 4))
    t.turn(50, 40)
    marks.append((t.point_ahead(0), t.yaw))
    t.slope(30, 6)
    t.kicker(14, 2.8)
    t.gap(14, 2.5)
    t.straight(30)
    marks.append((t.point_ahead(0), t.yaw))
    objs += crossing(t, 24, 60, 26, [(-10, 8, 90, "pickup", [0.85, 0.15, 0.15, 1]),
                                     (12, 17, 270, "bus", [0.15, 0.7, 0.45, 1])])
    t.straight(30)
    objs.append(finish(t))
    t.straight(20)
    return t, start, marks, objs


LEVELS = [
    ("Level1", level1, "TimerBased", [90], "sunny", 11),
    ("Level2", level2, "TimerBased", [65], "skybox_1", 22),
    ("Level3", level3, "Crash", [0], "night", 33),
]

# Each level's own light and air, matched to its sky (the level controller puts the sky up and, at
# night, the ambient colour): a midday sun, a low orange evening sun, a pale moon.
ATMOSPHERE = {
    "Level1": {"sun": {"rotation": [48, -35, 0], "intensity": 1.15},
               "settings": {"fogDensity": 0.0025}},
    "Level2": {"sun": {"rotation": [22, -60, 0], "intensity": 1.05, "color": [1, 0.72, 0.5, 1]},
               "settings": {"fogDensity": 0.0028, "fogColor": [0.86, 0.56, 0.45, 1],
                            "ambientSkyColor": [0.55, 0.45, 0.5, 1], "ambientGroundColor": [0.3, 0.22, 0.2, 1]}},
    "Level3": {"sun": {"rotation": [55, 30, 0], "intensity": 0.55, "color": [0.6, 0.7, 1, 1], "shadowStrength": 0.6},
               "settings": {"fogDensity": 0.004, "fogColor": [0.03, 0.06, 0.12, 1],
                            "ambientGroundColor": [0.04, 0.05, 0.08, 1]}},
}


def atmosphere(name):
    a = ATMOSPHERE[name]
    sun = {"type": "Light", "shadows": True, **{k: v for k, v in a["sun"].items() if k != "rotation"}}
    return {"name": "Atmosphere", "components": [{"type": "RenderSettings", "skybox": "Sky_Sunny", "fog": True,
                                                  **a["settings"]}],
            "children": [{"name": "Sun", "rotation": a["sun"]["rotation"], "components": [sun]}]}


def build_levels():
    levels = []
    for name, fn, mission, timer, sky, seed in LEVELS:
        path = f"Levels/{name}"
        t, start, marks, objs = fn(path)
        fail = fail_volume(t, path)
        children = ([atmosphere(name), start] + t.objects + t.pillars() + objs +
                    [marker_chain(marks, path), fail, t.autopilot_path()] + scenery(t, seed))
        levels.append({"name": name, "active": False,
                       "components": [{"type": "LevelData", "enum_missionType": mission,
                                       "mt_startPosition": f"{path}/Start", "mf_timer": timer,
                                       "Skyboxsky": sky, "levelFailCollider": f"{path}/FailVolume"}],
                       "children": children})
    return {"name": "Levels", "children": levels}
