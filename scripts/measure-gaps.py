#!/usr/bin/env python3
"""Whether the standalone plays the demonstration without a hole while its cores are busy.

Starts a sound server of its own (pulseaudio with one null sink, at the demonstration track's
rate, 32-bit float, on the application's cores and their busy loops, as on a desktop, or on
--server-cores), the standalone application through it (ALSA's default device is that server
while it runs) with a fresh home folder that holds a completed hearing test, and walks the
application with its test driver (TESSALY_TEST_SCRIPT) to the demonstration's first step with
PERSONAL on, where it plays the demonstration track for --seconds. Meanwhile busy loops (--busy per
core) run on the cores the application is pinned to, and the sink's monitor is recorded, sample for
sample, from outside the application. Then the recording is searched for:

  - holes: runs of at least --min-zeros samples that are exactly zero on both channels, inside the
    music (the track and the processing never give that many);
  - jumps: the track loops every 32 s, so from its second pass on every stretch of what plays must
    equal the one a period earlier (to within 1e-5: the slow gains of the processing drift in the
    last bits), at the same distance; a stretch that only matches at another distance, or matches
    nowhere, shows where the music was delayed or skipped (a hole shows there too: later by what
    was held, earlier a period after it). The first stretches of the second pass, which meet the
    first pass still settling, are counted apart.

The application's input (muted, as it starts, or with --unmuted unmuted first in the Options menu's
audio settings, as the listener does) is the sound server's default source: a source of its own
(--input source) or the monitor of the sink it plays to (--input monitor), as on a machine without a
microphone. Every capture stream the sound server creates while the application runs is counted
(pactl subscribe), and the streams it lists are looked at every second (pactl list source-outputs):
with the input muted the application records nothing, unmuted it holds one capture stream. The
playback and capture streams made while the track plays (between the script's marks) are counted
too: a stream made again while it plays is a dropout of the device.

The busy loops are those of ../shared/tools/beside-busy-loops (--busy a core, at nice 0, in the
application's own session), which also pins the application to the cores. With --original the
demonstration plays ORIGINAL (the A/B switch is not pressed); with --performance the Options
menu's performance data opens while it plays, and what it shows (ten readings a second apart, and
one at the end of the play) is printed beside the audio thread's share of a core over the ten
seconds of readings (its schedstat).

Run as root, so that the application can be kept from real-time scheduling (no CAP_SYS_NICE, a
real-time limit of 0, no system bus for rtkit) or as another user (--user NAME, who then runs the
sound server too, as a listener's own: at the real-time priority a desktop's rtkit gives it, or
with --server-priority normal at ordinary priority, see scripts/soundserver.py); either way the
application's log must say that real-time scheduling was not granted, or the run is refused.

    python3 scripts/measure-gaps.py [--seconds 60] [--cores 11,12] [--busy 1] [--user NAME]
        [--input source|monitor] [--unmuted] [--original] [--performance] [--freeze MS]
        [--bursts 4 --burst-loops 2 --burst-seconds 2 --burst-nice -10]
        [--server-priority realtime|normal]
        [--server-cores 0-10] [--rate 48000] [--device-rate 48000] [--min-zeros 480]
        [--binary build/bin/Tessaly] [--keep FOLDER]
        [--throughout] [--display :N] [--changes rate,buffer,channel] [--real-home]

With --throughout the performance data opens before the play begins and is read every second of
the whole play; each reading is set against the holes the recording held by then (its monotonic
time less half a second), and the readings that counted fewer are told. With --display :N the
application runs on a virtual display of the script's own (Xvfb :N), which --changes needs: the
listener's own changes of the device while the track plays (rate, buffer, channel: each made and
made back, so two changes each), made with the system's own pointer (xdotool) in the Options menu's
audio settings, which open before the play with their advanced settings shown; the application's
test driver only tells where each control shows ("where" steps). Each change's holes (the recording's
within 2 s after it) are set against what the performance data counted between the readings before
and after it. With --real-home the application runs in the user's own home (--user), its product
folder emptied first, in place of a fresh folder.

It prints the load, the threads of the application with their nice values and classes, the
silences the application itself told of (blocks its player's reading thread had not filled, blocks
played while the player was being changed, the device's underruns: which of them a hole is), and
one line per hole and per jump, then a summary line:
"measure-gaps: 60.0 s played, 0 holes, 0 jumps (longest zero run 0 samples)",
"measure-gaps: capture streams: 0 created, at most 0 listed at once" and
"measure-gaps: streams made while it played: 0 playback, 0 capture".
"""

import argparse
import array
import json
import os
import pwd
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import procthreads  # noqa: E402
import soundserver  # noqa: E402

TRACK_RATE = 44100
TRACK_FRAMES = 1411200  # 32 s, the demonstration track's length
SINK = soundserver.SINK
SOURCE = soundserver.SOURCE

STEPS = """
{rate}{unmute}expect:20 Results
click Results
expect:10 RESULTS: anonymous-test-1
click Personalize
click onboarding.demo.nextArrow
expect Step 1: Listen & Compare
expect-enabled:30 OriginalToggle
click onboarding.demo.audioPlayer.playPauseBtn
wait 300
{personal}wait 200
parameter bypass
{before}click onboarding.demo.audioPlayer.restartBtn
mark start
{during}mark end
{threads}quit
"""

PERSONAL = "click-at 0.75 0.5 OriginalToggle\n"

