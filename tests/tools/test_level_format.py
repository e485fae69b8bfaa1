#!/usr/bin/env python3
"""The level file format as the generator reads it: the built-in levels survive
a write and a read unchanged, the shared example (which the game's own reader
also reads) is what the generator expects, and bad files are refused."""
import os
import sys
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "scenes"))
sys.argv = sys.argv[:1]
import level_format as lf  # noqa: E402
import levels  # noqa: E402

EXAMPLE = os.path.join(ROOT, "tests", "parking", "data", "level_example.json")


def as_lists(lv):
    return {k: ([list(p) for p in v] if isinstance(v, list) else (list(v) if isinstance(v, tuple) else v))
            for k, v in lv.items()}


class LevelFormat(unittest.TestCase):
    def test_built_in_levels_round_trip(self):
        for lv in levels.DAY_LEVELS:
            if lv.get("trailer"):
                continue  # trailers and camera zones are not in the file format
            # A file keeps a clock's minutes, not the margin they came from.
            lv = {k: v for k, v in levels.with_clock(lv, {"seconds": 80}).items() if k != "margin"}
            back = lf.read_level(lf.write_level(lv))
            self.assertEqual(back.pop("route"), [], lv["name"])
            self.assertEqual(as_lists(back), as_lists(lv), lv["name"])

    def test_shared_example(self):
        with open(EXAMPLE, encoding="utf-8") as f:
            lv = lf.read_level(f.read())
        self.assertEqual(lv["name"], "Example: round the van")
        self.assertEqual(lv["clock"], ("limit", 1))
        self.assertEqual(lv["parked"][1], (6.5, 4, 90, "suv"))
        self.assertEqual(lv["route"][-1], (0, 2, 2.5, "rev"))
        self.assertEqual(len(lv["checkpoints"]), 2)

    def test_refusals(self):
        with open(EXAMPLE, encoding="utf-8") as f:
            good = f.read()
        cases = [
            ('"version": 1', '"version": 2', "version 2"),
            ('"parking-level"', '"scene"', "not a level file"),
            ('"suv"', '"tank"', "no car model"),
            ('"limit",1', '"limit",1.5', "clock"),
            ('"rev"', '"fwd"', "route"),
        ]
        for old, new, message in cases:
            self.assertIn(old, good)
            with self.assertRaises(lf.LevelFileError, msg=new) as e:
                lf.read_level(good.replace(old, new, 1))
            self.assertIn(message, str(e.exception))
        far = good.replace("[0,-30,0]", "[0,-3000,0]", 1)
        self.assertNotEqual(far, good)
        with self.assertRaises(lf.LevelFileError):
            lf.read_level(far)


if __name__ == "__main__":
    unittest.main()
