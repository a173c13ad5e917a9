#!/usr/bin/env python3
"""The audio settings through every change of the device beneath them, walked with real X input.

Starts, for each run, an Xvfb display (--display), a sound server of the listener's own
(scripts/soundserver.py: pulseaudio with a null sink and a null source, its socket in the run's
folder) with a recorder on the sink's monitor (a null sink paces its streams only while something
reads it, as a sound card does), the stand-in service (--port) and the standalone application as
the listener (--user, their real home, `runuser ... env -i`), and walks it with xdotool: every
click and key goes through the X server to the window, as a listener's hand does. The program's
test driver only reads the screen for the walk (the `follow` step: the walk writes `where`,
`texts`, `input` and `device` steps and reads their answers); it never clicks.

Scenarios (--scenario, comma-separated; each runs its own program):

  advanced   AUDIO SETTINGS open, "Show advanced settings..." pressed, the input unmuted; --times
             cycles of each of: the sound server ended (as `pulseaudio --kill` ends it) and started
             again --away seconds later; the server frozen (SIGSTOP) --freeze seconds; the input's
             source removed and a sample rate chosen. After each: the program alive, what the
             dialog's output list and rate box read against the device open, and the notices told
             (each answered through its OK, by a click).
  paths      The input unmuted and its source removed, then one of: an input channel unticked, a
             sample rate chosen, a buffer size chosen, another output chosen; --times each. After
             each: the notices told, and whether the settings show the input muted.
  chosen     The server ended, and while it is away another output chosen in the settings: the
             output list reads it, the notice of the loss names it, and it is the device that
             opens once the server is back; --times cycles.
  freeze     The input unmuted, the server frozen --long-freeze seconds; --mute-at seconds into it
             the mute switch is clicked: the time until the window draws the switch's new state,
             and until the driver answers a step (the message thread's turn); then SIGTERM,
             --term-at seconds into the freeze, and the time until the program has ended. --times
             runs, each a program of its own.

    python3 scripts/walk-device-changes.py --user ldev1 --display 110 --port 18100 \\
        [--scenario advanced,paths,freeze] [--times 5] [--binary build/bin/Tessaly] [--keep DIR] \\
        [--cores 0-11] [--busy 0]

Prints one line a cycle and a summary line a scenario; exits 0 when every cycle met its goal:
alive, the dialog reading the device as it is, one notice each (advanced: "Audio output lost" at an
end or a freeze, "Audio input did not open" at the rate change; paths: "Audio input did not open",
the settings muted), and for the freeze the window answering within 0.5 s and the program ended
within 2 s of SIGTERM.
"""

import argparse
import contextlib
import os
import pwd
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import soundserver  # noqa: E402

RATE = 48000
LOST, INPUT_FAILED = "Audio output lost", "Audio input did not open"
NOTICE_TITLES = (LOST, INPUT_FAILED, "Audio device did not open", "Error when trying to open audio device!")


def log(*parts):
    print(*parts, flush=True)


