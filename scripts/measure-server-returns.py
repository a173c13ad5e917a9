#!/usr/bin/env python3
"""Whether the standalone's sound comes back after its sound server went away, and whether it quits.

Starts a sound server of its own as a listener's (scripts/soundserver.py: pulseaudio with a null
sink, its socket in the run's folder), the standalone application as that listener (--user) through
it, pinned to --cores beside --busy busy loops a core (../shared/tools/beside-busy-loops), and walks
the application with its test driver (TESSALY_TEST_SCRIPT) to the place --scenario names:

  step1       PERSONALIZE's Step 1, its track playing with PERSONAL on (a completed test kept);
  soundcheck  the setup's sound check, its sample playing;
  home        the home screen, idle, through the restarts; then the setup's sound check, whose
              sample must play;
  music       the music player itself (not the demonstration's) playing a track of its own (the
              driver's music step: the program shows no player view), heard through the personal
              sound on the page after Step 1 ("What's Next?", a completed test kept), where no
              other player or test sound takes the output: while the server is away the player
              must be paused where it was, and once it is back go on from there ("place kept");
  testscreen  the hearing test running, nobody answering (what its screen shows while the server
              is away, and that its tones come back);
  test        a whole hearing test from the home screen, a scripted listener answering every
              tone; the server is ended at --end-at seconds into it (comma-separated) and started
              again --away seconds later; the test's file and its answers are printed (and the
              file kept in --keep), to set beside a run without ends; --quit-away ends the server
              once more after the test, before the quit.

There the server is ended as `pulseaudio --kill` ends it (SIGTERM), --restarts times, and started
again --away seconds later each time. While it is away the driver prints every text on screen and
draws the window (--pictures: FOLDER/away-N.png); once it is back the sink's monitor is recorded
from outside the application, and the time from the server's return to the first sound on the sink
is the figure ("back after S s", from the server's start, its own start-up counted). Then the application is quit (the server back, or with
--quit-away ended once more first) and the time from the driver's quit to the process's end is
measured ("quit took S s"). With --unmuted the input is unmuted first in the audio settings.

With --switches N (scenario step1) the input is muted and unmuted N times each while the track
plays, the sound server staying up, and the recording of the sink's monitor is searched for holes
(runs of exact zeros on both channels of --min-zeros samples or more); with --performance the
performance data is open meanwhile and must count every hole the recording holds, and none where it
holds none.

With --pauses N the application is stopped (SIGSTOP, as a debugger, a suspended terminal job or a
heavily swapped desktop stops it) for --pause-seconds and continued N times at its place, before
the restarts, the server staying up: a pause is no loss, so no loss is told, the device is not
opened again (its playback stream stays the one it had) and the recording holds no silence beyond
the pause itself ("silence beyond the pause: at most S s"). The program's streams on the server,
its threads and its descriptors are counted before the pauses and after the pauses and restarts
("streams 1 -> 1, threads 40 -> 41, descriptors 32 -> 31"); they stay within 2 of their count.
--output NAME first chooses that output device in the audio settings.

    python3 scripts/measure-server-returns.py --user ldevice --scenario step1 [--restarts 10]
        [--away 3] [--unmuted] [--quit-away] [--switches 20 [--performance]] [--cores 12,13] [--busy 1]
        [--language jp] [--pictures FOLDER] [--keep FOLDER] [--pauses 30] [--output NAME]

Prints one line a restart and a summary line:
"measure-server-returns: step1, 10 restarts, back after at most 1.2 s (median 0.9 s), 10 of 10
within 3 s; quit took 0.2 s". Exit status 0 when every figure meets its goal.
"""

import argparse
import array
import importlib.util
import json
import math
import os
import pwd
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import soundserver  # noqa: E402

_spec = importlib.util.spec_from_file_location("measure_gaps", os.path.join(HERE, "measure-gaps.py"))
gaps = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(gaps)

RATE = gaps.TRACK_RATE

