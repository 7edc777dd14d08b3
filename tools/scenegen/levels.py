"""The parts of a level (start, route markers, save points, finish, parking bay, traffic, patrols,
props, light and scenery), placed with the Track cursor. The levels themselves are data:
assets/levels/<theme>/LevelNN.json, read by level_files.py."""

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
                           {"type": "PathIndicatorTrigger", "routeArrow": f"{parent_path}/Route/{i + 1}/Arrow"}],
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


def finish(track, ahead=2.0):
    kids = [{"name": "Banner", "position": [0, 3.0, 0], "components": [
                renderer({"generator": "box", "size": [14, 1.4, 0.4]}, ["Checker"])]},
            {"name": "PostL", "position": [-7, -1, 0], "components": [
                renderer({"generator": "box", "size": [0.6, 6, 0.6]}, ["Checker"])]},
            {"name": "PostR", "position": [7, -1, 0], "components": [
                renderer({"generator": "box", "size": [0.6, 6, 0.6]}, ["Checker"])]},
            {"name": "Line", "position": [0, -2.98, 0], "components": [
                renderer({"generator": "plane", "size": [12, 3]}, ["Checker"], shadows=False)]}]
    return track.gate_here("Finish", [{"type": "LevelComplete"}], ahead, height=8.0, depth=3.0, children=kids)


def fail_volume(track, path):
    """The volume under the whole level that takes a fall as a crash: from 1 m above the ground to 15 m,
    or to 3.5 m under the lowest road where a road runs lower."""
    lo, hi = track.min, track.max
    top = min(15.0, lo[1] - 3.5)
    size = (hi[0] - lo[0] + 160, top - 1, hi[2] - lo[2] + 160)
    centre = ((hi[0] + lo[0]) / 2, (top + 1) / 2, (hi[2] + lo[2]) / 2)
    return {"name": "FailVolume", "position": r3(centre),
            "components": [box_collider(size, trigger=True), {"type": "AiDestroyer"}]}


def start_point(track, lift=0.8, ahead=9.0):
    """The car's start, some way into the first slab, with a wall behind it."""
    p = track.point_ahead(ahead, 0, lift)
    return {"name": "Start", "position": r3(p), "rotation": [0, track.yaw, 0], "children": [
        {"name": "Wall", "position": r3((0, 0.4 - lift, -ahead + 0.4)), "components": [
            renderer({"generator": "box", "size": [12, 1.6, 0.8]}, ["Barrier"]),
            box_collider((12, 1.6, 0.8))]}]}


CITY = {"name": "city", "ground": "Grass", "pillar": "Concrete", "block": "Concrete", "block_tile": 4,
        "palette": [[0.72, 0.74, 0.8, 1], [0.85, 0.8, 0.7, 1], [0.62, 0.66, 0.72, 1], [0.9, 0.88, 0.84, 1],
                    [0.55, 0.6, 0.7, 1]],
        "block_height": (10, 46), "block_prefix": "Tower", "plant": "Tree"}
CANYON = {"name": "canyon", "ground": {"base": "Concrete", "_Color": [0.86, 0.62, 0.4, 1]},
          "pillar": {"base": "Concrete", "_Color": [0.78, 0.5, 0.34, 1]},
          "block": "Concrete", "block_tile": 8,
          "palette": [[0.78, 0.45, 0.3, 1], [0.7, 0.38, 0.26, 1], [0.86, 0.56, 0.36, 1], [0.62, 0.34, 0.24, 1],
                      [0.9, 0.66, 0.45, 1]],
          "block_height": (8, 34), "block_prefix": "Mesa", "plant": "Cactus"}


def plant(style, name, pos, scale):
    if style["plant"] == "Cactus":
        green = [{"base": "Grass", "_Color": [0.35, 0.6, 0.3, 1]}]
        return {"name": name, "position": r3(pos), "layer": 13, "scale": round(scale, 2), "children": [
            {"name": "Stem", "position": [0, 2.0, 0], "layer": 13, "components": [
                renderer({"generator": "cylinder", "radius": 0.45, "height": 4, "segments": 10}, green)]},
            {"name": "Arm", "position": [0.8, 2.6, 0], "layer": 13, "components": [
                renderer({"generator": "cylinder", "radius": 0.3, "height": 1.8, "segments": 8}, green)]}]}
    return {"name": name, "position": r3(pos), "layer": 13, "scale": round(scale, 2),
            "children": [
                {"name": "Trunk", "position": [0, 1.5, 0], "layer": 13, "components": [
                    renderer({"generator": "cylinder", "radius": 0.35, "height": 3, "segments": 8}, ["Wood"])]},
                {"name": "Crown", "position": [0, 4.4, 0], "layer": 13, "components": [
                    renderer({"generator": "sphere", "radius": 2.2, "segments": 12, "rings": 8},
                             [{"base": "Grass", "_Color": [0.45, 0.8, 0.4, 1]}])]}]}


