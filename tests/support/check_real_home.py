#!/usr/bin/env python3
"""The real home of whoever runs the tests, as the tests found it.

    check_real_home.py list --out FILE [--leave PATH]... [--home PATH]...
    check_real_home.py compare --before FILE [--leave PATH]... [--home PATH]...
    check_real_home.py self-test

The test processes run under homes of their own (tests/support/OwnHome.cpp), so nothing a test or a
program it starts writes below HOME reaches the home of the person or machine running them. What
could still reach it is what finds that home another way: a shell started with an empty environment
takes the password file's, a program asks the password file itself. CTest runs `list` before the
first test and `compare` after the last (the fixture tessaly_real_home): every entry of the real
home made, changed or removed in between is named, and the run fails.

The real home is the password file's home of the user, and HOME where it differs (each only where
it is a folder). Each is walked without following links or entering another file system; an entry
is its path, its kind, its size and its time of change. Left out, where they lie inside the home:
each --leave path (the build and source trees), the temporary folder (TMPDIR) and the compiler's
cache (ccache's cache_dir): the tests' own places. --home takes the place of the real home (the
self-test's).

`self-test` runs both on a home of its own and a writer of each kind: a file made, one written, one
removed, a folder made, and a file written in a folder left out (not named). Exit 0 when the check
named exactly those.
"""

import argparse
import json
import os
import pwd
import shutil
import stat
import subprocess
import sys
import tempfile


def real_homes():
    homes = []
    try:
        homes.append(pwd.getpwuid(os.getuid()).pw_dir)
    except KeyError:
        pass
    if os.environ.get("HOME"):
        homes.append(os.environ["HOME"])
    seen = []
    for home in homes:
        real = os.path.realpath(home)
        if os.path.isdir(real) and real not in seen:
            seen.append(real)
    return seen


def compiler_cache():
    """ccache's folder, where the compile checks of the suite may write (None without ccache)."""
    if os.environ.get("CCACHE_DIR"):
        return os.environ["CCACHE_DIR"]
    if shutil.which("ccache") is None:
        return None
    try:
        answer = subprocess.run(["ccache", "--get-config", "cache_dir"], capture_output=True, text=True, timeout=30)
    except (OSError, subprocess.SubprocessError):
        return None
    return answer.stdout.strip() or None


def left_out(given):
    paths = list(given)
    paths.append(os.environ.get("TMPDIR") or tempfile.gettempdir())
    cache = compiler_cache()
    if cache:
        paths.append(cache)
    return {os.path.realpath(p) for p in paths if p}


def listing(homes, leave):
    """{path: [kind, size, time]} of every entry of the homes, the homes themselves included."""
    entries = {}
    for home in homes:
        device = os.lstat(home).st_dev
        pending = [home]
        while pending:
            folder = pending.pop()
            info = os.lstat(folder)
            entries[folder] = ["folder", 0, info.st_mtime_ns]
            try:
                children = list(os.scandir(folder))
            except OSError as error:
                entries[folder].append(f"unreadable: {error.strerror}")
                continue
            for child in children:
                path = child.path
                if path in leave:
                    continue
                try:
                    info = child.stat(follow_symlinks=False)
                except OSError:
                    continue
                if stat.S_ISDIR(info.st_mode):
                    if info.st_dev == device:
                        pending.append(path)
                    else:
                        entries[path] = ["mount", 0, 0]
                    continue
                kind = "link" if stat.S_ISLNK(info.st_mode) else "file" if stat.S_ISREG(info.st_mode) else "other"
                entries[path] = [kind, info.st_size, info.st_mtime_ns]
    return entries


def write_listing(path, entries):
    with open(path, "w", encoding="utf-8") as out:
        for name in sorted(entries):
            out.write(json.dumps([name] + entries[name]) + "\n")


def read_listing(path):
    entries = {}
    with open(path, encoding="utf-8") as listed:
        for line in listed:
            row = json.loads(line)
            entries[row[0]] = row[1:]
    return entries


