#!/usr/bin/env python3
"""Verifies the generated asset tree: models parse and carry the node names
the game looks up, budgets hold, textures and audio have the agreed formats.

usage: python3 tools/check_assets.py [assets_dir]     (exit 1 on any failure)
"""
import json
import os
import struct
import sys
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from assetlib import glb, png  # noqa: E402

CAR_IDS = ["hatchback", "saloon", "coupe", "suv", "pickup", "sports"]
# The full-detail car (the player's and the garages' display cars; parked and
# distant cars are meant for the low-detail meshes). The count takes the
# stock wheels only: every kit wheel set and shop rim set starts hidden.
CAR_TRI_BUDGET = 21000
LEVEL_TRI_BUDGET = 150000
TREE_MB_LIMIT = 60
MAX_TEX = 1024
WHEELS = ["Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR"]
LAMPS = ["Lamp_Head_L", "Lamp_Head_R", "Lamp_Brake_L", "Lamp_Brake_R", "Lamp_Reverse_L", "Lamp_Reverse_R",
         "Lamp_Indicator_FL", "Lamp_Indicator_FR", "Lamp_Indicator_RL", "Lamp_Indicator_RR"]
KIT = (["FrontBumper_%d" % i for i in range(3)] + ["RearBumper_%d" % i for i in range(3)]
       + ["SideSkirt_%d" % i for i in range(3)] + ["Hood_%d" % i for i in range(3)] + ["Roof_%d" % i for i in range(3)]
       + ["Spoiler_%d" % i for i in range(4)] + ["WheelSet_%d" % i for i in range(4)])
ACCESSORIES = ["Rims_%d" % i for i in range(6)] + ["ShopSpoiler_%d" % i for i in range(4)] + ["Mirror_%d" % i for i in range(3)]
SHOWROOM = ["Door_L", "Door_R", "Hood", "Bumper_Front", "Bumper_Rear", "Engine", "Seat_L", "Seat_R"] + WHEELS
# A dense level: what the props must fit within together with two cars.
LEVEL_MIX = {"ground_tile": 36, "bay_marking": 40, "kerb": 80, "cone": 60, "barrier": 40, "bollard": 40,
             "wall_segment": 40, "building_office": 3, "building_shop": 3, "building_garage": 2,
             "building_warehouse": 2, "tree_round": 20, "tree_pine": 20, "lamp_post": 16, "checkpoint": 3,
             "trailer": 1}
ICONS = ["cars", "bodykit", "performance", "rims", "spoiler", "mirror", "paint", "livery", "suspension", "plate",
         "glass", "neon", "wheels", "steering", "throttle", "brake", "handbrake", "camera", "horn", "headlights",
         "nitro", "pause", "settings", "back", "coin", "star", "lock"]
AUDIO = ["engine_small_loop", "engine_big_loop", "engine_sports_loop", "gear_shift", "crash", "horn", "skid_loop",
         "alarm_loop", "ui_click", "ui_back", "ui_accept", "ui_buy", "ui_refusal", "fit_0", "fit_1", "fit_2",
         "spray_loop", "success", "failure", "showroom_light_on", "showroom_light_off", "showroom_explode",
         "showroom_color_wheel", "showroom_color_change", "ambient_city_loop"]


class Report:
    def __init__(self):
        self.fail = 0
        self.ok = 0

    def check(self, cond, msg):
        if cond:
            self.ok += 1
        else:
            self.fail += 1
            print("FAIL:", msg)
        return cond


