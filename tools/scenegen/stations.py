"""The set pieces: each moving prop and triggered hazard as a small station of objects, built in the
frame of a `Site` (its origin on the road's middle, the road running along +z, `h` the height of the
road surface in that frame, `y` its height in the world, `root` the object path the station's objects
are found under)."""

import math

from track import box_collider, r3, renderer


class Site:
    def __init__(self, root, h=0.0, y=None):
        self.root = root
        self.h = h
        self.y = h if y is None else y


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


def trigger_across(site, name, z, comps, children=(), x=0.0, width=16.0, height=6.0, depth=2.0):
    """A trigger volume standing on the road at `z` (its origin on the road surface)."""
    return obj(name, (x, site.h, z), [box_collider((width, height, depth), (0, height / 2, 0), trigger=True)] + comps,
               children)


def sign_post(name, pos, comps, head):
    return obj(name, pos, [], [obj("Post", (0, 1.5, 0), [cyl(0.12, 3, "Metal", 8)]),
                               obj("Head", (0, 3.6, 0), [head] + comps)])


# -- stations ----------------------------------------------------------------------------------------

def spinners_station(site, z):
    """A windmill beside the road that starts spinning as the car passes its volume and stops at the
    stop volume; a pendulum over the road; a turning sign, a tumbling star, a pulsing sign, a
    scrolling belt and arrow panels."""
    blades = obj("Blades", (-13, 8, 0), [{"type": "RotateObject", "axis": "Z", "speed": 2.5}], [
        obj("Hub", (0, 0, 0), [cyl(0.5, 0.6, "Metal")], rot=(90, 0, 0))] + [
        obj(f"Blade{i}", (0, 0, 0), [box((0.9, 6.5, 0.15), paint("Metal", [0.95, 0.3, 0.2, 1]), center=(0, 3.6, 0))],
            rot=(0, 0, i * 90)) for i in range(4)])
    mill = obj("Windmill", (-13, site.h + 4, z + 0.6), [cyl(0.35, 8, "Concrete")])
    handler = trigger_across(site, "SpinnerVolume", z, [{"type": "ObjectRotationHandler"}], [
        blades,
        obj("StopVolume", (0, 0, 36), [box_collider((16, 6, 2), (0, 3, 0), trigger=True), {"type": "StopObjRotation"}])])
    # The blades are the handler's first child, 13 m to the left of the road, 8 m up.
    gantry = [obj(f"GantryPost{s}", (s * 7.5, site.h + 5, z + 24), [box((0.6, 10, 0.6), "Metal")]) for s in (-1, 1)]
    gantry.append(obj("GantryBeam", (0, site.h + 10, z + 24), [box((15.6, 0.6, 0.6), "Metal")]))
    pendulum = obj("Pendulum", (0, site.h + 10, z + 24), [{"type": "RotateObject", "r_type": "Pendulum", "axis": "Z",
                                                       "pendulum_dist": 35, "pendumum_time": 1.6}], [
        obj("Rod", (0, -2.25, 0), [cyl(0.08, 4.5, "Metal", 8)]),
        obj("Ball", (0, -5.1, 0), [renderer({"generator": "sphere", "radius": 0.8}, [paint("Metal", [0.2, 0.2, 0.25, 1])])])])
    props = [
        sign_post("TurningSign", (12, site.h, z + 8), [{"type": "Rotate", "speed": [0, 2, 0]}],
                  box((1.6, 1.0, 0.15), paint("Glow", [1, 0.8, 0.1, 1]))),
        obj("Star", (12, site.h + 3.5, z + 16), [{"type": "ObjectRotateTo", "xSpeed": 40, "ySpeed": 90},
                                          renderer({"generator": "sphere", "radius": 0.9, "segments": 6, "rings": 3},
                                                   [paint("Glow", [0.3, 0.9, 1, 1])])]),
        sign_post("PulsingSign", (12, site.h, z + 32), [{"type": "PingPong", "startAfter": 2}],
                  box((1.8, 1.2, 0.15), paint("Glow", [0.2, 1, 0.4, 1]))),
        obj("Belt", (-9.5, site.h + 0.03, z + 30), [renderer({"generator": "plane", "size": [3, 14]}, ["Arrow"], shadows=False),
                                              {"type": "MaterialOffsetChange", "Yaxis": True, "DownToTop": True,
                                               "scrollSpeed": 0.8}]),
    ]
    for side, x in (("L", -7.2), ("R", 7.2)):
        props.append(obj(f"ArrowPanel{side}", (x, site.h + 1.6, z + 42), [
            renderer({"generator": "box", "size": [0.2, 2.2, 4]}, ["Metal", "Arrow"]),
            {"type": "ArrowPanelAnimation", "front": True, "indexValue": 1, "AnimationSpeed": 1.2}], rot=(0, 0, 0)))
    return [mill, handler, pendulum] + gantry + props


