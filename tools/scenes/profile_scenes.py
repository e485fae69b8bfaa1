#!/usr/bin/env python3
"""Writes the menu-side scenes (Menu, Registration) and the placeholder
scenes of the garage and shop into assets/scenes (the levels come from
levels.py, the showroom from showroom_scene.py).

Run from anywhere: python3 tools/scenes/profile_scenes.py
"""
import json
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "assets", "scenes")

DARK = [0.09, 0.11, 0.15, 0.92]
PANEL = [0.13, 0.15, 0.2, 1]
ORANGE = [1.0, 0.66, 0.16, 1]
BLUE = [0.16, 0.45, 0.9, 1]
GREEN = [0.2, 0.72, 0.38, 1]
RED = [0.86, 0.27, 0.25, 1]
WHITE = [1, 1, 1, 1]
MUTED = [0.72, 0.76, 0.84, 1]
# Panel layout: inner padding, the centre of the first row under the title,
# and the pitch of rows that hold a control.
PAD = 50
FIRST_ROW = 164
ROW = 76
# The favourite-car list names the garages' own cars, in the catalogue's order.
import sys  # noqa: E402
sys.path.insert(0, os.path.join(ROOT, "tools", "vehicles"))
import catalogue  # noqa: E402
CARS = [catalogue.name(i) for i in range(len(catalogue.CARS))]


def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=None, stretch=False):
    if stretch:
        return {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0],
                                                     "anchoredPosition": [0, 0]}}
    return {"type": "RectTransform", "fields": {"anchorMin": list(anchor), "anchorMax": list(anchor),
                                                 "pivot": list(pivot or anchor), "anchoredPosition": list(pos),
                                                 "sizeDelta": list(size)}}


def inset(px):
    return {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-2 * px, 0],
                                                 "anchoredPosition": [0, 0]}}


def node(name, *components, children=None, active=True, tag=None):
    o = {"name": name, "components": [c for c in components if c]}
    if children:
        o["children"] = children
    if not active:
        o["active"] = False
    if tag:
        o["tag"] = tag
    return o


def image(sprite=None, color=WHITE, sliced=True, raycast=True, border=34):
    f = {"color": color, "raycastTarget": raycast}
    if sprite:
        f["sprite"] = sprite
        if sliced:
            f["type"] = 1
            f["border"] = [border] * 4
    return {"type": "Image", "fields": f}


def text(value, size=28, color=WHITE, align=4, font="DejaVuSans-Bold"):
    return {"type": "Text", "fields": {"text": value, "fontSize": size, "color": color, "alignment": align,
                                        "font": font, "raycastTarget": False}}


def label(name, value, anchor, pos, size, font_size=28, color=WHITE, align=4, bold=True):
    return node(name, rect(anchor, pos, size), text(value, font_size, color, align,
                                                     "DejaVuSans-Bold" if bold else "DejaVuSans"))


def centred(obj):
    """Pivots an element on its middle, so its y is the centre line of its row."""
    obj["components"][0]["fields"]["pivot"] = [0.5, 0.5]
    return obj


def bind(target, component, op, arg=None):
    b = {"target": target, "component": component, "op": op}
    if arg is not None:
        b["arg"] = arg
    return b


def button(name, caption, anchor, pos, size, clicks, color=BLUE, icon=None, font_size=30, sprite="textures/ui/button.png"):
    kids = []
    if icon:
        isz = size[1] * 0.6
        kids.append(node("Icon", rect((0, 0.5), (size[1] * 0.55, 0), (isz, isz), pivot=(0.5, 0.5)),
                         image(icon, sliced=False, raycast=False)))
        kids.append(node("Label", rect((0, 0.5), (size[1] * 1.05, 0), (size[0] - size[1] * 1.15, size[1]), pivot=(0, 0.5)),
                         text(caption, font_size, WHITE, 3)))
    elif caption:
        kids.append(node("Label", rect(stretch=True), text(caption, font_size)))
    return node(name, rect(anchor, pos, size), image(sprite, color),
                {"type": "Button", "fields": {"onClick": clicks}}, children=kids)


def icon_button(name, icon, anchor, pos, clicks, color=PANEL, size=96, caption=None):
    # A captioned icon rises and the caption shrinks with the button, so the
    # two never overlap on a small button.
    k = size / 96

    def px(v):
        v = round(v * k, 1)
        return int(v) if v == int(v) else v
    icon_side = size * (0.55 if not caption or size >= 96 else 0.5)
    kids = [node("Icon", rect((0.5, 0.5), (0, px(12) if caption else 0), (icon_side, icon_side)),
                 image(icon, sliced=False, raycast=False))]
    if caption:
        kids.append(node("Label", rect((0.5, 0), (0, px(4)), (size + px(30), px(24))),
                         text(caption, max(12, round(16 * k)), MUTED)))
    return node(name, rect(anchor, pos, (size, size)), image("textures/ui/button.png", color),
                {"type": "Button", "fields": {"onClick": clicks}}, children=kids)


def frame_height(last_row_centre, row_height=60):
    return int(last_row_centre + row_height / 2 + PAD)


def panel(name, size, children, active=False, title=None, color=PANEL, close=None):
    kids = []
    if title:
        kids.append(label("Title", title, (0.5, 1), (0, -46), (size[0] - 160, 60), 36))
    if close:
        kids.append(icon_button("Close", "textures/icons/icon_back.png", (1, 1), (-56, -56), close, RED, 72))
    kids += children
    # A dimmer behind the panel takes the taps that miss it.
    return node(name, rect(stretch=True), image(None, [0, 0, 0, 0.55]), active=active, children=[
        # The rounded button art is opaque, so panels hide what lies behind them.
        node("Frame", rect((0.5, 0.5), (0, 0), size), image("textures/ui/button.png", color, border=40), children=kids)])


