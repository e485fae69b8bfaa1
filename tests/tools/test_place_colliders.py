#!/usr/bin/env python3
"""A player hits what they see: in every level scene, each prop a car can
reach (standing on the lot, within the edges' colliders and outside the
areas fenced off inside them, like the harbour's basin) carries colliders,
and each of its collider boxes stays inside the prop's own outline, so no
wall of air stands round it. Props beyond the edges need none.

Reads the committed scenes and models; exits 1 with one line per fault.
"""
import json
import math
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools"))
sys.path.insert(0, os.path.join(ROOT, "tools", "scenes"))
from assetlib import glb  # noqa: E402
import places  # noqa: E402

# Each level scene with the place whose edges bound it.
SCENES = {"Day_Lot": "", "Day_Scene": "", "Track_Harbour": "Harbour", "Track_Airfield": "Airfield",
          "Track_Quarry": "Quarry"}
# How far a collider may stand proud of the model's outline (bevels, rounding).
SLACK = 0.12
_bounds = {}


def model_box(path):
    """The model's axis-aligned bounds in its own frame: (min, max)."""
    if path not in _bounds:
        doc, binc = glb.read(os.path.join(ROOT, "assets", path))
        lo, hi = [1e9] * 3, [-1e9] * 3
        for i, _, fn, _ in glb.world_nodes(doc):
            nd = doc["nodes"][i]
            if "mesh" not in nd:
                continue
            for prim in doc["meshes"][nd["mesh"]]["primitives"]:
                for p in glb.accessor_data(doc, binc, prim["attributes"]["POSITION"]):
                    q = fn(p)
                    lo = [min(a, b) for a, b in zip(lo, q)]
                    hi = [max(a, b) for a, b in zip(hi, q)]
        _bounds[path] = (lo, hi)
    return _bounds[path]


def boxes(obj):
    """Collider boxes of an object and its unmodelled children, in the object's frame."""
    out = []
    for c in obj.get("components", []):
        if c["type"] == "BoxCollider" and not c.get("fields", {}).get("isTrigger"):
            f = c.get("fields", {})
            out.append((f.get("center", [0, 0, 0]), f.get("size", [1, 1, 1])))
    for ch in obj.get("children", []):
        if "model" not in ch and ch.get("position", [0, 0, 0]) == [0, 0, 0] and not ch.get("rotation"):
            out += boxes(ch)
    return out


def world_xz(parents, obj):
    """The object's position on the ground and its yaw, through its parents (yaw-only)."""
    x = z = yaw = 0.0
    for o in parents + [obj]:
        px, _, pz = o.get("position", [0, 0, 0])
        a = math.radians(yaw)
        x, z = x + px * math.cos(a) + pz * math.sin(a), z - px * math.sin(a) + pz * math.cos(a)
        yaw += o.get("rotation", [0, 0, 0])[1]
    return x, z, yaw


def in_line(parents, obj):
    """Whether a sibling edge line (a row's one collider, named "...Line") covers the prop."""
    if not parents:
        return False
    x, z, _ = world_xz(parents, obj)
    for sib in parents[-1].get("children", []):
        if not sib.get("name", "").endswith("Line"):
            continue
        lx, lz, yaw = world_xz(parents, sib)
        a = math.radians(yaw)
        dx, dz = x - lx, z - lz
        u, v = dx * math.cos(a) - dz * math.sin(a), dx * math.sin(a) + dz * math.cos(a)
        for centre, size in boxes(sib):
            if abs(u - centre[0]) <= size[0] / 2 + 0.3 and abs(v - centre[2]) <= size[2] / 2 + 0.3:
                return True
    return False


def reachable(parents, obj, bounds, holes):
    x, z, _ = world_xz(parents, obj)
    x0, x1, z0, z1 = bounds
    on_ground = sum(o.get("position", [0, 0, 0])[1] for o in parents + [obj]) < 0.5
    inside = x0 + 0.2 < x < x1 - 0.2 and z0 + 0.2 < z < z1 - 0.2
    behind_rail = any(h0 - 0.2 <= x <= h1 + 0.2 and k0 - 0.2 <= z <= k1 + 0.2 for h0, h1, k0, k1 in holes)
    return on_ground and inside and not behind_rail


def check_scene(name):
    faults = []
    bounds = places.lot_bounds(SCENES[name])
    holes = places.lot_holes(SCENES[name])
    doc = json.load(open(os.path.join(ROOT, "assets", "scenes", name + ".json")))

    def visit(obj, parents):
        if obj.get("name", "").startswith("Level "):
            return  # the levels' own cones, cars and bays carry their colliders by construction
        model = obj.get("model")
        if model and "/props/" in model and reachable(parents, obj, bounds, holes):
            own = boxes(obj)
            where = "/".join(o["name"] for o in parents + [obj])
            if not own and not in_line(parents, obj):
                faults.append("%s: %s stands on the lot with no collider (%s)" % (name, where, model))
            lo, hi = model_box(model)
            for centre, size in own:
                for k, axis in enumerate("xyz"):
                    b0, b1 = centre[k] - size[k] / 2, centre[k] + size[k] / 2
                    if b0 < lo[k] - SLACK or b1 > hi[k] + SLACK:
                        faults.append("%s: %s collider spans %s %.2f..%.2f beyond the model's %.2f..%.2f"
                                      % (name, where, axis, b0, b1, lo[k], hi[k]))
        for ch in obj.get("children", []):
            visit(ch, parents + [obj])
    for o in doc["objects"]:
        visit(o, [])
    return faults


def main():
    faults = []
    for s in SCENES:
        faults += check_scene(s)
    for f in faults:
        print(f)
    print("place colliders: %d fault(s) in %d scenes" % (len(faults), len(SCENES)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
