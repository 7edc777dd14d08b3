#!/usr/bin/env python3
"""Builds the vehicle package's data from the car table (assets/vehicles/cars.json):

  assets/prefabs/PlayerCar_N.json     the fifteen drivable cars (two of them towing a trailer)
  assets/prefabs/DisplayCar_N.json    the same cars for the car store, without physics
  assets/prefabs/CarCameraRig.json    the follow-camera rig every scene uses
  assets/prefabs/VehicleTouchControls.json   the on-screen driving controls
  assets/scenes/VehicleTest.json      the tuning track (rampway --scene VehicleTest --car N)

Run from the repository root:  python3 tools/vehiclegen/make_vehicles.py
The driving stats are not copied into the prefabs: each car's VehicleController applies its row of
the table when it is created, so tuning needs no regeneration; the looks, the wheel positions and
the trailers do.
"""

import json
import math
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")

PLAYER_LAYER = 8

# The car body generator's own proportions (src/platform/render/CarBodyGenerator.cpp): overall
# length and width, wheel radius and width, axle positions (front first), underside, belt line and
# roof heights. The wheel positions below follow its carBodyLayout; a test compares the two.
STYLES = {
    "hatchback": dict(length=3.9, width=1.74, wheelR=0.31, wheelW=0.2, axles=[1.25, -1.25], bottom=0.25, belt=0.92, roof=1.48),
    "coupe": dict(length=4.3, width=1.84, wheelR=0.33, wheelW=0.24, axles=[1.35, -1.3], bottom=0.22, belt=0.78, roof=1.24),
    "muscle": dict(length=4.75, width=1.9, wheelR=0.36, wheelW=0.28, axles=[1.45, -1.4], bottom=0.28, belt=0.92, roof=1.32),
    "pickup": dict(length=5.2, width=1.95, wheelR=0.4, wheelW=0.28, axles=[1.7, -1.5], bottom=0.45, belt=1.15, roof=1.85),
    "truck": dict(length=6.8, width=2.4, wheelR=0.52, wheelW=0.34, axles=[2.3, -1.7, -2.8], bottom=0.6, belt=1.35, roof=3.1),
    "bus": dict(length=10.5, width=2.5, wheelR=0.5, wheelW=0.3, axles=[3.3, -3.0], bottom=0.45, belt=1.35, roof=3.1),
    "buggy": dict(length=3.4, width=1.75, wheelR=0.43, wheelW=0.32, axles=[1.2, -1.15], bottom=0.5, belt=0.95, roof=1.75),
}

DARK = [0.06, 0.07, 0.1, 0.55]
WHITE = [1, 1, 1, 0.92]


def r(v, n=3):
    return round(v, n)


def rgb(hexcolour):
    h = hexcolour.lstrip("#")
    return [r(int(h[i:i + 2], 16) / 255.0) for i in (0, 2, 4)]


def merged(table, car):
    out = json.loads(json.dumps(table.get("defaults", {})))
    for key, value in car.items():
        if isinstance(value, dict) and isinstance(out.get(key), dict):
            out[key].update(value)
        else:
            out[key] = value
    return out


def layout(body):
    s = STYLES[body["style"]]
    kl = body["length"] / s["length"]
    width = body["width"]
    x = width * 0.5 - s["wheelW"] * 0.5 + 0.04
    centres = []
    for z in s["axles"]:
        centres.append((-x, s["wheelR"], z * kl))
        centres.append((x, s["wheelR"], z * kl))
    return dict(length=body["length"], width=width, wheelR=s["wheelR"], wheelW=s["wheelW"], centres=centres,
                bottom=s["bottom"], belt=s["belt"], roof=s["roof"])


