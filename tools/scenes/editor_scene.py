#!/usr/bin/env python3
"""MY LEVELS (on every level map): the list of the player's own levels, the
level editor (the lot seen from above, the tools down the left, the actions
down the right, the message at the foot) and the scene that plays them.
Writes assets/scenes/MyLevels.json, LevelEditor.json and MyLevel.json."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from profile_scenes import (BLUE, GREEN, MUTED, ORANGE, PANEL, RED, bind, button, canvas, image,  # noqa: E402
                            label, node, rect, write)

import levels  # noqa: E402

ED = "Editor"
LIST_SCENE = "MyLevels"
# Off the lot's far side: one of each thing a level file may place, which the
# game copies to where the level puts them and then takes away.
PLACEHOLDER_Z = 70
PLACEHOLDER = dict(name="My level", spawn=(0, -30, 0), bay=(0, 10, 0),
                   cones=[(0, PLACEHOLDER_Z)], barriers=[(4, PLACEHOLDER_Z, 0)], bollards=[(8, PLACEHOLDER_Z)],
                   parked=[(12 + 4 * i, PLACEHOLDER_Z, 0, m) for i, m in enumerate(
                       ["hatchback", "saloon", "coupe", "suv", "pickup", "sports"])],
                   checkpoints=[(-6, PLACEHOLDER_Z)], route=[])
TOOLS = [("SPAWN", "spawn"), ("BAY", "bay"), ("CONE", "cone"), ("BARRIER", "barrier"), ("BOLLARD", "bollard"),
         ("PARKED CAR", "parked"), ("CHECKPOINT", "checkpoint")]


def comp(t, **f):
    return {"type": t, "fields": f} if f else {"type": t}


def column(x_anchor, x, entries):
    out = []
    for i, (name, caption, clicks, color) in enumerate(entries):
        b = button(name, caption, (x_anchor, 1), (x, -118 - i * 49), (200, 44), clicks, color, font_size=20)
        out.append(b)
    return out


def editor_scene():
    cam = {"name": "Top Camera", "tag": "MainCamera", "position": [0, 80, 0], "rotation": [90, 0, 0],
           "components": [comp("Camera", orthographic=True, orthographicSize=36, fieldOfView=40)]}
    sun = {"name": "Sun", "rotation": [50, -35, 0], "components": [comp("Light", type=0, intensity=1.1)]}
    ground = {"name": "Ground", "scale": [10, 1, 10], "components": [
        comp("MeshRenderer", mesh="Plane", castShadows=False,
             material={"textures": {"_MainTex": "textures/ground/ground_asphalt.png"}, "scales": {"_MainTex": [60, 60]},
                       "floats": {"_Glossiness": 0.1}})]}
    tools = [("Tool " + cap.title(), cap, [bind(ED, "LevelEditor", "SetTool", t)], PANEL) for cap, t in TOOLS]
    tools += [("Turn Left", "TURN -15", [bind(ED, "LevelEditor", "Rotate", -15)], PANEL),
              ("Turn Right", "TURN +15", [bind(ED, "LevelEditor", "Rotate", 15)], PANEL),
              ("Delete", "DELETE", [bind(ED, "LevelEditor", "Delete")], RED)]
    actions = [("Bay Straight", "STRAIGHT BAY", [bind(ED, "LevelEditor", "SetBayKind", "straight")], PANEL),
               ("Bay Angled", "ANGLED BAY", [bind(ED, "LevelEditor", "SetBayKind", "angled")], PANEL),
               ("Bay Parallel", "PARALLEL BAY", [bind(ED, "LevelEditor", "SetBayKind", "parallel")], PANEL),
               ("Clock", "CLOCK", [bind(ED, "LevelEditor", "NextClock")], PANEL),
               ("Minute Up", "MINUTE +1", [bind(ED, "LevelEditor", "ChangeMinutes", 1)], PANEL),
               ("Minute Down", "MINUTE -1", [bind(ED, "LevelEditor", "ChangeMinutes", -1)], PANEL),
               ("Test", "TEST", [bind(ED, "LevelEditor", "Test")], ORANGE),
               ("Save", "SAVE", [bind(ED, "LevelEditor", "Save")], GREEN),
               ("Export", "EXPORT", [bind(ED, "LevelEditor", "Export")], BLUE),
               ("Import", "IMPORT", [bind(ED, "LevelEditor", "Import", 0)], BLUE),
               ("New", "NEW", [bind(ED, "LevelEditor", "New")], PANEL),
               ("Back", "BACK", [bind(ED, "LevelEditor", "Back")], PANEL)]
    ui = canvas("Canvas", [
        label("Title", "MY LEVELS  -  EDITOR", (0.5, 1), (0, -40), (800, 60), 34),
        label("Hint", "Tap to place or pick, drag to move, two fingers (or Q / E) to turn", (0.5, 1), (0, -88),
              (800, 30), 18, MUTED, bold=False),
        label("Message", "", (0.5, 0), (0, 30), (900, 40), 24, ORANGE),
    ] + column(0, 120, tools) + column(1, -120, actions), order=10)
    editor = {"name": ED, "components": [comp("LevelEditor", Message="Canvas/Message", cars=levels.TUNING_CARS,
                                              topCamera={"ref": "Top Camera", "component": "Camera"})]}
    return {"objects": [cam, sun, ground, editor, ui]}


LIST = "List"


def centred_left(obj):
    """Pinned by its left edge: a name grows to the right, clear of the stars."""
    obj["components"][0]["fields"]["pivot"] = [0, 0.5]
    return obj
ROWS = 6


def list_scene():
    """MY LEVELS: a page of the player's levels, each with its stars, best time, PLAY and EDIT."""
    rows = []
    for r in range(ROWS):
        y = -150 - r * 86
        rows.append(node("Row%d" % (r + 1), rect((0.5, 1), (0, y), (1060, 76)), image("textures/ui/button.png", PANEL),
                         children=[
                             centred_left(label("Name", "", (0, 0.5), (24, 0), (440, 60), 26, align=3)),
                             label("Stars", "\u2606\u2606\u2606", (0.5, 0.5), (30, 0), (150, 60), 32, ORANGE),
                             label("Best", "BEST -", (0.5, 0.5), (190, 0), (170, 60), 22, MUTED, bold=False),
                             button("Play", "PLAY", (1, 0.5), (-180, 0), (130, 58), [bind(LIST, "MyLevelList", "Play", r)],
                                    GREEN, font_size=24),
                             button("Edit", "EDIT", (1, 0.5), (-65, 0), (90, 58), [bind(LIST, "MyLevelList", "Edit", r)],
                                    BLUE, font_size=24)]))
    ui = canvas("Canvas", [
        node("Backdrop", rect(stretch=True), image(None, [0.07, 0.09, 0.13, 1], raycast=False)),
        label("Title", "MY LEVELS", (0.5, 1), (0, -50), (800, 64), 40),
        label("Empty", "No levels of yours yet: NEW LEVEL opens the editor", (0.5, 0.5), (0, 40), (900, 50), 26,
              MUTED, bold=False),
        node("Rows", rect(stretch=True), children=rows),
        button("Back", "BACK", (0, 0), (120, 50), (200, 60), [bind(LIST, "MyLevelList", "Back")], PANEL, font_size=26),
        button("Previous", "<", (0.5, 0), (-120, 50), (80, 60), [bind(LIST, "MyLevelList", "PreviousPage")], PANEL,
               font_size=30),
        label("Page", "1 / 1", (0.5, 0), (0, 50), (140, 60), 26, MUTED),
        button("Next", ">", (0.5, 0), (120, 50), (80, 60), [bind(LIST, "MyLevelList", "NextPage")], PANEL, font_size=30),
        button("New", "NEW LEVEL", (1, 0), (-150, 50), (260, 60), [bind(LIST, "MyLevelList", "New")], ORANGE,
               font_size=26),
    ], order=10)
    screen = {"name": LIST, "components": [comp("MyLevelList", Empty="Canvas/Empty", PageText="Canvas/Page",
                                                Rows=["Canvas/Rows/Row%d" % (r + 1) for r in range(ROWS)])]}
    cam = {"name": "Main Camera", "tag": "MainCamera", "components": [comp("Camera", fieldOfView=50)]}
    return {"objects": [cam, screen, ui]}