def scenery(track, seed, style=CITY):
    """Blocks below the road (the city's towers, the canyon's mesas) and plants near it."""
    import random
    rnd = random.Random(seed)
    out = []
    lo, hi = track.min, track.max
    palette = style["palette"]
    pts = track.supports
    for i in range(42):
        base = pts[rnd.randrange(len(pts))]
        ang = rnd.uniform(0, math.tau)
        dist = rnd.uniform(24, 70)
        x, z = base[0] + math.cos(ang) * dist, base[2] + math.sin(ang) * dist
        if any(math.hypot(x - p[0], z - p[2]) < 16 for p in pts) or track.near_deck(x, z, 12):
            continue
        w, d = rnd.uniform(8, 16), rnd.uniform(8, 16)
        h = rnd.uniform(*style["block_height"])
        out.append({"name": f"{style['block_prefix']}_{i:02d}", "position": r3((x, h / 2, z)),
                    "rotation": [0, rnd.uniform(0, 90), 0],
                    "components": [renderer({"generator": "box", "size": [round(w, 1), round(h, 1), round(d, 1)],
                                             "tile": style["block_tile"]},
                                            [{"base": style["block"], "_Color": rnd.choice(palette)}]),
                                   box_collider((w, h, d))]})
    for i in range(36):
        base = pts[rnd.randrange(len(pts))]
        ang = rnd.uniform(0, math.tau)
        dist = rnd.uniform(10, 40)
        x, z = base[0] + math.cos(ang) * dist, base[2] + math.sin(ang) * dist
        if any(math.hypot(x - p[0], z - p[2]) < 8 for p in pts):
            continue
        s = rnd.uniform(0.8, 1.4)
        out.append(plant(style, f"{style['plant']}_{i:02d}", (x, 0, z), s))
    return out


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


# The light and air of a level, matched to its sky (the level controller puts the sky up and, at
# night, the ambient colour). A level names a preset, or takes its sky's own.
ATMOSPHERE = {
    "noon": {"sun": {"rotation": [48, -35, 0], "intensity": 1.15},
               "settings": {"fogDensity": 0.0025}},
    "evening": {"sun": {"rotation": [22, -60, 0], "intensity": 1.05, "color": [1, 0.72, 0.5, 1]},
               "settings": {"fogDensity": 0.0028, "fogColor": [0.86, 0.56, 0.45, 1],
                            "ambientSkyColor": [0.55, 0.45, 0.5, 1], "ambientGroundColor": [0.3, 0.22, 0.2, 1]}},
    "moon": {"sun": {"rotation": [55, 30, 0], "intensity": 0.55, "color": [0.6, 0.7, 1, 1], "shadowStrength": 0.6},
               "settings": {"fogDensity": 0.004, "fogColor": [0.03, 0.06, 0.12, 1],
                            "ambientGroundColor": [0.04, 0.05, 0.08, 1]}},
    "morning": {"sun": {"rotation": [30, 70, 0], "intensity": 1.1, "color": [1, 0.95, 0.85, 1]},
                "settings": {"fogDensity": 0.0022, "fogColor": [0.78, 0.85, 0.95, 1]}},
    "rain": {"sun": {"rotation": [60, -20, 0], "intensity": 0.6, "color": [0.75, 0.8, 0.9, 1], "shadowStrength": 0.4},
             "settings": {"fogDensity": 0.006, "fogColor": [0.45, 0.5, 0.56, 1],
                          "ambientGroundColor": [0.2, 0.22, 0.25, 1]}},
    "dawn": {"sun": {"rotation": [14, 110, 0], "intensity": 0.95, "color": [1, 0.78, 0.7, 1]},
             "settings": {"fogDensity": 0.003, "fogColor": [0.9, 0.7, 0.7, 1],
                          "ambientSkyColor": [0.6, 0.5, 0.58, 1]}},
    "overcast": {"sun": {"rotation": [65, 10, 0], "intensity": 0.75, "color": [0.9, 0.92, 0.95, 1],
                         "shadowStrength": 0.35},
                 "settings": {"fogDensity": 0.0045, "fogColor": [0.7, 0.72, 0.75, 1]}},
    "desert": {"sun": {"rotation": [58, -120, 0], "intensity": 1.3, "color": [1, 0.93, 0.8, 1]},
               "settings": {"fogDensity": 0.002, "fogColor": [0.92, 0.8, 0.62, 1],
                            "ambientGroundColor": [0.45, 0.32, 0.2, 1]}},
    "canyon_dusk": {"sun": {"rotation": [12, -80, 0], "intensity": 1.0, "color": [1, 0.6, 0.35, 1]},
                    "settings": {"fogDensity": 0.0035, "fogColor": [0.75, 0.45, 0.32, 1],
                                 "ambientSkyColor": [0.6, 0.4, 0.35, 1], "ambientGroundColor": [0.35, 0.2, 0.12, 1]}},
}


