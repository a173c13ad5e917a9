#!/usr/bin/env python3
"""Measures what a quit does to the listener's saves on their way, and whether any process of the
program outlives it, by driving the real program as its user would, against a local stand-in
service (scripts/stand-in-service.py) that answers the saves late.

    flock /work/measure.lock runuser -u USER -- env -i HOME=/home/USER PATH=/usr/bin:/bin \\
        python3 scripts/measure-quit-saves.py --application build/bin/Tessaly \\
        --stimuli build/bin/tessaly-install-stimuli [--delays 3,30] [--runs 10] [--finished-runs 5] \\
        [--manual-runs 10] [--out results.jsonl]

Run it as an ordinary user with a real home: it uses that home (signing it in as the stand-in's
listener) and a virtual display of its own. For each delay and each way of ending (the window's
close button, SIGTERM):
  - save: a new test taken to its 25 % break, "Save & Come Back Later" pressed, then the end at
    once; then the next start, left running until the service holds the test's heard answers
    after its last record update (or until it gives up), then ended by SIGTERM;
  - finished: the same with part one taken to its end and the test concluded there.
Each run prints one line: the delay, the way, how long the quit took from the close or the signal
to the program's end, the saves kept on this computer after it, whether the service then held the
answers, whether it held them after the next start, and whether the record was left ahead of its
answers (its last update not followed by the answers). Then, for the user manual: the manual opened,
the program ended by SIGTERM or SIGKILL, and the processes of the program counted 2 s later.
A summary follows; every run's figures also go to --out as JSON lines.
"""

import argparse
import json
import os
import pathlib
import signal
import statistics
import subprocess
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
PRODUCT = pathlib.Path.home() / "Music/corvane/product/TESSALY"
UNSENT = PRODUCT / "data/unsent"

START = """pace 100
expect:30 {top_nav_take_new_test}
expect:30 Later
click Later
expect-gone Later
"""

TO_BREAK = START + """click {top_nav_take_new_test}
expect {profile_form_continue_button}
wait 300
click {profile_form_continue_button}
expect:30 {audio_setup_checklist_title}
click {audio_setup_checklist_continue}
expect {ty_sound_check_title}
click {ty_sound_check_continue}
expect:30 {test_button_heard}
click tessaly.test.controlsBar.centerToggle
answer:60 500=0 1000=0 2000=20 4000=40 until {breakpoint_modal_title_25}
wait 300
"""

SAVE = TO_BREAK + "click {breakpoint_modal_save_button}\n"

FINISH = TO_BREAK + """click {breakpoint_modal_resume_button}
answer:60 500=0 1000=0 2000=20 4000=40 until {breakpoint_modal_title_50}
click {breakpoint_modal_resume_button}
answer:60 500=0 1000=0 2000=20 4000=40 until {breakpoint_modal_title_75}
click {breakpoint_modal_resume_button}
answer:60 500=0 1000=0 2000=20 4000=40 until {success_part_one_title}
expect {success_part_one_conclude_button}
notices 1500
click {success_part_one_conclude_button}
"""

MANUAL = START + """click {tooltip_verticaltabbar_manual}
expect:30 {manual_open_browser}
wait 2000
"""


def now_ms():
    return int(time.time() * 1000)


