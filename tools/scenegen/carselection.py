"""The showroom scene "CarSelection": 15 display cars on turntables in a row, the camera gliding from
car to car, the car page (arrows, performance bars, price, select / buy / watch-to-unlock, coins) and,
in the same scene, the level page (15 level buttons in 5 pages of 3, page arrows, the loading picture
and the second theme's picker)."""

from ui import (ACCENT, BACK_BUTTON, BLUE, DARK, GOLD, GREEN, RED, WHITE, bind, button, canvas, coin_balance, fullscreen,
                image, node, route, sky_and_sun, sound_player, text, with_click_sound)

C = "Canvas"
M = "Managers"
CARS = 15
SPACING = 9.0                      # metres between display cars along x
PRICES = [0, 1500, 3000, 4500, 6500, 8500, 11000, 13500, 16000, 19000, 22000, 26000, 30000, 35000, 40000]
LEVELS = 15
PAGE = 1280


def car_x(n):
    return (n - 1) * SPACING


def camera_position(n):
    # A little left of the car and in front of it; the row is seen from -z looking slightly down.
    return [car_x(n) - 1.6, 2.4, -7.6]


def showroom():
    cars = []
    for n in range(1, CARS + 1):
        cars.append({"name": f"Car_{n}", "position": [car_x(n), 0, 0], "children": [
            {"name": "Turntable", "position": [0, 0.12, 0], "components": [
                {"type": "MeshRenderer", "mesh": {"generator": "cylinder", "radius": 3.2, "height": 0.24,
                                                  "segments": 40}, "materials": ["Metal"]}]},
            {"prefab": f"DisplayCar_{n}", "name": "Model", "position": [0, 0.24, 0], "rotation": [0, 215, 0],
             "components": [{"type": "CarDisplayHandler"}]},
        ]})
    floor = {"name": "Floor", "position": [car_x(8), 0, 0], "components": [
        {"type": "MeshRenderer", "mesh": {"generator": "plane", "size": [220, 80], "tile": 4},
         "materials": ["Concrete"], "castShadows": False}]}
    wall = {"name": "Wall", "position": [car_x(8), 4, 9], "components": [
        {"type": "MeshRenderer", "mesh": {"generator": "box", "size": [220, 8, 0.5], "tile": 6},
         "materials": ["Facade"]}]}
    grass = {"name": "Ground", "position": [0, -0.02, 0], "components": [
        {"type": "MeshRenderer", "mesh": {"generator": "plane", "size": [700, 700], "tile": 6},
         "materials": ["Grass"], "castShadows": False}]}
    return [grass, floor, wall, {"name": "AllCars", "children": cars}]


def camera():
    return {"name": "Main Camera", "tag": "MainCamera", "position": camera_position(1), "rotation": [9, 0, 0],
            "components": [
                {"type": "Camera", "fieldOfView": 50, "farClipPlane": 700},
                {"type": "AudioListener"}, {"type": "AudioListenerCheck"},
                {"type": "CameraHandler", "mt_vehicleArray": [f"AllCars/Car_{n}" for n in range(1, CARS + 1)],
                 "mv_camPosiArray": [camera_position(n) for n in range(1, CARS + 1)],
                 "mg_btnChangeGroup": f"{C}/CarPage/Buttons"}]}


def bar(name, label, y):
    return node(name, "left", (380, 40), (210, y), [], [
        node("Label", "left", (130, 40), (65, 0), [text(label, 28, align="MiddleLeft")]),
        node("Back", "left", (230, 22), (250, 0), [image([0, 0, 0, 0.5], "RoundedRect")], [
            node("Fill", "stretch", comps=[image(ACCENT, "RoundedRect", imageType="Filled", fillMethod="Horizontal",
                                                 fillAmount=0)])])])


def car_page():
    p = f"{C}/CarPage"
    stats = node("Stats", "topleft", (420, 215), (250, -245), [image(DARK, "RoundedRect")], [
        node("Heading", "top", (380, 44), (0, -30), [text("PERFORMANCE", 28, GOLD)]),
        bar("Speed", "Speed", 10),
        bar("Brake", "Brake", -38),
        bar("Handling", "Handling", -86)])
    buy = button("Buy", "bottom", (300, 100), (-170, 125), [route("BuyCar")], "0", "Coin", ACCENT, label_size=44)
    buy["active"] = False
    watch = button("Watch", "bottom", (300, 100), (170, 125),
                   [bind(M, "CarSelectionUIHandler", "Watchtounlock")], "UNLOCK", "Video", BLUE, label_size=36)
    select = button("Select", "bottom", (340, 110), (0, 125), [route("CarSelect")], "SELECT", "Play", GREEN,
                    label_size=48)
    prev = button("Prev", "left", (120, 120), (100, -70), [route("PrevCar")], icon="ArrowLeft", color=DARK,
                  sprite="Circle")
    nxt = button("Next", "right", (120, 120), (-100, -70), [route("NextCar")], icon="ArrowRight", color=DARK,
                 sprite="Circle")
    group = node("Buttons", "stretch", children=[prev, nxt, select, buy, watch])
    hint = node("NotEnough", "bottom", (600, 60), (0, 225), [text("Not enough coins", 40, [1, 0.35, 0.3, 1])])
    back = button("Back", "topleft", (100, 100), (80, -70), [route("CarBack")], icon="Home", color=DARK,
                  sprite="Circle")
    back["tag"] = BACK_BUTTON
    heading = node("Heading", "top", (600, 70), (0, -60), [text("CHOOSE YOUR CAR", 46, WHITE)])
    swipe = node("Swipe", "stretch", comps=[image([1, 1, 1, 0], "White", hit=True), {"type": "ShowroomSwipe"}])
    return node("CarPage", "stretch", children=[swipe, heading, back, coin_balance("Coins", "topright", (-150, -70)),
                                                stats, group, hint])