STEP1 = """@unmute@expect:20 {report_card_results_button}
click {report_card_results_button}
expect:10 {results_panel_personalize_button}
click {results_panel_personalize_button}
click onboarding.demo.nextArrow
expect {demo_step1_title}
expect:30 {demo_ready}
expect-enabled:30 OriginalToggle
click onboarding.demo.audioPlayer.playPauseBtn
wait 300
click-at 0.75 0.5 OriginalToggle
wait 1000
mark start
"""

SOUNDCHECK = """@unmute@expect:20 {top_nav_take_new_test}
click {top_nav_take_new_test}
expect {profile_form_not_signed_in}
click {profile_form_placeholder_headphone}
type Sony
click {profile_form_device_not_listed}
click {profile_form_continue_button}
expect {audio_setup_checklist_title}
click {audio_setup_checklist_continue}
expect {ty_sound_check_title}
@play@"""

PLAY_SOUNDCHECK = """click {ty_sound_check_play}
wait 1000
mark start
"""

# A whole test, a scripted listener answering every tone (its thresholds those of the walk of a
# first session), at the pace the walk of a first session takes it; the server's ends come at
# --end-at seconds into the test, whatever the driver does then.
LISTENER = "500=0 1000=0 2000=20 4000=40"
TO_THE_TEST = SOUNDCHECK.replace("@play@", "") + """click {ty_sound_check_continue}
expect:30 {setup_local_test_title}
click {setup_local_test_button}
expect:30 {test_button_heard}
"""
TEST = ("pace 100\n" + TO_THE_TEST + """mark start
click tessaly.test.controlsBar.centerToggle
""" + "".join(f"""answer:300 {LISTENER} until {{breakpoint_modal_title_{n}}}
click {{breakpoint_modal_resume_button}}
""" for n in (25, 50, 75)) + f"""answer:300 {LISTENER} until {{success_part_one_title}}
expect {{success_part_one_conclude_button}}
click {{success_part_one_lows_toggle}}
click {{success_part_one_resume_button}}
expect:30 {{test_button_heard}}
click tessaly.test.controlsBar.centerToggle
answer:300 {LISTENER} until {{breakpoint_modal_title_50}}
click {{breakpoint_modal_resume_button}}
answer:300 {LISTENER} until {{results_title}}
pace 1
mark test-end
""")

HOME = """@unmute@expect:20 {top_nav_take_new_test}
wait 1000
mark start
"""

# The test running, nobody answering: what its screen shows while the server is away.
TEST_SCREEN = TO_THE_TEST + """click tessaly.test.controlsBar.centerToggle
wait 1000
mark start
"""

MUSIC = """@unmute@expect:20 {report_card_results_button}
click {report_card_results_button}
expect:10 {results_panel_personalize_button}
click {results_panel_personalize_button}
click onboarding.demo.nextArrow
expect {demo_step1_title}
click onboarding.demo.nextArrow
expect {onboarding_nav_phase_choice_title}
music @track@
wait 1500
music
mark start
"""
# The music player's track: a quiet tone, long enough for every cycle.
MUSIC_SECONDS = 240

# Unmuted from the home screen as from the results (English: the menu's item is JUCE's own text).
UNMUTE_HOME = gaps.UNMUTE.replace("expect:20 Results\n", "expect:20 {standalone_options}\n")

# One cycle of the server's absence, seen from inside: the driver marks it, the controller ends the
# server at the mark, and the driver reads the screen while it is away, with the notice of the loss
# over it and then, the notice answered, the view itself; once it is back a notice still showing is
# answered.
CYCLE = """mark cycle-{index}
wait 1200
{music}texts
{picture}notices 200
texts
{view}{music}wait {rest}
notices 300
{music}"""

CHOOSE_OUTPUT = """click Options
menu Audio/MIDI Settings...
expect Mute Audio Input
choose @output@
wait 1500
key escape
expect-gone Mute Audio Input
device
"""

# The performance data, open from before the switches: its figures are read once they are over.
PERFORMANCE = """click Options
menu Performance data...
wait 3000
"""

SWITCH = """click Options
menu Audio/MIDI Settings...
expect Mute Audio Input
@clicks@key escape
expect-gone Mute Audio Input
"""


def log_text(path):
    with open(path, errors="replace") as f:
        return f.read()