def input_field(name, anchor, pos, size, placeholder, content_type=0, limit=16):
    return node(name, rect(anchor, pos, size), image("textures/ui/button.png", [0.95, 0.96, 0.98, 1]),
                {"type": "InputField", "fields": {"textComponent": "$/Text", "placeholder": "$/Placeholder",
                                                  "contentType": content_type, "characterLimit": limit}},
                children=[
                    node("Placeholder", inset(18), one_line(text(placeholder, 26, [0.55, 0.58, 0.64, 1], 3, "DejaVuSans"))),
                    node("Text", inset(18), one_line(text("", 28, [0.1, 0.12, 0.16, 1], 3, "DejaVuSans"))),
                ])


def one_line(t):
    """A field holds one line: a long entry shrinks to the field's width instead of wrapping out of it."""
    f = t["fields"]
    f.update(horizontalOverflow=1, bestFit=True, resizeTextMinSize=10, resizeTextMaxSize=f["fontSize"])
    return t


def toggle(name, caption, anchor, pos, changed, width=520):
    # A clear image makes the whole row a tap target.
    return node(name, rect(anchor, pos, (width, 64)), image(None, [0, 0, 0, 0]),
                {"type": "Toggle", "fields": {"graphic": "$/Box/Check", "onValueChanged": changed}},
                children=[
                    label("Label", caption, (0, 0.5), (0, 0), (width - 110, 60), 28, WHITE, 3),
                    node("Box", rect((1, 0.5), (-32, 0), (64, 64), pivot=(0.5, 0.5)),
                         image("textures/ui/button.png", [0.25, 0.28, 0.35, 1]), children=[
                             node("Check", rect((0.5, 0.5), (0, 0), (40, 40)),
                                  image("textures/ui/button.png", GREEN, sliced=False, raycast=False))]),
                ])


def slider(name, anchor, pos, size, changed=None, max_value=1.0, whole=False, color=ORANGE, interactable=True):
    f = {"minValue": 0, "maxValue": max_value, "wholeNumbers": whole, "fillRect": "$/Fill Area/Fill",
         "interactable": interactable}
    if interactable:
        f["handleRect"] = "$/Handle Area/Handle"
    if changed:
        f["onValueChanged"] = changed
    kids = [node("Background", rect(stretch=True), image("textures/ui/bar_back.png", [0.22, 0.25, 0.32, 1], border=12)),
            node("Fill Area", rect(stretch=True), children=[
                node("Fill", rect(stretch=True), image("textures/ui/button.png", color, raycast=False, border=12))])]
    if interactable:
        # Inset by half a handle so the handle stays over the bar at both ends.
        kids.append(node("Handle Area", inset(22), children=[
            node("Handle", rect((0, 0.5), (0, 0), (44, 44), pivot=(0.5, 0.5)), image("textures/ui/button.png", WHITE, sliced=False))]))
    return node(name, rect(anchor, pos, size), {"type": "Slider", "fields": f}, children=kids)


def dropdown(name, anchor, pos, size, options, changed, align=4):
    return node(name, rect(anchor, pos, size), image("textures/ui/button.png", [0.25, 0.28, 0.35, 1]),
                {"type": "Dropdown", "fields": {"options": options, "captionText": "$/Caption",
                                                "onValueChanged": changed,
                                                "listColor": [0.18, 0.2, 0.26, 1], "itemTextColor": WHITE,
                                                # Deep enough that the white option text still reads on it.
                                                "highlightColor": [0.2, 0.4, 0.8, 1]}},
                children=[node("Caption", inset(18) if align == 3 else rect(stretch=True),
                               text(options[0], 26, WHITE, align, "DejaVuSans"))])


def resolve_paths(obj, path=""):
    """'$' in a reference stands for the path of the object that holds it."""
    here = (path + "/" if path else "") + obj["name"]
    for c in obj.get("components", []):
        for k, v in list(c.get("fields", {}).items()):
            c["fields"][k] = sub(v, here)
    for ch in obj.get("children", []):
        resolve_paths(ch, here)


def sub(v, here):
    if isinstance(v, str) and v.startswith("$/"):
        return here + v[1:]
    if isinstance(v, list):
        return [sub(x, here) for x in v]
    if isinstance(v, dict):
        return {k: sub(x, here) for k, x in v.items()}
    return v


def canvas(name, children, order=0):
    return node(name, rect(stretch=True), {"type": "Canvas", "fields": {"sortingOrder": order}},
                # Expand: the whole reference layout stays on screen at every phone shape (4:3 included).
                {"type": "CanvasScaler", "fields": {"uiScaleMode": 1, "referenceResolution": [1280, 720],
                                                     "screenMatchMode": 1, "matchWidthOrHeight": 0.5}},
                {"type": "GraphicRaycaster"}, children=children)


# Where the menu camera stands: the car sits right of the button column with
# the lot and the office behind it.
MENU_VIEW = ([2.6, 2.6, -8.8], [12, -29, 0])