SKY_LIGHT = {"sunny": "noon", "sunny2": "morning", "rainy": "rain", "night": "moon", "skybox_1": "evening",
             "skybox_2": "dawn", "skybox_3": "overcast", "skybox_4": "desert"}


def atmosphere(light, style=CITY):
    a = ATMOSPHERE[SKY_LIGHT.get(light, light)]
    sun = {"type": "Light", "shadows": True, **{k: v for k, v in a["sun"].items() if k != "rotation"}}
    return {"name": "Atmosphere", "components": [{"type": "RenderSettings", "skybox": "Sky_Sunny", "fog": True,
                                                  **a["settings"]}],
            "children": [{"name": "Sun", "rotation": a["sun"]["rotation"], "components": [sun]}]}




def patrol_trigger(t, path, name, ahead, gate=None):
    """The gate (`gate`, or "<name>Trigger") that sets the patrol `name` going as the car passes, so
    that a player sees its rhythm on the way in."""
    return t.gate_here(gate or f"{name}Trigger", [{"type": "TrigAICars", "Waypoint_Script": f"{path}/{name}"}], ahead,
                       height=6, depth=2)


def patrol(t, path, name, ahead, side, speed, size, up):
    """A heavy block sweeping across the road between two points `ahead` m on (a crash on contact)."""
    p0 = t.point_ahead(ahead, side[0], up)
    p1 = t.point_ahead(ahead, side[1], up)
    block = {"name": name, "position": r3(p0), "rotation": [0, t.yaw, 0], "tag": "AICars",
             "components": [{"type": "Rigidbody", "isKinematic": True, "useGravity": False},
                            box_collider((size, size, size), trigger=True), {"type": "AiDestroyer"},
                            {"type": "wpobstacle", "waypoints": [f"{path}/{name}Points/A", f"{path}/{name}Points/B"],
                             "speed": speed, "loop": True},
                            renderer({"generator": "box", "size": [size, size, size], "tile": 1.5}, ["Hazard"])]}
    return [block, {"name": f"{name}Points", "children": [{"name": "A", "position": r3(p0)},
                                                          {"name": "B", "position": r3(p1)}]}]


def parking_bay(t, length):
    """The end of a level in a parking bay: a wider deck with painted lines, a "ParkTrigger" zone over the
    bay and the finish volume inside it, a wall at its end. Returns (objects, the bay's name)."""
    t.platform(length, t.width + 6)
    back = {"name": "BayWall", "position": r3(t.point_ahead(0.4, 0, 0.8)), "rotation": [0, t.yaw, 0],
            "components": [renderer({"generator": "box", "size": [t.width + 6, 1.6, 0.8]}, ["Barrier"]),
                           box_collider((t.width + 6, 1.6, 0.8))]}
    lines = [{"name": f"Line{side}", "position": r3(t.point_ahead(-length / 2, x, 0.02)), "rotation": [0, t.yaw, 0],
              "components": [renderer({"generator": "plane", "size": [0.35, length - 4]},
                                      [{"base": "Glow", "_Color": [1, 1, 1, 1]}], shadows=False)]}
             for side, x in (("L", -4.2), ("R", 4.2))]
    bay = {"name": "ParkingBay", "tag": "ParkTrigger", "position": r3(t.point_ahead(-length / 2, 0, 2)),
           "rotation": [0, t.yaw, 0], "components": [box_collider((8.4, 4, length - 4), trigger=True)],
           "children": [{"name": "Sign", "position": [0, 4.5, length / 2 - 1.5], "components": [
               renderer({"generator": "box", "size": [4, 2.4, 0.2]}, [{"base": "Glow", "_Color": [0.2, 0.5, 1, 1]}],
                        shadows=False)]}]}
    # The finish lies in the bay's back half: the car has to come into the bay to win.
    fin = t.gate_here("Finish", [{"type": "LevelComplete"}], -length * 0.3, height=4.0, depth=3.0, width=8.0)
    return [back, bay, fin] + lines, "ParkingBay"


def prop(t, path, name, type, ahead=0.0, side=0.0, up=0.0, yaw=0.0, fields=None, box=None, material="Hazard",
         hazard=False, trigger=False, kinematic=True, children=None):
    """Any component placed on the road by its type name and fields, on an object `ahead` m on and
    `side` m right of the road's middle; `box` gives it a block body; a hazard is tagged "AICars"
    and crashes the car on contact."""
    comp = {"type": type, **(fields or {})}
    comps = []
    if box:
        comps.append(renderer({"generator": "box", "size": list(box), "tile": 1.5}, [material]))
        if kinematic:
            comps.append({"type": "Rigidbody", "isKinematic": True, "useGravity": False})
        comps.append(box_collider(box, trigger=trigger or hazard))
    if hazard:
        comps.append({"type": "AiDestroyer"})
    comps.append(comp)
    o = {"name": name, "position": r3(t.point_ahead(ahead, side, up)), "rotation": [0, t.yaw + yaw, 0],
         "components": comps}
    if hazard:
        o["tag"] = "AICars"
    if children:
        o["children"] = children
    return o
