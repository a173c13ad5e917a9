#!/usr/bin/env python3
"""Measures what the listener's folders cost a start, as the listener would meet it: the standalone
application and the plug-in's editor in a host started in the user's own home, with the folders the
program walks set up as a listener (or a mistake) leaves them, against the same start without.

    flock /work/measure.lock taskset -c 12-14 runuser -u USER -- env -i HOME=/home/USER \\
        PATH=/usr/bin:/bin DISPLAY=:NN python3 scripts/measure-start-walks.py \\
        --application build/bin/Tessaly --host build/tests/app/tessaly-editor-notices \\
        --bundle build/bin/TessalyAAX.vst3/Contents/x86_64-linux/TessalyAAX.so \\
        [--setups plain,loops,csv50k,links500] [--runs 3] [--cpu-seconds 30]
        [--cpu-after-window 60] [--no-host] [--out results.jsonl]

Run it as an ordinary user with a real home and a virtual display of the user's own (DISPLAY). The
web service is a closed loopback port; the audio device is the program's simulated one. Setups:
  plain     nothing added (a warm start: the product folders and the demonstration track exist);
  loops     two links to "." in each folder the program walks: the profile library's User,
            User/default and Server/synced, the presets (the shared preset folder and a user
            preset folder), the music library (a library folder of the listener's, listed in
            player_library.json), the sounds and the saved tests; with a session file;
  csv50k    a link in the profile library's User folder to a folder of 50 000 ".csv" profiles;
  links500  500 links in the product's music folder to ten 40 MB files elsewhere;
  proc      a link to /proc in the profile library's User folder;
  system    links to /proc, /sys and /dev there;
  root      a link to / there.
Each run of a setup: the application started, the time until its editor shows ("Tessaly: editor
shown", the test driver's report) from the start; for --cpu-seconds after the start, the CPU time
of the process (every thread) and the bytes it read (/proc/PID/io rchar: every read; read_bytes:
from the disk); with --cpu-after-window, also its CPU time over that many seconds from the editor's
showing (cpu_after_window_s); then SIGTERM and the time until the process has ended (the quit). Then the host:
started, the time until the plug-in's editor shows in it ("Tessaly host: editor shown"), the
plug-in removed at once, and the host kept alive for --linger-seconds after (its CPU time and the
bytes it read meanwhile: what the plug-in left running). Each run prints one line; every figure
also goes to --out as JSON lines, and a summary (median per setup) ends the output.
"""

import argparse
import json
import os
import pathlib
import shutil
import signal
import statistics
import subprocess
import sys
import threading
import time

HOME = pathlib.Path.home()
PRODUCT = HOME / "Music/corvane/product/TESSALY"
SHARED = HOME / "Music/corvane/shared"
LIBRARY = SHARED / "lib/profile"
EXTRA = HOME / "walks-fixtures"  # what the setups link to, outside the program's folders
TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def read_io(pid):
    values = {}
    with open(f"/proc/{pid}/io") as f:
        for line in f:
            key, value = line.split(":")
            values[key.strip()] = int(value)
    return values.get("rchar", 0), values.get("read_bytes", 0)


def loops_in(folder):
    folder.mkdir(parents=True, exist_ok=True)
    for name in ("loop1", "loop2"):
        link = folder / name
        if not link.is_symlink():
            link.symlink_to(".")


def setup_plain():
    pass


def setup_loops():
    for folder in (LIBRARY / "User", LIBRARY / "User/default", LIBRARY / "Server/synced", SHARED / "preset",
                   SHARED / "preset/OnyrOne/USER/FULL", PRODUCT / "sounds", PRODUCT / "data/tests",
                   EXTRA / "MusicLibrary"):
        loops_in(folder)
    (EXTRA / "MusicLibrary/track.wav").write_bytes(b"RIFF")
    (PRODUCT / "state").mkdir(parents=True, exist_ok=True)
    (PRODUCT / "state/player_library.json").write_text(json.dumps(
        {"folders": [{"name": "MusicLibrary", "path": str(EXTRA / "MusicLibrary"), "trackCount": 1}]}))
    (PRODUCT / "data").mkdir(parents=True, exist_ok=True)
    (PRODUCT / "data/token_data.json").write_text(json.dumps(
        {"cloudSyncMode": True, "onboardingCompleted": True, "termsAccepted": True}))


