#!/usr/bin/env python3
"""Writes a JUCE module's one source file as several, so that no single file takes long to compile.

A JUCE module's .cpp is a preamble (configuration, platform headers, shared helpers), a list of
top-level #include "....cpp" lines, and a tail (the platform's native code). The first part holds
the preamble, every file of the list that no other part takes, and the tail; each further part
holds the preamble and the files it names (a name ending in "/" takes a whole folder), in the
list's order. The module's files rely on one another's internals, so the parts are chosen so that
each one compiles on its own. Definitions of the preamble that must exist once are given with
--once (by the start of their one line) and kept in the first part only.

    split_module.py MODULE_CPP OUT_DIR NAME --part FILE_OR_FOLDER... [--part ...] [--once LINE_START...]

A name that matches no file of the list ends the script with exit code 1, and the module is then
compiled whole.
"""

import argparse
import os
import re
import sys

ITEM = re.compile(r'^#include "([^"]+\.(?:cpp|mm))"\s*$')


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("module_cpp")
    parser.add_argument("out_dir")
    parser.add_argument("name")
    parser.add_argument("--part", nargs="+", action="append", required=True)
    parser.add_argument("--once", nargs="*", default=[], help="a preamble line that starts with this text")
    args = parser.parse_args()

    with open(args.module_cpp, encoding="utf-8") as source:
        lines = source.read().split("\n")
    items = [i for i, line in enumerate(lines) if ITEM.match(line)]
    if not items:
        sys.exit("split_module: no source list in %s" % args.module_cpp)
    preamble = lines[:items[0]]
    tail = lines[items[-1] + 1:]
    once = set()
    for prefix in args.once:
        found = [i for i, l in enumerate(preamble) if l.strip().startswith(prefix)]
        if len(found) != 1:
            sys.exit("split_module: '%s' is not one line of the preamble of %s" % (prefix, args.module_cpp))
        once.add(found[0])

    # Each list item keeps the lines before it (blank lines, comments) up to the previous item.
    chunks = []
    previous = items[0]
    for i in items:
        chunks.append((ITEM.match(lines[i]).group(1), lines[previous:i + 1] if chunks else [lines[i]]))
        previous = i + 1
    owner = {}
    for number, names in enumerate(args.part, start=1):
        for name in names:
            matched = [f for f, _ in chunks if f == name or name.endswith("/") and f.startswith(name)]
            if not matched:
                sys.exit("split_module: %s names no file of %s" % (name, args.module_cpp))
            for f in matched:
                owner[f] = number
    parts = [[] for _ in range(len(args.part) + 1)]
    for f, chunk in chunks:
        parts[owner.get(f, 0)].extend(chunk)

    os.makedirs(args.out_dir, exist_ok=True)
    written = []
    for part, body in enumerate(parts):
        head = preamble if part == 0 else [l for i, l in enumerate(preamble) if i not in once]
        text = ["// Part %d of %s, written by cmake/juce/split_module.py." % (part + 1, os.path.basename(args.module_cpp))]
        text += head
        text += body
        if part == 0:
            text += tail
        out = os.path.join(args.out_dir, "%s_part%d.cpp" % (args.name, part + 1))
        content = "\n".join(text)
        old = open(out, encoding="utf-8").read() if os.path.exists(out) else None
        if old != content:
            with open(out, "w", encoding="utf-8") as target:
                target.write(content)
        written.append(out)
    print(";".join(written))


if __name__ == "__main__":
    main()