# The listener unmutes the input in the Options menu's audio settings before anything plays, and the
# device then runs with it open.
UNMUTE = """expect:20 Results
click Options
menu Audio/MIDI Settings...
expect Mute Audio Input
click Mute Audio Input
wait 500
key escape
expect-gone Mute Audio Input
device
input
"""

# The listener chooses the device's rate in the Options menu's audio settings before anything plays
# (the device opens at 44.1 kHz where it offers that rate).
DEVICE_RATE = """expect:20 Results
click Options
menu Audio/MIDI Settings...
expect Mute Audio Input
click Show advanced settings...
choose {hz} Hz
wait 1000
key escape
expect-gone Mute Audio Input
device
"""

# While it plays: the performance data opens, settles, and is read every second between two marks.
PERFORMANCE_READS = 10
PERFORMANCE = """click Options
menu Performance data...
wait 3000
mark performance-start
""" + "wait 1000\nfigures\n" * PERFORMANCE_READS + """mark performance-end
"""


# The performance data opens before the play (--throughout).
PERFORMANCE_BEFORE = """click Options
menu Performance data...
wait 1000
"""

# The audio settings open with the system's pointer, their advanced settings shown (--changes): the
# driver only tells where each control shows, and the script's hand clicks there.
SETTINGS_BY_HAND = """where Options
where Audio/MIDI Settings...
where Show advanced settings...
wait 1500
"""

# Each change of the device, made and made back: what the hand clicks, in order.
CHANGES = {
    "rate": [["{rate} Hz", "{other_rate} Hz"], ["{other_rate} Hz", "{rate} Hz"]],
    "buffer": [["*{buffer} samples*", "*{other_buffer} samples*"], ["*{other_buffer} samples*", "*{buffer} samples*"]],
    # The first channel unticked (the input runs on with the second), then the last: the change;
    # made back by ticking the last again, then the first.
    "channel": [["Active input channels:", "Active input channels:"], ["Active input channels:", "Active input channels:"]],
}
# The rows of the input channel list clicked in turn (its tick boxes, from the top).
CHANNEL_ROWS = [0, 1, 1, 0]
# A tick of the list opens the input anew and the settings show the list again: the hand waits this
# long between two rows, as a person looks before the next.
ROW_PAUSE_MS = 2000
# What the hand takes over a click (it rests before it presses).
HAND_WAIT_MS = 1000


def during_steps(seconds, changes, values):
    """A reading every second of the play, the changes spread evenly through it."""
    steps = []
    made = [(kind, i, clicks) for kind in changes for i, clicks in enumerate(CHANGES[kind])]
    at = {int(seconds * (k + 1) / (len(made) + 1)): change for k, change in enumerate(made)}
    for second in range(int(seconds)):
        if second in at:
            kind, i, clicks = at[second]
            steps.append(f"mark change {kind} {i + 1}")
            steps += ["where " + c.format(**values) for c in clicks]
            # The device and the input as the hand's clicks left them (it takes its time over each).
            steps.append(f"wait {HAND_WAIT_MS + len(clicks) * ROW_PAUSE_MS}")
            steps.append("device")
            steps.append("input")
        steps += ["wait 1000", "figures"]
    return "\n".join(steps) + "\n"


class Hand:
    """The system's pointer on the display: where the driver tells a control shows, it clicks."""

    def __init__(self, display):
        self.display = display
        self.clicks = []  # (when, text) of each click (time.monotonic)
        self.rows_clicked = 0
        self.last_row_click = None

    def click_where(self, line):
        # "Tessaly driver: where TEXT = X Y W H[ on|off][ control X Y W H[ rows R of N| reads ...]]"
        text, rest = line.split("Tessaly driver: where ", 1)[1].rsplit(" = ", 1)
        numbers = rest.split()
        if numbers[0] == "none":
            print(f"measure-gaps: {text.strip()} did not show", flush=True)
            return
        x, y, w, h = (int(v) for v in numbers[:4])
        if "control" in numbers and "rows" in numbers:
            c = numbers.index("control")
            bx, by = int(numbers[c + 1]), int(numbers[c + 2])
            rows = int(numbers[numbers.index("rows") + 1])
            # The tick box of the row's turn, at its left.
            row = CHANNEL_ROWS[self.rows_clicked % len(CHANNEL_ROWS)]
            self.rows_clicked += 1
            px, py = bx + int(rows * 0.55), by + row * rows + rows // 2
            if self.last_row_click is not None:
                time.sleep(max(0.0, self.last_row_click + ROW_PAUSE_MS / 1000.0 - time.monotonic()))
        else:
            px, py = x + w // 2, y + h // 2
        env = dict(os.environ, DISPLAY=self.display)
        print(f"measure-gaps: the hand clicks {text.strip()} at {px},{py}", flush=True)
        # A hand reaches what it sees some moments after it shows (a menu takes no click in its first
        # quarter of a second), and rests on it before it presses.
        time.sleep(0.5)
        subprocess.run(["xdotool", "mousemove", str(px), str(py), "sleep", "0.2", "click", "1"], env=env, check=False,
                       timeout=10)
        self.clicks.append((time.monotonic(), text.strip()))
        self.last_row_click = time.monotonic() if "beside" in numbers else None