def world_objects(car="models/cars/sports.glb", studio=False, menu_camera=False, view=None):
    cam_pos, cam_rot = view or ([4.6, 2.1, -6.2], [11, -36, 0])
    cam = {"name": "Main Camera", "tag": "MainCamera", "position": list(cam_pos), "rotation": list(cam_rot),
           "components": [{"type": "Camera", "fields": {"fieldOfView": 42}},
                          {"type": "CameraLoadOptions", "fields": {"Bloom": {"ref": "Main Camera", "component": "Camera"}}},
                          ] + ([{"type": "MenuCamera"}] if menu_camera else [])}
    sun = {"name": "Sun", "rotation": [48, -30, 0],
           "components": [{"type": "Light", "fields": {"type": 0, "intensity": 1.15, "color": [1, 0.96, 0.9, 1],
                                                       "shadows": True}}]}
    lot = {"name": "Lot", "children": [
        {"name": "Ground", "scale": [6, 1, 6], "components": [{"type": "MeshRenderer", "fields": {
            "mesh": "Plane", "material": {"textures": {"_MainTex": "textures/ground/ground_asphalt.png"},
                                          "scales": {"_MainTex": [12, 12]}}}}]},
        {"name": "Bay", "position": [0, 0.01, 0], "model": "models/props/bay_marking.glb"},
        {"name": "Garage Building", "position": [-3, 0, 14], "rotation": [0, 180, 0], "model": "models/props/building_garage.glb"},
        {"name": "Office", "position": [10, 0, 16], "rotation": [0, 200, 0], "model": "models/props/building_office.glb"},
        {"name": "Lamp", "position": [-4.5, 0, 3], "model": "models/props/lamp_post.glb"},
        {"name": "Tree A", "position": [7, 0, 6], "model": "models/props/tree_round.glb"},
        {"name": "Tree B", "position": [-9, 0, 8], "model": "models/props/tree_pine.glb"},
        {"name": "Cone A", "position": [2.4, 0, -1.6], "model": "models/props/cone.glb"},
        {"name": "Cone B", "position": [2.9, 0, -0.6], "model": "models/props/cone.glb"},
        {"name": "Bollard", "position": [-2.6, 0, -1.2], "model": "models/props/bollard.glb"},
    ]}
    studio_env = {"name": "Studio", "active": studio, "children": [
        {"name": "Floor", "model": "models/props/showroom_floor.glb"},
        {"name": "Turntable", "model": "models/props/turntable.glb"},
    ]}
    if studio:
        lot["active"] = False
    car_obj = {"name": "Menu Car", "position": [0, 0.02 if not studio else 0.12, 0], "rotation": [0, 25, 0], "model": car}
    return [cam, sun, lot, studio_env, car_obj]


def house_advert(car="sports", order=60, stage=(0, 0, 600)):
    """The game's own rewarded advert: a car turning on a stand far from the
    scene, seen by its own camera, under a card that names it."""
    i = catalogue.CARS.index(car)
    title = catalogue.name(i)
    pivot = {"name": "Pivot", "position": [0, 0, 0], "children": [
        {"name": "Camera", "position": [0, 1.7, -6.8], "rotation": [9, 0, 0],
         "components": [{"type": "Camera", "fields": {"fieldOfView": 42, "depth": 20}}]}]}
    stand = {"name": "Stage", "position": list(stage), "children": [
        {"name": "Car", "model": "models/cars/%s.glb" % car, "rotation": [0, 200, 0]},
        {"name": "Floor", "scale": [1.2, 1, 1.2], "components": [
            {"type": "MeshRenderer", "fields": {"mesh": "Plane", "material": {"color": [0.16, 0.18, 0.24, 1]}}}]},
        {"name": "Key", "rotation": [40, 150, 0], "components": [
            {"type": "Light", "fields": {"type": 0, "intensity": 0.5, "color": [0.8, 0.86, 1, 1]}}]},
        pivot]}
    card = node("Card", rect((0.5, 1), (0, -40), (820, 150)), image("textures/ui/button.png", DARK), children=[
        label("Kicker", "NEW IN THE SHOWROOM", (0.5, 1), (0, -28), (780, 36), 24, ORANGE),
        label("Name", title, (0.5, 0), (0, 24), (780, 64), 44)])
    tag = label("Tag", "ADVERT", (0, 1), (70, -30), (120, 36), 20, MUTED)
    close = button("Close", None, (1, 0), (-150, 60), (240, 70), [bind("Advert", "HouseAdvert", "Close")], BLUE)
    close["children"] = [label("Countdown", "CLOSE IN 5", (0.5, 0.5), (0, 0), (230, 60), 26)]
    overlay = canvas("Canvas", [card, tag, close], order)
    panel = node("Panel", children=[stand, overlay], active=False)
    advert = {"name": "Advert", "components": [{"type": "HouseAdvert", "fields": {
        "Panel": "Advert/Panel", "Pivot": {"ref": "Advert/Panel/Stage/Pivot", "component": "Transform"},
        "CarName": "Advert/Panel/Canvas/Card/Name", "Countdown": "Advert/Panel/Canvas/Close/Countdown",
        "CloseButton": "Advert/Panel/Canvas/Close", "carTitle": title}}], "children": [panel]}
    return advert


def advert_offer(name, path, anchor, pos, size, amount=1500, font_size=24):
    """A button that plays the house advert for garage money; `path` is where it sits."""
    b = button(name, None, anchor, pos, size, [bind(path, "RewardedOffer", "Watch")], GREEN)
    b["children"] = [label("Label", "WATCH AN ADVERT: +%d $" % amount, (0.5, 0.5), (0, 0),
                           (size[0] - 16, size[1] - 8), font_size)]
    b["components"].append({"type": "RewardedOffer", "fields": {"amount": amount, "Label": path + "/Label",
                                                               "OfferButton": path}})
    return b