def sinking_station(site, t):
    """A floating platform over a gap in the road: it sinks 0.4 m under the car and rises again; a low
    wedge at the far end leads the car back up to the road."""
    z0 = t.z
    length, lip = 13.0, 3.0
    t.gap(length + lip)
    top = site.h
    bridge = obj("SinkingPlatform", (0, top - 0.5, z0 + length / 2), [
        {"type": "Rigidbody", "mass": 3000, "useGravity": False, "drag": 3, "angularDrag": 5,
         "freezePositionX": True, "freezePositionZ": True,
         "freezeRotationX": True, "freezeRotationY": True, "freezeRotationZ": True},
        {"type": "ConstantForce", "force": [0, 12000, 0]},
        box_collider((11.8, 1, length - 0.1)),
        box((11.8, 1, length - 0.1), "Wood", tile=2),
        {"type": "AudioSource", "clip": "creak", "playOnCreate": False, "spatialBlend": 1, "volume": 0.9},
        {"type": "ColidBridge", "max_down": round(top - 0.9, 3), "sinkSound": f"{site.root}/SinkingPlatform"}],
        [obj("Volume", (0, 2.0, 0), [box_collider((11.8, 2.5, length - 0.1), trigger=True)]),
         obj("FloatL", (-5.2, -1.1, 0), [cyl(0.6, length - 1, paint("Metal", [0.9, 0.5, 0.1, 1]))], rot=(90, 0, 0)),
         obj("FloatR", (5.2, -1.1, 0), [cyl(0.6, length - 1, paint("Metal", [0.9, 0.5, 0.1, 1]))], rot=(90, 0, 0))])
    a = math.atan2(0.4, lip)
    wedge = obj("Lip", (0, top - 0.4, z0 + length), [
        renderer({"generator": "wedge", "size": [12, 0.4, lip]}, ["RampTop", "RampSide"])], [
        obj("Surface", (0, 0.2 - 0.25 * math.cos(a), lip / 2 + 0.25 * math.sin(a)),
            [box_collider((12, 0.5, math.hypot(lip, 0.4) + 0.2))], rot=(-math.degrees(a), 0, 0))])
    return [bridge, wedge]


def explosive_station(site, z):
    barrel = obj("Barrel", (8.5, site.h + 0.6, z), [
        box_collider((20, 4, 3), (-4.5, 1.4, 0), trigger=True),
        {"type": "Explosive", "ExpEff": "ExplosionEffect"}], [
        obj("Drum", (0, 0, 0), [cyl(0.45, 1.2, paint("Hazard", [1, 0.25, 0.1, 1]))]),
        obj("Band", (0, 0.3, 0), [cyl(0.47, 0.12, "Metal")]),
        obj("Band2", (0, -0.3, 0), [cyl(0.47, 0.12, "Metal")])])
    warning = obj("Warning", (10.5, site.h + 0.8, z - 1.5), [box((1.2, 1.2, 0.1), "Hazard")], rot=(0, -30, 45))
    return [barrel, warning]


def door_clip(angle):
    return [{"name": "Open", "wrap": "once", "interpolation": "smooth",
             "tracks": [{"path": "", "rotation": [[0, 0, 0, 0], [1.0, 0, angle, 0]]}]}]


