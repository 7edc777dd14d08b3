"""The daily-bonus panel with its menu button, the reminder notifications and the rating pop-up's
showing rule, added to the menu's canvas through menu_extras(); and the rating pop-up itself, which
lives on the advert manager (rate_popup())."""

from ui import ACCENT, GOLD, GREEN, RED, WHITE, bind, button, fullscreen, image, node, text

CANVAS = "Canvas"  # the menu's canvas
PANEL = f"{CANVAS}/DailyBonusPanel"
SLOT_COINS = [500, 1000, 2000, 3000, 5000]
PANEL_COLOR = [0.07, 0.08, 0.12, 1]  # opaque: the menu must not show through the text

REMINDERS = [
    ("Your daily bonus is waiting. Come back and claim it!", 24),
    ("The ramps miss you: three days without a stunt!", 72),
    ("A whole week! New coins and levels are waiting for you.", 168),
]


def slot(i):
    x = -340 + i * 170
    label = f"DAY {i + 1}" if i < 4 else "DAY 5+"
    # The gold frame behind the tile is the slot's "today" image: only today's is enabled.
    return node(f"Slot{i + 1}", "center", (160, 190), (x, 35), [image(GOLD, "RoundedRect")], [
        node("Tile", "center", (146, 176), (0, 0), [image([0.14, 0.17, 0.26, 1], "RoundedRect")], [
            node("Day", "top", (140, 40), (0, -28), [text(label, 26, WHITE)]),
            node("Coin", "center", (64, 64), (0, 4), [image(WHITE, "Coin")]),
            node("Amount", "bottom", (140, 40), (0, 28), [text(str(SLOT_COINS[i]), 30, GOLD)])])])


def bonus_panel():
    slots = [slot(i) for i in range(5)]
    claim = button("Claim", "bottom", (260, 84), (0, 62), [bind(PANEL, "DailyBonusUIHandler", "OnClaimClick")],
                   "Claim", "Coin", GREEN)
    claimed = node("ClaimedNote", "bottom", (600, 50), (0, 150), [text("Claimed today. Come back tomorrow!", 28, GOLD)],
                   active=False)
    close = button("Close", "topright", (70, 70), (-40, -40), [bind(PANEL, "DailyBonusUIHandler", "OnCloseClick")],
                   label="X", color=RED, sprite="Circle", label_size=34)
    panel = node("Panel", "center", (920, 560), (0, 0), [image(PANEL_COLOR, "RoundedRect")], [
        node("Title", "top", (800, 80), (0, -56), [text("DAILY BONUS", 58, GOLD, outlineDistance=[2.5, -2.5])]),
        node("Sub", "top", (800, 40), (0, -112), [text("Play every day: the bonus grows up to 5000 coins", 26)]),
        *slots,
        node("Message", "bottom", (820, 60), (0, 150), [text("", 28, wrap=True)]),
        claimed, claim, close])
    handler = {"type": "DailyBonusUIHandler",
               "_TodayButton": [f"{PANEL}/Panel/Slot{i + 1}" for i in range(5)],
               "_ClaimBonusTimer": f"{PANEL}/Panel/Message",
               "mg_claimButton": f"{PANEL}/Panel/Claim",
               "mg_claimedNote": f"{PANEL}/Panel/ClaimedNote"}
    # Escape backs out of the panel as its X does.
    back = {"type": "OverlayPanel", "closeButton": f"{PANEL}/Panel/Close"}
    return fullscreen("DailyBonusPanel", [0, 0, 0, 0.62], comps=[handler, back], children=[panel], active=False)


def menu_buttons():
    """The daily-bonus button (with its badge) and the reminders switch, on the menu's left edge."""
    bonus = button("DailyBonusButton", "left", (200, 76), (130, 135),
                   [bind(f"{CANVAS}/DailyBonus", "DailyBonusLauncher", "OpenDailyBonus")], "Bonus", "Coin", ACCENT)
    bonus["children"].append(node("Badge", "topright", (30, 30), (-4, -4), [image(RED, "Circle")], [
        node("Mark", "center", (30, 30), (0, 0), [text("!", 24)])], active=False))
    reminders = button("RemindersButton", "left", (200, 56), (130, 62),
                       [bind(f"{CANVAS}/Notifications", "NotificationManager", "ToggleReminders")], "Reminders: on",
                       color=[0.2, 0.24, 0.34, 1], label_size=22)
    return [bonus, reminders]


def menu_extras():
    """Widgets the menu adds to its canvas: the daily-bonus button, panel, day check and launcher, the
    rating pop-up's showing rule, and the reminder notifications with their switch."""
    holder = lambda name, comps: node(name, "center", (0, 0), (0, 0), comps)  # noqa: E731
    return menu_buttons() + [
        bonus_panel(),
        holder("DailyBonus", [
            {"type": "DailyBonusScript"},
            {"type": "DailyBonusLauncher", "mg_panel": PANEL, "mg_badge": f"{CANVAS}/DailyBonusButton/Badge",
             "mf_openAfter": 3.5}]),
        holder("RatePrompt", [{"type": "RatePopupPrompt", "mg_bonusPanel": PANEL, "mf_showAfter": 4.0}]),
        holder("Notifications", [
            {"type": "NotificationManager", "_gameName": "Rampway",
             "_notifications": [{"Message": m, "Delay": h} for m, h in REMINDERS],
             "mtext_toggleLabel": f"{CANVAS}/RemindersButton/Label"}]),
    ]


def rate_popup():
    """The rating pop-up of the advert manager's canvas (paths from the advert manager's root)."""
    root = "Canvas/Ratepopup"
    rate_btn = button("Rate", "bottom", (240, 84), (0, 70), [bind(root, "rate", "callRate")], "Rate", "Star", GREEN)
    close = button("Close", "topright", (70, 70), (-40, -40), [bind(root, "rate", "callrateclose")], label="X",
                   color=RED, sprite="Circle", label_size=34, active=False)
    stars = [node(f"Star{i}", "center", (70, 70), (-160 + i * 80, 40), [image(GOLD, "Star")]) for i in range(5)]
    panel = node("Panel", "center", (620, 420), (0, 0), [image(PANEL_COLOR, "RoundedRect")], [
        node("Title", "top", (580, 80), (0, -60), [text("ENJOYING RAMPWAY?", 46, GOLD)]),
        *stars,
        node("Body", "center", (560, 60), (0, -50), [text("Tell us with a rating in the store!", 30, wrap=True)]),
        rate_btn, close])
    # Escape backs out as the X does, once the X is there.
    return fullscreen("Ratepopup", [0, 0, 0, 0.6], comps=[{"type": "rate", "closebtn": f"{root}/Panel/Close"},
                                                           {"type": "OverlayPanel", "closeButton": f"{root}/Panel/Close"}],
                      children=[panel], active=False)
