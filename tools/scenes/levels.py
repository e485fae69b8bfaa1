#!/usr/bin/env python3
"""Writes the parking level scenes from short level descriptions.

Day_Scene holds the day levels for the classic garage (car by "CarID") and
Day_Lot the same levels for the tuning garage (car by "CarSelected"); the track
scenes hold the levels of the tracks, each with progress keys of its own, and
TrackSelect sells the tracks. Every way into a place opens its level map. A level is a dict:

  name      shown on the level card
  bay       (x, z, yaw): the bay centre; +Z of the bay points to its front end
  spawn     (x, z, yaw) of the car
  cones, barriers, bollards   lists of (x, z) or (x, z, yaw)
  parked    list of (x, z, yaw[, model]): parked cars with alarms
  checkpoints  list of (x, z): the route the player is shown (optional)
  clock     None, ("limit",), ("timedown",) or ("timer",): the minutes of a limit or a
            countdown come from the planner's drive time times `margin` (default 1.6)
  trailer   True: a trailer is hitched behind the car (the bay then takes car and trailer)
  camera_zones  list of (x, z, w, d): inside, the top camera takes over (trailer levels)
  award     coins for 0 collisions (1, 2, 3 collisions give two thirds, a third, none)

Every level is planned in the headless game with every car before it is
written (see PROOF below), and each place's levels are ordered by what the
planner found: longer routes, more changes of direction and tighter gaps later.
The last quarter of the day levels are played at night.

Run from anywhere: python3 tools/scenes/levels.py [--prove EXE | --check EXE]
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(ROOT, "tools"))

from profile_scenes import (BLUE, DARK, GREEN, MUTED, ORANGE, PANEL, RED, WHITE, advert_offer, bind, button,  # noqa: E402
                            house_advert, image, label, node, rect, text, write)
from assetlib import png  # noqa: E402
import places  # noqa: E402
from level_format import read_level  # noqa: E402

MODELS = {"hatchback": "models/cars/hatchback.glb", "saloon": "models/cars/saloon.glb",
          "coupe": "models/cars/coupe.glb", "suv": "models/cars/suv.glb", "pickup": "models/cars/pickup.glb",
          "sports": "models/cars/sports.glb"}
# The parked cars stand ten metres and more from the driver: the low-detail models.
PARKED_MODELS = {k: v.replace(".glb", "_lod.glb") for k, v in MODELS.items()}
# Collider boxes of the car models (from the car manifest).
CAR_BOX = {}
# Cars of the classic garage by "CarID" and of the tuning garage by "CarSelected": both
# garages list the cars in the catalogue's order, and the wear keys use its names.
sys.path.insert(0, os.path.join(ROOT, "tools", "vehicles"))
import catalogue  # noqa: E402
CLASSIC_CARS = ["Car_" + catalogue.TITLE[c] for c in catalogue.CARS]
TUNING_CARS = list(CLASSIC_CARS)
TUNING_NAMES = [catalogue.name(i) for i in range(len(catalogue.CARS))]

# Bay geometry in the bay's own frame (metres). The corner sensors sit just
# inside the marking's corners so that every car of the range, parked near the
# centre, reaches all four, and a car half out of the bay misses two; the end
# sensors are deep enough for the shortest and the longest car's markers.
BAY_W, BAY_L = 2.8, 5.8
CORNER_X, CORNER_Z, CORNER_SIZE = 0.65, 1.75, (0.7, 1.0, 0.8)
END_Z, END_SIZE = 2.2, (1.6, 1.0, 1.2)
# With a trailer the car stands at the front of a long bay and the trailer's
# body must reach the rear corners.
TRAILER_REAR_Z = -6.2
TRAILER_TAIL = 10.0  # how far behind the bay centre the trailer's marking reaches

LOT_X, LOT_Z = 32, 44


def comp(t, **f):
    d = {"type": t}
    if f:
        d["fields"] = f
    return d


def ref(path, component=None):
    return {"ref": path, "component": component} if component else path


def rot_xz(x, z, yaw):
    a = math.radians(yaw)
    return x * math.cos(a) + z * math.sin(a), -x * math.sin(a) + z * math.cos(a)


def pose(p):
    x, z = p[0], p[1]
    yaw = p[2] if len(p) > 2 and not isinstance(p[2], str) else 0
    return x, z, yaw


def bay_outline_texture():
    """White bay lines on a clear ground: both sides and the front end, with a stop bar."""
    w, h = 56, 116
    px = bytearray(w * h * 4)
    def put(x, y):
        i = (y * w + x) * 4
        px[i:i + 4] = bytes((255, 255, 255, 235))
    for y in range(h):
        for x in range(w):
            side = x < 3 or x >= w - 3
            # Rows run top to bottom; the plane's far (+Z) end is the top row.
            front = y < 3
            bar = 10 <= y < 12 and 16 <= x < w - 16
            if side or front or bar:
                put(x, y)
    path = os.path.join(ROOT, "assets", "textures", "ground", "bay_outline.png")
    with open(path, "wb") as f:
        f.write(png.encode(w, h, px, 4))


# ---- level pieces -----------------------------------------------------------------

def sensor(name, pos, size, component):
    return {"name": name, "position": [pos[0], size[1] / 2, pos[1]],
            "components": [comp("BoxCollider", isTrigger=True, size=list(size)), component]}


def bay(level_path, spec, trailer):
    x, z, yaw = pose(spec)
    manager = ref(level_path + "/Manager", "ParkingManager")
    rear = TRAILER_REAR_Z if trailer else -CORNER_Z
    kids = [{"name": "Marking", "position": [0, 0.012, 0], "scale": [BAY_W / 10, 1, BAY_L / 10],
             "components": [comp("MeshRenderer", mesh="Plane", castShadows=False, receiveShadows=False,
                                 material={"shader": "Sprite",
                                           "textures": {"_MainTex": "textures/ground/bay_outline.png"},
                                           "colors": {"_Color": [1, 1, 1, 1]}})]}]
    # A see-through column over the bay reads from the starting view; it goes when the car is close.
    kids.append({"name": "Beacon", "position": [0, 3.0, 0], "scale": [0.5, 3.0, 0.5],
                 "components": [comp("MeshRenderer", mesh="Cylinder", castShadows=False, receiveShadows=False,
                                     material={"shader": "Sprite", "colors": {"_Color": [0.3, 1, 0.45, 0.45]}})]})
    if trailer:
        # The trailer's part of the bay, drawn behind the car's.
        tail = TRAILER_TAIL - BAY_L / 2
        kids.append({"name": "TrailerMarking", "position": [0, 0.011, -BAY_L / 2 - tail / 2],
                     "scale": [BAY_W / 10, 1, tail / 10],
                     "components": [comp("MeshRenderer", mesh="Plane", castShadows=False, receiveShadows=False,
                                         material={"shader": "Standard", "colors": {"_Color": [0.85, 0.85, 0.8, 1]},
                                                   "floats": {"_Glossiness": 0.1}})]})
    corners = [(-CORNER_X, CORNER_Z), (CORNER_X, CORNER_Z), (-CORNER_X, rear), (CORNER_X, rear)]
    for i, (cx, cz) in enumerate(corners):
        kids.append(sensor("Corner%d" % (i + 1), (cx, cz), CORNER_SIZE,
                           comp("ParkingTrigger", tNum=i + 1, tManager=manager)))
    kids.append(sensor("FrontSensor", (0, END_Z), END_SIZE, comp("TriggerFrontBack", manager=manager, triggerType=0)))
    kids.append(sensor("BackSensor", (0, -END_Z), END_SIZE, comp("TriggerFrontBack", manager=manager, triggerType=1)))
    return {"name": "Bay", "position": [x, 0, z], "rotation": [0, yaw, 0], "children": kids}


def obstacle(name, model, p, box, centre_y):
    x, z, yaw = pose(p)
    return {"name": name, "position": [x, 0, z], "rotation": [0, yaw, 0], "model": model,
            "components": [comp("BoxCollider", center=[0, centre_y, 0], size=list(box)), comp("CollisionItem")]}


def parked_kit(model, here):
    """A random body kit for a parked car. It has no wheel rig, so it keeps its
    own wheels (the kit's wheel sets sit in groups the model hides)."""
    kit = catalogue.tuning_car(catalogue.CARS.index(model), here)
    kit["Wheels"] = kit["Wheels"][:1]
    return kit


def parked_car(name, p, path):
    x, z, yaw = pose(p)
    model = p[3] if len(p) > 3 else ["saloon", "hatchback", "suv", "coupe", "pickup", "sports"][int(abs(x * 7 + z * 3)) % 6]
    c = CAR_BOX[model]
    l, w = c["length"], c["width"]
    lamp_y = 0.75
    lamps = []
    for i, (lx, lz) in enumerate([(-w / 2 + 0.15, l / 2 - 0.1), (w / 2 - 0.15, l / 2 - 0.1),
                                  (-w / 2 + 0.15, -l / 2 + 0.1), (w / 2 - 0.15, -l / 2 + 0.1)]):
        lamps.append({"name": "Alarm%d" % i, "position": [lx, lamp_y, lz], "enabled": None,
                      "components": [{"type": "Light", "enabled": False,
                                      "fields": {"type": 1, "color": [1, 0.55, 0.05, 1], "intensity": 2.2, "range": 3.5}}]})
    for lamp in lamps:
        del lamp["enabled"]
    return {"name": name, "position": [x, 0, z], "rotation": [0, yaw, 0], "model": PARKED_MODELS[model],
            "components": [comp("BoxCollider", center=c["collider"]["center"], size=c["collider"]["size"]),
                           comp("AudioSource", clip="audio/alarm_loop.wav", loop=False, playOnAwake=False,
                                spatialBlend=0.8, volume=0.8),
                           comp("CollisionItemCar", AlarmLights=[ref(path + "/" + name + "/" + l["name"], "Light") for l in lamps],
                                AlarmDelay=0.35),
                           comp("RandomTuning", TuningCar=parked_kit(model, path + "/" + name))],
            "children": lamps}


def walls():
    """The lot's walls: one long collider per side, concrete segments to look at."""
    out = []
    sides = [("North", 0, LOT_Z, 90, 2 * LOT_X), ("South", 0, -LOT_Z, 90, 2 * LOT_X),
             ("East", LOT_X, 0, 0, 2 * LOT_Z), ("West", -LOT_X, 0, 0, 2 * LOT_Z)]
    for name, x, z, yaw, length in sides:
        segs = []
        n = int(length / 4)
        for i in range(n):
            segs.append({"name": "Segment%d" % i, "position": [0, 0, -length / 2 + 2 + 4 * i],
                         "model": "models/props/wall_segment.glb"})
        out.append({"name": "Wall " + name, "position": [x, 0, z], "rotation": [0, yaw, 0],
                    "components": [comp("BoxCollider", center=[0, 1.2, 0], size=[0.25, 2.4, length])],
                    "children": segs})
    return out


def trailer_objects(path):
    """A single-axle trailer, hitched behind the car when the level starts."""
    wheels = []
    # The model's left wheel and lamps sit at -X, as the car's do.
    for side, x in (("L", -0.95), ("R", 0.95)):
        wheels.append({"name": "Wheel" + side, "position": [x, 0.42, 0],
                       "components": [comp("WheelCollider", radius=0.3, mass=15, suspensionDistance=0.15,
                                           suspensionSpring={"spring": 18000, "damper": 2200, "targetPosition": 0.5},
                                           wheelDampingRate=0.25)]})
    visual = [{"name": "Body", "model": "models/props/trailer.glb"}]
    # Indicators at the model's rear lamps; while hitched they blink towards the bay.
    amber = [1, 0.55, 0.05, 1]
    lamps = {"name": "Lights", "children": [
        {"name": "Indicator" + side, "position": [x, 0.47, -2.45],
         "components": [comp("Light", type=1, color=amber, intensity=0, range=2.5)]}
        for side, x in (("L", -0.9), ("R", 0.9))]}
    return {"name": "Trailer", "tag": "Trailer", "position": [0, 0.05, -60],
            "components": [comp("Rigidbody", mass=260, angularDrag=0.3),
                           comp("BoxCollider", center=[0, 0.7, -0.3], size=[2.0, 0.5, 4.6]),
                           comp("ConfigurableJoint", anchor=[0, 0.45, 4.0]),
                           comp("Trailer", Wheel_Colliders=[ref(path + "/Trailer/WheelL", "WheelCollider"),
                                                            ref(path + "/Trailer/WheelR", "WheelCollider")],
                                Wheel_Transforms=[path + "/Trailer/Body/Wheel_L", path + "/Trailer/Body/Wheel_R"],
                                centerOfMass=[0, 0.45, 0.4]),
                           comp("FlashLight", flashLights=[path + "/Trailer/Lights/IndicatorL",
                                                           path + "/Trailer/Lights/IndicatorR"],
                                tTarget=path + "/Bay"),
                           comp("TrailerHitch", trailer=ref(path + "/Trailer", "Trailer"))],
            "children": wheels + visual + [lamps]}


def level_root(index, lv, scene_kind, place=""):
    path = "Level %d" % (index + 1)
    trailer = lv.get("trailer", False)
    award = lv.get("award", 100 + 25 * index)
    clock = lv.get("clock")
    mfields = dict(FinishMenu="Canvas/Finish", FailedMenu="Canvas/Failed", TimerCountMen="Canvas/Hold",
                   Controller="Canvas/Controls", CountDownText="Canvas/Hold/Count",
                   CollistionCountText="Canvas/TopBar/Collisions/Value", FinishScoreText="Canvas/Finish/Frame/Award",
                   ParkRenderer=ref(path + "/Bay/Marking", "MeshRenderer"), Helper="Canvas/Help",
                   AlarmSound=ref(path + "/Manager", "AudioSource"),
                   star1="Canvas/Finish/Frame/Stars1", star2="Canvas/Finish/Frame/Stars2",
                   star3="Canvas/Finish/Frame/Stars3", clipSucces="audio/success.wav", clipLost="audio/failure.wav",
                   TimeDownMenu="Canvas/TopBar/Clock", bestTime="Canvas/Finish/Frame/Best",
                   FailedReasonText="Canvas/Failed/Frame/Hint",
                   currentTime="Canvas/Finish/Frame/Current", _text="Canvas/TopBar/Clock/Value",
                   CollisionScore0=award, CollisionScore1=award * 2 // 3, CollisionScore2=award // 3, CollisionScore3=0)
    manager_comps = [comp("AudioSource", clip="audio/crash.wav", playOnAwake=False, volume=0.9)]
    extra = []
    if clock and clock[0] == "limit":
        mfields.update(timeLimit=True, minutes=clock[1])
    if place:
        mfields.update(place=place)
    manager_comps.append(comp("ParkingManager", **mfields))
    if clock and clock[0] == "timedown":
        manager_comps.append(comp("TimeDown", _text=path + "/HUD/Countdown/Value", minutes=clock[1]))
    kids = [{"name": "Manager", "tag": "Manager", "components": manager_comps}]
    sx, sz, syaw = pose(lv["spawn"])
    spawner = (comp("VehicleLoader", Vehicle=CLASSIC_CARS) if scene_kind == "classic"
               else comp("CarSpawner", ObjSelected=TUNING_CARS))
    kids.append({"name": "Spawn", "position": [sx, 0.05, sz], "rotation": [0, syaw, 0],
                 "components": [spawner, comp("SpawnRecovery")]})
    kids.append(bay(path, lv["bay"], trailer))
    obs = []
    for i, p in enumerate(lv.get("cones", [])):
        obs.append(obstacle("Cone%d" % i, "models/props/cone.glb", p, (0.4, 0.72, 0.4), 0.36))
    for i, p in enumerate(lv.get("barriers", [])):
        barrier = obstacle("Barrier%d" % i, "models/props/barrier.glb", p, (0.6, 0.8, 2.0), 0.4)
        barrier["children"] = [knock_lamp(path + "/Obstacles/Barrier%d" % i)]
        obs.append(barrier)
    for i, p in enumerate(lv.get("bollards", [])):
        obs.append(obstacle("Bollard%d" % i, "models/props/bollard.glb", p, (0.24, 0.9, 0.24), 0.45))
    if obs:
        kids.append({"name": "Obstacles", "children": obs})
    if lv.get("parked"):
        # They never move: one merged mesh per look for all of them.
        kids.append({"name": "ParkedCars", "components": [comp("StaticBatch", casterMaterials=["Paint", "Tyre"])],
                     "children": [parked_car("Car%d" % i, p, path + "/ParkedCars")
                                                        for i, p in enumerate(lv["parked"])]})
    if lv.get("checkpoints"):
        cps = []
        for i, (x, z) in enumerate(lv["checkpoints"]):
            cps.append({"name": "Checkpoint%d" % i, "position": [x, 0, z], "scale": [1, 1.4, 1],
                        "model": "models/props/checkpoint.glb",
                        "components": [comp("BoxCollider", isTrigger=True, center=[0, 1, 0], size=[3.2, 2, 3.2]),
                                       comp("Checkpoint")]})
        kids.append({"name": "Route", "components": [
            comp("CheckpointManager", checkpoints=[path + "/Route/Checkpoint%d" % i for i in range(len(cps))])],
            "children": cps})
    # The autopilot plans its own way in.
    kids.append({"name": "Autopilot", "components": [comp("ParkingAutopilot")]})
    for i, (x, z, w, d) in enumerate(lv.get("camera_zones", [])):
        kids.append({"name": "CameraZone%d" % i, "position": [x, 1, z],
                     "components": [comp("BoxCollider", isTrigger=True, size=[w, 2, d]),
                                    comp("TrailerCamera", cameraIndex=2)]})
    if trailer:
        kids.append(trailer_objects(path))
    if lv.get("night"):
        kids += places.night_objects(path, place)
    if scene_kind == "tuning":
        kids.append({"name": "Damage", "components": [comp("CollisionDamage", CarNames=TUNING_NAMES, lifePerCollision=8)]})
    title = label("Title", "LEVEL %d  -  %s" % (index + 1, lv["name"].upper()), (0, 1), (440, -132), (760, 44), 30, WHITE, align=3)
    title["components"][0]["fields"]["pivot"] = [0, 1]
    fit(title, 20)
    hud = [title]
    if clock and clock[0] == "timedown":
        hud.append(node("Countdown", rect((0.5, 1), (0, -30), (260, 84)), image("textures/ui/button.png", DARK), children=[
            label("Value", "%d:59" % clock[1], (0.5, 0.5), (0, 0), (240, 70), 50, ORANGE)]))
    if clock and clock[0] == "timer":
        hud.append(node("Stopwatch", rect((0.5, 1), (0, -40), (360, 84)), image("textures/ui/button.png", DARK),
                        comp("Timer", timerLabel=path + "/HUD/Stopwatch/Value"), children=[
            label("Value", "00 : 00 : 00", (0.5, 0.5), (0, 0), (340, 70), 40, WHITE)]))
    kids.append(node("HUD", rect(stretch=True), comp("Canvas", sortingOrder=11),
                     comp("CanvasScaler", uiScaleMode=1, referenceResolution=[1920, 1080], screenMatchMode=1, matchWidthOrHeight=0.5),
                     children=hud))
    return {"name": path, "active": False, "children": kids}


# ---- the driving screen -------------------------------------------------------------

def round_button(name, pos, size, anchor, icon, key=None, clicks=None, extra=None):
    comps = [rect(anchor, pos, (size, size)), image("builtin:circle", DARK, sliced=False)]
    if key:
        comps.append(comp("TouchButton", keyCode=key))
    if clicks:
        comps.append(comp("Button", onClick=clicks))
    comps += extra or []
    return node(name, *comps, children=[node("Icon", rect((0.5, 0.5), (0, 0), (size * 0.6, size * 0.6)),
                                             image(icon, WHITE, sliced=False, raycast=False))])


def steer_button(name, pos, key, mirror):
    icon = node("Icon", rect((0.5, 0.5), (0, 0), (100, 100)), image("textures/icons/icon_back.png", WHITE, sliced=False, raycast=False))
    if mirror:
        icon["scale"] = [-1, 1, 1]
    return node(name, rect((0, 0), pos, (170, 170), pivot=(0, 0)), image("builtin:circle", DARK, sliced=False),
                comp("TouchButton", keyCode=key), children=[icon])


def fit(obj, smallest):
    """Lets a label shrink to its box instead of spilling out of it."""
    f = obj["components"][-1]["fields"]
    f.update(bestFit=True, resizeTextMinSize=smallest, resizeTextMaxSize=f["fontSize"])
    return obj


def pedal(name, x, h, value, caption):
    return node(name, rect((1, 0), (x, 60), (170, h), pivot=(1, 0)), image("builtin:rounded", [0.1, 0.1, 0.12, 0.6]),
                comp("TouchPedal", axis="Vertical", axisValue=value),
                children=[label("Label", caption, (0.5, 0.5), (0, 0), (160, 60), 30)])


def stars(name, n):
    kids = []
    for i in range(n):
        kids.append(node("Star%d" % i, rect((0.5, 0.5), ((i - (n - 1) / 2) * 110, 0), (96, 96)),
                         image("textures/icons/icon_star.png", [1, 0.8, 0.2, 1], sliced=False, raycast=False)))
    return node(name, rect((0.5, 1), (0, -200), (400, 110)), active=False, children=kids)


def result_button(name, caption, x, op, color):
    return button(name, caption, (0.5, 0), (x, 70), (260, 90), [bind("Results", "Success", op)], color, font_size=32)


# SHOW ME: a ghost drives the planner's way into the bay from where the car stands.
SHOW_ME_PANELS = ["Canvas/PauseMenu", "Canvas/Help", "Canvas/Failed"]


def show_me_button(anchor, pos, width=260):
    return button("ShowMe", "SHOW ME", anchor, pos, (width, 90), [bind("Results", "ShowMe", "Show")], ORANGE,
                  font_size=32)


def driving_canvas():
    controls = [
        node("SteeringWheel", rect((0, 0), (60, 60), (380, 380), pivot=(0, 0)), children=[
            node("Wheel", rect(stretch=True), image("textures/icons/icon_steering.png", [1, 1, 1, 0.75], sliced=False),
                 comp("SteeringWheel", UI_Element=ref("Canvas/Controls/SteeringWheel/Wheel", "Image")))]),
        node("Arrows", rect((0, 0), (60, 60), (380, 170), pivot=(0, 0)), children=[
            steer_button("Left", (0, 0), 276, False), steer_button("Right", (210, 0), 275, True)]),
        label("TiltHint", "TILT TO STEER", (0, 0), (240, 90), (360, 50), 26, [1, 1, 1, 0.6]),
        pedal("Throttle", -60, 300, 1, "GAS"),
        pedal("Brake", -260, 220, -1, "BRAKE"),
        round_button("HandBrake", (-470, 60), 150, (1, 0), "textures/icons/icon_handbrake.png", key=32),
        round_button("Nitro", (-60, 400), 140, (1, 0), "textures/icons/icon_nitro.png", key=110),
        round_button("HeadLamps", (-230, 400), 110, (1, 0), "textures/icons/icon_headlights.png", key=303),
        round_button("Horn", (-380, 400), 110, (1, 0), "textures/icons/icon_horn.png", key=103),
    ]
    for c in controls:
        # round buttons are anchored bottom-right by their own corner
        f = c["components"][0]["fields"]
        if f["anchorMin"] == [1, 0]:
            f["pivot"] = [1, 0]
    top = node("TopBar", rect((0, 1), (0, 0), (1920, 120), pivot=(0, 1)), children=[
        # Clear of the speedometer dial, which keeps its pixel size on every screen.
        node("Collisions", rect((0, 1), (440, -30), (300, 84), pivot=(0, 1)), image("textures/ui/button.png", DARK), children=[
            label("Caption", "HITS", (0, 0.5), (30, 0), (120, 60), 30, MUTED, align=3),
            label("Value", "0", (0, 0.5), (150, 0), (120, 70), 48, ORANGE, align=3)]),
        node("Clock", rect((0.5, 1), (0, -30), (300, 84), pivot=(0.5, 1)), image("textures/ui/button.png", DARK), active=False, children=[
            label("Value", "00:59", (0.5, 0.5), (0, 0), (280, 70), 50, WHITE)]),
        round_button("Pause", (-40, -30), 96, (1, 1), "textures/icons/icon_pause.png",
                     clicks=[bind("Results", "LevelPause", "Pause")]),
        round_button("CameraButton", (-156, -30), 96, (1, 1), "textures/icons/icon_camera.png",
                     clicks=[bind("Cameras", "CameraManager", "NextCam")]),
        node("HelpButton", rect((1, 1), (-272, -30), (96, 96), pivot=(1, 1)), image("builtin:circle", DARK, sliced=False),
             comp("Button", onClick=[bind("Results", "Success", "ActiveHelper")]),
             children=[label("Q", "?", (0.5, 0.5), (0, 0), (96, 96), 56)]),
    ])
    for c in top["children"]:
        f = c["components"][0]["fields"]
        if f["anchorMin"] == [1, 1]:
            f["pivot"] = [1, 1]
    # Across the whole top edge, so the right-hand buttons stay on a narrow screen.
    top["components"][0]["fields"].update(anchorMax=[1, 1], sizeDelta=[0, 120])
    hold = node("Hold", rect((1, 0.5), (-60, 130), (340, 210), pivot=(1, 0.5)),
                image("textures/ui/button.png", [0.1, 0.45, 0.2, 0.85]), active=False, children=[
                    label("Caption", "HOLD STILL", (0.5, 1), (0, -40), (320, 50), 34, WHITE),
                    node("Count", rect((0.5, 0.5), (0, -25), (260, 130)), text("3", 110, WHITE))])
    finish = node("Finish", rect(stretch=True), image(None, [0, 0, 0, 0.55]), active=False, children=[
        node("Frame", rect((0.5, 0.5), (0, 0), (980, 700)), image("textures/ui/button.png", PANEL, border=40), children=[
            label("Title", "PARKED!", (0.5, 1), (0, -80), (800, 90), 64, GREEN),
            stars("Stars1", 1), stars("Stars2", 2), stars("Stars3", 3),
            label("Award", "Awarded Coins : 0", (0.5, 1), (0, -310), (900, 60), 40, ORANGE),
            label("Best", "Best Time : 00:00", (0.5, 1), (0, -380), (900, 50), 32, WHITE),
            label("Current", "CurrentTime : 00:00", (0.5, 1), (0, -440), (900, 50), 32, MUTED),
            result_button("Exit", "GARAGE", -300, "Exit", PANEL),
            result_button("Retry", "RETRY", 0, "Retry", BLUE),
            result_button("Continue", "NEXT LEVEL", 300, "Continue", GREEN)])])
    failed = node("Failed", rect(stretch=True), image(None, [0, 0, 0, 0.55]), active=False, children=[
        node("Frame", rect((0.5, 0.5), (0, 0), (900, 480)), image("textures/ui/button.png", PANEL, border=40), children=[
            label("Title", "LEVEL FAILED", (0.5, 1), (0, -90), (800, 90), 60, RED),
            fit(label("Hint", "Four hits or the clock ran out.", (0.5, 1), (0, -190), (800, 50), 32, MUTED), 20),
            result_button("Exit", "GARAGE", -300, "Exit", PANEL),
            result_button("Retry", "RETRY", 0, "Retry", BLUE), show_me_button((0.5, 0), (300, 70))])])
    pause = node("PauseMenu", rect(stretch=True), image(None, [0, 0, 0, 0.55]), active=False, children=[
        node("Frame", rect((0.5, 0.5), (0, 0), (760, 670)), image("textures/ui/button.png", PANEL, border=40), children=[
            label("Title", "PAUSED", (0.5, 1), (0, -80), (600, 80), 56), show_me_button((0.5, 1), (0, -530), 420),
            button("Resume", "RESUME", (0.5, 1), (0, -200), (420, 90), [bind("Results", "LevelPause", "Resume")], GREEN, font_size=32),
            button("Retry", "RETRY", (0.5, 1), (0, -310), (420, 90), [bind("Results", "Success", "Retry")], BLUE, font_size=32),
            button("Exit", "EXIT TO GARAGE", (0.5, 1), (0, -420), (420, 90), [bind("Results", "Success", "Exit")], PANEL, font_size=32)])])
    # The route, hold and clock lines are written for the level being played (LevelHelp).
    help_lines = ["Your indicators blink towards the bay.", "Stop inside the lines, nose to the closed end, and hold still.",
                  "Every hit sounds the alarm. The fourth hit fails the level.", "No hits: 3 stars. One hit: 2. Two hits: 1.",
                  ""]
    help_overlay = node("Help", rect(stretch=True), image(None, [0, 0, 0, 0.6]), active=False, children=[
        node("Frame", rect((0.5, 0.5), (0, 0), (1100, 640)), image("textures/ui/button.png", PANEL, border=40), children=[
            label("Title", "HOW TO PARK", (0.5, 1), (0, -70), (900, 70), 48, ORANGE)] + [
            fit(label("Line%d" % (i + 1), line, (0.5, 1), (0, -160 - 64 * i), (1000, 56), 30), 18)
            for i, line in enumerate(help_lines)] + [
            button("Close", "GOT IT", (0.5, 0), (-180, 50), (320, 90), [bind("Results", "Success", "ActiveHelper")], BLUE,
                   font_size=32), show_me_button((0.5, 0), (180, 50), 320)]),
        ], )
    help_overlay["components"].append(comp("LevelHelp", routeLine="Canvas/Help/Frame/Line1", holdLine="Canvas/Help/Frame/Line2",
                                           clockLine="Canvas/Help/Frame/Line5"))
    loading = label("Loading", "", (0.5, 0), (0, 30), (600, 50), 30, WHITE)
    return node("Canvas", rect(stretch=True), comp("Canvas", sortingOrder=10),
                comp("CanvasScaler", uiScaleMode=1, referenceResolution=[1920, 1080], screenMatchMode=1, matchWidthOrHeight=0.5),
                comp("GraphicRaycaster"), children=[
                    node("DragArea", rect((0.25, 0.42), (0, 0), (0, 0)), image(None, [0, 0, 0, 0]), comp("EventTrigger", triggers=[
                        {"eventID": 2, "callback": [bind("Cameras", "DragCamera", "EnableDrag", True)]},
                        {"eventID": 3, "callback": [bind("Cameras", "DragCamera", "EnableDrag", False)]}])),
                    node("Controls", rect(stretch=True), children=controls),
                    top, hold, help_overlay, finish, failed, pause, loading])


def lamp_flare():
    """A glow under the lamp head that faces the camera and widens with distance, so a far lamp still reads."""
    return {"name": "Flare", "position": [0, 5.78, 1.25], "scale": [0.9, 0.9, 0.9], "components": [
        comp("MeshRenderer", mesh="Quad", castShadows=False, receiveShadows=False,
             material={"shader": "Additive", "textures": {"_MainTex": "textures/sprites/glow.png"},
                       "colors": {"_TintColor": [1, 0.9, 0.7, 0.55]}}),
        comp("SimpleFlare", flareType=1, multiplier=2.2, FadeDist=90)]}


def parking_signs():
    """Lit parking signs on the far wall, facing the lot: a sprite sheet that lights up, then runs its chevrons."""
    out = []
    for i, x in enumerate((-14, 14)):
        # A quad's face looks down -Z, here back into the lot.
        out.append({"name": "Parking Sign %d" % i, "position": [x, 0, LOT_Z + 0.4],
                    "children": [
                        {"name": "Post", "position": [0, 1.3, 0.05], "scale": [0.1, 2.6, 0.1],
                         "components": [comp("MeshRenderer", mesh="Cube",
                                             material={"color": [0.3, 0.32, 0.34, 1], "floats": {"_Metallic": 0.6}})]},
                        {"name": "Face", "position": [0, 2.9, 0], "scale": [1.4, 1.4, 1.4],
                         "components": [comp("MeshRenderer", mesh="Quad", castShadows=False,
                                             material={"shader": "Unlit",
                                                       "textures": {"_MainTex": "textures/sprites/sign_sheet.png"}}),
                                        comp("Tiled_Texture_Animation", _uvTieX=4, _uvTieY=4, _fps=5,
                                             mWaitBeforeStart=0.5 * i)]}]})
    return out


def knock_lamp(path):
    """A warning lamp on a barrier that a car knocks off: a hit turns it into a loose body."""
    # The trigger wraps the barrier's own box, so whatever hits the barrier reaches it.
    return {"name": "Warning Lamp", "position": [0, 0.92, 0], "components": [
        comp("BoxCollider", size=[0.22, 0.14, 0.22]),
        comp("BoxCollider", isTrigger=True, center=[0, -0.5, 0], size=[0.9, 1.0, 2.3]),
        comp("unattachBump", bump=path + "/Warning Lamp", mass=2)],
        "children": [{"name": "Glass", "scale": [0.22, 0.14, 0.22], "components": [
            comp("MeshRenderer", mesh="Cube", castShadows=False,
                 material={"color": [1, 0.55, 0.05, 1], "colors": {"_EmissionColor": [0.8, 0.4, 0.02, 1]}})]}]}


def drag_area_fix(c):
    c["children"][0]["components"][0] = {"type": "RectTransform", "fields": {
        "anchorMin": [0.25, 0.42], "anchorMax": [0.75, 0.88], "sizeDelta": [0, 0], "anchoredPosition": [0, 0]}}
    return c


def world(levels, ground="textures/ground/ground_asphalt.png", place=""):
    # The loader comes first: it starts first, so the car is there when the cameras look for it.
    loader = comp("LevelLoader", Levels=[l["name"] for l in levels])
    if place:
        loader["fields"]["place"] = place
    objs = [{"name": "Levels", "components": [loader]}]
    objs.append({"name": "Main Camera", "tag": "MainCamera", "position": [0, 4, -42], "rotation": [15, 0, 0],
                 "components": [comp("Camera", fieldOfView=50, farClipPlane=500), comp("AudioListener"),
                                # Low enough that the far lot (and a far bay) sits under the top bar's buttons.
                                comp("SmoothFollow2", distance=7, height=1.7, damping=4, rotationDamping=5),
                                comp("CameraZoom")]})
    objs.append({"name": "Camera-Orbit", "position": [6, 4, -36], "rotation": [25, -45, 0],
                 "components": [comp("Camera", fieldOfView=50, farClipPlane=500),
                                comp("CameraMove", distance=8, minDistance=4, maxDistance=14, yOffset=0.8, newXValue=-35,
                                     xSpeed=25, ySpeed=12, pinchSpeed=0.2, followWhenIdle=True)]})
    objs.append({"name": "CameraRig", "components": [comp("CameraController", FollowIntensity=3)],
                 "children": [{"name": "Camera-Top", "position": [0, 18, -8], "rotation": [62, 0, 0],
                               "components": [comp("Camera", fieldOfView=45, farClipPlane=500), comp("TopCameraFraming")]}]})
    objs.append({"name": "Cameras", "components": [
        comp("CameraManager", camerasName=["Main Camera", "Camera-Orbit", "Camera-Top"]), comp("DragCamera")]})
    objs.append({"name": "Sun", "rotation": [50, -35, 0],
                 "components": [comp("Light", type=0, intensity=1.15, color=[1, 0.96, 0.9, 1], shadows=True)]})
    objs += places.setting(place, walls(), lamp_flare, parking_signs())
    objs.append({"name": "HornSource", "components": [comp("AudioSource", clip="audio/horn.wav", loop=True,
                                                           playOnAwake=False, volume=0.9)]})
    objs.append({"name": "Results", "components": [comp("Success", LoadingTXT="Canvas/Loading"),
                                                   comp("LevelPause", PausePanel="Canvas/PauseMenu"),
                                                   comp("ControlScheme", wheelControls="Canvas/Controls/SteeringWheel",
                                                        arrowControls="Canvas/Controls/Arrows",
                                                        tiltHint="Canvas/Controls/TiltHint"),
                                                   comp("BayIndicator"),
                                                   comp("ShowMe", Panels=SHOW_ME_PANELS, ReopenAfter="Canvas/Failed")]})
    objs.append(drag_area_fix(driving_canvas()))
    objs.append({"name": "Speedometer", "components": [comp("SpeedoMeterScript",
        compassTexture="textures/ui/speedo_dial.png", needleTexture="textures/ui/speedo_needle.png",
        compassSize=[200, 200], needleSize=[26, 104], xCenterPos=0.5, yCenterPos=0.82, startingAngle=-135,
        capValue=144.6)]})
    objs += levels
    return {"objects": objs}


# ---- the levels -------------------------------------------------------------------

# Rows of parked cars either side of a bay at (x, z) facing +Z.
def row(x, z, n_left, n_right, yaw=0, pitch=3.2, skip=()):
    out = []
    for k in range(1, n_left + 1):
        if -k not in skip:
            dx, dz = rot_xz(-k * pitch, 0, yaw)
            out.append((x + dx, z + dz, yaw))
    for k in range(1, n_right + 1):
        if k not in skip:
            dx, dz = rot_xz(k * pitch, 0, yaw)
            out.append((x + dx, z + dz, yaw))
    return out


def parallel(x, z, gap, yaw=0, models=("saloon", "hatchback")):
    """Two cars nose to tail along a kerb with `gap` metres between their bodies."""
    half = gap / 2 + 2.3
    (ax, az), (bx, bz) = rot_xz(0, -half, yaw), rot_xz(0, half, yaw)
    return [(x + ax, z + az, yaw, models[0]), (x + bx, z + bz, yaw, models[1])]


def kerb(x, z, yaw=0, n=3, side=1):
    """Barriers end to end along the kerb of a kerbside bay, `side` +1 east of it, -1 west."""
    out = []
    for k in range(n):
        dx, dz = rot_xz(2.6 * side, (k - (n - 1) / 2) * 2.0, yaw)
        out.append((x + dx, z + dz, yaw))
    return out


def gate(z, x=0, width=4.4, yaw=0):
    dx, dz = rot_xz(width / 2, 0, yaw)
    return [(x - dx, z - dz), (x + dx, z + dz)]


# Day lot: rows and tight bays, angled and parallel bays, cones and barriers,
# checkpoint tours, clocks and trailers. Each place's levels are put in order of
# difficulty by the planner's figures, so the order here does not matter.
DAY_LEVELS = [
    dict(name="Straight in", spawn=(0, -34, 0), bay=(0, -12, 0),
         cones=[(-2.2, -20), (2.2, -20), (-2.2, -26), (2.2, -26)]),
    dict(name="Reverse in", spawn=(0, -6, 0), bay=(0, -18, 0),
         barriers=[(0, -23.5, 90)], cones=[(-2.4, -12), (2.4, -12)]),
    dict(name="Between parked cars", spawn=(-8, -34, 0), bay=(0, 8, 0),
         parked=row(0, 8, 2, 2)),
    dict(name="Angled bay", spawn=(0, -34, 0), bay=(8, 6, 45),
         parked=row(8, 6, 1, 1, yaw=45, pitch=3.6)),
    dict(name="Around the cones", spawn=(0, -36, 0), bay=(0, 22, 0),
         cones=[(0, -22), (0, -10), (0, 2), (-1, 2), (1, -10), (-1, -22)]),
    dict(name="Parallel kerb", spawn=(0, -34, 0), bay=(12, -4, 0),
         parked=[(12, -20, 0, "suv"), (12, 10, 0, "saloon")],
         barriers=[(14.6, -4, 0), (14.6, -2, 0), (14.6, -6, 0)]),
    dict(name="Across the lot", spawn=(-20, -36, 0), bay=(20, -30, 180),
         checkpoints=[(-20, -10), (-8, 22), (20, 28), (20, 0)],
         bollards=[(-12, 8), (0, 30), (24, 14), (16, 14)]),
    dict(name="Beat the clock", spawn=(0, -36, 0), bay=(-19, 20, 270), clock=("limit",), margin=1.5,
         parked=row(-19, 20, 1, 1, yaw=270),
         cones=[(-4, -10), (4, -10), (-4, 0), (4, 0)]),
    dict(name="Countdown", spawn=(-24, -36, 0), bay=(24, 30, 0), clock=("timedown",), margin=1.5,
         barriers=[(0, -16, 0), (0, -12, 0), (0, 12, 0), (0, 16, 0)],
         parked=row(24, 30, 2, 0)),
    dict(name="Stopwatch row", spawn=(0, -36, 0), bay=(-6.4, 12, 0), clock=("timer",),
         parked=row(-6.4, 12, 2, 3) + row(-6.4, 22, 2, 3, yaw=180)),
    dict(name="Full lot", spawn=(0, -36, 0), bay=(3.2, 4, 0), clock=("limit",), margin=2.0,
         parked=row(3.2, 4, 4, 4) + row(3.2, 16, 4, 4, yaw=180) + row(3.2, -10, 2, 2, yaw=180),
         cones=[(-12, -22), (12, -22)]),
    dict(name="Trailer: first tow", spawn=(0, -30, 0), bay=(0, 10, 0), trailer=True,
         cones=[(-2.6, -6), (2.6, -6), (-2.6, 2), (2.6, 2)],
         camera_zones=[(0, 6, 8, 14)]),
    dict(name="Trailer: round the block", spawn=(-16, -30, 0), bay=(16, 20, 0), trailer=True,
         barriers=[(0, 1, 0), (0, 5, 0), (0, 9, 0)],
         camera_zones=[(16, 16, 8, 14)]),
    # Rows and tight bays.
    dict(name="Two rows", spawn=(0, -34, 0), bay=(-3.2, 0, 0),
         parked=row(-3.2, 0, 3, 3) + row(-3.2, 12, 3, 3, yaw=180)),
    dict(name="Tight gap", spawn=(-6, -34, 0), bay=(6, 4, 0), parked=row(6, 4, 2, 2, pitch=2.9)),
    dict(name="Tighter gap", spawn=(0, -34, 0), bay=(-8, 10, 0), parked=row(-8, 10, 3, 3, pitch=2.75)),
    dict(name="Vans either side", spawn=(8, -34, 0), bay=(-6, -2, 0),
         parked=[(-9.1, -2, 0, "pickup"), (-2.9, -2, 0, "suv"), (-12.2, -2, 0, "suv"), (0.2, -2, 0, "pickup")]),
    dict(name="Last gap in the row", spawn=(-20, -34, 0), bay=(16, 14, 0),
         parked=row(16, 14, 4, 2, pitch=3.0) + row(16, 26, 4, 2, pitch=3.0, yaw=180)),
    dict(name="Reverse between cars", spawn=(10, 2, 0), bay=(10, -12, 0), parked=row(10, -12, 2, 2),
         barriers=[(10, -17.5, 90)]),
    dict(name="Reverse into the row", spawn=(-4, 6, 90), bay=(-12, -8, 0), parked=row(-12, -8, 2, 3),
         barriers=[(-12, -13.5, 90)]),
    dict(name="Reverse to the wall", spawn=(0, 20, 0), bay=(6.4, 36, 180), parked=row(6.4, 36, 2, 2, yaw=180)),
    # Angled and parallel bays.
    dict(name="Shallow angle", spawn=(0, -34, 0), bay=(-10, 0, 30), parked=row(-10, 0, 2, 2, yaw=30, pitch=3.4)),
    dict(name="Steep angle", spawn=(-10, -34, 0), bay=(12, 12, 60), parked=row(12, 12, 2, 1, yaw=60, pitch=3.4)),
    dict(name="Herringbone", spawn=(10, -34, 0), bay=(-12, 14, -45),
         parked=row(-12, 14, 2, 2, yaw=-45, pitch=3.6) + row(-4, 24, 1, 1, yaw=135, pitch=3.6)),
    dict(name="Kerbside", spawn=(-8, -34, 0), bay=(-14, 0, 0), parked=parallel(-14, 0, 11.0),
         barriers=kerb(-14, 0, n=3, side=-1)),
    dict(name="Tight kerbside", spawn=(-6, -34, 0), bay=(-16, 8, 0), parked=parallel(-16, 8, 9.0, models=("suv", "coupe")),
         barriers=kerb(-16, 8, n=3, side=-1)),
    dict(name="Parallel in reverse", spawn=(14, 16, 0), bay=(17, 4, 0), parked=parallel(17, 4, 9.5),
         barriers=kerb(17, 4, n=3)),
    # Cones and barriers.
    dict(name="Cone lane", spawn=(0, -34, 0), bay=(0, 12, 0),
         cones=[c for z in (-22, -16, -10, -4, 2) for c in gate(z, width=4.2)]),
    dict(name="Cone chicane", spawn=(-12, -34, 0), bay=(12, 24, 0),
         cones=[(-12 + dx, -16) for dx in (-5, -3, 3, 5)] + [(0, 0), (0, 2), (0, 4), (0, -2)] +
               [(12 + dx, 10) for dx in (-5, -3, 3, 5)],
         checkpoints=[(-12, -16), (-4, 2), (12, 10)]),
    dict(name="Barrier maze", spawn=(-20, -34, 0), bay=(20, 26, 0),
         barriers=[(-14 + 2 * k, -14, 90) for k in range(12)] + [(-6 + 2 * k, 6, 90) for k in range(12)]),
    dict(name="Bollard bay", spawn=(0, -34, 0), bay=(10, 18, 90),
         bollards=[(7, 16.2), (7, 19.8), (13.5, 16.2), (13.5, 19.8), (4, 10), (0, 6)]),
    # Checkpoint tours.
    dict(name="Round the island", spawn=(0, -34, 0), bay=(0, -18, 180),
         parked=row(0, 4, 2, 2) + row(0, 10, 2, 2, yaw=180),
         checkpoints=[(-14, 0), (0, 22), (14, 6)]),
    dict(name="Lap of the lot", spawn=(-20, -34, 0), bay=(-6, -26, 90),
         checkpoints=[(-20, -14), (16, -14), (16, 26), (-18, 26)]),
    dict(name="Figure of eight", spawn=(0, -34, 0), bay=(0, 30, 0),
         bollards=[(-8, -8), (8, 12)],
         checkpoints=[(-16, -8), (0, 2), (16, 12), (8, 24)]),
    # Clocks.
    dict(name="Quick park", spawn=(0, -30, 0), bay=(8, -4, 0), parked=row(8, -4, 2, 2), clock=("limit",),
         margin=1.4),
    dict(name="Countdown row", spawn=(-20, -34, 0), bay=(-6.4, 20, 180), parked=row(-6.4, 20, 3, 3, yaw=180),
         clock=("timedown",), margin=1.5),
    dict(name="Stopwatch angle", spawn=(10, -34, 0), bay=(-8, 8, 45), parked=row(-8, 8, 2, 2, yaw=45, pitch=3.6),
         clock=("timer",)),
    dict(name="Clock tour", spawn=(-20, -34, 0), bay=(20, 24, 0), clock=("limit",), margin=1.6,
         checkpoints=[(-20, 10), (0, 30), (20, 0)], cones=[(0, 14), (-4, 14), (4, 14)]),
    # Trailers.
    dict(name="Trailer: long pull", spawn=(-20, -32, 0), bay=(-20, 24, 0), trailer=True,
         checkpoints=[(-20, -6)], cones=[(-23, 4), (-17, 4), (-23, 10), (-17, 10)],
         camera_zones=[(-20, 20, 8, 14)]),
    dict(name="Trailer: side street", spawn=(20, -30, 0), bay=(-6, 20, 270), trailer=True,
         parked=[(-6, 24, 270, "saloon"), (-6, 16, 270, "hatchback")],
         camera_zones=[(-2, 20, 14, 8)]),
]

TRACKS = [
    ("Track_Harbour", "Harbour", 0, "textures/ground/ground_concrete.png", [
        dict(name="Quay bay", spawn=(0, -34, 0), bay=(-16.4, -13.5, 270), parked=row(-16.4, -13.5, 1, 1, yaw=270)),
        dict(name="Container gap", spawn=(-10, -34, 0), bay=(10, 12, 0), barriers=[(0, 6, 90), (2, 6, 90), (-2, 6, 90)],
             parked=row(10, 12, 2, 2)),
        dict(name="Reverse to the quay", spawn=(0, 0, 0), bay=(0, -14, 0), barriers=[(0, -19.5, 90)],
             parked=row(0, -14, 1, 1)),
        dict(name="Crane lane", spawn=(-18, -34, 0), bay=(18, 30, 0),
             barriers=[(-8, -20 + 4 * k, 0) for k in range(7)] + [(8, 4 + 4 * k, 0) for k in range(7)],
             checkpoints=[(-18, 10), (0, -10), (18, 10)]),
        dict(name="Dock row", spawn=(0, -34, 0), bay=(-6, 35, 0), parked=row(-6, 35, 4, 4, pitch=2.9)),
        # The basin's rail is the kerb.
        dict(name="Kerb by the water", spawn=(6, -30, 0), bay=(-18, -13.5, 0), parked=parallel(-18, -13.5, 9.5)),
        dict(name="Angled at the sheds", spawn=(10, -34, 0), bay=(-14, 6, -45),
             parked=row(-14, 6, 2, 2, yaw=-45, pitch=3.6)),
        dict(name="Ferry clock", spawn=(-20, -34, 0), bay=(20, -10, 90), clock=("limit",), margin=1.5,
             parked=row(20, -10, 2, 2, yaw=90), cones=[(0, -24), (0, -20), (0, -16)]),
    ]),
    ("Track_Airfield", "Airfield", 3000, "textures/ground/ground_paving.png", [
        dict(name="Hangar line", spawn=(0, -34, 0), bay=(6.4, 10, 0), parked=row(6.4, 10, 3, 2)),
        dict(name="Taxiway cones", spawn=(0, -36, 0), bay=(0, 24, 0),
             cones=[(0, -20), (0, -6), (0, 8)]),
        dict(name="Against the tower clock", spawn=(0, -36, 0), bay=(-12, 24, 270), clock=("limit",), margin=1.5),
        dict(name="Apron tour", spawn=(-20, -34, 0), bay=(-20, 30, 0),
             checkpoints=[(20, -20), (20, 20), (0, 0)], bollards=[(0, -12), (0, 12)]),
        dict(name="Runway countdown", spawn=(0, -36, 0), bay=(18, 30, 0), clock=("timedown",), margin=1.5,
             cones=[(-3, -20), (3, -20), (-3, -4), (3, -4), (-3, 12), (3, 12)], parked=row(18, 30, 2, 1)),
        dict(name="Crew parking", spawn=(-10, -34, 0), bay=(10, 0, 0), parked=row(10, 0, 3, 3, pitch=2.9)),
        dict(name="Reverse by the hangar", spawn=(-10, 20, 90), bay=(-16, 6, 0), parked=row(-16, 6, 2, 2),
             barriers=[(-16, 0.5, 90)]),
        dict(name="Stand angle", spawn=(-14, -34, 0), bay=(14, 22, 60), parked=row(14, 22, 1, 2, yaw=60, pitch=3.4)),
    ]),
    ("Track_Quarry", "Quarry", 6000, "textures/ground/ground_concrete.png", [
        dict(name="Gravel pit", spawn=(0, -34, 0), bay=(0, 0, 0), bollards=[(-2.2, -10), (2.2, -10)]),
        dict(name="Digger row", spawn=(0, -34, 0), bay=(-9.6, 14, 0), parked=row(-9.6, 14, 1, 3)),
        dict(name="Haul road", spawn=(-20, -36, 0), bay=(20, 24, 0),
             checkpoints=[(-20, 0), (0, 10), (20, 8)]),
        dict(name="Boulder field", spawn=(0, -34, 0), bay=(-14, 24, 0),
             bollards=[(-6, -14), (4, -6), (-10, 2), (6, 8), (-4, 14), (10, 20)]),
        dict(name="Pit stop clock", spawn=(-20, -34, 0), bay=(8, -12, 90), clock=("limit",), margin=1.5,
             parked=row(8, -12, 2, 2, yaw=90)),
        dict(name="Reverse to the face", spawn=(0, 20, 0), bay=(8, 34, 180), parked=row(8, 34, 2, 2, yaw=180)),
        dict(name="Barrier switchback", spawn=(-20, -34, 0), bay=(-14, 30, 0),
             barriers=[(-14 + 2 * k, -12, 90) for k in range(14)] + [(-10 + 2 * k, 10, 90) for k in range(14)]),
        dict(name="Loader lane", spawn=(10, -34, 0), bay=(-14, -4, 0), parked=parallel(-14, -4, 9.5, models=("pickup", "suv")),
             barriers=kerb(-14, -4, n=3, side=-1)),
    ]),
]


def level_scene(levels, kind, ground="textures/ground/ground_asphalt.png", place="", garage="Garage", map_name=""):
    roots = [level_root(i, lv, kind, place) for i, lv in enumerate(levels)]
    doc = world(roots, places.GROUND.get(place, ground), place)
    for o in doc["objects"]:
        if o["name"] == "Results":
            f = o["components"][0]["fields"]
            f.update(garageName=garage, mapName=map_name)
            if place:
                f["place"] = place
    return doc


# One map per way into a place's levels: the day lot is reached from both garages,
# each driving its own car; each track has its own levels and progress.
DAY_PLACES = [("DayMap", "Day_Lot", "Garage"), ("DayMapClassic", "Day_Scene", "VehicleGarage")]


# Two rows of five a page: the rest of a long place's levels are a page turn away.
MAP_COLS, MAP_PAGE = 5, 10


def map_scene(title, place, level_scene_name, levels, back):
    cols = MAP_COLS
    w, h, gap = 250, 210, 30
    paged = len(levels) > MAP_PAGE
    on_page = min(len(levels), MAP_PAGE) if paged else len(levels)
    rows = (on_page + cols - 1) // cols
    buttons = []
    for i, lv in enumerate(levels):
        k = i % MAP_PAGE if paged else i
        r, c = divmod(k, cols)
        first = i - k
        in_row = min(cols, len(levels) - first - r * cols)
        x = (c - (in_row - 1) / 2) * (w + gap)
        y = ((rows - 1) / 2 - r) * (h + gap) + (40 if paged else -20)
        kids = [label("Number", str(i + 1), (0.5, 1), (0, -28), (w - 20, 64), 50),
                label("Name", lv["name"], (0.5, 0), (0, 82), (w - 16, 34), 17, MUTED, bold=False),
                label("Stars", "\u2606\u2606\u2606", (0.5, 0), (0, 34), (w - 20, 44), 34, ORANGE),
                node("Lock", rect(stretch=True), image("textures/ui/button.png", [0.05, 0.06, 0.09, 0.96], raycast=False),
                     children=[node("Icon", rect((0.5, 0.5), (0, 8), (84, 84)),
                                    image("textures/icons/icon_lock.png", sliced=False, raycast=False))])]
        b = button("Level%d" % (i + 1), None, (0.5, 0.5), (x, y), (w, h),
                   [bind("Map", "LevelMap", "Play", i)], PANEL)
        b["tag"] = "LevelButton"
        b["children"] = kids
        buttons.append(b)
    pager = []
    if paged:
        pager = [button("PrevPage", "< PREV", (0.5, 0), (-330, 190), (240, 80), [bind("Map", "LevelMap", "TurnPage", -1)],
                        BLUE, font_size=30),
                 label("PageText", "PAGE 1 / 1", (0.5, 0), (0, 190), (360, 70), 32, MUTED),
                 button("NextPage", "NEXT >", (0.5, 0), (330, 190), (240, 80), [bind("Map", "LevelMap", "TurnPage", 1)],
                        BLUE, font_size=30)]
    grid = node("Grid", rect(stretch=True), children=buttons)
    done = node("AllDone", rect((0.5, 0), (0, 70), (900, 90)), image("textures/ui/button.png", GREEN), active=False,
                children=[label("Text", "ALL LEVELS DONE - REPLAY ONE FOR MORE STARS", (0.5, 0.5), (0, 0), (880, 80), 30)])
    back_button = button("Back", "BACK", (0, 1), (40, -30), (260, 90), [bind("Map", "LevelMap", "Back")],
                         PANEL, "textures/icons/icon_back.png", 32)
    back_button["components"][0]["fields"]["pivot"] = [0, 1]
    my_levels = button("MyLevels", "MY LEVELS", (1, 1), (-40, -30), (300, 90), [bind("Map", "LevelMap", "OpenMyLevels")],
                       BLUE, None, 32)
    my_levels["components"][0]["fields"]["pivot"] = [1, 1]
    heading = label("Title", title.upper() + "  -  CHOOSE A LEVEL", (0.5, 1), (0, -70), (1200, 80), 52)
    loading = node("Loading", rect(stretch=True), image(None, [0.03, 0.04, 0.06, 0.93]), active=False, children=[
        label("Caption", "LOADING...", (0.5, 0.5), (0, 0), (600, 60), 40, MUTED)])
    c = node("Canvas", rect(stretch=True), comp("Canvas", sortingOrder=10),
             comp("CanvasScaler", uiScaleMode=1, referenceResolution=[1920, 1080], screenMatchMode=1, matchWidthOrHeight=0.5),
             comp("GraphicRaycaster"), children=[
                 node("Backdrop", rect(stretch=True), image(None, [0.07, 0.09, 0.13, 1], raycast=False)),
                 heading, back_button, my_levels, grid] + pager + [done, loading])
    fields = dict(levelScene=level_scene_name, backScene=back, AllDone="Canvas/AllDone", Loading="Canvas/Loading",
                  LevelButtons=["Canvas/Grid/Level%d" % (i + 1) for i in range(len(levels))])
    if paged:
        fields.update(pageSize=MAP_PAGE, PrevPage="Canvas/PrevPage", NextPage="Canvas/NextPage",
                      PageText="Canvas/PageText")
    if place:
        fields["place"] = place
    cam = {"name": "Main Camera", "tag": "MainCamera", "components": [comp("Camera", fieldOfView=50)]}
    return {"objects": [cam, {"name": "Map", "components": [comp("LevelMap", **fields)]}, c]}


def track_select_scene(track_list):
    tracks = [{"name": title, "SceneName": title + "Map", "price": price, "unlocked": price == 0, "BestScore": 0,
               "image": places.PICTURES[title], "place": title, "levelCount": len(levels)}
              for scene, title, price, _, levels in track_list]
    frame = places.track_frame(node, rect, image, label, button, bind, PANEL, MUTED, ORANGE, BLUE, GREEN)
    not_money = node("NotMoney", rect(stretch=True), image(None, [0, 0, 0, 0.6]), active=False, children=[
        node("Frame", rect((0.5, 0.5), (0, 0), (760, 360)), image("textures/ui/button.png", PANEL, border=40), children=[
            label("Title", "NOT ENOUGH MONEY", (0.5, 1), (0, -90), (700, 70), 46, RED),
            advert_offer("Advert Offer", "Canvas/NotMoney/Frame/Advert Offer", (0.5, 0.5), (0, 10), (560, 80),
                         font_size=30),
            button("Ok", "OK", (0.5, 0), (0, 60), (260, 90), [bind("Panels", "MainUtility", "SetFalse", "Canvas/NotMoney")], BLUE)])])
    money = node("MoneyBox", rect((1, 1), (-40, -30), (420, 90), pivot=(1, 1)), image("textures/ui/button.png", DARK), children=[
        label("Money", "5000 $", (0.5, 0.5), (0, 0), (400, 70), 42, ORANGE)])
    offer = advert_offer("Advert Offer", "Canvas/Advert Offer", (1, 1), (-40, -135), (420, 70), font_size=22)
    offer["components"][0]["fields"]["pivot"] = [1, 1]
    back = button("Back", "GARAGE", (0, 1), (40, -30), (300, 90), [bind("Screen", "RaceSelection", "Back"),
                                                                     bind("Screen", "MainMenu", "LoadLevel", "Garage")],
                  PANEL, "textures/icons/icon_back.png", 32)
    back["components"][0]["fields"]["pivot"] = [0, 1]
    title = label("Title", "CHOOSE A TRACK", (0.5, 1), (0, -60), (900, 80), 52)
    c = node("Canvas", rect(stretch=True), comp("Canvas", sortingOrder=10),
             comp("CanvasScaler", uiScaleMode=1, referenceResolution=[1920, 1080], screenMatchMode=1, matchWidthOrHeight=0.5),
             comp("GraphicRaycaster"), children=[title, money, offer, back, frame, not_money])
    screen = {"name": "Screen", "components": [
        comp("AudioSource", playOnAwake=False),
        comp("RaceSelection", track=tracks, TrackName="Canvas/Frame/Name", TrackPrice="Canvas/Frame/Price",
             StateText="Canvas/Frame/State", BestScoreText="Canvas/Frame/BestRow/Best", Buy="Canvas/Frame/Buy",
             Select="Canvas/Frame/Select", NotMoney="Canvas/NotMoney", MoneyText="Canvas/MoneyBox/Money",
             ButtonSound="audio/ui_click.wav", BuySound="audio/ui_buy.wav", NotMoneySound="audio/ui_refusal.wav",
             ShowLoadingScreen=False, TrackImage="Canvas/Frame/Picture"),
        comp("MainMenu")]}
    cam = {"name": "Main Camera", "tag": "MainCamera", "position": [4.6, 2.1, -6.2], "rotation": [11, -36, 0],
           "components": [comp("Camera", fieldOfView=42)]}
    sun = {"name": "Sun", "rotation": [48, -30, 0], "components": [comp("Light", type=0, intensity=1.15)]}
    ground = {"name": "Ground", "scale": [6, 1, 6], "components": [comp("MeshRenderer", mesh="Plane",
              material={"textures": {"_MainTex": "textures/ground/ground_asphalt.png"}, "scales": {"_MainTex": [12, 12]}})]}
    car = {"name": "Car", "model": "models/cars/coupe.glb", "rotation": [0, 150, 0]}
    panels = {"name": "Panels", "components": [comp("MainUtility", developerKeys=False)]}
    return {"objects": [cam, sun, ground, car, screen, panels, c, house_advert("coupe")]}


def extra_day_levels():
    """Level files (the editor's EXPORT) added after the built-in day levels."""
    folder = os.path.join(HERE, "day_levels")
    if not os.path.isdir(folder):
        return []
    return [read_level(open(os.path.join(folder, f), encoding="utf-8").read())
            for f in sorted(os.listdir(folder)) if f.endswith(".json")]


def autopilot_script(scene, place, levels, figures, car_key):
    """Every level of a place driven by the autopilot, with every car: three stars,
    every ring passed in order, no counted hit; the last level's NEXT LEVEL leads
    back to the map. Each level is loaded on its own, so one that fails does not
    hide how the others went."""
    prefix = place + "." if place else ""
    map_name = (place + "Map") if place else ("DayMapClassic" if scene == "Day_Scene" else "DayMap")
    lines = ["# Written by tools/scenes/levels.py: the autopilot drives every level of %s with every car:" % scene,
             "# three stars, every checkpoint in order, no counted hit."]
    for car, title in enumerate(CLASSIC_CARS):
        lines += ["", "# %s" % title[len("Car_"):], "store clear", "store set int %s %d" % (car_key, car)]
        for i, lv in enumerate(levels):
            path = "Level %d" % (i + 1)
            fig = figures[layout_key(lv)]
            lines += ["", "# %s: %s" % (path, lv["name"]), "store set int Coins 0",
                      "store set int %sLevelNum %d" % (prefix, i + 1),
                      "store set int %sLevelID %d" % (prefix, i), "load " + scene, "frames 2",
                      'expect active "%s" true' % path, "expect exists " + title, "autopilot on",
                      "wait %d" % int(math.ceil(fig["seconds"] * 1.5 + 8)),
                      "expect active Canvas/Finish true",
                      'expect field "%s/Manager" ParkingManager CollisionCount == 0' % path]
            rings = len(lv.get("checkpoints", []))
            if rings:
                lines.append('expect field "%s/Route" CheckpointManager currentCheckpoint == %d' % (path, rings))
            lines += ["expect store int %sStar%d == 3" % (prefix, i), "expect active Canvas/Finish/Frame/Stars3 true",
                      "expect store int Coins == %d" % lv.get("award", 100 + 25 * i),
                      "expect store int %sLevelNum == %d" % (prefix, i + 2)]
        lines += ["click Canvas/Finish/Frame/Continue", "frames 2", "expect scene " + map_name,
                  "expect active Canvas/AllDone true", "expect store int TotalCollisions == 0",
                  "expect store int TotalFailed == 0"]
    return "\n".join(lines) + "\n"


def write_autopilot_scripts(order, proof):
    """One script per place (the day lot from both garages) in tests/scripts."""
    out = os.path.join(ROOT, "tests", "scripts")
    if not os.path.isdir(out):
        return 0
    jobs = [("Day_Scene", "", order[0][2], "CarID")] + [(scene, place, lvs, "CarSelected") for place, scene, lvs in order]
    for scene, place, levels, car_key in jobs:
        name = "parking_autopilot_%s.txt" % scene.lower().replace("track_", "")
        with open(os.path.join(out, name), "w") as f:
            f.write(autopilot_script(scene, place, levels, proof[place or "Day"], car_key))
    return len(jobs)


def fullest(levels):
    """The level with the most parked cars (then the most props): the heaviest frame of its place."""
    return max(range(len(levels)), key=lambda i: (len(levels[i].get("parked", [])), len(levels[i].get("props", [])), -i))


def budget_script(scene, place, levels):
    """The renderer's figures along the autopilot's drive on a place's fullest level,
    from the chase camera and then the top camera; bench/frame_budget.sh keeps the worst."""
    i = fullest(levels)
    lv = levels[i]
    prefix = place + "." if place else ""
    tag = place.lower() if place else "day_lot"
    path = "Level %d" % (i + 1)
    stats = ["wait 2", "print stats"]
    lines = ["# Written by tools/scenes/levels.py: the renderer's figures on %s's \"%s\" (%d parked cars)," %
             (scene, lv["name"], len(lv.get("parked", []))),
             "# the fullest level of its place, along the autopilot's drive from the chase camera, then the top one.",
             "# Run by bench/frame_budget.sh, which keeps the worst figures and the peak memory.",
             "store clear", "store set int CarSelected 0",
             "store set int %sLevelNum %d" % (prefix, i + 1), "store set int %sLevelID %d" % (prefix, i),
             "load " + scene, "frames 3", 'expect active "%s" true' % path, "print stats",
             "screenshot frame_%s_chase_start.png" % tag, "autopilot on"]
    lines += stats * 6 + ["screenshot frame_%s_chase.png" % tag,
                          "call Cameras CameraManager NextCam", "call Cameras CameraManager NextCam", "frames 3",
                          "expect field CameraRig/Camera-Top Camera enabled == true", "print stats",
                          "screenshot frame_%s_top.png" % tag] + stats * 5
    return "\n".join(lines) + "\n"


def write_budget_scripts(order):
    """One frame-budget script per place in bench/scripts, so a new level order keeps them aimed."""
    out = os.path.join(ROOT, "bench", "scripts")
    if not os.path.isdir(out):
        return 0
    for place, scene, levels in order:
        name = "fullest_%s.txt" % (place.lower() if place else "day_lot")
        with open(os.path.join(out, name), "w") as f:
            f.write(budget_script(scene, place, levels))
    return len(order)


def load_car_boxes():
    import json
    m = json.load(open(os.path.join(ROOT, "assets", "models", "cars", "manifest.json")))
    for c in m["cars"]:
        CAR_BOX[c["id"]] = c


# ---- levels proven by the planner ---------------------------------------------------
#
# Every level is planned in the headless game, with every car, from the car's
# spawn through the checkpoints into the bay. What the planner found is kept
# in PROOF, keyed by the level's layout, so a plain run of the generator (the
# house check has no game to run) writes the same scenes; a level whose
# layout is not in PROOF is refused until `--prove EXE` has planned it.

PROOF = os.path.join(HERE, "level_proof.json")
# What a level's difficulty is made of: the worst over the cars.
FIGURES = ("length", "reversals", "backwards", "clearance", "seconds")


def layout_key(lv):
    import hashlib
    import json
    keep = {k: v for k, v in lv.items() if k not in ("name", "award", "clock", "margin", "route", "night")}
    return hashlib.sha1(json.dumps(keep, sort_keys=True).encode()).hexdigest()[:16]


def load_proof():
    import json
    if not os.path.exists(PROOF):
        return {}
    with open(PROOF, encoding="utf-8") as f:
        return json.load(f)


def save_proof(proof):
    import json
    with open(PROOF, "w", encoding="utf-8") as f:
        json.dump(proof, f, indent=1, sort_keys=True)
        f.write("\n")


def difficulty(fig, trailer=False):
    """Longer routes, tighter gaps and above all driving backwards make a harder level: a
    stretch in reverse (even one straight into the bay) weighs as much as 60 m of road, so
    a new player meets the forward levels first. The planner finds a tow as easy as a drive,
    but a player does not: with a trailer every metre of road counts twice, which puts the
    first tow after a dozen plain levels and spreads the longer tows out behind it."""
    road = fig["length"] * (2 if trailer else 1)
    return (road / 20 + 3 * fig.get("backwards", 0) + 1.5 * fig["reversals"] +
            1 / max(fig["clearance"], 0.1))


def ordered(levels, figures):
    """The levels easiest first; `figures` maps a layout key to what the planner found."""
    def rank(lv):
        return round(difficulty(figures[layout_key(lv)], lv.get("trailer", False)), 3), lv["name"]
    return sorted(levels, key=rank)


def clock_minutes(lv, fig):
    """A clock's whole minutes from the planner's drive time and the level's margin.
    The clock starts at M:59 and every minute after the first lasts 59 seconds."""
    want = fig["seconds"] * lv.get("margin", 1.6)
    return max(0, int(math.ceil(want / 59.0)) - 1)


def with_clock(lv, fig):
    out = dict(lv)
    clock = lv.get("clock")
    # A stopwatch has no minutes, and a level file keeps its own.
    if clock and clock[0] != "timer" and len(clock) == 1:
        out["clock"] = (clock[0], clock_minutes(lv, fig))
    return out


def place_levels():
    """(place, scene, levels) for every place the generator proves."""
    return [("", "Day_Lot", DAY_LEVELS)] + [(title, scene, lv) for scene, title, _, _, lv in TRACKS]


def proving_script(scene, place, levels, cars):
    key = place + ".LevelID" if place else "LevelID"
    lines = ["store clear"]
    for car in range(cars):
        lines.append("store set int CarSelected %d" % car)
        for i in range(len(levels)):
            lines += ["store set int %s %d" % (key, i), "load " + scene, "frames 2", "autopilot plan"]
    return "\n".join(lines) + "\n"


def prove(exe, plan):
    """Plans every level of every place with every car in the headless game.
    `plan` is [(place, scene, levels as written)]. Returns ({place: {key: figures}}, failures)."""
    import subprocess
    import tempfile
    cars = len(TUNING_CARS)
    found, failures = {}, []
    with tempfile.TemporaryDirectory(prefix="prove-levels-") as tmp:
        runs = []
        for place, scene, levels in plan:
            script = os.path.join(tmp, scene + ".txt")
            with open(script, "w") as f:
                f.write(proving_script(scene, place, levels, cars))
            cmd = exe + ["--headless", "--data-dir", os.path.join(tmp, scene), "--seed", "1", "--script", script]
            runs.append((place, scene, levels, subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                                                text=True)))
        for place, scene, levels, proc in runs:
            out, err = proc.communicate()
            lines = [l[len("plan: "):] for l in out.splitlines() if l.startswith("plan: ")]
            if proc.returncode != 0 or len(lines) != cars * len(levels):
                failures.append("%s: the headless game stopped (exit %d):\n%s%s" %
                                (scene, proc.returncode, out[-2000:], err[-2000:]))
                continue
            figs = found.setdefault(place, {})
            for n, line in enumerate(lines):
                car, i = divmod(n, len(levels))
                lv = levels[i]
                if not line.startswith("solved "):
                    failures.append("%s level %d \"%s\" with the %s: no plan (%s)" %
                                    (scene, i + 1, lv["name"], TUNING_NAMES[car], line))
                    continue
                words = line.split()
                got = {words[k]: float(words[k + 1]) for k in range(1, len(words) - 1, 2)}
                fig = figs.setdefault(layout_key(lv), {"name": lv["name"], "length": 0, "reversals": 0,
                                                       "backwards": 0, "clearance": 1e9, "seconds": 0})
                fig["length"] = max(fig["length"], round(got["length"], 1))
                fig["reversals"] = max(fig["reversals"], int(got["reversals"]))
                fig["backwards"] = max(fig["backwards"], int(got["backwards"]))
                fig["clearance"] = min(fig["clearance"], round(got["clearance"], 2))
                fig["seconds"] = max(fig["seconds"], round(got["seconds"], 1))
    return found, failures


def unproven(proof):
    out = []
    for place, scene, levels in place_levels():
        known = proof.get(place or "Day", {})
        out += ["%s \"%s\"" % (scene, lv["name"]) for lv in levels if layout_key(lv) not in known]
    return out


def write_all(proof):
    """Writes every level scene, map and script from the planner's figures in `proof`.
    Returns the order written, [(place, scene, levels)]."""
    day_figs = proof.get("Day", {})
    day = [with_clock(lv, day_figs[layout_key(lv)]) for lv in ordered(DAY_LEVELS, day_figs)]
    night_from = len(day) - len(day) // 4
    for i, lv in enumerate(day):
        lv["night"] = i >= night_from
    write("Day_Scene", level_scene(day, "classic", garage="VehicleGarage", map_name="DayMapClassic"))
    write("Day_Lot", level_scene(day, "tuning", map_name="DayMap"))
    for map_name, scene, back in DAY_PLACES:
        write(map_name, map_scene("Day lot", "", scene, day, back))
    order = [("", "Day_Lot", day)]
    tracks = []
    for scene, title, price, ground, levels in TRACKS:
        figs = proof.get(title, {})
        lvs = [with_clock(lv, figs[layout_key(lv)]) for lv in ordered(levels, figs)]
        tracks.append((scene, title, price, ground, lvs))
        write(scene, level_scene(lvs, "tuning", ground, place=title, map_name=title + "Map"))
        write(title + "Map", map_scene(title, title, scene, lvs, "TrackSelect"))
        order.append((title, scene, lvs))
    write("TrackSelect", track_select_scene(tracks))
    return order


def provisional(proof):
    """Figures for levels not proven yet, so their scenes can be written and planned."""
    out = {k: dict(v) for k, v in proof.items()}
    for place, _, levels in place_levels():
        figs = out.setdefault(place or "Day", {})
        for lv in levels:
            figs.setdefault(layout_key(lv), {"name": lv["name"], "length": 999, "reversals": 0, "backwards": 0,
                                             "clearance": 1, "seconds": 1800})
    return out


def check(exe, proof):
    """Plans the scenes as committed and holds them to the kept figures."""
    plan = [(place, scene, [with_clock(lv, proof[place or "Day"][layout_key(lv)])
                            for lv in ordered(levels, proof[place or "Day"])])
            for place, scene, levels in place_levels()]
    found, failures = prove(exe, plan)
    for place, scene, levels in plan:
        for lv in levels:
            k = layout_key(lv)
            was, now = proof[place or "Day"][k], found.get(place, {}).get(k)
            if not now:
                continue
            # Another compiler or machine may plan a little differently; a
            # level that changed its nature needs proving again.
            if (abs(now["length"] - was["length"]) > 0.2 * was["length"] + 2 or
                    abs(now["reversals"] - was["reversals"]) > 2 or
                    abs(now["backwards"] - was.get("backwards", 0)) > 2 or
                    abs(now["clearance"] - was["clearance"]) > 0.2):
                failures.append("%s \"%s\": planned %s, kept %s; run levels.py --prove" %
                                (scene, lv["name"], now, was))
    return failures


def main(argv):
    import argparse
    ap = argparse.ArgumentParser(description="Writes the parking level scenes.")
    ap.add_argument("--prove", metavar="EXE", help="plan every level with the game EXE (headless) and keep the figures")
    ap.add_argument("--check", metavar="EXE", help="plan the committed scenes with EXE and hold them to the kept figures")
    args = ap.parse_args(argv)
    load_car_boxes()
    DAY_LEVELS.extend(extra_day_levels())
    proof = load_proof()
    if args.check:
        missing = unproven(proof)
        failures = ["not proven: " + m for m in missing] or check([args.check], proof)
        for f in failures:
            print("levels:", f)
        if failures:
            return 1
        print("levels: every level of every place is planned with every car, as kept")
        return 0
    if args.prove:
        plan = write_all(provisional(proof))
        found, failures = prove([args.prove], plan)
        if failures:
            for f in failures:
                print("levels:", f)
            print("levels: %d level(s) cannot be solved; nothing is kept" % len(failures))
            return 1
        proof = {(place or "Day"): found[place] for place, _, _ in place_levels()}
        save_proof(proof)
    missing = unproven(proof)
    if missing:
        for m in missing:
            print("levels: not proven:", m)
        print("levels: run python3 tools/scenes/levels.py --prove build/parking-run")
        return 1
    bay_outline_texture()
    order = write_all(proof)
    scripts = write_autopilot_scripts(order, proof)
    write_budget_scripts(order)
    print("wrote Day_Scene, Day_Lot, %d tracks, their maps, TrackSelect and %d autopilot scripts" % (len(TRACKS), scripts))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
