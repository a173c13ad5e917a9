#!/usr/bin/env python3
"""The sound server's own changes beneath the standalone, walked with real X input and judged on
the sink's monitor.

Each scenario starts the program as scripts/walk-device-changes.py does (an Xvfb display of its
own, a private pulseaudio of the listener's with a null sink and a null source, the stand-in
service, the program as the listener with `runuser ... env -i`), plays a long tone through its
demonstration (Step 1: Listen & Compare, from a test kept in the listener's home, reached by the
driver's own steps: the setup of the walk) and opens AUDIO SETTINGS with its
advanced settings and the input unmuted (the null source), all with xdotool. What the program
plays is read from outside: parec on the sink's monitor, its level every 10 ms (started again
whenever the sink or the server comes back). A thread writes a `mark` step every 250 ms: the time
until the program answers it is how long its message thread was held (the driver looks every
50 ms).

  crash  --times freezes of the server (SIGSTOP) 7.7 s long; 1.0-2.5 s into each a buffer size
         (odd cycles) or a sample rate (even cycles) is chosen in the dialog, its box opened with a
         click and the next item taken with Up and Return. Then: the program alive, the choice in
         force (the driver's device line) and sound on the monitor within 3 s of SIGCONT.
  sink   --times times the sink is unloaded and loaded again 1-3 s later (pactl), with --buffer a
         buffer chosen during each loss. Then: sound back within 3 s of the return, one "Audio
         output lost" a loss, no notice or text naming "" as a device.
  storm  --times random events: a freeze of 0.2-8 s, the server killed and started again 0.5-3 s
         later, the sink or the source unloaded and loaded again, a rate, a buffer, an input or a
         channel chosen, the mute clicked, the dialog closed and opened again. After each: alive,
         sound within 3 s of every return of the server or the sink (where the program should play:
         its output, unmuted and listed), the dialog's output and rate reading the device that plays.

  inputs --times changes of the input device in the dialog (the null source and the sink's
         monitor in turn, its box opened with a click and the other taken with the keys, about
         0.7 s apart). Then: the program's one playback stream on the server all along (pactl list
         short sink-inputs after each change), the dialog reading the input chosen, and no hole in
         what the monitor heard meanwhile (a run of 16 exact zeros on both channels), each hole
         told with the time since the change before it. --times 0 --times-apart S plays S seconds
         with no change: what the server and the machine do alone. With --foreign two other
         programs play a steady tone beside it (pacat as the listener, each into a null sink of its
         own whose monitor is searched the same way: one on the server's cores at pacat's own
         latency, one on the program's cores at the program's two blocks): a hole heard in theirs
         at the same moment is the server's. The underruns the server told the program of are
         read at the start and the end.

    python3 scripts/walk-server-events.py --user paa --display 112 --port 18102 \\
        --scenario crash --times 10 [--binary build/bin/Tessaly] [--keep DIR] [--seed 1] [--buffer]

Prints a line a cycle and a summary; exits 0 when every cycle met its goal.
"""

import argparse
import array
import contextlib
import importlib.util
import math
import os
import random
import re
import signal
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)


