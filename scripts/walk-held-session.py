#!/usr/bin/env python3
"""Walks a held window file through its mend as a listener does it, and holds it again: where the
window opens at each start shows whose session it took its place from.

    runuser -u USER -- env -i HOME=/home/USER PATH=/usr/bin:/bin DISPLAY=:NN \\
        python3 scripts/walk-held-session.py --application build/bin/Tessaly [--ways permission,folder]
        [--read-only]

Run it as an ordinary user with a real home and a display of the user's own (no window manager:
the program draws its own title bar, which the walk drags with the mouse, xdotool). For each way
of holding the file:
  permission  the window file made unreadable (mode 000): the notice's mend is "chmod u+rw ...";
  folder      a folder in the window file's place: the notice's mend moves it aside ("mv -n ...").
With --read-only the state folder also takes no writes while the file is held (its own notice then
comes too, and the file's mend has to make its way through it).
Starts, each a real window moved by a drag of its title bar and closed by its close button:
  1. plain: dragged to A;                    2. held: opens centred, dragged to B (its session);
  then the notice's last line, typed as written in a shell (bash, PATH=/usr/bin:/bin);
  3. mended: opens at A (permission: the file as it was) or at B (folder: what the session kept
     is the file now), dragged to C;        then the file held again the same way;
  4. held again: opens centred (never at B), dragged to D;   5. still held: opens at D.
Each start prints one line; the walk ends with "held-session: WAY ok" or what differed.
"""

import argparse
import json
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import time

HOME = pathlib.Path.home()
STATE = HOME / "Music/corvane/product/TESSALY/state"
WINDOW_FILE = STATE / "window_state.xml"
SPOTS = {"A": (120, 90), "B": (420, 160), "C": (640, 60), "D": (260, 200)}


def environment():
    env = {"HOME": str(HOME), "PATH": "/usr/bin:/bin", "DISPLAY": os.environ.get("DISPLAY", ":0"),
           "TESSALY_API_BASE_URL": "http://127.0.0.1:9/", "TESSALY_TEST_LANGUAGE": "en"}
    if "XAUTHORITY" in os.environ:
        env["XAUTHORITY"] = os.environ["XAUTHORITY"]
    return env


def xdotool(*args):
    return subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True,
                          env=environment()).stdout.strip()


