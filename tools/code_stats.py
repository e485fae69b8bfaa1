"""Prints the largest C++ source files and the longest functions.

Usage: python3 tools/code_stats.py [--files N] [--functions N] [DIR ...]
Folders default to src/. Lines are physical lines; a function's length runs
from the line of its opening brace to the line of its closing one.

Function bodies are found with a brace scanner, not a parser: comments,
strings and character literals are blanked first, then every top-level or
class-level brace whose header ends in a parameter list (and is not a
control statement) opens a function. Good enough to rank, not to compile.
"""
import argparse
import os
import re
import sys

EXTS = (".h", ".hpp", ".cpp", ".cc", ".c")
CONTROL = re.compile(r"^\s*(if|for|while|switch|catch|do|else)\b")
SCOPE = re.compile(r"\b(namespace|class|struct|union|enum)\b")
CTOR_INIT = re.compile(r"\)\s*(const\s*)?(noexcept\s*)?:[^:]")
NAME = re.compile(r"([~\w:<>=!+\-*/\[\]]+)\s*\($")


def blank_literals(text):
    """Replaces comments and literals by spaces, keeping line breaks."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c == 'R' and text.startswith('R"', i) and (i == 0 or not text[i - 1].isalnum()):
            k = text.find("(", i)
            delim = ")" + text[i + 2:k] + '"'
            j = text.find(delim, k)
            j = n if j < 0 else j + len(delim)
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c in "\"'":
            if c == "'" and i > 0 and text[i - 1].isalnum():
                out.append(c)  # digit separator
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            out.append(" " * (j - i))
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def function_name(header):
    """Name before the parameter list that closes the header."""
    depth = 0
    cut = None
    for k in range(len(header) - 1, -1, -1):
        ch = header[k]
        if ch == ")":
            depth += 1
        elif ch == "(":
            depth -= 1
            if depth == 0:
                cut = k
                # keep looking left only if this is a trailing attribute list
                break
    if cut is None:
        return "?"
    m = NAME.search(header[:cut + 1])
    if not m:
        return "(lambda)"
    return m.group(1)


def functions(path):
    """Yields (name, first line, length in lines) for each function body."""
    with open(path, encoding="utf-8", errors="replace") as f:
        text = blank_literals(f.read())
    stack = []  # entries: [kind, start line, name]
    header_start = 0
    line = 1
    for i, ch in enumerate(text):
        if ch == "\n":
            line += 1
        elif ch == "{":
            inside_function = any(e[0] == "func" for e in stack)
            if inside_function:
                stack.append(["inner", line, ""])
                continue
            header = " ".join(text[header_start:i].split())
            before = text[:i].rstrip()
            if header.startswith("#"):
                header = header.split(" ", 1)[-1]
            if CTOR_INIT.search(header) and before and (before[-1].isalnum() or before[-1] in "_>"):
                stack.append(["init", line, ""])  # brace initialiser of a member
                continue
            if SCOPE.search(header) and "(" not in header.split("{")[0].split(SCOPE.search(header).group(1))[0]:
                stack.append(["scope", line, ""])
            elif ")" in header and not CONTROL.match(header) and not header.rstrip().endswith("="):
                stack.append(["func", line, function_name(header.split(" : ")[0] if CTOR_INIT.search(header) else header)])
            else:
                stack.append(["other", line, ""])
            header_start = i + 1
        elif ch == "}":
            if not stack:
                header_start = i + 1
                continue
            kind, start, name = stack.pop()
            if kind == "func":
                yield name, start, line - start + 1
            if kind not in ("init", "inner"):
                header_start = i + 1
        elif ch == ";" and not any(e[0] == "func" for e in stack):
            header_start = i + 1
        elif ch in "\n" and text[header_start:i].lstrip().startswith("#"):
            header_start = i + 1  # preprocessor lines are not headers


def source_files(dirs):
    for d in dirs:
        for root, _, names in os.walk(d):
            for name in sorted(names):
                if name.endswith(EXTS):
                    yield os.path.join(root, name)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("dirs", nargs="*", default=["src"])
    ap.add_argument("--files", type=int, default=15)
    ap.add_argument("--functions", type=int, default=10)
    args = ap.parse_args()
    paths = list(source_files(args.dirs))
    if not paths:
        print("no source files under " + " ".join(args.dirs), file=sys.stderr)
        return 1
    sizes = []
    funcs = []
    for p in paths:
        with open(p, encoding="utf-8", errors="replace") as f:
            sizes.append((sum(1 for _ in f), p))
        for name, start, length in functions(p):
            funcs.append((length, "%s:%d" % (p, start), name))
    sizes.sort(key=lambda s: (-s[0], s[1]))
    funcs.sort(key=lambda s: (-s[0], s[1]))
    print("largest files (lines)")
    for n, p in sizes[:args.files]:
        print("%6d  %s" % (n, p))
    print("longest functions (lines)")
    for n, where, name in funcs[:args.functions]:
        print("%6d  %s  %s" % (n, name, where))
    return 0


if __name__ == "__main__":
    sys.exit(main())
