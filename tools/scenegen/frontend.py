"""The splash and loading scenes, and the advert manager's prefab with its launch pop-ups."""

from dailybonus import rate_popup
from ui import (ACCENT, BLUE, DARK, GOLD, GREEN, WHITE, bind, button, fullscreen, image, node, route, text)


def ui_camera(color):
    return {"name": "Main Camera", "tag": "MainCamera", "position": [0, 2, -10],
            "components": [{"type": "Camera", "clearFlags": "SolidColor", "backgroundColor": color},
                           {"type": "AudioListener"}, {"type": "AudioListenerCheck"}]}


def logo(size=120):
    return node("Logo", "center", (900, 200), (0, 120), [], [
        node("Title", "center", (900, 160), (0, 0), [text("RAMPWAY", size, ACCENT, outlineDistance=[3, -3])]),
        node("Sub", "center", (900, 60), (0, -100), [text("stunt driving", 40, WHITE)])])


def splash_scene():
    return {"objects": [
        ui_camera([0.05, 0.07, 0.12, 1]),
        {"prefab": "AdManager"},
        {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas", "matchWidthOrHeight": 1}],
         "children": [fullscreen("SplashImage", [0.09, 0.12, 0.2, 1], hit=True, children=[logo()])]},
        {"name": "Splash", "components": [{"type": "XMLMenu", "splashimage": "Canvas/SplashImage"}]},
    ]}


def loading_scene():
    bar = node("Bar", "bottom", (800, 34), (0, 130), [image([0, 0, 0, 0.5], "RoundedRect")], [
        node("Fill", "stretch", comps=[image(ACCENT, "RoundedRect", imageType="Filled", fillMethod="Horizontal",
                                             fillAmount=0)])])
    return {"objects": [
        ui_camera([0.05, 0.07, 0.12, 1]),
        {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas", "matchWidthOrHeight": 1}],
         "children": [fullscreen("Backdrop", [0.08, 0.1, 0.16, 1], children=[logo(100)]), bar,
                      node("Caption", "bottom", (600, 60), (0, 190), [text("", 34)])]},
        {"name": "Loader", "components": [{"type": "LoadingPage", "_progressBar": "Canvas/Bar/Fill",
                                           "_LoadingText": "Canvas/Caption"}]},
    ]}


def popup(name, title, body, buttons, active=False):
    panel = node("Panel", "center", (620, 420), (0, 0), [image(DARK, "RoundedRect")], [
        node("Title", "top", (580, 80), (0, -60), [text(title, 50, GOLD)]),
        node("Coin", "center", (110, 110), (0, 40), [image(WHITE, "Coin")]),
        node("Body", "center", (560, 60), (0, -50), [text(body, 30, wrap=True)])] + buttons)
    # The launch gifts have no way out but their own buttons: Escape leaves them alone.
    return fullscreen(name, [0, 0, 0, 0.6], comps=[{"type": "OverlayPanel", "waitsForAnswer": True}], children=[panel],
                      active=active)


def admanager_prefab():
    a = "AdManager/Canvas"
    return {"name": "AdManager", "components": [
        {"type": "AdManager", "Welcomepopup": f"Canvas/Welcomepopup", "Welcomebackpoup": f"Canvas/Welcomebackpoup",
         "loadingimage": f"Canvas/Loading", "Ratepopup": f"Canvas/Ratepopup"}],
        "children": [{"name": "Canvas", "components": [{"type": "RectTransform"},
                                                       {"type": "Canvas", "matchWidthOrHeight": 1, "sortingOrder": 50}],
                      "children": [
                          popup("Welcomepopup", "WELCOME!", "Here are 1000 coins to start your career.",
                                [button("Claim", "bottom", (240, 84), (0, 70), [bind(".", "AdManager", "welcomeclaim")],
                                        "Claim", "Coin", GREEN)]),
                          popup("Welcomebackpoup", "WELCOME BACK!", "Claim 1500 coins, or watch a video for 2500.",
                                [button("Claim", "bottom", (220, 84), (-125, 70),
                                        [bind(".", "AdManager", "welcomebackclaim")], "Claim", "Coin", GREEN),
                                 button("Video", "bottom", (220, 84), (125, 70),
                                        [bind(".", "AdManager", "welcomebackvideo")], "2500", "Video", ACCENT)]),
                          rate_popup(),
                          fullscreen("Loading", [0.08, 0.1, 0.16, 1], active=False, children=[
                              node("Caption", "center", (600, 80), (0, 0), [text("Loading...", 48)])]),
                      ]}]}


def adoverlay_prefab():
    """The house adverts: a banner strip, an interstitial and a rewarded video, drawn above everything."""
    banner = node("Banner", "bottom", (520, 56), (0, 30), [image([0.1, 0.12, 0.2, 0.92], "RoundedRect")], [
        node("Icon", "left", (42, 42), (32, 0), [image(WHITE, "Cart")]),
        node("Text", "center", (440, 50), (24, 0), [text("RAMPWAY PRO — 15 cars, no adverts!", 24, GOLD)])],
        active=False)
    inter = fullscreen("Interstitial", [0.05, 0.06, 0.1, 0.97], active=False, children=[
        node("Title", "center", (1000, 140), (0, 120), [text("TRY  RAMPWAY  TRUCKS", 84, ACCENT)]),
        node("Body", "center", (900, 70), (0, 10), [text("Haul trailers over the craziest ramps. Free!", 36)]),
        node("Badge", "center", (180, 180), (0, -160), [image(WHITE, "Medal")])])
    rewarded = fullscreen("Rewarded", [0.02, 0.02, 0.04, 0.98], active=False, children=[
        node("Spinner", "center", (220, 220), (0, 60), [image(ACCENT, "Ring")]),
        node("Play", "center", (110, 110), (0, 60), [image(WHITE, "Video")]),
        node("Title", "center", (900, 80), (0, -120), [text("Your reward is on its way…", 44)])])
    countdown = node("Countdown", "top", (420, 70), (0, -60), [text("", 40, GOLD)])
    close = button("Close", "topright", (90, 90), (-70, -70), [bind(".", "AdOverlay", "Close")], label="X", color=[0.9, 0.2, 0.2, 1],
                   sprite="Circle", label_size=40, active=False)
    # Asked for a video when none is there: a short line near the top; it catches no taps, so the
    # screen below keeps its buttons.
    notice = node("NoVideo", "top", (760, 64), (0, -70), [image([0.05, 0.06, 0.1, 0.85], "RoundedRect")], [
        node("Text", "center", (720, 56), (0, 0), [text("No video right now. Try again in a moment.", 30, GOLD)])],
        active=False)
    return {"name": "AdOverlay", "components": [
        {"type": "RectTransform"}, {"type": "Canvas", "matchWidthOrHeight": 1, "sortingOrder": 100},
        {"type": "AdOverlay", "banner": "Banner", "interstitial": "Interstitial", "rewarded": "Rewarded",
         "closeButton": "Close", "countdown": "Countdown", "noVideoNotice": "NoVideo"}],
        "children": [banner, inter, rewarded, countdown, close, notice]}