def level_button(n):
    page, slot = (n - 1) // 3, (n - 1) % 3
    x = page * PAGE + (slot - 1) * 320
    m = f"{C}/LevelPage"
    return node(f"Level_{n}", "center", (260, 260), (x, 20), [
        image(BLUE, "RoundedRect", hit=True),
        {"type": "Button", "onClick": [bind(m, "LevelSelectionNew", "SelectLevel", n)],
         "pressedColor": [0.75, 0.75, 0.75, 1]}], [
        node("Number", "center", (220, 150), (0, 20), [text(str(n), 110, WHITE)]),
        # child 1: the lock overlay, child 2: the open marker
        node("Lock", "stretch", comps=[image([0, 0, 0, 0.62], "RoundedRect")], children=[
            node("Icon", "bottom", (64, 64), (0, 48), [image(WHITE, "Lock")])]),
        node("Open", "bottom", (200, 50), (0, 32), [text("PLAY", 34, GOLD)], active=False),
    ])


def level_page():
    m = f"{C}/LevelPage"
    strip = node("Levels", "center", (1280, 300), (0, 0), [], [level_button(n) for n in range(1, LEVELS + 1)])
    arrows = [button("PrevPage", "left", (110, 110), (90, 20), [bind(m, "LevelSelectionNew", "PreviousClick")],
                     icon="ArrowLeft", color=DARK, sprite="Circle"),
              button("NextPage", "right", (110, 110), (-90, 20), [bind(m, "LevelSelectionNew", "NextClick")],
                     icon="ArrowRight", color=DARK, sprite="Circle")]
    theme2 = node("ThemeTwo", "bottom", (820, 110), (0, 115), [image(DARK, "RoundedRect"), {"type": "DummyLevelSelection"}], [
        node("Label", "left", (230, 90), (135, 0), [text("NIGHT CITY", 32, GOLD)])] + [
        button(f"T2_{i}", "left", (130, 80), (340 + (i - 1) * 150, 0),
               [bind(f"{m}/ThemeTwo", "DummyLevelSelection", "LevelSelected", i)], str(i), color=ACCENT,
               label_size=40) for i in (1, 2, 3)])
    loading = fullscreen("Loading", [0.08, 0.1, 0.16, 1], active=False, children=[
        node("Caption", "center", (600, 80), (0, 0), [text("Loading...", 52)])])
    page = node("LevelPage", "stretch", comps=[
        {"type": "LevelSelectionNew", "playerMoney": f"{m}/Coins/Value", "LevelsParent": f"{m}/Levels",
         "levels": [f"{m}/Levels/Level_{n}" for n in range(1, LEVELS + 1)], "loading": f"{m}/Loading"}],
        children=[fullscreen("Shade", [0.04, 0.06, 0.12, 0.9], hit=False),
                  node("Heading", "top", (600, 70), (0, -60), [text("SELECT LEVEL", 46, WHITE)]),
                  dict(button("Back", "topleft", (100, 100), (80, -70), [route("LevelBack")], icon="Home",
                              color=DARK, sprite="Circle"), tag=BACK_BUTTON),
                  coin_balance("Coins", "topright", (-150, -70)), strip] + arrows + [theme2, loading],
        active=False)
    return page


def managers():
    player, sources = sound_player(M)
    cp = f"{C}/CarPage"
    return {"name": M, "components": [
        {"type": "CarSelectionUIHandler", "selectBtn": f"{cp}/Buttons/Select",
         "mImg_barSpeed": f"{cp}/Stats/Speed/Back/Fill", "mImg_barBrake": f"{cp}/Stats/Brake/Back/Fill",
         "mImg_barHandling": f"{cp}/Stats/Handling/Back/Fill", "mi_costOfCar": PRICES,
         "mtext_carCost": f"{cp}/Buttons/Buy/Label", "mtext_playerMoney": f"{cp}/Coins/Value",
         "mg_buyBtn": f"{cp}/Buttons/Buy", "btn_Wathtounlock": f"{cp}/Buttons/Watch",
         "levelSelectionCanvas": f"{C}/LevelPage", "carSelectionCanvas": cp, "allCars": "AllCars",
         "mtext_notEnoughMoney": f"{cp}/NotEnough"},
        {"type": "UIInputHandler"},
        player,
    ], "children": [sources]}


def without_click_sound(node_, names):
    """The arrows play their own clicks (next car, next page) instead of the button click."""
    if node_.get("name") in names:
        for comp in node_.get("components", []):
            if comp.get("type") == "Button":
                comp["onClick"] = [b for b in comp["onClick"] if b.get("op") != "ButtonSound"]
    for child in node_.get("children", []):
        without_click_sound(child, names)
    return node_


def car_selection_scene():
    ui = without_click_sound(with_click_sound(canvas([car_page(), level_page()]), M), ("Prev", "Next", "PrevPage", "NextPage"))
    return {"objects": [camera()] + sky_and_sun(sun_rot=(40, 160, 0), density=0.003) + showroom() + [
        managers(), ui]}
