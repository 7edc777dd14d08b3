"""The main menu scene: a car on a turntable beside a kicker ramp under the game's sky, the camera
slowly orbiting it; the four-piece title, the menu buttons that pop in, the side buttons that slide in,
the settings panel with its sound switch, and the coin balance."""

import dailybonus
from settings_panel import quit_confirm, settings_button
from settings_panel import settings_panel as player_settings_panel
from ui import (ACCENT, BLUE, DARK, GOLD, GREEN, WHITE, bind, button, canvas, coin_balance, fullscreen, image,
                node, route, sky_and_sun, sound_player, text, with_click_sound)

C = "Canvas"
M = "Managers"
SIDE_OUT = [-2000, 121]          # where the side buttons rest before they slide in (and after they slide out)
MORE_GAMES_POS = [100, 121]      # on-screen positions (anchored bottom left)
SETTINGS_POS = [100, 251]


def menu_extras():
    """Further menu widgets (daily bonus, rating, reminders) that other parts of the game add to the menu
    canvas, drawn above the menu and below the settings panel."""
    return dailybonus.menu_extras()


def orbit(seconds=60):
    return {"type": "Animation", "clip": "Orbit", "clips": [
        {"name": "Orbit", "wrap": "loop", "interpolation": "linear",
         "tracks": [{"path": "", "rotation": [[0, 0, 0, 0], [seconds, 0, 360, 0]]}]}]}


def backdrop():
    """The 3D scene behind the menu: the camera circles a car on a turntable once a minute."""
    camera = {"name": "Main Camera", "tag": "MainCamera", "position": [0, 3.6, -13.5], "rotation": [8, 0, 0],
              "components": [{"type": "Camera", "fieldOfView": 52, "farClipPlane": 900},
                             {"type": "AudioListener"}, {"type": "AudioListenerCheck"}]}
    return [
        {"name": "CameraPivot", "position": [0, 0, 0], "components": [orbit()], "children": [camera]},
        *sky_and_sun(sun_rot=(32, 140, 0)),
        {"name": "Ground", "components": [
            {"type": "MeshRenderer", "mesh": {"generator": "plane", "size": [600, 600], "tile": 6},
             "materials": ["Grass"], "castShadows": False}]},
        {"name": "Pad", "position": [0, 0.02, 0], "components": [
            {"type": "MeshRenderer", "mesh": {"generator": "cylinder", "radius": 9, "height": 0.04, "segments": 48},
             "materials": ["Asphalt"], "castShadows": False}]},
        {"name": "Turntable", "position": [-1.2, 0.15, 0], "components": [
            {"type": "MeshRenderer", "mesh": {"generator": "cylinder", "radius": 3, "height": 0.3, "segments": 48},
             "materials": ["Metal"]}]},
        {"prefab": "DisplayCar_12", "name": "MenuCar", "position": [-1.2, 0.3, 0], "rotation": [0, 210, 0]},
        {"name": "Ramp", "position": [4.6, 0.04, -1.0], "rotation": [0, 20, 0], "components": [
            {"type": "MeshRenderer", "mesh": {"generator": "wedge", "size": [4, 1.8, 6], "curve": 0.45},
             "materials": ["RampTop", "RampSide"]}]},
        {"name": "Crates", "position": [-6.5, 0.6, 3.5], "components": [
            {"type": "MeshRenderer", "mesh": {"generator": "box", "size": [1.2, 1.2, 1.2]}, "materials": ["Wood"]}]},
    ]


def title():
    """Four pieces: the ribbon (2) fills first, then the flag (1), then the ramp stripe (3); the word (4)
    is drawn as the scene sets it."""
    t = f"{C}/Title"
    fill = {"imageType": "Filled", "fillMethod": "Horizontal", "fillAmount": 0}
    return node("Title", "top", (760, 230), (0, -150), [], [
        node("Piece1", "center", (120, 150), (-375, 10),
             [image(GOLD, "ArrowRight", imageType="Filled", fillMethod="Vertical", fillAmount=0)]),
        node("Piece2", "center", (640, 130), (20, 10), [image(ACCENT, "White", **fill)]),
        node("Piece3", "center", (520, 26), (40, -78), [image(GOLD, "GradientHorizontal", **fill)]),
        node("Piece4", "center", (640, 130), (20, 12), [text("RAMPWAY", 104, WHITE, outlineDistance=[3, -3])]),
    ]), {"type": "TitleAnimationHandler", "mg_titlePiece1": f"{t}/Piece1", "mg_titlePiece2": f"{t}/Piece2",
         "mg_titlePiece3": f"{t}/Piece3", "mg_titlePiece4": f"{t}/Piece4"}


