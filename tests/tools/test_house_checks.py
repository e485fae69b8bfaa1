#!/usr/bin/env python3
"""The house checks must fail on a planted fault, not only pass on the tree."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools')
TABLE = """\
low    platform/core :
mid    platform/physics platform/render : low
game   vehicle : mid
"""


def run(tool, *args):
    r = subprocess.run([sys.executable, os.path.join(TOOLS, tool), *args],
                       capture_output=True, text=True)
    return r.returncode, r.stdout + r.stderr


class Tree:
    def __init__(self, files):
        self.dir = tempfile.mkdtemp(prefix='house-')
        for path, text in files.items():
            full = os.path.join(self.dir, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, 'w') as f:
                f.write(text)

    def close(self):
        shutil.rmtree(self.dir)


class LayerCheck(unittest.TestCase):
    def check(self, files):
        t = Tree({'src/layers.txt': TABLE, **files})
        try:
            return run('check_layers.py', '--src', os.path.join(t.dir, 'src'))
        finally:
            t.close()

    def test_allowed_includes_pass(self):
        rc, out = self.check({
            'src/platform/core/A.h': '#pragma once\n',
            'src/platform/physics/B.cpp': '#include "platform/core/A.h"\n',
            'src/platform/render/C.cpp': '#include "platform/physics/B.h"\n',  # same layer
            'src/vehicle/D.cpp': '#include "platform/core/A.h"\n#include <vector>\n',
        })
        self.assertEqual(rc, 0, out)

    def test_planted_faults_fail_with_the_line(self):
        cases = [
            ('upwards', {'src/platform/core/A.cpp': '#include "vehicle/D.h"\n',
                         'src/vehicle/D.h': ''}, 'platform/core/A.cpp:1'),
            ('folder not in the table', {'src/extra/E.cpp': ''}, 'extra/E.cpp'),
            ('cycle inside a layer', {'src/platform/physics/B.h': '#include "platform/render/C.h"\n',
                                      'src/platform/render/C.h': '#include "platform/physics/B.h"\n'},
             'cycle'),
        ]
        for name, files, expect in cases:
            with self.subTest(name):
                rc, out = self.check(files)
                self.assertEqual(rc, 1, out)
                self.assertIn(expect, out)

    def test_a_use_of_a_later_target_is_refused(self):
        t = Tree({'src/layers.txt': 'a x : b\nb y :\n', 'src/x/A.cpp': '', 'src/y/B.cpp': ''})
        try:
            rc, out = run('check_layers.py', '--src', os.path.join(t.dir, 'src'))
        finally:
            t.close()
        self.assertNotEqual(rc, 0)
        self.assertIn('not listed above', out)


class StoreKeyCheck(unittest.TestCase):
    def check(self, files):
        t = Tree(files)
        try:
            return run('check_store_keys.py', '--src', os.path.join(t.dir, 'src'))
        finally:
            t.close()

    def test_keys_through_the_model_pass(self):
        rc, out = self.check({
            'src/profile/ProfileKeys.cpp': 'IntKey Star(int l) { return {"Star" + num(l), 0}; }\n',
            'src/profile/Menu.cpp': '#include "platform/store/SaveStore.h"\nint a = store().getInt("FirstRun");\n',
            'src/parking/Finish.cpp': 'profile::write(profile::keys::Star(level), 3); // store().setInt("x")\n',
        })
        self.assertEqual(rc, 0, out)

    def test_reaching_the_store_outside_the_profile_fails_with_the_line(self):
        cases = [
            ('include', 'src/garage/A.cpp', '#include "platform/store/SaveStore.h"\n'),
            ('direct call', 'src/garage/A.cpp', 'int m = profile::store().getInt("Money");\n'),
            ('literal key', 'src/parking/B.cpp', 'profile::write(profile::IntKey{"Star" + n, 0}, 3);\n'),
        ]
        for name, path, text in cases:
            with self.subTest(name):
                rc, out = self.check({path: text})
                self.assertEqual(rc, 1, out)
                self.assertIn(path[len('src/'):] + ':1', out)


@unittest.skipUnless(shutil.which('clang-format'), 'clang-format not installed')
class FormatCheck(unittest.TestCase):
    def test_a_badly_formatted_file_fails_and_fix_repairs_it(self):
        style = os.path.join(TOOLS, '..', '.clang-format')
        t = Tree({'src/a.cpp': 'int  f( int x ){return x;}\n'})
        try:
            shutil.copy(style, os.path.join(t.dir, '.clang-format'))
            rc, out = run('check_format.py', '--root', t.dir)
            self.assertEqual(rc, 1, out)
            self.assertIn('src/a.cpp', out)
            run('check_format.py', '--root', t.dir, '--fix')
            rc, out = run('check_format.py', '--root', t.dir)
            self.assertEqual(rc, 0, out)
        finally:
            t.close()


if __name__ == '__main__':
    unittest.main()