def doors_station(site, z):
    gate = [obj(f"GatePost{s}", (x, site.h + 3, z + 30), [box((0.8, 6, 0.8), "Concrete")]) for s, x in (("L", -6.6), ("R", 6.6))]
    gate.append(obj("GateTop", (0, site.h + 6.2, z + 30), [box((14, 0.6, 0.8), "Concrete")]))
    doors = []
    for name, x, sign in (("DoorL", -6.0, 1), ("DoorR", 6.0, -1)):
        doors.append(obj(name, (x, site.h, z + 30), [
            {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
            {"type": "Animation", "enabled": False, "clips": door_clip(-100 * sign)}], [
            obj("Leaf", (sign * 3, 2.6, 0), [box((6, 5, 0.3), "Wood", tile=1.5), box_collider((6, 5, 0.3))])]))
    volume = trigger_across(site, "DoorVolume", z - 6, [{"type": "DoorOpen", "door1": f"{site.root}/DoorL", "door2": f"{site.root}/DoorR"}])
    return gate + doors + [volume]


def helicopter(name, pos):
    return obj(name, pos, [{"type": "AudioSource", "clip": "helicopter_loop", "loop": True, "spatialBlend": 1,
                            "minDistance": 8, "volume": 0.8}], [
        obj("Body", (0, 1.2, 0), [renderer({"generator": "sphere", "radius": 1.3}, [paint("CarPaint", [0.15, 0.35, 0.2, 1])])]),
        obj("Tail", (0, 1.5, -3), [box((0.4, 0.4, 4), paint("CarPaint", [0.15, 0.35, 0.2, 1]))]),
        obj("Skids", (0, 0.1, 0), [box((2.2, 0.12, 2.6), "Metal")]),
        obj("Rotor", (0, 2.7, 0), [{"type": "Rotate", "speed": [0, 14, 0]}, box((9, 0.06, 0.35), "Metal")]),
        obj("TailRotor", (0.3, 1.6, -4.9), [{"type": "Rotate", "speed": [20, 0, 0]}, box((0.05, 1.4, 0.2), "Metal")])])


def helicopter_station(site, z):
    pad = obj("Helipad", (-13, site.h + 0.02, z + 14), [renderer({"generator": "cylinder", "radius": 4, "height": 0.04,
                                                             "segments": 24}, [paint("Glow", [0.9, 0.9, 0.2, 1])])])
    return [pad, helicopter("Helicopter", (-13, site.h, z + 14)),
            trigger_across(site, "ChopperVolume", z, [{"type": "ChopperGoUp", "plane": f"{site.root}/Helicopter",
                                                 "moveY": int(site.y + 30), "moveTime": 8}])]


def crate(name, pos, mass=30, size=1.2):
    return obj(name, pos, [{"type": "Rigidbody", "mass": mass}, box_collider((size, size, size)),
                           box((size, size, size), "Wood", tile=size)])


def collapse_station(site, z):
    crates, names = [], []
    for row in range(3):
        for i in range(3 - row):
            name = f"Stack_{row}{i}"
            crates.append(crate(name, (10 + (i - (2 - row) / 2) * 1.25, site.h + 0.6 + row * 1.2, z)))
            names.append(f"{site.root}/{name}")
    volume = obj("CollapseVolume", (6, site.h, z - 3), [box_collider((20, 6, 2), (0, 3, 0), trigger=True),
                                                   {"type": "TrigForceFall", "Objects": names}])
    return crates + [volume]


def rolling_station(site, z):
    a = 14.0
    slope = obj("Slope", (-14, site.h + 1.5, z + 6), [box((8, 0.4, 12), "Concrete"), box_collider((8, 0.4, 12))],
                rot=(0, 0, a))
    boulders, names = [], []
    for i in range(4):
        name = f"Boulder_{i}"
        boulders.append(obj(name, (-11.5, site.h + 3.3, z + 1.5 + i * 3), [
            {"type": "Rigidbody", "mass": 200}, {"type": "SphereCollider", "radius": 0.9},
            renderer({"generator": "sphere", "radius": 0.9, "segments": 10, "rings": 7}, [paint("Concrete", [0.55, 0.5, 0.45, 1])])]))
        names.append(f"{site.root}/{name}")
    volume = trigger_across(site, "RollVolume", z, [{"type": "TrigRollObjects", "Opponents": names}])
    return [slope] + boulders + [volume]


def barrels_station(site, z):
    # The shelf leans away from the road: let go, the barrels roll off its far edge and drop.
    shelf = [obj("Shelf", (11, site.h + 6, z + 6), [box((2.5, 0.3, 8), "Metal"), box_collider((2.5, 0.3, 8))],
                 rot=(0, 0, -10))]
    shelf += [obj(f"ShelfLeg{i}", (11, site.h + 3, z + 2.2 + i * 7.6), [box((0.3, 6, 0.3), "Metal")]) for i in range(2)]
    barrels, names = [], []
    for i in range(5):
        name = f"FallingBarrel_{i}"
        barrels.append(obj(name, (10.6, site.h + 6.85, z + 3 + i * 1.5), [
            {"type": "Rigidbody", "mass": 40, "useGravity": False, "isKinematic": True},
            {"type": "CapsuleCollider", "radius": 0.45, "height": 1.3},
            cyl(0.45, 1.3, paint("Hazard", [0.2, 0.4, 0.95, 1]))], rot=(90, 0, 0)))
        names.append(f"{site.root}/{name}")
    volume = trigger_across(site, "BarrelVolume", z, [{"type": "BarrelController", "allBarrels": names}])
    return shelf + barrels + [volume]


def crane_station(site, z):
    """A crane swings its load on a rope over the road; beside it a bulldozer ("char_anim"), set going
    by the car, knocks down a scaffold tower, and the crane's rope goes."""
    tower = obj("CraneTower", (-17, site.h + 8, z + 10), [box((1.2, 16, 1.2), paint("Metal", [0.95, 0.75, 0.1, 1]))])
    jib = obj("CraneJib", (-8, site.h + 16.3, z + 10), [box((20, 0.8, 0.8), paint("Metal", [0.95, 0.75, 0.1, 1]))])
    hook = obj("Hook", (1, site.h + 15.9, z + 10), [], [
        obj("Rope", (0, 0, 0), [], [
            obj("Cable", (0, -4, 0), [cyl(0.05, 8, "Metal", 6)]),
            obj("Load", (0, -8.8, 0), [box((2.2, 1.6, 2.2), "Wood", tile=1.1)])])])
    crane = obj("Crane", (-17, site.h, z + 10), [{"type": "CraneOperator", "axis": "Z", "dist_from_center": 18, "rtime": 2.2,
                                            "RotObj": f"{site.root}/Hook", "Rope": f"{site.root}/Hook/Rope"}])
    parts, names = [], []
    for i in range(4):
        name = f"Scaffold_{i}"
        parts.append(obj(name, (0, 0.75 + i * 1.5, 0), [box((2.6, 1.4, 2.6), paint("Wood", [0.8, 0.6, 0.4, 1])),
                                                     box_collider((2.6, 1.4, 2.6))]))
        names.append(f"{site.root}/Scaffold/{name}")
    scaffold = obj("Scaffold", (12, site.h, z + 22), [box_collider((4, 6, 4), (0, 3, 0), trigger=True),
                                                 {"type": "BreakTrigger", "Body": names, "Mass": 15,
                                                  "crane": f"{site.root}/Crane"}], parts)
    clip = [{"name": "Push", "wrap": "once", "interpolation": "linear",
             "tracks": [{"path": "", "position": [[0, 12, site.h + 0.8, z + 6], [2.5, 12, site.h + 0.8, z + 19.5]]}]}]
    dozer = obj("char_anim", (12, site.h + 0.8, z + 6), [
        {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
        box_collider((2.4, 1.6, 3)),
        {"type": "Animation", "clips": clip},
        box((2.4, 1.6, 3), paint("CarPaint", [0.95, 0.6, 0.05, 1]))], [
        obj("Blade", (0, -0.2, 1.7), [box((3, 1.2, 0.2), "Metal")]),
        # The start volume reaches across the road; it rides along with the bulldozer.
        obj("StartVolume", (-12, 2.2, -4), [box_collider((16, 6, 2), trigger=True), {"type": "animstart"}])])
    return [tower, jib, hook, crane, scaffold, dozer]


def plane_station(site, z):
    start = (-14.0, site.h + 0.9, z)
    pts = [start, (-14, site.h + 0.9, z + 50), (-16, site.h + 4, z + 110), (-30, site.h + 30, z + 230)]
    path = obj("FlightPath", (0, 0, 0), [{"type": "CurvePath", "controlPoints": [r3(p) for p in pts]}])
    white, blue = paint("CarPaint", [0.92, 0.92, 0.95, 1]), paint("CarPaint", [0.15, 0.3, 0.8, 1])
    station = trigger_across(site, "PlaneStation", z - 6, [{"type": "PlaneController"}], [
        obj("AiCar", (start[0], start[1] - site.h, start[2] - (z - 6)), [
            {"type": "AudioSource", "clip": "plane_loop", "loop": True, "enabled": False, "spatialBlend": 1,
             "minDistance": 10},
            {"type": "BezierController", "path": f"{site.root}/FlightPath", "speed": 24, "byDist": True}], [
            obj("Fuselage", (0, 0, 0), [cyl(0.8, 9, white)], rot=(90, 0, 0)),
            obj("Wings", (0, 0, 0.5), [box((11, 0.15, 1.8), blue)]),
            obj("Tail", (0, 1.0, -4), [box((0.15, 1.8, 1.2), blue)]),
            obj("Stabiliser", (0, 0.3, -4), [box((3.6, 0.12, 0.9), blue)])])])
    runway = obj("Runway", (-14, site.h + 0.01, z + 20), [renderer({"generator": "plane", "size": [6, 60]}, ["Asphalt"],
                                                             shadows=False)])
    return [path, station, runway]


def jump_cameras(site, z_gap, prefix):
    cams, names = [], []
    for i, (x, y, dz) in enumerate(((-16, 6, 0), (16, 3, 10), (0, 2.5, 24))):
        name = f"{prefix}Cam{i + 1}"
        cams.append(obj(name, (x, site.h + y, z_gap + dz), [{"type": "Camera", "fieldOfView": 55, "depth": 1},
                                                        {"type": "AudioListener"}], active=False))
        names.append(f"{site.root}/{name}")
    return cams, names


def csc_car(site, pos):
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
        {"type": "CarControlCS", "wheels": [f"{site.root}/CSCar/{n}" for n, _, _ in wheels],
         "tires": [f"{site.root}/Tyre{n}" for n, _, _ in wheels], "centerOfGravity": [0, 0.35, 0.1],
         "mobileInput": True, "GearRatio": [15, 30, 50, 75, 100, 130], "maxSpeed": 90}], kids)
    return [car] + tyres