def wait_for_line(path, needle, seconds, app):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if needle in log_text(path):
            return True
        if app.poll() is not None:
            return False
        time.sleep(0.02)
    return False


class Recorder:
    """parec of the sink's monitor on one server, from when it was started."""

    def __init__(self, server, path):
        self.path = path
        self.started = time.monotonic()
        self.out = open(path, "wb")
        self.process = subprocess.Popen(
            ["taskset", "-c", "0-10", "parec", f"--server={server.address}", f"--device={soundserver.SINK}.monitor",
             "--format=float32le", f"--rate={RATE}", "--channels=2", "--raw", "--latency-msec=20"],
            stdout=self.out, stderr=subprocess.DEVNULL)

    def first_sound_after(self, seconds):
        """Seconds from the recorder's start to the moment a sample that is not zero is seen in the
        recording (looked at every 20 ms; None: none came within the time given). The time is the
        moment it was seen, not its place in the recording. The monitor of a null sink just started
        delivers its first data only about 1.9 s after the recorder connects (the sink renders its
        first stretch at its longest latency, 2 s), whatever plays into it earlier: a time of about
        2 s is that stretch, an upper bound of when the sound came back."""
        deadline = self.started + seconds
        offset = 0
        while time.monotonic() < deadline:
            with open(self.path, "rb") as f:
                f.seek(offset)
                data = f.read()
            usable = len(data) // 8 * 8
            if usable:
                samples = array.array("f")
                samples.frombytes(data[:usable])
                if any(v != 0.0 for v in samples):
                    return time.monotonic() - self.started
                offset += usable
            time.sleep(0.02)
        return None

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait()
        self.out.close()


def write_track(path):
    """A 16-bit stereo track of MUSIC_SECONDS seconds: a 440 Hz tone at -20 dBFS."""
    period = [int(3277 * math.sin(2 * math.pi * 440 * i / RATE)) for i in range(RATE)]
    second = array.array("h", [v for v in period for _ in (0, 1)]).tobytes()
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(RATE)
        for _ in range(MUSIC_SECONDS):
            w.writeframes(second)


def music_readings(block):
    """The music steps' readings in a part of the log: (playing, seconds) each."""
    readings = []
    for line in block.splitlines():
        if line.startswith("Tessaly driver: music "):
            words = line.split()
            readings.append((words[3] == "playing", float(words[5])))
    return readings


def away_and_back(server, away, folder, user, index):
    """Ends the server as `pulseaudio --kill` does, starts it again after away seconds and records its
    sink's monitor: the new server, its recorder, and when it was started (the time the sound takes
    back counts from then, the server's own start-up in it)."""
    server.process.send_signal(signal.SIGTERM)
    server.process.wait()
    time.sleep(away)
    launched = time.monotonic()
    server = soundserver.start(folder, RATE, user, "measure-server-returns", True, "0-10")
    return server, Recorder(server, os.path.join(folder, f"recording-{index}.raw")), launched


