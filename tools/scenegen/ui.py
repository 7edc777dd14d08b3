"""Screen-widget building blocks for the scene generator (canvas units: 1280×720 reference)."""

WHITE = [1, 1, 1, 1]
DARK = [0.06, 0.07, 0.1, 0.82]
ACCENT = [1.0, 0.62, 0.12, 1]
GREEN = [0.2, 0.78, 0.35, 1]
RED = [0.9, 0.22, 0.2, 1]
BLUE = [0.2, 0.5, 0.95, 1]
GOLD = [1.0, 0.82, 0.2, 1]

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