# -- set pieces on a level's road ----------------------------------------------------------------------

def jump_station(site, z):
    """Slow motion and a cut to one of three cameras around the gap after a kicker's lip at `z`."""
    cams, names = jump_cameras(site, z, "Jump")
    return cams + [trigger_across(site, "JumpVolume", z - 1.5, [{"type": "JumpEffectHandler", "cameras": names}],
                                  width=12, height=5, depth=2)]


def arrows_station(site, z):
    """Arrow panels either side of the road and a pulsing sign, to warn of a bend."""
    objs = [obj(f"ArrowPanel{side}", (x, site.h + 1.6, z), [
        renderer({"generator": "box", "size": [0.2, 2.2, 4]}, ["Metal", "Arrow"]),
        {"type": "ArrowPanelAnimation", "front": True, "indexValue": 1, "AnimationSpeed": 1.2}])
        for side, x in (("L", -7.2), ("R", 7.2))]
    objs.append(sign_post("PulsingSign", (8.5, site.h, z - 8), [{"type": "PingPong", "startAfter": 1}],
                          box((1.8, 1.2, 0.15), paint("Glow", [1, 0.6, 0.1, 1]))))
    return objs


def walker(name, pos, yaw, shirt):
    """A passer-by: it walks ahead, swinging its legs and arms, and turns round at the end posts."""
    def swing(part, amount):
        return {"path": part, "rotation": [[0, amount, 0, 0], [0.35, -amount, 0, 0], [0.7, amount, 0, 0]]}
    clip = {"name": "Walk", "wrap": "loop", "interpolation": "smooth",
            "tracks": [swing("LegL", 25), swing("LegR", -25), swing("ArmL", -20), swing("ArmR", 20)]}
    skin = paint("Concrete", [0.85, 0.65, 0.5, 1])
    limbs = [obj(n, (x, y, 0), [], [obj("Limb", (0, -h / 2, 0), [box((0.16, h, 0.16), mat)])])
             for n, x, y, h, mat in (("LegL", -0.12, 0.9, 0.9, "Metal"), ("LegR", 0.12, 0.9, 0.9, "Metal"),
                                     ("ArmL", -0.32, 1.55, 0.7, shirt), ("ArmR", 0.32, 1.55, 0.7, shirt))]
    return obj(name, pos, [{"type": "Rigidbody", "isKinematic": True, "useGravity": False},
                           box_collider((0.6, 1.8, 0.6), (0, 0.9, 0), trigger=True),
                           {"type": "Animation", "clips": [clip], "rootMotion": True, "rootMotionSpeed": 1.3},
                           {"type": "CharacterAI"}],
               [obj("Body", (0, 1.25, 0), [box((0.5, 0.7, 0.3), shirt)]),
                obj("Head", (0, 1.8, 0), [renderer({"generator": "sphere", "radius": 0.18}, [skin])])] + limbs,
               rot=(0, yaw, 0))


