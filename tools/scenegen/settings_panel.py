"""The player-settings panel: one row per setting (a label, a − button, the value, a + button) in two
columns over a dimmed screen, and the gear button that opens it. The menu and the pause screen each
place the button and the panel with one call."""

from ui import BLUE, DARK, GREEN, bind, button, fullscreen, image, node, text

# (setting name as declared in PlayerSettings, label)
ROWS = [
    ("musicVolume", "Music volume"),
    ("effectsVolume", "Effects volume"),
    ("controlStyle", "Controls"),
    ("steeringSensitivity", "Steering sensitivity"),
    ("autoAccelerate", "One-touch driving"),
    ("cameraAutoHeading", "Camera turns behind car"),
    ("reducedMotion", "Reduced motion"),
    ("graphicsQuality", "Graphics quality"),
    ("frameRateCap", "Frame-rate cap"),
    ("vsync", "Vsync"),
    ("fullscreen", "Display"),
    ("colourBlindSafe", "Colour-blind-safe colours"),
    ("textSize", "Text size"),
]

ROW_W, ROW_H, ROW_STEP = 560, 60, 66
TOP_Y = 196


def setting_row(path, setting, label, pos):
    """One row; `path` is the row's own object path (its buttons are bound to its SettingRow)."""
    name = path.rsplit("/", 1)[-1]
    return node(name, "center", (ROW_W, ROW_H), pos, [
        image([1, 1, 1, 0.06], "RoundedRect"),
        {"type": "SettingRow", "setting": setting, "mtext_value": f"{path}/Value"},
    ], [
        node("Label", "left", (270, ROW_H), (14 + 135, 0), [text(label, 24, align="MiddleLeft", bestFit=True,
                                                                    maxSize=24, minSize=14)]),
        button("Minus", "right", (52, 48), (-236, 0), [bind(path, "SettingRow", "Previous")], "−", None, BLUE,
               label_size=30),
        node("Value", "right", (150, ROW_H), (-133, 0), [text("", 24, bestFit=True, maxSize=24, minSize=12)]),
        button("Plus", "right", (52, 48), (-30, 0), [bind(path, "SettingRow", "Next")], "+", None, BLUE,
               label_size=30),
    ])


def settings_panel(parent, name="Settings"):
    """The panel, hidden until its gear button opens it; `parent` is the path of the canvas it lies in."""
    root = f"{parent}/{name}"
    half = (len(ROWS) + 1) // 2
    rows = []
    for i, (setting, label) in enumerate(ROWS):
        column, line = divmod(i, half)
        x = -290 if column == 0 else 290
        row_name = f"Row_{setting}"
        rows.append(setting_row(f"{root}/Panel/{row_name}", setting, label, (x, TOP_Y - line * ROW_STEP)))
    panel = node("Panel", "center", (1200, 640), (0, 20), [image([0.06, 0.07, 0.1, 0.96], "RoundedRect", hit=True)], [
        node("Title", "top", (600, 70), (0, -48), [text("SETTINGS", 48)]),
        *rows,
        button("Back", "bottom", (240, 70), (0, 52), [bind(root, "OverlayPanel", "Close")], "Back", None, GREEN),
    ])
    return fullscreen(name, [0, 0, 0, 0.6], [{"type": "OverlayPanel"}], [panel], active=False)


def settings_button(panel_path, anchor="topright", pos=(-70, -62), size=(92, 92), name="SettingsButton"):
    """The gear button that opens the panel at `panel_path`."""
    return button(name, anchor, size, pos, [bind(panel_path, "OverlayPanel", "Open")], icon="Settings",
                  color=DARK, sprite="Circle")


def quit_confirm(parent, name="QuitConfirm"):
    """The question asked before the game closes from the menu (Escape on the first screen)."""
    root = f"{parent}/{name}"
    box = node("Panel", "center", (560, 300), (0, 20), [image([0.06, 0.07, 0.1, 0.96], "RoundedRect", hit=True)], [
        node("Question", "top", (520, 90), (0, -70), [text("Quit Rampway?", 44)]),
        button("Stay", "bottom", (220, 80), (-125, 60), [bind(root, "OverlayPanel", "Close")], "Stay", None, GREEN),
        button("Quit", "bottom", (220, 80), (125, 60), [bind(root, "QuitGame", "Quit")], "Quit", None, BLUE),
    ])
    return fullscreen(name, [0, 0, 0, 0.6], [{"type": "OverlayPanel"}, {"type": "QuitGame"}], [box], active=False)
