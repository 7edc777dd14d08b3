"""The themed level carousel "LevelSelection": 25 level tiles standing on a platform under the sky,
swiped through on the platform's carousel; each tile's number and lock float over it on the screen; the
medal of the current level, the coin balance and the buttons that slide in."""

from ui import (ACCENT, BACK_BUTTON, BLUE, DARK, GOLD, GREEN, WHITE, bind, button, canvas, coin_balance, fullscreen, image,
                node, route, sky_and_sun, sound_player, text, with_click_sound)

C = "Canvas"
M = "Managers"
TILES = 25
SPACING = 4.2
TILE_COLORS = [[0.2, 0.5, 0.95], [1.0, 0.62, 0.12], [0.2, 0.78, 0.35], [0.9, 0.3, 0.5], [0.55, 0.4, 0.95]]
OFF = 1600  # where the sliding elements wait before they come in


def tile(n):
    color = TILE_COLORS[(n - 1) % len(TILE_COLORS)]
    return {"name": f"Tile_{n}", "components": [
        {"type": "MeshRenderer", "mesh": {"generator": "box", "size": [3, 3, 0.5]},
         "materials": [{"base": "CarPaint", "_Color": color}]},
        {"type": "BoxCollider", "size": [3, 3, 0.5]},
        {"type": "SelectedLevel", "mg_lockIcon": f"{C}/Labels/Lock_{n}"}],
        "children": [{"name": "Face", "position": [0, 0, -0.26], "components": [
            {"type": "MeshRenderer", "mesh": {"generator": "box", "size": [2.5, 2.5, 0.04]},
             "materials": [{"base": "Unlit", "_Color": [0.06, 0.07, 0.1]}]}]}]}


def world():
    cam = {"name": "Main Camera", "tag": "MainCamera", "position": [0, 3.2, -9.5], "rotation": [6, 0, 0],
           "components": [{"type": "Camera", "fieldOfView": 55, "farClipPlane": 700},
                          {"type": "AudioListener"}, {"type": "AudioListenerCheck"}]}
    carousel = {"name": "LevelSelectionParent", "position": [0, 2.6, 0], "scale": [0.001, 0.001, 0.001],
                "children": [{"name": "Tiles", "components": [
                    {"type": "SwipeCarousel", "spacing": SPACING, "glideTime": 0.3, "dragThreshold": 10}],
                    "children": [tile(n) for n in range(1, TILES + 1)]}]}
    return [cam] + sky_and_sun(sun_rot=(28, 200, 0), density=0.003) + [
        {"name": "Ground", "components": [
            {"type": "MeshRenderer", "mesh": {"generator": "plane", "size": [600, 600], "tile": 6},
             "materials": ["Grass"], "castShadows": False}]},
        {"name": "Platform", "position": [0, 0.25, 1.5], "components": [
            {"type": "MeshRenderer", "mesh": {"generator": "box", "size": [26, 0.5, 5]}, "materials": ["Concrete"]}]},
        carousel]


def labels():
    out = []
    for n in range(1, TILES + 1):
        target = f"LevelSelectionParent/Tiles/Tile_{n}"
        out.append(node(f"Num_{n}", "bottomleft", (200, 130), (-500, -500),
                        [text(str(n), 96, WHITE), {"type": "WorldLabel", "target": target,
                                                   "worldOffset": [0, 0.25, -0.3]}]))
        out.append(node(f"Lock_{n}", "bottomleft", (70, 70), (-500, -500),
                        [image(WHITE, "Lock"), {"type": "WorldLabel", "target": target,
                                                "worldOffset": [0, -0.95, -0.3]}], active=False))
    return node("Labels", "stretch", children=out)


def slider(b):
    b["components"].append({"type": "SlideUI", "easeTypeSlide": "easeOutBack"})
    return b


def screen():
    panel = slider(node("Panel", "top", (700, 96), (0, OFF), [image(DARK, "RoundedRect")], [
        node("Heading", "center", (660, 80), (0, 0), [text("CHOOSE THE NEXT LEVEL", 42, GOLD)])]))
    back = slider(button("Back", "topleft", (100, 100), (-OFF, -70), [route("Home")], icon="Home", color=DARK,
                         sprite="Circle"))
    back["tag"] = BACK_BUTTON
    video = slider(button("WatchVideo", "bottomleft", (280, 96), (-OFF, 70), [route("Video200")], "+3500",
                          "Video", BLUE, label_size=36))
    more = slider(button("More", "bottomright", (110, 110), (OFF, 70), [route("MoreGames")], icon="Grid",
                         color=DARK, sprite="Circle"))
    select = slider(button("Select", "bottom", (320, 110), (0, -OFF), [route("LevelSelect")], "PLAY", "Play",
                           GREEN, label_size=48))
    badge = node("Badge", "top", (112, 112), (0, -505), [image(WHITE, "MedalGold")], scale=[0, 0, 0])
    return canvas([labels(), panel, back, coin_balance("Coins", "topright", (-150, -70)), badge, video, more,
                   select])


def managers():
    player, sources = sound_player(M)
    return {"name": M, "components": [
        {"type": "LevelSelectionManager", "script_back": f"{C}/Back", "script_watchVideo": f"{C}/WatchVideo",
         "script_more": f"{C}/More", "script_select": f"{C}/Select", "script_panel": f"{C}/Panel",
         "mv_backPosi": [80, -70], "m_watchVideoBtnPos": [180, 70], "mv_morePosi": [-90, 75],
         "mv_selectPosi": [0, 70], "mv_panelPosi": [0, -70],
         "mg_levelSelectionParent": "LevelSelectionParent", "mSwipe_levels": "LevelSelectionParent/Tiles",
         "mb_userLevelSwipe": False, "mImg_badge": f"{C}/Badge", "mtext_playerMoney": f"{C}/Coins/Value"},
        {"type": "UIInputHandler"},
        player,
    ], "children": [sources]}


def level_selection_scene():
    return {"objects": world() + [managers(), with_click_sound(screen(), M)]}
