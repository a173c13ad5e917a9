#!/usr/bin/env python3
"""Walks what one listener's windows show of the saved tests when another window changes them, and
what a delete leaves of a test's kept saves, with real X input (xdotool) on the running programs,
against the local stand-in service (scripts/stand-in-service.py) and a private sound server
(scripts/soundserver.py).

    runuser -u USER -- env -i HOME=/home/USER PATH=/usr/bin:/bin \\
        python3 scripts/measure-shared-list.py --cases instances,plugin,kept [--runs 5] [--kept-runs 3] \\
        [--displays 140,141] [--port 18400] [--build build] [--out shared-list.jsonl] \\
        [--hold none|instances|watches]

Run it as an ordinary user with a real home: it uses that home (its saved tests, its session) and
virtual displays of its own. Every press is xdotool's, at the place the control has in a window of
the program's own size (960 x 840, the program's default); the programs' test driver only watches
(its expect steps, which print when what they wait for shows or goes) and never presses.

Cases:
  instances  two instances of the program (each on a display of its own, one home): the account's
             newest test deleted in one by its bin and Delete, the test kept here renamed, the
             account's other test renamed, the renamed local test deleted: the time from each press
             to the other's list showing it.
  plugin     the program and the plug-in's editor in the suite's host (tessaly-list-host, which
             prints what the plug-in's home lists): the same four changes made in the program, seen
             by the plug-in, then the same made in the plug-in, seen by the program.
  resume     the account's newest test deleted in one instance by its bin and Delete, and its Resume
             pressed in the other as soon as the delete reached the service (before that list
             follows, which --hold widens to the folders' next look): what the other's card says.
  kept       signed in, a test taken to its 25 % break and saved while its record update is answered
             503 (a save kept, waiting to be sent), then deleted by its bin and Delete (the service
             answering 404 for it from then on): the home's
             cards and notices for the next 45 s (the tries again fall within it), the files in
             data/unsent, the requests the service got for the test after the delete, then a start
             signed out (every kept save shown) and one signed in again, 20 s each.
With --hold, another program of the user (scripts/hold-inotify.py) holds every inotify instance
of the user, or every watch, from before the programs start to the walk's end: the lists follow by
looking at the folders instead. Each change also counts the list requests the service got from
its press until 3 s after the other list showed it (one a window: two).
Every run prints one JSON line; a summary follows.
"""

import argparse
import contextlib
import importlib.util
import json
import os
import pathlib
import queue
import shutil
import statistics
import subprocess
import sys
import threading
import time
import urllib.error
import urllib.request

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent
_spec = importlib.util.spec_from_file_location("measure_quit_saves", HERE / "measure-quit-saves.py")
mqs = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(mqs)
sys.path.insert(0, str(HERE))
import soundserver  # noqa: E402

PRODUCT = mqs.PRODUCT
DATA = PRODUCT / "data"
TESTS = DATA / "tests"
UNSENT = DATA / "unsent"
TOKEN = "walk-token"
PICTURES = pathlib.Path("/tmp")  # set in main
ARGS = None  # set in main
EMAIL = "listener@example.org"

# Where the controls are, from a window's top left as the program reports it ("editor shown ... in a
# window at X,Y"), for its default size; the plug-in's editor, at the top left of the host's window,
# has neither the window's title bar nor its border around it.
EDITOR_IN_WINDOW = (4, 30)
CARD_PITCH = 184


def card_bin(k):
    return 883, 307 + CARD_PITCH * (k - 1)


def card_rename(k):
    return 849, 307 + CARD_PITCH * (k - 1)


def card_save(k):
    return 743, 326 + CARD_PITCH * (k - 1)


# The delete question stands at the middle of the window; its Delete from there.
BOX_DELETE_FROM_MIDDLE = (59, 84)


class Display:
    """A virtual display of its own, large enough for the window's default size."""

    def __init__(self, number):
        self.name = f":{number}"
        self.process = subprocess.Popen(["Xvfb", self.name, "-screen", "0", "1600x1000x24", "-nolisten", "tcp"],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1.0)
        if self.process.poll() is not None:
            sys.exit(f"the virtual display {self.name} could not be started")

    def close(self):
        self.process.terminate()
        self.process.wait()