def build_steps(args, folder):
    if args.scenario == "step1":
        steps = STEP1.replace("@unmute@", UNMUTE_HOME if args.unmuted else "")
    elif args.scenario == "test":
        steps = TEST.replace("@unmute@", UNMUTE_HOME if args.unmuted else "")
        return steps + ("mark final\nwait 1500\ntexts\n" if args.quit_away else "") + "device\ninput\nquit\n"
    elif args.scenario == "testscreen":
        steps = TEST_SCREEN.replace("@unmute@", UNMUTE_HOME if args.unmuted else "")
    elif args.scenario == "music":
        steps = MUSIC.replace("@unmute@", UNMUTE_HOME if args.unmuted else "").replace(
            "@track@", os.path.join(folder, "track.wav"))
    elif args.scenario == "soundcheck":
        steps = SOUNDCHECK.replace("@unmute@", UNMUTE_HOME if args.unmuted else "").replace("@play@", PLAY_SOUNDCHECK)
    else:
        steps = HOME.replace("@unmute@", UNMUTE_HOME if args.unmuted else "")
    if args.output:
        steps = steps.replace("mark start\n", CHOOSE_OUTPUT.replace("@output@", args.output) + "mark start\n")
    if args.pauses:
        # Each pause takes its stop, its gap, the 4.5 s the recording is read past it and the reading
        # itself, which a loaded machine makes seconds longer: the walk waits for them all, or it
        # would quit the program under the pauses still to come.
        pauses_ms = int(args.pauses * (args.pause_seconds + args.pause_gap + 4.5 + 2.0) * 1000)
        steps += f"mark pauses\nwait {pauses_ms + 4000}\ntexts\nnotices 300\nmark pauses-end\n"
    cycle_ms = int(args.away * 1000) + int(args.settle * 1000)
    for index in range(args.restarts):
        picture = f"picture {os.path.join(folder, f'away-{args.scenario}-{index}.png')}\n" if args.pictures else ""
        view = f"picture {os.path.join(folder, f'away-{args.scenario}-{index}-view.png')}\n" if args.pictures else ""
        music = "music\n" if args.scenario == "music" else ""
        steps += CYCLE.format(index=index, picture=picture, view=view, rest=max(0, cycle_ms - 2000), music=music)
    steps += "mark after-restarts\nwait 1500\n"
    if args.scenario == "home":
        # Then the sound check: its sample must play on the server that came back.
        steps += SOUNDCHECK.replace("@unmute@", "").replace("expect:20 {top_nav_take_new_test}\n", "").replace(
            "@play@", PLAY_SOUNDCHECK.replace("mark start", "mark after"))
    if args.switches:
        clicks = "".join("click Mute Audio Input\nwait 700\n" for _ in range(2 * args.switches))
        if args.performance:
            steps += PERFORMANCE
        steps += "mark switches-start\n" + SWITCH.replace("@clicks@", clicks) + "wait 1000\nmark switches-end\n"
        if args.performance:
            steps += "figures\n"
    if args.quit_away:
        steps += "mark final\nwait 1500\ntexts\n"
    return steps + "device\ninput\nquit\n"


def program_of(app):
    """The application's own process in the session the run started (its pid), or None."""
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/comm") as f:
                name = f.read().strip()
            if name == "Tessaly" and os.getsid(int(entry)) == app.pid:
                return int(entry)
        except OSError:
            continue
    return None


def holdings(server, pid, recorders):
    """What the program holds: its streams on the server (playback and capture, the recorders'
    own left out), its threads and its descriptors."""
    streams = 0
    for kind in ("sink-inputs", "source-outputs"):
        listed = subprocess.run(["pactl", f"--server={server.address}", "list", "short", kind],
                                capture_output=True, text=True, env=server.client_env).stdout
        streams += len([line for line in listed.splitlines() if line.strip()])
    streams -= sum(1 for r in recorders if r.process.poll() is None)
    return streams, len(os.listdir(f"/proc/{pid}/task")), len(os.listdir(f"/proc/{pid}/fd"))


def playback_streams(server):
    listed = subprocess.run(["pactl", f"--server={server.address}", "list", "short", "sink-inputs"],
                            capture_output=True, text=True, env=server.client_env).stdout
    return sorted(line.split()[0] for line in listed.splitlines() if line.strip())


