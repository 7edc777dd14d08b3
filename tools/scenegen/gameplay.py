"""The gameplay scenes of the themes: managers, camera rig, ground, the levels and the screens. Each
level's object lives in its own generated file, which the theme's scene includes (and builds only
when the level is played)."""

from level_files import theme_levels
from levels import CANYON, CITY
from settings_panel import settings_button, settings_panel
from ui import (ACCENT, BLUE, DARK, GOLD, GREEN, RED, WHITE, bind, button, fullscreen, image, node, route, text)

SKIES = {"sunnySkyBox": "Sky_Sunny", "sunnySkyBox_2": "Sky_Sunny2", "rainySkyBox": "Sky_Rainy",
         "nightSkyBox": "Sky_Night", "skybox_1": "Sky_Dusk", "skybox_2": "Sky_Dawn", "skybox_3": "Sky_Overcast",
         "skybox_4": "Sky_Desert"}

# A win's title and tick with the colour-blind-safe colours on: much brighter than the failures' red.
SAFE_WIN = [1.0, 0.95, 0.62, 1]
C = "Canvas"
VIDEO_COINS = 3500  # what a coins video on the win screen pays (the video 2500, the win screen 1000 more)


def sound_sources():
    clips = [("audio_menu", "music_menu", True), ("audio_btn", "ui_click", False),
             ("audio_levelSelection", "screen_level_selection", False), ("audio_carSelection", "screen_car_selection", False),
             ("audio_levelFail", "level_fail", False), ("audio_levelWin", "level_win", False),
             ("audio_inGame", "music_gameplay_1", True), ("audio_nextCarClick", "ui_next_car", False),
             ("audio_pregameFail", "crash", False), ("audio_nextLevelSet", "ui_next_level_page", False)]
    children = [{"name": field, "components": [{"type": "AudioSource", "clip": clip, "loop": loop,
                                                 "volume": 0.55 if loop else 0.9, "playOnCreate": False}]}
                for field, clip, loop in clips]
    refs = {field: f"Managers/Sounds/{field}" for field, _, _ in clips}
    return {"name": "Sounds", "children": children}, refs


THEMES = {"Game_Theme_1": CITY, "Game_Theme_2": CANYON}


def managers(level_names):
    sounds, refs = sound_sources()
    gm = {"type": "GameManager", "mtext_timer": f"{C}/PlayArea/TimerPanel/Timer", "fadeImage": f"{C}/FadeImage",
          "helpImage": f"{C}/HelpImage", "fadeImageRetry": f"{C}/FadeImageRetry",
          "checkPointText": f"{C}/CheckPoint", "handHelp": f"{C}/HandHelp", "mg_preLevelFailUI": f"{C}/PreFail",
          "Watch_Video": f"{C}/PreFail/Panel/WatchVideo",
          "watchVideoToContinueText": f"{C}/PreFail/Panel/Caption",
          "cameraPivot": "Car Camera Rig/Pivot", "mg_playerCarArrayTrailer": []}
    gm.update(SKIES)
    return {"name": "Managers", "components": [
        gm,
        {"type": "LevelManager", "mg_levelDataArray": [f"Levels/{n}" for n in level_names]},
        {"type": "SavePointHandler"},
        {"type": "UIHandler", "mg_playArea": f"{C}/PlayArea", "mg_levelFailUI": f"{C}/LevelFail",
         "mg_levelCompleteUI": f"{C}/LevelComplete", "mg_pauseUI": f"{C}/Pause", "mg_parkBetterUI": f"{C}/Warning",
         "mtext_warningText": f"{C}/Warning/Text", "mtext_cashEarned": f"{C}/LevelComplete/Panel/Award/Value",
         "mtext_playerMoney": f"{C}/LevelComplete/Panel/Balance/Value",
         "totalScoreTxt": f"{C}/LevelFail/Panel/Balance/Value"},
        {"type": "UIInputHandler"},
        {"type": "TutorialHandler", "mg_tutorialPage": f"{C}/Tutorial", "mg_btnOk": f"{C}/Tutorial/Panel/Ok",
         "mtext_instructions": f"{C}/Tutorial/Panel/Text", "mImg_finger1": f"{C}/Tutorial/Finger1",
         "mImg_finger2": f"{C}/Tutorial/Finger2", "mImg_finger3": f"{C}/Tutorial/Finger3",
         "mImg_finger4": f"{C}/Tutorial/Finger4", "mg_btnP": f"{C}/Tutorial/Highlight",
         "mg_btnControl": f"{C}/PlayArea/ControlSwitch", "mg_tutorialAlpha": f"{C}/TutorialDim",
         "tutorialPannel": f"{C}/Tutorial"},
        dict({"type": "SoundManager"}, **refs),
        {"type": "AutoSwitchControls"},
        {"type": "RouteAutopilot"},
        {"type": "LevelMapView"},
    ], "children": [sounds]}


