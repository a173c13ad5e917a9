#!/usr/bin/env python3
"""Walks one listener's two windows on one saved test, with real X input (xdotool) on the running
programs, against the local stand-in service (scripts/stand-in-service.py), which stores what it
accepts.

    runuser -u USER -- env -i HOME=/home/USER PATH=/usr/bin:/bin \\
        python3 scripts/measure-deleted-elsewhere.py --cases deleted,local,nextsave,plugin,together,begin [--runs 3] \\
        [--begin-runs 5] [--displays 140,141] [--port 18400] [--build build] [--out deleted.jsonl]

Run it as an ordinary user with a real home: it uses that home (its saved tests, its session) and
virtual displays of its own. Every press that a case's claim rests on is a real X click (xdotool) at
the place the program's test driver reports for the control ("where"); the driver answers the
tones as a listener with fixed thresholds does ("answer"), and only watches otherwise.

Cases:
  deleted   two instances of the program, one home, signed in: in one (the taker) Resume, Begin Test
            and the play control; while its tones sound, the other (the deleter) deletes the test by
            its bin and the question's Delete. The taker's box "This test was deleted" is awaited;
            then, alternately, "Keep as a new test" (the test goes on to its 50 % break and is saved
            there) or "End the test". Recorded: when the box showed after the Delete press, whether
            any refusal or "try again" text showed, the files left in data/unsent and data/taking, the
            requests the service got for the deleted test after its delete, and the new test's
            answers. The two instances change roles every run ("each way").
  local     the same for a test kept on this computer (its file in data/tests): the new test of
            "Keep as a new test" is a file of its own beside it.
  nextsave  the test deleted where no window of the home sees it (the walk's own DELETE, as another
            computer's): the taker hears of it at its next save, the break's Resume, and ends it.
  plugin    the same with the plug-in's editor in the suite's host as the deleter (its bin and the
            question's Delete at their places in the editor) and the program as the taker.
  unbegun   Begin Test pressed in the taker 0 to 0.1 s after the other window's Delete press (before
            the taker hears of it): the box says there is nothing to keep, OK alone, and ends it.
  plugintaker  the other way: the plug-in's editor takes the test (its Resume, Begin Test and play
            control clicked where the bundle says they stand), the program deletes it; the
            plug-in's box awaited and "End the test" clicked.
  together  both instances show the test's card; Resume is pressed in both within 50 ms. The one
            that prepares it takes the test to its end (concluded at its 50 % break); the other's
            card must say that the test is open in another window. Recorded: which showed what, and
            whether the finished test holds the answers of one window only (those its driver gave).
  begin     a save kept unsent (its answers' upload never answered), then a start: Resume by a click,
            the kept save sent by the resume, and Begin Test pressed 0.3 to 1.0 s after it showed:
            whether the test screen opens.
Every run prints one JSON line; a summary follows.
"""

import argparse
import importlib.util
import json
import os
import pathlib
import shutil
import subprocess
import sys
import threading
import time

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent
_spec = importlib.util.spec_from_file_location("measure_quit_saves", HERE / "measure-quit-saves.py")
mqs = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(mqs)
# The shared list's walk: its display, its calls to the stand-in, its home and session, its ends.
_spec = importlib.util.spec_from_file_location("measure_shared_list", HERE / "measure-shared-list.py")
msl = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(msl)

PRODUCT = mqs.PRODUCT
DATA = PRODUCT / "data"
TESTS = DATA / "tests"
UNSENT = DATA / "unsent"
TAKING = DATA / "taking"
EMAIL = msl.EMAIL
TEST_ID = 1001
RECORD = f"/api/v1/hearing-test/test/{TEST_ID}/"
ANSWERS = f"/api/v1/hearing-test/data/hearing-test-data/{TEST_ID}/"

START = """pace 100
expect:30 {top_nav_take_new_test}
expect:30 Later
click Later
expect-gone Later
"""

LISTENER = "500=0 1000=0 2000=20 4000=40"
# Words that say a save failed, was refused, or is to be tried again.
REFUSAL_WORDS = ("refused", "try again", "Failed to save", "(HTTP")


def now_ms():
    return int(time.time() * 1000)


Display = msl.Display