def script(name):
    """A script beside this one, as a module (its name has dashes)."""
    spec = importlib.util.spec_from_file_location(name.replace("-", "_"), os.path.join(HERE, name + ".py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


wdc, mg = script("walk-device-changes"), script("measure-gaps")
soundserver = wdc.soundserver

LOST = "Audio output lost"
SOUND = 1e-3  # the tone's RMS is about 0.1; silence reads 0
INPUT = "Null Input"


class Monitor:
    """The sink's monitor, read by parec; the level of each 10 ms with the time it came."""

    def __init__(self, walk, min_zeros=16, sink=soundserver.SINK):
        self.walk, self.sink, self.levels, self.lock, self.ending = walk, sink, [], threading.Lock(), False
        # Runs of exact zeros on both channels (a hole), as (the time it ended, frames).
        self.min_zeros, self.zeros, self.holes = min_zeros, 0, []
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.process = None
        self.thread.start()

    def run(self):
        frame = 8 * 480
        while not self.ending:
            self.process = subprocess.Popen(
                ["taskset", "-c", "0-10", "parec", f"--server={self.walk.server.address}",
                 f"--device={self.sink}.monitor", "--format=float32le", "--rate=48000", "--channels=2", "--raw",
                 "--latency-msec=10"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
            while not self.ending:
                chunk = self.process.stdout.read(frame)
                if not chunk or len(chunk) < frame:
                    break
                samples = array.array("f", chunk)
                level = math.sqrt(sum(s * s for s in samples) / len(samples))
                now = time.monotonic()
                with self.lock:
                    self.levels.append((now, level))
                    for left, right in zip(samples[0::2], samples[1::2]):
                        if left == 0.0 and right == 0.0:
                            self.zeros += 1
                            continue
                        if self.zeros >= self.min_zeros:
                            self.holes.append((now, self.zeros))
                        self.zeros = 0
            self.process.kill()
            self.process.wait()
            time.sleep(0.1)

    def restart(self):
        if self.process is not None and self.process.poll() is None:
            self.process.kill()

    def sound_after(self, since, within, lasting=0.3):
        """Seconds from `since` to the start of the first `lasting` seconds of sound without a
        break the monitor heard after it, beginning within `within` seconds (None: none, waited
        for). What a frozen server held plays out at once when it goes on: a moment of sound is
        not the program playing again."""
        deadline = since + within
        while time.monotonic() < deadline + lasting + 0.3:
            with self.lock:
                run_start = None
                for at, level in self.levels:
                    if at < since:
                        continue
                    if level > SOUND:
                        run_start = at if run_start is None else run_start
                        if at - run_start >= lasting and run_start <= deadline:
                            return run_start - since
                    else:
                        run_start = None
            time.sleep(0.05)
        return None

    def holes_between(self, start, end, marks=None):
        """The holes heard between the two times, in frames; with marks (times of events), each
        as (frames, seconds after the last mark before it, up to the 10 ms the level is read at)."""
        with self.lock:
            holes = [(at, frames) for at, frames in self.holes if start <= at <= end]
        if marks is None:
            return [frames for _, frames in holes]
        return [(frames, round(at - max([m for m in marks if m <= at], default=start), 2)) for at, frames in holes]

    def close(self):
        self.ending = True
        self.restart()


class Foreign:
    """Another program's steady tone beside the program: pacat, as the listener, on the cores given
    (at the latency given, else its own), into a null sink of its own whose monitor is read as the
    program's sink's is. A hole heard there too is the server's, not the program's."""

    TONE = array.array("f", [0.1 * math.sin(2 * math.pi * 440 * (i // 2) / 48000) for i in range(2 * 48000)]).tobytes()

    def __init__(self, walk, sink, description, cores, latency_ms=None):
        self.sink, self.ending = sink, False
        soundserver.load_null_sink(walk.server.client_env, 48000, sink, description)
        home = walk.user.pw_dir
        self.player = subprocess.Popen(
            ["taskset", "-c", cores, "runuser", "-u", walk.args.user, "--", "env", "-i", f"HOME={home}",
             "PATH=/usr/bin:/bin", f"PULSE_SERVER={walk.server.address}", "pacat", "--playback", f"--device={sink}",
             "--format=float32le", "--rate=48000", "--channels=2", "--raw", f"--stream-name={description}"]
            + ([f"--latency-msec={latency_ms:.0f}"] if latency_ms else []),
            stdin=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.feeder = threading.Thread(target=self.feed, daemon=True)
        self.feeder.start()
        self.monitor = Monitor(walk, sink=sink)

    def feed(self):
        with contextlib.suppress(OSError, ValueError):
            while not self.ending:
                self.player.stdin.write(self.TONE)

    def close(self):
        self.ending = True
        self.monitor.close()
        self.player.kill()
        self.player.wait()


class Marks:
    """A mark step every 250 ms; the longest the program took to answer one."""

    def __init__(self, walk):
        self.walk, self.ending, self.longest, self.answered = walk, False, 0.0, 0
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    def run(self):
        n = 0
        while not self.ending and self.walk.alive():
            n += 1
            name = f"m{n}"
            start = len(self.walk.text())
            with open(self.walk.commands, "a") as f:
                f.write(f"mark {name}\n")
            sent = time.monotonic()
            while not self.ending and self.walk.alive():
                if f"Tessaly driver: mark {name}\n" in self.walk.text()[start:]:
                    self.longest = max(self.longest, time.monotonic() - sent)
                    self.answered += 1
                    break
                time.sleep(0.005)
            time.sleep(0.25)

    def close(self):
        self.ending = True
        self.thread.join(5)


def sink_module(walk):
    for line in walk.pactl("list", "short", "modules").stdout.splitlines():
        if "module-null-sink" in line and f"sink_name={soundserver.SINK} " in line + " ":
            return line.split()[0]
    return None


def unload_sink(walk):
    module = sink_module(walk)
    if module:
        walk.pactl("unload-module", module)


def load_sink(walk):
    soundserver.load_null_sink(walk.server.client_env, 48000)
    walk.pactl("set-default-sink", soundserver.SINK)


DEMONSTRATION = ["expect:20 Results", "click Results", "expect:10 RESULTS: anonymous-test-1", "click Personalize",
                 "click onboarding.demo.nextArrow", "expect Step 1: Listen & Compare",
                 "expect-enabled:30 OriginalToggle", "click onboarding.demo.audioPlayer.playPauseBtn"]


def begin(args, folder, name):
    # A test kept from an earlier sitting (as measure-gaps.py keeps one), for the demonstration to
    # play from: the walk's setup, by the driver's own steps; every change after it is the hand's.
    user = wdc.pwd.getpwnam(args.user)
    mg.write_kept_test(user.pw_dir)
    subprocess.run(["chown", "-R", f"{user.pw_uid}:{user.pw_gid}", os.path.join(user.pw_dir, "Music")], check=True)
    walk = wdc.Walk(args, folder, name)
    walk.recorder.kill()  # the monitor reads the sink from here on
    monitor = Monitor(walk)
    for line in DEMONSTRATION:
        walk.step(line, 60)
    wdc.open_settings(walk, advanced=True, unmuted=False)
    walk.choose("Input:", INPUT)
    time.sleep(0.5)
    wdc.set_muted(walk, args.muted)
    return walk, monitor, Marks(walk)


@contextlib.contextmanager
def walked(args, folder, name, results):
    """A program begun as `begin` begins it, its summary told and everything it started ended
    however the scenario ends."""
    walk, monitor, marks = begin(args, folder, name)
    try:
        yield walk, monitor
    finally:
        finish(args, walk, monitor, marks, name, results)


def reads_as_it_plays(walk):
    device = walk.device()
    output, rate = wdc.dialog_reads(walk)
    match = re.match(r'\S+(?: \S+)? "(.*)" (\d+) Hz (\d+) samples', device)
    good = match is not None and output == match.group(1) and rate is not None and rate.startswith(match.group(2))
    return good, device, output, rate


def empty_names(walk):
    return [t for t in walk.texts() if '""' in t or "“”" in t or "«»" in t]


def crash(args, folder):
    results = []
    with walked(args, folder, "crash", results) as (walk, monitor):
        for index in range(args.times):
            buffer = index % 2 == 0
            caption = "Audio buffer size:" if buffer else "Sample rate:"
            before = walk.where(caption, 2).get("reads")
            at = random.uniform(1.0, 2.5)
            walk.server.process.send_signal(signal.SIGSTOP)
            stopped = time.monotonic()
            # The notice of the loss lies over the dialog once it is told: answered first, as the
            # listener answers it (a key meant for the box would answer a notice that came after
            # a look), waited for up to 1.5 s into the freeze, and the choice made at the moment
            # drawn or just after the notice.
            time.sleep(0.3)
            told = []
            while LOST not in told and time.monotonic() < stopped + max(at - 0.25, 1.5):
                told += walk.answer_notices(0.05)
            time.sleep(max(0.0, stopped + at - time.monotonic()))
            chose_at = time.monotonic() - stopped
            walk.choose_next(caption, -1 if index % 4 < 2 else 1)
            time.sleep(0.3)
            chosen = walk.where(caption, 2).get("reads")
            time.sleep(max(0.0, stopped + 7.7 - time.monotonic()))
            walk.server.process.send_signal(signal.SIGCONT)
            went_on = time.monotonic()
            heard = monitor.sound_after(went_on, 3.0)
            alive = walk.alive()
            notices = told + (walk.answer_notices(2.0) if alive else [])
            device = walk.device() if alive else "-"
            in_force = alive and chosen is not None and chosen != before and (
                (buffer and f" {chosen.split()[0]} samples" in device) or (not buffer and f" {chosen.split()[0]} Hz" in device))
            good = alive and in_force and heard is not None and notices.count(LOST) <= 1 and not empty_names(walk)
            wdc.judged(results, good, f"  crash {index + 1}: {'buffer' if buffer else 'rate'} \"{chosen}\" (was "
                       f"\"{before}\") chosen {chose_at:.2f} s into the freeze; {'alive' if alive else 'ENDED'}; device {device}; sound "
                       + (f"{heard:.2f} s" if heard is not None else "NONE") + f" after SIGCONT; notices {notices}")
            if not alive:
                break
            time.sleep(1.0)
    return results


def sink(args, folder):
    results = []
    with walked(args, folder, "sink", results) as (walk, monitor):
        for index in range(args.times):
            unload_sink(walk)
            gone = time.monotonic()
            told = walk.answer_notices(1.5)
            if args.buffer:
                walk.choose_next("Audio buffer size:", 1 if index % 2 == 0 else -1)
            time.sleep(max(0.0, gone + random.uniform(1.0, 3.0) - time.monotonic()))
            load_sink(walk)
            back = time.monotonic()
            monitor.restart()
            heard = monitor.sound_after(back, 10.0)
            told += walk.answer_notices(1.5)
            good_reads, device, output, rate = reads_as_it_plays(walk)
            empty = empty_names(walk)
            good = heard is not None and heard <= 3.0 and told == [LOST] and not empty and good_reads
            wdc.judged(results, good, f"  sink {index + 1}: sound " + (f"{heard:.2f} s" if heard is not None else "NONE")
                       + f" after its return; notices {told}; device {device}; the dialog reads \"{output}\", "
                       f"\"{rate}\"{'; EMPTY NAMES ' + str(empty) if empty else ''}")
            time.sleep(1.0)
    return results


def playback_streams(walk):
    """The playback streams on the program's sinks (not on a foreign tone's)."""
    foreign = [line.split()[0] for line in walk.pactl("list", "short", "sinks").stdout.splitlines()
               if len(line.split()) > 1 and line.split()[1].startswith(FOREIGN)]
    return [line.split()[0] for line in walk.pactl("list", "short", "sink-inputs").stdout.splitlines()
            if line.strip() and line.split()[1] not in foreign]


FOREIGN = "tessaly_foreign"


def coinciding(holes, others, within=0.03):
    """How many of the holes (their times) another monitor heard a hole within `within` s of."""
    return sum(1 for at in holes if any(abs(at - other) <= within for other in others))


def inputs(args, folder):
    results = []
    with walked(args, folder, "inputs", results) as (walk, monitor):
        wdc.set_muted(walk, False)
        time.sleep(1.0)
        place = walk.where("Input:", 2)
        choices = [i for i in place.get("list", []) if not i.startswith("<<")]
        foreign = []
        if args.foreign:
            # One tone on the server's own cores at pacat's own latency, one on the program's cores
            # at the program's (its two blocks).
            block = int(re.search(r"(\d+) samples", walk.device()).group(1))
            foreign = [Foreign(walk, FOREIGN + "_sink", "Foreign", "0-10"),
                       Foreign(walk, FOREIGN + "_beside_sink", "Foreign beside", args.cores, 2000.0 * block / 48000)]
            time.sleep(1.0)
        streams = playback_streams(walk)
        seen, start, changes = set(streams), time.monotonic(), []
        xruns = re.search(r"device xruns (-?\d+)", walk.step("player")).group(1)
        wdc.log(f"  inputs: {choices}; the program's playback stream {streams}; its underruns {xruns}")
        for index in range(args.times):
            other = next(i for i in choices if i != place.get("reads"))
            changes.append(time.monotonic())
            walk.choose("Input:", other)
            if args.times_apart:
                time.sleep(args.times_apart)
            time.sleep(0.3)
            place = walk.where("Input:", 2)
            now = playback_streams(walk)
            seen.update(now)
            good = place.get("reads") == other and now == streams and walk.alive()
            if not good or (index + 1) % 50 == 0:
                wdc.judged(results, good, f"  inputs {index + 1}: chose \"{other}\", the dialog reads "
                           f"\"{place.get('reads')}\", playback streams {now}; holes so far "
                           f"{monitor.holes_between(start, time.monotonic())}")
            else:
                results.append(True)
        time.sleep(1.0)
        if args.times == 0:
            time.sleep(args.times_apart)  # the same play without a change: what the server does alone
        end = time.monotonic()
        holes = monitor.holes_between(start, end, changes)
        if foreign:
            ours = [at for at, _ in monitor.holes if start <= at <= end]
            for tone in foreign:
                theirs = [at for at, _ in tone.monitor.holes if start <= at <= end]
                with tone.monitor.lock:
                    levels = [level for at, level in tone.monitor.levels if start <= at <= end]
                wdc.log(f"  inputs: the foreign tone on {tone.sink}: sound in {sum(1 for v in levels if v > SOUND)} "
                        f"of {len(levels)} 10 ms, {len(theirs)} holes heard ("
                        + ", ".join(f"{h / 48.0:.1f} ms {after:.2f} s after a change"
                                    for h, after in tone.monitor.holes_between(start, end, changes))
                        + f"); {coinciding(ours, theirs)} of the program's {len(ours)} within 30 ms of one of them")
                tone.close()
        xruns = re.search(r"device xruns (-?\d+)", walk.step("player")).group(1)
        wdc.log(f"  inputs: the underruns the server told the program of, at the end {xruns}")
        wdc.judged(results, not holes and len(seen) == len(streams) == 1,
                   f"  inputs: {args.times} changes of the input in {time.monotonic() - start:.0f} s, "
                   f"{len(seen) - 1} new playback streams, {len(holes)} holes heard ("
                   + ", ".join(f"{h / 48.0:.1f} ms {after:.2f} s after a change" for h, after in holes)
                   + f"), the input {walk.input()}")
    return results


def storm(args, folder):
    results = []
    walk, monitor, marks = begin(args, folder, "storm")
    kinds = args.kinds.split(",")
    returns = heard_returns = 0
    try:
        for index in range(args.times):
            kind = random.choice(kinds)
            came_back = None
            if kind == "freeze":
                seconds = random.uniform(0.2, 8.0)
                walk.freeze_server(seconds)
                came_back = time.monotonic()
                what = f"frozen {seconds:.1f} s"
            elif kind == "kill":
                away = random.uniform(0.5, 3.0)
                monitor.restart()
                walk.server.process.send_signal(signal.SIGTERM)
                walk.server.process.wait()
                # PipeWire's PulseAudio server is one of its daemons: the rest go with it, as a
                # restart of the listener's services ends them, or the new one would find them.
                walk.server.stop()
                time.sleep(away)
                walk.server = soundserver.start(os.path.join(walk.folder, "pulse"), wdc.RATE, walk.user, walk.name,
                                                True, "0-10")
                came_back = time.monotonic()
                monitor.restart()
                what = f"killed, back after {away:.1f} s"
            elif kind == "sink":
                unload_sink(walk)
                time.sleep(random.uniform(0.3, 3.0))
                load_sink(walk)
                came_back = time.monotonic()
                monitor.restart()
                what = "sink unloaded and loaded"
            elif kind == "source":
                walk.remove_source()
                time.sleep(random.uniform(0.3, 2.0))
                walk.restore_source()
                what = "source unloaded and loaded"
            elif kind == "rate":
                # The rates the hearing test's sounds are installed for (README: 44.1 or 48 kHz).
                place = walk.where("Sample rate:", 1)
                what = "rate chosen"
                if place is not None and place.get("reads"):
                    walk.choose("Sample rate:", "48000 Hz" if place["reads"].startswith("44100") else "44100 Hz")
            elif kind == "buffer":
                place = walk.where("Audio buffer size:", 1)
                what = "buffer chosen"
                if place is not None and place.get("item", -1) >= 0:
                    # Near the usual one: 256 to 1024 samples.
                    walk.choose_next("Audio buffer size:", 1 if place["item"] < 17 else -1)
            elif kind == "input":
                place = walk.where("Input:", 1)
                what = "input chosen"
                if place is not None and place.get("list"):
                    items = [i for i in place["list"] if i != place.get("reads")]
                    if items:
                        walk.choose("Input:", random.choice(items))
            elif kind == "channel":
                what = "a channel flipped"
                # The list shows only while the input is unmuted: looked for without a wait, which
                # would hold the driver's steps (and so the marks) behind it.
                if walk.where("Active input channels:", 0) is not None:
                    walk.flip_channel(random.randint(0, 1))
                else:
                    what += " (none listed: the input muted)"
            elif kind == "mute":
                place = walk.where("Mute Audio Input", 1)
                what = "mute clicked"
                if place is not None:
                    walk.click_at(place["x"] + 12, place["y"] + place["h"] // 2)
            else:
                what = "the dialog closed and opened again"
                walk.keys("Escape")
                time.sleep(0.4)
                wdc.open_settings(walk, advanced=True, unmuted=False)
            alive = walk.alive()
            if not alive:
                wdc.judged(results, False, f"  {index + 1}: {what}: ENDED")
                break
            heard = None
            if came_back is not None:
                returns += 1
                heard = monitor.sound_after(came_back, 3.0)
                heard_returns += heard is not None
            walk.answer_notices(1.0)
            if walk.where("Mute Audio Input", 1) is None:
                wdc.open_settings(walk, advanced=True, unmuted=False)
            if walk.where("Sample rate:", 0) is None and walk.where("Show advanced settings...", 0) is not None:
                walk.click("Show advanced settings...")
            good_reads, device, output, rate = reads_as_it_plays(walk)
            good = (came_back is None or heard is not None) and (good_reads or "lost" in device)
            if not good:
                device += "; " + walk.step("player").strip().splitlines()[-1]
            wdc.judged(results, good, f"  {index + 1}: {what}; device {device}; the dialog reads \"{output}\" \"{rate}\"; "
                       f"held so far {marks.longest:.2f} s"
                       + (f"; sound {heard:.2f} s after the return" if heard is not None else
                          "; NO SOUND within 3 s of the return" if came_back is not None else ""))
    finally:
        wdc.log(f"  storm: sound within 3 s after {heard_returns} of {returns} returns")
        finish(args, walk, monitor, marks, "storm", results)
    return results


def finish(args, walk, monitor, marks, name, results):
    marks.close()
    wdc.log(f"{name}: {sum(results)} of {len(results)} cycles met their goal; the message thread answered "
            f"{marks.answered} marks, the longest after {marks.longest:.3f} s")
    monitor.close()
    wdc.keep(args, walk, name)
    walk.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--user", required=True)
    parser.add_argument("--display", type=int, default=112)
    parser.add_argument("--port", type=int, default=18102)
    parser.add_argument("--binary", default="build/bin/Tessaly")
    parser.add_argument("--scenario", default="crash")
    parser.add_argument("--times", type=int, default=10)
    parser.add_argument("--buffer", action="store_true", help="sink: a buffer chosen during each loss")
    parser.add_argument("--times-apart", type=float, default=0.0,
                        help="inputs: seconds more between two changes; with --times 0, how long it plays unchanged")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--muted", action="store_true", help="the input left muted at the start")
    parser.add_argument("--foreign", action="store_true",
                        help="inputs: two foreign tones beside the program, each into a null sink of its own")
    parser.add_argument("--kinds", default="freeze,kill,sink,source,rate,buffer,input,channel,mute,dialog",
                        help="storm: the kinds of events drawn from")
    parser.add_argument("--cores", default="0-11")
    parser.add_argument("--busy", type=int, default=0)
    parser.add_argument("--keep", help="a folder for the program's logs")
    parser.add_argument("--server", choices=["pulseaudio", "pipewire"], default="pulseaudio",
                        help="PulseAudio, or PipeWire's PulseAudio server")
    args = parser.parse_args()
    soundserver.KIND = args.server
    random.seed(args.seed)
    folder = f"/tmp/walk-server-events-{args.user}"
    ok = True
    for scenario in args.scenario.split(","):
        results = {"crash": crash, "sink": sink, "storm": storm, "inputs": inputs}[scenario](args, os.path.join(folder, scenario))
        ok = ok and bool(results) and all(results)
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
