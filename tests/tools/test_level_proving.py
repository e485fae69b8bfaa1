#!/usr/bin/env python3
"""The level generator refuses a level that cannot be solved: a day level whose
bay is fenced in by barriers is planned in the headless game, found to have no
way in, and no figures are kept; without a game to plan it, the same
level is refused as not proven. Run with the game: test_level_proving.py EXE"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
EXE = None

# A clear start, nothing in the bay, both on the lot: only the plan shows it is shut.
FENCED = """{
 "format": "parking-level",
 "version": 1,
 "name": "Fenced in",
 "spawn": [0,-30,0],
 "bay": [0,10,0],
 "barriers": [%s]
}
""" % ",".join(["[%g,%g,90]" % (x, z) for x in (-2, 0, 2) for z in (5.7, 14.3)] +
               ["[%g,%g,0]" % (x, z) for x in (-3, 3) for z in (7, 9, 11, 13)])


class LevelProving(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="level-proving-")
        for part in ("tools", "assets"):
            shutil.copytree(os.path.join(ROOT, part), os.path.join(self.tmp, part), symlinks=True)
        os.makedirs(os.path.join(self.tmp, "tests", "scripts"))
        folder = os.path.join(self.tmp, "tools", "scenes", "day_levels")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "fenced.json"), "w") as f:
            f.write(FENCED)

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def generate(self, *args):
        env = dict(os.environ, PARKING_ASSETS=os.path.join(self.tmp, "assets"))
        return subprocess.run([sys.executable, os.path.join(self.tmp, "tools", "scenes", "levels.py"), *args],
                              cwd=self.tmp, env=env, capture_output=True, text=True, timeout=600)

    def kept(self):
        with open(os.path.join(self.tmp, "tools", "scenes", "level_proof.json")) as f:
            return f.read()

    def test_fenced_bay_is_refused(self):
        before = self.kept()
        cases = [((), "not proven: Day_Lot \"Fenced in\""),
                 (("--prove", EXE), "\"Fenced in\" with the")]
        for args, said in cases:
            r = self.generate(*args)
            out = r.stdout + r.stderr
            self.assertEqual(r.returncode, 1, out)
            self.assertIn(said, out)
            self.assertEqual(self.kept(), before, "a refused level changed the kept figures")
        # Every car was refused the fenced bay, and no other level was.
        self.assertEqual(out.count("no plan"), out.count("\"Fenced in\" with the"), out)
        self.assertNotIn("stopped", out)


if __name__ == "__main__":
    EXE = sys.argv.pop(1) if len(sys.argv) > 1 else None
    if not EXE:
        sys.exit("usage: test_level_proving.py EXE")
    unittest.main()