class Program:
    """The program on a display with its driver's script; its output lines, each with its time."""

    def __init__(self, args, display, script, name):
        self.display = display
        self.script = args.folder / f"{name}.txt"
        self.script.write_text(script, encoding="utf-8")
        env = {"HOME": str(pathlib.Path.home()), "PATH": "/usr/bin:/bin", "DISPLAY": display.name,
               "TESSALY_API_BASE_URL": f"http://127.0.0.1:{args.port}/", "TESSALY_TEST_AUDIO_INPUTS": "2",
               "TESSALY_TEST_SCRIPT": str(self.script)}
        self.process = subprocess.Popen([str(args.build / "bin/Tessaly")], env=env, stdout=subprocess.PIPE,
                                        stderr=subprocess.STDOUT)
        self.lines = []
        self.lock = threading.Lock()
        self.path = args.folder / f"{name}.out"
        threading.Thread(target=self.read, daemon=True).start()

    def read(self):
        with open(self.path, "w", encoding="utf-8") as out:
            for raw in self.process.stdout:
                line = raw.decode("utf-8", "replace").rstrip("\n")
                stamp = now_ms()
                with self.lock:
                    self.lines.append((stamp, line))
                out.write(f"{stamp} {line}\n")
                out.flush()

    def text(self):
        with self.lock:
            return "\n".join(line for _, line in self.lines)

    def find(self, text, since=0):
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
            if self.process.poll() is not None:
                return self.find(text, since)
            time.sleep(0.02)
        return None

    def failed(self):
        found = self.find("Tessaly driver: FAIL")
        return None if found is None else self.text()[self.text().index("Tessaly driver: FAIL"):][:400]

    def close(self):
        msl.end(self.process)


