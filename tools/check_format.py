#!/usr/bin/env python3
"""Fails when a C++ file under src/, tests/ or bench/ differs from the
project's .clang-format. `--fix` rewrites them instead; `--root DIR` checks
another tree."""
import os
import shutil
import subprocess
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
FOLDERS = ('src', 'tests', 'bench')
EXT = ('.h', '.hpp', '.cpp', '.cc')


def sources(root):
    for folder in FOLDERS:
        for d, _, files in os.walk(os.path.join(root, folder)):
            for f in sorted(files):
                if f.endswith(EXT):
                    yield os.path.join(d, f)


def main(argv):
    tool = os.environ.get('CLANG_FORMAT') or shutil.which('clang-format')
    if not tool:
        print('check_format: clang-format not found (install the clang-format package)')
        return 1
    root = ROOT
    if '--root' in argv:
        root = argv[argv.index('--root') + 1]
    files = list(sources(root))
    if '--fix' in argv:
        subprocess.run([tool, '-i', *files], check=True)
        print(f'check_format: formatted {len(files)} files')
        return 0
    bad = []
    for i in range(0, len(files), 64):
        chunk = files[i:i + 64]
        r = subprocess.run([tool, '--dry-run', '--Werror', *chunk], capture_output=True, text=True)
        if r.returncode != 0:
            for f in chunk:
                one = subprocess.run([tool, '--dry-run', '--Werror', f], capture_output=True)
                if one.returncode != 0:
                    bad.append(os.path.relpath(f, root))
    for f in bad:
        print(f'not formatted: {f}')
    if bad:
        print(f'check_format: {len(bad)} of {len(files)} files differ; run python3 tools/check_format.py --fix')
        return 1
    print(f'check_format: {len(files)} files follow .clang-format')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