def loading_panel(name="Loading"):
    return node(name, rect(stretch=True), image(None, [0.03, 0.04, 0.06, 0.93]), active=False, children=[
        node("Logo", rect((0.5, 0.5), (0, 90), (520, 260)), image("textures/ui/logo.png", sliced=False, raycast=False)),
        label("Caption", "LOADING...", (0.5, 0.5), (0, -80), (600, 50), 32, MUTED),
        node("Bar", rect((0.5, 0.5), (0, -140), (620, 26)), image("textures/ui/bar_back.png", [0.2, 0.22, 0.3, 1], border=12),
             children=[node("Fill", rect(stretch=True), image("textures/ui/bar_back.png", ORANGE, raycast=False, border=12,
                                                              sliced=True) | {})]),
    ])


def set_fill(obj):
    # The loading bar's fill cuts horizontally as the load runs.
    obj["components"][1]["fields"].update({"fillMethod": 0, "fillAmount": 0.0, "type": 3})
    return obj


def menu_scene():
    util = "Systems"
    # The phone hangs under the balance and above the bottom buttons. Its
    # screen stacks clock, dates, two rows of apps and the close button, and
    # the body is opaque so the buttons behind it do not show through.
    phone_w, phone_h, bezel = 280, 436, 14
    scr_h = phone_h - 2 * bezel
    app, app_dx = 88, 62
    row1, row2 = 190, 296  # app centres, from the top of the screen

    def app_button(name, icon, x, y, clicks, color, caption):
        return icon_button(name, icon, (0.5, 1), (x, -y), clicks, color, app, caption)

    phone_apps = [
        app_button("Stats App", "textures/icons/icon_star.png", -app_dx, row1,
                   [bind("Canvas/Stats Panel", "Statistics", "LoadState"), bind(util, "PhoneMenu", "SetTrue", "Canvas/Stats Panel"),
                    bind(util, "PhoneMenu", "SetFalse", "Canvas/Phone")], BLUE, "Stats"),
        app_button("Settings App", "textures/icons/icon_settings.png", app_dx, row1,
                   [bind(util, "PhoneMenu", "SetTrue", "Canvas/Settings Panel"), bind(util, "PhoneMenu", "SetFalse", "Canvas/Phone")],
                   ORANGE, "Settings"),
        app_button("Options App", "textures/icons/icon_performance.png", -app_dx, row2,
                   [bind("Canvas/Options Panel", "Options", "OpenOptions"), bind(util, "PhoneMenu", "SetTrue", "Canvas/Options Panel"),
                    bind(util, "PhoneMenu", "SetFalse", "Canvas/Phone")], GREEN, "Options"),
        app_button("Showroom App", "textures/icons/icon_camera.png", app_dx, row2,
                   [bind(util, "PhoneMenu", "LoadLevel", "Showroom")], RED, "Showroom"),
    ]
    for a in phone_apps:
        centred(a)
    phone = node("Phone", rect((1, 1), (-30, -112), (phone_w, phone_h), pivot=(1, 1)),
                 image("textures/ui/button.png", [0.05, 0.06, 0.08, 1], border=40), active=False, children=[
                     node("Screen", rect((0.5, 0.5), (0, 0), (phone_w - 2 * bezel, scr_h)),
                          image("textures/ui/button.png", [0.16, 0.3, 0.5, 1], border=30), children=[
                              centred(label("Time", "12 : 0", (0.5, 1), (0, -50), (240, 64), 48)),
                              centred(label("Date", "", (0.5, 1), (0, -96), (236, 24), 15, MUTED, 4, False)),
                              centred(label("Stamp", "", (0.5, 1), (0, -120), (236, 22), 13, MUTED, 4, False)),
                          ] + phone_apps),
                     icon_button("Close", "textures/icons/icon_back.png", (0.5, 0), (0, bezel + 12), [bind(util, "PhoneMenu", "SetFalse", "Canvas/Phone")],
                                 RED, 48),
                 ])
    phone["children"][-1]["components"][0]["fields"]["pivot"] = [0.5, 0]

    # Captions flush left and figures flush right, both PAD in from the frame.
    stats_w, cap_w, val_w = 760, 420, 220
    cap_x = -stats_w / 2 + PAD + cap_w / 2
    val_x = stats_w / 2 - PAD - val_w / 2

    def stat_row(y, caption, name, color=WHITE):
        return [centred(label(caption + " Caption", caption, (0.5, 1), (cap_x, -y), (cap_w, 50), 28, MUTED, 3, False)),
                centred(label(name, "0", (0.5, 1), (val_x, -y), (val_w, 50), 30, color, 5))]

    stats_children = []
    y = FIRST_ROW
    for c, n in [("Levels passed", "Passed Levels"), ("Finished", "Total Passed"), ("Failed", "Total Failed"),
                 ("Collisions", "Total Collisions"), ("Coins", "Total Scores")]:
        stats_children += stat_row(y, c, n)
        y += 62
    y += 10  # a little air before the experience bar
    stats_children += stat_row(y, "Experience", "XP Value", ORANGE)
    stats_children[-2]["name"] = "XP Caption"
    y += 50
    stats_children.append(centred(slider("XP Slider", (0.5, 1), (0, -y), (stats_w - 2 * PAD, 26), None, 100, True, ORANGE,
                                         False)))
    stats = panel("Stats Panel", (stats_w, frame_height(y, 26)), stats_children, title="STATISTICS",
                  close=[bind(util, "MainUtility", "SetFalse", "Canvas/Stats Panel")])
    stats["components"].append({"type": "Statistics", "fields": {
        "TotalPassed": "Canvas/Stats Panel/Frame/Total Passed", "TotalFailed": "Canvas/Stats Panel/Frame/Total Failed",
        "PassedLevels": "Canvas/Stats Panel/Frame/Passed Levels", "TotalCollisions": "Canvas/Stats Panel/Frame/Total Collisions",
        "TotalScores": "Canvas/Stats Panel/Frame/Total Scores", "levelXpTXT": "Canvas/Stats Panel/Frame/XP Value",
        "levelXP": "Canvas/Stats Panel/Frame/XP Slider"}})

    sp = "Canvas/Settings Panel/Frame/"
    # Every row: caption flush left, control flush right, one centre line.
    set_w, set_cap_w, set_ctl_w = 820, 300, 340
    set_cap_x = -set_w / 2 + PAD + set_cap_w / 2
    set_ctl_x = set_w / 2 - PAD - set_ctl_w / 2
    rows = [FIRST_ROW + i * ROW for i in range(7)]
    sett = "Canvas/Settings Panel"

    def set_caption(name, caption, y):
        return centred(label(name, caption, (0.5, 1), (set_cap_x, -y), (set_cap_w, 50), 28, WHITE, 3))

    settings = panel("Settings Panel", (set_w, frame_height(rows[-1])), [
        centred(toggle("Ambient Toggle", "Ambient sound", (0.5, 1), (0, -rows[0]), [bind(sett, "Settings", "Set_AmbientSound")],
                       set_w - 2 * PAD)),
        centred(toggle("Shafts Toggle", "Sun shafts", (0.5, 1), (0, -rows[1]), [bind(sett, "Settings", "Set_Shaft")],
                       set_w - 2 * PAD)),
        centred(toggle("Bloom Toggle", "Bloom", (0.5, 1), (0, -rows[2]), [bind(sett, "Settings", "Set_AmplifyColor")],
                       set_w - 2 * PAD)),
        set_caption("Quality Caption", "Quality", rows[3]),
        centred(dropdown("Quality Drop", (0.5, 1), (set_ctl_x, -rows[3]), (set_ctl_w, 60),
                         ["Fastest", "Fast", "Good", "Beautiful", "Fantastic"], [bind(sett, "Settings", "SetQualityLevel")])),
        set_caption("Resolution Caption", "Resolution", rows[4]),
        centred(dropdown("Resolution Drop", (0.5, 1), (set_ctl_x, -rows[4]), (set_ctl_w, 60), ["640x480", "800x600", "1280x720"],
                         [bind(sett, "Settings", "SetResolution")])),
        set_caption("Music Caption", "Music", rows[5]),
        centred(slider("Music Volume", (0.5, 1), (set_ctl_x, -rows[5]), (set_ctl_w, 28),
                       [bind(util, "MusicPlayerChangeVolume", "ChangeVolume")])),
        centred(toggle("Ghosts Toggle", "Ghost of your best run", (0.5, 1), (0, -rows[6]),
                       [bind(sett, "Settings", "Set_Ghosts")], set_w - 2 * PAD)),
    ], title="SETTINGS", close=[bind(util, "MainUtility", "SetFalse", "Canvas/Settings Panel")])
    settings["components"].append({"type": "Settings", "fields": {
        "AmbientSound": sp + "Ambient Toggle", "Shaft": sp + "Shafts Toggle", "amplifyColor": sp + "Bloom Toggle",
        "qualityDrop": sp + "Quality Drop", "resolutionDrop": sp + "Resolution Drop", "Ghosts": sp + "Ghosts Toggle"}})

    op = "Canvas/Options Panel"
    opf = op + "/Frame/"

    # Same grid as the settings: captions flush left, one control column
    # flush right that the arrows, value buttons and the name field all share.
    opt_w, opt_cap_w, opt_ctl_w, arrow_w = 760, 260, 360, 64
    opt_cap_x = -opt_w / 2 + PAD + opt_cap_w / 2
    opt_ctl_x = opt_w / 2 - PAD - opt_ctl_w / 2
    orow = [FIRST_ROW + i * ROW for i in range(5)]

    def opt_caption(name, caption, y):
        return centred(label(name, caption, (0.5, 1), (opt_cap_x, -y), (opt_cap_w, 50), 28, WHITE, 3))

    def cycler(name, caption, y, prev, nxt):
        side = (opt_ctl_w - arrow_w) / 2
        return [opt_caption(name + " Caption", caption, y),
                centred(button(name + " Prev", "<", (0.5, 1), (opt_ctl_x - side, -y), (arrow_w, 60), [bind(op, "Options", prev)],
                               PANEL)),
                centred(label(name + " Value", "", (0.5, 1), (opt_ctl_x, -y), (opt_ctl_w - 2 * arrow_w - 16, 50), 28, ORANGE)),
                centred(button(name + " Next", ">", (0.5, 1), (opt_ctl_x + side, -y), (arrow_w, 60), [bind(op, "Options", nxt)],
                               PANEL))]

    options_children = (cycler("Resolution", "Resolution", orow[0], "PreviousResolution", "NextResolution") +
                        cycler("Quality", "Quality", orow[1], "PreviousQuality", "NextQuality") + [
        opt_caption("Full Caption", "Full screen", orow[2]),
        centred(button("Full Button", "-", (0.5, 1), (opt_ctl_x, -orow[2]), (opt_ctl_w, 60), [bind(op, "Options", "ChangeFullScreen")],
                       PANEL)),
        opt_caption("Bloom Caption", "Bloom", orow[3]),
        centred(button("Bloom Button", "-", (0.5, 1), (opt_ctl_x, -orow[3]), (opt_ctl_w, 60), [bind(op, "Options", "ChangeBloom")],
                       PANEL)),
        opt_caption("Name Caption", "Name", orow[4]),
        centred(input_field("Name Input", (0.5, 1), (opt_ctl_x, -orow[4]), (opt_ctl_w, 60), "Your name")),
    ])
    options = panel("Options Panel", (opt_w, frame_height(orow[-1])), options_children, title="OPTIONS",
                    close=[bind(op, "Options", "BackVoid"), bind(util, "MainUtility", "SetFalse", op)])
    # The labels of the value buttons are what the options screen writes.
    options["components"] += [{"type": "AudioSource", "fields": {"playOnAwake": False}},
                              {"type": "Options", "fields": {
        "PlayerNameInput": opf + "Name Input", "ResolutionOutput": opf + "Resolution Value",
        "QualityOutput": opf + "Quality Value", "FullScreenOutput": opf + "Full Button/Label",
        "BloomOutput": opf + "Bloom Button/Label", "ButtonSound": "audio/ui_click.wav", "Accepted": "audio/ui_accept.wav",
        "Back": "audio/ui_back.wav", "Blur": {"ref": "Main Camera", "component": "Camera"}}}]

    exit_panel = panel("Exit Panel", (640, 340), [
        label("Question", "Leave the game?", (0.5, 0.5), (0, 40), (560, 60), 34),
        button("Yes", "EXIT", (0.5, 0.5), (-130, -80), (220, 84), [bind(util, "MainUtility", "Exit")], RED),
        button("No", "STAY", (0.5, 0.5), (130, -80), (220, 84), [bind(util, "MainUtility", "SetFalse", "Canvas/Exit Panel")], GREEN),
    ])

    # The links line holds two addresses, so it has room for two lines.
    privacy = panel("Privacy Dialog", (760, 440), [
        centred(label("Title", "YOUR PRIVACY", (0.5, 1), (0, -72), (680, 56), 34)),
        centred(label("Body", "We show adverts to keep the game free. No data leaves this device in the offline build.",
                      (0.5, 1), (0, -168), (660, 96), 24, MUTED, 4, False)),
        centred(label("Links", "", (0.5, 1), (0, -252), (660, 54), 18, MUTED, 4, False)),
        button("Accept", "ACCEPT", (0.5, 0), (0, 44), (280, 84), [bind(util, "AdsPrivacyDialog", "Accept")], GREEN),
    ])
    privacy_dialog = {"type": "AdsPrivacyDialog", "fields": {"dialog": "Canvas/Privacy Dialog",
        "title": "Canvas/Privacy Dialog/Frame/Title", "links": "Canvas/Privacy Dialog/Frame/Links",
        "frame": "Canvas/Privacy Dialog/Frame", "acceptButton": "Canvas/Privacy Dialog/Frame/Accept"}}

    console = node("Console", rect((0.5, 1), (0, -60), (760, 90)), image("textures/ui/panel.png", [0, 0, 0, 0.85]), active=False,
                   children=[label("Prompt", ">", (0, 0.5), (30, 0), (40, 60), 34, GREEN),
                             input_field("Field", (0.5, 0.5), (20, 0), (660, 60), "enter a code", 0, 32)])

    main_buttons = [
        button("Play Button", "PLAY", (0, 0.5), (60, 120), (400, 104),
               [bind(util, "MainUtility", "LoadLevel", "Registration")], ORANGE, "textures/icons/icon_steering.png", 40),
        button("Garage Button", "GARAGE", (0, 0.5), (60, 0), (400, 88),
               [bind(util, "MainMenu", "LoadLevel", "Garage")], BLUE, "textures/icons/icon_cars.png", 32),
        button("Classic Garage Button", "CLASSIC GARAGE", (0, 0.5), (60, -104), (400, 88),
               [bind(util, "MainMenu", "LoadLevel", "VehicleGarage")], BLUE, "textures/icons/icon_paint.png", 28),
        button("Showroom Button", "SHOWROOM", (0, 0.5), (60, -208), (400, 88),
               [bind(util, "MainMenu", "LoadLevel", "Showroom")], BLUE, "textures/icons/icon_camera.png", 32),
    ]
    for b in main_buttons:
        b["components"][0]["fields"]["pivot"] = [0, 0.5]

    bottom = [
        icon_button("Settings Button", "textures/icons/icon_settings.png", (1, 0), (-390, 70),
                    [bind(util, "MainUtility", "SetTrue", "Canvas/Settings Panel")], PANEL, 96, "Settings"),
        icon_button("Stats Button", "textures/icons/icon_star.png", (1, 0), (-280, 70),
                    [bind("Canvas/Stats Panel", "Statistics", "LoadState"), bind(util, "MainUtility", "SetTrue", "Canvas/Stats Panel")],
                    PANEL, 96, "Stats"),
        icon_button("Phone Button", "textures/icons/icon_horn.png", (1, 0), (-170, 70),
                    [bind(util, "MainUtility", "ToggleObject", "Canvas/Phone")], PANEL, 96, "Phone"),
        icon_button("Exit Button", "textures/icons/icon_back.png", (1, 0), (-60, 70),
                    [bind(util, "MainUtility", "SetTrue", "Canvas/Exit Panel")], RED, 96, "Exit"),
        button("Lot Button", "LOT", (1, 1), (-310, -120), (120, 52), [bind(util, "ChangeEnvironment", "ChangeEnvironmentVoid", 0)], PANEL,
               None, 22),
        button("Studio Button", "STUDIO", (1, 1), (-180, -120), (120, 52), [bind(util, "ChangeEnvironment", "ChangeEnvironmentVoid", 1)],
               PANEL, None, 22),
    ]

    balance = node("Balance", rect((1, 1), (-30, -30), (280, 70), pivot=(1, 1)), image("textures/ui/pill.png", DARK, border=14),
                   children=[node("Coin", rect((0, 0.5), (40, 0), (48, 48)), image("textures/icons/icon_coin.png", sliced=False, raycast=False)),
                             label("Amount", "0 $", (1, 0.5), (-24, 0), (160, 56), 32, ORANGE, 5)])
    balance["components"].append({"type": "T_Money", "fields": {"totalMoneyKey": "Coins", "totalMoneyText": "Canvas/Balance/Amount",
                                                                  "developerKeys": False}})

    logo = node("Logo", rect((0, 1), (30, -20), (320, 160), pivot=(0, 1)), image("textures/ui/logo.png", sliced=False, raycast=False))

    load = set_fill(loading_panel())
    canvas_obj = canvas("Canvas", [logo, balance] + main_buttons + bottom + [phone, stats, settings, options, exit_panel,
                                                                                 console, privacy, load])
    systems = {"name": util, "components": [
        {"type": "MainUtility", "fields": {"Loading": "Canvas/Loading", "exitMenu": "Canvas/Exit Panel"}},
        {"type": "MainMenu", "fields": {"Loading": "Canvas/Loading"}},
        {"type": "PhoneMenu"},
        {"type": "PhoneTime", "fields": {"timeTXT": "Canvas/Phone/Screen/Time", "dateTXT": "Canvas/Phone/Screen/Date"}},
        {"type": "DateHour", "fields": {"Stamp": "Canvas/Phone/Screen/Stamp"}},
        {"type": "ChangeEnvironment", "fields": {"environment": ["Lot", "Studio"]}},
        {"type": "CheatController", "fields": {"CheatUI": "Canvas/Console", "CheatField": "Canvas/Console/Field",
                                               "MenuCanvas": "Canvas"}},
        privacy_dialog,
        # On an always-active object: the volume applies when the scene starts.
        {"type": "MusicPlayerChangeVolume", "fields": {"VolumeSlider": "Canvas/Settings Panel/Frame/Music Volume"}},
        {"type": "LoadingScreen", "fields": {"LoadingBar": "Canvas/Loading/Bar/Fill", "LoadingScreenUI": "Canvas/Loading"}},
    ]}
    ambient = {"name": "Ambient", "components": [
        {"type": "AudioSource", "fields": {"clip": "audio/ambient_city_loop.wav", "loop": True, "playOnAwake": False, "volume": 0.5}},
        {"type": "SettingsLoader", "fields": {"AmbiantSound": {"ref": "Ambient", "component": "AudioSource"}}}]}
    music = {"name": "Music Player", "components": [
        {"type": "AudioSource", "fields": {"playOnAwake": False, "volume": 0.8}},
        {"type": "MusicPlayer", "fields": {"music": ["audio/music/music_lofi.ogg", "audio/music/music_upbeat.ogg"]}}]}
    # The advert start-up survives scene loads, so it keeps an object of its own.
    ads = {"name": "Ads", "components": [
        {"type": "AdsStartup", "fields": {"privacyPolicyLink": "https://example.org/parking/privacy",
                                          "termOfServiceLink": "https://example.org/parking/terms"}}]}
    objs = world_objects(menu_camera=True, view=MENU_VIEW) + [systems, ads, ambient, music, canvas_obj]
    return {"objects": objs}