def wheel_names(count):
    names = ["FL", "FR"]
    for axle in range(1, count // 2):
        names += ["RL", "RR"] if count == 4 else [f"R{axle}L", f"R{axle}R"]
    return names


def wheel_mesh(radius, width, spokes):
    return {"generator": "wheel", "radius": r(radius), "width": r(width), "spokes": spokes}


def wheel_model(name, x, radius, width, spokes):
    # The wheel mesh's rim is on its +X side: the left wheels are turned round to face out.
    return {"name": name, "layer": PLAYER_LAYER, "children": [
        {"name": "Mesh", "layer": PLAYER_LAYER, "rotation": [0, 180 if x < 0 else 0, 0],
         "components": [{"type": "MeshRenderer", "mesh": wheel_mesh(radius, width, spokes), "materials": ["Tyre", "Rim"]}]}]}


def box_renderer(size, centre, material):
    return {"type": "MeshRenderer", "mesh": {"generator": "box", "size": [r(v) for v in size], "center": [r(v) for v in centre]},
            "materials": [material]}


# ---- the trailer ---------------------------------------------------------------------------------

def trailer_geometry(car_layout, t):
    length, width = t["length"], t["width"]
    gap = t.get("gap", 1.1)
    rear = -car_layout["length"] / 2
    hitch_z = rear - 0.15
    centre_z = hitch_z - gap - length / 2
    return dict(length=length, width=width, hitch_z=hitch_z, centre_z=centre_z, wheelR=0.45, wheelW=0.3,
                deck=1.05, axles=[-length * 0.12, -length * 0.32])


def trailer_visuals(g, t, physics, grip=None):
    """Bed, cargo boxes and drawbar, in the trailer's own space (origin under its centre, on the ground)."""
    L, W, deck = g["length"], g["width"], g["deck"]
    bed = {"name": "Bed", "layer": PLAYER_LAYER, "components": [
        box_renderer((W, 0.25, L), (0, deck, 0), {"base": "Metal", "_Color": rgb(t["color"])})]}
    cargo = {"name": "Cargo", "layer": PLAYER_LAYER, "components": [
        box_renderer((W * 0.92, 1.5, L * 0.45), (0, deck + 0.88, L * 0.22), {"base": "Wood", "_Color": [0.72, 0.55, 0.36]}),
        box_renderer((W * 0.9, 1.1, L * 0.38), (0, deck + 0.68, -L * 0.25), {"base": "CarPaint", "_Color": rgb(t["cargoColor"])})]}
    bar_len = g["hitch_z"] - (g["centre_z"] + L / 2)
    drawbar = {"name": "Drawbar", "layer": PLAYER_LAYER, "components": [
        box_renderer((0.16, 0.16, bar_len + 0.2), (0, 0.95, L / 2 + bar_len / 2), {"base": "Metal", "_Color": [0.2, 0.2, 0.22]})]}
    children = [bed, cargo, drawbar]
    names = wheel_names(4)
    x = W / 2 - g["wheelW"] / 2
    if physics:
        wheels, models = [], []
        for i, z in enumerate(a for a in g["axles"] for _ in (0, 1)):
            side = -x if i % 2 == 0 else x
            wheels.append({"name": names[i], "layer": PLAYER_LAYER, "position": [r(side), r(g["wheelR"] + 0.5 * 0.3), r(z)],
                           "components": [{"type": "WheelCollider", "radius": g["wheelR"], "mass": 30,
                                           "suspensionDistance": 0.3,
                                           "suspensionSpring": {"spring": 30000, "damper": 3500, "targetPosition": 0.5},
                                           "sidewaysFriction": grip}]})
            models.append(wheel_model(names[i], side, g["wheelR"], g["wheelW"], 6))
        children += [{"name": "Wheels", "layer": PLAYER_LAYER, "children": wheels},
                     {"name": "WheelModels", "layer": PLAYER_LAYER, "children": models}]
    else:
        for i, z in enumerate(a for a in g["axles"] for _ in (0, 1)):
            side = -x if i % 2 == 0 else x
            m = wheel_model(names[i], side, g["wheelR"], g["wheelW"], 6)
            m["position"] = [r(side), r(g["wheelR"]), r(z)]
            children.append(m)
    return children


def trailer(car_layout, t, physics, car_grip=None):
    g = trailer_geometry(car_layout, t)
    # The trailer's tyres hold on a little better than the truck's, so that in a hard turn the
    # truck runs wide rather than the trailer swinging it round.
    grip = dict(car_grip or {"extremumSlip": 0.2, "extremumValue": 1.0, "asymptoteSlip": 0.5, "asymptoteValue": 0.75, "stiffness": 1.0})
    grip["stiffness"] = r(grip.get("stiffness", 1.0) * 1.3)
    node = {"name": "Trailer", "tag": "Player", "layer": PLAYER_LAYER, "position": [0, 0, r(g["centre_z"])],
            "children": trailer_visuals(g, t, physics, grip)}
    if physics:
        anchor_z = g["hitch_z"] - g["centre_z"]
        node["components"] = [
            {"type": "Rigidbody", "mass": t["mass"], "interpolate": True, "centerOfMass": [0, 0.75, r(-g["length"] * 0.18)]},
            {"type": "BoxCollider", "size": [r(g["width"]), 2.0, r(g["length"])], "center": [0, r(g["deck"] + 0.9), 0]},
            {"type": "ConfigurableJoint", "connectedBody": ".", "anchor": [0, 0.95, r(anchor_z)],
             "xMotion": "Locked", "yMotion": "Locked", "zMotion": "Locked",
             "angularXMotion": "Limited", "angularYMotion": "Limited", "angularZMotion": "Limited",
             "lowAngularXLimit": -25, "highAngularXLimit": 25, "angularYLimit": 80, "angularZLimit": 15},
            {"type": "Trailer", "wheels": [f"Trailer/Wheels/{n}" for n in wheel_names(4)],
             "wheelModels": [f"Trailer/WheelModels/{n}" for n in wheel_names(4)], "brakeTorque": 1500},
        ]
    return node


# ---- the cars ------------------------------------------------------------------------------------

def body_mesh(body, wheels):
    m = {"generator": "car", "style": body["style"], "wheels": wheels, "length": body["length"], "width": body["width"],
         "seed": body["seed"]}
    return m


def paint(body):
    return {"base": "CarPaint", "_Color": rgb(body["color"])}


def player_car(entry):
    n = entry["number"]
    body = entry["body"]
    lay = layout(body)
    wheels_cfg = entry.get("wheels", {})
    susp = wheels_cfg.get("suspensionDistance", 0.3)
    target = wheels_cfg.get("suspensionSpring", {}).get("targetPosition", 0.5)
    names = wheel_names(len(lay["centres"]))
    spokes = 8 if body["style"] in ("truck", "bus") else 5
    wheels, models, skids = [], [], []
    for name, (x, y, z) in zip(names, lay["centres"]):
        # The wheel sits at the layout's centre with the suspension at its rest position.
        wheels.append({"name": name, "layer": PLAYER_LAYER, "position": [r(x), r(y + target * susp), r(z)],
                       "components": [{"type": "WheelCollider", "radius": r(lay["wheelR"])}]})
        models.append(wheel_model(name, x, lay["wheelR"], lay["wheelW"], spokes))
        skids.append({"name": name, "components": [
            {"type": "TrailRenderer", "time": 20, "width": r(lay["wheelW"] * 0.9), "alignToGround": True, "emitting": False,
             "minVertexDistance": 0.3, "maxPoints": 240, "heightOffset": 0.03,
             "startColor": [0.05, 0.05, 0.05, 0.7], "endColor": [0.05, 0.05, 0.05, 0]}]})

    L, W = lay["length"], lay["width"]
    bottom, roof = lay["bottom"], lay["roof"]
    solid = {"type": "BoxCollider", "size": [r(W * 0.94), r(roof * 0.97 - bottom), r(L * 0.96)],
             "center": [0, r((roof * 0.97 + bottom) / 2), 0], "friction": 0.4}
    heavy = body["style"] in ("truck", "pickup")
    com = [0, r(lay["wheelR"] * (1.0 if heavy else 0.85)), 0]

    components = [
        {"type": "Rigidbody", "mass": entry.get("rigidbody", {}).get("mass", 1200), "interpolate": True, "centerOfMass": com},
        solid,
        {"type": "VehicleController", "carNumber": n, "wheels": [f"Wheels/{x}" for x in names],
         "wheelModels": [f"WheelModels/{x}" for x in names]},
        {"type": "VehicleDamage", "body": "Body"},
        {"type": "VehicleEffects", "engineSound": "Sounds/Engine", "skidSound": "Sounds/Skid",
         "skidMarks": [f"SkidMarks/{x}" for x in names]},
        {"type": "PlayerManager"},
        {"type": "CollisionTriggerHandler"},
    ]
    children = [
        {"name": "Body", "tag": "Player", "layer": PLAYER_LAYER, "components": [
            {"type": "MeshRenderer", "mesh": body_mesh(body, False), "materials": [paint(body)]}]},
        {"name": "Wheels", "layer": PLAYER_LAYER, "children": wheels},
        {"name": "WheelModels", "layer": PLAYER_LAYER, "children": models},
        {"name": "ParkSensor", "tag": "Player", "layer": PLAYER_LAYER, "components": [
            {"type": "BoxCollider", "isTrigger": True, "size": [r(W * 0.6), 0.6, r(L * 0.6)], "center": [0, r(bottom + 0.3), 0]}]},
        {"name": "SkidMarks", "children": skids},
        {"name": "Sounds", "children": [
            {"name": "Engine", "components": [{"type": "AudioSource", "clip": "engine_loop", "loop": True, "volume": 0.4,
                                               "spatialBlend": 0.6, "minDistance": 12, "maxDistance": 250}]},
            {"name": "Skid", "components": [{"type": "AudioSource", "clip": "tyre_skid", "loop": True, "volume": 0,
                                             "spatialBlend": 0.6, "minDistance": 12, "maxDistance": 250}]}]},
    ]
    if entry.get("trailer"):
        children.append(trailer(lay, entry["trailer"], True, wheels_cfg.get("sidewaysFriction")))
    return {"name": f"PlayerCar_{n}", "tag": "Player", "layer": PLAYER_LAYER, "components": components, "children": children}


def display_car(entry):
    n = entry["number"]
    body = entry["body"]
    lay = layout(body)
    children = [{"name": "Body", "components": [{"type": "MeshRenderer", "mesh": body_mesh(body, True), "materials": [paint(body)]}]}]
    if entry.get("trailer"):
        children.append(trailer(lay, entry["trailer"], False))
    return {"name": f"DisplayCar_{n}", "children": children}


# ---- the follow camera -----------------------------------------------------------------------------

def camera_rig():
    return {"name": "Car Camera Rig", "components": [
        {"type": "CarCameraRig", "pivot": "Pivot", "distance": 7.5, "height": 1.6},
        {"type": "AutoFollowCamera", "turnSharpness": 4}],
        "children": [{"name": "Pivot", "rotation": [18, 0, 0], "children": [
            {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -7.5], "components": [
                {"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 1500},
                {"type": "AudioListener"}]}]}]}


# ---- the on-screen controls (canvas units; the HUD canvas matches a 720-unit height) ---------------

def rt(anchor, size, pivot=(0.5, 0.5)):
    anchors = {"bottomleft": ([0, 0], [0, 0]), "bottomright": ([1, 0], [1, 0]), "stretch": ([0, 0], [1, 1]),
               "center": ([0.5, 0.5], [0.5, 0.5]), "bottom": ([0.5, 0], [0.5, 0])}
    amin, amax = anchors[anchor]
    return {"type": "RectTransform", "anchorMin": amin, "anchorMax": amax, "pivot": list(pivot),
            "sizeDelta": [0, 0] if anchor == "stretch" else list(size)}


def widget(name, anchor, size, pos, comps=(), children=(), active=True):
    o = {"name": name, "position": [pos[0], pos[1], 0], "components": [rt(anchor, size)] + list(comps)}
    if children:
        o["children"] = list(children)
    if not active:
        o["active"] = False
    return o


def img(colour, sprite, hit=False, **extra):
    c = {"type": "Image", "color": colour, "sprite": sprite, "hitTestable": hit}
    if sprite == "RoundedRect":
        c["imageType"] = "Sliced"
    c.update(extra)
    return c


def label(text, size, colour=WHITE):
    return {"type": "Text", "text": text, "fontSize": size, "color": colour, "alignment": "MiddleCenter",
            "hitTestable": False, "wrap": False, "outline": True, "outlineColor": [0, 0, 0, 0.5], "outlineDistance": [1.2, -1.2]}


def pedal(name, anchor, size, pos, icon, tint, sprite="RoundedRect", text=None):
    """A pedal: a rim in the pedal's colour round a dark, see-through face with a white-ish icon."""
    inner = []
    rim_colour = [tint[0], tint[1], tint[2], 0.55]
    face = [0.05, 0.06, 0.09, 0.5]
    inset = 7
    if sprite == "RoundedRect":
        inner.append(widget("Face", "stretch", (0, 0), (0, 0), [img(face, "RoundedRect")]))
        inner[-1]["components"][0]["sizeDelta"] = [-2 * inset, -2 * inset]
        rim_sprite = "RoundedRect"
    else:
        inner.append(widget("Ring", "stretch", (0, 0), (0, 0), [img(rim_colour, "Ring")]))
        rim_sprite = "Circle"
    if icon:
        s = min(size) * 0.62
        inner.append(widget("Icon", "center", (s, s), (0, 0), [img(tint, icon)]))
    if text:
        inner.append(widget("Label", "center", (size[0], size[1] * 0.6), (0, 0), [label(text, int(min(size) * 0.42), tint)]))
    background = rim_colour if sprite == "RoundedRect" else face
    return widget(name, anchor, size, pos, [img(background, rim_sprite, hit=True), {"type": "TouchPedal"}], inner)


def touch_controls():
    GREEN, RED, AMBER = [0.45, 1, 0.55, 0.95], [1, 0.45, 0.4, 0.95], [1, 0.8, 0.3, 0.95]
    pedals = widget("Pedals", "stretch", (0, 0), (0, 0), [], [
        pedal("GasPedal", "bottomright", (150, 230), (-105, 150), "ArrowUp", GREEN),
        pedal("BrakePedal", "bottomright", (150, 190), (-285, 130), "ArrowDown", RED),
        pedal("Handbrake", "bottomright", (112, 112), (-285, 330), None, AMBER, sprite="Circle", text="P"),
    ])
    buttons = widget("SteerButtons", "stretch", (0, 0), (0, 0), [], [
        pedal("LeftPedal", "bottomleft", (170, 170), (120, 130), "ArrowLeft", [0.92, 0.95, 1, 0.95], sprite="Circle"),
        pedal("RightPedal", "bottomleft", (170, 170), (320, 130), "ArrowRight", [0.92, 0.95, 1, 0.95], sprite="Circle"),
    ])
    wheel = widget("SteeringWheel", "stretch", (0, 0), (0, 0), [], [
        widget("Wheel", "bottomleft", (290, 290), (200, 190), [img(DARK, "Circle", hit=True), {"type": "TouchSteeringWheel"}], [
            widget("Ring", "stretch", (0, 0), (0, 0), [img([1, 1, 1, 0.55], "Ring")]),
            widget("Hub", "center", (86, 86), (0, 0), [img([1, 1, 1, 0.35], "Circle")]),
            widget("Spoke", "center", (200, 22), (0, -8), [img([1, 1, 1, 0.3], "RoundedRect")]),
            widget("Mark", "center", (30, 30), (0, 122), [img([1, 0.8, 0.3, 0.95], "Circle")]),
        ])], active=False)
    tilt = widget("TiltHint", "stretch", (0, 0), (0, 0), [], [
        widget("Hint", "bottomleft", (300, 70), (190, 60), [img(DARK, "RoundedRect")],
               [widget("Text", "center", (280, 60), (0, 0), [label("Tilt to steer", 30)])])], active=False)
    return {"name": "VehicleTouchControls",
            "components": [rt("stretch", (0, 0)), {
                "type": "VehicleTouchControls",
                "gasPedal": "Pedals/GasPedal", "brakePedal": "Pedals/BrakePedal", "handbrake": "Pedals/Handbrake",
                "leftPedal": "SteerButtons/LeftPedal", "rightPedal": "SteerButtons/RightPedal",
                "steeringWheel": "SteeringWheel/Wheel",
                "pedalGroup": "Pedals", "steerButtonGroup": "SteerButtons", "steeringWheelGroup": "SteeringWheel",
                "tiltGroup": "TiltHint"}],
            "children": [pedals, buttons, wheel, tilt]}


# ---- the tuning scene ------------------------------------------------------------------------------

def solid(name, size, pos, rot=(0, 0, 0), material="Concrete", tile=0):
    mesh = {"generator": "box", "size": [r(v) for v in size]}
    if tile:
        mesh["tile"] = tile
    return {"name": name, "position": [r(v) for v in pos], "rotation": list(rot), "components": [
        {"type": "MeshRenderer", "mesh": mesh, "materials": [material]},
        {"type": "BoxCollider", "size": [r(v) for v in size]}]}


def slope(name, start, length, width, degrees, material="RampTop"):
    """A plank rising `degrees` along +Z from `start` (its lower edge on the ground)."""
    a = math.radians(degrees)
    thick = 0.6
    # Centre of the plank so that its top surface starts at ground level at `start`.
    cz = start[2] + math.cos(a) * length / 2 + math.sin(a) * thick / 2
    cy = start[1] + math.sin(a) * length / 2 - math.cos(a) * thick / 2
    return solid(name, (width, thick, length), (start[0], cy, cz), (-degrees, 0, 0), material, tile=4)


def cone(name, pos):
    tiers = [(0.28, 0.22, 0.11, "orange"), (0.2, 0.24, 0.35, "white"), (0.13, 0.22, 0.58, "orange")]
    children = []
    for i, (radius, height, y, colour) in enumerate(tiers):
        c = [1.0, 0.45, 0.08] if colour == "orange" else [0.95, 0.95, 0.95]
        children.append({"name": f"Tier{i}", "position": [0, y, 0], "components": [
            {"type": "MeshRenderer", "mesh": {"generator": "cylinder", "radius": radius, "height": height, "segments": 16},
             "materials": [{"base": "Default", "_Color": c}]}]})
    children.append({"name": "Base", "position": [0, 0.02, 0], "components": [
        {"type": "MeshRenderer", "mesh": {"generator": "box", "size": [0.62, 0.04, 0.62]}, "materials": [{"base": "Default", "_Color": [0.1, 0.1, 0.1]}]}]})
    return {"name": name, "position": [r(v) for v in pos], "components": [
        {"type": "Rigidbody", "mass": 4},
        {"type": "BoxCollider", "size": [0.5, 0.72, 0.5], "center": [0, 0.36, 0]}], "children": children}


def vehicle_test_scene():
    objects = [
        {"name": "RenderSettings", "components": [{"type": "RenderSettings", "skybox": "Sky_Sunny", "fog": True, "fogDensity": 0.0018}]},
        {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light", "intensity": 1.15, "shadows": True}]},
        {"prefab": "CarCameraRig", "name": "Car Camera Rig", "position": [0, 2, -8]},
        {"name": "Ground", "components": [
            {"type": "MeshRenderer", "mesh": {"generator": "plane", "size": [3000, 3000], "tile": 10}, "materials": ["Grass"]},
            {"type": "BoxCollider", "size": [3000, 2, 3000], "center": [0, -1, 0]}]},
        # A long straight for top speed, on the ground.
        {"name": "Straight", "position": [0, 0.02, -40], "components": [
            {"type": "MeshRenderer", "mesh": {"generator": "road", "points": [[0, 0, 0], [0, 0, 1400]], "width": 14, "thickness": 0.05},
             "materials": ["Road", "RoadSide", "Barrier"]}]},
        # A ramp to jump from and a 15° slope to hold the car on, beside the straight.
        slope("Ramp", (-30, 0, 40), 14, 8, 12),
        solid("RampLanding", (8, 0.6, 30), (-30, -0.28, 90), material="Asphalt", tile=4),
        slope("Slope15", (30, 0, 20), 40, 10, 15),
        solid("SlopeTop", (10, 0.6, 20), (30, 40 * math.sin(math.radians(15)) - 0.3, 20 + 40 * math.cos(math.radians(15)) + 10),
              material="Concrete", tile=4),
        {"name": "Spawn", "position": [0, 0.6, 0]},
        {"name": "Tuning", "components": [{"type": "VehicleTestSpawner", "spawnPoint": "Spawn"}]},
    ]
    # A slalom of cones down the straight, and a gate of cones at the far end.
    cones = [cone(f"Cone_{i:02d}", ((-2.5 if i % 2 else 2.5), 0, 60 + i * 18)) for i in range(10)]
    cones += [cone(f"Gate_{i:02d}", (-6 + i * 1.5, 0, 300)) for i in range(9) if i != 4]
    objects.append({"name": "Cones", "children": cones})
    hud = {"name": "HUD", "components": [{"type": "RectTransform"}, {"type": "Canvas", "matchWidthOrHeight": 1}],
           "children": [{"prefab": "VehicleTouchControls"}]}
    objects.append(hud)
    return {"objects": objects}


# ---- main ----------------------------------------------------------------------------------------

def write(path, data):
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def main():
    with open(os.path.join(ASSETS, "vehicles", "cars.json")) as f:
        table = json.load(f)
    prefabs = os.path.join(ASSETS, "prefabs")
    for car in table["cars"]:
        entry = merged(table, car)
        n = entry["number"]
        write(os.path.join(prefabs, f"PlayerCar_{n}.json"), player_car(entry))
        write(os.path.join(prefabs, f"DisplayCar_{n}.json"), display_car(entry))
    write(os.path.join(prefabs, "CarCameraRig.json"), camera_rig())
    write(os.path.join(prefabs, "VehicleTouchControls.json"), touch_controls())
    write(os.path.join(ASSETS, "scenes", "VehicleTest.json"), vehicle_test_scene())
    print(f"wrote {2 * len(table['cars']) + 2} prefabs and the VehicleTest scene", file=sys.stderr)


if __name__ == "__main__":
    main()
