#!/usr/bin/env python3
"""Keeps the README's list of runner commands equal to the runner's table.

The list is what `help` prints in a script run of the real program, so a
command registered by the engine or a game folder shows up here by itself.

  python3 tools/readme_commands.py --exe build/src/parking          # rewrite README.md
  python3 tools/readme_commands.py --exe build/src/parking --check  # exit 1 when they differ
"""
import argparse
import os
import subprocess
import sys
import tempfile

BEGIN = "<!-- runner commands: written by tools/readme_commands.py from `help` -->"
END = "<!-- end of runner commands -->"


def table_from_program(exe):
    with tempfile.TemporaryDirectory() as tmp:
        script = os.path.join(tmp, "help.txt")
        with open(script, "w") as f:
            f.write("help\n")
        run = subprocess.run([exe, "--headless", "--data-dir", os.path.join(tmp, "data"), "--script", script],
                             capture_output=True, text=True, timeout=120)
    if run.returncode != 0:
        sys.exit("readme_commands: the program failed (%d):\n%s%s" % (run.returncode, run.stdout, run.stderr))
    lines = run.stdout.splitlines()
    start = next((i for i, l in enumerate(lines) if l.endswith(": commands")), None)
    if start is None:
        sys.exit("readme_commands: no command table in the program's output:\n" + run.stdout)
    usages = []
    for line in lines[start + 1:]:
        if not line.startswith("  "):
            break
        usages.append(line.strip())
    return usages


def block(usages):
    rows = []
    for usage in usages:
        for form in usage.split(" | "):
            rows.append("    " + form)
    return BEGIN + "\n\n" + "\n".join(rows) + "\n\n" + END


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--exe", required=True)
    ap.add_argument("--readme", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "README.md"))
    ap.add_argument("--check", action="store_true")
    args = ap.parse_args()
    with open(args.readme) as f:
        text = f.read()
    if BEGIN not in text or END not in text:
        sys.exit("readme_commands: %s has no runner command block" % args.readme)
    head, rest = text.split(BEGIN, 1)
    _, tail = rest.split(END, 1)
    fresh = head + block(table_from_program(args.exe)) + tail
    if fresh == text:
        return 0
    if args.check:
        print("README.md lists other runner commands than the program has; run:\n"
              "  python3 tools/readme_commands.py --exe %s" % args.exe)
        return 1
    with open(args.readme, "w") as f:
        f.write(fresh)
    print("README.md: runner commands updated")
    return 0


if __name__ == "__main__":
    sys.exit(main())
