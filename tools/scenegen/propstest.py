"""The props proving ground "PropsTest": one straight elevated road with a station for every moving
prop and triggered hazard, each set off by driving through it, a ramp with the jump cameras, and a
car of its own with the stand-alone car controller. It is a gameplay scene (the level controller,
the HUD and the autopilot come from the theme scene) holding one crash-mission level, so that
`rampway --scene PropsTest --autopilot` drives through all of it."""

import copy
import math

from gameplay import gameplay_scene
from levels import atmosphere, fail_volume, finish, marker_chain, start_point
from track import Track, box_collider, r3, renderer

H = 20.0  # road height
LEVEL = "Levels/Level1"
DECK_W = 44.0


def obj(name, pos, comps=(), children=(), rot=(0, 0, 0), **extra):
    o = {"name": name, "position": r3(pos), "rotation": r3(rot), "components": list(comps)}
    if children:
        o["children"] = list(children)
    o.update(extra)
    return o


def box(size, mat, center=(0, 0, 0), tile=0):
    return renderer({"generator": "box", "size": r3(size), "center": r3(center), "tile": tile}, [mat])


def paint(base, color):
    return {"base": base, "_Color": color}


def cyl(radius, height, mat, segments=16):
    return renderer({"generator": "cylinder", "radius": radius, "height": height, "segments": segments}, [mat])


def trigger_across(name, z, comps, children=(), x=0.0, width=16.0, height=6.0, depth=2.0):
    """A trigger volume standing on the road at `z` (its origin on the road surface)."""
    return obj(name, (x, H, z), [box_collider((width, height, depth), (0, height / 2, 0), trigger=True)] + comps,
               children)


def sign_post(name, pos, comps, head):
    return obj(name, pos, [], [obj("Post", (0, 1.5, 0), [cyl(0.12, 3, "Metal", 8)]),
                               obj("Head", (0, 3.6, 0), [head] + comps)])


# -- stations ----------------------------------------------------------------------------------------

def spinners_station(z):
    """A windmill beside the road that starts spinning as the car passes its volume and stops at the
    stop volume; a pendulum over the road; a turning sign, a tumbling star, a pulsing sign, a
    scrolling belt and arrow panels."""
    blades = obj("Blades", (-13, 8, 0), [{"type": "RotateObject", "axis": "Z", "speed": 2.5}], [
        obj("Hub", (0, 0, 0), [cyl(0.5, 0.6, "Metal")], rot=(90, 0, 0))] + [
        obj(f"Blade{i}", (0, 0, 0), [box((0.9, 6.5, 0.15), paint("Metal", [0.95, 0.3, 0.2, 1]), center=(0, 3.6, 0))],
            rot=(0, 0, i * 90)) for i in range(4)])
    mill = obj("Windmill", (-13, H + 4, z + 0.6), [cyl(0.35, 8, "Concrete")])
    handler = trigger_across("SpinnerVolume", z, [{"type": "ObjectRotationHandler"}], [
        blades,
        obj("StopVolume", (0, 0, 36), [box_collider((16, 6, 2), (0, 3, 0), trigger=True), {"type": "StopObjRotation"}])])
    # The blades are the handler's first child, 13 m to the left of the road, 8 m up.
    gantry = [obj(f"GantryPost{s}", (s * 7.5, H + 5, z + 24), [box((0.6, 10, 0.6), "Metal")]) for s in (-1, 1)]
    gantry.append(obj("GantryBeam", (0, H + 10, z + 24), [box((15.6, 0.6, 0.6), "Metal")]))
    pendulum = obj("Pendulum", (0, H + 10, z + 24), [{"type": "RotateObject", "r_type": "Pendulum", "axis": "Z",
                                                       "pendulum_dist": 35, "pendumum_time": 1.6}], [
        obj("Rod", (0, -2.25, 0), [cyl(0.08, 4.5, "Metal", 8)]),
        obj("Ball", (0, -5.1, 0), [renderer({"generator": "sphere", "radius": 0.8}, [paint("Metal", [0.2, 0.2, 0.25, 1])])])])
    props = [
        sign_post("TurningSign", (12, H, z + 8), [{"type": "Rotate", "speed": [0, 2, 0]}],
                  box((1.6, 1.0, 0.15), paint("Glow", [1, 0.8, 0.1, 1]))),
        obj("Star", (12, H + 3.5, z + 16), [{"type": "ObjectRotateTo", "xSpeed": 40, "ySpeed": 90},
                                          renderer({"generator": "sphere", "radius": 0.9, "segments": 6, "rings": 3},
                                                   [paint("Glow", [0.3, 0.9, 1, 1])])]),
        sign_post("PulsingSign", (12, H, z + 32), [{"type": "PingPong", "startAfter": 2}],
                  box((1.8, 1.2, 0.15), paint("Glow", [0.2, 1, 0.4, 1]))),
        obj("Belt", (-9.5, H + 0.03, z + 30), [renderer({"generator": "plane", "size": [3, 14]}, ["Arrow"], shadows=False),
                                              {"type": "MaterialOffsetChange", "Yaxis": True, "DownToTop": True,
                                               "scrollSpeed": 0.8}]),
    ]
    for side, x in (("L", -7.2), ("R", 7.2)):
        props.append(obj(f"ArrowPanel{side}", (x, H + 1.6, z + 42), [
            renderer({"generator": "box", "size": [0.2, 2.2, 4]}, ["Metal", "Arrow"]),
            {"type": "ArrowPanelAnimation", "front": True, "indexValue": 1, "AnimationSpeed": 1.2}], rot=(0, 0, 0)))
    return [mill, handler, pendulum] + gantry + props


