#!/usr/bin/env python3
"""Writes the showroom scene (assets/scenes/Showroom.json): the exploded
showroom car on its turntable stage, the orbit camera with its side windows,
the colour wheel, part labels, light flares, side panels and the buttons.

Run from anywhere: python3 tools/scenes/showroom_scene.py
"""
import json
import math
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(__file__))
from profile_scenes import (ORANGE, PANEL, RED, WHITE, bind, icon_button, image, label, node, rect,  # noqa: E402
                            resolve_paths, text)

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "assets", "scenes", "Showroom.json")
CAR_MODEL = "models/showroom_car.glb"
CAR_Y = 0.14  # the turntable's top
CYAN = [0.25, 0.8, 1.0, 1]

# The exploding parts and the painted panels of the showroom car (see assets/README).
EXPLODED = ["Door_L", "Door_R", "Hood", "Bumper_Front", "Bumper_Rear", "Engine", "Seat_L", "Seat_R"]
# What the floating labels call each part.
PART_NAMES = {"Door_L": "Left door", "Door_R": "Right door", "Hood": "Bonnet", "Bumper_Front": "Front bumper",
              "Bumper_Rear": "Rear bumper", "Engine": "Engine", "Seat_L": "Left seat", "Seat_R": "Right seat",
              "Wheel_FL": "Front wheel", "Wheel_RR": "Rear wheel"}
PAINTED = ["Exploded/" + n for n in ("Door_L", "Door_R", "Hood", "Bumper_Front", "Bumper_Rear")] + [
    "BodyKit/" + n for n in ("SideSkirt_0", "Roof_0", "Spoiler_0")] + ["Accessories/Mirror_0"]
# The model carries every wheel and rim set; the car's own wheels are the stock ones.
DUPLICATES = ["BodyKit/WheelSet_0", "Accessories/Rims_0"]
# No banner and no underglow in the showroom.
UNUSED = ["WindshieldDecal", "Underglow"]
SMALL = ["Lamp_Head_L", "Lamp_Head_R", "Lamp_Indicator_FL", "Lamp_Indicator_FR", "Lamp_Brake_L", "Lamp_Brake_R",
         "Lamp_Reverse_L", "Lamp_Reverse_R", "Lamp_Indicator_RL", "Lamp_Indicator_RR", "Plate_Front", "Plate_Rear",
         "PlateText_Front", "PlateText_Rear", "Exhaust", "Interior", "SteeringWheel", "Glass", "Trim",
         "Accessories/Mirror_0", "BodyKit/Spoiler_0", "BodyKit/Roof_0"] + ["Exploded/" + n for n in (
             "Engine", "Seat_L", "Seat_R")]
PALETTE = [[0.86, 0.1, 0.06, 1], [1.0, 0.55, 0.05, 1], [0.95, 0.82, 0.12, 1], [0.18, 0.62, 0.25, 1],
           [0.1, 0.55, 0.85, 1], [0.12, 0.2, 0.62, 1], [0.5, 0.18, 0.68, 1], [0.92, 0.92, 0.94, 1],
           [0.35, 0.37, 0.4, 1], [0.06, 0.06, 0.07, 1]]


def glb_nodes(path):
    """Node name -> (engine-space translation, local bounds) of the model's nodes with a translation."""
    with open(os.path.join(ROOT, "assets", path), "rb") as f:
        data = f.read()
    length = struct.unpack("<I", data[12:16])[0]
    doc = json.loads(data[20:20 + length])
    out = {}
    for n in doc["nodes"]:
        t = n.get("translation", [0, 0, 0])
        bounds = None
        if "mesh" in n:
            acc = doc["accessors"][doc["meshes"][n["mesh"]]["primitives"][0]["attributes"]["POSITION"]]
            bounds = (acc["min"], acc["max"])
        # The engine mirrors X on load to keep its left-handed axes.
        out.setdefault(n["name"], ([-t[0], t[1], t[2]], bounds))
    return out