def walkers_station(site, z):
    """Passers-by strolling up and down a promenade beside the road, between its end posts."""
    objs = []
    for side, x in (("L", -10.0), ("R", 10.0)):
        for end, zz in (("Near", z + 1), ("Far", z + 39)):
            objs.append(obj(f"Post{side}{end}", (x, site.h + 0.6, zz), [box((3, 1.2, 0.4), "Concrete"),
                                                                         box_collider((3, 1.2, 0.4))], tag="charenvi"))
    shirts = [paint("CarPaint", c) for c in ([0.8, 0.2, 0.2, 1], [0.2, 0.4, 0.8, 1], [0.9, 0.8, 0.2, 1],
                                             [0.3, 0.7, 0.3, 1])]
    for i, (x, zz, yaw) in enumerate(((-10.4, 8, 0), (-9.6, 30, 180), (10.4, 14, 180), (9.6, 22, 0))):
        objs.append(walker(f"Walker{i + 1}", (x, site.h, z + zz), yaw, shirts[i]))
    return objs


STATIONS = {"spinners": spinners_station, "explosive": explosive_station, "doors": doors_station,
            "helicopter": helicopter_station, "collapse": collapse_station, "rolling": rolling_station,
            "barrels": barrels_station, "crane": crane_station, "plane": plane_station, "jump": jump_station,
            "arrows": arrows_station, "walkers": walkers_station}