def setup_csv50k():
    many = EXTRA / "profiles50k"
    if not (many / "p49999.csv").exists():
        many.mkdir(parents=True, exist_ok=True)
        for i in range(50000):
            (many / f"p{i}.csv").write_text("freqReducedClean,rightResultsClean,leftResultsClean\n1000,20,25\n")
    (LIBRARY / "User").mkdir(parents=True, exist_ok=True)
    link = LIBRARY / "User/many"
    if not link.is_symlink():
        link.symlink_to(many)


def setup_links500():
    tracks = EXTRA / "Tracks"
    tracks.mkdir(parents=True, exist_ok=True)
    for i in range(10):
        track = tracks / f"track{i}.wav"
        if not track.exists() or track.stat().st_size != 40 * 1024 * 1024:
            with open(track, "wb") as f:
                f.write(b"RIFF" + os.urandom(40 * 1024 * 1024 - 4))
    music = PRODUCT / "music"
    music.mkdir(parents=True, exist_ok=True)
    for i in range(500):
        link = music / f"song{i}.wav"
        if not link.is_symlink():
            link.symlink_to(tracks / f"track{i % 10}.wav")


def links_in_library(targets):
    (LIBRARY / "User").mkdir(parents=True, exist_ok=True)
    for name, target in targets.items():
        link = LIBRARY / "User" / name
        if not link.is_symlink():
            link.symlink_to(target)


SYSTEM_LINKS = {"proclink": "/proc", "syslink": "/sys", "devlink": "/dev", "rootlink": "/"}


def setup_proc():
    links_in_library({"proclink": "/proc"})


def setup_system():
    links_in_library({"proclink": "/proc", "syslink": "/sys", "devlink": "/dev"})


def setup_root():
    links_in_library({"rootlink": "/"})


SETUPS = {"plain": setup_plain, "loops": setup_loops, "csv50k": setup_csv50k, "links500": setup_links500,
          "proc": setup_proc, "system": setup_system, "root": setup_root}


def undo_setups():
    """Every folder and file the setups add inside the program's folders (what they link to stays,
    so that the 40 MB tracks and the 50 000 profiles are made once)."""
    for folder in (LIBRARY, SHARED / "preset", PRODUCT / "sounds", PRODUCT / "data/tests", PRODUCT / "music",
                   EXTRA / "MusicLibrary"):
        if folder.exists():
            for path in folder.rglob("loop*"):
                if path.is_symlink():
                    path.unlink()
    for path in [LIBRARY / "User/many", PRODUCT / "state/player_library.json", PRODUCT / "data/token_data.json"] + [
            LIBRARY / "User" / name for name in SYSTEM_LINKS]:
        if path.is_symlink() or path.exists():
            path.unlink()
    if (PRODUCT / "music").exists():
        shutil.rmtree(PRODUCT / "music")


def environment():
    env = {"HOME": str(HOME), "PATH": "/usr/bin:/bin", "DISPLAY": os.environ.get("DISPLAY", ":0"),
           "TESSALY_API_BASE_URL": "http://127.0.0.1:9/", "TESSALY_TEST_AUDIO_INPUTS": "2",
           # The driver reports the editor's showing and keeps the program running.
           "TESSALY_TEST_LANGUAGE": "en"}
    if "XAUTHORITY" in os.environ:  # a display of xvfb-run's, which asks for its cookie
        env["XAUTHORITY"] = os.environ["XAUTHORITY"]
    return env


class Lines:
    """The process's output, with the time each awaited line arrived."""

    def __init__(self, process, wanted):
        self.seen = {}
        self.output = []
        self.thread = threading.Thread(target=self.read, args=(process, wanted), daemon=True)
        self.thread.start()

    def read(self, process, wanted):
        for line in process.stdout:
            self.output.append(line)
            for key in wanted:
                if key in line and key not in self.seen:
                    self.seen[key] = time.monotonic()

    def wait(self, key, timeout):
        deadline = time.monotonic() + timeout
        while key not in self.seen and time.monotonic() < deadline:
            time.sleep(0.005)
        return self.seen.get(key)