def registration_scene():
    r = "Canvas/Form/Frame/"
    avatars = ["textures/avatars/avatar_%02d.png" % i for i in range(6)]
    # The form reads top to bottom: title, picture beside the three fields
    # (each caption sitting above its field), a line kept for the message,
    # then the avatar choices in a row of their own.
    w, h = 640, 610
    pic = 170
    pic_x = -w / 2 + PAD + pic / 2
    field_l = -w / 2 + PAD + pic + 30  # left edge of the field column
    field_w = w / 2 - PAD - field_l
    field_x = field_l + field_w / 2
    cap_gap, field_h, row_gap = 6, 58, 16
    cap_h = 30

    fields = []
    top = 110
    for cap_name, caption, make in [
            ("Name Caption", "Name", lambda y: input_field("Name Input", (0.5, 1), (field_x, -y), (field_w, field_h), "Your name", 0, 16)),
            ("Age Caption", "Age", lambda y: input_field("Age Input", (0.5, 1), (field_x, -y), (field_w, field_h), "Digits only", 2, 3)),
            ("Car Caption", "Favourite car", lambda y: dropdown("Car Drop", (0.5, 1), (field_x, -y), (field_w, field_h), CARS, [],
                                                                 align=3))]:
        # Captions start where the typed text starts.
        fields.append(label(cap_name, caption, (0.5, 1), (field_x + 9, -top), (field_w - 18, cap_h), 22, MUTED, 3, False))
        fields.append(make(top + cap_h + cap_gap))
        top += cap_h + cap_gap + field_h + row_gap
    fields_bottom = top - row_gap
    fields_mid = (110 + fields_bottom) / 2

    status_y = fields_bottom + 30
    status = centred(label("Status", "", (0.5, 1), (0, -status_y), (w - 2 * PAD, 34), 24, RED))
    status["active"] = False

    # Each choice is a tile; the chosen one shows its orange ring.
    tile, pitch = 86, 94
    row_top = status_y + 17 + 14
    rings = [r + "Avatar %d/Ring" % i for i in range(len(avatars))]
    avatar_buttons = []
    for i, a in enumerate(avatars):
        x = (i - (len(avatars) - 1) / 2) * pitch
        clicks = [bind("Registration", "Submit", "SelectAvatar", i)]
        clicks += [bind("Registration", "Submit", "SetFalse", ring) for j, ring in enumerate(rings) if j != i]
        clicks.append(bind("Registration", "Submit", "SetTrue", rings[i]))
        avatar_buttons.append(node(
            "Avatar %d" % i, rect((0.5, 1), (x, -row_top), (tile, tile)), image("textures/ui/button.png", [0.22, 0.25, 0.32, 1]),
            {"type": "Button", "fields": {"onClick": clicks, "targetGraphic": "$/Picture"}},
            children=[node("Ring", rect(stretch=True), image("textures/ui/button.png", ORANGE, raycast=False), active=i == 0),
                      node("Picture", rect((0.5, 0.5), (0, 0), (tile - 14, tile - 14)), image(a, sliced=False, raycast=False))]))
    assert row_top + tile + 30 <= h, "avatar row runs off the form"

    form = node("Form", rect(stretch=True), children=[
        node("Frame", rect((0.5, 0.5), (-20, 0), (w, h)), image("textures/ui/panel.png", PANEL), children=[
            centred(label("Title", "CREATE YOUR DRIVER", (0.5, 1), (0, -62), (w - 60, 56), 36)),
            centred(node("Avatar", rect((0.5, 1), (pic_x, -fields_mid), (pic, pic)), image(avatars[0], sliced=False, raycast=False))),
        ] + fields + [status] + avatar_buttons),
    ])
    actions = [
        button("Submit Button", "START", (1, 0), (-170, 80), (280, 96), [bind("Registration", "Submit", "SubmitPlayer")], ORANGE,
               "textures/icons/icon_steering.png", 36),
        button("Skip Button", "SKIP", (1, 0), (-170, 194), (280, 76), [bind("Registration", "Submit", "LoadLevel", "Garage")], PANEL,
               None, 30),
        icon_button("Back Button", "textures/icons/icon_back.png", (0, 1), (70, -70), [bind("Registration", "MainMenu", "LoadLevel", "Menu")],
                    RED, 88),
        # Small and clear of the form's left edge.
        node("Logo", rect((0, 0), (24, 24), (240, 120), pivot=(0, 0)), image("textures/ui/logo.png", sliced=False, raycast=False)),
    ]
    for a in actions[:2]:
        a["components"][0]["fields"]["pivot"] = [0.5, 0.5]
    load = set_fill(loading_panel())
    canvas_obj = canvas("Canvas", [form] + actions + [load])
    systems = {"name": "Registration", "components": [
        {"type": "Submit", "fields": {"Loading": "Canvas/Loading", "avatarImage": [r + "Avatar"], "avatars": avatars,
                                      "nameInput": r + "Name Input", "ageInput": r + "Age Input", "carInput": r + "Car Drop",
                                      "statusTXT": r + "Status", "skipButton": "Canvas/Skip Button"}},
        {"type": "MainMenu", "fields": {"Loading": "Canvas/Loading"}}]}
    objs = world_objects("models/cars/coupe.glb", studio=True) + [systems, canvas_obj]
    return {"objects": objs}