def window_of(pid, timeout=20.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        for window in xdotool("search", "--onlyvisible", "--pid", pid, "--name", "^Tessaly$").split():
            return window
        time.sleep(0.05)
    return None


def position(window):
    text = xdotool("getwindowgeometry", "--shell", window)
    values = dict(line.split("=", 1) for line in text.splitlines() if "=" in line)
    return int(values["X"]), int(values["Y"])


def drag_to(window, spot):
    """Presses the title bar (a point left of its buttons), moves the mouse as far as the window
    has to go and lets go there."""
    x, y = position(window)
    grab = (x + 300, y + 12)
    xdotool("mousemove", *grab)
    time.sleep(0.1)
    xdotool("mousedown", 1)
    steps = 12
    for k in range(1, steps + 1):
        xdotool("mousemove", grab[0] + (spot[0] - x) * k // steps, grab[1] + (spot[1] - y) * k // steps)
        time.sleep(0.02)
    xdotool("mouseup", 1)
    time.sleep(0.3)
    return position(window)


def start(binary, spot, expect_notice):
    """One start: the notices read and answered (printed by the driver), the window dragged to the
    spot, then closed by its close button. Returns where it opened, where it was left, and the
    notices' texts."""
    script = tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False)
    script.write("notices 1500\nwait 6000\nclose\n")
    script.close()
    env = environment()
    env["TESSALY_TEST_SCRIPT"] = script.name
    process = subprocess.Popen([binary], env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    output = []
    window = window_of(process.pid)
    opened = position(window) if window else None
    # The notices come and go first; then the window is the listener's to move.
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        line = process.stdout.readline()
        if not line:
            break
        output.append(line)
        if "Tessaly driver: notices" in line:
            break
    left = drag_to(window, spot) if window else None
    rest, _ = process.communicate(timeout=60)
    output.append(rest)
    os.unlink(script.name)
    text = "".join(output)
    notices = [line.split("\t", 1)[1].replace("\\n", "\n") for line in text.splitlines()
               if re.match(r"Tessaly driver: notice \d+:", line) and "\t" in line]
    return {"opened": opened, "left": left, "notices": notices, "exit": process.returncode}


def type_in_a_shell(command):
    """The command as the listener types it into a terminal: an interactive bash, PATH as given."""
    shell = subprocess.run(["bash", "--norc", "-i"], input=command + "\nexit $?\n", capture_output=True, text=True,
                           env={"HOME": str(HOME), "PATH": "/usr/bin:/bin", "USER": os.environ.get("USER", ""),
                                "TERM": "dumb"})
    # What the shell said, without its prompts and its own "exit".
    said = [line for line in shell.stderr.splitlines() if line.strip() and line.strip() != "exit"
            and not line.lstrip().endswith("$")]
    return shell.returncode, said


def hold(way, read_only):
    if way == "permission":
        os.chmod(WINDOW_FILE, 0)
    else:
        if WINDOW_FILE.exists() and not WINDOW_FILE.is_dir():
            WINDOW_FILE.rename(STATE / f"window_state.xml.mine-{time.time_ns()}")
        (WINDOW_FILE / "kept").mkdir(parents=True)
    if read_only:
        os.chmod(STATE, 0o555)


def mend_command(notices):
    """The command the window file's notice ends with."""
    for text in notices:
        last = text.strip().splitlines()[-1]
        if "window_state.xml" in last:
            return last
    return None


def near(a, b, slack=4):
    return a is not None and b is not None and abs(a[0] - b[0]) <= slack and abs(a[1] - b[1]) <= slack


def clear_state():
    if STATE.exists():
        os.chmod(STATE, 0o755)
    for entry in STATE.glob("window_state.xml*"):
        if entry.is_dir() and not entry.is_symlink():
            os.chmod(entry, 0o755)
            shutil.rmtree(entry)
        else:
            os.chmod(entry, 0o644)
            entry.unlink()


def walk(binary, way, read_only):
    clear_state()
    faults = []
    s1 = start(binary, SPOTS["A"], False)
    print(f"{way} 1 plain: opened {s1['opened']} left {s1['left']}")
    hold(way, read_only)
    s2 = start(binary, SPOTS["B"], True)
    centred = s2["opened"]
    command = mend_command(s2["notices"])
    print(f"{way} 2 held: opened {s2['opened']} left {s2['left']}; notices {len(s2['notices'])}; mend: {command}")
    for text in s2["notices"]:
        print(f"{way}   notice ends: {text.strip().splitlines()[-1]}")
    if command is None:
        return [f"{way}: no notice named the window file: {s2['notices']}"]
    status, said = type_in_a_shell(command)
    print(f"{way}   typed as written: exit {status} {said}")
    if status != 0:
        faults.append(f"{way}: the mend failed: {said}")
    if read_only:
        # Every notice's command, in the order they came (the folder's own, too), typed as
        # written; then what they made of the folder and the file. The session of a folder that
        # took no writes was kept nowhere, so the next start is a plain one.
        for text in s2["notices"]:
            other = text.strip().splitlines()[-1]
            if other != command:
                status, said = type_in_a_shell(other)
                print(f"{way}   typed as written: {other}: exit {status} {said}")
                if status != 0:
                    faults.append(f"{way}: the folder's mend failed: {said}")
        writable = os.access(STATE, os.W_OK)
        place_free = not WINDOW_FILE.is_dir() and (way == "permission" or not WINDOW_FILE.exists())
        readable = way != "permission" or os.access(WINDOW_FILE, os.R_OK)
        print(f"{way}   state folder takes writes: {writable}; the file's place mended: {place_free and readable}")
        if not (writable and place_free and readable):
            faults.append(f"{way}: the mend left the folder or the file as it was")
        s3 = start(binary, SPOTS["C"], False)
        print(f"{way} 3 mended: notices {len(s3['notices'])}")
        if s3["notices"]:
            faults.append(f"{way}: after the mend a notice still came: {s3['notices']}")
        clear_state()
        print(f"held-session: {way} read-only " + ("ok" if not faults else "; ".join(faults)))
        return faults
    s3 = start(binary, SPOTS["C"], False)
    expect3 = s1["left"] if way == "permission" else s2["left"]
    print(f"{way} 3 mended: opened {s3['opened']} (expected {expect3}) left {s3['left']}; notices {len(s3['notices'])}")
    if not near(s3["opened"], expect3):
        faults.append(f"{way}: after the mend the window opened at {s3['opened']}, not {expect3}")
    print(f"{way}   beside the file now: {sorted(p.name for p in STATE.glob('window_state.xml.*'))}")
    hold(way, read_only)
    s4 = start(binary, SPOTS["D"], True)
    print(f"{way} 4 held again: opened {s4['opened']} (the first hold's session left it at {s2['left']}) "
          f"left {s4['left']}")
    if near(s4["opened"], s2["left"]):
        faults.append(f"{way}: held again, the window opened where the first hold's session left it")
    if not near(s4["opened"], centred):
        faults.append(f"{way}: held again, the window opened at {s4['opened']}, not centred ({centred})")
    s5 = start(binary, SPOTS["A"], True)
    print(f"{way} 5 still held: opened {s5['opened']} (expected {s4['left']})")
    if not near(s5["opened"], s4["left"]):
        faults.append(f"{way}: the second hold's own session was not where the window opened")
    clear_state()
    print(f"held-session: {way} " + ("ok" if not faults else "; ".join(faults)))
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--application", required=True)
    parser.add_argument("--ways", default="permission,folder")
    parser.add_argument("--read-only", action="store_true")
    options = parser.parse_args()
    STATE.mkdir(parents=True, exist_ok=True)
    faults = []
    for way in options.ways.split(","):
        faults += walk(options.application, way, options.read_only)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