def busy_loops_tool():
    """../shared/tools/beside-busy-loops beside the checkout (or beside the main checkout of a
    worktree)."""
    repo = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    places = [repo]
    common = subprocess.run(["git", "-C", repo, "rev-parse", "--path-format=absolute", "--git-common-dir"],
                            capture_output=True, text=True).stdout.strip()
    if common:
        places.append(os.path.dirname(common))
    for place in places:
        tool = os.path.join(os.path.dirname(place), "shared", "tools", "beside-busy-loops")
        if os.access(tool, os.X_OK):
            return tool
    sys.exit("measure-gaps: no ../shared/tools/beside-busy-loops beside the checkout")


def write_kept_test(home):
    """A completed test kept from an earlier sitting, and its profile in the shared folder (a loss
    rising to the treble), as the end of a test leaves them."""
    heard = []
    for hz in (125, 250, 500, 1000, 2000, 4000, 8000):
        for ear in ("right", "left"):
            heard.append({"frequency": hz, "heard_db": 5.0 if hz <= 1000 else (20.0 if hz == 2000 else 40.0),
                          "gain": 0.5, "ear": ear})
    profile = "anon-0123456789abcdef0123456789abcdef"
    root = {"id": 1, "title": "Ann", "createdAt": "2026-12-30T10:00:00.000Z", "is_completed": True,
            "user_heard_data": heard, "anon_profile_id": profile}
    tests = os.path.join(home, "Music/corvane/product/TESSALY/data/tests")
    os.makedirs(tests, exist_ok=True)
    with open(os.path.join(tests, "anonymous-test-1.json"), "w") as f:
        json.dump(root, f, indent=2)
    profiles = os.path.join(home, "Music/corvane/shared/lib/profile/User/default")
    os.makedirs(profiles, exist_ok=True)
    with open(os.path.join(profiles, f"Ann [id={profile}].csv"), "w") as f:
        f.write("freqReducedClean,rightResultsClean,leftResultsClean\r\n1000,31,31\r\n")


class CaptureWatch:
    """The capture streams of the sound server but the recorder's own: every one it creates (pactl
    subscribe) and the most it lists at once (pactl list short source-outputs, every second); and
    the playback streams it creates (the application's only: the recorder plays nothing), each with
    the moment it came."""

    def __init__(self, env):
        self.env = env
        self.new = []  # the indices of the capture streams created, in order
        self.times = {}  # capture stream index -> when it came (time.monotonic)
        self.playback = []  # (when, index) of each playback stream created
        self.ignored = set()
        self.most = 0
        self.listed = []
        self.stop = threading.Event()
        self.events = subprocess.Popen(["pactl", "subscribe"], env=env, stdout=subprocess.PIPE, text=True)
        self.reader = threading.Thread(target=self.read_events, daemon=True)
        self.reader.start()
        self.poller = threading.Thread(target=self.poll, daemon=True)

    def read_events(self):
        for line in self.events.stdout:
            if "'new' on source-output #" in line:
                index = line.rsplit("#", 1)[1].strip()
                self.times[index] = time.monotonic()
                self.new.append(index)
            elif "'new' on sink-input #" in line:
                self.playback.append((time.monotonic(), line.rsplit("#", 1)[1].strip()))

    def listed_now(self):
        listed = subprocess.run(["pactl", "list", "short", "source-outputs"], env=self.env, capture_output=True,
                                text=True).stdout.strip().splitlines()
        return [line for line in listed if line.strip()]

    def ignore_what_came(self, count, seconds=15):
        """Waits until the server lists `count` capture streams (the recorder's) and leaves them out
        from then on."""
        deadline = time.monotonic() + seconds
        while len(self.listed_now()) < count and time.monotonic() < deadline:
            time.sleep(0.05)
        self.ignored.update(line.split("\t", 1)[0] for line in self.listed_now())
        self.new = [index for index in self.new if index not in self.ignored]
        self.poller.start()

    @property
    def created(self):
        return len([index for index in self.new if index not in self.ignored])

    def created_between(self, begin, end):
        """The capture and the playback streams created from begin to end (time.monotonic)."""
        capture = [i for i in self.new if i not in self.ignored and begin <= self.times.get(i, 0.0) <= end]
        return len(capture), len([i for when, i in self.playback if begin <= when <= end])

    def poll(self):
        while not self.stop.wait(1.0):
            listed = [line for line in self.listed_now() if line.split("\t", 1)[0] not in self.ignored]
            if len(listed) > self.most:
                self.most = len(listed)
                self.listed = listed

    def finish(self):
        self.stop.set()
        if self.poller.is_alive():
            self.poller.join()
        self.events.terminate()
        self.events.wait()
        self.reader.join(timeout=2)


def schedstat_of(pid):
    """Each thread's name and time on a CPU so far (nanoseconds)."""
    return procthreads.each_thread(pid, lambda tid: procthreads.schedstat_ns(pid, tid))


def find_application(session):
    """The application's process: the one named Tessaly in the run's session."""
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/comm") as f:
                    name = f.read().strip()
                with open(f"/proc/{entry}/stat") as f:
                    fields = f.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            if name == "Tessaly" and int(fields[3]) == session:
                return int(entry)
    return None


