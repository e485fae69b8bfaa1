#!/usr/bin/env python3
"""The level editor (MY LEVELS on every level map): the lot seen from above,
the tools down the left, the actions down the right, the message at the foot.
Writes assets/scenes/LevelEditor.json."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from profile_scenes import (BLUE, GREEN, MUTED, ORANGE, PANEL, RED, bind, button, canvas, label,  # noqa: E402
                            node, rect, write)

import levels  # noqa: E402

ED = "Editor"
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
        b = button(name, caption, (x_anchor, 1), (x, -130 - i * 56), (200, 50), clicks, color, font_size=22)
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
               ("Clock None", "NO CLOCK", [bind(ED, "LevelEditor", "SetClock", "none")], PANEL),
               ("Clock Limit", "TIME LIMIT", [bind(ED, "LevelEditor", "SetClock", "limit")], PANEL),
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
    editor = {"name": ED, "components": [comp("LevelEditor", Message="Canvas/Message",
                                              topCamera={"ref": "Top Camera", "component": "Camera"})]}
    return {"objects": [cam, sun, ground, editor, ui]}


def my_level_scene():
    """A level of the player's own: the day lot with one level whose things the game lays out from the file."""
    doc = levels.level_scene([PLACEHOLDER], "tuning", place="MyLevels", map_name="DayMap")
    doc["objects"].insert(0, {"name": "Builder", "components": [comp("MyLevelBuilder", level="Level 1")]})
    return doc


if __name__ == "__main__":
    levels.load_car_boxes()
    write("LevelEditor", editor_scene())
    write("MyLevel", my_level_scene())
    print("wrote LevelEditor and MyLevel")