def menu_ui():
    """The buttons that pop in when their holder is first shown, with the title's underline fading in."""
    u = f"{C}/MenuUI"
    # Right of the car, which the orbiting camera keeps in the middle of the screen.
    play = button("Play", "bottom", (340, 116), (370, 230), [route("Play")], "PLAY", "Play", GREEN, label_size=56)
    cars = button("Cars", "bottom", (300, 84), (370, 118), [route("Upgrade")], "CARS", "Cart", BLUE, label_size=40)
    underline = node("Glow", "top", (420, 56), (20, -290), [image(DARK, "RoundedRect")])
    sub = node("Subtitle", "top", (400, 50), (20, -290), [text("STUNT  DRIVING", 34, GOLD)])
    holder = node("MenuUI", "stretch", comps=[
        {"type": "MenuPopUpEffects", "MenuButtons": [f"{u}/Play", f"{u}/Cars"], "title": [f"{u}/Glow"]}],
        children=[underline, sub, play, cars], active=False)
    return holder


def side_buttons():
    more = button("MoreGames", "bottomleft", (110, 110), SIDE_OUT, [route("MoreGames")], icon="Grid",
                  color=DARK, sprite="Circle")
    settings = button("SettingsButton", "bottomleft", (110, 110), SIDE_OUT,
                      [bind(M, "MenuManager_New", "SettingsIn")], icon="Settings", color=DARK, sprite="Circle")
    for b in (more, settings):
        b["components"].append({"type": "SlideUI", "easeTypeSlide": "easeOutBack"})
    return [more, settings]


def settings_panel():
    p = f"{C}/SettingsPage/Panel"
    panel = node("Panel", "center", (560, 380), (0, 0), [image(DARK, "RoundedRect")], [
        node("Heading", "top", (500, 80), (0, -56), [text("SETTINGS", 52, GOLD)]),
        node("SoundLabel", "center", (240, 70), (-90, 10), [text("Sound", 40, align="MiddleLeft")]),
        button("Sound", "center", (120, 120), (130, 10), [bind(M, "MenuManager_New", "SoundCheck")],
               color=BLUE, sprite="Circle"),
        button("Close", "bottom", (240, 84), (0, 60), [bind(M, "MenuManager_New", "SettingsOut")], "Close",
               "Home", GREEN),
        # The gear to every setting, named so that a new player knows what it opens.
        settings_button(f"{C}/Settings", "bottomright", (-62, 78), (80, 80), name="MoreSettings"),
        node("MoreLabel", "bottomright", (110, 30), (-62, 24), [text("More", 22)]),
    ])
    # The switch's picture is the button's own image.
    for ch in panel["children"]:
        if ch["name"] == "Sound":
            ch["components"][1]["sprite"] = "SoundOn"
            ch["components"][1]["color"] = WHITE
    sheet = node("SettingsPage", "center", (1280, 720), (0, 1000), [image([0, 0, 0, 0.55], "White", hit=True)],
                 [panel])
    return sheet, f"{p}/Sound"


def managers(sound_img):
    player, sources = sound_player(M)
    return {"name": M, "components": [
        {"type": "MenuManager"},
        {"type": "MenuManager_New", "MenuPage": f"{C}/MenuUI", "settingsPage": f"{C}/SettingsPage",
         "soundImg": sound_img, "soundOn": "SoundOn", "soundOff": "SoundOff",
         "mtext_playerMoney": f"{C}/TopBar/Coins/Value"},
        {"type": "UIInputHandler"},
        player,
    ], "children": [sources]}


def menu_scene():
    title_node, title_comp = title()
    sheet, sound_img = settings_panel()
    top = node("TopBar", "stretch", comps=[{"type": "SlideUI"}], children=[
        coin_balance("Coins", "topright", (-150, -56))])
    ui = with_click_sound(canvas([title_node, top, menu_ui()] + side_buttons() + menu_extras() + [sheet]
                                + [player_settings_panel(C), quit_confirm(C)]), M)
    c = f"{C}"
    mm = managers(sound_img)
    mm["components"][0].update({"script_menuUI": f"{c}/MenuUI", "script_topBar": f"{c}/TopBar",
                                "mv_topBarSlide": [0, 0, 0]})
    return {"objects": backdrop() + [
        {"name": "BackButton", "components": [{"type": "BackButtonScript"}]},
        {"name": "Title", "components": [title_comp]},
        {"name": "SideButtons", "components": [
            {"type": "MenuButtonSlideHandler", "script_moreGames": f"{c}/MoreGames",
             "script_settings": f"{c}/SettingsButton", "mv_mgPosi": MORE_GAMES_POS, "mv_stsPosi": SETTINGS_POS,
             "mf_animationTime": 0.6}]},
        mm,
        ui,
    ]}