class MarkWatch:
    """Follows the application's log; at each "mark NAME" it reads its threads' CPU time."""

    def __init__(self, log_path, app, freeze_ms=0, freeze_after=20.0, bursts=None, hand=None):
        self.log_path = log_path
        self.hand = hand
        self.readings = []  # (when, dropouts) of each performance reading
        self.change_marks = []  # (when, name) of each "mark change ..."
        self.play_clicked = None  # when the track was started (its first sound in the recording)
        self.bursts = bursts  # (count, loops, seconds, nice, core, seconds played) or None
        self.burst_times = []  # when each burst began and ended (time.monotonic)
        self.app = app
        self.marks = {}
        self.freeze_ms = freeze_ms
        self.freeze_after = freeze_after
        self.frozen = None  # when the application was held (time.monotonic), for the report
        self.stop = threading.Event()
        self.thread = threading.Thread(target=self.follow, daemon=True)
        self.thread.start()

    def follow(self):
        pid = None
        with open(self.log_path) as f:
            partial = ""
            while not self.stop.is_set():
                line = f.readline()
                if not line:
                    time.sleep(0.02)
                    continue
                # A line the application is still writing is read whole once its end has come.
                if not line.endswith("\n"):
                    partial += line
                    continue
                line, partial = partial + line, ""
                # (another writer's line may lack its end: the driver's starts anywhere in a line)
                if "Tessaly driver: " in line:
                    line = "Tessaly driver: " + line.split("Tessaly driver: ", 1)[1]
                if line.startswith("Tessaly driver: FAIL") and self.hand and self.hand.display:
                    # A picture of the screen the step failed on (ImageMagick's import, where installed).
                    try:
                        subprocess.run(["import", "-window", "root",
                                        os.path.join(os.path.dirname(self.log_path), "failed.png")],
                                       env=dict(os.environ, DISPLAY=self.hand.display), check=False, timeout=20)
                    except (OSError, subprocess.TimeoutExpired):
                        pass
                if line.startswith("Tessaly driver: where ") and not line.startswith("Tessaly driver: where item ") \
                        and self.hand:
                    threading.Thread(target=self.hand.click_where, args=(line.strip(),), daemon=True).start()
                if line.startswith("Tessaly driver: figures") and "| Dropouts = " in line:
                    self.readings.append((time.monotonic(), int(line.split("| Dropouts = ", 1)[1].split(" ", 1)[0])))
                if "click onboarding.demo.audioPlayer.playPauseBtn" in line and self.play_clicked is None:
                    self.play_clicked = time.monotonic()
                if line.startswith("Tessaly driver: mark change "):
                    self.change_marks.append((time.monotonic(), line.split("mark change ", 1)[1].strip()))
                if "Tessaly driver: mark " in line:
                    pid = pid or find_application(self.app.pid)
                    if pid:
                        name = line.split("mark ", 1)[1].strip()
                        self.marks[name] = (time.monotonic(), schedstat_of(pid))
                        if name == "start" and self.freeze_ms > 0:
                            threading.Thread(target=self.freeze, args=(pid,), daemon=True).start()
                        if name == "start" and self.bursts:
                            threading.Thread(target=self.burst, daemon=True).start()

    def burst(self):
        """Busy loops at a higher priority than the application's (a lower nice value) on its core,
        now and then, evenly through the play: a desktop's program that takes the core for a while
        (a compositor, an indexer), against which the audio thread gets only a small share."""
        count, loops, seconds, nice, fifo, duty, core, played = self.bursts
        spacing = played / (count + 1)
        began = time.monotonic()
        for index in range(count):
            time.sleep(max(0.0, began + spacing * (index + 1) - seconds / 2 - time.monotonic()))
            start = time.monotonic()
            priority = ["chrt", "-f", str(fifo)] if fifo > 0 else ["nice", "-n", str(nice)]
            if duty:
                # Each loop spins for a while and rests a little (each time half to one and a half
                # times as long as given, at random): the application gets the core only where
                # both rest.
                spin, rest = duty
                loop = ["python3", "-c", "import random, time\nwhile True:\n"
                        "    end = time.monotonic() + %g * random.uniform(0.5, 1.5)\n"
                        "    while time.monotonic() < end: pass\n"
                        "    time.sleep(%g * random.uniform(0.5, 1.5))" % (spin / 1000.0, rest / 1000.0)]
            else:
                loop = ["bash", "-c", "while :; do :; done"]
            running = []
            for index in range(loops):
                running.append(subprocess.Popen(["taskset", "-c", core] + priority + loop))
                time.sleep(duty[0] / 1000.0 / loops if duty else 0.0)
            time.sleep(seconds)
            for loop in running:
                loop.kill()
                loop.wait()
            self.burst_times.append((start, time.monotonic()))

    def freeze(self, pid):
        """Holds the whole application (SIGSTOP) for freeze_ms, freeze_after seconds into the play, as
        a desktop holds a program now and then (memory pressure, a debugger): what it plays runs dry."""
        time.sleep(self.freeze_after)
        self.frozen = time.monotonic()
        os.kill(pid, signal.SIGSTOP)
        time.sleep(self.freeze_ms / 1000.0)
        os.kill(pid, signal.SIGCONT)

    def finish(self):
        self.stop.set()
        self.thread.join(timeout=2)


def audio_thread_share(marks):
    """The share of a core the audio thread (JUCE's ALSA thread) used between the performance marks."""
    if "performance-start" not in marks or "performance-end" not in marks:
        return None
    (t0, before), (t1, after) = marks["performance-start"], marks["performance-end"]
    shares = [(100.0 * (ns - before[tid][1]) * 1e-9 / (t1 - t0), name)
              for tid, (name, ns) in after.items() if tid in before and name == "JUCE ALSA"]
    return max(shares) if shares else None


def steal_ticks(cores):
    """The steal time of each core so far (clock ticks): time a virtual machine's host ran something
    else on it, which no priority inside the machine can win back."""
    ticks = {}
    with open("/proc/stat") as f:
        for line in f:
            words = line.split()
            if words and words[0].startswith("cpu") and words[0][3:] in cores:
                ticks[words[0][3:]] = int(words[8])
    return ticks


