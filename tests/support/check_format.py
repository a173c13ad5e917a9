#!/usr/bin/env python3
"""Fails, naming each file, when clang-format 14 with the repository's .clang-format would change a
C++ source of the tree (product, tests, benchmarks, tools), and prints the command that fixes it.
Only clang-format 14 is used (clang-format-14, or a clang-format that reports version 14); without it
the check says so and fails.

    check_format.py --root DIR     checks every .cpp and .h below DIR (build folders and hidden
                                   folders left out)
    check_format.py --demo         checks a small tree of its own with one misformatted file, to
                                   show what a failure says
    --search-path DIRS             looks for clang-format in DIRS (separated as in PATH) instead
                                   of PATH, for the check's own tests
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


REQUIRED_MAJOR = 14
VERSION = re.compile(r"clang-format version (\d+)\.")


def major_version(path):
    """The major version a clang-format reports, or None when it says none."""
    try:
        result = subprocess.run([path, "--version"], capture_output=True, text=True, check=False, timeout=30)
    except (OSError, subprocess.SubprocessError):
        return None
    match = VERSION.search(result.stdout)
    return int(match.group(1)) if match else None


def find_clang_format(search_path=None):
    """clang-format 14, the version CI installs (Debian 12's clang-format-14): another version lays
    code out otherwise, so a tree it passes may still fail CI. Returns (path, None) or (None, why)."""
    others = []
    for name in (f"clang-format-{REQUIRED_MAJOR}", "clang-format"):
        path = shutil.which(name, path=search_path)
        if not path:
            continue
        major = major_version(path)
        if major == REQUIRED_MAJOR:
            return path, None
        others.append(f"{path} is version {major}" if major is not None else f"{path} reports no version")
    why = [f"clang-format {REQUIRED_MAJOR} (the version CI installs) is not installed"]
    if others:
        why.append(f"; {', '.join(others)}, which lays code out otherwise and is not used")
    why.append(f".\nInstall it with: sudo apt-get install clang-format-{REQUIRED_MAJOR} (or run scripts/install-deps.sh)")
    return None, "".join(why)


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
    parser.add_argument("--search-path")
    args = parser.parse_args()
    tool, why = find_clang_format(args.search_path)
    if tool is None:
        print(why)
        return 2
    if args.demo:
        return demo(tool, os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
    return check(tool, os.path.abspath(args.root))


if __name__ == "__main__":
    sys.exit(main())
