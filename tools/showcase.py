#!/usr/bin/env python3
"""Writes the renderer's showcase: a level-sized test scene of about 300 objects (roads, ramps, a
loop, a half-pipe, crates, barrels, trees, lamps, buildings and cars of every body style).

    tools/showcase.py        # writes assets/prefabs/ShowcaseTrack.json and the scenes
                             # assets/scenes/Showcase.json (sunny), ShowcaseNight.json, ShowcaseRain.json

The three scenes share the track prefab and differ in sky, light, fog and the rain that rides on the
camera."""

import json
import math
import os
import random

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
rng = random.Random(7)


def r3(v):
    return [round(float(x), 3) for x in v]


def mesh(generator, **params):
    m = {"generator": generator}
    m.update(params)
    return m


def obj(name, pos, comps, rot=(0, 0, 0), children=None, layer=None, scale=None):
    o = {"name": name, "position": r3(pos), "components": comps}
    if any(rot):
        o["rotation"] = r3(rot)
    if scale:
        o["scale"] = r3(scale)
    if children:
        o["children"] = children
    if layer is not None:
        o["layer"] = layer
    return o


def rend(m, materials, shadows=True):
    c = {"type": "MeshRenderer", "mesh": m, "materials": materials}
    if not shadows:
        c["castShadows"] = False
    return c


