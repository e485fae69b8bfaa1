#!/usr/bin/env python3
"""Writes the garage scenes into assets/scenes: "Garage" (cars unlocked for
"Money": body kit, upgrades, suspension, repair, paint entry, track choice),
"VehicleGarage" (cars owned and paid from the wallet) and "Shop" (rims,
spoilers and mirrors).

Run from anywhere: python3 tools/scenes/garage_scenes.py
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "vehicles"))
import catalogue as cat  # noqa: E402
from profile_scenes import (BLUE, DARK, GREEN, MUTED, ORANGE, PANEL, RED, WHITE, bind, button, canvas,  # noqa: E402
                            advert_offer, centred, house_advert, icon_button, image, label, loading_panel, node, rect,
                            set_fill, slider, text, write)

CLICK, BUY, REFUSE, ACCEPT = "audio/ui_click.wav", "audio/ui_buy.wav", "audio/ui_refusal.wav", "audio/ui_accept.wav"
FITS = ["audio/fit_0.wav", "audio/fit_1.wav", "audio/fit_2.wav"]
N = len(cat.CARS)
SYS = "Garage"      # the object that carries the catalogue and its screens
FLOW = "Flow"       # panel switches and scene loads
KIT_CAPTIONS = ["kit_front_bumper", "kit_rear_bumper", "kit_side_skirt", "kit_hood", "kit_roof", "kit_spoiler",
                "kit_wheels"]
PERF_CAPTIONS = ["perf_engine", "perf_turbo", "perf_brake"]
# Camera points of the livery painter's HOOD, LEFT, RIGHT, FRONT and BACK (views 4 to 8).
PAINT_VIEWS = [("Hood", [0.6, 4.6, 3.2]), ("Left", [-6.6, 1.5, 0.0]), ("Right", [6.6, 1.5, 0.0]),
               ("Front", [0.0, 1.4, 6.4]), ("Back", [0.0, 1.5, -6.4])]
FIRST_PAINT_VIEW = 4


def icon_path(name):
    return "textures/icons/garage/%s.png" % name


def show(path):
    return bind(FLOW, "PhoneMenu", "SetTrue", path)


def hide(path):
    return bind(FLOW, "PhoneMenu", "SetFalse", path)


def load(scene):
    return bind(FLOW, "MainMenu", "LoadLevel", scene)


def pinned(obj, pivot):
    obj["components"][0]["fields"]["pivot"] = list(pivot)
    return obj


def money_pill(name="Money"):
    return pinned(node(name, rect((1, 1), (-28, -24), (280, 64)), image("textures/ui/button.png", [0.05, 0.06, 0.09, 0.85]),
                       children=[node("Coin", rect((0, 0.5), (38, 0), (40, 40)), image("textures/icons/icon_coin.png", sliced=False,
                                                                                        raycast=False)),
                                 node("Amount", rect((0, 0), (84, 0), (172, 64), pivot=(0, 0)), text("0 $", 28, WHITE, 5))]),
                  (1, 1))


def studio(focus_y=0.35):
    """The lit stand: floor, turntable, key and fill lights."""
    return [
        {"name": "Sun", "rotation": [50, -30, 0], "components": [
            {"type": "Light", "fields": {"type": 0, "intensity": 0.9, "color": [1, 0.97, 0.92, 1], "shadows": True}}]},
        {"name": "Key Light", "position": [3.5, 5.5, 4], "rotation": [50, -140, 0], "components": [
            {"type": "Light", "fields": {"type": 0, "intensity": 0.5, "color": [0.9, 0.95, 1, 1]}}]},
        {"name": "Fill Light", "position": [-3, 3, -2], "components": [
            {"type": "Light", "fields": {"type": 2, "intensity": 1.6, "range": 12, "color": [1, 0.9, 0.8, 1]}}]},
        {"name": "Room", "model": "models/props/garage_room.glb", "children": [
            {"name": "Ceiling", "position": [0, 6, 0], "rotation": [180, 0, 0], "scale": [2.4, 1, 2.4], "components": [
                {"type": "MeshRenderer", "fields": {"mesh": "Plane", "castShadows": False, "material": {
                    "colors": {"_Color": [0.55, 0.56, 0.58, 1]}, "floats": {"_Glossiness": 0.05}}}}]},
            {"name": "Bench Lamp", "position": [-10, 3.2, -2], "components": [
                {"type": "Light", "fields": {"type": 2, "intensity": 1.2, "range": 9, "color": [1, 0.85, 0.65, 1]}}]},
            {"name": "Pit Glow", "position": [0, 0.6, 0], "components": [
                {"type": "Light", "fields": {"type": 2, "intensity": 1.0, "range": 6, "color": [1, 0.7, 0.3, 1]}}]}]},
        {"name": "Stand", "children": [
            {"name": "Turntable", "model": "models/props/turntable.glb"},
            {"name": "Focus", "position": [0, focus_y, 0]}]},
    ]


def damage_look(i):
    """Dents and scorch marks on the nose, the right flank and the bonnet."""
    c = cat.BY_ID[cat.CARS[i]]
    hw, hl, h = c["width"] / 2, c["length"] / 2, c["height"]
    dark = {"colors": {"_Color": [0.16, 0.13, 0.11, 1]}, "floats": {"_Glossiness": 0.05}}
    rust = {"colors": {"_Color": [0.36, 0.2, 0.1, 1]}, "floats": {"_Glossiness": 0.1}}
    bits = []
    for k, (pos, rot, scale, mat) in enumerate([
            ([hw * 0.5, 0.5, hl - 0.02], [10, 20, 18], [0.5, 0.2, 0.1], dark),
            ([-hw * 0.45, 0.45, hl - 0.02], [-12, -15, 8], [0.42, 0.16, 0.1], rust),
            ([hw - 0.02, h * 0.45, hl * 0.25], [0, 90, 12], [0.9, 0.22, 0.06], dark),
            ([hw - 0.02, h * 0.38, -hl * 0.3], [0, 90, -8], [0.55, 0.18, 0.06], rust),
            ([hw * 0.3, h * 0.62, hl * 0.62], [25, 10, 0], [0.6, 0.05, 0.3], dark)]):
        bits.append({"name": "Dent %d" % k, "position": [round(v, 3) for v in pos], "rotation": rot, "scale": scale,
                     "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cube", "material": mat}}]})
    return {"name": "Damage", "active": False, "children": bits}


def garage_car(i):
    # All start active so every rig fits its wheels at load; the selector hides the others.
    return {"name": "Car %d" % i, "position": [0, 0.12, 0],
            "components": [{"type": "CarBodyRig", "fields": {"wheelSlots": ["$/Wheels/" + c for c in cat.CORNERS]}}],
            "children": [{"name": "Body", "model": cat.BY_ID[cat.CARS[i]]["model"]},
                         {"name": "Wheels", "children": cat.wheel_slots(i)}, damage_look(i)]}


def car_path(i):
    return "Stand/Cars/Car %d" % i


def stat_box():
    hp, tq, br = zip(*[cat.base_stats(i) for i in range(N)])
    top = [max(tq) * 1.5, max(hp) * 1.6, max(br) * 1.6]
    rows = []
    for k, (cap, name, mx, col) in enumerate([("TORQUE", "Torque", top[0], ORANGE), ("POWER", "Power", top[1], RED),
                                              ("BRAKES", "Brakes", top[2], GREEN)]):
        y = -52 - 58 * k
        rows.append(pinned(label(cap + " Caption", cap, (0, 1), (24, y), (110, 34), 20, MUTED, 3), (0, 0.5)))
        rows.append(pinned(slider(name, (0, 1), (140, y), (190, 22), max_value=round(mx), color=col, interactable=False),
                           (0, 0.5)))
    return pinned(node("Stats", rect((0, 1), (28, -104), (356, 210)), image("textures/ui/button.png", [0.06, 0.07, 0.1, 0.8]),
                       children=[pinned(label("Title", "PERFORMANCE", (0, 1), (24, -20), (300, 30), 20, WHITE, 3), (0, 0.5))]
                       + rows), (0, 1))


def bottom_panel(name, title, children, back):
    """A screen along the bottom edge; the car stays in view above it."""
    kids = [pinned(label("Title", title, (0, 1), (36, -34), (600, 44), 30, WHITE, 3), (0, 0.5)),
            pinned(button("Back Button", "DONE", (1, 1), (-24, -18), (170, 56), back, BLUE, None, 26), (1, 1))]
    return pinned(node(name, rect((0.5, 0), (0, 20), (1220, 230)), image("textures/ui/button.png", [0.07, 0.08, 0.12, 0.9]),
                       active=False, children=kids + children), (0.5, 0))


def arrows(prefix, y, x_left, x_right, prev_clicks, next_clicks, size=64):
    return [icon_button(prefix + " Prev", "textures/icons/icon_back.png", (0.5, 0.5), (x_left, y), prev_clicks, PANEL, size),
            mirrored(icon_button(prefix + " Next", "textures/icons/icon_back.png", (0.5, 0.5), (x_right, y), next_clicks,
                                 PANEL, size))]


def centred_btn(btn):
    btn["components"][0]["fields"]["pivot"] = [0.5, 0.5]
    return btn


def mirrored(btn):
    btn["children"][0]["scale"] = [-1, 1, 1]
    return btn


CONTROL_SCHEMES = [("Wheel", "STEERING WHEEL", "textures/icons/icon_steering.png"),
                   ("Arrows", "ARROW BUTTONS", "textures/icons/icon_back.png"),
                   ("Tilt", "TILT THE PHONE", "textures/icons/icon_performance.png")]


def controls_screen(path="Canvas/Controls Screen"):
    """How the car steers on the phone: the choice is stored and every level honours it."""
    cs = path
    kids = [pinned(label("Current", "", (0, 1), (250, -34), (420, 44), 26, ORANGE, 3), (0, 0.5)),
            label("Hint", "Choosing TILT takes the way you hold the phone now as straight ahead.", (0.5, 0), (0, 24),
                  (1000, 36), 22, MUTED, 4, False)]
    kids[1]["components"][-1]["fields"].update(bestFit=True, resizeTextMinSize=14, resizeTextMaxSize=22)
    for k, (name, caption, icon) in enumerate(CONTROL_SCHEMES):
        b = button(name, caption, (0.5, 0.5), ((k - 1) * 330, -6), (310, 84), [bind(cs, "ControllSelection", "SelectControl", k)],
                   PANEL, icon, 22)
        b["children"].append(node("Chosen", rect(stretch=True), image("textures/ui/button.png", [0.2, 0.85, 0.35, 0.35]),
                                  active=False))
        kids.append(b)
    kids.append(label("NoSensor", "This device has no tilt sensor: the arrow keys still steer.", (0.5, 0), (0, 60),
                      (900, 30), 20, RED, 4, False))
    kids[-1]["active"] = False
    screen = bottom_panel("Controls Screen", "CONTROLS", kids, [hide(cs), show("Canvas/Main Menu")])
    screen["children"][0]["components"][0]["fields"]["sizeDelta"] = [200, 44]  # the title leaves room for the choice
    screen["components"].append({"type": "ControllSelection", "fields": {
        "choiceMarks": ["%s/%s/Chosen" % (cs, n) for n, _, _ in CONTROL_SCHEMES],
        "choiceText": cs + "/Current", "noSensorHint": cs + "/NoSensor"}})
    return screen


def garage_scene():
    back_to_menu = [show("Canvas/Main Menu")]
    sys_ref = lambda comp: {"ref": SYS, "component": comp}  # noqa: E731
    blur = {"ref": "Main Camera", "component": "Camera"}

    # ---- screens -----------------------------------------------------------
    kit = bottom_panel("Body Kit Screen", "BODY KIT", [
        node("Category", rect((0.5, 0.5), (-300, 10), (360, 68)), image(icon_path(KIT_CAPTIONS[0]), sliced=False, raycast=False)),
        *arrows("Category", 10, -520, -80, [bind(SYS, "TuningController", "PreviousTuningCategory")],
                [bind(SYS, "TuningController", "NextTuningCategory")]),
        label("Part Caption", "PART", (0.5, 0.5), (200, 52), (200, 30), 20, MUTED),
        *arrows("Part", 10, 60, 340, [bind(SYS, "TuningController", "PreviousTuningPart")],
                [bind(SYS, "TuningController", "NextTuningPart")]),
        label("Locked", "Locked", (0.5, 0.5), (200, 14), (200, 34), 24, ORANGE),
        label("Price", "", (0.5, 0.5), (200, -22), (200, 34), 26, WHITE),
        button("Buy", "BUY", (0.5, 0.5), (480, -40), (200, 68), [bind(SYS, "TuningController", "BuyPart")], GREEN, None, 28),
        button("Fit", "FIT", (0.5, 0.5), (480, -40), (200, 68), [bind(SYS, "TuningController", "SelectTuningPart")], ORANGE,
               None, 28),
    ], [bind(SYS, "TuningController", "Back"), hide("Canvas/Body Kit Screen")] + back_to_menu)

    perf = bottom_panel("Performance Screen", "PERFORMANCE", [
        node("Previous Category", rect((0.5, 0.5), (-520, 10), (150, 30)), image(icon_path(PERF_CAPTIONS[2]), [1, 1, 1, 0.45],
                                                                                   sliced=False, raycast=False)),
        node("Category", rect((0.5, 0.5), (-300, 10), (300, 58)), image(icon_path(PERF_CAPTIONS[0]), sliced=False, raycast=False)),
        node("Next Category", rect((0.5, 0.5), (-80, 10), (150, 30)), image(icon_path(PERF_CAPTIONS[1]), [1, 1, 1, 0.45],
                                                                            sliced=False, raycast=False)),
        icon_button("Category Prev", "textures/icons/icon_back.png", (0.5, 0.5), (-300, -62), [bind(SYS, "PerformanceTuning",
                                                                                                      "PreviousCategory")], PANEL, 56),
        mirrored(icon_button("Category Next", "textures/icons/icon_back.png", (0.5, 0.5), (-230, -62),
                             [bind(SYS, "PerformanceTuning", "NextCategory")], PANEL, 56)),
        *arrows("Level", 10, 60, 340, [bind(SYS, "PerformanceTuning", "PreviousLevel")],
                [bind(SYS, "PerformanceTuning", "NextLevel")]),
        label("Level", "Level 1", (0.5, 0.5), (200, 14), (200, 34), 26, WHITE),
        label("Price", "", (0.5, 0.5), (200, -22), (200, 34), 26, ORANGE),
        button("Buy", "BUY", (0.5, 0.5), (480, -40), (200, 68), [bind(SYS, "PerformanceTuning", "BuyPerformance")], GREEN, None, 28),
        button("Fit", "FIT", (0.5, 0.5), (480, -40), (200, 68), [bind(SYS, "PerformanceTuning", "FitPerformance")], ORANGE, None,
               28),
    ], [hide("Canvas/Performance Screen")] + back_to_menu)

    sus_rows = []
    for k, (cap, name, op, lo, hi) in enumerate([
            ("FRONT CAMBER", "Front Camber", "SetFrontCamber", -8, 8), ("REAR CAMBER", "Rear Camber", "SetBackCamber", -8, 8),
            ("FRONT OFFSET", "Front Offset", "SetFrontOffSet", -0.08, 0.08),
            ("REAR OFFSET", "Rear Offset", "SetBackOffSet", -0.08, 0.08),
            ("FRONT HEIGHT", "Front Height", "SetFrontHeight", -0.08, 0.08),
            ("REAR HEIGHT", "Rear Height", "SetBackHeight", -0.08, 0.08)]):
        col, row = k // 2, k % 2
        x = -390 + col * 390
        y = 8 - row * 84
        s = slider(name, (0.5, 0.5), (x, y - 18), (300, 26), [bind(SYS, "DetailsTuning1", op)])
        f = s["components"][1]["fields"]
        f["minValue"], f["maxValue"], f["value"] = lo, hi, 0
        sus_rows += [label(name + " Caption", cap, (0.5, 0.5), (x, y + 20), (300, 30), 20, MUTED), s]
    sus = bottom_panel("Suspension Screen", "SUSPENSION", sus_rows,
                       [bind(SYS, "DetailsTuning1", "Back"), hide("Canvas/Suspension Screen")] + back_to_menu)

    repair = bottom_panel("Repair Screen", "REPAIR", [
        label("Status", "Worn parts are shown on the car", (0.5, 0.5), (-300, 20), (520, 36), 24, MUTED),
        label("Cost Caption", "REPAIR COST", (0.5, 0.5), (100, 30), (240, 30), 20, MUTED),
        label("Repair Price", "", (0.5, 0.5), (100, -8), (240, 40), 30, ORANGE),
        label("Money Caption", "YOUR MONEY", (0.5, 0.5), (-300, -30), (240, 30), 20, MUTED),
        label("Player Money", "", (0.5, 0.5), (-300, -66), (240, 40), 28, WHITE),
        button("Repair", "REPAIR", (0.5, 0.5), (420, -40), (220, 68), [bind(SYS, "CarRepairSystem", "Repair")], GREEN, None, 28),
        advert_offer("Advert Offer", "Canvas/Repair Screen/Advert Offer", (0.5, 0.5), (100, -70), (330, 52), font_size=20),
    ], [bind(SYS, "CarRepairSystem", "Back")] + back_to_menu)

    # The paint and livery screen is filled by the paint code; it hangs its
    # controls under Content.
    paint = bottom_panel("Paint Panel", "PAINT & LIVERY", [node("Content", rect(stretch=True))],
                         [hide("Canvas/Paint Panel")] + back_to_menu)

    not_money = node("Not Money", rect(stretch=True), image(None, [0, 0, 0, 0.5]), active=False, children=[
        node("Frame", rect((0.5, 0.5), (0, 0), (560, 360)), image("textures/ui/button.png", PANEL, border=40), children=[
            label("Title", "NOT ENOUGH MONEY", (0.5, 1), (0, -60), (500, 50), 34, ORANGE),
            label("Hint", "Levels pay coins; garage money comes from adverts", (0.5, 0.5), (0, 50), (500, 40), 22,
                  MUTED, 4, False),
            advert_offer("Advert Offer", "Canvas/Not Money/Frame/Advert Offer", (0.5, 0.5), (0, -16), (440, 64)),
            button("OK", "OK", (0.5, 0), (0, 30), (220, 72),
                   [bind(SYS, "CarSelector", "NotMoneyBack"), bind(SYS, "TuningController", "NotMoneyBack"),
                    bind(SYS, "PerformanceTuning", "NotMoneyBack"), hide("Canvas/Not Money")], BLUE, None, 30)])])

    # ---- main menu ---------------------------------------------------------
    def screen_button(name, caption, icon, y, target, view):
        return pinned(button(name, caption, (1, 1), (-28, y), (300, 64),
                             [hide("Canvas/Main Menu"), show("Canvas/" + target),
                              bind("Main Camera", "GarageCamera", "SwitchTarget", view)], PANEL, icon, 22), (1, 1))

    card = pinned(node("Car Card", rect((0.5, 0), (0, 20), (480, 196)), image("textures/ui/button.png", [0.07, 0.08, 0.12, 0.88]),
                       children=[label("Car Name", cat.name(0), (0.5, 1), (0, -32), (460, 48), 36),
                                 label("Locked", "Locked", (0.5, 1), (-100, -80), (200, 34), 24, ORANGE),
                                 label("Car Price", "", (0.5, 1), (100, -80), (200, 34), 28, WHITE),
                                 button("Buy", "BUY", (0.5, 0), (0, 44), (240, 70), [bind(SYS, "CarSelector", "BuyFunc")], GREEN,
                                        None, 30),
                                 button("Select", "SELECT", (0.5, 0), (0, 44), (240, 70), [bind(SYS, "CarSelector", "SelectFunc")],
                                        ORANGE, None, 30)]), (0.5, 0))
    for b in card["children"][3:]:
        b["components"][0]["fields"]["pivot"] = [0.5, 0.5]
    views = []
    for k, cap in enumerate(["FRONT", "SIDE", "REAR", "WHEEL"]):
        views.append(icon_button("View " + cap.title(), "textures/icons/icon_camera.png", (0, 1), (28 + 74 * k, -338),
                                 [bind("Main Camera", "GarageCamera", "SwitchTarget", k)], PANEL, 66, cap))
    views.append(icon_button("Orbit", "textures/icons/icon_steering.png", (0, 1), (28 + 74 * 4, -338),
                             [bind(FLOW, "PhoneMenu", "ToggleObject", "Orbit Camera")], BLUE, 66, "ORBIT"))
    # The car arrows hug the card and the two level buttons stay narrow, so the
    # right arrow is not tucked under them.
    main_menu = node("Main Menu", rect(stretch=True), children=[
        centred_btn(icon_button("Previous Car", "textures/icons/icon_back.png", (0.5, 0), (-290, 118),
                                [bind(SYS, "CarSelector", "Previous")], PANEL, 84)),
        centred_btn(mirrored(icon_button("Next Car", "textures/icons/icon_back.png", (0.5, 0), (290, 118),
                                         [bind(SYS, "CarSelector", "Next")], PANEL, 84))),
        card,
        screen_button("Body Kit Button", "BODY KIT", "textures/icons/icon_bodykit.png", -112, "Body Kit Screen", 0),
        screen_button("Performance Button", "PERFORMANCE", "textures/icons/icon_performance.png", -186, "Performance Screen", 0),
        screen_button("Suspension Button", "SUSPENSION", "textures/icons/icon_suspension.png", -260, "Suspension Screen", 3),
        pinned(button("Repair Button", "REPAIR", (1, 1), (-28, -334), (300, 64),
                      [hide("Canvas/Main Menu"), show("Canvas/Repair Screen"), bind(SYS, "CarRepairSystem", "Load"),
                       bind("Main Camera", "GarageCamera", "SwitchTarget", 0)], PANEL,
                      "textures/icons/icon_settings.png", 22), (1, 1)),
        screen_button("Paint Button", "PAINT & LIVERY", "textures/icons/icon_paint.png", -408, "Paint Panel", 1),
        pinned(button("Controls Button", "CONTROLS", (0, 1), (28, -420), (220, 64),
                      [hide("Canvas/Main Menu"), show("Canvas/Controls Screen")], PANEL, "textures/icons/icon_steering.png", 22),
               (0, 1)),
        pinned(button("Levels Button", "PARKING LEVELS", (1, 0), (-28, 112), (260, 76), [load("DayMap")], GREEN,
                      "textures/icons/icon_cars.png", 24), (1, 0)),
        pinned(button("Tracks Button", "TRACKS", (1, 0), (-28, 24), (260, 76), [load("TrackSelect")], ORANGE,
                      "textures/icons/icon_performance.png", 26), (1, 0)),
    ] + views)
    top = [centred_btn(icon_button("Menu Button", "textures/icons/icon_back.png", (0, 1), (64, -56), [load("Menu")], RED, 72)),
           pinned(label("Title", "GARAGE", (0, 1), (120, -56), (400, 60), 40, WHITE, 3), (0, 0.5)),
           money_pill(), stat_box()]
    canv = canvas("Canvas", top + [main_menu, kit, perf, sus, repair, paint, controls_screen(), not_money,
                                   set_fill(loading_panel())])

    # ---- catalogue -------------------------------------------------------
    selector_cars, tuning_cars, perf_cars, sus_cars, repair_cars = [], [], [], [], []
    for i in range(N):
        hp, tq, br = cat.base_stats(i)
        selector_cars.append({"name": cat.name(i), "carObj": car_path(i), "price": cat.SELECTOR_PRICE[i],
                              "Torque": tq, "HorsePower": hp, "BrakeTorque": br})
        tuning_cars.append(cat.tuning_car(i, car_path(i) + "/Body"))
        perf_cars.append({"CarName": cat.name(i), "HorsePower": hp, "Torque": tq, "BrakeTorque": br,
                          "CarEngine": [{"price": p, "HP": round(hp * inc)} for p, inc in cat.ENGINE_LEVELS],
                          "CarTurbo": [{"price": p, "NM": round(tq * inc)} for p, inc in cat.TURBO_LEVELS],
                          "CarBrake": [{"price": p, "BNM": round(br * inc)} for p, inc in cat.BRAKE_LEVELS]})
        wheels = cat.BY_ID[cat.CARS[i]]["wheels"]
        rec = {"name": cat.name(i), "Body": car_path(i) + "/Body"}
        for c in cat.CORNERS:
            rec["Wheel" + c] = car_path(i) + "/Wheels/" + c
            rec["StockWheel" + c] = wheels["Wheel_" + c]
        sus_cars.append(rec)
        repair_cars.append({"CarName": cat.name(i), "DamagePrice": [300 + 100 * i, 800 + 200 * i, 1500 + 400 * i],
                            "Damage": car_path(i) + "/Damage"})
    kit_path = "Canvas/Body Kit Screen/"
    perf_path = "Canvas/Performance Screen/"
    systems = {"name": SYS, "components": [
        {"type": "AudioSource", "fields": {"playOnAwake": False}},
        {"type": "CarSelector", "fields": {
            "car": selector_cars, "Locked": "Canvas/Main Menu/Car Card/Locked", "CarName": "Canvas/Main Menu/Car Card/Car Name",
            "CarPrice": "Canvas/Main Menu/Car Card/Car Price", "Buy": "Canvas/Main Menu/Car Card/Buy",
            "Select": "Canvas/Main Menu/Car Card/Select", "NotMoney": "Canvas/Not Money", "CarTorqueUI": "Canvas/Stats/Torque",
            "CarHpUI": "Canvas/Stats/Power", "CarBrakeUI": "Canvas/Stats/Brakes", "MoneyText": "Canvas/Money/Amount",
            "ButtonSound": CLICK, "BuySound": BUY, "NotMoneySound": REFUSE, "Blur": blur}},
        {"type": "TuningController", "fields": {
            "TuningCar": tuning_cars, "CategoryImage": [icon_path(n) for n in KIT_CAPTIONS],
            "CategoryImageUI": kit_path + "Category", "MoneyText": "Canvas/Money/Amount", "Locked": kit_path + "Locked",
            "PartPrice": kit_path + "Price", "Buy": kit_path + "Buy", "Fit": kit_path + "Fit", "NotMoney": "Canvas/Not Money",
            "ButtonSound": CLICK, "BuySound": BUY, "NotMoneySound": REFUSE, "FitSound": FITS, "Blur": blur}},
        {"type": "PerformanceTuning", "fields": {
            "car": perf_cars, "LevelText": perf_path + "Level", "PerformancePrice": perf_path + "Price",
            "Buy": perf_path + "Buy", "Fit": perf_path + "Fit", "NotMoney": "Canvas/Not Money",
            "CarTorqueUI": "Canvas/Stats/Torque", "CarHpUI": "Canvas/Stats/Power", "CarBrakeUI": "Canvas/Stats/Brakes",
            "CategoryImage": [icon_path(n) for n in PERF_CAPTIONS], "CategoryImageUI": perf_path + "Category",
            "NextCategoryImageUI": perf_path + "Next Category", "PreviuosCategoryImageUI": perf_path + "Previous Category",
            "ButtonSound": CLICK, "BuySound": BUY, "NotMoneySound": REFUSE, "FitSound": FITS,
            "MoneyText": "Canvas/Money/Amount", "Blur": blur}},
        {"type": "DetailsTuning1", "fields": {"car": sus_cars, "ButtonSound": CLICK}},
        {"type": "CarRepairSystem", "fields": {
            "Car": repair_cars, "CarDamaged": "Canvas/Repair Screen", "MainMenu": "Canvas/Main Menu",
            "PlayerMoney": "Canvas/Repair Screen/Player Money", "RepairPrice": "Canvas/Repair Screen/Repair Price",
            "ButtonSound": CLICK, "RepairSound": ACCEPT, "NotMoneySound": REFUSE}},
    ]}
    flow = {"name": FLOW, "components": [{"type": "PhoneMenu"}, {"type": "MainMenu", "fields": {"Loading": "Canvas/Loading"}}]}
    views_obj = {"name": "Views", "children": [
        {"name": "Front", "position": [3.9, 1.55, 5.6]}, {"name": "Side", "position": [7.8, 1.4, -0.2]},
        {"name": "Rear", "position": [-4.0, 1.7, -5.6]}, {"name": "Wheel", "position": [4.3, 0.85, 4.1]}] + [
        # The livery painter's sides, square on to each (the car faces +Z).
        {"name": "Paint " + side, "position": p} for side, p in PAINT_VIEWS]}
    cam = {"name": "Main Camera", "tag": "MainCamera", "position": [3.9, 1.55, 5.6], "components": [
        {"type": "Camera", "fields": {"fieldOfView": 40}}, {"type": "AudioListener"},
        {"type": "GarageCamera", "fields": {"target": "Stand/Focus", "points": ["Views/" + v for v in
                                                                                 ["Front", "Side", "Rear", "Wheel"]] +
                                            ["Views/Paint " + side for side, _ in PAINT_VIEWS],
                                            "smoothTime": 3}},
        # Framed at 16:9: a 4:3 screen shows more above and below, not less beside the car.
        {"type": "KeepHorizontalView"}]}
    orbit = {"name": "Orbit Camera", "active": False, "position": [3.2, 1.9, 5.4], "rotation": [14, 35, 0], "components": [
        {"type": "Camera", "fields": {"fieldOfView": 40, "depth": 1}},
        {"type": "CameraRotate", "fields": {"targetObject": "Stand/Focus", "averageDistance": 7.2, "minDistance": 4,
                                            "maxDistance": 11, "yMinLimit": 3, "yMaxLimit": 40, "xSpeed": 120,
                                            "ySpeed": 80}}, {"type": "KeepHorizontalView"}]}
    stand = studio()
    stand[-1]["children"][0]["components"] = [{"type": "GRCamRotate"}]
    stand[-1]["children"].append({"name": "Cars", "children": [garage_car(i) for i in range(N)]})
    # Hangs over the turntable and turns to the camera: from every viewpoint
    # it shows above the car, in the gap between the stats panel and the
    # buttons. Further out it slid behind the panels or filled the orbit view.
    ink = [0.1, 0.1, 0.14, 1]
    board = {"name": "Board", "scale": [1.8, 0.4, 0.04], "components": [{"type": "MeshRenderer", "fields": {
        "mesh": "Cube", "castShadows": False, "material": {"shader": "Unlit", "color": [0.95, 0.55, 0.12, 1]}}}]}
    # Text reads from its own -Z side, so the face towards the camera (+Z)
    # carries a turned copy; the orbit camera, which the board does not
    # follow, can see either face.
    captions = [{"name": "Caption " + side, "position": [0, 0, z], "rotation": [0, yaw, 0], "scale": [0.12, 0.12, 0.12],
                 "components": [{"type": "TextMesh", "fields": {"text": "TUNING BAY", "color": ink}}]}
                for side, z, yaw in (("Front", 0.025, 180), ("Back", -0.025, 0))]
    wires = [{"name": "Wire " + side, "position": [x, 1.7, 0], "scale": [0.015, 3.0, 0.015], "components": [
        {"type": "MeshRenderer", "fields": {"mesh": "Cube", "castShadows": False,
                                            "material": {"shader": "Unlit", "color": ink}}}]}
             for side, x in (("L", -0.75), ("R", 0.75))]
    sign = {"name": "Sign", "position": [0, 2.3, 0], "components": [
        {"type": "CameraLook", "fields": {"cameraToLookAt": {"ref": "Main Camera", "component": "Camera"}}}],
        "children": [board] + captions + wires}
    stand[-1]["children"].append(sign)
    return {"objects": [cam, orbit, views_obj] + stand + [systems, flow, canv, house_advert("sports")]}


def wallet():
    """The wallet display of the VehicleGarage and the shop, with its offer window."""
    pill = money_pill()
    pill["components"].append({"type": "T_Money", "fields": {"totalMoneyKey": "Coins", "totalMoneyText": "Canvas/Money/Amount",
                                                             "showOfferWindow": "Canvas/Offer", "buyClip": BUY,
                                                             "errorClip": REFUSE}})
    pill["components"].append({"type": "AudioSource", "fields": {"playOnAwake": False}})
    offer = node("Offer", rect(stretch=True), image(None, [0, 0, 0, 0.5]), active=False, children=[
        node("Frame", rect((0.5, 0.5), (0, 0), (560, 280)), image("textures/ui/button.png", PANEL, border=40), children=[
            label("Title", "NOT ENOUGH COINS", (0.5, 1), (0, -60), (500, 50), 34, ORANGE),
            label("Hint", "Park cars in the levels to earn coins", (0.5, 0.5), (0, 0), (500, 40), 22, MUTED, 4, False),
            button("OK", "OK", (0.5, 0), (0, 30), (220, 72), [hide("Canvas/Offer")], BLUE, None, 30)])])
    return pill, offer


def display_camera(pos, rot):
    return {"name": "Main Camera", "tag": "MainCamera", "position": pos, "rotation": rot, "components": [
        {"type": "Camera", "fields": {"fieldOfView": 40}}, {"type": "AudioListener"}]}


def vehicle_garage_scene():
    pill, offer = wallet()
    vs = "Garage"
    not_enough = node("Not Enough", rect(stretch=True), image(None, [0, 0, 0, 0.5]), active=False, children=[
        node("Frame", rect((0.5, 0.5), (0, 0), (600, 300)), image("textures/ui/button.png", PANEL, border=40), children=[
            label("Title", "NOT ENOUGH COINS", (0.5, 1), (0, -60), (540, 50), 34, ORANGE),
            label("Hint", "Earn coins in the levels, or dress the car you have", (0.5, 0.5), (0, 6), (540, 40), 20, MUTED, 4,
                  False),
            button("Shop", "SHOP", (0.5, 0), (-130, 30), (220, 72), [bind(vs, "VehicleSelect", "buyFromShop")], ORANGE, None, 28),
            button("Close", "CLOSE", (0.5, 0), (130, 30), (220, 72), [hide("Canvas/Not Enough")], BLUE, None, 28)])])
    card = pinned(node("Car Card", rect((0.5, 0), (0, 20), (480, 170)), image("textures/ui/button.png", [0.07, 0.08, 0.12, 0.88]),
                       children=[label("Price", "", (0.5, 1), (0, -40), (300, 50), 36, WHITE),
                                 node("Lock", rect((0.5, 1), (-190, -40), (48, 48)), image("textures/icons/icon_lock.png",
                                                                                          sliced=False, raycast=False)),
                                 button("Buy", "BUY", (0.5, 0), (0, 22), (240, 70), [bind(vs, "VehicleSelect", "BuyCar")], GREEN,
                                        None, 30)]), (0.5, 0))
    card["children"][2]["components"][0]["fields"]["pivot"] = [0.5, 0]
    main = node("Main Menu", rect(stretch=True), children=[
        centred_btn(icon_button("Previous Car", "textures/icons/icon_back.png", (0.5, 0), (-290, 105),
                                [bind(vs, "VehicleSelect", "PrevCar")], PANEL, 84)),
        centred_btn(mirrored(icon_button("Next Car", "textures/icons/icon_back.png", (0.5, 0), (290, 105),
                                         [bind(vs, "VehicleSelect", "NextCar")], PANEL, 84))),
        card])
    select = node("Select Buttons", rect(stretch=True), children=[
        pinned(button("Drive Button", "DRIVE", (1, 0), (-28, 112), (270, 76), [bind(vs, "VehicleSelect", "SelectCar")], ORANGE,
                      "textures/icons/icon_steering.png", 30), (1, 0)),
        pinned(button("Customise Button", "CUSTOMISE", (1, 0), (-28, 24), (270, 76), [bind(vs, "VehicleSelect", "OpenCustomizeMenu")],
                      BLUE, "textures/icons/icon_paint.png", 26), (1, 0))])
    custom = node("Customize Menu", rect(stretch=True), active=False, children=[
        pinned(button("Shop Button", "ACCESSORY SHOP", (1, 0), (-28, 112), (300, 76), [bind(vs, "VehicleSelect", "buyFromShop")],
                      ORANGE, "textures/icons/icon_rims.png", 24), (1, 0)),
        pinned(button("Back Button", "BACK", (1, 0), (-28, 24), (300, 76),
                      [hide("Canvas/Customize Menu"), show("Canvas/Main Menu"), show("Canvas/Select Buttons")], BLUE,
                      "textures/icons/icon_back.png", 26), (1, 0))])
    top = [centred_btn(icon_button("Menu Button", "textures/icons/icon_back.png", (0, 1), (64, -56), [load("Menu")], RED, 72)),
           pinned(label("Title", "CLASSIC GARAGE", (0, 1), (120, -56), (500, 60), 40, WHITE, 3), (0, 0.5)), pill]
    canv = canvas("Canvas", top + [main, select, custom, not_enough, offer, set_fill(loading_panel())])
    systems = {"name": vs, "components": [{"type": "VehicleSelect", "fields": {
        "vehicles": ["Show_" + cat.TITLE[c] for c in cat.CARS], "point": "Stand/Display Point", "Values": cat.VEHICLE_PRICE,
        "Lock": "Canvas/Main Menu/Car Card/Lock", "Shop": "Canvas/Not Enough", "Buy": "Canvas/Main Menu/Car Card/Buy",
        "vehiclePriceText": "Canvas/Main Menu/Car Card/Price", "Loading": "Canvas/Loading", "levelName": "DayMapClassic",
        "mainMenu": "Canvas/Main Menu", "customizeMenu": "Canvas/Customize Menu", "selectButtons": "Canvas/Select Buttons"}}]}
    flow = {"name": FLOW, "components": [{"type": "PhoneMenu"}, {"type": "MainMenu", "fields": {"Loading": "Canvas/Loading"}}]}
    stand = studio()
    stand[-1]["children"][0]["components"] = [{"type": "Rotator", "fields": {"dir": [0, 1, 0], "speed": 12}}]
    stand[-1]["children"].append({"name": "Display Point", "position": [0, 0.12, 0], "rotation": [0, 0, 0]})
    # Cars parked behind the stand wear a random body kit each visit.
    parked = [{"name": "Parked %d" % k, "template": "Parked_" + cat.TITLE[c], "position": pos, "rotation": [0, yaw, 0]}
              for k, (c, pos, yaw) in enumerate([("saloon", [-6.5, 0, -6], 35), ("sports", [7, 0, -7], -30)])]
    cam = display_camera([3.9, 1.7, 5.8], [12, 214, 0])
    return {"objects": [cam] + stand + parked + [systems, flow, canv]}


def shop_scene():
    pill, offer = wallet()
    shop = "Shop"
    kinds = [("Rims", "Ring", "SelectRing", "T_RingSelection", cat.RIM_PRICE, "textures/icons/icon_rims.png", cat.RIM_NAMES),
             ("Spoilers", "Spoiler", "SelectSpoiler", "T_SpoilerSelection", cat.SPOILER_PRICE, "textures/icons/icon_spoiler.png",
              cat.SPOILER_NAMES),
             ("Mirrors", "Mirror", "SelectMirror", "T_MirrorSelection", cat.MIRROR_PRICE, "textures/icons/icon_mirror.png",
              cat.MIRROR_NAMES)]
    rows, fields = [], {}
    for r, (title, word, op, comp, prices, icon, names) in enumerate(kinds):
        y = 72 - 72 * r
        kids = [node(title + " Icon", rect((0.5, 0.5), (-540, y), (44, 44)), image(icon, sliced=False, raycast=False)),
                pinned(label(title + " Caption", title.upper(), (0.5, 0.5), (-506, y), (150, 40), 22, WHITE, 3), (0, 0.5))]
        locks, texts = [], []
        for k, p in enumerate(prices):
            x = -260 + 142 * k
            name = "%s %d" % (word, k)
            kids.append(node(name, rect((0.5, 0.5), (x, y), (130, 64)), image("textures/ui/button.png", PANEL),
                             {"type": "Button", "fields": {"onClick": [bind(shop, comp, op, k)]}}, children=[
                                 label("Caption", names[k], (0.5, 1), (16, -6), (96, 24), 17, MUTED),
                                 label("Price", str(p), (0.5, 0), (16, 4), (96, 28), 22, ORANGE),
                                 centred(node("Lock", rect((0, 0.5), (20, 0), (24, 24)), image("textures/icons/icon_lock.png",
                                                                                                  sliced=False, raycast=False)))]))
            locks.append("Canvas/Items/%s/Lock" % name)
            texts.append("Canvas/Items/%s/Price" % name)
        rows += kids
        key = word.lower()
        fields[key + "Price"], fields[key + "Locks"], fields[key + "PriceTexts"] = prices, locks, texts
    items = pinned(node("Items", rect((0.5, 0), (0, 20), (1220, 230)), image("textures/ui/button.png", [0.07, 0.08, 0.12, 0.9]),
                        children=rows), (0.5, 0))
    # No dimmer: the items stay tappable while the window is up.
    window = node("Purchase Window", rect(stretch=True), active=False, children=[
        pinned(node("Frame", rect((1, 1), (-28, -110), (420, 240)), image("textures/ui/button.png", PANEL, border=40), children=[
            label("Title", "NOT OWNED YET", (0.5, 1), (0, -44), (380, 44), 30, ORANGE),
            label("Hint", "It is on the car now: buy it to keep it", (0.5, 0.5), (0, 10), (380, 36), 18, MUTED, 4, False),
            # A purchase shows at once on the item's label and closes the window.
            button("Buy", "BUY", (0.5, 0), (-96, 26), (170, 66),
                   [bind(shop, "T_Shop", "BuyItem")] + [bind(shop, k[3], "UpdateLocks") for k in kinds] +
                   [bind(shop, "T_Shop", "ShowWindow", False)], GREEN, None, 28),
            button("Close", "CLOSE", (0.5, 0), (96, 26), (170, 66), [bind(shop, "T_Shop", "ShowWindow", False)], BLUE, None, 26)]),
            (1, 1))])
    top = [centred_btn(icon_button("Back Button", "textures/icons/icon_back.png", (0, 1), (64, -56), [load("VehicleGarage")], RED,
                                   72)),
           pinned(label("Title", "ACCESSORY SHOP", (0, 1), (120, -56), (500, 60), 40, WHITE, 3), (0, 0.5)), pill]
    canv = canvas("Canvas", top + [items, window, offer])
    fields.update({"shopWindow": "Canvas/Purchase Window", "boxSound": {"ref": "Box Sound", "component": "AudioSource"}})
    systems = {"name": shop, "components": [{"type": "T_Shop", "fields": fields}, {"type": "T_RingSelection"},
                                            {"type": "T_SpoilerSelection"}, {"type": "T_MirrorSelection"}]}
    box = {"name": "Box Sound", "components": [{"type": "AudioSource", "fields": {"clip": ACCEPT, "playOnAwake": False}}]}
    flow = {"name": FLOW, "components": [{"type": "PhoneMenu"}, {"type": "MainMenu"}]}
    stand = studio()
    # The shop's wall of parts stands behind the car as the camera first sees it.
    stand[-2]["children"].append({"name": "Parts Wall", "position": [-4.5, 0, -11.9], "rotation": [0, 0, 0],
                                  "model": "models/props/parts_wall.glb"})
    # The chosen car ("CarID") is put on the stand when the scene loads.
    stand[-1]["children"].append({"name": "Display Point", "position": [0, 0.12, 0], "components": [
        {"type": "VehicleLoader", "fields": {"Vehicle": ["Show_" + cat.TITLE[c] for c in cat.CARS]}}]})
    # Arrow keys or the stick walk the camera round the car, the wheel zooms;
    # the camera keeps turning to the car as it goes.
    stand[-1]["children"].append({"name": "View Pivot", "position": [0, 0.35, 0], "components": [
        {"type": "ModelViewControls", "fields": {"targetObject": "Stand/View Pivot", "camObject": "Main Camera",
                                                 "xDeg": 216, "yDeg": 12, "yMinLimit": 2, "yMaxLimit": 45,
                                                 "desiredDistance": 5.7, "minDistance": 3.5, "maxDistance": 8,
                                                 "ZoomMin": -2, "ZoomMax": 2, "ZoomMultplier": 2}}]})
    cam = display_camera([3.4, 1.35, 4.6], [10, 214, 0])
    cam["components"].append({"type": "LookTarget", "fields": {"Target": "Stand/Focus", "SmoothTime": 3}})
    return {"objects": [cam] + stand + [systems, box, flow, canv]}


def level_check_scene(spawner):
    """A bare lot that spawns the chosen car as a level does: by "CarSelected"
    (spawner) or by "CarID" (loader). The scripts check what the garage sold."""
    templates = ["Car_" + cat.TITLE[c] for c in cat.CARS]
    spot = {"name": "Spawn", "position": [0, 0.05, 0]}
    if spawner:
        spot["components"] = [{"type": "CarSpawner", "fields": {"ObjSelected": templates}}]
    else:
        spot["components"] = [{"type": "VehicleLoader", "fields": {"Vehicle": templates}}]
    ground = {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [60, 1, 60]}}]}
    return {"objects": [spot, ground, display_camera([5, 2, 6], [12, 220, 0])] + studio()[:1]}


if __name__ == "__main__":
    write("LevelCheckSelected", level_check_scene(True))
    write("LevelCheckOwned", level_check_scene(False))
    write("Garage", garage_scene())
    write("VehicleGarage", vehicle_garage_scene())
    write("Shop", shop_scene())
