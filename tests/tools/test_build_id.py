#!/usr/bin/env python3
"""The build id the build writes (cmake/BuildId.cmake): the same tree gives the
same id and leaves the header alone, so nothing rebuilds; any change to a
source, an asset or a build file, or a file added, gives another id.

Usage: test_build_id.py CMAKE"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SCRIPT = os.path.join(ROOT, "cmake", "BuildId.cmake")
CMAKE = sys.argv[1] if len(sys.argv) > 1 else "cmake"
sys.argv = sys.argv[:1]


class BuildId(unittest.TestCase):
    def setUp(self):
        self.tree = tempfile.mkdtemp(prefix="build_id_")
        self.header = os.path.join(self.tree, "out", "BuildIdValue.h")
        for rel, text in (("src/game.cpp", "int speed = 3;\n"), ("assets/scenes/Lot.json", "{}\n"),
                          ("cmake/x.cmake", "# x\n"), ("CMakeLists.txt", "project(x)\n")):
            self.put(rel, text)

    def tearDown(self):
        shutil.rmtree(self.tree)

    def put(self, rel, text):
        path = os.path.join(self.tree, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)

    def build_id(self):
        subprocess.run([CMAKE, "-DSOURCE_DIR=" + self.tree, "-DOUTPUT=" + self.header, "-P", SCRIPT], check=True)
        with open(self.header) as f:
            text = f.read()
        self.assertRegex(text, r'#define PARKING_BUILD_ID "src-[0-9a-f]{16}"')
        return text.split('"')[1]

    def test_the_id_follows_the_tree(self):
        first = self.build_id()
        stamp = os.stat(self.header).st_mtime_ns
        self.assertEqual(self.build_id(), first)
        self.assertEqual(os.stat(self.header).st_mtime_ns, stamp, "an unchanged tree rewrote the header")
        seen = {first}
        for rel, text in (("src/game.cpp", "int speed = 4;\n"), ("assets/scenes/Lot.json", "{\"a\": 1}\n"),
                          ("src/new.h", "#pragma once\n"), ("CMakeLists.txt", "project(y)\n"),
                          ("cmake/x.cmake", "# y\n")):
            self.put(rel, text)
            now = self.build_id()
            self.assertNotIn(now, seen, "changing %s kept an id seen before" % rel)
            seen.add(now)
        # Files outside what decides the game (docs, tools) leave it alone.
        self.put("README.md", "notes\n")
        self.put("tools/gen.py", "print(1)\n")
        self.assertEqual(self.build_id(), now)


if __name__ == "__main__":
    unittest.main()
