#!/usr/bin/env python3
"""Whether a tone the sound server's end cut counts neither way: walks of a hearing test, each with
one end of the server in a chosen tone, set beside a walk without it, answer for answer.

Each walk starts a sound server of its own as the listener's (scripts/soundserver.py: pulseaudio
with a null sink), then the standalone application as that ordinary user in the user's own home
(runuser, env -i: HOME, PATH, DISPLAY, the server's address, the test driver's script and a web
service address where none answers), pinned to --cores, each walk under the machine's measuring
lock (flock --lock), each from the program's folders as a new listener's (its tests, profile and
state of the walk before go; the stimuli stay). The driver takes a local test from the home screen to --until (the quarter
break by default) as a scripted listener with thresholds (LISTENER) who presses --react
milliseconds of the clock after a tone is heard to begin, whatever the output does meanwhile (the
driver's answer step with react-clock); it prints each tone as it begins, and this script follows
those lines to end the server (SIGTERM, as `pulseaudio --kill`) in the chosen tone:

  --cut pressed    in the walk's k-th tone the listener presses, --before milliseconds before the
                   press lands (the press comes after the sound went, within the cut tone);
  --cut unpressed  in its k-th tone the listener does not press, at a point of its window that
                   moves from walk to walk (0.3 s after it began to 3.1 s, its window's end);
  --cut break      while the quarter break stands (the walk then resumes from it, after --away and
                   a little more, and goes on to the halfway break; so does the --baseline walk);
  --cut none       no end: the walk to set the others beside.

With --stall S the server is not ended but stopped (SIGSTOP) for S seconds and continued: a stall
that is no loss, whose tone counts as without it. The server comes back --away seconds later; with --twice it is ended once more in the same way in
the next tone of the kind, the one it cut presented again (two losses in one tone). At the walk's end the driver prints the answers the test holds
(its state: the file follows on a thread of its own, and is kept beside the log with --keep):
frequency, ear and heard level of each, in order. Every
walk is set beside the first walk of --cut none run in the same call (--baseline runs one first
unless a file of answers is given with --against).

    python3 scripts/measure-cut-tones.py --user ltone --cut pressed --walks 10 [--display :106]
        [--cores 12-14] [--lock /work/measure.lock] [--binary build/bin/Tessaly] [--keep FOLDER]

Prints one line a walk ("walk 3: server ended 0.20 s before the press in tone 9 (1000 Hz left,
42.0 dB); 1 more cut by a lost output, answered again; answers equal to the walk without the end,
9 of 9") and a summary; exit status 0 when every walk's answers equal the baseline's.
"""

import argparse
import importlib.util
import json
import os
import pwd
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import soundserver  # noqa: E402

_spec = importlib.util.spec_from_file_location("measure_server_returns",
                                               os.path.join(HERE, "measure-server-returns.py"))
returns = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(returns)

RATE = returns.RATE
# A listener whose thresholds lie inside the levels the test plays, so that each frequency's answer
# is a level of its own, not the floor.
LISTENER = "125=27 250=24 500=18 1000=15 2000=21 4000=33 8000=38 10000=42"
# Where the walk's unpressed cuts fall in the tone's window, in seconds after it began to sound.
UNPRESSED_AT = [0.3, 0.8, 1.3, 1.8, 2.3, 2.7, 2.9, 3.0, 3.05, 3.1]
TONE = re.compile(r"Tessaly driver: tone (\d+) at (\d+) Hz (\S+) dB sounding at ([0-9.]+)"
                  r"(?:, press at ([0-9.]+)|, no press)")
TESTS = "Music/corvane/product/TESSALY/data/tests"


def script_text(until, react, through_break=False, away=3.0):
    answer = f"answer:600 {LISTENER} react-clock {react} until "
    steps = ("pace 100\n" + returns.TO_THE_TEST.replace("@unmute@", "")
             + "mark start\nclick tessaly.test.controlsBar.centerToggle\n")
    if through_break:
        # The break stands while the server is away (ended at the mark), and is resumed after it.
        steps += (answer + "{breakpoint_modal_title_25}\nmark at-break\n"
                  + f"wait {int((away + 3.0) * 1000)}\nclick {{breakpoint_modal_resume_button}}\n"
                  + answer + "{breakpoint_modal_title_50}\n")
    else:
        steps += answer + until + "\n"
    return steps + "mark walk-end\nquit\n"


def fresh_start(home):
    """The program's own folders of the home as a new listener's: its data and state go (the tests,
    the profile and settings a walk before kept); the stimuli and the shared presets stay."""
    product = os.path.join(home, "Music/corvane/product/TESSALY")
    for name in ("data", "state", "playlists", "cal"):
        shutil.rmtree(os.path.join(product, name), ignore_errors=True)


def newest_test(home, since):
    folder = os.path.join(home, TESTS)
    if not os.path.isdir(folder):
        return None
    files = [os.path.join(folder, n) for n in os.listdir(folder) if n.endswith(".json")]
    files = [f for f in files if os.path.getmtime(f) >= since]
    return max(files, key=os.path.getmtime) if files else None