def play_area():
    timer = node("TimerPanel", "top", (220, 78), (0, -52), [image(DARK, "RoundedRect")], [
        node("Timer", "center", (200, 70), (0, 0), [text("1:30", 48)])])
    pause = button("PauseButton", "topright", (92, 92), (-70, -62), [route("Pause")], icon="Pause", color=DARK,
                   sprite="Circle")
    switch = button("ControlSwitch", "topleft", (92, 92), (70, -62),
                    [bind("Managers", "AutoSwitchControls", "AutoChange")], icon="Settings", color=DARK,
                    sprite="Circle")
    region = node("TouchRegion", "stretch", comps=[image([1, 1, 1, 0], "White", hit=True), {"type": "TouchRegion"}])
    return node("PlayArea", "stretch", comps=[], children=[region, {"prefab": "VehicleTouchControls"}, timer, pause,
                                                           switch])


def stars_row(name, pos, path):
    return node(name, "top", (360, 110), pos, [{"type": "LevelStarsView", "star1": f"{path}/Star1",
                                                "star2": f"{path}/Star2", "star3": f"{path}/Star3"}], [
        node("Star1", "center", (96, 96), (-112, -6), [image(GOLD, "Star")]),
        node("Star2", "center", (116, 116), (0, 6), [image(GOLD, "Star")]),
        node("Star3", "center", (96, 96), (112, -6), [image(GOLD, "Star")])])


def value_row(name, label, pos, icon="Coin"):
    return node(name, "center", (460, 60), pos, [image([0, 0, 0, 0.35], "RoundedRect")], [
        node("Label", "left", (220, 56), (120, 0), [text(label, 28, align="MiddleLeft")]),
        node("Icon", "right", (44, 44), (-190, 0), [image(WHITE, icon)]),
        node("Value", "right", (160, 56), (-90, 0), [text("0", 32, GOLD, align="MiddleRight")])])


def outcome_title(string, size, color, mark, safe_color=None):
    """An outcome's title; with the colour-blind-safe colours on, a shape (a tick for a win, a cross
    for a failure) stands left of it, and a win's title is brighter."""
    look = {"type": "ColourBlindSafeLook", "safeMark": mark}
    if safe_color:
        look["safeColor"] = safe_color
    return [text(string, size, color), look]


def outcome_mark(sprite, color, x):
    return node("SafeMark", "left", (58, 58), (x, 0), [image(color, sprite)], active=False)


