#!/usr/bin/env python3
"""Checks every include line under src/ against the layer table (src/layers.txt).

A file may include files of its own layer and of the layers its layer builds
on, directly or through them. Folders may not include each other in a cycle,
even inside one layer, and every source folder must be in the table.
Prints each offending include and exits 1; exits 0 when all hold.
"""
import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCE_EXT = ('.h', '.hpp', '.cpp', '.cc', '.inl')


def read_table(path):
    """Returns ({target: [folders]}, {target: [uses]}) in table order."""
    folders, uses = {}, {}
    with open(path, encoding='utf-8') as f:
        for n, raw in enumerate(f, 1):
            line = raw.split('#', 1)[0].strip()
            if not line:
                continue
            if ':' not in line:
                raise SystemExit(f'{path}:{n}: expected "target folders : uses"')
            left, right = line.split(':', 1)
            words = left.split()
            if len(words) < 2:
                raise SystemExit(f'{path}:{n}: a target needs at least one folder')
            target = words[0]
            if target in folders:
                raise SystemExit(f'{path}:{n}: {target} listed twice')
            for dep in right.split():
                if dep not in folders:
                    raise SystemExit(f'{path}:{n}: {target} uses {dep}, which is not listed above it')
            folders[target] = words[1:]
            uses[target] = right.split()
    return folders, uses


def closure(uses):
    below = {}
    for target in uses:  # table order: dependencies come first
        s = set()
        for d in uses[target]:
            s.add(d)
            s |= below[d]
        below[target] = s
    return below


def folder_of(rel, folder_list):
    best = None
    for f in folder_list:
        if rel == f or rel.startswith(f + '/'):
            if best is None or len(f) > len(best):
                best = f
    return best


def find_cycle(graph):
    state, stack = {}, []

    def visit(n):
        state[n] = 1
        stack.append(n)
        for m in sorted(graph.get(n, ())):
            if state.get(m) == 1:
                return stack[stack.index(m):] + [m]
            if m not in state:
                c = visit(m)
                if c:
                    return c
        stack.pop()
        state[n] = 2
        return None

    for n in sorted(graph):
        if n not in state:
            c = visit(n)
            if c:
                return c
    return None


def check(src_root, table_path):
    folders, uses = read_table(table_path)
    below = closure(uses)
    target_of = {f: t for t, fs in folders.items() for f in fs}
    all_folders = list(target_of)
    problems = []
    graph = {}
    for dirpath, _, files in os.walk(src_root):
        for name in sorted(files):
            if not name.endswith(SOURCE_EXT):
                continue
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, src_root).replace(os.sep, '/')
            here = folder_of(rel, all_folders)
            if here is None:
                problems.append(f'{rel}: its folder is in no layer of {os.path.basename(table_path)}')
                continue
            with open(path, encoding='utf-8', errors='replace') as f:
                for n, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    inc = m.group(1)
                    local = os.path.normpath(os.path.join(os.path.dirname(rel), inc)).replace(os.sep, '/')
                    if os.path.exists(os.path.join(src_root, local)):
                        inc = local
                    there = folder_of(inc, all_folders)
                    if there is None:
                        if os.path.exists(os.path.join(src_root, inc)):
                            problems.append(f'{rel}:{n}: includes {inc}, which is in no layer')
                        continue
                    if there != here:
                        graph.setdefault(here, set()).add(there)
                    a, b = target_of[here], target_of[there]
                    if a != b and b not in below[a]:
                        problems.append(f'{rel}:{n}: {here} ({a}) may not include {inc} ({b}); '
                                        f'{a} builds on {", ".join(sorted(below[a])) or "nothing"}')
    cycle = find_cycle(graph)
    if cycle:
        problems.append('folders include each other in a cycle: ' + ' -> '.join(cycle))
    return problems


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument('--src', default=os.path.join(here, '..', 'src'))
    ap.add_argument('--table', default=None, help='default: SRC/layers.txt')
    a = ap.parse_args()
    table = a.table or os.path.join(a.src, 'layers.txt')
    problems = check(a.src, table)
    for p in problems:
        print(p)
    if problems:
        print(f'check_layers: {len(problems)} problem(s)')
        return 1
    print('check_layers: every include follows the layer table')
    return 0


if __name__ == '__main__':
    sys.exit(main())