def comp(type_, **fields):
    return {"type": type_, "fields": fields} if fields else {"type": type_}


def obj(name, position=None, rotation=None, scale=None, components=(), children=None, active=True, model=None,
        tag=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if position is not None:
        o["position"] = [round(v, 4) for v in position]
    if rotation is not None:
        o["rotation"] = list(rotation)
    if scale is not None:
        o["scale"] = list(scale)
    if model:
        o["model"] = model
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = children
    if not active:
        o["active"] = False
    return o


def flat(color):
    return {"shader": "Unlit", "color": color}


# ---- camera -----------------------------------------------------------------

def camera_rig():
    start = [14, 150, 0]
    orbit = comp("CameraOrbit", cameraRootTf="Camera Rig", cameraTf="Camera Rig/Main Camera",
                 targetEulerAngle=start, eulerAngle=start, minDistance=5.5, maxDistance=13, mouseScroollRatio=0.6,
                 zoomSensitive=5,
                 freeOrbitParameter={"limitXAngle": True, "minXAngle": 2, "maxXAngle": 45, "limitYAngle": False,
                                     "minYAngle": 0, "maxYAngle": 0, "orbitSensitive": 6, "mouseMoveRotio": 0.25},
                 # Window 0 looks at the car's left side, window 1 at its right.
                 yMinAngles=[45, 225], yMaxAngles=[135, 315])
    cam = obj("Main Camera", position=[0, 0, -8.5], tag="MainCamera", components=[
        comp("Camera", fieldOfView=40, bloom=True),
        comp("CameraLoadOptions", Bloom={"ref": "Camera Rig/Main Camera", "component": "Camera"}),
        comp("AudioListener"),
        # Framed at 16:9: on a 4:3 screen the exploded parts at the car's ends stay in view.
        comp("KeepHorizontalView")])
    return obj("Camera Rig", position=[0, 0.75, 0], components=[orbit], children=[cam])


# ---- car ----------------------------------------------------------------------

def car(nodes):
    door_cards = []
    for side in ("L", "R"):
        pos, (lo, hi) = nodes["Door_" + side]
        inward = 0.05 if pos[0] < 0 else -0.05
        size = [0.03, (hi[1] - lo[1]) * 0.92, (hi[2] - lo[2]) * 0.96]
        at = [round(pos[0] + inward, 4), round(pos[1], 4), round(pos[2], 4)]
        out = 1 if pos[0] > 0 else -1
        # X lifts the trim cards out of the doors to show how they mount.
        pose = {"initial": {"Position": at, "Rotation": [0, 0, 0], "Scale": size},
                "final": {"Position": [round(at[0] + 1.1 * out, 4), round(at[1] + 0.35, 4), at[2]],
                          "Rotation": [0, 25 * out, 0], "Scale": size}}
        door_cards.append(obj("Door Card " + side, position=at, scale=size, components=[
            comp("MeshRenderer", mesh="Cube", material={"shader": "Standard", "color": [0.08, 0.08, 0.09, 1],
                                                        "floats": {"_Glossiness": 0.2}}),
            comp("ExplodePart", m_initialTransform=pose["initial"], m_finalTransform=pose["final"])]))
    trims = obj("Door Trims", components=[comp("ExplodePartManager", m_animationTime=1.2, m_key=120)],
                children=door_cards)
    parts = obj("Parts", components=[comp("Explode", distance=1.2, offsetAxis=[1, 0, 1])])
    rig = comp("ShowroomNodes", partGroup="Showroom Car/Parts",
               partNodes=["Exploded/" + n for n in EXPLODED], paintNodes=PAINTED, hideNodes=DUPLICATES + UNUSED, noShadowNodes=SMALL)
    # Two wheels on opposite corners are enough; four labels there crowd the view.
    anchors = ["Showroom Car/Exploded/%s/Billboard_%s" % (n, n) for n in EXPLODED] + [
        "Showroom Car/%s/Billboard_%s" % (w, w) for w in ("Wheel_FL", "Wheel_RR")]
    return obj("Showroom Car", position=[0, CAR_Y, 0], model=CAR_MODEL, components=[
        rig, comp("CarBodyColor"), comp("BillBoardEngine", billBoardTfs=anchors)], children=[parts, trims])


def flares(nodes):
    lamps = [("Lamp_Head_L", [1, 0.95, 0.85, 1]), ("Lamp_Head_R", [1, 0.95, 0.85, 1]),
             ("Lamp_Indicator_FL", [1, 0.62, 0.15, 1]), ("Lamp_Indicator_FR", [1, 0.62, 0.15, 1]),
             ("Lamp_Brake_L", [1, 0.12, 0.08, 1]), ("Lamp_Brake_R", [1, 0.12, 0.08, 1]),
             ("Lamp_Reverse_L", [0.95, 0.97, 1, 1]), ("Lamp_Reverse_R", [0.95, 0.97, 1, 1])]
    kids = []
    for name, color in lamps:
        p = nodes[name][0]
        front = 1 if p[2] > 0 else -1
        kids.append(obj("Flare " + name[5:], position=[p[0], p[1] + CAR_Y, p[2] + 0.04 * front], components=[
            comp("LensFlare", brightness=0, color=color, size=0.16 if "Head" in name or "Brake" in name else 0.1)]))
    return obj("Light Flares", components=[comp("LightFlare", sizeMultiply=9, children=["Light Flares/" + k["name"] for k in kids])],
               children=kids)


# ---- stage ---------------------------------------------------------------------

def stage():
    arcs = [obj("Arc %d" % i, rotation=[0, i * 180, 0], components=[
        comp("MeshRenderer", material={"shader": "Additive", "colors": {"_TintColor": [1.0, 0.6, 0.2, 0.5]}},
             castShadows=False),
        comp("RingMesh", segment=32, ringWidth=0.05, _ringRadius=2.75, _angleBegin=0, _angleEnd=110)])
        for i in range(2)]
    # The floor and the turntable only take shadows.
    return obj("Studio", components=[comp("ShowroomNodes", noShadowNodes=["Floor", "Turntable"])], children=[
        obj("Floor", model="models/props/showroom_floor.glb"),
        obj("Turntable", model="models/props/turntable.glb"),
        # The arcs turn with the stage and each drifts round it at its own pace.
        obj("Stage Arcs", position=[0, CAR_Y + 0.005, 0], components=[
            comp("CarContainerAnimation", RotationIntensity=0.25), comp("RotateChildren", minSpeed=0.05, maxSpeed=0.2)],
            children=arcs),
        # Behind the stage as the camera first sees it.
        obj("Sign", position=[0, 2.7, -6.0], scale=[2.4, 1.2, 1.2], components=[
            comp("MeshRenderer", mesh="Quad", castShadows=False, receiveShadows=False,
                 material={"shader": "Sprite", "textures": {"_MainTex": "textures/ui/logo.png"}}),
            comp("BilboardRender")]),
    ] + spot_rigs())


def spot_rigs():
    """Two ceiling spots that sweep the stage: a light shaft that thickens with distance and a lamp glow
    that faces the camera and hides behind the car."""
    rigs = []
    for i, (x, z) in enumerate([(-3.6, -3.4), (3.6, -3.4)]):
        tilt = 8 if x < 0 else -8
        rigs.append(obj("Spot Rig %d" % i, position=[x, 4.8, z], rotation=[0, 0, tilt], components=[
            comp("RotateYoyo", duration=4.5, targetAngle=[0, 0, -tilt * 0.5])], children=[
            obj("Light Shaft", position=[0, -2.4, 0], scale=[1.0, 2.4, 1.0], components=[
                comp("MeshRenderer", mesh="Cylinder", castShadows=False, receiveShadows=False,
                     material={"shader": "Additive", "colors": {"_TintColor": [0.55, 0.5, 0.42, 0.03]}}),
                comp("ShaftVolume", multiplier=500)]),
            obj("Lamp Glow", position=[0, -0.05, 0], scale=[0.7, 0.7, 0.7], components=[
                comp("MeshRenderer", mesh="Quad", castShadows=False, receiveShadows=False,
                     material={"shader": "Additive", "textures": {"_MainTex": "textures/sprites/glow.png"},
                               "colors": {"_TintColor": [1, 0.92, 0.78, 0.8]}}),
                comp("FlareLookAt", updateInterval=0.3)])]))
    return rigs


def side_panel(name, position, yaw, rows):
    """A standing board of bars and a gauge that draws itself when the camera reaches its side."""
    bars, captions = [], []
    # The backdrop grows with the bars, so a drawn-out board costs no draw.
    bars.append(obj("Backdrop", position=[0.65, 0, -0.32], components=[
        comp("MeshRenderer", material={"shader": "Sprite", "color": [0.05, 0.07, 0.11, 0.78]}, castShadows=False,
             receiveShadows=False),
        comp("RectMesh", m_Width=1.5, m_Length=2.8, lengthAlign=0, offset=[0, -0.02, 0])]))
    for i, (caption, value) in enumerate(rows):
        x = 0.15 + i * 0.5
        bars.append(obj("Bar %d" % i, position=[x, 0, 0], components=[
            comp("MeshRenderer", material=flat(CYAN), castShadows=False, receiveShadows=False),
            comp("RectMesh", m_Width=0.14, m_Length=1.6 * value, lengthAlign=0)]))
        captions.append(obj("Caption %d" % i, position=[x, -0.15, 0], scale=[0.055, 0.055, 0.055],
                            components=[comp("TextMesh", text=caption, color=WHITE)]))
    bars.append(obj("Base Line", position=[0.65, 0, -0.02], components=[
        comp("MeshRenderer", material=flat(WHITE), castShadows=False, receiveShadows=False),
        comp("RectMesh", m_Width=1.3, m_Length=0.02, lengthAlign=0)]))
    gauge = obj("Gauge", position=[0.65, 0, 2.0], components=[
        comp("MeshRenderer", material=flat(ORANGE), castShadows=False, receiveShadows=False),
        comp("RingMesh", segment=32, ringWidth=0.06, _ringRadius=0.26, _angleBegin=0, _angleEnd=300)])
    # The board stands upright: its meshes' length runs up and their faces look at the camera.
    return obj(name, position=position, rotation=[0, yaw, 0], children=[
        obj("Board", rotation=[-90, 0, 0], components=[
            comp("RectMeshAnim", minDuration=0.35, maxDuration=0.8, maxDelay=0.25),
        ], children=bars + [obj("Gauges", components=[comp("RingMeshAnim", minDuration=0.5, maxDuration=0.9)],
                                children=[gauge])]),
        obj("Captions", components=[comp("TextMeshAnim", minDuration=0.3, maxDuration=0.5, maxDelay=0.3)],
            children=captions)])


def panels():
    left = side_panel("Left Panel", [0.9, 0.4, -2.9], 90, [("POWER", 0.95), ("TORQUE", 0.75), ("GRIP", 0.85)])
    right = side_panel("Right Panel", [-0.9, 0.4, 2.9], -90, [("SPEED", 1.0), ("BRAKES", 0.8), ("WEIGHT", 0.55)])
    return obj("Panels", components=[comp("MeshAnimManager", leftRoot="Panels/Left Panel",
                                          rightRoot="Panels/Right Panel")], children=[left, right])


# ---- interface ------------------------------------------------------------------

def pointer_pictures():
    # On desktop the arrow turns orange over a button that can be pressed.
    return comp("CursorScript", Default="textures/sprites/pointer_default.png",
                Over="textures/sprites/pointer_over.png", OverUI="textures/sprites/pointer_ui.png")


def toggle_button(name, caption, x, click_type, icon):
    return node(name, rect((1, 0), (x, 96), (300, 120), pivot=(1, 0)), image("textures/ui/button.png", PANEL),
                {"type": "Button", "fields": {"onClick": [bind("Canvas/" + name, click_type, "ClickButton")]}},
                {"type": click_type, "fields": {"anim": "Canvas/%s" % name}},
                {"type": "ButtonAnim", "fields": {"tweenText": "Canvas/%s/State" % name}},
                pointer_pictures(),
                children=[
                    node("Icon", rect((0, 0.5), (64, 0), (72, 72), pivot=(0.5, 0.5)),
                         image(icon, sliced=False, raycast=False)),
                    label("Caption", caption, (0, 0.5), (118, 18), (170, 40), 28, WHITE, 3),
                    node("State", rect((0, 0.5), (118, -22), (170, 36), pivot=(0, 0.5)),
                         text("OFF", 24, ORANGE, 3), {"type": "TweenText", "fields": {"duration": 0.6}}),
                ])


def label_template():
    # The dot sits on the part; the plate rests 30 units over it and is what
    # the spreader pushes aside, the stem stretching from the dot to it.
    return node("Label Template", rect((0, 0), (0, 0), (200, 50), pivot=(0.5, 0)),
                {"type": "CanvasGroup", "fields": {"alpha": 0, "blocksRaycasts": False}},
                {"type": "BillBoardItem", "fields": {"canvasGroup": "Canvas/Labels/Label Template",
                                                     "uiText": "$/Plate/Inner/Caption",
                                                     "rearrangeTransform": "$/Plate/Inner", "dot": "$/Dot",
                                                     "stem": "$/Stem", "plate": "$/Plate"}},
                active=False, children=[
                    node("Stem", rect((0.5, 0), (0, 0), (3, 30), pivot=(0.5, 0)),
                         image(None, [1, 1, 1, 0.75], raycast=False)),
                    node("Dot", rect((0.5, 0), (0, 0), (12, 12), pivot=(0.5, 0.5)),
                         image("textures/ui/pill.png", ORANGE, sliced=False, raycast=False)),
                    node("Plate", rect((0.5, 0), (0, 30), (200, 44), pivot=(0.5, 0)), children=[
                        node("Inner", rect((0.5, 0), (0, 60), (200, 44), pivot=(0.5, 0)), children=[
                            node("Back", rect((0.5, 0), (0, 0), (200, 44), pivot=(0.5, 0)),
                                 image("textures/ui/pill.png", [0.07, 0.09, 0.13, 0.88], raycast=False, border=16)),
                            node("Caption", rect((0.5, 0), (0, 0), (192, 44), pivot=(0.5, 0)),
                                 text("Part", 22, WHITE, 4)),
                        ])])])


def colour_wheel():
    swatches = []
    n = len(PALETTE)
    for i, c in enumerate(PALETTE):
        a = math.radians(90 - i * 360.0 / n)
        swatches.append(node(str(i), rect((0.5, 0.5), (round(150 * math.cos(a), 1), round(150 * math.sin(a), 1)),
                                          (84, 84)), image("textures/ui/button.png", c, sliced=False)))
    root = node("Color Wheel", rect((0, 0), (0, 0), (400, 400), pivot=(0.5, 0.5)), active=False, children=[
        node("Ring", rect((0.5, 0.5), (0, 0), (460, 460)), image("textures/sprites/glow.png", [0.02, 0.03, 0.05, 0.8],
                                                                  sliced=False, raycast=False)),
    ] + swatches)
    wheel = {"name": "Wheel Canvas", "components": [
        rect(stretch=True), {"type": "Canvas", "fields": {"sortingOrder": 5}},
        {"type": "CanvasScaler", "fields": {"uiScaleMode": 1, "referenceResolution": [1920, 1080],
                                             "matchWidthOrHeight": 0}},
        {"type": "GraphicRaycaster"},
        {"type": "ColorWheelAnim"},
        {"type": "ColorWheel", "fields": {"rootTransform": "Wheel Canvas/Color Wheel", "anim": "Wheel Canvas",
                                          "colors": PALETTE,
                                          "colorTfs": ["Wheel Canvas/Color Wheel/%d" % i for i in range(n)]}}],
             "children": [root]}
    return wheel


def interface():
    hud = [
        icon_button("Back Button", "textures/icons/icon_back.png", (0, 1), (80, -80),
                    [bind("Systems", "MainMenu", "LoadLevel", "Menu")], RED, 110),
        label("Title", "SHOWROOM", (0, 1), (214, -100), (500, 70), 46, WHITE, 3),
        node("Hint", rect((0.5, 0), (0, 24), (1040, 52), pivot=(0.5, 0)),
             image("textures/ui/pill.png", [0.07, 0.09, 0.13, 0.8], raycast=False, border=16), children=[
                 label("Text", "Drag to orbit  -  pinch or scroll to zoom  -  tap the car to paint it", (0.5, 0.5),
                       (0, 0), (1020, 44), 24, WHITE, 4, bold=False)]),
        toggle_button("Explode Button", "EXPLODE", -60, "UIExplode", "textures/icons/icon_bodykit.png"),
        toggle_button("Light Button", "LIGHTS", -390, "UILightFlare", "textures/icons/icon_headlights.png"),
        node("Labels", rect(stretch=True), {"type": "BillBoard", "fields": {
            "itemObject": "Canvas/Labels/Label Template", "partNames": ["%s=%s" % kv for kv in PART_NAMES.items()],
            "keepOut": ["Canvas/Back Button", "Canvas/Title", "Canvas/Hint", "Canvas/Explode Button", "Canvas/Light Button"]}},
             children=[label_template()]),
    ]
    canvas_obj = node("Canvas", rect(stretch=True), {"type": "Canvas", "fields": {"sortingOrder": 0}},
                      {"type": "CanvasScaler", "fields": {"uiScaleMode": 1, "referenceResolution": [1920, 1080],
                                                           "matchWidthOrHeight": 0}},
                      {"type": "GraphicRaycaster"}, children=hud)
    return [canvas_obj, colour_wheel()]


def systems():
    return obj("Systems", components=[
        comp("Global", mainCameraTransform="Camera Rig/Main Camera",
             mainCamera={"ref": "Camera Rig/Main Camera", "component": "Camera"}),
        comp("MouseLock", raycaster={"ref": "Canvas", "component": "GraphicRaycaster"}),
        comp("ScreenResize", canvasScaler={"ref": "Canvas", "component": "CanvasScaler"}),
        comp("SetGlobalShaderValue", cubeMap="textures/cubemap/sky", cubeMapBlur="textures/cubemap/sky_blur"),
        comp("AudioSource", spatialBlend=0, playOnAwake=False),
        comp("SoundManager", lightOpen="audio/showroom_light_on.wav", lightClose="audio/showroom_light_off.wav",
             explode="audio/showroom_explode.wav", colorWheel="audio/showroom_color_wheel.wav",
             carColorChange="audio/showroom_color_change.wav"),
        comp("MainMenu")])


def lights():
    return [obj("Sun", rotation=[50, -30, 0], components=[
        comp("Light", type=0, intensity=1.05, color=[1, 0.96, 0.9, 1], shadows=True)]),
        obj("Fill", rotation=[25, 150, 0], components=[comp("Light", type=0, intensity=0.35, color=[0.75, 0.82, 1, 1])])]


def scene():
    nodes = glb_nodes(CAR_MODEL)
    objects = [camera_rig()] + lights() + [stage(), car(nodes), flares(nodes), panels(), systems()] + interface()
    for o in objects:
        resolve_paths(o)
    return {"objects": objects}


if __name__ == "__main__":
    with open(OUT, "w") as f:
        json.dump(scene(), f, indent=1)
        f.write("\n")