def level_complete():
    panel = node("Panel", "center", (640, 560), (0, 0), [image(DARK, "RoundedRect")], [
        node("Title", "top", (600, 80), (0, -60),
             outcome_title("LEVEL COMPLETE!", 52, GOLD, f"{C}/LevelComplete/Panel/Title/SafeMark", SAFE_WIN),
             [outcome_mark("Check", SAFE_WIN, 40)]),
        stars_row("Stars", (0, -160), f"{C}/LevelComplete/Panel/Stars"),
        value_row("Award", "Coins earned", (0, 20)),
        value_row("Balance", "Balance", (0, -50)),
        button("Next", "bottom", (220, 84), (125, 70), [route("Next")], "Next", "Next", GREEN),
        button("Home", "bottom", (220, 84), (-125, 70), [route("Home")], "Home", "Home", BLUE),
        # Both video buttons pay the same fixed reward: each label says what it pays.
        button("DoubleCoins", "bottom", (250, 70), (-150, 160), [route("Video200")], f"+{VIDEO_COINS} coins", "Video",
               ACCENT, label_size=26),
        button("WatchVideo", "bottom", (250, 70), (150, 160), [route("Video200")], f"+{VIDEO_COINS}", "Video", ACCENT,
               label_size=26)])
    # The win screen's buttons fly in on its own object, whose image is the backdrop.
    p = f"{C}/LevelComplete/Panel"
    return fullscreen("LevelComplete", [0, 0, 0, 0.55],
                      [{"type": "LevelWinTween", "nextBtn": f"{p}/Next", "homeBtn": f"{p}/Home",
                        "doubleCoinsBtn": f"{p}/DoubleCoins", "watchVideoBtn": f"{p}/WatchVideo"}],
                      [panel], active=False)


def level_fail():
    panel = node("Panel", "center", (640, 520), (0, 0), [image(DARK, "RoundedRect")], [
        node("Title", "top", (600, 80), (0, -60),
             outcome_title("LEVEL FAILED", 52, RED, f"{C}/LevelFail/Panel/Title/SafeMark"),
             [outcome_mark("Cross", RED, 80)]),
        node("Hint", "top", (560, 60), (0, -130), [text("Upgrade your car or skip the level", 26)]),
        value_row("Balance", "Balance", (0, 40)),
        button("Retry", "center", (250, 80), (-140, -70), [route("Restart")], "Retry", "Retry", GREEN),
        button("Skip", "center", (250, 80), (140, -70), [route("Skiplevel")], "Skip", "Video", ACCENT),
        button("Home", "bottom", (190, 80), (-110, 60), [route("Home")], "Home", "Home", BLUE),
        button("Upgrade", "bottom", (190, 80), (110, 60), [route("UpgradeLF")], "Cars", "Cart", BLUE)])
    return fullscreen("LevelFail", [0, 0, 0, 0.6], [], [panel], active=False)


def pre_fail():
    p = f"{C}/PreFail/Panel"
    panel = node("Panel", "center", (600, 520), (0, 0), [image(DARK, "RoundedRect")], [
        node("Title", "top", (560, 80), (0, -56),
             outcome_title("CRASHED!", 54, RED, f"{C}/PreFail/Panel/Title/SafeMark"), [outcome_mark("Cross", RED, 105)]),
        node("Ring", "center", (170, 170), (0, 70), [image([1, 1, 1, 0.18], "Ring")]),
        node("Countdown", "center", (170, 170), (0, 70), [image(ACCENT, "Ring", imageType="Filled",
                                                               fillMethod="Radial360", fillAmount=1)]),
        node("Caption", "center", (540, 50), (0, -40), [text("Watch a video to continue", 28)]),
        button("WatchVideo", "center", (320, 84), (0, -110), [bind(f"{C}/PreFail", "LevelFailTween", "ContinueButtonClicked")],
               "Continue", "Video", GREEN),
        button("Retry", "bottom", (130, 70), (-210, 54), [route("Restart")], icon="Retry", color=BLUE),
        button("Home", "bottom", (130, 70), (-70, 54), [route("Home")], icon="Home", color=BLUE),
        button("MoreGames", "bottom", (130, 70), (70, 54), [route("MoreGames")], icon="Grid", color=BLUE),
        button("Close", "bottom", (130, 70), (210, 54), [bind(f"{C}/PreFail", "LevelFailTween", "CloseButtonClicked")],
               label="Give up", color=RED, label_size=22)])
    return fullscreen("PreFail", [0, 0, 0, 0.5],
                      [{"type": "LevelFailTween", "retryBtn": f"{p}/Retry", "homeBtn": f"{p}/Home",
                        "moregamesBtn": f"{p}/MoreGames", "watchVideoBtn": f"{p}/WatchVideo"},
                       {"type": "PreLevelFail", "Resumeimage": f"{p}/Countdown"}],
                      [panel], active=False)


