#!/usr/bin/env python3
"""The automatic clean-up of stale soft-column copies at a start, with one item of the listener's
beside the stale copy: what the start removes, and what it leaves.

    runuser -u USER -- env -i HOME=/home/USER PATH=/usr/bin:/bin DISPLAY=:NN \\
        python3 scripts/walk-stale-copies.py --application build/bin/Tessaly [--runs 3] [--items ...]

For each item and run: a stale copy in ~/Music/corvane/shared/preset/Limiter/USER/SOFT_COLUMN (its
newer version in SOFT_LEGACY) and the item beside it; one start of the application, which waits
for its migrations (the driver's "migrations" step) and quits. Then: the stale copy must be gone
(the clean-up ran), and the item, with the folder, still there, byte for byte. Items:
  notes     .notes.md, "my notes on these presets";
  gitfile   a .git file, a worktree's pointer;
  stignore  .stignore, a sync tool's ignore list;
  stfolder  an empty .stfolder/, a sync tool's marker;
  link      .backup, a link to a folder elsewhere (which must stay untouched too).
One line a run, and a count of each item at the end.
"""

import argparse
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

HOME = pathlib.Path.home()
USER_PRESETS = HOME / "Music/corvane/shared/preset/Limiter/USER"
SOURCE = USER_PRESETS / "SOFT_COLUMN"
LEGACY = USER_PRESETS / "SOFT_LEGACY"
ELSEWHERE = HOME / "stale-copies-elsewhere"


def preset(version):
    return ('<?xml version="1.0" encoding="UTF-8"?>\r\n<PARAMETERS name="Warm" preset_uuid="9d2c4f1e-7b1a-4c6e-9f3d-'
            f'2a8b5c7d1e0f" version="{version}" category="SOFT_COLUMN" softSafetyAlgorithm="0.3"/>\r\n')


def make(item):
    """Makes the item beside the stale copy; returns its path and how to tell it is as it was."""
    if item == "notes":
        path = SOURCE / ".notes.md"
        path.write_text("my notes on these presets\n")
    elif item == "gitfile":
        path = SOURCE / ".git"
        path.write_text("gitdir: /home/someone/presets/.git/worktrees/soft\n")
    elif item == "stignore":
        path = SOURCE / ".stignore"
        path.write_text("*.tmp\n")
    elif item == "stfolder":
        path = SOURCE / ".stfolder"
        path.mkdir()
    elif item == "link":
        ELSEWHERE.mkdir(exist_ok=True)
        (ELSEWHERE / "kept.txt").write_text("behind the link\n")
        path = SOURCE / ".backup"
        path.symlink_to(ELSEWHERE)
    else:
        raise SystemExit(f"walk-stale-copies: no item {item}")
    return path


def state_of(path):
    if path.is_symlink():
        return ("link", os.readlink(path))
    if path.is_dir():
        return ("folder", sorted(p.name for p in path.iterdir()))
    if path.is_file():
        return ("file", path.read_bytes())
    return None


def start(binary):
    script = tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False)
    script.write("migrations\nquit\n")
    script.close()
    env = {"HOME": str(HOME), "PATH": "/usr/bin:/bin", "DISPLAY": os.environ.get("DISPLAY", ":0"),
           "TESSALY_API_BASE_URL": "http://127.0.0.1:9/", "TESSALY_TEST_LANGUAGE": "en",
           "TESSALY_TEST_SCRIPT": script.name}
    run = subprocess.run([binary], env=env, capture_output=True, text=True, timeout=120)
    os.unlink(script.name)
    return [line for line in run.stdout.splitlines() if "Tessaly driver: migration" in line]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--application", required=True)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--items", default="notes,gitfile,stignore,stfolder,link")
    options = parser.parse_args()
    kept = {}
    for item in options.items.split(","):
        kept[item] = 0
        for run in range(options.runs):
            for folder in (SOURCE, LEGACY):
                if folder.exists():
                    shutil.rmtree(folder)
                folder.mkdir(parents=True)
            (SOURCE / "Warm.xml").write_text(preset(1))
            (LEGACY / "Warm.xml").write_text(preset(2))
            path = make(item)
            before = state_of(path)
            behind = state_of(ELSEWHERE) if item == "link" else None
            said = start(options.application)
            copy_gone = not (SOURCE / "Warm.xml").exists()
            item_kept = state_of(path) == before and (item != "link" or state_of(ELSEWHERE) == behind)
            folder_kept = SOURCE.is_dir() and not SOURCE.is_symlink()
            ok = copy_gone and item_kept and folder_kept
            kept[item] += ok
            ran = [line.split("Tessaly driver: ")[1] for line in said if " ran " in line]
            print(f"{item} run {run + 1}: stale copy {'removed' if copy_gone else 'STILL THERE'}, "
                  f"{path.name} {'kept' if item_kept else 'GONE OR CHANGED'}, "
                  f"folder {'kept' if folder_kept else 'GONE'}; {ran}")
    print("kept, of runs: " + ", ".join(f"{item} {count}/{options.runs}" for item, count in kept.items()))
    for folder in (SOURCE, LEGACY, ELSEWHERE):
        if folder.is_symlink():
            folder.unlink()
        elif folder.exists():
            shutil.rmtree(folder)
    return 0 if all(count == options.runs for count in kept.values()) else 1


if __name__ == "__main__":
    sys.exit(main())