class Walk:
    """One program on its display and sound server, and the hand that walks it."""

    def __init__(self, args, folder, name):
        self.args, self.folder, self.name = args, folder, name
        os.makedirs(folder, exist_ok=True)
        os.chmod(folder, 0o755)
        self.user = pwd.getpwnam(args.user)
        self.display = f":{args.display}"
        self.children = []
        self.xvfb = subprocess.Popen(["Xvfb", self.display, "-screen", "0", "1280x900x24", "-ac", "-nolisten", "tcp"],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.children.append(self.xvfb)
        x_env = dict(os.environ, DISPLAY=self.display)
        deadline = time.monotonic() + 15
        while subprocess.run(["xdotool", "getmouselocation"], env=x_env, capture_output=True).returncode != 0:
            if time.monotonic() > deadline or self.xvfb.poll() is not None:
                raise RuntimeError(f"the display {self.display} did not start (another server holds it?)")
            time.sleep(0.1)
        self.server = soundserver.start(os.path.join(folder, "pulse"), RATE, self.user, name, True, "0-10")
        self.load_second_sink()
        self.recorder = self.record()
        self.service = subprocess.Popen([sys.executable, os.path.join(HERE, "stand-in-service.py"), "--port",
                                         str(args.port), "--log", os.path.join(folder, "service.jsonl")],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.children.append(self.service)
        home = self.user.pw_dir
        # A fresh start of the program's own settings; the listener's home stays theirs.
        shutil.rmtree(os.path.join(home, "Music/corvane/product/TESSALY/state"), ignore_errors=True)
        installer = os.path.join(os.path.dirname(os.path.abspath(args.binary)), "tessaly-install-stimuli")
        self.as_user([installer, "--seconds", "1"], stdout=subprocess.DEVNULL)
        self.commands = os.path.join(folder, "commands.txt")
        open(self.commands, "w").close()
        script = os.path.join(folder, "script.txt")
        with open(script, "w") as f:
            f.write(f"follow {self.commands}\n")
        for path in (folder, self.commands, script):
            os.chmod(path, 0o755 if os.path.isdir(path) else 0o644)
        self.log_path = os.path.join(folder, "application.log")
        self.app = subprocess.Popen(
            self.pinned() + ["runuser", "-u", args.user, "--", "env", "-i", f"HOME={home}", "PATH=/usr/bin:/bin",
                             f"DISPLAY={self.display}", f"PULSE_SERVER={self.server.address}", f"USER={args.user}",
                             f"LOGNAME={args.user}", f"TESSALY_API_BASE_URL=http://127.0.0.1:{args.port}/",
                             f"TESSALY_TEST_SCRIPT={script}"] + ([f"TESSALY_DEBUG_RECOVERY=1"] if os.environ.get("TESSALY_DEBUG_RECOVERY") else []) + [os.path.abspath(args.binary)],
            stdout=open(self.log_path, "w"), stderr=subprocess.STDOUT, start_new_session=True)
        self.children.append(self.app)
        if not self.wait_for_text("Tessaly: editor shown", 60):
            raise RuntimeError("the window did not show:\n" + self.text()[-3000:])

    def pinned(self):
        if self.args.busy > 0:
            tool = os.path.join(os.path.dirname(os.path.dirname(HERE)), "..", "shared", "tools", "beside-busy-loops")
            for place in (tool, "/work/shared/tools/beside-busy-loops"):
                if os.path.exists(place):
                    return [place, "-n", str(self.args.busy), self.args.cores, "--"]
        return ["taskset", "-c", self.args.cores]

    def as_user(self, command, **kwargs):
        home = self.user.pw_dir
        return subprocess.run(["runuser", "-u", self.args.user, "--", "env", "-i", f"HOME={home}", "PATH=/usr/bin:/bin"]
                              + command, check=True, **kwargs)

    def record(self):
        return subprocess.Popen(["taskset", "-c", "0-10", "parec", f"--server={self.server.address}",
                                 f"--device={soundserver.SINK}.monitor", "--format=float32le", f"--rate={RATE}",
                                 "--channels=2", "--raw", "--latency-msec=20"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    # ---- the program's log ------------------------------------------------------------------
    def text(self):
        with open(self.log_path, errors="replace") as f:
            return f.read()

    def wait_for_text(self, needle, seconds, since=0):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if needle in self.text()[since:]:
                return True
            if self.app.poll() is not None:
                return False
            time.sleep(0.01)
        return False

    def alive(self):
        return self.app.poll() is None

    def pid(self):
        for entry in os.listdir("/proc"):
            if entry.isdigit():
                try:
                    with open(f"/proc/{entry}/comm") as f:
                        if f.read().strip() == "Tessaly" and os.getsid(int(entry)) == self.app.pid:
                            return int(entry)
                except OSError:
                    continue
        return None

    # ---- the driver's reading steps -----------------------------------------------------------
    def step(self, line, seconds=30):
        """Writes one driver step and returns what the program printed for it."""
        start = len(self.text())
        with open(self.commands, "a") as f:
            f.write(line + "\n")
        ok = re.compile(r"Tessaly driver: ok \d+: " + re.escape(line) + "\n")
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            out = self.text()[start:]
            done = ok.search(out)
            if done:
                return out[:done.start()]
            if "Tessaly driver: FAIL" in out or not self.alive():
                raise RuntimeError(f"the step \"{line}\" failed or the program ended:\n{out[-2000:]}")
            time.sleep(0.01)
        raise RuntimeError(f"the step \"{line}\" took more than {seconds} s")

    def where(self, text, wait=10):
        out = self.step(f"where:{wait} {text}", wait + 20)
        match = re.search(r"Tessaly driver: where .* = (.*)", out)
        found = match.group(1) if match else "none"
        if found == "none":
            return None
        numbers = [int(n) for n in found.split()[:4]]
        place = {"x": numbers[0], "y": numbers[1], "w": numbers[2], "h": numbers[3], "rest": found}
        control = re.search(r"control (-?\d+) (-?\d+) (\d+) (\d+)", found)
        if control:
            place["control"] = [int(n) for n in control.groups()]
        rows = re.search(r"rows (\d+) of (\d+)", found)
        if rows:
            place["rows"] = (int(rows.group(1)), int(rows.group(2)))
        reads = re.search(r'reads "(.*)" item (-?\d+) of (\d+)', found)
        if reads:
            place["reads"], place["item"], place["items"] = reads.group(1), int(reads.group(2)), int(reads.group(3))
        place["on"] = found.split()[4] == "on" if len(found.split()) > 4 and found.split()[4] in ("on", "off") else None
        place["list"] = [m.group(2) for m in re.finditer(r"Tessaly driver: where item (\d+) (.*)", out)]
        return place

    def texts(self):
        return [line[len("Tessaly driver:   "):] for line in self.step("texts").splitlines()
                if line.startswith("Tessaly driver:   ")]

    def device(self):
        return re.search(r"Tessaly driver: device (.*)", self.step("device")).group(1)

    def input(self):
        return re.search(r"Tessaly driver: input (.*)", self.step("input")).group(1)

    # ---- the hand ----------------------------------------------------------------------------
    def xdotool(self, *words):
        subprocess.run(["xdotool"] + list(words), env=dict(os.environ, DISPLAY=self.display), check=True)

    def click_at(self, x, y):
        # Not "--sync": xdotool waits for a motion that never comes where the pointer already is.
        self.xdotool("mousemove", str(x), str(y), "click", "1")

    def click(self, text):
        place = self.where(text)
        if place is None:
            raise RuntimeError(f"\"{text}\" does not show")
        self.click_at(place["x"] + place["w"] // 2, place["y"] + place["h"] // 2)
        return place

    def keys(self, *names):
        for name in names:
            self.xdotool("key", name)
            time.sleep(0.05)

    def choose_next(self, caption, steps=1):
        """Opens the drop-down a caption names and takes the item `steps` below the chosen one, by
        the keyboard of the list that opens."""
        place = self.where(caption)
        if place is None or "control" not in place:
            raise RuntimeError(f"no drop-down captioned \"{caption}\"")
        x, y, w, h = place["control"]
        self.click_at(x + w // 2, y + h // 2)
        time.sleep(0.4)
        self.keys(*(["Down" if steps > 0 else "Up"] * abs(steps) + ["Return"]))
        return place

    def choose(self, caption, item):
        """Opens the drop-down a caption names and takes the item that reads `item`, by the
        keyboard of the list that opens (from the chosen one, up or down to it)."""
        place = self.where(caption)
        if place is None or "control" not in place or item not in place.get("list", []):
            raise RuntimeError(f"no drop-down captioned \"{caption}\" offers \"{item}\"")
        steps = place["list"].index(item) - max(0, place["item"])
        if steps == 0 and place["item"] >= 0:
            return place
        x, y, w, h = place["control"]
        self.click_at(x + w // 2, y + h // 2)
        time.sleep(0.4)
        self.keys(*(["Down" if steps > 0 else "Up"] * abs(steps) + ["Return"]))
        return place

    def flip_channel(self, row_index, caption="Active input channels:"):
        """Clicks the tick of a row of a channel list (one of those it shows)."""
        place = self.where(caption)
        if place is None or "control" not in place or "rows" not in place:
            raise RuntimeError(f"no channel list captioned \"{caption}\"")
        x, y, w, h = place["control"]
        row, count = place["rows"]
        if row_index >= count or row * (row_index + 1) > h:
            raise RuntimeError(f"the channel list shows no row {row_index + 1}")
        self.click_at(x + row // 2, y + row * row_index + row // 2)

    def answer_notices(self, seconds=3.0):
        """The notices that show within the time (each answered by a click on its OK, then the next
        looked for): their titles."""
        told = []
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            shown = [t for t in self.texts() if t in NOTICE_TITLES]
            if not shown:
                time.sleep(0.2)
                continue
            told.append(shown[0])
            ok = self.where("OK", 2)
            if ok is None:
                break
            self.click_at(ok["x"] + ok["w"] // 2, ok["y"] + ok["h"] // 2)
            deadline = time.monotonic() + seconds
            time.sleep(0.3)
        return told

    # ---- the sound server --------------------------------------------------------------------
    def pactl(self, *words):
        return subprocess.run(["pactl"] + list(words), env=self.server.client_env, capture_output=True, text=True)

    def remove_source(self):
        """The input's source goes (unplugged): its module is unloaded."""
        listed = self.pactl("list", "short", "modules").stdout
        for line in listed.splitlines():
            if "module-null-source" in line:
                self.pactl("unload-module", line.split()[0])

    def restore_source(self):
        self.pactl("load-module", "module-null-source", f"source_name={soundserver.SOURCE}", "format=float32le",
                   f"rate={RATE}", "channels=2")
        self.pactl("set-default-source", soundserver.SOURCE)
        self.keep_monitor_recordings()

    def keep_monitor_recordings(self):
        """While the source is away the sink's monitor is the server's default source, and the server
        moves what records its default to the one set next: the walk's own recordings of the monitor
        (parec's, which cannot ask to stay) would then hear the source's silence. They go back."""
        block, blocks = {}, []
        for line in self.pactl("list", "source-outputs").stdout.splitlines() + ["Source Output #"]:
            if line.startswith("Source Output #"):
                blocks.append(block)
                block = {"index": line.split("#", 1)[1]}
            elif ":" in line or "=" in line:
                key, _, value = line.strip().partition("=" if " = " in line else ":")
                block[key.strip()] = value.strip().strip('"')
        monitor = soundserver.SINK + ".monitor"
        for recording in blocks:
            if recording.get("application.name") == "parec":
                self.pactl("move-source-output", recording["index"], monitor)

    def stop_server(self):
        """Ends the server as `pulseaudio --kill` ends it."""
        self.recorder.kill()
        self.server.process.send_signal(signal.SIGTERM)
        self.server.process.wait()

    def start_server(self):
        self.server = soundserver.start(os.path.join(self.folder, "pulse"), RATE, self.user, self.name, True, "0-10")
        self.load_second_sink()
        self.recorder = self.record()

    def load_second_sink(self):
        self.pactl("load-module", "module-null-sink", f"sink_name={SECOND_SINK}", "format=float32le", f"rate={RATE}",
                   "channels=2", "sink_properties=device.description=Second")

    def end_server(self, away):
        self.stop_server()
        time.sleep(away)
        self.start_server()

    def freeze_server(self, seconds):
        self.server.process.send_signal(signal.SIGSTOP)
        time.sleep(seconds)
        self.server.process.send_signal(signal.SIGCONT)

    def close(self):
        if self.alive():
            try:
                self.step("quit", 10)
            except RuntimeError:
                pass
            try:
                self.app.wait(timeout=15)
            except subprocess.TimeoutExpired:
                pass
        for child in [self.app, self.service, self.recorder] + self.children:
            if child.poll() is None:
                if child is self.app:
                    os.killpg(child.pid, signal.SIGKILL)
                else:
                    child.kill()
                child.wait()
        self.server.stop()


# The listener's headset microphone: the server's own source, as the program's device type of the
# server lists it (it goes with its source, as a headset's microphone goes when it is unplugged).
HEADSET = "Null Input"
# The server's two outputs: its null sink and a second one the walk loads beside it.
SECOND_SINK = "tessaly_second_sink"
OUTPUTS = ("Null Output", "Second")


def other_output(current):
    return OUTPUTS[1] if current == OUTPUTS[0] else OUTPUTS[0]


def judged(results, good, line):
    """A cycle's verdict, kept and printed with what it saw."""
    results.append(good)
    log(line + f" -> {'ok' if good else 'NOT ok'}")


@contextlib.contextmanager
def walked(args, folder, name):
    """A Walk for one scenario: its log kept (--keep) and everything it started ended, however the
    scenario ends."""
    walk = Walk(args, folder, "walk-device-changes")
    try:
        yield walk
    finally:
        keep(args, walk, name)
        walk.close()


def open_settings(walk, advanced, unmuted):
    walk.click("AUDIO SETTINGS")
    if walk.where("Mute Audio Input") is None:
        raise RuntimeError("the audio settings did not open")
    if advanced:
        walk.click("Show advanced settings...")
        if walk.where("Sample rate:") is None:
            raise RuntimeError("the advanced settings did not show")
    if unmuted:
        walk.choose("Input:", HEADSET)
        time.sleep(0.5)
        set_muted(walk, False)
        if not walk.input().startswith("unmuted, 2 channels open"):
            raise RuntimeError("the headset's input did not open: " + walk.input())


def set_muted(walk, muted):
    place = walk.where("Mute Audio Input")
    if place["on"] != muted:
        walk.click_at(place["x"] + 12, place["y"] + place["h"] // 2)
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline and walk.where("Mute Audio Input")["on"] != muted:
            time.sleep(0.1)
    return walk.where("Mute Audio Input")["on"]


def settle(walk, seconds=8.0):
    """Waits until the device is open again (or the time is up): its line."""
    deadline = time.monotonic() + seconds
    device = walk.device()
    while time.monotonic() < deadline and device == "none":
        time.sleep(0.3)
        device = walk.device()
    return device


def dialog_reads(walk):
    """What the dialog's output list and rate box read: (output, rate or None)."""
    output = walk.where("Output:", 2)
    rate = walk.where("Sample rate:", 0)
    return (output.get("reads") if output else None), (rate.get("reads") if rate else None)


def as_it_is(device, output, rate):
    """Whether the dialog reads the device as it is: its name in the output list and its rate in
    the rate box while one is open; while none is, no rate box."""
    if device == "none":
        return rate is None
    match = re.match(r'.*? "(.*)" (\d+) Hz', device)
    return match is not None and output == match.group(1) and rate is not None and rate.startswith(match.group(2))


def advanced(args, folder):
    results = []
    with walked(args, folder, "advanced") as walk:
        open_settings(walk, advanced=True, unmuted=True)
        for index in range(args.times):
            for kind in ("ended", "frozen", "rate"):
                told_before = walk.text().count("Tessaly driver: ok")
                if kind == "ended":
                    walk.end_server(args.away)
                elif kind == "frozen":
                    walk.freeze_server(args.freeze)
                else:
                    if walk.where("Mute Audio Input")["on"]:
                        set_muted(walk, False)
                    walk.remove_source()
                    time.sleep(0.5)
                    walk.choose_next("Sample rate:", 1 if index % 2 == 0 else -1)
                alive = walk.alive()
                notices = walk.answer_notices(6.0 if kind != "rate" else 3.0) if alive else []
                device = settle(walk) if alive else "-"
                output, rate = dialog_reads(walk) if alive else (None, None)
                muted = walk.where("Mute Audio Input")["on"] if alive else None
                expected = [INPUT_FAILED] if kind == "rate" else [LOST]
                good = alive and notices == expected and as_it_is(device, output, rate)
                judged(results, good, f"  {kind} {index + 1}: {'alive' if alive else 'ENDED'}; notices {notices}; "
                       f"device {device}; the dialog reads output \"{output}\", rate \"{rate}\"; input "
                       f"{'muted' if muted else 'unmuted'}")
                if not alive:
                    return results
                if kind == "rate":
                    walk.restore_source()
                    time.sleep(0.5)
                    set_muted(walk, False)
    return results


PATHS = ("channel", "rate", "buffer", "output")


def paths(args, folder):
    results = []
    with walked(args, folder, "paths") as walk:
        open_settings(walk, advanced=True, unmuted=True)
        for index in range(args.times):
            for kind in PATHS:
                walk.restore_source()
                time.sleep(0.3)
                set_muted(walk, False)
                before = walk.input()
                walk.remove_source()
                time.sleep(0.5)
                if kind == "channel":
                    walk.flip_channel(1)  # the second channel, ticked
                elif kind == "rate":
                    walk.choose_next("Sample rate:", 1 if index % 2 == 0 else -1)
                elif kind == "buffer":
                    walk.choose_next("Audio buffer size:", 1)
                else:
                    walk.choose("Output:", other_output(walk.where("Output:")["reads"]))
                notices = walk.answer_notices(3.0)
                muted = walk.where("Mute Audio Input")["on"]
                state = walk.input()
                device = walk.device()
                good = notices == [INPUT_FAILED] and muted and state.startswith("muted") and device != "none"
                judged(results, good, f"  {kind} {index + 1}: before: input {before}; notices {notices}; the settings "
                       f"show the input {'muted' if muted else 'UNMUTED'}; the program: input {state}; device {device}")
    return results


def chosen(args, folder):
    """While the server is away, another output is chosen in the settings: what the lists read,
    what the notice says, and what opens once the server is back."""
    results = []
    with walked(args, folder, "chosen") as walk:
        open_settings(walk, advanced=True, unmuted=False)
        for index in range(args.times):
            other = other_output(walk.where("Output:")["reads"])
            walk.stop_server()
            told = walk.answer_notices(6.0)
            walk.choose("Output:", other)
            time.sleep(1.0)
            # The device error box of a device that does not open, or the notice naming it.
            names = any(other in t and "Tessaly plays it again by itself" in t for t in walk.texts())
            told += walk.answer_notices(3.0)
            output, rate = dialog_reads(walk)
            walk.start_server()
            device = settle(walk, 10.0)
            told += walk.answer_notices(2.0)
            back = device != "none" and f'"{other}"' in device
            good = told == [LOST, LOST] and names and output == other and rate is None and back
            judged(results, good, f"  chosen {index + 1}: notices {told}; while away the list reads \"{output}\" "
                   f"(rate box {'none' if rate is None else rate}), the notice names the chosen device: {names}; "
                   f"back: {device}")
    return results


def grab(walk, place):
    """The pixels of a small area of the screen (ImageMagick's import of the root window)."""
    crop = f"{place['w']}x{place['h']}+{place['x']}+{place['y']}"
    return subprocess.run(["import", "-display", walk.display, "-window", "root", "-crop", crop, "rgb:-"],
                          capture_output=True).stdout


def freeze(args, folder):
    answered, drawn, ended, statuses = [], [], [], []
    for index in range(args.times):
        with walked(args, os.path.join(folder, f"freeze-{index}"), f"freeze-{index}") as walk:
            open_settings(walk, advanced=False, unmuted=True)
            toggle = walk.where("Mute Audio Input")
            tick = {"x": toggle["x"], "y": toggle["y"], "w": min(toggle["w"], 30), "h": toggle["h"]}
            before = grab(walk, tick)
            time.sleep(1.0)
            pid = walk.pid()
            walk.server.process.send_signal(signal.SIGSTOP)
            frozen_at = time.monotonic()
            time.sleep(args.mute_at)
            clicked = time.monotonic()
            walk.click_at(toggle["x"] + 12, toggle["y"] + toggle["h"] // 2)
            # The window answers: it draws the switch's new state, and its message thread takes the
            # driver's next step, asked as soon as the click went.
            start = len(walk.text())
            with open(walk.commands, "a") as f:
                f.write("mark answered\n")
            seen = turn = None
            while time.monotonic() - clicked < 10.0 and (seen is None or turn is None):
                if seen is None and grab(walk, tick) != before:
                    seen = time.monotonic() - clicked
                if turn is None and "Tessaly driver: mark answered" in walk.text()[start:]:
                    turn = time.monotonic() - clicked
                time.sleep(0.005)
            time.sleep(max(0.0, frozen_at + args.term_at - time.monotonic()))
            os.kill(pid, signal.SIGTERM)
            termed = time.monotonic()
            gone = None
            while time.monotonic() - termed < 10.0:
                if not os.path.exists(f"/proc/{pid}") or open(f"/proc/{pid}/stat").read().split(")")[1].split()[0] == "Z":
                    gone = time.monotonic() - termed
                    break
                time.sleep(0.005)
            try:
                status = walk.app.wait(timeout=10)
            except subprocess.TimeoutExpired:
                status = None
            walk.server.process.send_signal(signal.SIGCONT)
            statuses.append(status)
            drawn.append(seen)
            answered.append(turn)
            ended.append(gone)
            log(f"  run {index + 1}: the mute {args.mute_at:g} s into a {args.long_freeze:g} s freeze: the window drew "
                f"it after " + (f"{seen:.3f} s" if seen is not None else "more than 5 s") + ", the message thread "
                f"answered after " + (f"{turn:.3f} s" if turn is not None else "more than 10 s")
                + f"; SIGTERM {args.term_at:g} s into the freeze: ended after "
                + (f"{gone:.3f} s" if gone is not None else "more than 10 s") + f", exit status {status}")
            time.sleep(max(0.0, frozen_at + args.long_freeze - time.monotonic()))
    return drawn, answered, ended, statuses


def keep(args, walk, name):
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)
        shutil.copy(walk.log_path, os.path.join(args.keep, f"{name}.log"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--user", required=True)
    parser.add_argument("--display", type=int, default=110)
    parser.add_argument("--port", type=int, default=18100)
    parser.add_argument("--binary", default="build/bin/Tessaly")
    parser.add_argument("--scenario", default="advanced,paths,freeze")
    parser.add_argument("--times", type=int, default=5)
    parser.add_argument("--away", type=float, default=3.0, help="seconds the ended server stays away")
    parser.add_argument("--freeze", type=float, default=6.0, help="seconds of the advanced scenario's freeze")
    parser.add_argument("--long-freeze", type=float, default=10.0, help="seconds of the freeze scenario's freeze")
    parser.add_argument("--mute-at", type=float, default=0.4, help="seconds into the freeze the mute is clicked")
    parser.add_argument("--term-at", type=float, default=1.5, help="seconds into the freeze SIGTERM is sent")
    parser.add_argument("--cores", default="0-11")
    parser.add_argument("--busy", type=int, default=0)
    parser.add_argument("--keep", help="a folder for the program's logs")
    args = parser.parse_args()

    ok = True
    for scenario in [s for s in args.scenario.split(",") if s]:
        folder = tempfile.mkdtemp(prefix=f"tessaly-device-{scenario}-")
        os.chmod(folder, 0o755)
        try:
            log(f"walk-device-changes: {scenario}")
            if scenario == "advanced":
                results = advanced(args, folder)
                good = sum(results)
                log(f"walk-device-changes: advanced settings, {args.times} each of the server ended, frozen "
                    f"{args.freeze:g} s and a rate chosen with the input's source gone: {good} of {len(results)} "
                    f"cycles alive, the dialog reading the device as it is, one notice each")
                ok = ok and good == 3 * args.times
            elif scenario == "paths":
                results = paths(args, folder)
                good = sum(results)
                log(f"walk-device-changes: the input's source gone, then each of {', '.join(PATHS)}, {args.times} "
                    f"times: {good} of {len(results)} told once with the settings muted")
                ok = ok and good == len(PATHS) * args.times
            elif scenario == "chosen":
                results = chosen(args, folder)
                good = sum(results)
                log(f"walk-device-changes: another output chosen while the server is away, {args.times} times: "
                    f"{good} of {len(results)} shown and told as the device that comes back, and opened once it is")
                ok = ok and good == args.times
            elif scenario == "freeze":
                drawn, answered, ended, statuses = freeze(args, folder)
                within = [d for d in drawn if d is not None]
                turned = [a for a in answered if a is not None]
                gone = [e for e in ended if e is not None]
                log(f"walk-device-changes: a mute {args.mute_at:g} s into a {args.long_freeze:g} s freeze, "
                    f"{args.times} runs: the window drew it after median "
                    + (f"{statistics.median(within):.3f} s (at most {max(within):.3f} s)" if within else "-")
                    + ", the message thread answered after median "
                    + (f"{statistics.median(turned):.3f} s (at most {max(turned):.3f} s)" if turned else "-")
                    + "; SIGTERM ended it after median "
                    + (f"{statistics.median(gone):.3f} s (at most {max(gone):.3f} s)" if gone else "-")
                    + f", exit statuses {statuses}")
                ok = (ok and len(within) == args.times and max(within) <= 0.5 and len(turned) == args.times
                      and max(turned) <= 0.5 and len(gone) == args.times and max(gone) <= 2.0
                      and all(status == 0 for status in statuses))
            else:
                sys.exit(f"walk-device-changes: no scenario {scenario}")
        except RuntimeError as error:
            ok = False
            log(f"walk-device-changes: {scenario}: {error}")
        finally:
            shutil.rmtree(folder, ignore_errors=True)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