def differences(before, after):
    """(what, path) of each entry made, changed or removed."""
    found = []
    for path in sorted(set(before) | set(after)):
        if path not in before:
            found.append(("made", path))
        elif path not in after:
            found.append(("removed", path))
        elif before[path] != after[path]:
            found.append(("changed", path))
    return found


def compare(before_file, homes, leave):
    """0 when the homes are as listed; 1, naming each difference, when not."""
    if not os.path.exists(before_file):
        print(f"no listing of the real home from before the tests ({before_file}): RealHome.ListedBeforeTheTests "
              "did not run")
        return 1
    found = differences(read_listing(before_file), listing(homes, leave))
    if not found:
        print(f"the real home ({', '.join(homes)}) is as the tests found it")
        return 0
    print(f"the tests wrote into the real home ({', '.join(homes)}):")
    for what, path in found:
        print(f"  {what}: {path}")
    print("A test, or a program it started, found the home through the password file or an environment of its own "
          "(a shell under env -i, a program that asks getpwuid): give it HOME (and a history file of its own). "
          "If you wrote these yourself while the tests ran, run them again.")
    return 1


def self_test():
    root = tempfile.mkdtemp(prefix="real_home_check_")
    try:
        home = os.path.join(root, "home")
        kept = os.path.join(home, "build")
        os.makedirs(os.path.join(home, ".config", "app"))
        os.makedirs(kept)
        for name, text in ((".bashrc", "# shell\n"), (".config/app/settings", "a=1\n"), ("notes.txt", "kept\n")):
            with open(os.path.join(home, name), "w", encoding="utf-8") as out:
                out.write(text)
        listed = os.path.join(root, "before.txt")
        leave = left_out([kept])
        write_listing(listed, listing([home], leave))

        failures = []
        if differences(read_listing(listed), listing([home], leave)):
            failures.append("an untouched home was told as changed")

        # A writer of each kind, as a test that found the home would be.
        with open(os.path.join(home, ".bash_history"), "w", encoding="utf-8") as out:
            out.write("mv -n a b\n")
        with open(os.path.join(home, ".config/app/settings"), "a", encoding="utf-8") as out:
            out.write("b=2\n")
        os.remove(os.path.join(home, "notes.txt"))
        os.makedirs(os.path.join(home, "Music", "corvane"))
        with open(os.path.join(kept, "output.log"), "w", encoding="utf-8") as out:
            out.write("the tests' own\n")

        found = set(differences(read_listing(listed), listing([home], leave)))
        expected = {("made", os.path.join(home, ".bash_history")),
                    ("changed", os.path.join(home, ".config/app/settings")),
                    ("removed", os.path.join(home, "notes.txt")),
                    ("made", os.path.join(home, "Music")),
                    ("made", os.path.join(home, "Music", "corvane")),
                    ("changed", home)}
        for what, path in sorted(expected - found):
            failures.append(f"not named: {what} {path}")
        for what, path in sorted(found - expected):
            failures.append(f"named, though it should not be: {what} {path}")
        if compare(listed, [home], leave) != 1:
            failures.append("the comparison passed a home that was written")
        for failure in failures:
            print(failure)
        print("the check names every writer" if not failures else f"{len(failures)} faults of the check")
        return 0 if not failures else 1
    finally:
        shutil.rmtree(root, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description="The real home before and after the tests.")
    parser.add_argument("action", choices=["list", "compare", "self-test"])
    parser.add_argument("--out")
    parser.add_argument("--before")
    parser.add_argument("--leave", action="append", default=[])
    parser.add_argument("--home", action="append", default=[])
    args = parser.parse_args()
    if args.action == "self-test":
        return self_test()
    homes = [os.path.realpath(h) for h in args.home] or real_homes()
    leave = left_out(args.leave)
    if args.action == "list":
        if not args.out:
            parser.error("list needs --out")
        entries = listing(homes, leave)
        write_listing(args.out, entries)
        print(f"the real home ({', '.join(homes)}): {len(entries)} entries listed")
        return 0
    if not args.before:
        parser.error("compare needs --before")
    return compare(args.before, homes, leave)


if __name__ == "__main__":
    sys.exit(main())
