#!/usr/bin/env python3
"""Runs the content generators on a copy of the tree and compares the result
with what is committed: a generated file edited by hand, or a generator change
whose output was not committed, fails.

Add a generator to GENERATORS when you add one under tools/.
"""
import filecmp
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))

# Paths under tools/, run in this order (later ones may read earlier output).
GENERATORS = [
    'scenes/profile_scenes.py',
    'scenes/showroom_scene.py',
    'vehicles/gen.py',
    'vehicles/sandbox.py',
    'scenes/levels.py',
    'scenes/editor_scene.py',
    'scenes/garage_scenes.py',
    'garage_icons.py',
    'paint/paint_content.py',
    'paint/paint_scenes.py',
]


def tree_files(root):
    out = set()
    for d, _, files in os.walk(root):
        for f in files:
            if '__pycache__' in d or f.endswith('.pyc'):
                continue
            out.add(os.path.relpath(os.path.join(d, f), root))
    return out


def main(argv):
    generators = argv or GENERATORS
    with tempfile.TemporaryDirectory(prefix='regen-') as tmp:
        for part in ('tools', 'assets', 'tests/scripts', 'bench/scripts'):
            shutil.copytree(os.path.join(ROOT, part), os.path.join(tmp, part), symlinks=True)
        for g in generators:
            r = subprocess.run([sys.executable, os.path.join(tmp, 'tools', g)], cwd=tmp,
                               capture_output=True, text=True)
            if r.returncode != 0:
                print(f'check_generated: {g} failed ({r.returncode}):\n{r.stdout}{r.stderr}')
                return 1
        # The level generator also writes the route and frame-budget scripts beside the hand-written ones.
        problems = []
        for part in ('assets', 'tests/scripts', 'bench/scripts'):
            before = tree_files(os.path.join(ROOT, part))
            after = tree_files(os.path.join(tmp, part))
            problems += [f'new, not committed: {part}/{f}' for f in sorted(after - before)]
            for f in sorted(before & after):
                if not filecmp.cmp(os.path.join(ROOT, part, f), os.path.join(tmp, part, f), shallow=False):
                    problems.append(f'differs from its generator: {part}/{f}')
    for p in problems:
        print(p)
    if problems:
        print(f'check_generated: {len(problems)} file(s) out of step; run the generators and commit')
        return 1
    print(f'check_generated: {len(generators)} generator(s) reproduce the committed files')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
