"""The props proving ground "PropsTest": one straight elevated road with a station for every moving
prop and triggered hazard, each set off by driving through it, a ramp with the jump cameras, and a
car of its own with the stand-alone car controller. It is a gameplay scene (the level controller,
the HUD and the autopilot come from the theme scene) holding one crash-mission level, so that
`rampway --scene PropsTest --autopilot` drives through all of it."""

import copy

from gameplay import gameplay_scene
from levels import atmosphere, fail_volume, finish, marker_chain, start_point
from stations import (Site, barrels_station, collapse_station, crane_station, csc_car, doors_station,
                      explosive_station, helicopter_station, jump_cameras, obj, plane_station, rolling_station,
                      sinking_station, spinners_station, trigger_across)
from track import Track

H = 20.0  # road height
LEVEL = "Levels/Level1"
DECK_W = 44.0


SITE = Site(LEVEL, H)


# -- the level -----------------------------------------------------------------------------------------

def props_level():
    t = Track((0, H, 0), 0)
    marks, objs = [], []
    start = start_point(t)
    t.platform(40, DECK_W)
    objs += csc_car(SITE, (-14, H + 0.1, 20))
    marks.append((t.point_ahead(0), t.yaw))

    z = t.z
    t.platform(60, DECK_W)
    objs += spinners_station(SITE, z + 4)
    t.straight(10)
    objs += sinking_station(SITE, t)
    t.straight(10)
    marks.append((t.point_ahead(0), t.yaw))

    for station in (explosive_station, doors_station, helicopter_station, collapse_station, rolling_station,
                    barrels_station, crane_station):
        z = t.z
        length = 44 if station in (doors_station, crane_station) else 34
        t.platform(length, DECK_W)
        objs += station(SITE, z + 6)
        marks.append((t.point_ahead(0), t.yaw))

    z = t.z
    t.platform(40, DECK_W)
    objs += plane_station(SITE, z + 10)
    t.straight(20)

    # The big jump: slow motion and a cut to one of three cameras around the gap.
    t.kicker(12, 2.2)
    z_top = t.z
    cams, names = jump_cameras(SITE, z_top, "Jump")
    objs += cams
    objs.append(trigger_across(SITE, "JumpVolume", z_top - 1.5, [{"type": "JumpEffectHandler", "cameras": names}],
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
    objs.append(trigger_across(SITE, "HopVolume", z_top - 1.5, [{"type": "RotatorJumpCollider",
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