# The ground each station's side objects stand on beside an elevated road: (x from, x to, z from, z to).
DECKS = {"spinners": [(-16, -6.2, -2, 40), (6.2, 14, 4, 38)], "explosive": [(6.2, 12, -4, 4)],
         "helicopter": [(-19, -6.2, 7, 21)], "collapse": [(6.2, 13, -3, 3)], "rolling": [(-19, -6.2, -1, 14)],
         "barrels": [(6.2, 13, 1, 11)], "crane": [(-19, -6.2, 7, 13), (6.2, 15, 3, 26)],
         "plane": [(-18, -6.2, -12, 52)], "arrows": [(6.2, 10, -10, -6)],
         "walkers": [(-13, -6.2, 0, 40), (6.2, 13, 0, 40)]}


def side_decks(site, kind, half_width=6.0):
    """Concrete balconies beside a road `half_width` m either side of its middle, their tops just
    under its surface."""
    out = []
    for i, (x0, x1, z0, z1) in enumerate(DECKS.get(kind, [])):
        if x1 < 0:
            x1 = min(x1, -half_width - 0.2)
        else:
            x0 = max(x0, half_width + 0.2)
        size = (x1 - x0, 0.6, z1 - z0)
        out.append(obj(f"Deck{i + 1}", ((x0 + x1) / 2, site.h - 0.32, (z0 + z1) / 2),
                       [box(size, "Concrete", tile=4), box_collider(size)]))
    return out