def read_recording(path):
    samples = array.array("f")
    with open(path, "rb") as f:
        samples.frombytes(f.read())
    frames = len(samples) // 2
    return samples[0:frames * 2:2], samples[1:frames * 2:2]


def zero_runs(left, right, begin, end, min_zeros):
    runs, start = [], None
    for i in range(begin, end):
        if left[i] == 0.0 and right[i] == 0.0:
            if start is None:
                start = i
        elif start is not None:
            if i - start >= min_zeros:
                runs.append((start, i - start))
            start = None
    if start is not None and end - start >= min_zeros:
        runs.append((start, end - start))
    return runs


def same(samples, a, b, window, tolerance):
    """Whether the windows at a and at b hold the same samples, give or take the rounding of the
    processing (which is not bit for bit periodic: its slow gains drift in the last bits)."""
    for i in range(window):
        if abs(samples[a + i] - samples[b + i]) > tolerance:
            return False
    return True


def find_lag(samples, at, expected, window, reach, tolerance=1.0e-5):
    """The distance d (expected - reach .. expected + reach) at which the window at `at` equals the
    one d samples earlier; None when there is none."""
    for delta in sorted(range(-reach, reach + 1), key=abs):
        d = expected + delta
        if at - d >= 0 and same(samples, at, at - d, window, tolerance):
            return d
    return None