class Model:
    """Parsed glb with per-node triangle counts and visibility."""

    def __init__(self, path):
        self.doc, self.bin = glb.read(path)
        d = self.doc
        self.nodes = d.get("nodes", [])
        self.parent = {}
        for i, n in enumerate(self.nodes):
            for c in n.get("children", []):
                self.parent[c] = i
        self.mesh_tris = []
        for m in d.get("meshes", []):
            t = 0
            for p in m["primitives"]:
                pos = d["accessors"][p["attributes"]["POSITION"]]
                idx = glb.accessor_data(d, self.bin, p["indices"])
                if idx and max(idx) >= pos["count"]:
                    raise ValueError("index out of range in mesh %s" % m.get("name"))
                if len(idx) % 3:
                    raise ValueError("index count not a multiple of 3")
                for a in p["attributes"].values():
                    glb.accessor_data(d, self.bin, a)  # bounds check
                t += len(idx) // 3
            self.mesh_tris.append(t)

    def names(self):
        return [n.get("name", "") for n in self.nodes]

    def index(self, name, under=None):
        for i, n in enumerate(self.nodes):
            if n.get("name") == name and (under is None or self.parent.get(i) == under):
                return i
        return None

    def children(self, i):
        return [self.nodes[c].get("name", "") for c in self.nodes[i].get("children", [])]

    def hidden(self, i):
        while i is not None:
            if (self.nodes[i].get("extras") or {}).get("hidden"):
                return True
            i = self.parent.get(i)
        return False

    def tris(self, visible_only=True, under=None):
        total = 0
        for i, n in enumerate(self.nodes):
            if "mesh" not in n or (visible_only and self.hidden(i)):
                continue
            if under is not None:
                j = i
                while j is not None and j != under:
                    j = self.parent.get(j)
                if j is None:
                    continue
            total += self.mesh_tris[n["mesh"]]
        return total

    def materials_of(self, i):
        n = self.nodes[i]
        if "mesh" not in n:
            return []
        mats = self.doc.get("materials", [])
        return [mats[p["material"]]["name"] for p in self.doc["meshes"][n["mesh"]]["primitives"]]

    def textures_ok(self):
        for im in self.doc.get("images", []):
            v = self.doc["bufferViews"][im["bufferView"]]
            data = self.bin[v.get("byteOffset", 0):v.get("byteOffset", 0) + v["byteLength"]]
            w, h = struct.unpack(">II", data[16:24])
            if w > MAX_TEX or h > MAX_TEX:
                return False
        return True


def check_car(r, path, cid, manifest):
    m = Model(path)
    names = m.names()
    for n in ["Body", "Glass", "Plate_Front", "Plate_Rear", "PlateText_Front", "PlateText_Rear", "Underglow",
              "SteeringWheel", "Interior", "BodyKit", "Accessories", "WindshieldDecal"] + LAMPS + WHEELS:
        r.check(n in names, "%s: node %s missing" % (cid, n))
    for i, n in enumerate(m.nodes):
        nm = n.get("name", "")
        if nm.startswith("Body") and nm != "BodyKit" and "mesh" in n:
            r.check(set(m.materials_of(i)) <= {"Paint", "Trim"} and "Paint" in m.materials_of(i),
                    "%s: %s must use Paint" % (cid, nm))
        if nm.startswith("PlateText_"):
            r.check("mesh" not in n, "%s: %s should be an empty anchor" % (cid, nm))
    for key, mat in (("Glass", "Glass"), ("Plate_Front", "Plate"), ("Underglow", "Neon"), ("Lamp_Head_L", "Lamp")):
        i = m.index(key)
        r.check(i is not None and mat in m.materials_of(i), "%s: %s material should be %s" % (cid, key, mat))
    for w in WHEELS:
        i = m.index(w, None)
        r.check(i is not None and set(m.children(i)) >= {"Tyre", "Rim"}, "%s: %s needs Tyre and Rim" % (cid, w))
    kit = m.index("BodyKit")
    kit_children = m.children(kit) if kit is not None else []
    for k in KIT:
        r.check(k in kit_children, "%s: BodyKit/%s missing" % (cid, k))
        if k.startswith("WheelSet_") and k in kit_children:
            ws = m.index(k, kit)
            r.check(set(m.children(ws)) == set(WHEELS), "%s: %s must hold the four wheels" % (cid, k))
        if k in kit_children and not k.endswith("_0"):
            r.check(m.hidden(m.index(k, kit)), "%s: %s should start hidden" % (cid, k))
    acc = m.index("Accessories")
    acc_children = m.children(acc) if acc is not None else []
    for k in ACCESSORIES:
        r.check(k in acc_children, "%s: Accessories/%s missing" % (cid, k))
    if "ShopSpoiler_0" in acc_children:
        r.check("mesh" not in m.nodes[m.index("ShopSpoiler_0", acc)], "%s: ShopSpoiler_0 must be empty" % cid)
    for k in acc_children:
        if k.startswith("Rims_"):
            r.check(len(m.children(m.index(k, acc))) == 4, "%s: %s should hold 4 rims" % (cid, k))
    vis = m.tris(True)
    r.check(vis <= CAR_TRI_BUDGET, "%s: %d visible triangles > %d" % (cid, vis, CAR_TRI_BUDGET))
    r.check(m.textures_ok(), "%s: embedded texture too large" % cid)
    # manifest wheel centres are the glb ones with x negated
    e = [c for c in manifest["cars"] if c["id"] == cid]
    if r.check(len(e) == 1, "%s: manifest entry missing" % cid):
        e = e[0]
        for w in WHEELS:
            t = m.nodes[m.index(w)].get("translation", [0, 0, 0])
            mw = e["wheels"][w]
            r.check(abs(mw[0] + t[0]) < 1e-3 and abs(mw[1] - t[1]) < 1e-3 and abs(mw[2] - t[2]) < 1e-3,
                    "%s: manifest %s disagrees with the model" % (cid, w))
        r.check(e["wheels"]["Wheel_FL"][0] < 0 < e["wheels"]["Wheel_FR"][0], "%s: engine-space left wheels must be at -X" % cid)
        for k in ("length", "width", "height", "wheelbase", "trackFront", "trackRear", "wheelRadius", "wheelWidth",
                  "rideHeight", "mass"):
            r.check(isinstance(e.get(k), (int, float)) and e[k] > 0, "%s: manifest %s" % (cid, k))
    return vis, m.tris(False)


