#!/usr/bin/env python3
"""Level files: the one description of a parking level that the game's level
editor writes (EXPORT) and this generator reads. See README, "Level files".

read_level(text) gives the dict levels.py builds a level from; write_level(dict)
gives the file text. A level file dropped into tools/scenes/day_levels/ is
added to the day lot's levels, after the built-in ones, when levels.py runs.
"""
import json
import math

FORMAT = "parking-level"
VERSION = 1
MAX_OBJECTS = 64
MAX_CHECKPOINTS = 16
MAX_COORD = 60.0
MODELS = ("hatchback", "saloon", "coupe", "suv", "pickup", "sports")


class LevelFileError(ValueError):
    pass


def _num(v, where, lo, hi):
    if isinstance(v, bool) or not isinstance(v, (int, float)) or not math.isfinite(v) or not lo <= v <= hi:
        raise LevelFileError("%s: not a number in [%g, %g]" % (where, lo, hi))
    return v


def _point(v, where, with_yaw):
    if not isinstance(v, list) or not 2 <= len(v) <= (3 if with_yaw else 2):
        raise LevelFileError("%s: not [x, z%s]" % (where, ", yaw" if with_yaw else ""))
    out = [_num(v[0], where + " x", -MAX_COORD, MAX_COORD), _num(v[1], where + " z", -MAX_COORD, MAX_COORD)]
    if len(v) == 3:
        out.append(_num(v[2], where + " yaw", -360, 720))
    return tuple(out)


def _list(doc, key, limit):
    v = doc.get(key, [])
    if not isinstance(v, list) or len(v) > limit:
        raise LevelFileError("%s: not a list of at most %d entries" % (key, limit))
    return v


def read_level(text):
    doc = json.loads(text)
    if not isinstance(doc, dict) or doc.get("format") != FORMAT:
        raise LevelFileError('not a level file (no "format": "%s")' % FORMAT)
    if doc.get("version") != VERSION:
        raise LevelFileError("level file version %r is not %d" % (doc.get("version"), VERSION))
    name = doc.get("name", "")
    if not isinstance(name, str) or len(name.encode()) > 40:
        raise LevelFileError("name: not a text of at most 40 bytes")
    lv = dict(name=name, spawn=_point(doc["spawn"], "spawn", True), bay=_point(doc["bay"], "bay", True))
    for key, with_yaw, limit in (("cones", False, MAX_OBJECTS), ("barriers", True, MAX_OBJECTS),
                                 ("bollards", False, MAX_OBJECTS), ("checkpoints", False, MAX_CHECKPOINTS)):
        pts = [_point(p, "%s[%d]" % (key, i), with_yaw) for i, p in enumerate(_list(doc, key, limit))]
        if pts:
            lv[key] = pts
    parked = []
    for i, p in enumerate(_list(doc, "parked", MAX_OBJECTS)):
        where = "parked[%d]" % i
        if not isinstance(p, list) or not 3 <= len(p) <= 4:
            raise LevelFileError(where + ": not [x, z, yaw] or [x, z, yaw, model]")
        car = _point(p[:3], where, True)
        if len(p) == 4:
            if p[3] not in MODELS:
                raise LevelFileError(where + ": names no car model of ours")
            car = car + (p[3],)
        parked.append(car)
    if parked:
        lv["parked"] = parked
    if "clock" in doc:
        c = doc["clock"]
        if c == ["timer"]:
            lv["clock"] = ("timer",)
        elif isinstance(c, list) and len(c) == 2 and c[0] in ("limit", "timedown") and isinstance(c[1], int):
            lv["clock"] = (c[0], int(_num(c[1], "clock minutes", 0, 30)))
        else:
            raise LevelFileError('clock: not ["limit", M], ["timedown", M] or ["timer"]')
    route = []
    for i, p in enumerate(_list(doc, "route", MAX_OBJECTS)):
        where = "route[%d]" % i
        if not isinstance(p, list) or not 3 <= len(p) <= 4 or (len(p) == 4 and p[3] != "rev"):
            raise LevelFileError(where + ': not [x, z, speed] or [x, z, speed, "rev"]')
        pt = (_num(p[0], where + " x", -MAX_COORD, MAX_COORD), _num(p[1], where + " z", -MAX_COORD, MAX_COORD),
              _num(p[2], where + " speed", 0.5, 15))
        route.append(pt + (("rev",) if len(p) == 4 else ()))
    lv["route"] = route
    if "award" in doc:
        if not isinstance(doc["award"], int) or isinstance(doc["award"], bool):
            raise LevelFileError("award: not a whole number")
        lv["award"] = int(_num(doc["award"], "award", 1, 10000))
    return lv


def write_level(lv):
    doc = {"format": FORMAT, "version": VERSION, "name": lv.get("name", ""),
           "spawn": list(lv["spawn"]), "bay": list(lv["bay"])}
    for key in ("cones", "barriers", "bollards", "parked", "checkpoints"):
        if lv.get(key):
            doc[key] = [list(p) for p in lv[key]]
    if lv.get("clock"):
        doc["clock"] = list(lv["clock"])
    doc["route"] = [list(p) for p in lv.get("route", [])]
    if lv.get("award"):
        doc["award"] = lv["award"]
    # One key a line, each value on its line: a file a person can read and diff.
    lines = ["%s: %s" % (json.dumps(k), json.dumps(v, separators=(",", ":"), ensure_ascii=False))
             for k, v in doc.items()]
    return "{\n " + ",\n ".join(lines) + "\n}\n"