def sinking_station(t):
    """A floating platform over a gap in the road: it sinks 0.4 m under the car and rises again; a low
    wedge at the far end leads the car back up to the road."""
    z0 = t.z
    length, lip = 13.0, 3.0
    t.gap(length + lip)
    top = H
    bridge = obj("SinkingPlatform", (0, top - 0.5, z0 + length / 2), [
        {"type": "Rigidbody", "mass": 3000, "useGravity": False, "drag": 3, "angularDrag": 5,
         "freezePositionX": True, "freezePositionZ": True,
         "freezeRotationX": True, "freezeRotationY": True, "freezeRotationZ": True},
        {"type": "ConstantForce", "force": [0, 12000, 0]},
        box_collider((11.8, 1, length - 0.1)),
        box((11.8, 1, length - 0.1), "Wood", tile=2),
        {"type": "AudioSource", "clip": "creak", "playOnCreate": False, "spatialBlend": 1, "volume": 0.9},
        {"type": "ColidBridge", "max_down": round(top - 0.9, 3), "sinkSound": f"{LEVEL}/SinkingPlatform"}],
        [obj("Volume", (0, 2.0, 0), [box_collider((11.8, 2.5, length - 0.1), trigger=True)]),
         obj("FloatL", (-5.2, -1.1, 0), [cyl(0.6, length - 1, paint("Metal", [0.9, 0.5, 0.1, 1]))], rot=(90, 0, 0)),
         obj("FloatR", (5.2, -1.1, 0), [cyl(0.6, length - 1, paint("Metal", [0.9, 0.5, 0.1, 1]))], rot=(90, 0, 0))])
    a = math.atan2(0.4, lip)
    wedge = obj("Lip", (0, top - 0.4, z0 + length), [
        renderer({"generator": "wedge", "size": [12, 0.4, lip]}, ["RampTop", "RampSide"])], [
        obj("Surface", (0, 0.2 - 0.25 * math.cos(a), lip / 2 + 0.25 * math.sin(a)),
            [box_collider((12, 0.5, math.hypot(lip, 0.4) + 0.2))], rot=(-math.degrees(a), 0, 0))])
    return [bridge, wedge]


def explosive_station(z):
    barrel = obj("Barrel", (8.5, H + 0.6, z), [
        box_collider((20, 4, 3), (-4.5, 1.4, 0), trigger=True),
        {"type": "Explosive", "ExpEff": "ExplosionEffect"}], [
        obj("Drum", (0, 0, 0), [cyl(0.45, 1.2, paint("Hazard", [1, 0.25, 0.1, 1]))]),
        obj("Band", (0, 0.3, 0), [cyl(0.47, 0.12, "Metal")]),
        obj("Band2", (0, -0.3, 0), [cyl(0.47, 0.12, "Metal")])])
    warning = obj("Warning", (10.5, H + 0.8, z - 1.5), [box((1.2, 1.2, 0.1), "Hazard")], rot=(0, -30, 45))
    return [barrel, warning]