def check_showroom(r, path):
    m = Model(path)
    names = m.names()
    for n in SHOWROOM:
        i = m.index(n)
        if r.check(i is not None, "showroom: node %s missing" % n):
            r.check(("Billboard_" + n) in m.children(i), "showroom: %s lacks Billboard_%s" % (n, n))
    return m.tris(True)


def png_size(path):
    w, h, bd, ct = png.read_header(path)
    return w, h


def check_textures(r, t):
    count = 0
    for root, _, files in os.walk(t):
        for f in files:
            if f.endswith(".png"):
                try:
                    w, h = png_size(os.path.join(root, f))
                    r.check(w <= MAX_TEX and h <= MAX_TEX, "texture %s is %dx%d" % (f, w, h))
                except ValueError as e:
                    r.check(False, str(e))
                count += 1

    def n_in(sub, prefix):
        d = os.path.join(t, sub)
        return len([f for f in os.listdir(d) if f.startswith(prefix)]) if os.path.isdir(d) else 0
    r.check(n_in("liveries", "livery_") >= 8, "need >= 8 liveries")
    r.check(n_in("plates", "plate_") >= 4, "need >= 4 plates")
    r.check(n_in("windscreen", "windscreen_0") >= 5, "need >= 5 windscreen decals")
    r.check(os.path.exists(os.path.join(t, "windscreen", "windscreen_none.png")), "transparent windscreen decal missing")
    for k in range(37):
        r.check(os.path.exists(os.path.join(t, "decals", "decal_%02d.png" % k)), "decal_%02d missing" % k)
    for i in ICONS:
        r.check(os.path.exists(os.path.join(t, "icons", "icon_%s.png" % i)), "icon_%s missing" % i)
    for cube in ("sky", "sky_blur"):
        for f in ("px", "nx", "py", "ny", "pz", "nz"):
            r.check(os.path.exists(os.path.join(t, "cubemap", cube, f + ".png")), "cube %s/%s missing" % (cube, f))
    r.check(n_in("avatars", "avatar_") >= 6, "need >= 6 avatars")
    for f in ("sprites/skid_mark.png", "sprites/glow.png", "sprites/cursor_brush.png", "sprites/cursor_decal.png",
              "ui/speedo_dial.png", "ui/speedo_needle.png", "ui/logo.png", "ui/panel.png", "ui/button.png"):
        r.check(os.path.exists(os.path.join(t, f)), "%s missing" % f)
    if os.path.exists(os.path.join(t, "decals", "decal_36.png")):
        with open(os.path.join(t, "decals", "decal_36.png"), "rb") as fh:
            w, h, ch, data = png.decode(fh.read())
        r.check(min(data) == 255, "decal_36 must be a plain white canvas")
    return count