class PluginHost:
    """The plug-in's editor in the suite's host, at the top left of its display."""

    def __init__(self, args, display, name, run_ms, where=()):
        env = {"HOME": str(pathlib.Path.home()), "PATH": "/usr/bin:/bin", "DISPLAY": display.name,
               "TESSALY_API_BASE_URL": f"http://127.0.0.1:{args.port}/"}
        if where:
            env["TESSALY_HOST_WHERE"] = "|".join(where)
        bundle = args.build / "bin/TessalyAAX.vst3/Contents/x86_64-linux/TessalyAAX.so"
        self.display = display
        self.process = subprocess.Popen([str(args.build / "tests/app/tessaly-list-host"), str(bundle), str(run_ms)],
                                        env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        self.lines = []
        self.path = args.folder / f"{name}.out"
        threading.Thread(target=self.read, daemon=True).start()

    def read(self):
        with open(self.path, "w", encoding="utf-8") as out:
            for raw in self.process.stdout:
                line = raw.decode("utf-8", "replace").rstrip("\n")
                self.lines.append(line)
                out.write(f"{now_ms()} {line}\n")
                out.flush()

    def shown(self, seconds=60):
        until = time.time() + seconds
        while time.time() < until:
            for line in list(self.lines):
                if "Tessaly host: editor shown" in line:
                    size = line.rsplit(" ", 1)[1].split("x")
                    self.middle = (int(size[0]) // 2, int(size[1]) // 2)
                    return True
            time.sleep(0.05)
        return False

    def listed(self, name, seconds=30):
        """Whether the plug-in's home lists a test of that name within the time."""
        until = time.time() + seconds
        while time.time() < until:
            if any(line.startswith("Tessaly host: list ") and f'"{name}"' in line for line in list(self.lines)):
                return True
            time.sleep(0.05)
        return False

    def where(self, text, seconds=60):
        """(time, x, y of its middle) once the host says TEXT shows; None when it does not in time."""
        until = time.time() + seconds
        while time.time() < until:
            for line in reversed(list(self.lines)):
                if line.startswith("Tessaly host: where ") and f" {text} = " in line:
                    stamp = int(line.split()[3])
                    area = line.split(" = ", 1)[1].split()
                    if area[0] != "none":
                        x, y, w, h = (int(v) for v in area[:4])
                        return stamp, x + w // 2, y + h // 2
                    break
            time.sleep(0.02)
        return None

    def press(self, text, seconds=60):
        """TEXT pressed by a real click where the host says it stands; the time, or None."""
        at = self.where(text, seconds)
        return None if at is None else click_at(self.display, at[1], at[2])

    def close(self):
        msl.end(self.process)


xdo = msl.xdo


def click_at(display, x, y):
    """A real click (XTest through the display server); the time it was sent."""
    xdo(display, "mousemove", "--sync", str(x), str(y))
    time.sleep(0.15)
    stamp = now_ms()
    xdo(display, "click", "1")
    return stamp


def where(program, text, seconds=120, since=0):
    """(time the driver told it, x, y of its middle) once the driver says where TEXT stands."""
    found = program.wait(f"Tessaly driver: where {text} = ", seconds, since)
    if found is None:
        return None
    area = found[1].split(" = ", 1)[1].split()
    if area[0] == "none":
        return None
    x, y, w, h = (int(v) for v in area[:4])
    return found[0], x + w // 2, y + h // 2


def press_where(program, text, seconds=120, since=0):
    """The control pressed by a real click where the driver says it stands; the time, or None."""
    at = where(program, text, seconds, since)
    return None if at is None else click_at(program.display, at[1], at[2])


call = msl.call


def fresh_home():
    """The home as the shared list's walk starts it (no test kept here, no save, signed in), and no
    claim."""
    msl.fresh_home()
    if TAKING.exists():
        shutil.rmtree(TAKING)


def files_in(folder, pattern="*"):
    return sorted(p.name for p in folder.glob(pattern)) if folder.is_dir() else []


def seed(args, step=2):
    """The account's one test, in progress at the given step."""
    test = call(args, "POST", "hearing-test/test/", {"name": "Evening"})
    call(args, "PUT", f"hearing-test/test/{test['id']}/",
         {"name": "Evening", "current_step": step, "created_at": "2026-12-02T10:00:00Z"})
    return test["id"]


LOCAL_ID = 26001234


def seed_local():
    """One test kept on this computer, in progress from its start, of a calibrated device."""
    TESTS.mkdir(parents=True, exist_ok=True)
    (TESTS / "Dusk.json").write_text(json.dumps({
        "id": LOCAL_ID, "mode": "anonymous", "createdAt": "2026-11-01T10:00:00.000Z", "name": "Walk Listener",
        "email": EMAIL, "age": 34, "gender": "female", "device": "Sony WH-1000XM5",
        "deviceSource": "Calibrated headphones", "oneKhzDbVolume": 112, "current_step": 2, "is_completed": False},
        indent=2), encoding="utf-8")
    return LOCAL_ID


def local_tests():
    """Each local test file's name and its answers."""
    found = {}
    for f in sorted(TESTS.glob("*.json")) if TESTS.is_dir() else []:
        try:
            found[f.name] = len(json.loads(f.read_text(encoding="utf-8")).get("user_heard_data", []))
        except (OSError, ValueError):
            found[f.name] = -1
    return found


def service_log(args):
    entries = []
    try:
        for line in (args.folder / "log.jsonl").read_text(encoding="utf-8").splitlines():
            entries.append(json.loads(line))
    except (OSError, ValueError):
        pass
    return entries


def requests_for(args, test_id, since):
    """The saves the service got for the test after the time (ms): "METHOD path"."""
    found = []
    for entry in service_log(args):
        if entry.get("event") == "arrived" and entry.get("t", 0) >= since and entry["method"] not in ("GET", "DELETE") \
                and f"/{test_id}/" in entry["path"]:
            found.append(f"{entry['method']} {entry['path']}")
    return found


def refusal_texts(program):
    shown = [line for line in program.text().splitlines()
             if line.startswith("Tessaly driver:   ") or line.startswith("Tessaly driver: notice")]
    return [line for line in shown if any(word in line for word in REFUSAL_WORDS)]


# The test resumed from its card, begun and played, each by the walk's click where the driver says.
TO_PLAYING = START.replace("pace 100", "pace 10") + """expect:60 {name}
expect:60 Resume
where Resume
expect:90 Begin Test
where Begin Test
expect:30 {test_button_heard}
where tessaly.test.controlsBar.centerToggle
"""

TAKER = TO_PLAYING + """mark playing
answer:120 %s until {test_deleted_title}
mark told
texts
where %s
expect-gone:30 {test_deleted_title}
""" % (LISTENER, "{choice}")

AFTER_KEEP = """wait 500
expect:30 {test_button_heard}
mark kept
where tessaly.test.controlsBar.centerToggle
answer:180 %s until {breakpoint_modal_save_button}
wait 300
where {breakpoint_modal_save_button}
expect:60 {top_nav_take_new_test}
wait 1500
texts
close
""" % LISTENER

AFTER_END = """expect:60 {top_nav_take_new_test}
wait 1500
texts
close
"""

DELETER = START + """expect:60 {name}
mark ready
where {report_card_delete_title}
wait 1500
where {report_card_delete_confirm}
expect:30 {editor_test_deleted_title}
mark deleted
wait 2500
texts
close
"""


def taker_run(args, displays, number, plugin, local=False):
    """One run of the deleted, local or plugin case; the record."""
    fresh_home()
    service = mqs.Service(args.port, 0, args.folder, [f"{EMAIL}:pw:1"], args.folder / "control.json")
    name = "Dusk" if local else "Evening"
    # The taker's window changes every run (each way); the choice every second run.
    keep = number in (1, 2, 5)
    swap = number % 2 == 0
    record = {"case": "plugin" if plugin else ("local" if local else "deleted"), "run": number,
              "choice": "keep" if keep else "end"}
    taker = deleter = host = None
    try:
        test_id = seed_local() if local else seed(args)
        taker_display, deleter_display = (displays[1], displays[0]) if swap else (displays[0], displays[1])
        record["taker_display"] = taker_display.name
        script = TAKER.replace("{choice}", "{test_deleted_keep}" if keep else "{test_deleted_end}").replace(
            "{name}", name)
        script += AFTER_KEEP if keep else AFTER_END
        taker = Program(args, taker_display, script, f"taker-{record['case']}-{number}")
        if plugin:
            host = PluginHost(args, deleter_display, f"host-{number}", 240000)
            if not host.shown():
                record["error"] = "the plug-in's editor did not show"
                return record
        else:
            deleter = Program(args, deleter_display, DELETER.replace("{name}", name), f"deleter-{number}")
        for control in ("Resume", "Begin Test", "tessaly.test.controlsBar.centerToggle"):
            if press_where(taker, control) is None:
                record["error"] = f"taker: no {control}: {taker.failed()}"
                return record
        # A few of its tones sound (the driver answers them).
        time.sleep(4.0)
        if taker.failed():
            record["error"] = f"taker: {taker.failed()}"
            return record
        # The delete, while the taker's tones sound.
        if plugin:
            delete_pressed = delete_in_host(host, name)
        else:
            if deleter.wait("Tessaly driver: mark ready", 60) is None:
                record["error"] = f"deleter not ready: {deleter.failed()}"
                return record
            press_where(deleter, "{report_card_delete_title}")
            delete_pressed = press_where(deleter, "{report_card_delete_confirm}")
            record["deleter_told_deleted"] = deleter.wait("Tessaly driver: mark deleted", 30) is not None
        record["delete_pressed"] = delete_pressed
        told = taker.wait("Tessaly driver: mark told", 60)
        record["told"] = told is not None
        record["told_ms_after_delete"] = None if told is None or delete_pressed is None else told[0] - delete_pressed
        deleted_at = delete_pressed or now_ms()
        if told is not None:
            press_where(taker, "{test_deleted_keep}" if keep else "{test_deleted_end}")
            if keep:
                # The test goes on in the new test, to its next break, and is saved there.
                kept = taker.wait("Tessaly driver: mark kept", 60)
                since = 0 if kept is None else next(i for i, (t, l) in enumerate(taker.lines) if l == kept[1])
                for control in ("tessaly.test.controlsBar.centerToggle", "{breakpoint_modal_save_button}"):
                    if press_where(taker, control, 240, since) is None:
                        record["error"] = f"taker: no {control} after keeping: {taker.failed()}"
                        break
        taker.wait("Tessaly driver: script finished", 180)
        time.sleep(1.0)
        record["taker_failed"] = taker.failed()
        record["refusal_texts"] = refusal_texts(taker) + (refusal_texts(deleter) if deleter else [])
        record["unsent_left"] = files_in(UNSENT, "save-*.json")
        record["unsent_other"] = [f for f in files_in(UNSENT) if not f.startswith("save-")]
        record["taking_left"] = files_in(TAKING)
        record["saves_for_deleted_after_delete"] = requests_for(args, test_id, deleted_at)
        if local:
            kept_here = local_tests()
            record["deleted_on_service"] = "Dusk.json" not in kept_here  # here: its file
            record["new_tests"] = kept_here
            others = kept_here
        else:
            tests = service.tests()
            record["deleted_on_service"] = str(test_id) not in tests
            others = {k: v for k, v in tests.items() if k != str(test_id)}
            record["new_tests"] = {k: len(v.get("heard", [])) for k, v in others.items()}
        record["ok"] = bool(record["told"] and not record["refusal_texts"] and not record["unsent_left"]
                            and not record["unsent_other"]
                            and record["deleted_on_service"] and not record["saves_for_deleted_after_delete"]
                            and not record["taking_left"] and not record["taker_failed"]
                            and ((keep and len(others) == 1 and min(record["new_tests"].values()) > 0)
                                 or (not keep and not others)))
        return record
    finally:
        for p in (taker, deleter, host):
            if p is not None:
                p.close()
        service.close()


NEXT_SAVE = TO_PLAYING.replace("{name}", "Evening") + """answer:180 %s until {breakpoint_modal_title_25}
mark at break
where {breakpoint_modal_resume_button}
expect:30 {test_deleted_title}
mark told
texts
where {test_deleted_end}
expect-gone:30 {test_deleted_title}
""" % LISTENER + AFTER_END


def case_next_save(args, displays, number):
    """The test deleted where no window of this home sees it (another computer, the service's own
    pages): the window taking it hears of it at its next save, the break's Resume; the record."""
    fresh_home()
    service = mqs.Service(args.port, 0, args.folder, [f"{EMAIL}:pw:1"], args.folder / "control.json")
    record = {"case": "nextsave", "run": number, "choice": "end"}
    taker = None
    try:
        test_id = seed(args)
        taker = Program(args, displays[0], NEXT_SAVE, f"nextsave-{number}")
        for control in ("Resume", "Begin Test", "tessaly.test.controlsBar.centerToggle"):
            if press_where(taker, control) is None:
                record["error"] = f"taker: no {control}: {taker.failed()}"
                return record
        time.sleep(2.0)
        deleted_at = now_ms()
        call(args, "DELETE", f"hearing-test/test/{test_id}/")
        record["told_before_save"] = taker.find("Tessaly driver: mark told") is not None
        saved = press_where(taker, "{breakpoint_modal_resume_button}", 240)
        told = taker.wait("Tessaly driver: mark told", 60)
        record["told"] = told is not None
        record["told_ms_after_save"] = None if told is None or saved is None else told[0] - saved
        if told is not None:
            press_where(taker, "{test_deleted_end}")
        taker.wait("Tessaly driver: script finished", 120)
        time.sleep(1.0)
        record["taker_failed"] = taker.failed()
        record["refusal_texts"] = refusal_texts(taker)
        record["unsent_left"] = files_in(UNSENT)
        record["taking_left"] = files_in(TAKING)
        # Its save went once (answered 404), and nothing of it after.
        record["saves_after_delete"] = requests_for(args, test_id, deleted_at)
        record["ok"] = bool(record["told"] and not record["refusal_texts"] and not record["unsent_left"]
                            and not record["taking_left"] and not record["taker_failed"]
                            and len(record["saves_after_delete"]) <= 1)
        return record
    finally:
        if taker is not None:
            taker.close()
        service.close()


def delete_in_host(host, name):
    """The test's bin and the question's Delete in the plug-in's editor, at their places in the
    editor's default size (the first card's bin; the question centred over the editor); the time of
    the Delete press."""
    # Its own sample offer first, closed by Escape as Later, the pointer over the editor.
    xdo(host.display, "mousemove", str(host.middle[0]), str(host.middle[1]))
    time.sleep(0.2)
    xdo(host.display, "key", "Escape")
    if not host.listed(name):
        return None
    time.sleep(0.5)
    click_at(host.display, 883 - 4, 307 - 30)
    time.sleep(1.5)
    return click_at(host.display, host.middle[0] + 59, host.middle[1] + 84)


UNBEGUN = TO_PLAYING.split("expect:30 {test_button_heard}")[0] + """mark prepared
expect:60 {test_deleted_title}
mark told
texts
where OK
expect-gone:30 {test_deleted_title}
expect:60 {top_nav_take_new_test}
wait 1500
texts
close
"""


def case_unbegun(args, displays, number):
    """Begin Test pressed in the taker a moment after the other window's Delete press (before the
    taker hears of it): the taker's box says there is nothing to keep (OK alone), and its OK ends
    the test; the record."""
    fresh_home()
    service = mqs.Service(args.port, 0, args.folder, [f"{EMAIL}:pw:1"], args.folder / "control.json")
    delay = (0.05, 0.1, 0.0)[(number - 1) % 3]
    record = {"case": "unbegun", "run": number, "choice": "ok", "begin_after_delete_s": delay}
    taker = deleter = None
    try:
        test_id = seed(args)
        taker = Program(args, displays[0], UNBEGUN.replace("{name}", "Evening"), f"unbegun-{number}")
        deleter = Program(args, displays[1], DELETER.replace("{name}", "Evening"), f"deleter-u-{number}")
        if press_where(taker, "Resume") is None:
            record["error"] = f"taker: no Resume: {taker.failed()}"
            return record
        begin = where(taker, "Begin Test", 90)
        if begin is None or deleter.wait("Tessaly driver: mark ready", 60) is None:
            record["error"] = f"no Begin Test or deleter not ready: {taker.failed()} {deleter.failed()}"
            return record
        xdo(taker.display, "mousemove", "--sync", str(begin[1]), str(begin[2]))
        press_where(deleter, "{report_card_delete_title}")
        delete_pressed = press_where(deleter, "{report_card_delete_confirm}")
        time.sleep(delay)
        xdo(taker.display, "click", "1")
        told = taker.wait("Tessaly driver: mark told", 30)
        record["told"] = told is not None
        record["told_ms_after_delete"] = None if told is None or delete_pressed is None else told[0] - delete_pressed
        if told is not None:
            press_where(taker, "OK", 10)
        taker.wait("Tessaly driver: script finished", 60)
        time.sleep(1.0)
        shown = taker.text()
        record["keep_offered"] = "Keep as a new test" in shown
        record["refusal_texts"] = refusal_texts(taker) + refusal_texts(deleter)
        record["unsent_left"] = files_in(UNSENT)
        record["taking_left"] = files_in(TAKING)
        tests = service.tests()
        record["deleted_on_service"] = str(test_id) not in tests
        record["other_tests"] = [k for k in tests if k != str(test_id)]
        record["home_after"] = "Tessaly driver: script finished" in shown and not taker.failed()
        record["ok"] = bool(record["told"] and not record["keep_offered"] and not record["refusal_texts"]
                            and not record["unsent_left"] and not record["taking_left"]
                            and record["deleted_on_service"] and not record["other_tests"] and record["home_after"])
        return record
    finally:
        for p in (taker, deleter):
            if p is not None:
                p.close()
        service.close()


HOST_WHERE = ("Later", "Resume", "Begin Test", "tessaly.test.controlsBar.centerToggle", "{test_deleted_title}",
              "{test_deleted_end}", "{test_error_save_failed}")


def case_plugin_taker(args, displays, number):
    """The plug-in's editor in the suite's host takes the test (Resume, Begin Test and the play
    control clicked where the bundle says they stand), the program deletes it by its bin and the
    question's Delete while the plug-in's tones sound; the plug-in's box is awaited and "End the
    test" clicked; the record."""
    fresh_home()
    service = mqs.Service(args.port, 0, args.folder, [f"{EMAIL}:pw:1"], args.folder / "control.json")
    record = {"case": "plugintaker", "run": number, "choice": "end"}
    host = deleter = None
    try:
        test_id = seed(args)
        taker_display, deleter_display = (displays[1], displays[0]) if number % 2 == 0 else (displays[0], displays[1])
        record["taker_display"] = taker_display.name
        host = PluginHost(args, taker_display, f"host-taker-{number}", 240000, HOST_WHERE)
        if not host.shown():
            record["error"] = "the plug-in's editor did not show"
            return record
        if not host.listed("Evening"):
            record["error"] = "the plug-in did not list the test"
            return record
        # Its own sample offer (a box of its own, which holds every click meanwhile) answered Later.
        if host.press("Later", 15) is not None:
            time.sleep(1.0)
        # Each pressed until what it leads to shows (a click into the host's window now and then
        # goes nowhere: pressed again, as a hand does); the presses counted.
        record["presses"] = {}
        steps = ("Resume", "Begin Test", "tessaly.test.controlsBar.centerToggle", None)
        for control, next_one in zip(steps, steps[1:]):
            for attempt in range(1, 4):
                if host.press(control, 90) is None:
                    break
                record["presses"][control] = attempt
                if next_one is None or host.where(next_one, 5) is not None:
                    break
            if next_one is not None and host.where(next_one, 1) is None:
                record["error"] = f"plug-in: no {next_one} after {control}"
                subprocess.run(["import", "-display", host.display.name, "-window", "root",
                                str(args.folder / f"host-taker-{number}.png")], check=False)
                return record
        # The program opened beside it once the plug-in is on the test; its tones sound meanwhile.
        deleter = Program(args, deleter_display, DELETER.replace("{name}", "Evening"), f"deleter-p-{number}")
        if deleter.wait("Tessaly driver: mark ready", 90) is None:
            record["error"] = f"deleter not ready: {deleter.failed()}"
            return record
        time.sleep(1.0)
        press_where(deleter, "{report_card_delete_title}")
        delete_pressed = press_where(deleter, "{report_card_delete_confirm}")
        record["deleter_told_deleted"] = deleter.wait("Tessaly driver: mark deleted", 30) is not None
        told = host.where("{test_deleted_title}", 60)
        record["told"] = told is not None
        if told is None:
            subprocess.run(["import", "-display", host.display.name, "-window", "root",
                            str(args.folder / f"host-taker-{number}.png")], check=False)
        record["told_ms_after_delete"] = None if told is None or delete_pressed is None else told[0] - delete_pressed
        if told is not None:
            host.press("{test_deleted_end}", 10)
        time.sleep(3.0)
        record["box_gone_after_end"] = host.where("{test_deleted_title}", 0.1) is None
        record["refusal_texts"] = [line for line in host.lines if line.startswith("Tessaly host: notice")
                                   and any(word in line for word in REFUSAL_WORDS)] + refusal_texts(deleter)
        record["try_again_shown"] = any(line.startswith("Tessaly host: where ") and " {test_error_save_failed} = " in line
                                        and not line.endswith("= none") for line in host.lines)
        record["unsent_left"] = files_in(UNSENT)
        record["taking_left"] = files_in(TAKING)
        record["saves_for_deleted_after_delete"] = requests_for(args, test_id, delete_pressed or now_ms())
        tests = service.tests()
        record["deleted_on_service"] = str(test_id) not in tests
        record["other_tests"] = [k for k in tests if k != str(test_id)]
        record["ok"] = bool(record["told"] and record["box_gone_after_end"] and not record["refusal_texts"]
                            and not record["try_again_shown"] and not record["unsent_left"]
                            and not record["taking_left"] and not record["saves_for_deleted_after_delete"]
                            and record["deleted_on_service"] and not record["other_tests"])
        return record
    finally:
        for p in (host, deleter):
            if p is not None:
                p.close()
        service.close()


def case_together(args, displays, number):
    """Resume pressed in both windows at once; the one that prepares the test takes it to its end
    while the other presses Resume again; the record."""
    fresh_home()
    service = mqs.Service(args.port, 0, args.folder, [f"{EMAIL}:pw:1"], args.folder / "control.json")
    record = {"case": "together", "run": number}
    programs = []
    try:
        test_id = seed(args)
        follows = [args.folder / f"together-{number}-{i}.follow" for i in range(2)]
        for f in follows:
            f.write_text("", encoding="utf-8")
        programs = [Program(args, d, START.replace("pace 100", "pace 10") + f"""expect:60 Evening
expect:60 Resume
where Resume
mark pressed
wait 3000
texts
mark looked
follow {follows[i]}
""", f"together-{number}-{i}") for i, d in enumerate(displays)]
        spots = [where(p, "Resume") for p in programs]
        if None in spots:
            record["error"] = "a Resume did not show"
            return record
        clicks = {}
        threads = [threading.Thread(target=lambda i=i, p=p, s=s: clicks.__setitem__(i, click_at(p.display, s[1], s[2])))
                   for i, (p, s) in enumerate(zip(programs, spots))]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        record["presses_apart_ms"] = abs(clicks[0] - clicks[1])
        shown = []
        for p in programs:
            p.wait("Tessaly driver: mark looked", 30)
            text = p.text()
            shown.append({"begin": "Tessaly driver:   Begin Test" in text,
                          "elsewhere": "open in another window" in text})
        record["windows"] = shown
        takers = [i for i, w in enumerate(shown) if w["begin"] and not w["elsewhere"]]
        told = [i for i, w in enumerate(shown) if w["elsewhere"] and not w["begin"]]
        record["one_prepared_one_told"] = len(takers) == 1 and len(told) == 1
        if not record["one_prepared_one_told"]:
            return record
        runner, other = programs[takers[0]], programs[told[0]]
        # The one that prepared it takes it to its end; meanwhile the other presses Resume again.
        follows[takers[0]].write_text("""where Begin Test
expect:30 {test_button_heard}
where tessaly.test.controlsBar.centerToggle
answer:240 %s until {breakpoint_modal_title_25}
wait 300
where {breakpoint_modal_resume_button}
answer:240 %s until {breakpoint_modal_title_50}
wait 300
where {breakpoint_modal_conclude_button}
expect:120 {results_volume_reminder_title}
wait 1000
close
""" % (LISTENER, LISTENER), encoding="utf-8")
        press_where(runner, "Begin Test", 30)
        press_where(runner, "tessaly.test.controlsBar.centerToggle", 30)
        press_where(runner, "{breakpoint_modal_resume_button}", 300)
        time.sleep(2.0)
        follows[told[0]].write_text("""where Resume
wait 3000
texts
mark second look
wait 600000
""", encoding="utf-8")
        since = other.count()
        press_where(other, "Resume", 30, since)
        other.wait("Tessaly driver: mark second look", 30)
        second = other.text().split("Tessaly driver: mark looked", 1)[-1]
        record["second_told"] = "open in another window" in second and "Tessaly driver:   Begin Test" not in second
        press_where(runner, "{breakpoint_modal_conclude_button}", 300)
        runner.wait("Tessaly driver: script finished", 180)
        time.sleep(1.0)
        heard_lines = [line for line in runner.text().splitlines() if line.startswith("Tessaly driver: heard data ")]
        given = json.loads(heard_lines[-1][len("Tessaly driver: heard data "):]) if heard_lines else []
        test = service.tests().get(str(test_id), {})
        held = test.get("heard", [])
        record["completed"] = test.get("record", {}).get("is_completed")
        record["answers_held"] = len(held)
        record["answers_given_by_runner"] = len(given)

        def key(a):
            return json.dumps({k: a.get(k) for k in ("frequency", "ear", "heard_db")}, sort_keys=True)

        record["held_only_runners"] = bool(held) and {key(a) for a in held} <= {key(a) for a in given}
        record["other_answered"] = "Tessaly driver: answered" in other.text()
        record["failed"] = runner.failed() or other.failed()
        record["ok"] = bool(record["one_prepared_one_told"] and record["second_told"] and record["completed"]
                            and record["held_only_runners"] and not record["other_answered"]
                            and not record["failed"])
        return record
    finally:
        for p in programs:
            p.close()
        service.close()


BEGIN = START + """expect:60 Evening
expect:60 Resume
where Resume
expect:90 Begin Test
where Begin Test
expect:20 {test_button_heard}
mark test screen
wait 500
close
"""


def case_begin(args, displays, number):
    """Begin Test pressed 0.3 to 1.0 s after it showed, after a resume that sent a waiting save."""
    fresh_home()
    control = args.folder / "control.json"
    delays = [0.3, 0.45, 0.6, 0.8, 1.0]
    delay = delays[(number - 1) % len(delays)]
    record = {"case": "begin", "run": number, "delay_s": delay}
    control.write_text(json.dumps({"rules": [{"method": "POST", "path": "hearing-test-data", "absent": True,
                                              "times": -1}]}), encoding="utf-8")
    service = mqs.Service(args.port, 0, args.folder, [f"{EMAIL}:pw:1"], control)
    program = None
    try:
        test_id = seed(args)
        # A save kept unsent: the test taken to its 25 % break and saved there, its answers'
        # upload never answered.
        first = START + """expect:60 Evening
click Resume
expect:90 Begin Test
click Begin Test
expect:30 {test_button_heard}
click tessaly.test.controlsBar.centerToggle
answer:120 %s until {breakpoint_modal_title_25}
wait 300
click {breakpoint_modal_save_button}
wait 3000
close
""" % LISTENER
        program = Program(args, displays[0], first, f"begin-first-{number}")
        program.wait("Tessaly driver: script finished", 180)
        program.close()
        record["kept_before"] = len(files_in(UNSENT, "save-*.json"))
        # The start's own pass over the kept saves gets no answer either (tried again only 5 s
        # later): the save still waits when the resume sends it.
        control.write_text(json.dumps({"rules": [{"method": "POST", "path": "hearing-test-data", "absent": True,
                                                  "times": 1}]}), encoding="utf-8")
        program = Program(args, displays[0], BEGIN, f"begin-{number}")
        if press_where(program, "Resume") is None:
            record["error"] = f"no Resume: {program.failed()}"
            return record
        shown = where(program, "Begin Test", 90)
        if shown is None:
            record["error"] = f"no Begin Test: {program.failed()}"
            return record
        # Pressed that long after it showed (the driver told where it stands the moment it showed):
        # the hand there first, the press at its time.
        xdo(program.display, "mousemove", "--sync", str(shown[1]), str(shown[2]))
        time.sleep(max(0.0, shown[0] / 1000.0 + delay - time.time()))
        pressed = now_ms()
        xdo(program.display, "click", "1")
        record["pressed_after_shown_ms"] = pressed - shown[0]
        opened = program.wait("Tessaly driver: mark test screen", 25)
        record["test_started"] = opened is not None
        record["opened_ms_after_press"] = None if opened is None else opened[0] - pressed
        program.wait("Tessaly driver: script finished", 30)
        record["kept_after"] = len(files_in(UNSENT, "save-*.json"))
        record["sent_by_resume"] = any(e.get("event") == "answered" and e["method"] == "POST" and ANSWERS in e["path"]
                                       and e.get("status") == 201 for e in service_log(args))
        record["ok"] = bool(record["test_started"] and record["kept_before"] and record["sent_by_resume"])
        return record
    finally:
        if program is not None:
            program.close()
        service.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cases", default="deleted,local,nextsave,plugin,together,begin")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--begin-runs", type=int, default=5)
    parser.add_argument("--displays", default="140,141")
    parser.add_argument("--port", type=int, default=18400)
    parser.add_argument("--build", default=str(ROOT / "build"))
    parser.add_argument("--out", default="deleted-elsewhere.jsonl")
    args = parser.parse_args()
    args.build = pathlib.Path(args.build).resolve()
    args.folder = pathlib.Path(f"/tmp/measure-deleted-elsewhere-{os.getuid()}")
    args.folder.mkdir(exist_ok=True)
    (args.folder / "control.json").write_text("{}", encoding="utf-8")
    subprocess.run([str(args.build / "bin/tessaly-install-stimuli"), "--seconds", "1"], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=True)
    displays = [Display(int(n)) for n in args.displays.split(",")]
    results = []
    out = open(args.out, "w", encoding="utf-8")
    try:
        for case in args.cases.split(","):
            runs = args.begin_runs if case == "begin" else (2 * args.runs if case in ("deleted", "local") else args.runs)
            for number in range(1, runs + 1):
                if case == "deleted":
                    record = taker_run(args, displays, number, False)
                elif case == "local":
                    record = taker_run(args, displays, number, False, local=True)
                elif case == "nextsave":
                    record = case_next_save(args, displays, number)
                elif case == "plugin":
                    record = taker_run(args, displays, number, True)
                elif case == "plugintaker":
                    record = case_plugin_taker(args, displays, number)
                elif case == "unbegun":
                    record = case_unbegun(args, displays, number)
                elif case == "together":
                    record = case_together(args, displays, number)
                else:
                    record = case_begin(args, displays, number)
                results.append(record)
                out.write(json.dumps(record) + "\n")
                out.flush()
                print(json.dumps(record), flush=True)
    finally:
        for display in displays:
            display.close()
        out.close()
    print("\nsummary")
    for case in ("deleted", "local", "nextsave", "plugin", "plugintaker", "unbegun", "together", "begin"):
        runs = [r for r in results if r["case"] == case]
        if not runs:
            continue
        if case in ("deleted", "local", "nextsave", "plugin", "plugintaker", "unbegun"):
            for choice in ("keep", "end", "ok"):
                chosen = [r for r in runs if r.get("choice") == choice]
                if chosen:
                    told = [r["told_ms_after_delete"] for r in chosen if r.get("told_ms_after_delete") is not None]
                    print(f"{case} {choice}: {sum(1 for r in chosen if r.get('ok'))} of {len(chosen)} "
                          f"(told {told} ms after the Delete press)")
        else:
            print(f"{case}: {sum(1 for r in runs if r.get('ok'))} of {len(runs)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