def name_test_scene():
    # Garage camera switches against this scene's own name.
    return {"objects": [
        {"name": "Menu Rig", "components": [{"type": "MenuCamera"}]},
        {"name": "Outside Rig"},
        {"name": "Switches", "components": [{"type": "GarageSettings", "fields": {"cameraParent": "Outside Rig"}}]}]}


def spawner_test_scene():
    return {"objects": [
        {"name": "Loader Spot", "position": [4, 0, 2], "rotation": [0, 90, 0],
         "components": [{"type": "VehicleLoader", "fields": {"Vehicle": ["SpawnTestCar", "SpawnTestVan"]}}]},
        {"name": "Spawner Spot", "position": [-4, 0, 2],
         "components": [{"type": "CarSpawner", "fields": {"ObjSelected": ["SpawnTestCar", "SpawnTestVan"]}}]}]}


def write(name, doc):
    for o in doc["objects"]:
        resolve_paths(o)
    with open(os.path.join(OUT, name + ".json"), "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    write("Menu", menu_scene())
    write("Registration", registration_scene())
    # The garages and the shop come from garage_scenes.py, the showroom from
    # showroom_scene.py, the levels from levels.py.
    # Small scenes for the automation scripts.
    write("MyGarage2", name_test_scene())
    write("Lowgarage", name_test_scene())
    write("SpawnerTest", spawner_test_scene())
    write("SpawnerTestParked", {"objects": [{"name": "Parked", "tag": "Player"}] + spawner_test_scene()["objects"]})