def check_audio(r, a):
    n = 0
    for name in AUDIO:
        p = os.path.join(a, name + ".wav")
        if not r.check(os.path.exists(p), "audio %s missing" % name):
            continue
        with wave.open(p, "rb") as w:
            r.check(w.getframerate() == 44100 and w.getsampwidth() == 2 and w.getnchannels() == 1,
                    "%s: want 44.1 kHz 16-bit mono" % name)
            frames = w.readframes(w.getnframes())
        s = struct.unpack("<%dh" % (len(frames) // 2), frames)
        if name.endswith("_loop"):
            # wrap-around step must look like any other step of the signal
            steps = sorted(abs(s[i + 1] - s[i]) for i in range(len(s) - 1))
            p999 = steps[int(len(steps) * 0.999)] or 1
            r.check(abs(s[0] - s[-1]) <= p999, "%s: loop seam jumps %d (99.9th percentile step %d)" % (name, abs(s[0] - s[-1]), p999))
        n += 1
    music = os.path.join(a, "music")
    tracks = [f for f in os.listdir(music)] if os.path.isdir(music) else []
    r.check(len(tracks) >= 2, "need >= 2 music tracks")
    for f in tracks:
        with open(os.path.join(music, f), "rb") as fh:
            head = fh.read(4)
        r.check(head in (b"OggS", b"RIFF"), "music %s: unknown format" % f)
    return n + len(tracks)


def tree_size(d):
    return sum(os.path.getsize(os.path.join(rt, f)) for rt, _, fs in os.walk(d) for f in fs)


def main(argv):
    assets = argv[0] if argv else os.path.join(os.path.dirname(HERE), "assets")
    r = Report()
    cars_dir = os.path.join(assets, "models", "cars")
    try:
        with open(os.path.join(cars_dir, "manifest.json")) as f:
            manifest = json.load(f)
    except (OSError, ValueError) as e:
        r.check(False, "manifest.json: %s" % e)
        manifest = {"cars": []}
    car_tris = {}
    for cid in CAR_IDS:
        p = os.path.join(cars_dir, cid + ".glb")
        if r.check(os.path.exists(p), "car %s missing" % cid):
            try:
                car_tris[cid] = check_car(r, p, cid, manifest)
                print("car %-10s visible %6d tris (all parts %6d), %5.0f KB" % (cid, car_tris[cid][0], car_tris[cid][1], os.path.getsize(p) / 1024))
            except (ValueError, KeyError, struct.error) as e:
                r.check(False, "car %s: %s" % (cid, e))
    sp = os.path.join(assets, "models", "showroom_car.glb")
    if r.check(os.path.exists(sp), "showroom_car.glb missing"):
        t = check_showroom(r, sp)
        print("showroom car visible %d tris" % t)
    props = {}
    pd = os.path.join(assets, "models", "props")
    for f in sorted(os.listdir(pd)) if os.path.isdir(pd) else []:
        if f.endswith(".glb"):
            try:
                m = Model(os.path.join(pd, f))
                props[f[:-4]] = m.tris(False)
                r.check(m.textures_ok(), "prop %s: embedded texture too large" % f)
            except (ValueError, KeyError, struct.error) as e:
                r.check(False, "prop %s: %s" % (f, e))
    for name in LEVEL_MIX:
        r.check(name in props, "prop %s missing" % name)
    for name in ("turntable", "showroom_floor"):
        r.check(name in props, "prop %s missing" % name)
    trailer = os.path.join(pd, "trailer.glb")
    if os.path.exists(trailer):
        names = Model(trailer).names()
        for n in ("Wheel_L", "Wheel_R", "Lamp_Indicator_L", "Lamp_Indicator_R"):
            r.check(n in names, "trailer: %s missing" % n)
    level = sum(props.get(k, 0) * v for k, v in LEVEL_MIX.items())
    level += 2 * max([v[0] for v in car_tris.values()] or [0])
    print("dense level estimate: %d tris (budget %d)" % (level, LEVEL_TRI_BUDGET))
    r.check(level < LEVEL_TRI_BUDGET, "level estimate %d over budget" % level)
    nt = check_textures(r, os.path.join(assets, "textures"))
    na = check_audio(r, os.path.join(assets, "audio"))
    size = tree_size(assets) / 1e6
    print("textures %d, audio files %d, asset tree %.1f MB" % (nt, na, size))
    r.check(size < TREE_MB_LIMIT, "asset tree %.1f MB over %d MB" % (size, TREE_MB_LIMIT))
    print("%d checks passed, %d failed" % (r.ok, r.fail))
    return 1 if r.fail else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