def door_clip(angle):
    return [{"name": "Open", "wrap": "once", "interpolation": "smooth",
             "tracks": [{"path": "", "rotation": [[0, 0, 0, 0], [1.0, 0, angle, 0]]}]}]


def doors_station(z):
    gate = [obj(f"GatePost{s}", (x, H + 3, z + 30), [box((0.8, 6, 0.8), "Concrete")]) for s, x in (("L", -6.6), ("R", 6.6))]
    gate.append(obj("GateTop", (0, H + 6.2, z + 30), [box((14, 0.6, 0.8), "Concrete")]))
    doors = []
    for name, x, sign in (("DoorL", -6.0, 1), ("DoorR", 6.0, -1)):
        doors.append(obj(name, (x, H, z + 30), [
            {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
            {"type": "Animation", "enabled": False, "clips": door_clip(-100 * sign)}], [
            obj("Leaf", (sign * 3, 2.6, 0), [box((6, 5, 0.3), "Wood", tile=1.5), box_collider((6, 5, 0.3))])]))
    volume = trigger_across("DoorVolume", z - 6, [{"type": "DoorOpen", "door1": f"{LEVEL}/DoorL", "door2": f"{LEVEL}/DoorR"}])
    return gate + doors + [volume]


def helicopter(name, pos):
    return obj(name, pos, [{"type": "AudioSource", "clip": "helicopter_loop", "loop": True, "spatialBlend": 1,
                            "minDistance": 8, "volume": 0.8}], [
        obj("Body", (0, 1.2, 0), [renderer({"generator": "sphere", "radius": 1.3}, [paint("CarPaint", [0.15, 0.35, 0.2, 1])])]),
        obj("Tail", (0, 1.5, -3), [box((0.4, 0.4, 4), paint("CarPaint", [0.15, 0.35, 0.2, 1]))]),
        obj("Skids", (0, 0.1, 0), [box((2.2, 0.12, 2.6), "Metal")]),
        obj("Rotor", (0, 2.7, 0), [{"type": "Rotate", "speed": [0, 14, 0]}, box((9, 0.06, 0.35), "Metal")]),
        obj("TailRotor", (0.3, 1.6, -4.9), [{"type": "Rotate", "speed": [20, 0, 0]}, box((0.05, 1.4, 0.2), "Metal")])])


def helicopter_station(z):
    pad = obj("Helipad", (-13, H + 0.02, z + 14), [renderer({"generator": "cylinder", "radius": 4, "height": 0.04,
                                                             "segments": 24}, [paint("Glow", [0.9, 0.9, 0.2, 1])])])
    return [pad, helicopter("Helicopter", (-13, H, z + 14)),
            trigger_across("ChopperVolume", z, [{"type": "ChopperGoUp", "plane": f"{LEVEL}/Helicopter",
                                                 "moveY": int(H + 30), "moveTime": 8}])]


def crate(name, pos, mass=30, size=1.2):
    return obj(name, pos, [{"type": "Rigidbody", "mass": mass}, box_collider((size, size, size)),
                           box((size, size, size), "Wood", tile=size)])


def collapse_station(z):
    crates, names = [], []
    for row in range(3):
        for i in range(3 - row):
            name = f"Stack_{row}{i}"
            crates.append(crate(name, (10 + (i - (2 - row) / 2) * 1.25, H + 0.6 + row * 1.2, z)))
            names.append(f"{LEVEL}/{name}")
    volume = obj("CollapseVolume", (6, H, z - 3), [box_collider((20, 6, 2), (0, 3, 0), trigger=True),
                                                   {"type": "TrigForceFall", "Objects": names}])
    return crates + [volume]


def rolling_station(z):
    a = 14.0
    slope = obj("Slope", (-14, H + 1.5, z + 6), [box((8, 0.4, 12), "Concrete"), box_collider((8, 0.4, 12))],
                rot=(0, 0, a))
    boulders, names = [], []
    for i in range(4):
        name = f"Boulder_{i}"
        boulders.append(obj(name, (-11.5, H + 3.3, z + 1.5 + i * 3), [
            {"type": "Rigidbody", "mass": 200}, {"type": "SphereCollider", "radius": 0.9},
            renderer({"generator": "sphere", "radius": 0.9, "segments": 10, "rings": 7}, [paint("Concrete", [0.55, 0.5, 0.45, 1])])]))
        names.append(f"{LEVEL}/{name}")
    volume = trigger_across("RollVolume", z, [{"type": "TrigRollObjects", "Opponents": names}])
    return [slope] + boulders + [volume]


def barrels_station(z):
    # The shelf leans away from the road: let go, the barrels roll off its far edge and drop.
    shelf = [obj("Shelf", (11, H + 6, z + 6), [box((2.5, 0.3, 8), "Metal"), box_collider((2.5, 0.3, 8))],
                 rot=(0, 0, -10))]
    shelf += [obj(f"ShelfLeg{i}", (11, H + 3, z + 2.2 + i * 7.6), [box((0.3, 6, 0.3), "Metal")]) for i in range(2)]
    barrels, names = [], []
    for i in range(5):
        name = f"FallingBarrel_{i}"
        barrels.append(obj(name, (10.6, H + 6.85, z + 3 + i * 1.5), [
            {"type": "Rigidbody", "mass": 40, "useGravity": False, "isKinematic": True},
            {"type": "CapsuleCollider", "radius": 0.45, "height": 1.3},
            cyl(0.45, 1.3, paint("Hazard", [0.2, 0.4, 0.95, 1]))], rot=(90, 0, 0)))
        names.append(f"{LEVEL}/{name}")
    volume = trigger_across("BarrelVolume", z, [{"type": "BarrelController", "allBarrels": names}])
    return shelf + barrels + [volume]


def crane_station(z):
    """A crane swings its load on a rope over the road; beside it a bulldozer ("char_anim"), set going
    by the car, knocks down a scaffold tower, and the crane's rope goes."""
    tower = obj("CraneTower", (-17, H + 8, z + 10), [box((1.2, 16, 1.2), paint("Metal", [0.95, 0.75, 0.1, 1]))])
    jib = obj("CraneJib", (-8, H + 16.3, z + 10), [box((20, 0.8, 0.8), paint("Metal", [0.95, 0.75, 0.1, 1]))])
    hook = obj("Hook", (1, H + 15.9, z + 10), [], [
        obj("Rope", (0, 0, 0), [], [
            obj("Cable", (0, -4, 0), [cyl(0.05, 8, "Metal", 6)]),
            obj("Load", (0, -8.8, 0), [box((2.2, 1.6, 2.2), "Wood", tile=1.1)])])])
    crane = obj("Crane", (-17, H, z + 10), [{"type": "CraneOperator", "axis": "Z", "dist_from_center": 18, "rtime": 2.2,
                                            "RotObj": f"{LEVEL}/Hook", "Rope": f"{LEVEL}/Hook/Rope"}])
    parts, names = [], []
    for i in range(4):
        name = f"Scaffold_{i}"
        parts.append(obj(name, (0, 0.75 + i * 1.5, 0), [box((2.6, 1.4, 2.6), paint("Wood", [0.8, 0.6, 0.4, 1])),
                                                     box_collider((2.6, 1.4, 2.6))]))
        names.append(f"{LEVEL}/Scaffold/{name}")
    scaffold = obj("Scaffold", (12, H, z + 22), [box_collider((4, 6, 4), (0, 3, 0), trigger=True),
                                                 {"type": "BreakTrigger", "Body": names, "Mass": 15,
                                                  "crane": f"{LEVEL}/Crane"}], parts)
    clip = [{"name": "Push", "wrap": "once", "interpolation": "linear",
             "tracks": [{"path": "", "position": [[0, 12, H + 0.8, z + 6], [2.5, 12, H + 0.8, z + 19.5]]}]}]
    dozer = obj("char_anim", (12, H + 0.8, z + 6), [
        {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
        box_collider((2.4, 1.6, 3)),
        {"type": "Animation", "clips": clip},
        box((2.4, 1.6, 3), paint("CarPaint", [0.95, 0.6, 0.05, 1]))], [
        obj("Blade", (0, -0.2, 1.7), [box((3, 1.2, 0.2), "Metal")]),
        # The start volume reaches across the road; it rides along with the bulldozer.
        obj("StartVolume", (-12, 2.2, -4), [box_collider((16, 6, 2), trigger=True), {"type": "animstart"}])])
    return [tower, jib, hook, crane, scaffold, dozer]


def plane_station(z):
    start = (-14.0, H + 0.9, z)
    pts = [start, (-14, H + 0.9, z + 50), (-16, H + 4, z + 110), (-30, H + 30, z + 230)]
    path = obj("FlightPath", (0, 0, 0), [{"type": "CurvePath", "controlPoints": [r3(p) for p in pts]}])
    white, blue = paint("CarPaint", [0.92, 0.92, 0.95, 1]), paint("CarPaint", [0.15, 0.3, 0.8, 1])
    station = trigger_across("PlaneStation", z - 6, [{"type": "PlaneController"}], [
        obj("AiCar", (start[0], start[1] - H, start[2] - (z - 6)), [
            {"type": "AudioSource", "clip": "plane_loop", "loop": True, "enabled": False, "spatialBlend": 1,
             "minDistance": 10},
            {"type": "BezierController", "path": f"{LEVEL}/FlightPath", "speed": 24, "byDist": True}], [
            obj("Fuselage", (0, 0, 0), [cyl(0.8, 9, white)], rot=(90, 0, 0)),
            obj("Wings", (0, 0, 0.5), [box((11, 0.15, 1.8), blue)]),
            obj("Tail", (0, 1.0, -4), [box((0.15, 1.8, 1.2), blue)]),
            obj("Stabiliser", (0, 0.3, -4), [box((3.6, 0.12, 0.9), blue)])])])
    runway = obj("Runway", (-14, H + 0.01, z + 20), [renderer({"generator": "plane", "size": [6, 60]}, ["Asphalt"],
                                                             shadows=False)])
    return [path, station, runway]


def jump_cameras(z_gap, prefix):
    cams, names = [], []
    for i, (x, y, dz) in enumerate(((-16, 6, 0), (16, 3, 10), (0, 2.5, 24))):
        name = f"{prefix}Cam{i + 1}"
        cams.append(obj(name, (x, H + y, z_gap + dz), [{"type": "Camera", "fieldOfView": 55, "depth": 1},
                                                        {"type": "AudioListener"}], active=False))
        names.append(f"{LEVEL}/{name}")
    return cams, names


def csc_car(pos):
    """A car of its own for the stand-alone controller, parked beside the start."""
    wheels = [("FL", -0.85, 1.3), ("FR", 0.85, 1.3), ("RL", -0.85, -1.3), ("RR", 0.85, -1.3)]
    kids = [obj("Body", (0, 0.1, 0), [renderer({"generator": "car", "style": "buggy"},
                                               [paint("CarPaint", [0.9, 0.15, 0.6, 1])])])]
    kids += [obj(n, (x, 0.35, zz), [{"type": "WheelCollider", "radius": 0.35, "suspensionDistance": 0.25}])
             for n, x, zz in wheels]
    tyres = [obj(f"Tyre{n}", (pos[0] + x, pos[1] + 0.35, pos[2] + zz), [renderer({"generator": "wheel"}, ["Tyre", "Rim"])])
             for n, x, zz in wheels]
    car = obj("CSCar", pos, [
        {"type": "Rigidbody", "mass": 1100},
        box_collider((1.7, 0.7, 3.6), (0, 0.75, 0)),
        {"type": "AudioSource", "clip": "engine_loop", "loop": True, "spatialBlend": 1, "volume": 0.5},
        {"type": "CarControlCS", "wheels": [f"{LEVEL}/CSCar/{n}" for n, _, _ in wheels],
         "tires": [f"{LEVEL}/Tyre{n}" for n, _, _ in wheels], "centerOfGravity": [0, 0.35, 0.1],
         "mobileInput": True, "GearRatio": [15, 30, 50, 75, 100, 130], "maxSpeed": 90}], kids)
    return [car] + tyres


# -- the level -----------------------------------------------------------------------------------------

def props_level():
    t = Track((0, H, 0), 0)
    marks, objs = [], []
    start = start_point(t)
    t.platform(40, DECK_W)
    objs += csc_car((-14, H + 0.1, 20))
    marks.append((t.point_ahead(0), t.yaw))

    z = t.z
    t.platform(60, DECK_W)
    objs += spinners_station(z + 4)
    t.straight(10)
    objs += sinking_station(t)
    t.straight(10)
    marks.append((t.point_ahead(0), t.yaw))

    for station in (explosive_station, doors_station, helicopter_station, collapse_station, rolling_station,
                    barrels_station, crane_station):
        z = t.z
        length = 44 if station in (doors_station, crane_station) else 34
        t.platform(length, DECK_W)
        objs += station(z + 6)
        marks.append((t.point_ahead(0), t.yaw))

    z = t.z
    t.platform(40, DECK_W)
    objs += plane_station(z + 10)
    t.straight(20)

    # The big jump: slow motion and a cut to one of three cameras around the gap.
    t.kicker(12, 2.2)
    z_top = t.z
    cams, names = jump_cameras(z_top, "Jump")
    objs += cams
    objs.append(trigger_across("JumpVolume", z_top - 1.5, [{"type": "JumpEffectHandler", "cameras": names}],
                               width=12, height=5, depth=2))
    t.gap(12, 2.0)
    t.straight(50)
    marks.append((t.point_ahead(0), t.yaw))
    # A small hop with the plain cut: a camera on a slowly turning arm.
    t.kicker(10, 1.2)
    z_top = t.z
    objs.append(obj("OrbitArm", (0, H, z_top + 6), [{"type": "ObjectRotateTo", "ySpeed": 40}], [
        obj("HopCam", (14, 4, 0), [{"type": "Camera", "fieldOfView": 60, "depth": 1}, {"type": "AudioListener"}],
            rot=(12, -90, 0), active=False)]))
    objs.append(trigger_across("HopVolume", z_top - 1.5, [{"type": "RotatorJumpCollider",
                                                          "cameras": [f"{LEVEL}/OrbitArm/HopCam"]}],
                               width=12, height=5, depth=2))
    t.gap(6, 0.6)
    t.straight(50)
    objs.append(finish(t))
    t.straight(20)
    return t, start, marks, objs


def props_levels():
    t, start, marks, objs = props_level()
    fail = fail_volume(t, LEVEL)
    children = ([atmosphere("sunny"), start] + t.objects + t.pillars() + objs +
                [marker_chain(marks, LEVEL), fail, t.autopilot_path()])
    level = {"name": "Level1", "active": False,
             "components": [{"type": "LevelData", "enum_missionType": "Crash", "mt_startPosition": f"{LEVEL}/Start",
                             "mf_timer": [0], "Skyboxsky": "sunny", "levelFailCollider": f"{LEVEL}/FailVolume"}],
             "children": children}
    return {"name": "Levels", "children": [level]}


def props_scene():
    scene, _, _ = gameplay_scene("Game_Theme_1")
    scene = copy.deepcopy(scene)
    objects = scene["objects"]
    for i, o in enumerate(objects):
        if o.get("name") == "Levels":
            objects[i] = props_levels()
        if o.get("name") == "Managers":
            for c in o["components"]:
                if c["type"] == "LevelManager":
                    c["mg_levelDataArray"] = [LEVEL]
    return scene


def explosion_prefab():
    """The explosive's effect: a flash, fire and smoke, and the boom."""
    return {"name": "ExplosionEffect", "components": [
        {"type": "AudioSource", "clip": "explosion", "spatialBlend": 0.6, "minDistance": 12, "volume": 1}], "children": [
        {"name": "Flash", "components": [{"type": "ParticleSystem", "preset": "Flash", "sizeScale": 3}]},
        {"name": "Fire", "components": [{"type": "ParticleSystem", "looping": False, "duration": 0.3, "burstCount": 60,
                                         "emissionRate": 80, "lifetime": 0.9, "startSpeed": 9, "spread": 70,
                                         "startSize": 0.9, "endSize": 2.4, "startColor": [1, 0.75, 0.25, 1],
                                         "endColor": [0.9, 0.2, 0.05, 0], "additive": True, "gravity": -0.2,
                                         "drag": 2}]},
        {"name": "Smoke", "components": [{"type": "ParticleSystem", "preset": "Smoke", "sizeScale": 2.5,
                                          "rateScale": 3, "looping": False, "duration": 1.2}]}]}


def props_files():
    return [("scenes/PropsTest.json", props_scene()), ("prefabs/ExplosionEffect.json", explosion_prefab())]
