#!/usr/bin/env python3
"""Fails, naming each file, when clang-format 14 with the repository's .clang-format would change a
C++ source of the tree (product, tests, benchmarks, tools), and prints the command that fixes it.

    check_format.py --root DIR     checks every .cpp and .h below DIR (build folders and hidden
                                   folders left out)
    check_format.py --demo         checks a small tree of its own with one misformatted file, to
                                   show what a failure says
"""
import argparse
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile

SUFFIXES = (".cpp", ".h")
BATCH = 40
WARNING = re.compile(r"^(.*?):\d+:\d+: (?:error|warning): code should be clang-formatted")


def find_clang_format():
    for name in ("clang-format-14", "clang-format"):
        path = shutil.which(name)
        if path:
            return path
    return None


def sources(root):
    found = []
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(d for d in subfolders if not d.startswith(".") and not d.startswith("build"))
        found.extend(os.path.join(folder, f) for f in sorted(files) if f.endswith(SUFFIXES))
    return found


def misformatted(tool, root, files):
    def run(batch):
        result = subprocess.run([tool, "--dry-run", "--style=file", *batch], cwd=root, capture_output=True,
                                text=True, check=False)
        if result.returncode != 0 and "code should be clang-formatted" not in result.stderr:
            raise RuntimeError(result.stderr.strip() or f"{tool} exited with {result.returncode}")
        return {m.group(1) for line in result.stderr.splitlines() if (m := WARNING.match(line))}

    batches = [files[i:i + BATCH] for i in range(0, len(files), BATCH)]
    bad = set()
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
        for names in pool.map(run, batches):
            bad |= names
    return sorted(os.path.relpath(os.path.join(root, n), root) for n in bad)


def check(tool, root):
    files = [os.path.relpath(f, root) for f in sources(root)]
    bad = misformatted(tool, root, files)
    if not bad:
        print(f"{len(files)} files are formatted as .clang-format says")
        return 0
    print(f"{len(bad)} of {len(files)} files are not formatted as .clang-format says:")
    for name in bad:
        print(f"  {name}")
    print("Fix them from the repository's root with:")
    print(f"  clang-format-14 -i --style=file {' '.join(bad)}")
    return 1


def demo(tool, repo_root):
    with tempfile.TemporaryDirectory() as root:
        shutil.copy(os.path.join(repo_root, ".clang-format"), root)
        with open(os.path.join(root, "Formatted.cpp"), "w", encoding="utf-8") as f:
            f.write("int twice(int x)\n{\n    return 2 * x;\n}\n")
        os.makedirs(os.path.join(root, "area"))
        with open(os.path.join(root, "area", "Misformatted.cpp"), "w", encoding="utf-8") as f:
            f.write("int  twice(int x) { return 2*x; }\n")
        return check(tool, root)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    group = parser.add_mutually_exclusive_group(required=True)
    group.add_argument("--root")
    group.add_argument("--demo", action="store_true")
    args = parser.parse_args()
    tool = find_clang_format()
    if tool is None:
        print("clang-format-14 is not installed: run scripts/install-deps.sh")
        return 2
    if args.demo:
        return demo(tool, os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
    return check(tool, os.path.abspath(args.root))


if __name__ == "__main__":
    sys.exit(main())