def track():
    objs = []
    # Materials defined once by name; later objects use the names.
    objs.append(obj("Ground", (0, 0, 60), [rend(mesh("plane", size=[900, 900], tile=6), ["Grass"], shadows=False)]))
    objs.append(obj("MainRoad", (0, 0.05, 0), [rend(
        mesh("road", points=[[0, 0, -80], [0, 0, 40], [8, 0, 110], [34, 0, 170], [80, 0, 215], [140, 0, 240]],
             width=11, thickness=0.4, banking=[0, 0, -4, -6, -4, 0]),
        ["Road", "RoadSide", "Barrier"], shadows=False)]))
    objs.append(obj("PitLane", (-16, 0.04, 0), [rend(
        mesh("road", points=[[0, 0, -20], [0, 0, 30]], width=9, thickness=0.3, markings=False),
        ["Asphalt", "RoadSide", "Barrier"], shadows=False)]))
    # The stunt line: a kicker on the road and a landing ramp after the gap.
    objs.append(obj("Kicker", (0, 0.05, 24), [rend(mesh("wedge", size=[8, 2.4, 9], curve=0.5), ["RampTop", "RampSide"])]))
    objs.append(obj("Landing", (1.0, 0.05, 52), [rend(mesh("wedge", size=[8, 2.2, 12]), ["RampTop", "RampSide"])],
                    rot=(0, 180, 0)))
    objs.append(obj("ArrowStrip", (0, 0.08, 13), [rend(mesh("plane", size=[4, 8]),
                                                       [{"base": "Arrow", "name": "ArrowScroll"}], shadows=False)]))
    # The elevated road on pillars, left of the main road.
    pts = [[-34, 0, -40], [-34, 0, 0], [-34, 3.5, 30], [-32, 7, 60], [-26, 8, 95], [-14, 8, 130]]
    objs.append(obj("SkyRoad", (0, 0.05, 0), [rend(mesh("road", points=pts, width=10, thickness=0.8, barrier=0.9),
                                                    ["Road", "RoadSide", "Barrier"])]))
    for i, (x, h, z) in enumerate([(-34, 2.2, 22), (-33.3, 4.6, 40), (-32, 6.6, 58), (-28.5, 7.7, 78),
                                   (-24.5, 7.9, 100), (-19, 7.9, 118)]):
        objs.append(obj(f"Pillar_{i + 1}", (x, h / 2, z), [rend(mesh("cylinder", radius=0.7, height=h, segments=16),
                                                                  ["Concrete"])]))
    objs.append(obj("Loop", (-60, 0.05, 150), [rend(mesh("loop", radius=9, width=7), ["Road", "RoadSide"])],
                    rot=(0, 0, 0)))
    objs.append(obj("HalfPipe", (34, 0.05, 48), [rend(mesh("halfpipe", length=26, radius=4.5, flat=6),
                                                      ["RampTop", "Concrete"])], rot=(0, 90, 0)))
    # The finish gantry.
    objs.append(obj("FinishLeft", (-7.2, 3.5, 78), [rend(mesh("box", size=[0.8, 7, 0.8]), ["Metal"])]))
    objs.append(obj("FinishRight", (8.8, 3.5, 78), [rend(mesh("box", size=[0.8, 7, 0.8]), ["Metal"])]))
    objs.append(obj("FinishBanner", (0.8, 6.6, 78), [rend(mesh("box", size=[16.4, 1.6, 0.4]),
                                                          [{"base": "Checker", "name": "Finish", "textureScale": [8, 1]}])]))
    for i, (x, z, yaw) in enumerate([(7.4, 6, -90), (-7.4, 36, 90), (10.5, 92, -80)]):
        objs.append(obj(f"ArrowBoard_{i + 1}", (x, 1.1, z), [rend(mesh("box", size=[3.2, 1.4, 0.15]),
                                                                  [{"base": "Arrow", "textureScale": [3, 1]}])],
                        rot=(0, yaw, 90)))
    # Crates in stacks.
    crate = {"base": "Wood", "name": "Crate", "_Color": [0.95, 0.85, 0.7]}
    first = True
    for cx, cz in [(9, 4), (-9.5, 30), (12, 60), (-11, 96), (15, 128), (-8, -20)]:
        for level, count in enumerate([3, 2, 1]):
            for k in range(count):
                x = cx + (k - (count - 1) / 2) * 1.25
                objs.append(obj(f"Crate_{len(objs)}", (x, 0.6 + level * 1.2, cz + rng.uniform(-0.1, 0.1)),
                                [rend(mesh("box", size=[1.2, 1.2, 1.2]), [crate if first else "Crate"])],
                                rot=(0, rng.uniform(-8, 8), 0)))
                first = False
    # Barrels and tyre stacks along the run-off.
    barrel = {"base": "Metal", "name": "Barrel", "_Color": [0.85, 0.22, 0.12]}
    first = True
    for i in range(12):
        side = -1 if i % 2 else 1
        z = -10 + i * 9
        x = side * (8.2 + rng.uniform(0, 1.5)) + (0.06 * max(0, z - 40))
        objs.append(obj(f"Barrel_{i + 1}", (x, 0.55, z), [rend(mesh("cylinder", radius=0.45, height=1.1, segments=16),
                                                                [barrel if first else "Barrel"])]))
        first = False
    for i in range(10):
        for k in range(2):
            objs.append(obj(f"Tyres_{i + 1}_{k + 1}", (-7.2 + (i % 2) * 14.6, 0.18 + k * 0.36, 30 + (i // 2) * 5),
                            [rend(mesh("cylinder", radius=0.5, height=0.36, segments=18), ["Tyre"])]))
    # Cones in a chicane before the kicker.
    cone = {"base": "Default", "name": "Cone", "_Color": [1, 0.42, 0.05], "_SpecColor": [0.3, 0.3, 0.3]}
    first = True
    for i in range(24):
        z = -2 + i * 0.9
        x = -3.8 if i % 2 == 0 else 3.8
        objs.append(obj(f"Cone_{i + 1}", (x, 0.4, z), [rend(mesh("cylinder", radius=0.22, topRadius=0.03, height=0.7,
                                                                  segments=12), [cone if first else "Cone"])]))
        first = False
    # Trees: trunk with a crown of two cones.
    for i in range(64):
        while True:
            x, z = rng.uniform(-90, 90), rng.uniform(-40, 240)
            if abs(x) > 22 and not (-45 < x < -20) and not (25 < x < 45 and 30 < z < 66):
                break
        s = rng.uniform(0.8, 1.5)
        crown = {"name": "Crown", "position": r3((0, 2.2 * s, 0)),
                 "components": [rend(mesh("cylinder", radius=1.8, topRadius=0, height=4.2, segments=10), ["Foliage"])]}
        objs.append(obj(f"Tree_{i + 1}", (x, 1.0 * s, z), [rend(mesh("cylinder", radius=0.25, height=2.0, segments=8),
                                                                 ["Bark"])], scale=(s, s, s), children=[crown]))
    # Lamps along the main road, with a pool of light under each (seen at night).
    for i in range(12):
        side = -1 if i % 2 else 1
        z = -30 + i * 12
        x = side * 7.0 + (0.06 * max(0, z - 40))
        head = {"name": "Head", "position": [-side * 0.9, 3.1, 0],
                "components": [rend(mesh("box", size=[1.4, 0.18, 0.45]), ["Metal"])],
                "children": [{"name": "Bulb", "position": [0, -0.1, 0],
                              "components": [rend(mesh("box", size=[1.0, 0.06, 0.3]), ["Headlight"], shadows=False)]}]}
        pool = {"name": "Pool", "position": [-side * 1.6, -2.98, 0], "active": False,
                "components": [rend(mesh("plane", size=[9, 9]), ["LightPool"], shadows=False)]}
        objs.append(obj(f"Lamp_{i + 1}", (x, 3.1, z), [rend(mesh("cylinder", radius=0.12, height=6.2, segments=10),
                                                             ["Metal"])], children=[head, pool]))
    # Buildings on the horizon.
    tints = [[0.75, 0.75, 0.78], [0.62, 0.66, 0.72], [0.8, 0.72, 0.62], [0.55, 0.58, 0.6]]
    for i in range(18):
        w, h, d = rng.uniform(14, 30), rng.uniform(18, 70), rng.uniform(14, 30)
        angle = -70 + i * (140 / 17)
        dist = rng.uniform(290, 360)
        x, z = math.sin(math.radians(angle)) * dist, 80 + math.cos(math.radians(angle)) * dist
        objs.append(obj(f"Building_{i + 1}", (x, h / 2, z), [rend(mesh("box", size=[w, h, d], tile=6),
                                                                   [{"base": "Facade", "_Color": tints[i % 4]}])],
                        rot=(0, rng.uniform(0, 90), 0)))
    # Cars of every style in the pits; the player's car on the grid.
    paints = ["#1f5fd6", "#f2c21b", "#1d9e4a", "#e8e8ea", "#7a2fd0", "#f07818", "#26b5c9"]
    for i, style in enumerate(["hatchback", "coupe", "muscle", "pickup", "buggy", "truck", "bus"]):
        z = -12 + i * 7.5 if style not in ("truck", "bus") else 26 + (i - 5) * 14
        x = -16 if style not in ("truck", "bus") else -24
        objs.append(obj(f"Parked_{style}", (x, 0.05, z), [rend(mesh("car", style=style, seed=i),
                                                                [{"base": "CarPaint", "_Color": paints[i]}])],
                        rot=(0, 90 if style not in ("truck", "bus") else 0, 0)))
    dust = {"name": "Dust", "position": [0, 0.2, -2.2], "components": [{"type": "ParticleSystem", "preset": "Dust",
                                                                        "rateScale": 0.6}]}
    beams = {"name": "Beams", "position": [0, 0.06, 7], "active": False, "components": [rend(mesh("plane", size=[5, 10]),
                                                                              ["LightPool"], shadows=False)]}
    objs.append(obj("PlayerCar", (0, 0.05, -4), [rend(mesh("car", style="coupe", seed=2),
                                                       [{"base": "CarPaint", "name": "PlayerPaint", "_Color": "#d81b1b"}])],
                    children=[dust, beams]))
    objs.append(obj("Chimney", (-140, 20, 300), [rend(mesh("cylinder", radius=3, height=40, segments=16), ["Concrete"])],
                    children=[{"name": "Smoke", "position": [0, 20, 0],
                               "components": [{"type": "ParticleSystem", "preset": "Smoke", "sizeScale": 4,
                                               "rateScale": 1.5}]}]))
    return {"name": "ShowcaseTrack", "children": objs}


def camera(rain):
    rain_child = {"name": "Rain", "active": rain,
                  "components": [{"type": "ParticleSystem", "preset": "Rain"}]}
    return {"name": "Main Camera", "tag": "MainCamera", "position": [-3.2, 3.4, -13.5], "rotation": [11, 10, 0],
            "components": [{"type": "Camera", "fieldOfView": 60, "farClipPlane": 1200}],
            "children": [rain_child]}


LOOKS = {
    "Showcase": dict(sky="Sky_Sunny", ambient=[0.44, 0.5, 0.6, 1], ground=[0.26, 0.25, 0.21, 1],
                     sun=[1, 0.95, 0.86, 1], intensity=1.0, sun_rot=[30, 118, 0], fog=[0.7, 0.82, 0.94, 1],
                     density=0.0022, shadow=0.8, rain=False, night=False),
    "ShowcaseNight": dict(sky="Sky_Night", ambient=[0, 0.2, 0.3, 0], ground=[0.02, 0.03, 0.05, 1],
                          sun=[0.5, 0.58, 0.8, 1], intensity=0.45, sun_rot=[38, 140, 0], fog=[0.03, 0.05, 0.1, 1],
                          density=0.006, shadow=0.6, rain=False, night=True),
    "ShowcaseRain": dict(sky="Sky_Rainy", ambient=[0, 0, 0, 0], ground=[0.12, 0.12, 0.13, 1],
                         sun=[0.75, 0.78, 0.82, 1], intensity=0.75, sun_rot=[60, -20, 0], fog=[0.45, 0.47, 0.5, 1],
                         density=0.007, shadow=0.35, rain=True, night=False),
}


def scene(name):
    L = LOOKS[name]
    return {"objects": [
        camera(L["rain"]),
        {"name": "Sun", "rotation": L["sun_rot"], "components": [
            {"type": "Light", "color": L["sun"], "intensity": L["intensity"], "shadowStrength": L["shadow"],
             "shadowDistance": 80}]},
        {"name": "RenderSettings", "components": [
            {"type": "RenderSettings", "skybox": L["sky"], "ambientSkyColor": L["ambient"],
             "ambientGroundColor": L["ground"], "fog": True, "fogColor": L["fog"], "fogMode": "ExponentialSquared",
             "fogDensity": L["density"]}]},
        track_instance(L["night"]),
    ]}


def track_instance(night):
    """The track; at night the lamps and the car's headlights throw pools of light."""
    t = {"prefab": "ShowcaseTrack"}
    if night:
        t["overrides"] = [{"path": f"Lamp_{i + 1}/Pool", "active": True} for i in range(12)]
        t["overrides"].append({"path": "PlayerCar/Beams", "active": True})
    return t


def count(o):
    return 1 + sum(count(c) for c in o.get("children", []))


def main():
    t = track()
    with open(os.path.join(ROOT, "assets", "prefabs", "ShowcaseTrack.json"), "w") as f:
        json.dump(t, f, indent=1)
        f.write("\n")
    for name in LOOKS:
        with open(os.path.join(ROOT, "assets", "scenes", name + ".json"), "w") as f:
            json.dump(scene(name), f, indent=1)
            f.write("\n")
    print("objects:", count(t) + 5)


if __name__ == "__main__":
    main()