def pause_screen():
    p = f"{C}/Pause"
    # A clear gap (about 40 px) between "Give up" and the sound button below it.
    panel = node("Panel", "center", (520, 460), (0, 0), [image(DARK, "RoundedRect")], [
        node("Title", "top", (480, 80), (0, -56), [text("PAUSED", 56)]),
        button("Resume", "center", (300, 86), (0, 50), [route("Resume")], "Resume", "Play", GREEN),
        button("Retry", "center", (300, 86), (0, -50), [route("Retry")], "Give up", "Retry", RED),
        button("Sound", "bottom", (86, 86), (0, 56), [bind(f"{p}/Panel/Sound", "AudioManager", "SoundClick")],
               icon="SoundOn", color=BLUE, sprite="Circle")])
    # The sound button keeps its own picture state.
    panel["children"][-1]["components"].append({"type": "AudioManager", "mImg_source": f"{p}/Panel/Sound/Icon",
                                                 "msprite_soundOn": "SoundOn", "msprite_soundOff": "SoundOff"})
    # The panel and the corner buttons slide in from outside the screen (their scene positions are the
    # hidden ones); the three panel buttons pop in from nothing.
    panel["position"] = [0, 800, 0]
    panel["components"].append({"type": "SlideUI"})
    for b in panel["children"][1:]:
        b["scale"] = [0, 0, 0]
    home = button("Home", "bottomleft", (110, 110), (-200, 90), [route("Home")], icon="Home", color=BLUE, sprite="Circle")
    more = button("More", "bottomright", (110, 110), (200, 90), [route("MoreGames")], icon="Grid", color=BLUE,
                  sprite="Circle")
    home["components"].append({"type": "SlideUI"})
    more["components"].append({"type": "SlideUI"})
    # The backdrop starts clear; the pause screen fades it to 0.75 when it opens.
    return fullscreen("Pause", [0, 0, 0, 0],
                      [{"type": "PauseUITween", "mg_resume": f"{p}/Panel/Resume", "mg_retry": f"{p}/Panel/Retry",
                        "mg_sound": f"{p}/Panel/Sound", "script_Panel": f"{p}/Panel", "script_home": f"{p}/Home",
                        "script_more": f"{p}/More", "mv_Panel": [0, 0], "mv_PanelOut": [0, 800],
                        "mv_home": [90, 90], "mv_homeOut": [-200, 90], "mv_more": [-90, 90], "mv_moreOut": [200, 90]}],
                      [panel, home, more, settings_button(f"{C}/Settings")], active=False)


def tutorial():
    panel = node("Panel", "bottom", (760, 200), (0, 250), [image(DARK, "RoundedRect")], [
        node("Text", "center", (700, 110), (0, 30), [text("Welcome! Let's learn to drive.", 32, wrap=True)]),
        button("Ok", "bottom", (170, 66), (0, 46), [bind("Managers", "TutorialHandler", "TutorialStart")], "OK", None,
               GREEN)])
    # Each finger points at what its step's text names: the first at the panel, the second down at the
    # accelerator, the third (turned to point right) at the brake, from where the pedals sit on the
    # driving screen (bottom right); the fourth shows the swipe.
    fingers = [node("Finger1", "center", (90, 90), (0, -120), [image(GOLD, "ArrowDown")], active=False),
               node("Finger2", "bottomright", (90, 90), (-105, 315), [image(GOLD, "ArrowDown")], active=False),
               dict(node("Finger3", "bottomright", (90, 90), (-415, 130), [image(GOLD, "ArrowDown")], active=False),
                    rotation=[0, 0, 90]),
               node("Finger4", "center", (90, 90), (-100, 60), [image(GOLD, "ArrowDown")], active=False)]
    # The highlight around the control switch (top left) that the tutorial's third step grows into view;
    # it goes with the tutorial page.
    highlight = node("Highlight", "topleft", (30, 30), (70, -62), [image(GOLD, "Ring")], scale=[0, 0, 0])
    return node("Tutorial", "stretch", comps=[], children=[panel, highlight] + fingers, active=False)