def clock_labels():
    """The countdown's and the stopwatch's labels as the game's levels have them, for the level to switch on."""
    out = []
    for clock, name in ((("timedown", 0), "Countdown"), (("timer",), "Stopwatch")):
        root = levels.level_root(0, dict(PLACEHOLDER, clock=clock), "tuning", "MyLevels")
        hud = next(k for k in root["children"] if k["name"] == "HUD")
        part = next(k for k in hud["children"] if k["name"] == name)
        part["active"] = False
        out.append(part)
    return out


def my_level_scene():
    """A level of the player's own: the day lot with one level whose things the game lays out from the file."""
    doc = levels.level_scene([PLACEHOLDER], "tuning", place="MyLevels", map_name=LIST_SCENE)
    root = next(o for o in doc["objects"] if o["name"] == "Level 1")
    next(k for k in root["children"] if k["name"] == "HUD")["children"] += clock_labels()
    doc["objects"].insert(0, {"name": "Builder", "components": [comp("MyLevelBuilder", level="Level 1"),
                                                                comp("MyLevelBest")]})
    return doc


if __name__ == "__main__":
    levels.load_car_boxes()
    write(LIST_SCENE, list_scene())
    write("LevelEditor", editor_scene())
    write("MyLevel", my_level_scene())
    print("wrote %s, LevelEditor and MyLevel" % LIST_SCENE)
