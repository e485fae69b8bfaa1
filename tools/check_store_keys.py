#!/usr/bin/env python3
"""Checks that the profile's keys are built in one place.

Outside src/profile (and the engine under src/platform, which knows no game
key), no source may reach the store directly (include its header or call
profile::store()), nor build a key from a text of its own (a StoredKey,
IntKey, FloatKey or TextKey made from a string literal). Keys come from
src/profile/ProfileKeys.h. Prints each offending line and exits 1; exits 0
when all hold.
"""
import argparse
import os
import re
import sys

STORE_INCLUDE = re.compile(r'^\s*#\s*include\s+"platform/store/SaveStore\.h"')
STORE_CALL = re.compile(r'\b(profile::)?store\(\)\s*\.')
LITERAL_KEY = re.compile(r'\b(StoredKey<[^>]*>|IntKey|FloatKey|TextKey)\s*[({]\s*"')
ALLOWED = ('profile', 'platform')


def offences(src_root):
    found = []
    for dirpath, _, files in os.walk(src_root):
        rel_dir = os.path.relpath(dirpath, src_root)
        if rel_dir.split(os.sep)[0] in ALLOWED:
            continue
        for name in sorted(files):
            if not name.endswith(('.h', '.cpp')):
                continue
            path = os.path.join(dirpath, name)
            with open(path, encoding='utf-8') as f:
                for n, line in enumerate(f, 1):
                    code = line.split('//', 1)[0]
                    for pattern, why in ((STORE_INCLUDE, 'includes the store'),
                                         (STORE_CALL, 'calls the store directly'),
                                         (LITERAL_KEY, 'builds a key from a literal')):
                        if pattern.search(code):
                            found.append(f'{os.path.relpath(path, src_root)}:{n}: {why}: {line.strip()}')
    return found


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument('--src', default=os.path.join(here, '..', 'src'))
    args = parser.parse_args()
    found = offences(args.src)
    for line in found:
        print(line)
    if found:
        print(f'{len(found)} place(s) reach the profile outside src/profile; use ProfileKeys.h and Profile.h')
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