def run_application(binary, cpu_window, show_timeout, after_window=0.0):
    started = time.monotonic()
    process = subprocess.Popen([binary], env=environment(), stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                               text=True)
    lines = Lines(process, ["Tessaly: editor shown"])
    shown = lines.wait("Tessaly: editor shown", show_timeout)
    figures = {"window_s": None if shown is None else shown - started}
    if after_window > 0 and shown is not None and process.poll() is None:
        # The CPU the program takes once its window is there: what a listener's fan hears.
        at_shown = cpu_seconds(process.pid)
        while time.monotonic() < shown + after_window and process.poll() is None:
            time.sleep(0.05)
        if process.poll() is None:
            figures["cpu_after_window_s"] = cpu_seconds(process.pid) - at_shown
    until = started + cpu_window
    while time.monotonic() < until and process.poll() is None:
        time.sleep(0.05)
    if process.poll() is None:
        figures["cpu_s"] = cpu_seconds(process.pid)
        figures["rchar"], figures["read_bytes"] = read_io(process.pid)
        asked = time.monotonic()
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(timeout=60)
            figures["quit_s"] = time.monotonic() - asked
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
            figures["quit_s"] = None
    return figures


def run_host(host, bundle, linger, show_timeout):
    started = time.monotonic()
    process = subprocess.Popen([host, bundle, "0", str(int(linger * 1000))], env=environment(),
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    lines = Lines(process, ["Tessaly host: editor shown", "Tessaly host: removed"])
    shown = lines.wait("Tessaly host: editor shown", show_timeout)
    figures = {"editor_s": None if shown is None else shown - started}
    removed = lines.wait("Tessaly host: removed", show_timeout + 60)
    if removed is not None and process.poll() is None:
        cpu0, (rchar0, _) = cpu_seconds(process.pid), read_io(process.pid)
        time.sleep(max(0.0, linger - 0.3))
        if process.poll() is None:
            figures["after_removal_cpu_s"] = cpu_seconds(process.pid) - cpu0
            figures["after_removal_rchar"] = read_io(process.pid)[0] - rchar0
    try:
        process.wait(timeout=linger + 60)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
    return figures


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--application", required=True)
    parser.add_argument("--host", required=True)
    parser.add_argument("--bundle", required=True)
    parser.add_argument("--setups", default="plain,loops,csv50k,links500")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--cpu-seconds", type=float, default=30.0)
    parser.add_argument("--linger-seconds", type=float, default=3.0)
    parser.add_argument("--show-timeout", type=float, default=40.0)
    parser.add_argument("--cpu-after-window", type=float, default=0.0)
    parser.add_argument("--no-host", action="store_true", help="start the application alone, no host")
    parser.add_argument("--label", default="")
    parser.add_argument("--out")
    options = parser.parse_args()

    out = open(options.out, "a") if options.out else None
    undo_setups()
    # A warm start first: the product folders and the demonstration track are made once.
    run_application(options.application, 3.0, options.show_timeout)
    summary = {}
    for name in options.setups.split(","):
        undo_setups()
        SETUPS[name]()
        for run in range(options.runs):
            app = run_application(options.application, options.cpu_seconds, options.show_timeout,
                                  options.cpu_after_window)
            plugin = {} if options.no_host else run_host(options.host, options.bundle, options.linger_seconds,
                                                          options.show_timeout)
            record = {"label": options.label, "setup": name, "run": run + 1, **app, **plugin}
            print(json.dumps(record), flush=True)
            if out:
                out.write(json.dumps(record) + "\n")
                out.flush()
            summary.setdefault(name, []).append(record)
    undo_setups()
    print("median of each setup:")
    for name, records in summary.items():
        line = [name]
        for key in ("window_s", "cpu_s", "cpu_after_window_s", "rchar", "read_bytes", "quit_s", "editor_s", "after_removal_cpu_s",
                    "after_removal_rchar"):
            values = [r[key] for r in records if r.get(key) is not None]
            missing = len(records) - len(values)
            if values:
                line.append(f"{key}={statistics.median(values):.3f}" + (f" ({missing} missing)" if missing else ""))
            else:
                line.append(f"{key}=none")
        print("  " + " ".join(line))
    return 0


if __name__ == "__main__":
    sys.exit(main())