def canvas():
    return {"name": C, "components": [{"type": "RectTransform"}, {"type": "Canvas", "matchWidthOrHeight": 1}],
            "children": [
                play_area(),
                node("CheckPoint", "top", (520, 70), (0, -150), [text("CHECKPOINT!", 48, GREEN)], active=False),
                node("HandHelp", "center", (120, 120), (300, -200), [image(GOLD, "ArrowDown")], active=False),
                # The help picture waits hidden: the level controller fades it in at 2 s.
                node("HelpImage", "center", (260, 260), (0, 40), [dict(image([1, 1, 1, 0.9], "ArrowUp"), enabled=False)]),
                node("Warning", "top", (560, 80), (0, -160), [image(DARK, "RoundedRect")],
                     [node("Text", "center", (520, 70), (0, 0), [text("", 30, ACCENT)])], scale=[0, 0, 0]),
                fullscreen("TutorialDim", [0, 0, 0, 0.45], active=False, hit=False),
                tutorial(),
                # The pause screen lies under the result screens: a level that ends while it is up
                # (the clock runs on under it) shows its result on top.
                pause_screen(),
                pre_fail(),
                level_complete(),
                level_fail(),
                settings_panel(C),
                fullscreen("FadeImageRetry", [1, 1, 1, 1], hit=False, comps=[]),
                # The opening fade: black, shown at once and faded out by the level controller.
                fullscreen("FadeImage", [0, 0, 0, 1], hit=False),
            ]}


def with_click_sound(node_):
    """Every button of the screen plays the click first (the sound player is on "Managers")."""
    for comp in node_.get("components", []):
        if comp.get("type") == "Button":
            comp["onClick"] = [bind("Managers", "SoundManager", "ButtonSound")] + comp["onClick"]
    for child in node_.get("children", []):
        with_click_sound(child)
    return node_


def gameplay_scene(theme):
    """(the theme's scene, [(include name, level content)…], [level file data…])."""
    style = THEMES[theme]
    built = theme_levels(theme, style)
    names = [name for name, _, _, _ in built]
    levels = {"name": "Levels", "children": [{"name": name, "active": False, "include": include}
                                             for name, include, _, _ in built]}
    c = with_click_sound(canvas())
    # The retry fade starts disabled (an image, not its object).
    for ch in c["children"]:
        if ch["name"] == "FadeImageRetry":
            ch["components"][1]["enabled"] = False
    scene = {"objects": [
        # The lighting and atmosphere (sun, fog) belong to each level: see levels.py.
        {"prefab": "CarCameraRig", "name": "Car Camera Rig", "position": [0, 24, -10],
         "overrides": [{"path": "Pivot", "components": [{"type": "CameraTouchMovementControl"}]},
                       # the listener re-applies the stored sound switch when the level opens
                       {"path": "Pivot/Main Camera", "components": [{"type": "AudioListenerCheck"}], "children": [
                           {"name": "Rain", "active": False, "position": [0, 6, 8],
                            "components": [{"type": "ParticleSystem", "preset": "Rain"}]}]}]},
        {"name": "Ground", "components": [
            {"type": "MeshRenderer", "mesh": {"generator": "plane", "size": [1600, 1600], "tile": 8},
             "materials": [style["ground"]]},
            {"type": "BoxCollider", "size": [1600, 2, 1600], "center": [0, -1, 0]}]},
        levels,
        managers(names),
        c,
    ]}
    return scene, [(include, content) for _, include, content, _ in built], [data for _, _, _, data in built]