def pause_program(args, server, pid, recorder, log_path):
    """Stops and continues the program args.pauses times; whether every pause went as no loss."""
    told_before = log_text(log_path).count("stopped working")
    reopened_before = log_text(log_path).count("plays again")
    streams = [playback_streams(server)]
    excess = []
    for index in range(args.pauses):
        time.sleep(args.pause_gap)
        recorder.out.flush()
        stopped_at = time.monotonic() - recorder.started
        os.kill(pid, signal.SIGSTOP)
        time.sleep(args.pause_seconds)
        os.kill(pid, signal.SIGCONT)
        continued_at = time.monotonic() - recorder.started
        # The recording comes about 1.5 s behind: what follows the pause is in it some seconds later.
        time.sleep(4.5)
        recorder.out.flush()
        streams.append(playback_streams(server))
        # The longest silence from two seconds before the pause on, beyond the pause's own length.
        first = int(max(0.0, stopped_at - 2.0) * RATE)
        samples = array.array("f")
        with open(recorder.path, "rb") as f:
            f.seek(first * 8)
            data = f.read()
        samples.frombytes(data[:len(data) // 8 * 8])
        left, right = samples[0::2], samples[1::2]
        runs = gaps.zero_runs(left, right, 0, len(left), args.min_zeros)
        start, longest = max(runs, key=lambda r: r[1], default=(0, 0))
        excess.append(longest / RATE - (continued_at - stopped_at))
        print(f"  pause {index + 1}: stopped {continued_at - stopped_at:.2f} s; the longest silence around it "
              f"{longest / RATE:.2f} s, from {first / RATE + start / RATE - stopped_at:+.2f} s of the stop", flush=True)
    log = log_text(log_path)
    told = log.count("stopped working") - told_before
    reopened = log.count("plays again") - reopened_before
    # The sound server's plug-in of ALSA makes its playback stream again after an underrun (a
    # pause is one); the program's own device stays the one it had.
    remade = sum(1 for a, b in zip(streams, streams[1:]) if a != b)
    beyond = max(excess) if excess else 0.0
    print(f"measure-server-returns: {args.pauses} pauses of {args.pause_seconds:g} s: {told} losses told, "
          f"{reopened} reopenings (the plug-in remade its stream {remade} times), silence beyond the pause: "
          f"at most {beyond:.2f} s (median {statistics.median(excess):.2f} s)", flush=True)
    return told == 0 and reopened == 0 and beyond <= 0.25


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", default="build/bin/Tessaly")
    parser.add_argument("--user", required=True, help="the ordinary user who runs the server and the program")
    parser.add_argument("--scenario", choices=("step1", "soundcheck", "home", "test", "testscreen", "music"), default="step1")
    parser.add_argument("--end-at", default="", help="test: seconds into the test at which the server is ended")
    parser.add_argument("--restarts", type=int, default=10)
    parser.add_argument("--away", type=float, default=3.0, help="seconds the server stays away each time")
    parser.add_argument("--settle", type=float, default=6.0, help="seconds after its return before the next end")
    parser.add_argument("--unmuted", action="store_true")
    parser.add_argument("--quit-away", action="store_true", help="end the server once more before the quit")
    parser.add_argument("--switches", type=int, default=0, help="mutes and unmutes of the input while it plays")
    parser.add_argument("--performance", action="store_true",
                        help="with --switches: the performance data is open meanwhile and must count every hole the "
                        "recording holds, and none where it holds none")
    parser.add_argument("--min-zeros", type=int, default=16)
    parser.add_argument("--display", type=int, default=99, help="the first X display number tried (xvfb-run -n)")
    parser.add_argument("--cores", default="12,13")
    parser.add_argument("--busy", type=int, default=1)
    parser.add_argument("--language", help="TESSALY_TEST_LANGUAGE for the run (en, jp, ...)")
    parser.add_argument("--pictures", help="a folder for the pictures of the window while the server is away")
    parser.add_argument("--keep", help="a folder to keep the logs in (test: and the test's file)")
    parser.add_argument("--pauses", type=int, default=0, help="stops and continues of the program before the restarts")
    parser.add_argument("--pause-seconds", type=float, default=3.0)
    parser.add_argument("--pause-gap", type=float, default=2.0, help="seconds it runs between two pauses")
    parser.add_argument("--output", help="the output device chosen in the audio settings first")
    args = parser.parse_args()
    os.sched_setaffinity(0, set(range(0, 11)))

    binary = os.path.abspath(args.binary)
    installer = os.path.join(os.path.dirname(binary), "tessaly-install-stimuli")
    user = pwd.getpwnam(args.user)
    folder = tempfile.mkdtemp(prefix="tessaly-returns-")
    os.chmod(folder, 0o755)
    home = os.path.join(folder, "home")
    os.makedirs(home)
    children, recorders = [], []
    server = None
    try:
        server = soundserver.start(folder, RATE, user, "measure-server-returns", True, "0-10")
        subprocess.run([installer, "--seconds", "1"], env=dict(os.environ, HOME=home), check=True,
                       stdout=subprocess.DEVNULL)
        if args.scenario in ("step1", "music"):
            gaps.write_kept_test(home)
        if args.scenario == "music":
            write_track(os.path.join(folder, "track.wav"))
        script = os.path.join(folder, "steps.txt")
        with open(script, "w") as f:
            f.write(build_steps(args, folder))
        for root, dirs, files in os.walk(folder):
            for name in dirs + files:
                os.lchown(os.path.join(root, name), user.pw_uid, user.pw_gid)

        recorders.append(Recorder(server, os.path.join(folder, "recording-0.raw")))
        env = dict(os.environ, HOME=home, TESSALY_TEST_SCRIPT=script, PULSE_SERVER=server.address,
                   TESSALY_API_BASE_URL="http://127.0.0.1:9/", USER=user.pw_name, LOGNAME=user.pw_name,
                   DBUS_SYSTEM_BUS_ADDRESS="unix:path=" + os.path.join(folder, "no-system-bus"))
        for name in ("TESSALY_TEST_AUDIO_INPUTS", "TESSALY_TEST_CLOSE", "DBUS_SESSION_BUS_ADDRESS",
                     "TESSALY_TEST_LANGUAGE"):
            env.pop(name, None)
        if args.language:
            env["TESSALY_TEST_LANGUAGE"] = args.language
        pinned = ([gaps.busy_loops_tool(), "-n", str(args.busy), args.cores, "--"] if args.busy > 0
                  else ["taskset", "-c", args.cores])
        command = (["setpriv", f"--reuid={user.pw_uid}", f"--regid={user.pw_gid}", "--clear-groups", "xvfb-run",
                    "-a", "-n", str(args.display), "-s", "-screen 0 1280x800x24"] + pinned + [binary])
        log_path = os.path.join(folder, "application.log")
        log = open(log_path, "w")
        app = subprocess.Popen(command, env=env, stdout=log, stderr=subprocess.STDOUT, cwd=folder,
                               start_new_session=True)
        children.append(app)
        ok = True
        if not wait_for_line(log_path, "Tessaly driver: mark start", 120, app):
            print(log_text(log_path)[-4000:])
            sys.exit("measure-server-returns: the walk did not reach its place")
        # Sound within 5 s of the walk's place (however long the walk took to get there).
        played = (recorders[0].first_sound_after(time.monotonic() - recorders[0].started + 5.0)
                  if args.scenario != "test" else None)
        if args.scenario not in ("home", "test"):
            print(f"measure-server-returns: sound on the sink before the first end: "
                  + ("none" if played is None else f"from {played:.2f} s of the recording"), flush=True)
        backs = []
        pid = program_of(app)
        held_before = None
        if args.pauses:
            if not wait_for_line(log_path, "Tessaly driver: mark pauses", 120, app) or pid is None:
                sys.exit("measure-server-returns: the walk did not reach its pauses")
            held_before = holdings(server, pid, recorders)
            ok = pause_program(args, server, pid, recorders[-1], log_path) and ok
        elif pid is not None and args.restarts:
            held_before = holdings(server, pid, recorders)
        if args.scenario == "test":
            started = time.monotonic()
            for index, at in enumerate(float(a) for a in args.end_at.split(",") if a):
                time.sleep(max(0.0, started + at - time.monotonic()))
                server, recorder, launched = away_and_back(server, args.away, folder, user, index + 1)
                recorders.append(recorder)
                first = recorder.first_sound_after(8.0)
                back = None if first is None else recorder.started - launched + first
                backs.append(back)
                print(f"  end {index + 1} at {at:g} s: " + ("no sound back" if back is None
                                                              else f"sound back after {back:.2f} s"), flush=True)
            wait_for_line(log_path, "Tessaly driver: mark test-end", 900, app)
            tests = os.path.join(home, "Music/corvane/product/TESSALY/data/tests")
            for name in sorted(os.listdir(tests)) if os.path.isdir(tests) else []:
                with open(os.path.join(tests, name)) as f:
                    text = f.read()
                if args.keep:
                    os.makedirs(args.keep, exist_ok=True)
                    shutil.copy(os.path.join(tests, name), args.keep)
                try:
                    heard = json.loads(text).get("user_heard_data")
                    print(f"measure-server-returns: the test's file {name}: whole, {len(heard or [])} answers kept: "
                          + json.dumps(heard, sort_keys=True))
                except ValueError:
                    ok = False
                    print(f"measure-server-returns: the test's file {name} does not read")
            for line in log_text(log_path).splitlines():
                if "Tessaly driver: answered" in line:
                    print("  " + line)
        for index in range(args.restarts if args.scenario != "test" else 0):
            if not wait_for_line(log_path, f"Tessaly driver: mark cycle-{index}", 120, app):
                ok = False
                print(f"measure-server-returns: the walk did not reach cycle {index}")
                break
            server, recorder, launched = away_and_back(server, args.away, folder, user, index + 1)
            recorders.append(recorder)
            reopened = None
            if args.scenario != "home":
                # The application's own word that it opened the device again, and the sound on the sink.
                while reopened is None and time.monotonic() - launched < args.settle - 0.5:
                    if log_text(log_path).count("plays again") > index:
                        reopened = time.monotonic() - launched
                    time.sleep(0.02)
            first = recorder.first_sound_after(args.settle - 0.5) if args.scenario != "home" else None
            back = None if first is None else recorder.started - launched + first
            backs.append(back)
            print(f"  restart {index + 1}: " + ("no sound back" if back is None and args.scenario != "home"
                                                else "idle" if args.scenario == "home"
                                                else f"sound back after {back:.2f} s (the server took "
                                                f"{recorder.started - launched:.2f} s to start; the application opened it again after "
                                                + ("?" if reopened is None else f"{reopened:.2f} s") + ")"), flush=True)
        if held_before is not None and wait_for_line(log_path, "Tessaly driver: mark after-restarts", 120, app):
            time.sleep(1.0)
            held_after = holdings(server, pid, recorders)
            print("measure-server-returns: after " + (f"{args.pauses} pauses and " if args.pauses else "")
                  + f"{args.restarts} restarts: streams {held_before[0]} -> {held_after[0]}, threads "
                  f"{held_before[1]} -> {held_after[1]}, descriptors {held_before[2]} -> {held_after[2]}", flush=True)
            ok = ok and all(after - before <= 2 for before, after in zip(held_before, held_after))
        if args.scenario == "music" and wait_for_line(log_path, "Tessaly driver: script finished", 120, app):
            # Each cycle reads the player twice while the server is away and once after its return.
            cycles = log_text(log_path).split("Tessaly driver: mark cycle-")[1:]
            kept = 0
            last = None
            for index, block in enumerate(cycles[:args.restarts]):
                readings = music_readings(block)
                if len(readings) < 3:
                    print(f"  restart {index + 1}: the player was not read ({readings})")
                    continue
                (playing0, away0), (playing1, away1), (playing2, back) = readings[:3]
                cycle_s = args.away + args.settle + 1.0
                good = (not playing0 and not playing1 and away0 == away1 and playing2 and away1 < back
                        and back - away1 < cycle_s and (last is None or away0 >= last))
                kept += 1 if good else 0
                last = back
                print(f"  restart {index + 1}: the player paused at {away0:.2f} s while the server was away "
                      f"({away1:.2f} s a moment later), {'playing' if playing2 else 'not playing'} at {back:.2f} s "
                      f"after its return: " + ("place kept" if good else "place NOT kept"), flush=True)
            print(f"measure-server-returns: the track's place kept {kept} of {args.restarts} times")
            ok = ok and kept == args.restarts
        if args.scenario == "home" and wait_for_line(log_path, "Tessaly driver: mark after", 120, app):
            after = recorders[-1].first_sound_after(time.monotonic() - recorders[-1].started + 5.0)
            print("measure-server-returns: the sound check after the restarts: "
                  + ("no sound" if after is None else "its sample plays"))
            ok = ok and after is not None
        if args.switches:
            if wait_for_line(log_path, "Tessaly driver: mark switches-end", 120 + 3 * args.switches, app):
                recorders[-1].out.flush()
                left, right = gaps.read_recording(recorders[-1].path)
                runs = gaps.zero_runs(left, right, RATE, len(left) - RATE // 2, args.min_zeros)
                print(f"measure-server-returns: {args.switches} mutes and {args.switches} unmutes while it played: "
                      f"{len(runs)} holes in the recording"
                      + "".join(f"\n  hole: {n} samples ({1000.0 * n / RATE:.1f} ms)" for _, n in runs))
                ok = ok and not runs
                if args.performance:
                    shown = (log_text(log_path).split("Tessaly driver: figures", 1)[1].splitlines()[0]
                             if wait_for_line(log_path, "Tessaly driver: figures", 30, app) else "")
                    counted = shown.split("| Dropouts = ", 1)[1].split(" ", 1)[0] if "| Dropouts = " in shown else "?"
                    status = shown.split("| Overruns = ", 1)[-1].split(" | ", 1)[-1] if shown else "not read"
                    print(f"measure-server-returns: the performance data after the switches: {counted} dropouts "
                          f"counted, its status: {status}")
                    ok = ok and counted.isdigit() and int(counted) >= len(runs) and (runs or int(counted) == 0)
            else:
                ok = False
                print("measure-server-returns: the switches did not end")
        if args.quit_away and wait_for_line(log_path, "Tessaly driver: mark final", 120, app):
            server.process.send_signal(signal.SIGTERM)
            server.process.wait()
        if not wait_for_line(log_path, "Tessaly driver: script finished", 120, app):
            ok = False
            print(log_text(log_path)[-3000:])
        quit_from = time.monotonic()
        try:
            app.wait(timeout=30)
            quit_took = time.monotonic() - quit_from
        except subprocess.TimeoutExpired:
            quit_took = None
            os.killpg(app.pid, signal.SIGKILL)
            app.wait()
        output = log_text(log_path)
        for line in output.splitlines():
            if ("Tessaly: the audio" in line or "Tessaly driver: device" in line or "Tessaly driver: input" in line
                    or "FAIL" in line or "force" in line):
                print("  " + line)
        if "real-time scheduling was not granted" not in output:
            print("measure-server-returns: note: the application was given real-time scheduling")
        measured = [b for b in backs if b is not None]
        ends = len(backs) if args.scenario == "test" else args.restarts
        summary = f"measure-server-returns: {args.scenario}, {ends} restarts of {args.away:g} s"
        if args.scenario != "home" and backs:
            within = sum(1 for b in backs if b is not None and b <= 3.0)
            summary += (f", back after at most {max(measured):.2f} s (median {statistics.median(measured):.2f} s)"
                        if measured else ", never back") + f", {within} of {len(backs)} within 3 s"
            ok = ok and within == len(backs)
        summary += ("; quit took " + (f"{quit_took:.2f} s" if quit_took is not None else "more than 30 s")
                    + (" with the server away" if args.quit_away else " with the server back"))
        ok = ok and quit_took is not None and quit_took <= 2.0 and app.returncode == 0
        print(summary + f"; exit status {app.returncode}")
        if args.pictures:
            os.makedirs(args.pictures, exist_ok=True)
            for name in os.listdir(folder):
                if name.startswith("away-") and name.endswith(".png"):
                    shutil.copy(os.path.join(folder, name), args.pictures)
            # What the screen said while the server was away (the first time).
            block = output.split("Tessaly driver: mark cycle-0", 1)[-1].split("Tessaly driver: mark cycle-1", 1)[0]
            with open(os.path.join(args.pictures, f"texts-{args.scenario}-{args.language or 'en'}.txt"), "w") as f:
                f.write(block)
        return 0 if ok else 1
    finally:
        # The logs are kept however the run ended (a program that ended in the middle is read there).
        if args.keep:
            os.makedirs(args.keep, exist_ok=True)
            for name in os.listdir(folder):
                if name.endswith(".log"):
                    shutil.copy(os.path.join(folder, name), args.keep)
        for recorder in recorders:
            recorder.stop()
        for child in children:
            if child.poll() is None:
                os.killpg(child.pid, signal.SIGKILL)
                child.wait()
        if server is not None:
            server.stop()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