def end(process):
    """Ends a process of the walk (SIGTERM, then SIGKILL after 20 s)."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(20)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def now_ms():
    return int(time.time() * 1000)


class Output:
    """A process's lines, each with the time it arrived."""

    def __init__(self, process, path):
        self.lines = []
        self.lock = threading.Lock()
        self.path = path
        self.thread = threading.Thread(target=self.read, args=(process,), daemon=True)
        self.thread.start()

    def read(self, process):
        with open(self.path, "w", encoding="utf-8") as out:
            for raw in process.stdout:
                line = raw.decode("utf-8", "replace").rstrip("\n")
                stamp = now_ms()
                with self.lock:
                    self.lines.append((stamp, line))
                out.write(f"{stamp} {line}\n")
                out.flush()

    def find(self, text, since=0):
        """(time, line) of the first line from index since holding text, or None."""
        with self.lock:
            for stamp, line in self.lines[since:]:
                if text in line:
                    return stamp, line
        return None

    def count(self):
        with self.lock:
            return len(self.lines)

    def wait(self, text, seconds, since=0):
        until = time.time() + seconds
        while time.time() < until:
            found = self.find(text, since)
            if found:
                return found
            time.sleep(0.02)
        return None


class Program:
    """The standalone program on a display, its driver playing the script (it only watches)."""

    def __init__(self, args, display, script, name, sound):
        self.script = args.folder / f"{name}.txt"
        self.script.write_text(script, encoding="utf-8")
        env = {"HOME": str(pathlib.Path.home()), "PATH": "/usr/bin:/bin", "DISPLAY": display.name,
               "TESSALY_API_BASE_URL": f"http://127.0.0.1:{args.port}/", "TESSALY_TEST_SCRIPT": str(self.script),
               "PULSE_SERVER": sound.address}
        self.display = display
        self.process = subprocess.Popen([str(args.build / "bin/Tessaly")], env=env, stdout=subprocess.PIPE,
                                        stderr=subprocess.STDOUT)
        self.output = Output(self.process, args.folder / f"{name}.out")
        self.origin = None

    def shown(self, seconds=60):
        found = self.output.wait("Tessaly: editor shown", seconds)
        if not found:
            return False
        where = found[1].rsplit(" at ", 1)[1].split(",")
        size = found[1].split("editor shown ", 1)[1].split(" ", 1)[0].split("x")
        self.origin = (int(where[0]), int(where[1]))
        # The window: the editor with a border of 4 and the title bar of 30 above it.
        self.middle = (self.origin[0] + (int(size[0]) + 8) // 2, self.origin[1] + (int(size[1]) + 34) // 2)
        return True

    def close(self):
        end(self.process)


class PluginHost:
    """The plug-in's editor in the suite's host, at the top left of its display."""

    def __init__(self, args, display, name, sound, run_ms):
        env = {"HOME": str(pathlib.Path.home()), "PATH": "/usr/bin:/bin", "DISPLAY": display.name,
               "TESSALY_API_BASE_URL": f"http://127.0.0.1:{args.port}/", "PULSE_SERVER": sound.address}
        bundle = args.build / "bin/TessalyAAX.vst3/Contents/x86_64-linux/TessalyAAX.so"
        self.display = display
        self.process = subprocess.Popen([str(args.build / "tests/app/tessaly-list-host"), str(bundle), str(run_ms)],
                                        env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        self.output = Output(self.process, args.folder / f"{name}.out")
        self.origin = (-EDITOR_IN_WINDOW[0], -EDITOR_IN_WINDOW[1])

    def shown(self, seconds=60):
        found = self.output.wait("Tessaly host: editor shown", seconds)
        if found is None:
            return False
        size = found[1].rsplit(" ", 1)[1].split("x")
        self.middle = (int(size[0]) // 2, int(size[1]) // 2)
        return True

    def lists(self, since=0):
        """(time it printed, each editor's names) for every list line from index since."""
        found = []
        with self.output.lock:
            for _, line in self.output.lines[since:]:
                if line.startswith("Tessaly host: list "):
                    stamp, names = line[len("Tessaly host: list "):].split(" ", 1)
                    found.append((int(stamp), json.loads(names)))
        return found

    def wait_list(self, check, seconds, since=0):
        until = time.time() + seconds
        while time.time() < until:
            for stamp, names in self.lists(since):
                if names and check(names[0]):
                    return stamp
            time.sleep(0.02)
        return None

    def close(self):
        end(self.process)


def picture(display, name):
    """The display as it is now, beside the walk's other files (for a run that went wrong)."""
    target = PICTURES / f"{name}-{now_ms()}.png"
    subprocess.run(["import", "-display", display.name, "-window", "root", str(target)],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def xdo(display, *command):
    subprocess.run(["xdotool", *command], env={"DISPLAY": display.name, "PATH": "/usr/bin:/bin"}, check=True)


def press(window, offset, base=None):
    """A real click (XTest) at a control of the window (offset from its top left, or from base);
    the time it was sent."""
    base = base or window.origin
    x, y = base[0] + offset[0], base[1] + offset[1]
    xdo(window.display, "mousemove", str(x), str(y))
    time.sleep(0.15)
    stamp = now_ms()
    xdo(window.display, "click", "1")
    return stamp


def typed(window, text):
    xdo(window.display, "key", "ctrl+a")
    xdo(window.display, "type", "--delay", "40", text)


def key(window, name):
    xdo(window.display, "key", name)


def pixel(display, x, y):
    """The colour at a point of the display, as (r, g, b) of 0 to 255."""
    text = subprocess.run(["import", "-display", display.name, "-window", "root", "-crop", f"1x1+{x}+{y}", "-depth",
                           "8", "txt:-"], capture_output=True, text=True).stdout
    try:
        values = text.splitlines()[1].split("(", 1)[1].split(")", 1)[0].split(",")
        return tuple(int(float(v)) for v in values[:3])
    except (IndexError, ValueError):
        return (255, 255, 255)


def box_shows(window, seconds=10):
    """Waits, as an eye does, until the delete question stands over the window: its black face
    left of its buttons, where the page behind is lit."""
    x, y = window.middle[0] - 150, window.middle[1] + 40
    until = time.time() + seconds
    while time.time() < until:
        if max(pixel(window.display, x, y)) < 24:
            return True
        time.sleep(0.1)
    return False


# How many times the walk's hand pressed Delete again, nothing having been deleted 2 s after its
# press (the question still standing), by window kind.
PRESSED_AGAIN = {}


def delete_card(window, k, gone):
    """Deletes the card's test by its bin and the question's Delete, pressing Delete again while the
    test has not gone 2 s after the last press. gone(since) is when the test went after the time
    given (its DELETE at the service, its file here), or None. Returns the press the delete followed
    (the last one sent before the test went: a window that acts on a press only once more input
    comes is timed from the press it missed), when the test went, and how many presses it took."""
    press(window, card_bin(k))
    box_shows(window)
    time.sleep(0.3)
    first = press(window, BOX_DELETE_FROM_MIDDLE, window.middle)
    presses = [first]
    went = [None]
    stop = threading.Event()

    def look():
        while not stop.is_set() and went[0] is None:
            went[0] = gone(first)
            time.sleep(0.02)

    looking = threading.Thread(target=look, daemon=True)
    looking.start()
    try:
        for _ in range(3):
            until = time.time() + 2.0
            while time.time() < until and went[0] is None:
                time.sleep(0.02)
            if went[0] is not None:
                break
            kind = type(window).__name__
            PRESSED_AGAIN[kind] = PRESSED_AGAIN.get(kind, 0) + 1
            picture(window.display, f"pressed-again-{kind}")
            presses.append(press(window, BOX_DELETE_FROM_MIDDLE, window.middle))
        until = time.time() + 2.0
        while time.time() < until and went[0] is None:
            time.sleep(0.02)
    finally:
        stop.set()
        looking.join()
    followed = max([p for p in presses if went[0] is None or p <= went[0]], default=first)
    return {"pressed": followed, "gone": went[0], "presses": len(presses)}


def account_test_gone(since):
    return arrived_after(ARGS.folder, since, "DELETE")


def local_test_gone(since):
    return None if (TESTS / "Dusk.json").exists() else now_ms()


def close_notice(window):
    """The "Test Deleted" notice, closed by Escape once the delete is through."""
    time.sleep(0.6)
    key(window, "Escape")
    time.sleep(0.4)


def rename_card(window, k, name):
    press(window, card_rename(k))
    time.sleep(1.2)
    typed(window, name)
    time.sleep(0.3)
    return press(window, card_save(k))


def call(args, method, path, body=None, token=TOKEN):
    request = urllib.request.Request(f"http://127.0.0.1:{args.port}/api/v1/{path}", method=method,
                                     data=None if body is None else json.dumps(body).encode(),
                                     headers={"Authorization": f"Bearer {token}", "Content-Type": "application/json"})
    for attempt in range(50):  # the stand-in may still be opening its port
        try:
            with urllib.request.urlopen(request) as answer:
                text = answer.read()
            return json.loads(text) if text else None
        except urllib.error.URLError as error:
            if not isinstance(error.reason, ConnectionRefusedError) or attempt == 49:
                raise
            time.sleep(0.1)


def fresh_home():
    """The listener's saved tests and session as the walk starts them: no test kept here, no save,
    signed in."""
    for folder in (TESTS, UNSENT):
        if folder.exists():
            os.chmod(folder, 0o755)
            shutil.rmtree(folder)
    # The window at its default size and place, where the walk's presses are.
    window = PRODUCT / "state/window_state.xml"
    if window.exists():
        window.unlink()
    session(True)


def session(signed_in):
    """The listener signed in (a session as a sign-in leaves it), or nobody."""
    store = pathlib.Path.home() / ".local/share/tessaly/session_tokens.json"
    if store.exists():
        store.unlink()
    DATA.mkdir(parents=True, exist_ok=True)
    token = DATA / "token_data.json"
    if not signed_in:
        if token.exists():
            token.unlink()
        return
    now = now_ms()
    session = {"token": TOKEN, "refreshToken": "walk-refresh", "expirationTime": now + 86400000,
               "refreshTokenExpirationTime": now + 7 * 86400000, "userFullName": "Walk Listener",
               "userEmailAddress": EMAIL, "cloudSyncMode": True, "onboardingCompleted": True, "termsAccepted": True,
               "walkthroughCompleted": True}
    token.write_text(json.dumps(session), encoding="utf-8")


def seed(args):
    """Two tests of the account (Evening the newer) and one kept here, older than both."""
    for name, day in (("Morning", 1), ("Evening", 2)):
        test = call(args, "POST", "hearing-test/test/", {"name": name})
        call(args, "PUT", f"hearing-test/test/{test['id']}/",
             {"name": name, "current_step": 903, "created_at": f"2026-12-0{day}T10:00:00Z"})
    TESTS.mkdir(parents=True, exist_ok=True)
    (TESTS / "Here.json").write_text(json.dumps({"id": 26001234, "createdAt": "2026-11-01T10:00:00.000Z",
                                                 "name": "Here", "current_step": 903, "is_completed": False},
                                                indent=2), encoding="utf-8")


WATCHER = """expect:30 {top_nav_take_new_test}
expect:30 Later
expect-gone:60 Later
expect:30 Here
mark ready
expect-gone:60 Evening
mark seen-1
expect:60 Dusk
mark seen-2
expect:60 Dawn
mark seen-3
expect-gone:60 Dusk
mark seen-4
wait 600000
"""

ACTOR = """expect:30 {top_nav_take_new_test}
expect:30 Later
expect-gone:60 Later
expect:30 Here
mark ready
wait 600000
"""

# Each change: what it is, how it is pressed (the time of its last press), the list the plug-in's
# watcher waits for (the program's waits for its script's step), and what the hand does once the
# watcher has seen it.
CHANGES = [
    ("delete of the account's test", lambda w: delete_card(w, 1, account_test_gone),
     lambda names: names == ["Morning", "Here"],
     close_notice),
    ("rename of the test kept here", lambda w: rename_card(w, 2, "Dusk"), lambda names: names == ["Morning", "Dusk"],
     None),
    ("rename of the account's test", lambda w: rename_card(w, 1, "Dawn"), lambda names: names == ["Dawn", "Dusk"],
     None),
    ("delete of the test kept here", lambda w: delete_card(w, 2, local_test_gone), lambda names: names == ["Dawn"],
     close_notice),
]


def later(window):
    """The optional sample offer of the start, closed by Escape (as Later), the pointer over the
    window."""
    xdo(window.display, "mousemove", str(window.middle[0]), str(window.middle[1]))
    time.sleep(0.2)
    key(window, "Escape")


def arrived_after(folder, stamp, method):
    """When the service got the first request of that method to a test record after stamp (ms),
    or None."""
    for entry in service_log(folder):
        if entry.get("event") == "arrived" and entry["method"] == method and "/hearing-test/test/10" in entry["path"] \
                and entry.get("t", 0) >= stamp:
            return entry["t"]
    return None


def list_requests_between(folder, start, end):
    """How many requests for the account's list the service got from start to end (ms)."""
    return sum(1 for e in service_log(folder) if e.get("event") == "arrived" and e["method"] == "GET"
               and e["path"].split("?", 1)[0] == "/api/v1/hearing-test/test/" and start <= e.get("t", 0) <= end)


def program_walk(args, actor, seen_by_program=None, seen_by_host=None):
    """The four changes pressed in actor; each one's time to the other window's list (ms), for a
    change of the account's test when its request reached the service, and the list requests it
    made."""
    times = []
    for index, (what, how, check, then) in enumerate(CHANGES, start=1):
        since_host = seen_by_host.output.count() if seen_by_host else 0
        done = how(actor)
        done = done if isinstance(done, dict) else {"pressed": done}
        pressed = done["pressed"]
        if seen_by_program is not None:
            found = seen_by_program.output.wait(f"Tessaly driver: mark seen-{index}", 15)
            seen = None if found is None else found[0]
        else:
            seen = seen_by_host.wait_list(check, 15, since_host)
        times.append({"change": what, "ms": None if seen is None else seen - pressed})
        if "gone" in done:
            # From the test's going (its DELETE at the service, its file here) to the other's list.
            times[-1]["gone_ms"] = None if seen is None or done["gone"] is None else seen - done["gone"]
            times[-1]["presses"] = done["presses"]
        if "account" in what:
            arrived = arrived_after(args.folder, pressed - 2000, "DELETE" if "delete" in what else "PUT")
            times[-1]["service_ms"] = None if arrived is None else arrived - pressed
        if seen is None:
            picture(actor.display, f"unseen-{index}-actor")
        if then:
            then(actor)
        # Every list this change makes, a look at the folders (2 s) after it included.
        time.sleep(3.0)
        times[-1]["list_requests"] = list_requests_between(args.folder, done.get("pressed", pressed) - 100, now_ms())
    return times


def start_two(args, displays, sound, scripts, names, keep_local=True):
    """Seeds the service and the home (the test kept here too, unless not keep_local), starts two
    instances of the program on the scripts given and closes their sample offers: (one, other,
    error), error None once both lists show the seeded tests."""
    seed(args)
    if not keep_local:
        (TESTS / "Here.json").unlink()
    one = Program(args, displays[0], scripts[0], names[0], sound)
    other = Program(args, displays[1], scripts[1], names[1], sound)
    if not (one.shown() and other.shown()):
        return one, other, "a window did not show"
    for window in (one, other):
        if not window.output.wait("ok 2: expect:30 Later", 30):
            return one, other, "no sample offer"
        later(window)
    if not (one.output.wait("mark ready", 30) and other.output.wait("mark ready", 30)):
        return one, other, "the lists did not show the seeded tests"
    return one, other, None


@contextlib.contextmanager
def two_instances(args, displays, sound, scripts, names, **options):
    """A fresh home, the stand-in service and two instances of the program (start_two): yields
    (one, other, error), and closes the windows and the service however the case ends."""
    fresh_home()
    service = mqs.Service(args.port, 0, args.folder, [f"{EMAIL}:pw:1"], args.folder / "control.json")
    one = other = None
    try:
        one, other, error = start_two(args, displays, sound, scripts, names, **options)
        yield one, other, error
    finally:
        for window in (one, other):
            if window:
                window.close()
        service.close()


def case_instances(args, displays, sound, number):
    record = {"case": "instances", "run": number}
    with two_instances(args, displays, sound, (ACTOR, WATCHER),
                       (f"instance-one-{number}", f"instance-two-{number}")) as (one, other, error):
        if error:
            record["error"] = error
            return record
        record["changes"] = program_walk(args, one, seen_by_program=other)
        return record


# The account's two tests alone: with a test kept here, a signed-in window is offline for the tests
# kept here and takes every test for one of them.
RESUME_ACTOR = ACTOR.replace("expect:30 Here", "expect:30 Morning")
RESUMER = """expect:30 {top_nav_take_new_test}
expect:30 Later
expect-gone:60 Later
expect:30 Morning
mark ready
where Resume
expect:40 Not resumed: this test has been deleted, in another window or on another device
texts
mark texts
wait 600000
"""


def case_resume(args, displays, sound, number):
    record = {"case": "resume", "run": number}
    with two_instances(args, displays, sound, (RESUME_ACTOR, RESUMER), (f"resume-one-{number}", f"resume-two-{number}"),
                       keep_local=False) as (one, other, error):
        where = other.output.wait("Tessaly driver: where Resume = ", 60) if not error else None
        if error or not where:
            record["error"] = error or "no Resume to press"
            return record
        x, y, w, h = (int(v) for v in where[1].split(" = ", 1)[1].split()[:4])
        # Every card's Resume stands in one column: the first card's (Evening, the newest) in its row.
        at = (x + w // 2, other.origin[1] + card_bin(1)[1])
        record["resume_column"] = at[0] - other.origin[0]
        # The other hand waits over it (its own display) while the delete is pressed.
        xdo(other.display, "mousemove", str(at[0]), str(at[1]))
        picture(other.display, f"resume-over-{number}")
        done = delete_card(one, 1, account_test_gone)
        pressed = now_ms()
        xdo(other.display, "click", "1")
        time.sleep(0.3)
        picture(other.display, f"resume-pressed-{number}")
        record["pressed_after_delete_ms"] = None if done["gone"] is None else pressed - done["gone"]
        if other.output.wait("Tessaly driver: mark texts", 60):
            said = texts_between(other.output, "where Resume", "mark texts")
        else:
            # The card never said so: what the window shows instead, as the driver prints it at its
            # failed step.
            time.sleep(1.0)
            said = texts_between(other.output, "where Resume", "\0")
        record["told"] = [line.split("driver:", 1)[1].strip() for line in said
                          if "resume" in line.lower() or "Failed" in line or "deleted" in line
                          or "Ready to continue" in line]
        record["evening_listed_after"] = any("Evening" in line for line in said)
        return record


def plugin_names_ready(names):
    return "Here" in names and "Evening" in names


def case_plugin(args, displays, sound, number):
    record = {"case": "plugin", "run": number}
    for direction in ("program to plug-in", "plug-in to program"):
        fresh_home()
        service = mqs.Service(args.port, 0, args.folder, [f"{EMAIL}:pw:1"], args.folder / "control.json")
        program = host = None
        try:
            seed(args)
            acting = direction.startswith("program")
            tag = f"{number}-{'program' if acting else 'plugin'}-acts"
            program = Program(args, displays[0], ACTOR if acting else WATCHER, f"program-{tag}", sound)
            host = PluginHost(args, displays[1], f"plugin-{tag}", sound, 240000)
            if not (program.shown() and host.shown()):
                record[direction] = {"error": "a window did not show"}
                continue
            if program.output.wait("ok 2: expect:30 Later", 30):
                later(program)
            time.sleep(3.0)
            later(host)  # its own sample offer, where it makes one (else a press on the page's text)
            if not host.wait_list(plugin_names_ready, 30):
                record[direction] = {"error": "the plug-in's list did not show the three tests"}
                continue
            time.sleep(1.5)
            if not program.output.wait("mark ready", 30):
                record[direction] = {"error": "the program's list did not show the three tests"}
                continue
            if acting:
                record[direction] = program_walk(args, program, seen_by_host=host)
            else:
                record[direction] = program_walk(args, host, seen_by_program=program)
        finally:
            for window in (program, host):
                if window:
                    window.close()
            service.close()
    return record


# The kept save: a new test of the account to its 25 % break and saved there (the driver, not
# measured), its record update answered 503 ("Kept on this computer" told); then home, where the
# walk presses.
KEPT = mqs.TO_BREAK + """click {breakpoint_modal_save_button}
expect:60 Kept on this computer
click OK
expect-gone Kept on this computer
click {top_nav_return_home}
expect:60 {top_nav_take_new_test}
pace 1
mark home
wait 3000
texts
mark before
wait 45000
texts
mark listed
wait 600000
"""

LOOK = """expect:30 {top_nav_take_new_test}
mark shown
wait 20000
texts
mark listed
wait 600000
"""


def service_log(folder):
    entries = []
    try:
        for line in (folder / "log.jsonl").read_text(encoding="utf-8").splitlines():
            entries.append(json.loads(line))
    except (OSError, ValueError):
        pass
    return entries


def texts_between(output, start, end):
    lines = []
    with output.lock:
        inside = False
        for _, line in output.lines:
            if start in line:
                inside = True
                continue
            if end in line:
                break
            if inside:
                lines.append(line)
    return lines


def case_kept(args, displays, sound, number):
    fresh_home()
    control = args.folder / "control.json"
    control.write_text(json.dumps({"rules": [{"method": "PUT", "path": "hearing-test/test/", "body": "current_step",
                                              "status": 503, "times": -1}]}), encoding="utf-8")
    service = mqs.Service(args.port, 0, args.folder, [f"{EMAIL}:pw:1"], control)
    record = {"case": "kept", "run": number}
    program = None
    try:
        program = Program(args, displays[0], KEPT, "kept", sound)
        if not program.shown() or not program.output.wait("Tessaly driver: mark home", 240):
            record["error"] = "the test was not saved and home"
            return record
        program.output.wait("Tessaly driver: mark before", 30)
        before = texts_between(program.output, "mark home", "mark before")
        record["cards_before"] = [line.split("driver:", 1)[1].strip() for line in before
                                  if "not yet sent" in line or "waiting to be sent" in line]
        test_ids = sorted({int(e["path"].rstrip("/").rsplit("/", 1)[1]) for e in service_log(args.folder)
                           if e.get("event") == "arrived" and e["method"] == "PUT"
                           and "/hearing-test/test/" in e["path"] and e["path"].rstrip("/").rsplit("/", 1)[1].isdigit()})
        record["test"] = test_ids
        record["kept_before"] = len(list(UNSENT.glob("save-*.json"))) if UNSENT.is_dir() else 0
        pressed = delete_card(program, 1, account_test_gone)["pressed"]
        deleted_at = pressed
        # The service as it is once the test is gone: what comes for it is answered 404.
        control.write_text(json.dumps({}), encoding="utf-8")
        found = program.output.wait("Tessaly driver: mark listed", 90)
        shown = texts_between(program.output, "mark before", "mark listed")
        record["cards_after"] = [line for line in shown if "not yet sent" in line or "Untitled" in line
                                 or "waiting to be sent" in line]
        record["notices_after"] = [line for line in shown if "refused" in line.lower() or "HTTP" in line]
        record["deleted"] = any(e.get("event") == "arrived" and e["method"] == "DELETE" for e in service_log(args.folder))
        program.close()
        program = None
        # What is left of the test: its saves and its key's lock. The folder's naming lock, shared by
        # every instance naming a save, is of no test and stays.
        record["kept_after"] = sorted(p.name for p in UNSENT.glob("*") if p.name != ".naming.lock") \
            if UNSENT.is_dir() else []
        record["folder_after"] = sorted(p.name for p in UNSENT.glob("*")) if UNSENT.is_dir() else []

        for signed_in, name in ((False, "signed-out"), (True, "signed-in-again")):
            session(signed_in)
            look = Program(args, displays[0], LOOK, name, sound)
            if look.shown() and look.output.wait("Tessaly driver: mark shown", 30):
                time.sleep(2.0)
                later(look)  # the sample offer a signed-in start makes
            record[f"{name}_listed"] = look.output.wait("Tessaly driver: mark listed", 60) is not None
            seen = texts_between(look.output, "mark shown", "mark listed")
            record[f"{name}_list_says"] = [line.split("driver:", 1)[1].strip() for line in seen
                                           if "No saved tests" in line or "Untitled" in line]
            record[f"{name}_cards"] = [line for line in seen if "not yet sent" in line or "Untitled" in line
                                       or "waiting to be sent" in line]
            record[f"{name}_notices"] = [line for line in seen if "refused" in line.lower() or "HTTP" in line]
            look.close()
        after = [e for e in service_log(args.folder) if e.get("event") == "arrived" and e.get("t", 0) > deleted_at]
        record["requests_for_the_test_after_delete"] = [
            f"{e['method']} {e['path']}" for e in after
            if any(f"/{t}/" in e["path"] for t in record["test"]) and e["method"] != "DELETE"]
        record["found_listed"] = found is not None
        return record
    finally:
        if program:
            program.close()
        service.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cases", default="instances,plugin,kept")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--kept-runs", type=int, default=3)
    parser.add_argument("--displays", default="140,141")
    parser.add_argument("--port", type=int, default=18400)
    parser.add_argument("--build", default=str(ROOT / "build"))
    parser.add_argument("--out", default="shared-list.jsonl")
    parser.add_argument("--hold", choices=["none", "instances", "watches"], default="none")
    args = parser.parse_args()
    args.build = pathlib.Path(args.build).resolve()
    args.folder = pathlib.Path(f"/tmp/measure-shared-list-{os.getuid()}")
    args.folder.mkdir(exist_ok=True)
    global PICTURES, ARGS
    ARGS = args
    PICTURES = args.folder / "pictures"
    PICTURES.mkdir(exist_ok=True)
    (args.folder / "control.json").write_text("{}", encoding="utf-8")
    subprocess.run([str(args.build / "bin/tessaly-install-stimuli"), "--seconds", "1"], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=True)
    # Opened before anything is started: a walk that cannot write its results starts nothing.
    out = open(args.out, "w", encoding="utf-8")
    results = []
    displays, sound, holder = [], None, None
    try:
        # Whatever of these was started is ended below, however the walk ends: a holder left
        # behind would keep every inotify instance or watch of the user.
        for n in args.displays.split(","):
            displays.append(Display(int(n)))
        sound = soundserver.start(str(args.folder / "sound"), rate=48000)
        if args.hold != "none":
            holder = subprocess.Popen([sys.executable, str(HERE / "hold-inotify.py"), args.hold],
                                      stdout=subprocess.PIPE, text=True)
            said = holder.stdout.readline().strip()
            if not said.startswith("holding"):
                sys.exit(f"the holder of every inotify {args.hold} did not take them: {said}")
            print(said, flush=True)
        for case in args.cases.split(","):
            runs = args.kept_runs if case == "kept" else args.runs
            for number in range(1, runs + 1):
                record = {"instances": case_instances, "plugin": case_plugin, "kept": case_kept,
                          "resume": case_resume}[case](
                    args, displays, sound, number)
                results.append(record)
                out.write(json.dumps(record) + "\n")
                out.flush()
                print(json.dumps(record), flush=True)
    finally:
        if holder is not None:
            holder.terminate()
            holder.wait()
        if sound is not None:
            sound.stop()
        for display in displays:
            display.close()
        out.close()

    print("\nsummary")
    print(f"Delete pressed again (the question still standing 2 s after a press): {PRESSED_AGAIN or 'never'}")
    for case in ("instances", "plugin"):
        groups = {}
        for r in results:
            if r["case"] != case:
                continue
            walks = [("", r.get("changes"))] if case == "instances" else [(d, r.get(d)) for d in
                                                                           ("program to plug-in", "plug-in to program")]
            for direction, changes in walks:
                for change in changes if isinstance(changes, list) else []:
                    groups.setdefault((direction, change["change"]), []).append(change)
        for (direction, what), changes in groups.items():
            times = [c["ms"] for c in changes]
            # A time below zero says the other list changed before the press it is timed from: not
            # a change seen, a walk gone wrong.
            within = [t for t in times if t is not None and 0 <= t <= 5000]
            within10 = [t for t in times if t is not None and 0 <= t <= 10000]
            known = [t for t in times if t is not None]
            lists = [c.get("list_requests") for c in changes]
            print(f"{case} {direction} {what}: within 5 s {len(within)} of {len(times)}, within 10 s "
                  f"{len(within10)} of {len(times)}; ms median {statistics.median(known) if known else '-'} min "
                  f"{min(known) if known else '-'} max {max(known) if known else '-'}; list requests {lists}")
    resumed = [r for r in results if r["case"] == "resume"]
    if resumed:
        gone = "Not resumed: this test has been deleted"
        truthful = sum(1 for r in resumed if any(gone in t for t in r.get("told", []))
                       and not any("Failed to fetch" in t for t in r.get("told", [])))
        print(f"resume: the other window's card said the test was deleted, and nothing failed, {truthful} of "
              f"{len(resumed)}; told {[r.get('told') for r in resumed]}")
    kept = [r for r in results if r["case"] == "kept"]
    if kept:
        clean = sum(1 for r in kept if r.get("deleted") and r.get("cards_before") and r.get("found_listed")
                    and r.get("signed-out_listed") and r.get("signed-in-again_listed") and not r.get("cards_after") and not r.get("notices_after")
                    and not r.get("kept_after") and not r.get("requests_for_the_test_after_delete")
                    and not r.get("signed-out_cards") and not r.get("signed-in-again_cards"))
        print(f"kept: no card, notice, file or request of the deleted test {clean} of {len(kept)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