def answers_of(text):
    """The answers of the last "heard data" line the driver printed; None without one."""
    lines = [line for line in text.splitlines() if line.startswith("Tessaly driver: heard data ")]
    if not lines:
        return None
    heard = json.loads(lines[-1][len("Tessaly driver: heard data "):]) or []
    return [(a["frequency"], a["ear"], round(float(a["heard_db"]), 1)) for a in heard]


class Follower:
    """Reads the application's log as it grows, line by line."""

    def __init__(self, path):
        self.path, self.offset, self.rest = path, 0, ""

    def lines(self):
        with open(self.path, errors="replace") as f:
            f.seek(self.offset)
            data = f.read()
            self.offset = f.tell()
        text = self.rest + data
        parts = text.split("\n")
        self.rest = parts.pop()
        return parts


def walk(args, index, user, folder):
    """One walk; returns (answers, description, driver's answer lines)."""
    home = user.pw_dir
    run = os.path.join(folder, f"walk-{index}")
    os.makedirs(run)
    os.chmod(run, 0o755)
    server = soundserver.start(run, RATE, user, "measure-cut-tones", True, "0-10")
    script = os.path.join(run, "steps.txt")
    with open(script, "w") as f:
        f.write(script_text(args.until, args.react, args.cut == "break", args.away))
    os.chmod(script, 0o644)
    log_path = os.path.join(run, "application.log")
    log = open(log_path, "w")
    command = ["runuser", "-u", user.pw_name, "--", "env", "-i", f"HOME={home}", "PATH=/usr/bin:/bin",
               f"DISPLAY={args.display}", f"PULSE_SERVER={server.address}", f"TESSALY_TEST_SCRIPT={script}",
               "TESSALY_API_BASE_URL=http://127.0.0.1:9/", "taskset", "-c", args.cores, os.path.abspath(args.binary)]
    fresh_start(home)
    lock = open(args.lock, "a") if args.lock else None
    if lock:
        import fcntl
        fcntl.flock(lock, fcntl.LOCK_EX)
    started = time.time()
    app = subprocess.Popen(command, stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
    description = "no end"
    try:
        follower = Follower(log_path)
        cut = args.cut if index > 0 or not args.baseline else "none"
        k = args.first + args.spread * (index - (1 if args.baseline else 0))
        seen = 0
        ended = False
        ends = 2 if args.twice else 1
        deadline = time.monotonic() + args.timeout
        while app.poll() is None and time.monotonic() < deadline:
            for line in follower.lines():
                if cut == "break" and not ended and "Tessaly driver: mark at-break" in line:
                    server.process.send_signal(signal.SIGTERM)
                    server.process.wait()
                    description = "server ended while the quarter break stood"
                    time.sleep(args.away)
                    server = soundserver.start(run, RATE, user, "measure-cut-tones", True, "0-10")
                    ended = True
                    continue
                m = TONE.search(line)
                if ended or cut in ("none", "break") or not m:
                    continue
                pressed = m.group(5) is not None
                if pressed != (cut == "pressed"):
                    continue
                seen += 1
                if seen < k:
                    continue
                if pressed:
                    at = float(m.group(5)) - args.before
                    what = f"{args.before / 1000:.2f} s before the press"
                else:
                    offset = UNPRESSED_AT[(index - 1) % len(UNPRESSED_AT)]
                    at = float(m.group(4)) + 1000.0 * offset
                    what = f"{offset:.2f} s into the unpressed window"
                wait = at / 1000.0 - time.monotonic()
                if wait < 0.005:
                    k += 1  # seen too late to end it there: the next such tone
                    continue
                time.sleep(wait)
                lateness = time.monotonic() * 1000.0 - at
                if args.stall:
                    # No end: the server stands still for a while, as one starved or stopped.
                    server.process.send_signal(signal.SIGSTOP)
                    time.sleep(args.stall)
                    server.process.send_signal(signal.SIGCONT)
                    verb = f"server stopped {args.stall:.1f} s"
                else:
                    server.process.send_signal(signal.SIGTERM)
                    server.process.wait()
                    verb = "server ended"
                told = (f"{verb} {what} of tone {m.group(1)} ({m.group(2)} Hz, {m.group(3)} dB), "
                        f"{lateness:.1f} ms late")
                description = told if ends == (2 if args.twice else 1) else description + "; then " + told
                if not args.stall:
                    time.sleep(args.away)
                    server = soundserver.start(run, RATE, user, "measure-cut-tones", True, "0-10")
                ends -= 1
                ended = ends == 0
                seen, k = 0, 1  # the next of the kind: the tone cut, presented again
            if "Tessaly driver: script finished" in returns.log_text(log_path):
                break
            time.sleep(0.003)
        try:
            app.wait(timeout=30)
        except subprocess.TimeoutExpired:
            os.killpg(app.pid, signal.SIGKILL)
            app.wait()
    finally:
        if app.poll() is None:
            os.killpg(app.pid, signal.SIGKILL)
            app.wait()
        if lock:
            lock.close()
        server.stop()
        log.close()
    text = returns.log_text(log_path)
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)
        shutil.copy(log_path, os.path.join(args.keep, f"walk-{index}-{cut}.log"))
    if "Tessaly driver: mark walk-end" not in text:
        print(text[-3000:])
        return None, description + "; the walk did not reach its end", []
    if cut != "none" and not ended:
        description = "no tone of the kind came to end the server in"
    path = newest_test(home, started - 1)
    answered = [line for line in text.splitlines() if "Tessaly driver: answered" in line]
    if path and args.keep:
        shutil.copy(path, os.path.join(args.keep, f"walk-{index}-{cut}.json"))
    return answers_of(text), description, answered


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", default="build/bin/Tessaly")
    parser.add_argument("--user", required=True, help="the ordinary user who runs the server and the program")
    parser.add_argument("--cut", choices=("pressed", "unpressed", "break", "none"), required=True)
    parser.add_argument("--walks", type=int, default=10)
    parser.add_argument("--baseline", action="store_true", help="a walk without an end first, to set the others beside")
    parser.add_argument("--against", help="a file of answers (JSON, as --keep writes them) to set the walks beside")
    parser.add_argument("--until", default="{breakpoint_modal_title_25}", help="the text that ends a walk")
    parser.add_argument("--react", type=int, default=400, help="the listener's press, ms after a tone begins")
    parser.add_argument("--before", type=float, default=200.0, help="pressed: ms before the press the server ends")
    parser.add_argument("--first", type=int, default=4, help="the first walk's tone of the kind to cut")
    parser.add_argument("--spread", type=int, default=3, help="how many tones of the kind later each next walk cuts")
    parser.add_argument("--away", type=float, default=3.0)
    parser.add_argument("--stall", type=float, default=0.0,
                        help="pressed or unpressed: stop the server (SIGSTOP) this many seconds and let it go on, "
                             "where it is ended: a stall that is no loss, its answer kept")
    parser.add_argument("--twice", action="store_true", help="end it again in the next tone of the kind")
    parser.add_argument("--timeout", type=float, default=900.0, help="seconds a walk may take")
    parser.add_argument("--display", default=os.environ.get("DISPLAY", ":0"))
    parser.add_argument("--cores", default="12-14")
    parser.add_argument("--lock", default="/work/measure.lock", help="held while a walk runs (empty: none)")
    parser.add_argument("--keep", help="a folder for each walk's log and test file")
    args = parser.parse_args()
    os.sched_setaffinity(0, set(range(0, 11)))
    user = pwd.getpwnam(args.user)
    installer = os.path.join(os.path.dirname(os.path.abspath(args.binary)), "tessaly-install-stimuli")
    subprocess.run(["runuser", "-u", user.pw_name, "--", "env", "-i", f"HOME={user.pw_dir}", "PATH=/usr/bin:/bin",
                    installer, "--seconds", "1"], check=True, stdout=subprocess.DEVNULL)
    folder = tempfile.mkdtemp(prefix="tessaly-cut-tones-")
    os.chmod(folder, 0o755)
    baseline, tally = None, None
    if args.against:
        with open(args.against) as f:
            baseline = [tuple(a) for a in json.load(f)]
        tallies = args.against.replace("-answers.json", "-tally.txt")
        if os.path.exists(tallies):
            with open(tallies) as f:
                tally = f.read()
    equal = 0
    walks = args.walks + (1 if args.baseline else 0)
    try:
        for index in range(walks):
            answers, description, answered = walk(args, index, user, folder)
            if answers is None:
                print(f"walk {index}: {description}; no answers", flush=True)
                continue
            # The tones answered and heard at each frequency, the cut ones (answered again) aside:
            # the same tones to the same answers.
            counted = "\n".join(line.split("; ")[0] for line in answered)
            if args.keep:
                with open(os.path.join(args.keep, f"walk-{index}-answers.json"), "w") as f:
                    json.dump(answers, f)
                with open(os.path.join(args.keep, f"walk-{index}-tally.txt"), "w") as f:
                    f.write(counted)
            if index == 0 and args.baseline:
                baseline, tally = answers, counted
                print(f"walk 0 (no end): {len(answers)} answers: "
                      + ", ".join(f"{hz} Hz {ear} {db}" for hz, ear, db in answers), flush=True)
                for line in answered:
                    print("  " + line)
                continue
            same = baseline is not None and answers == baseline and (tally is None or counted == tally)
            equal += 1 if same else 0
            verdict = ("answers equal to the walk without the end, " + f"{len(answers)} of {len(answers)}"
                       + (", the same tones answered" if tally is not None else "") if same
                       else "the same answers, but OTHER TONES answered" if answers == baseline
                       else "answers DIFFER: " + "; ".join(
                           f"{b} -> {a}" for a, b in zip(answers, baseline or []) if a != b)
                       + ("" if baseline and len(answers) == len(baseline)
                          else f" ({len(answers)} answers, {len(baseline or [])} without the end)"))
            print(f"walk {index}: {description}; {verdict}", flush=True)
            for line in answered:
                print("  " + line)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    cut_walks = args.walks
    print(f"measure-cut-tones: {args.cut}, {equal} of {cut_walks} walks with the answers of the walk without the end")
    return 0 if equal == cut_walks else 1


if __name__ == "__main__":
    sys.exit(main())