class Display:
    def __init__(self, number=None):
        """A virtual display of its own: that number, else the first free one from :93."""
        for number in [number] if number else range(93, 140):
            if not os.path.exists(f"/tmp/.X11-unix/X{number}") and not os.path.exists(f"/tmp/.X{number}-lock"):
                self.name = f":{number}"
                self.process = subprocess.Popen(["Xvfb", self.name, "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                time.sleep(1.0)
                if self.process.poll() is None:
                    return
        sys.exit("no virtual display could be started")

    def close(self):
        self.process.terminate()
        self.process.wait()


class Service:
    def __init__(self, port, delay, folder, accounts=(), control=None, fresh=True):
        """accounts: "EMAIL:PASSWORD:ID" each (the stand-in's own one when none); control: the file
        of chosen answers it reads at every request. fresh: a new log and state."""
        self.state = folder / "state.json"
        self.log = folder / "log.jsonl"
        for f in (self.state, self.log):
            if fresh and f.exists():
                f.unlink()
        command = [sys.executable, str(ROOT / "scripts/stand-in-service.py"), "--port", str(port), "--save-delay",
                   str(delay), "--frequencies-from", str(PRODUCT / "sounds/synth"), "--log", str(self.log), "--state",
                   str(self.state)]
        for account in accounts:
            command += ["--account", account]
        if control is not None:
            command += ["--control", str(control)]
        self.process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if self.state.exists():
                return
            time.sleep(0.05)

    def tests(self):
        try:
            return json.loads(self.state.read_text(encoding="utf-8"))
        except (OSError, ValueError):
            return {}

    def close(self):
        self.process.terminate()
        self.process.wait()


def verdict(tests, completed):
    """(answers held, record left ahead of its answers) of the run's one test."""
    for test in tests.values():
        events = test["events"]
        saves = [i for i, e in enumerate(events) if "record" in e and (e["completed"] or not completed)]
        if not saves:
            continue
        answered = any("answers" in e and e["answers"] > 0 for e in events[saves[0]:])
        ahead = "record" in events[-1]
        return answered, ahead
    return False, False


def sign_in(email="quit@example.org", expired=False):
    """The session a sign-in as email leaves; expired: both of its tokens have run out since. The
    tokens are in the session file, as an earlier version kept them (the program moves them to its
    store): a store another sign-in left goes first."""
    data = PRODUCT / "data"
    data.mkdir(parents=True, exist_ok=True)
    store = pathlib.Path.home() / ".local/share/tessaly/session_tokens.json"
    if store.exists():
        store.unlink()
    now = now_ms()
    ends = -3600000 if expired else 86400000
    session = {"token": "quit-token", "refreshToken": "quit-refresh", "expirationTime": now + ends,
               "refreshTokenExpirationTime": now + 7 * ends, "userFullName": "Quit Listener",
               "userEmailAddress": email, "cloudSyncMode": True, "onboardingCompleted": True,
               "termsAccepted": True, "walkthroughCompleted": True}
    (data / "token_data.json").write_text(json.dumps(session), encoding="utf-8")


def kept_saves():
    return len(list(UNSENT.glob("save-*.json"))) if UNSENT.is_dir() else 0


class Program:
    def __init__(self, args, display, port, script, folder, name):
        self.script = folder / f"{name}.txt"
        self.script.write_text(script, encoding="utf-8")
        self.output = folder / f"{name}.out"
        env = {"HOME": str(pathlib.Path.home()), "PATH": "/usr/bin:/bin", "DISPLAY": display.name,
               "TESSALY_API_BASE_URL": f"http://127.0.0.1:{port}/", "TESSALY_TEST_AUDIO_INPUTS": "2",
               "TESSALY_TEST_SCRIPT": str(self.script)}
        self.out = open(self.output, "w", encoding="utf-8")
        self.process = subprocess.Popen([args.application], env=env, stdout=self.out, stderr=subprocess.STDOUT)

    def text(self):
        return self.output.read_text(encoding="utf-8", errors="replace")

    def wait_for(self, line, timeout):
        until = time.time() + timeout
        while time.time() < until:
            if line in self.text():
                return True
            if self.process.poll() is not None:
                return line in self.text()
            time.sleep(0.02)
        return False

    def end_time(self, timeout=60):
        try:
            self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            return None
        return now_ms()

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.out.close()


def descendants(pid):
    found, frontier = [], [pid]
    while frontier:
        parent = frontier.pop()
        children = []
        for task in pathlib.Path(f"/proc/{parent}/task").glob("*"):
            try:
                children += (task / "children").read_text().split()
            except OSError:
                pass
        for child in children:
            found.append(int(child))
            frontier.append(int(child))
    return found


def alive(pid):
    try:
        fields = pathlib.Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
        return fields[0] != "Z"
    except (OSError, IndexError):
        return False


def save_run(args, display, delay, way, kind, folder, number):
    port = args.port
    UNSENT.mkdir(parents=True, exist_ok=True)
    for f in UNSENT.glob("*"):
        f.unlink()
    service = Service(port, delay, folder)
    record = {"kind": kind, "delay": delay, "way": way, "run": number}
    try:
        script = (FINISH if kind == "finished" else SAVE) + ("close\n" if way == "close" else "mark ending\nwait 120000\n")
        first = Program(args, display, port, script, folder, "first")
        ready = first.wait_for("Tessaly driver: script finished at " if way == "close" else "Tessaly driver: mark ending",
                               240)
        if not ready:
            record["error"] = "the walk did not reach its end: " + first.text()[-600:]
            first.close()
            return record
        if way == "close":
            marker = first.text().split("Tessaly driver: script finished at ")[1].split()[0]
            asked = int(marker)
        else:
            asked = now_ms()
            first.process.send_signal(signal.SIGTERM)
        ended = first.end_time()
        first.close()
        record["quit_ms"] = None if ended is None else ended - asked
        record["exit"] = first.process.returncode
        record["kept_after_quit"] = kept_saves()
        record["answers_after_quit"], _ = verdict(service.tests(), kind == "finished")

        second = Program(args, display, port, START + "mark ready\nwait 300000\n", folder, "second")
        second.wait_for("Tessaly driver: mark ready", 60)
        started = now_ms()
        limit = time.time() + 2 * delay + 40
        while time.time() < limit:
            answered, ahead = verdict(service.tests(), kind == "finished")
            if answered and not ahead and kept_saves() == 0:
                break
            time.sleep(0.2)
        record["next_start_sent_ms"] = now_ms() - started
        asked = now_ms()
        second.process.send_signal(signal.SIGTERM)
        ended = second.end_time()
        second.close()
        record["second_quit_ms"] = None if ended is None else ended - asked
        record["answers_after_next_start"], record["record_ahead_after_next_start"] = verdict(service.tests(),
                                                                                            kind == "finished")
        record["kept_after_next_start"] = kept_saves()
        return record
    finally:
        service.close()


def manual_run(args, display, how, folder, number):
    program = Program(args, display, args.port, MANUAL + "mark open\nwait 120000\n", folder, "manual")
    record = {"kind": "manual", "way": how, "run": number}
    if not program.wait_for("Tessaly driver: mark open", 90):
        record["error"] = "the manual did not open: " + program.text()[-600:]
        program.close()
        return record
    noted = descendants(program.process.pid)
    record["children_before"] = len(noted)
    program.process.send_signal(signal.SIGTERM if how == "SIGTERM" else signal.SIGKILL)
    program.end_time()
    time.sleep(2.0)
    left = [pid for pid in noted + [program.process.pid] if alive(pid)]
    record["left_after_2s"] = len(left)
    for pid in left:  # the runs after this one start clean
        try:
            os.kill(pid, signal.SIGKILL)
        except OSError:
            pass
    program.close()
    return record


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--application", default=str(ROOT / "build/bin/Tessaly"))
    parser.add_argument("--stimuli", default=str(ROOT / "build/bin/tessaly-install-stimuli"))
    parser.add_argument("--delays", default="3,30")
    parser.add_argument("--ways", default="close,sigterm")
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--finished-runs", type=int, default=5)
    parser.add_argument("--manual-runs", type=int, default=10)
    parser.add_argument("--port", type=int, default=18770)
    parser.add_argument("--out", default="quit-saves.jsonl")
    args = parser.parse_args()

    folder = pathlib.Path(f"/tmp/measure-quit-saves-{os.getuid()}")
    folder.mkdir(exist_ok=True)
    subprocess.run([args.stimuli, "--seconds", "1"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    sign_in()
    display = Display()
    results = []
    out = open(args.out, "w", encoding="utf-8")

    def told(record):
        results.append(record)
        out.write(json.dumps(record) + "\n")
        out.flush()
        print(json.dumps(record), flush=True)

    try:
        for delay in [float(d) for d in args.delays.split(",") if d]:
            for way in args.ways.split(","):
                for kind, runs in (("save", args.runs), ("finished", args.finished_runs)):
                    for number in range(1, runs + 1):
                        told(save_run(args, display, delay, way, kind, folder, number))
        for how in ("SIGTERM", "SIGKILL"):
            for number in range(1, args.manual_runs + 1):
                told(manual_run(args, display, how, folder, number))
    finally:
        display.close()
        out.close()

    print("\nsummary")
    groups = {}
    for r in results:
        key = (r["kind"], r.get("delay"), r["way"])
        groups.setdefault(key, []).append(r)
    for (kind, delay, way), rs in groups.items():
        if kind == "manual":
            clean = sum(1 for r in rs if r.get("left_after_2s") == 0)
            print(f"manual {way}: {clean} of {len(rs)} runs with 0 processes of the program 2 s later; "
                  f"children while open {sorted(set(r.get('children_before') for r in rs))}")
            continue
        quits = [r["quit_ms"] for r in rs if r.get("quit_ms") is not None]
        held = sum(1 for r in rs if r.get("answers_after_quit") or r.get("answers_after_next_start"))
        ahead = sum(1 for r in rs if r.get("record_ahead_after_next_start"))
        errors = sum(1 for r in rs if "error" in r)
        print(f"{kind} {delay:g} s {way}: answers on the service {held} of {len(rs)} "
              f"(after the quit {sum(1 for r in rs if r.get('answers_after_quit'))}); record ahead after the next "
              f"start {ahead}; quit ms median {statistics.median(quits) if quits else '-'} max "
              f"{max(quits) if quits else '-'}; kept after the quit {sum(r.get('kept_after_quit', 0) for r in rs)}; "
              f"errors {errors}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