def analyse(path, rate, min_zeros, seconds_played, runs_out=None, first_sound=None):
    left, right = read_recording(path)
    n = len(left)
    nonzero = [i for i in range(0, n, 64) if left[i] != 0.0 or right[i] != 0.0]
    if not nonzero:
        print("measure-gaps: the recording holds no sound")
        return 1
    begin = max(0, nonzero[0] - 64)
    if first_sound is not None:
        first_sound.append(next(i for i in range(begin, n) if left[i] != 0.0 or right[i] != 0.0))
    end = min(n, nonzero[-1] + 64)
    # The first and last blocks of the music fade and are cut by the start and the end of the play.
    begin += rate // 2
    end -= rate // 2
    runs = zero_runs(left, right, begin, end, min_zeros)
    if runs_out is not None:
        runs_out.extend(runs)
    longest = max((length for _, length in runs), default=0)
    for start, length in runs:
        print(f"  hole: {length} samples of exact zeros at {(start - begin) / rate:.3f} s "
              f"({1000.0 * length / rate:.1f} ms)")

    # From the second pass of the track on, each window is found a period earlier; where the
    # distance changes, the music was delayed (it grows) or skipped (it shrinks) in between.
    period = TRACK_FRAMES * rate // TRACK_RATE
    # Until the first match the first pass was still settling (the switch to PERSONAL fades in,
    # the limiter's gains find their level): those windows are counted apart.
    window, jumps, unmatched, settling, lag, checked = 1024, [], 0, 0, None, 0
    for at in range(begin + period, end - window, window):
        # Near the period only, also while the first pass settles: the stand-in track repeats some of its
        # bars to the sample, so a search a second wide can settle on a repeat in place of the period.
        found = find_lag(left, at, period if lag is None else lag, window, 4096)
        checked += 1
        if found is None:
            if lag is None:
                settling += 1
            else:
                unmatched += 1
                print(f"  no stretch a period earlier matches the one at {(at - begin) / rate:.3f} s")
            continue
        if lag is not None and found != lag:
            jumps.append((at, found - lag))
        lag = found
    for at, delta in jumps:
        print(f"  jump by {at / rate - begin / rate:.3f} s: the music is {abs(delta)} samples "
              + ("later" if delta > 0 else "earlier") + " than a period before")
    played = (end - begin) / rate
    print(f"measure-gaps: {played:.1f} s played (of {seconds_played:.0f}), {len(runs)} holes, {len(jumps)} jumps "
          f"(longest zero run {longest} samples; {checked} windows of {window} compared with the track's "
          f"previous pass, {unmatched} found nowhere, {settling} at its start still settling; distance at the end "
          f"{lag}, period {period})")
    return 0 if not runs and not jumps and not unmatched and checked > 0 else 1


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", default="build/bin/Tessaly")
    parser.add_argument("--seconds", type=float, default=60.0)
    parser.add_argument("--cores", default="11,12")
    parser.add_argument("--busy", type=int, default=1, help="busy loops on each of the cores (0: none)")
    parser.add_argument("--input", choices=("source", "monitor"), default="source",
                        help="the default source: one of its own, or the monitor of the sink it plays to")
    parser.add_argument("--original", action="store_true", help="play ORIGINAL (the default: PERSONAL)")
    parser.add_argument("--unmuted", action="store_true",
                        help="unmute the input in the audio settings first (the default: it stays muted, as it starts)")
    parser.add_argument("--server-priority", choices=("realtime", "normal"), default="realtime",
                        help="the sound server's: the real-time priority a desktop's rtkit gives it, or ordinary")
    parser.add_argument("--server-cores", help="the cores the sound server runs on (default: the application's, "
                        "as on a desktop where it shares them)")
    parser.add_argument("--performance", action="store_true",
                        help="open the performance data while it plays and set its figures beside the audio thread's")
    parser.add_argument("--user", help="run the application as this user (default: root without real-time)")
    parser.add_argument("--freeze", type=int, default=0, metavar="MS",
                        help="hold the application (SIGSTOP) for MS milliseconds 20 s into the play: a dropout "
                        "it causes, to be found in the recording and told by the performance data")
    parser.add_argument("--bursts", type=int, default=0, metavar="N",
                        help="N times a play, evenly spread, busy loops at a higher priority on the application's "
                        "first core (see --burst-loops, --burst-seconds, --burst-nice)")
    parser.add_argument("--burst-loops", type=int, default=2)
    parser.add_argument("--burst-seconds", type=float, default=2.0)
    parser.add_argument("--burst-nice", type=int, default=-10, help="the loops' nice value (the application's is 0)")
    parser.add_argument("--burst-duty", metavar="SPIN_MS,REST_MS",
                        help="each loop spins SPIN_MS and rests REST_MS in turn (default: it spins throughout)")
    parser.add_argument("--burst-fifo", type=int, default=0, metavar="PRIORITY",
                        help="the loops run SCHED_FIFO at this priority in place of a nice value (below the sound "
                        "server's, which a desktop runs at real-time priority)")
    parser.add_argument("--rate", type=int, default=TRACK_RATE,
                        help="the sound server's rate, its sink's and the recording's (default: the track's); the "
                        "application's device runs at 44.1 kHz unless --device-rate chooses another")
    parser.add_argument("--device-rate", type=int, metavar="HZ",
                        help="choose this rate for the device in the audio settings first (the default: the rate "
                        "it opens at)")
    parser.add_argument("--min-zeros", type=int, default=16)
    parser.add_argument("--keep", help="a folder to keep the recording and the logs in")
    parser.add_argument("--no-threads", action="store_true",
                        help="for a build whose driver cannot list its threads and its player's silences")
    parser.add_argument("--analyse", help="only analyse this raw recording (float32, 2 channels)")
    parser.add_argument("--throughout", action="store_true",
                        help="the performance data opens before the play and is read every second of it")
    parser.add_argument("--display", help="run the application on this virtual display of the script's own (:N)")
    parser.add_argument("--changes", default="", help="changes of the device made by hand while it plays: "
                        "rate, buffer, channel (each made and made back)")
    parser.add_argument("--real-home", action="store_true", help="the user's own home (with --user)")
    args = parser.parse_args()
    # This script, the recorder and the virtual display keep off the measured cores.
    os.sched_setaffinity(0, set(range(0, 11)))
    if args.analyse:
        return analyse(args.analyse, args.rate, args.min_zeros, args.seconds)

    binary = os.path.abspath(args.binary)
    installer = os.path.join(os.path.dirname(binary), "tessaly-install-stimuli")
    folder = tempfile.mkdtemp(prefix="tessaly-gaps-")
    os.chmod(folder, 0o755)
    home = os.path.join(folder, "home")
    user = pwd.getpwnam(args.user) if args.user else None
    if args.real_home:
        if not user:
            sys.exit("measure-gaps: --real-home needs --user")
        # The user's own home, as a listener's: the program's folders emptied, the rest left.
        home = user.pw_dir
        shutil.rmtree(os.path.join(home, "Music", "corvane"), ignore_errors=True)
    else:
        os.makedirs(home)
    changes = [c for c in args.changes.split(",") if c]
    if changes and not (args.display and args.throughout):
        sys.exit("measure-gaps: --changes needs --display and --throughout")
    children = []
    try:
        pulse = soundserver.start(folder, args.rate, user, "measure-gaps", args.server_priority == "realtime",
                                  args.server_cores or args.cores, debug_log=True)
        children.append(pulse.process)
        server, client_env = pulse.address, pulse.client_env
        pulse.set_defaults(SINK, SOURCE if args.input == "source" else SINK + ".monitor")

        subprocess.run([installer, "--seconds", "1"], env=dict(os.environ, HOME=home), check=True,
                       stdout=subprocess.DEVNULL)
        write_kept_test(home)
        script = os.path.join(folder, "steps.txt")
        play_ms = int(args.seconds * 1000)
        during = f"wait {play_ms}\n"
        before = ""
        if args.throughout:
            rate_now = args.device_rate or 44100
            values = {"rate": rate_now, "other_rate": 44100 if rate_now != 44100 else 48000, "buffer": 512,
                      "other_buffer": 1024}
            before = PERFORMANCE_BEFORE + (SETTINGS_BY_HAND if changes else "")
            during = during_steps(args.seconds, changes, values) + "figures\n"
        elif args.performance:
            rest = max(0, play_ms - 3000 - 1000 * PERFORMANCE_READS)
            # And once more at the end: what it counted over the whole play (a dropout stays told
            # until its reset).
            during = PERFORMANCE + (f"wait {rest}\n" if rest else "") + "figures\n"
        with open(script, "w") as f:
            f.write(STEPS.format(before=before, rate=DEVICE_RATE.format(hz=args.device_rate) if args.device_rate else "",
                                 unmute=UNMUTE if args.unmuted else "", personal="" if args.original else PERSONAL,
                                 during=during,
                                 threads=("input\n" if args.unmuted else "")
                                 + ("" if args.no_threads else "player\nthreads\n")))
        if user:
            for tree in [folder] + ([home] if args.real_home else []):
                for root, dirs, files in os.walk(tree):
                    for name in dirs + files:
                        os.lchown(os.path.join(root, name), user.pw_uid, user.pw_gid)
                os.chown(tree, user.pw_uid, user.pw_gid)

        capture = CaptureWatch(client_env)
        children.append(capture.events)
        recording = os.path.join(folder, "recording.raw")
        rec_out = open(recording, "wb")
        recorder = subprocess.Popen(
            ["taskset", "-c", "0-10", "chrt", "-f", "20", "parec", f"--server={server}", f"--device={SINK}.monitor",
             "--format=float32le", f"--rate={args.rate}", "--channels=2", "--raw", "--latency-msec=200"],
            stdout=rec_out)
        children.append(recorder)
        capture.ignore_what_came(1)

        cores = [c for c in args.cores.split(",") if c]

        app_env = dict(os.environ, HOME=home, TESSALY_TEST_SCRIPT=script, PULSE_SERVER=server,
                       TESSALY_API_BASE_URL="http://127.0.0.1:9/", TESSALY_REAL_HOME_PARENT=os.path.join(home, "Users"),
                       DBUS_SYSTEM_BUS_ADDRESS="unix:path=" + os.path.join(folder, "no-system-bus"))
        if args.real_home:
            app_env.pop("TESSALY_REAL_HOME_PARENT")
        for name in ("TESSALY_TEST_AUDIO_INPUTS", "TESSALY_TEST_CLOSE", "DBUS_SESSION_BUS_ADDRESS"):
            app_env.pop(name, None)
        pinned = ([busy_loops_tool(), "-n", str(args.busy), args.cores, "--"] if args.busy > 0
                  else ["taskset", "-c", args.cores])
        if args.display:
            # A display of the script's own, which its hand reaches too.
            xvfb = subprocess.Popen(["Xvfb", args.display, "-ac", "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            children.append(xvfb)
            display_env = dict(os.environ, DISPLAY=args.display)
            soundserver.wait_for(lambda: subprocess.run(["xdotool", "getmouselocation"], env=display_env,
                                                        capture_output=True).returncode == 0, 10)
            app_env["DISPLAY"] = args.display
            command = list(pinned)
        else:
            command = ["xvfb-run", "-a", "-s", "-screen 0 1280x800x24"] + pinned
        if user:
            app_env.update(USER=user.pw_name, LOGNAME=user.pw_name)
            command = ["setpriv", f"--reuid={user.pw_uid}", f"--regid={user.pw_gid}", "--clear-groups"] + command
        else:
            # Root, yet refused: no CAP_SYS_NICE anywhere below, and a real-time limit of 0.
            command = ["prlimit", "--rtprio=0", "--", "setpriv", "--inh-caps=-sys_nice", "--bounding-set=-sys_nice",
                       "--ambient-caps=-sys_nice"] + command
        command.append(binary)
        log_path = os.path.join(folder, "application.log")
        log = open(log_path, "w")
        print(f"measure-gaps: {' '.join(command)}", flush=True)
        loads = []
        steal_before = steal_ticks(cores)
        app = subprocess.Popen(command, env=app_env, stdout=log, stderr=subprocess.STDOUT, cwd=folder,
                               start_new_session=True)
        children.append(app)
        marks = MarkWatch(log_path, app, args.freeze, bursts=(args.bursts, args.burst_loops, args.burst_seconds,
                                                             args.burst_nice, args.burst_fifo,
                                                             [float(v) for v in args.burst_duty.split(",")]
                                                             if args.burst_duty else None, cores[0], args.seconds)
                          if args.bursts else None, hand=Hand(args.display) if args.display else None)
        deadline = time.monotonic() + args.seconds + 240
        while app.poll() is None and time.monotonic() < deadline:
            time.sleep(5)
            with open("/proc/loadavg") as f:
                loads.append(float(f.read().split()[0]))
        if app.poll() is None:
            os.killpg(app.pid, signal.SIGTERM)
            app.wait()
        steal = {core: steal_ticks([core])[core] - steal_before[core] for core in cores}
        time.sleep(0.5)
        recorder.terminate()
        recorder.wait()
        rec_out.close()
        capture.finish()
        marks.finish()
        log.close()
        with open(log_path) as f:
            output = f.read()
        for line in output.splitlines():
            if ("real-time" in line or "Tessaly driver: thread " in line or "FAIL" in line or "mark" in line
                    or "Tessaly driver: figures" in line or "Tessaly driver: parameter" in line
                    or "Tessaly driver: player" in line or "Tessaly driver: device" in line
                    or "Tessaly driver: input" in line):
                print("  " + line)
        if loads:
            ticks = os.sysconf("SC_CLK_TCK")
            print(f"measure-gaps: load during the run {min(loads):.1f}-{max(loads):.1f}; "
                  f"{args.busy} busy loops on each of cores {args.cores}; time the machine's host took from the "
                  "cores (steal): " + ", ".join(f"core {c} {1000 * v // ticks} ms" for c, v in steal.items()))
        if "Tessaly driver: script finished" not in output:
            if args.display and args.keep:
                os.makedirs(args.keep, exist_ok=True)
                shutil.copy(log_path, args.keep)
                if os.path.exists(os.path.join(folder, "failed.png")):
                    shutil.copy(os.path.join(folder, "failed.png"), args.keep)
                if marks.hand:
                    print("measure-gaps: clicks " + ", ".join(f"{t:.1f} {x}" for t, x in marks.hand.clicks))
            print(output[-4000:])
            sys.exit("measure-gaps: the script did not finish")
        if "real-time scheduling was not granted" not in output:
            sys.exit("measure-gaps: the application was not kept from real-time scheduling")
        print(f"measure-gaps: capture streams: {capture.created} created, at most {capture.most} listed at once"
              + "".join("\n  " + line for line in capture.listed))
        if "start" in marks.marks and "end" in marks.marks:
            captured, played = capture.created_between(marks.marks["start"][0], marks.marks["end"][0])
            print(f"measure-gaps: streams made while it played: {played} playback, {captured} capture "
                  f"({len(capture.playback)} playback streams in the whole run)")
        if args.performance:
            share = audio_thread_share(marks.marks)
            readings = [line for line in output.splitlines() if line.startswith("Tessaly driver: figures")]
            shown = {}
            for caption in ("CPU Load", "Avg CPU", "Block Time", "Buffer Util"):
                values = []
                for line in readings:
                    part = line.split(f"| {caption} = ", 1)
                    if len(part) == 2:
                        values.append(float("".join(ch for ch in part[1].split(" |", 1)[0] if ch in "0123456789.")))
                shown[caption] = statistics.median(values) if values else float("nan")
            stalls = sum("STALL" in line for line in readings)
            dropped = sum("DROPOUT" in line for line in readings)
            dropouts = [int(line.split("| Dropouts = ", 1)[1].split(" ", 1)[0]) for line in readings
                        if "| Dropouts = " in line]
            print(f"measure-gaps: the performance data, median of {len(readings)} readings a second apart: CPU Load "
                  f"{shown['CPU Load']:.2f} %, Avg CPU {shown['Avg CPU']:.2f} %, Block Time {shown['Block Time']:.3f} ms, "
                  f"Buffer Util {shown['Buffer Util']:.2f} %, {stalls} readings with STALL, {dropped} with DROPOUT, "
                  f"Dropouts at most {max(dropouts, default=0)}; the audio thread over the "
                  "same seconds: " + (f"{share[0]:.2f} % of a core" if share else "not found"))

        if marks.frozen is not None and "start" in marks.marks:
            print(f"measure-gaps: the application was held for {args.freeze} ms, "
                  f"{marks.frozen - marks.marks['start'][0]:.1f} s after the play's start")
        if marks.burst_times and "start" in marks.marks:
            print(f"measure-gaps: {len(marks.burst_times)} bursts of {args.burst_loops} busy loops at "
                  + (f"SCHED_FIFO {args.burst_fifo}" if args.burst_fifo > 0 else f"nice {args.burst_nice}")
                  + (f", spinning {args.burst_duty.replace(',', ' ms and resting ')} ms in turn" if args.burst_duty
                     else "")
                  + f" on core {cores[0]}, at " + ", ".join(
                      f"{b - marks.marks['start'][0]:.1f}-{e - marks.marks['start'][0]:.1f} s"
                      for b, e in marks.burst_times) + " after the play's start")
        runs, first_sound = [], []
        result = analyse(recording, args.rate, args.min_zeros, args.seconds, runs, first_sound)
        if args.throughout and first_sound and marks.play_clicked is not None:
            # Each reading against the holes the recording held by then, the recording's first sound
            # taken as the moment its track was started (a little early, so the holes a little late):
            # a hole is counted once its late block has come, which is before the recording shows it.
            holes_at = [marks.play_clicked + (start - first_sound[0]) / args.rate for start, _ in runs]
            print("measure-gaps: the holes on the monotonic clock (s): " + " ".join(f"{h:.3f}" for h in holes_at))
            lagging = [(when, count, sum(1 for h in holes_at if h + 0.5 <= when)) for when, count in marks.readings]
            lagging = [r for r in lagging if r[1] < r[2]]
            first = marks.readings[0][0] if marks.readings else 0.0
            print(f"measure-gaps: {len(marks.readings)} readings through the play, {len(lagging)} counted fewer than "
                  "the holes heard before them" + "".join(f"; at {w - first:.1f} s {c} of {h}" for w, c, h in lagging[:5]))
            for k, (when, name) in enumerate(marks.change_marks):
                until = marks.change_marks[k + 1][0] if k + 1 < len(marks.change_marks) else float("inf")
                clicked = [t for t, _ in marks.hand.clicks if when <= t < until]
                made = clicked[-1] if clicked else when
                heard = [(h, length) for h, (_, length) in zip(holes_at, runs) if made - 0.3 <= h <= made + 2.0]
                before = [c for t, c in marks.readings if t <= when]
                after = [c for t, c in marks.readings if made + 2.5 <= t < until]
                counted = (after[0] if after else -1) - (before[-1] if before else 0)
                print(f"measure-gaps: change {name}: {len(clicked)} clicks, holes heard "
                      + (", ".join(f"{1000.0 * length / args.rate:.1f} ms" for _, length in heard) or "none")
                      + f", counted {counted}" + (" FEWER" if counted < len(heard) else ""))
        # A muted input records nothing; an unmuted one holds one capture stream while it plays.
        if args.unmuted:
            if capture.most != 1:
                result = 1
        elif capture.created or capture.most:
            result = 1
        # No stream is made again while the track plays.
        if "start" in marks.marks and "end" in marks.marks:
            if any(capture.created_between(marks.marks["start"][0], marks.marks["end"][0])):
                result = 1
        if args.keep:
            os.makedirs(args.keep, exist_ok=True)
            for name in ("recording.raw", "application.log", "pulseaudio.log", "failed.png"):
                if not os.path.exists(os.path.join(folder, name)):
                    continue
                shutil.copy(os.path.join(folder, name), args.keep)
        return result
    finally:
        for child in children:
            if child.poll() is None:
                child.kill()
                child.wait()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
