"""Screen-widget building blocks for the scene generator (canvas units: 1280×720 reference)."""

WHITE = [1, 1, 1, 1]
DARK = [0.06, 0.07, 0.1, 0.82]
ACCENT = [1.0, 0.62, 0.12, 1]
GREEN = [0.2, 0.78, 0.35, 1]
RED = [0.9, 0.22, 0.2, 1]
BLUE = [0.2, 0.5, 0.95, 1]
GOLD = [1.0, 0.82, 0.2, 1]

# The tag of a screen's back button: Escape (or the gamepad's B) presses the one shown.
BACK_BUTTON = "BackButton"

ANCHORS = {
    "center": ([0.5, 0.5], [0.5, 0.5]), "top": ([0.5, 1], [0.5, 1]), "bottom": ([0.5, 0], [0.5, 0]),
    "left": ([0, 0.5], [0, 0.5]), "right": ([1, 0.5], [1, 0.5]),
    "topleft": ([0, 1], [0, 1]), "topright": ([1, 1], [1, 1]),
    "bottomleft": ([0, 0], [0, 0]), "bottomright": ([1, 0], [1, 0]),
    "stretch": ([0, 0], [1, 1]),
}


def rt(anchor="center", size=(100, 100), pos=(0, 0), pivot=(0.5, 0.5)):
    amin, amax = ANCHORS[anchor]
    if anchor == "stretch":
        size = (0, 0)
    return {"type": "RectTransform", "anchorMin": amin, "anchorMax": amax, "pivot": list(pivot),
            "sizeDelta": list(size)}


def node(name, anchor="center", size=(100, 100), pos=(0, 0), comps=(), children=(), active=True, pivot=(0.5, 0.5),
         scale=None):
    o = {"name": name, "position": [pos[0], pos[1], 0], "components": [rt(anchor, size, pos, pivot)] + list(comps)}
    if children:
        o["children"] = list(children)
    if not active:
        o["active"] = False
    if scale is not None:
        o["scale"] = scale
    return o


def image(color=WHITE, sprite="White", hit=False, **extra):
    c = {"type": "Image", "color": color, "sprite": sprite, "hitTestable": hit}
    if sprite in ("RoundedRect",):
        c["imageType"] = "Sliced"
    c.update(extra)
    return c


def text(string, size=32, color=WHITE, align="MiddleCenter", outline=True, **extra):
    c = {"type": "Text", "text": string, "fontSize": size, "color": color, "alignment": align, "hitTestable": False}
    if outline:
        c.update({"outline": True, "outlineColor": [0, 0, 0, 0.65], "outlineDistance": [1.5, -1.5]})
    c.update(extra)
    return c


def bind(target, type_, op, arg=None):
    b = {"target": target, "type": type_, "op": op}
    if arg is not None:
        b["arg"] = arg
    return b


def route(command, router="Managers"):
    return bind(router, "UIInputHandler", "InputRecieved", command)


def button(name, anchor, size, pos, clicks, label=None, icon=None, color=ACCENT, label_size=30, active=True,
           sprite="RoundedRect", icon_size=None):
    children = []
    if icon:
        isz = icon_size or (min(size) * 0.62, min(size) * 0.62)
        ipos = (-size[0] / 2 + isz[0] / 2 + 14, 0) if label else (0, 0)
        children.append(node("Icon", "center", isz, ipos, [image(WHITE, icon)]))
    if label:
        lpos = (isz[0] / 2 + 4, 0) if icon else (0, 0)
        lsize = (size[0] - (isz[0] + 20 if icon else 16), size[1])
        children.append(node("Label", "center", lsize, lpos, [text(label, label_size, bestFit=True, maxSize=label_size, minSize=12)]))
    return node(name, anchor, size, pos,
                [image(color, sprite, hit=True), {"type": "Button", "onClick": clicks,
                                                  "pressedColor": [0.75, 0.75, 0.75, 1]}],
                children, active)


def fullscreen(name, color, comps=(), children=(), active=True, hit=True, sprite="White"):
    return node(name, "stretch", (0, 0), (0, 0), [image(color, sprite, hit=hit)] + list(comps), children, active)


SOUND_CLIPS = [("audio_menu", "music_menu", True), ("audio_btn", "ui_click", False),
               ("audio_levelSelection", "screen_level_selection", False),
               ("audio_carSelection", "screen_car_selection", False), ("audio_levelFail", "level_fail", False),
               ("audio_levelWin", "level_win", False), ("audio_inGame", "music_gameplay_1", True),
               ("audio_nextCarClick", "ui_next_car", False), ("audio_pregameFail", "crash", False),
               ("audio_nextLevelSet", "ui_next_level_page", False)]


def sound_player(owner, name="Sounds"):
    """The scene's sound player: the SoundManager component (for the object at `owner`) and the child
    object holding one audio source per field."""
    children = [{"name": field, "components": [{"type": "AudioSource", "clip": clip, "loop": loop,
                                                 "volume": 0.55 if loop else 0.9, "playOnCreate": False}]}
                for field, clip, loop in SOUND_CLIPS]
    comp = {"type": "SoundManager"}
    comp.update({field: f"{owner}/{name}/{field}" for field, _, _ in SOUND_CLIPS})
    return comp, {"name": name, "children": children}


def with_click_sound(node_, owner="Managers"):
    """Every button under `node_` plays the click first."""
    for comp in node_.get("components", []):
        if comp.get("type") == "Button":
            comp["onClick"] = [bind(owner, "SoundManager", "ButtonSound")] + comp["onClick"]
    for child in node_.get("children", []):
        with_click_sound(child, owner)
    return node_


def canvas(children, name="Canvas", order=0):
    c = {"type": "Canvas", "matchWidthOrHeight": 1}
    if order:
        c["sortingOrder"] = order
    return {"name": name, "components": [{"type": "RectTransform"}, c], "children": list(children)}


def coin_balance(name, anchor, pos, money_path_holder=None):
    """A coin counter: a dark pill with the coin and the balance text (child "Value")."""
    return node(name, anchor, (250, 74), pos, [image(DARK, "RoundedRect")], [
        node("Coin", "left", (56, 56), (40, 0), [image(WHITE, "Coin")]),
        node("Value", "center", (160, 64), (28, 0), [text("0", 38, GOLD, align="MiddleRight")])])


def sky_and_sun(sky="Sky_Sunny", sun_rot=(35, 130, 0), ambient=(0.44, 0.5, 0.6, 1), fog=(0.7, 0.82, 0.94, 1),
                density=0.004, intensity=1.0):
    return [
        {"name": "Sun", "rotation": list(sun_rot), "components": [
            {"type": "Light", "color": [1, 0.95, 0.86, 1], "intensity": intensity, "shadowStrength": 0.7,
             "shadowDistance": 60}]},
        {"name": "RenderSettings", "components": [
            {"type": "RenderSettings", "skybox": sky, "ambientSkyColor": list(ambient),
             "ambientGroundColor": [0.26, 0.25, 0.21, 1], "fog": True, "fogColor": list(fog),
             "fogMode": "ExponentialSquared", "fogDensity": density}]},
    ]
