#!/usr/bin/env python3
"""Measures what becomes of the listener's saves kept on this computer, by driving the real program
as its user would (the walks and helpers of scripts/measure-quit-saves.py) against the local
stand-in service (scripts/stand-in-service.py) with two accounts and chosen answers.

    runuser -u USER -- env -i HOME=/home/USER PATH=/usr/bin:/bin \\
        python3 scripts/measure-kept-saves.py --cases accounts,resume,statuses,refusals,unkept,wait,instances,signal \\
        [--runs 3] [--application build/bin/Tessaly] [--out kept-saves.jsonl]

Run it as an ordinary user with a real home: it uses that home and a virtual display of its own.
Cases:
  accounts  A's save at the 25 % break kept (its answers never answered); the next start with A's
            session expired, B signs in through ACCOUNT > SIGN IN: every request under B's token
            is listed (none may touch A's test); then A signs in again: A's answers on A's test.
  resume    the save at the 25 % break kept; the next start's send of it fails (a 503, or the
            service slow to answer it: --resume-ways), Resume from the home, the save at the 50 %
            break: every answer either save carried on the service; "unsent": the 50 % save kept
            too, and a third start with a working service.
  statuses  the answers POST or the record PUT answered 500, 502, 503, 504, 429 or 408 once, at
            the next start or inside the quit, then a working service: the answers on the service.
  refusals  the same answered 403 or 404 for good: the save stays on this computer, one notice,
            none at the start after.
  unkept    data/unsent read-only, a regular file, a link to nowhere, or ("full" among --unkept-ways,
            a folder that root has mounted on a full disk and filled): the quit's card as it reads with a save
            on its way.
  wait      data/unsent read-only, a save on its way, SIGTERM, Wait pressed on the card; the answers'
            upload then answered late (12 s, past its own time-out) or answered 503 each time (after
            12 s): when the program ends and whether the service holds the answers.
  instances a save kept; two instances of the program started at once, the service slow (8 s) to
            answer its answers' upload: how often the answers went and how many the service holds.
  offline   a save kept; the next start with a service that takes every request and never answers,
            left running --offline-seconds: the requests it met each minute, the program's CPU
            seconds, and how much its home's files grew meanwhile.
  signal    a second signal (SIGTERM, or each of --second-signals) while the card shows: the time to
            the program's end.
  refusedresume  the 25 % save's answers refused (403, 409: --refusal-statuses), then at the next
            start Resume pressed by a real X click (xdotool), and the test finished; "passes": the
            service takes them now; "stays": it refuses them again, the box that says the test would
            be missing them is answered "Go on without them" by a real X click (--refusal-ways).
  stranded  the service's profile names no id, and the account's e-mail changes while the 25 % save
            is kept; the next start ("same-session"; or "new-sign-in": the session ended, the
            listener signs in with the new address through the window), Resume (a real X click)
            and the finished test (--stranded-ways).
  late      the service stores each answers' upload and answers it 8 s later, past the run's
            time-out: the uploads of 90 s, what it holds, the tries again it told apart by their key.
  readonly  the 25 % save kept, then data/unsent made read-only: three starts against a working
            service, the answers' uploads of each start, what the service holds, the home's texts
            and the notices.
Every run prints one JSON line; a summary follows.
"""

import argparse
import importlib.util
import json
import os
import pathlib
import shutil
import signal
import statistics
import sys
import time

HERE = pathlib.Path(__file__).resolve().parent
_spec = importlib.util.spec_from_file_location("measure_quit_saves", HERE / "measure-quit-saves.py")
mqs = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(mqs)

PRODUCT, UNSENT = mqs.PRODUCT, mqs.UNSENT
A = ("a@example.org", "a-password", 1)
B = ("b@example.org", "b-password", 2)
ACCOUNTS = [f"{e}:{p}:{i}" for e, p, i in (A, B)]
ANSWERS = "hearing-test/data/hearing-test-data/"
RECORD = "hearing-test/test/1001/"

SIGNED_OUT_START = """pace 100
expect:30 {top_nav_take_new_test}
wait 2000
notices 1500
"""


def sign_in_steps(account):
    email, password, _ = account
    return f"""click ACCOUNT
expect:30 SIGN IN
expect-enabled SIGN IN
click SIGN IN
expect:30 EMAIL ADDRESS
click EMAIL ADDRESS
type {email}
key tab
type {password}
click SIGN IN
wait 3000
click ACCOUNT
expect:30 LOG IN STATUS: LOGGED IN
mark signed in
"""


TO_50 = """expect:60 Resume
click Resume
expect:60 Begin Test
click Begin Test
expect:30 {test_button_heard}
click tessaly.test.controlsBar.centerToggle
answer:60 500=0 1000=0 2000=20 4000=40 until {breakpoint_modal_title_50}
wait 300
click {breakpoint_modal_save_button}
"""


class Run:
    """One case's stand-in service, control file and program starts."""

    def __init__(self, args, display, folder, control=None):
        self.args, self.display, self.folder = args, display, folder
        self.control = folder / "control.json"
        self.set_control(control or {})
        self.service = mqs.Service(args.port, 0, folder, ACCOUNTS, self.control)
        time.sleep(0.5)

    def set_control(self, control):
        temporary = self.control.with_suffix(".tmp")
        temporary.write_text(json.dumps(control), encoding="utf-8")
        os.replace(temporary, self.control)

    def start(self, script, name):
        return mqs.Program(self.args, self.display, self.args.port, script, self.folder, name)

    def walk(self, script, name, timeout=240, end="close"):
        """Runs the script to its end and the program to its own end; its output."""
        program = self.start(script + ("close\n" if end == "close" else ""), name)
        program.wait_for("Tessaly driver: script finished", timeout)
        program.end_time(90)
        text = program.text()
        program.close()
        return text

    def log(self):
        entries = []
        try:
            for line in self.service.log.read_text(encoding="utf-8").splitlines():
                entries.append(json.loads(line))
        except (OSError, ValueError):
            pass
        return entries

    def heard(self):
        test = self.service.tests().get("1001", {})
        return test.get("heard", [])

    def posted_answers(self):
        """Every answer any upload carried, whether or not it was answered."""
        found = []
        for entry in self.log():
            if entry.get("event") == "arrived" and entry["method"] == "POST" and ANSWERS in entry["path"]:
                try:
                    found += json.loads(entry["body"])
                except ValueError:
                    pass
        return found

    def close(self):
        self.service.close()


def clear_unsent():
    if UNSENT.is_symlink() or UNSENT.is_file():
        UNSENT.unlink()
    elif UNSENT.is_dir():
        os.chmod(UNSENT, 0o755)
        shutil.rmtree(UNSENT)


def kept_entries():
    entries = []
    if UNSENT.is_dir():
        for f in sorted(UNSENT.glob("save-*.json")):
            try:
                entries.append(json.loads(f.read_text(encoding="utf-8")))
            except (OSError, ValueError):
                entries.append({"unreadable": f.name})
    return entries


def key(answer):
    return json.dumps(answer, sort_keys=True)


def every_answer_held(run):
    """(held, carried): the distinct answers on the service and those the program ever sent."""
    held = {key(a) for a in run.heard()}
    carried = {key(a) for a in run.posted_answers()}
    return len(held & carried), len(carried)


def duplicates_change_thresholds(held):
    """Whether the answers the service holds twice change what a cleaning takes of them (the later
    answer of each frequency and ear): the list as held against the same with every repeat left out."""
    def later_wins(answers):
        return {(a.get("frequency"), str(a.get("ear")).lower()): a.get("heard_db") for a in answers}
    seen, distinct = set(), []
    for a in held:
        if key(a) not in seen:
            seen.add(key(a))
            distinct.append(a)
    return later_wins(held) != later_wins(distinct)


def wait_until(check, seconds):
    until = time.time() + seconds
    while time.time() < until:
        if check():
            return True
        time.sleep(0.25)
    return check()


def absent(method):
    """The save's request of that method never answered: the answers' upload, or its record update
    (the test's set-up updates the record too)."""
    if method == "PUT":
        return {"method": "PUT", "path": RECORD, "body": "current_step", "absent": True, "times": -1}
    return {"method": "POST", "path": ANSWERS, "absent": True, "times": -1}


def first_save(run, name="first", method="POST"):
    """A test to its 25 % break and saved there, its request of that method (and so what follows)
    never answered; then closed."""
    run.set_control({"rules": [absent(method)]})
    text = run.walk(mqs.SAVE + "wait 1500\n", name)
    return text


def kept_save_run(args, display, folder, record):
    """A fresh stand-in, A signed in, and A's save at the 25 % break kept (its answers never
    answered): the run, for the case to go on with."""
    clear_unsent()
    mqs.sign_in(A[0])
    run = Run(args, display, folder)
    try:
        first_save(run)
    except BaseException:
        run.close()
        raise
    record["kept_after_first"] = len(kept_entries())
    return run


def case_accounts(args, display, folder, number):
    clear_unsent()
    mqs.sign_in(A[0])
    run = Run(args, display, folder)
    record = {"case": "accounts", "run": number}
    try:
        first_save(run)
        kept = kept_entries()
        record["kept_after_first"] = len(kept)
        record["kept_account"] = [(k.get("account"), k.get("account_id"), k.get("account_proven")) for k in kept]
        # A's session has expired; B signs in through the window and stays a while.
        mqs.sign_in(A[0], expired=True)
        run.set_control({"expired": ["quit-token"]})
        before = len(run.log())
        text = run.walk(SIGNED_OUT_START + sign_in_steps(B) + "wait 15000\n", "as-b")
        record["b_signed_in"] = "Tessaly driver: mark signed in" in text
        during = run.log()[before:]
        b_tokens = [e for e in during if e.get("event") == "arrived" and e.get("auth", "").startswith("tok-2-")]
        record["requests_with_b_token"] = sorted({f"{e['method']} {e['path']}" for e in b_tokens})
        record["a_test_touched_with_b_token"] = sum(1 for e in b_tokens if "/1001/" in e["path"])
        record["kept_after_b"] = len(kept_entries())
        # B's session over too, A signs in again.
        mqs.sign_in(B[0], expired=True)
        before = len(run.log())
        program = run.start(SIGNED_OUT_START + sign_in_steps(A) + "wait 60000\n", "as-a")
        program.wait_for("Tessaly driver: mark signed in", 120)
        wait_until(lambda: len(run.heard()) > 0 and not kept_entries(), 40)
        program.process.send_signal(signal.SIGTERM)
        program.end_time()
        program.close()
        after = run.log()[before:]
        record["a_answers_posted_with_a_token"] = sum(
            1 for e in after if e.get("event") == "arrived" and e["method"] == "POST" and ANSWERS in e["path"]
            and e.get("auth", "").startswith("tok-1-"))
        record["answers_on_a_test"] = len(run.heard())
        record["held_of_carried"] = every_answer_held(run)
        record["kept_at_end"] = len(kept_entries())
    finally:
        run.close()
    return record


def case_resume(args, display, folder, way, number):
    record = {"case": "resume", "way": way, "run": number}
    run = kept_save_run(args, display, folder, record)
    try:
        if way == "failed":  # the next start's send of it answered 503, then a working service
            run.set_control({"rules": [{"method": "POST", "path": ANSWERS, "status": 503, "times": 1}]})
        elif way == "slow":  # the service takes 25 s to answer the kept send
            run.set_control({"rules": [{"method": "POST", "path": ANSWERS, "late": 25, "times": 1}]})
        else:  # unsent: nothing of this start reaches the service
            run.set_control({"rules": [{"method": "POST", "path": ANSWERS, "absent": True, "times": -1}]})
        text = run.walk(mqs.START + TO_50 + "wait 3000\n", "resumed")
        record["reached_50"] = "Tessaly driver: FAIL" not in text
        record["saves_told"] = [line.split("\t")[0] for line in text.splitlines() if "Tessaly driver: notice" in line]
        if way != "failed":
            # What the slow or absent service left unsent, at a start with a working one.
            record["kept_after_second"] = len(kept_entries())
            run.set_control({})
            program = run.start(mqs.START + "mark ready\nwait 120000\n", "third")
            program.wait_for("Tessaly driver: mark ready", 60)
            wait_until(lambda: not kept_entries(), 40)
            program.process.send_signal(signal.SIGTERM)
            program.end_time()
            program.close()
        record["held_of_carried"] = every_answer_held(run)
        record["answers_on_service"] = len(run.heard())
        record["duplicates_change_thresholds"] = duplicates_change_thresholds(run.heard())
        record["ears"] = sorted({a.get("ear") for a in run.heard()})
        record["record_step"] = run.service.tests().get("1001", {}).get("record", {}).get("current_step")
        record["kept_at_end"] = len(kept_entries())
    finally:
        run.close()
    return record


def case_status(args, display, folder, status, method, where, number):
    clear_unsent()
    mqs.sign_in(A[0])
    run = Run(args, display, folder)
    path = ANSWERS if method == "POST" else RECORD
    record = {"case": "statuses", "status": status, "request": method, "where": where, "run": number}
    # The save's own record update (the test's set-up updates the record too).
    chosen = {"rules": [{"method": method, "path": path, "body": "current_step" if method == "PUT" else "",
                         "status": status, "times": 1}]}
    try:
        if where == "quit":
            run.set_control(chosen)
            run.walk(mqs.SAVE + "wait 1500\n", "first")
            record["answers_after_quit"] = len(run.heard())
            run.set_control({})
        else:
            first_save(run, method=method)
            run.set_control(chosen)
        record["kept_after_first"] = len(kept_entries())
        record["kept_from_step"] = [k.get("next") for k in kept_entries()]
        program = run.start(mqs.START + "mark ready\nwait 120000\n", "next")
        program.wait_for("Tessaly driver: mark ready", 60)
        wait_until(lambda: not kept_entries() and len(run.heard()) > 0, 45)
        program.process.send_signal(signal.SIGTERM)
        program.end_time()
        program.close()
        record["held_of_carried"] = every_answer_held(run)
        record["answers_on_service"] = len(run.heard())
        record["kept_at_end"] = len(kept_entries())
    finally:
        run.close()
    return record


def notices_told(text, title):
    return sum(1 for line in text.splitlines() if line.startswith("Tessaly driver: notice ") and title in line)


def case_refusal(args, display, folder, status, method, number):
    clear_unsent()
    mqs.sign_in(A[0])
    run = Run(args, display, folder)
    path = ANSWERS if method == "POST" else RECORD
    record = {"case": "refusals", "status": status, "request": method, "run": number}
    try:
        first_save(run, method=method)
        run.set_control({"rules": [{"method": method, "path": path, "body": "current_step" if method == "PUT" else "",
                                    "status": status, "times": -1}]})
        told = "pace 100\nexpect:30 {top_nav_take_new_test}\nwait 8000\nnotices 3000\n"
        text = run.walk(told, "refused")
        record["notices_at_refusal"] = notices_told(text, "A save was refused")
        kept = kept_entries()
        record["kept_here"] = len(kept)
        record["kept_refused"] = [k.get("refused") for k in kept]
        record["answers_kept_here"] = sum(len(json.loads(s["body"])) for k in kept for s in k.get("steps", [])
                                          if s.get("method") == "POST")
        text = run.walk(told, "after")
        record["notices_at_the_start_after"] = notices_told(text, "A save was refused")
        record["kept_after"] = len(kept_entries())
    finally:
        run.close()
    return record


def card_lines(text):
    lines = [line[len("Tessaly driver:   "):] for line in text.splitlines() if line.startswith("Tessaly driver:   ")]
    return [line for line in lines if "computer" in line or "kept" in line.lower() or line in ("Wait", "Close now")]


def quit_over_save(run, record, steps, name, timeout=60):
    """A test saved at its 25 % break, then SIGTERM while the save is on its way and the driver's
    steps after it (they act on the quit's card): the card's lines, or None when the walk did not
    get there. record takes the time from the signal to the program's end."""
    program = run.start(mqs.SAVE + "wait 500\nmark ending\n" + steps + "wait 120000\n", name)
    if not program.wait_for("Tessaly driver: mark ending", 240):
        record["error"] = program.text()[-400:]
        program.close()
        return None
    asked = mqs.now_ms()
    program.process.send_signal(signal.SIGTERM)
    ended = program.end_time(timeout)
    record["quit_ms"] = None if ended is None else ended - asked
    lines = card_lines(program.text().split("Tessaly driver: mark ending", 1)[1])
    program.close()
    return lines


def case_unkept(args, display, folder, way, number):
    if way != "full":  # full: a folder on a full disk, which root has mounted and filled
        clear_unsent()
    if way == "read-only":
        UNSENT.mkdir(parents=True)
        os.chmod(UNSENT, 0o555)
    elif way == "file":
        UNSENT.parent.mkdir(parents=True, exist_ok=True)
        UNSENT.write_text("not a folder", encoding="utf-8")
    elif way == "link":  # a link to a folder that is not there
        UNSENT.parent.mkdir(parents=True, exist_ok=True)
        UNSENT.symlink_to(UNSENT.parent / "gone" / "unsent")
    mqs.sign_in(A[0])
    run = Run(args, display, folder, {"rules": [{"method": "POST", "path": ANSWERS, "late": 30, "times": -1}]})
    record = {"case": "unkept", "way": way, "run": number}
    try:
        lines = quit_over_save(run, record, "wait 1500\ntexts\n", "unkept")
        if lines is None:
            return record
        record["card"] = lines
        record["says_stays_here"] = any("stays on this computer" in line for line in lines)
        record["says_not_kept"] = any("could not be kept" in line for line in lines)
        record["kept_here"] = len(kept_entries()) if UNSENT.is_dir() else 0
    finally:
        run.close()
        if way != "full":
            clear_unsent()
    return record


def case_wait(args, display, folder, way, number):
    clear_unsent()
    UNSENT.mkdir(parents=True)
    os.chmod(UNSENT, 0o555)
    mqs.sign_in(A[0])
    rule = {"method": "POST", "path": ANSWERS, "late": 12, "times": -1}
    if way == "fails":
        rule["status"] = 503
    run = Run(args, display, folder, {"rules": [rule]})
    record = {"case": "wait", "way": way, "run": number}
    try:
        record["card"] = quit_over_save(run, record, "wait 1500\ntexts\nclick Wait\nwait 800\ntexts\n", "wait", 120)
        record["answers_on_service"] = len(run.heard())
    finally:
        run.close()
        clear_unsent()
    return record


def case_instances(args, display, folder, number):
    record = {"case": "instances", "run": number}
    run = kept_save_run(args, display, folder, record)
    try:
        run.set_control({"rules": [{"method": "POST", "path": ANSWERS, "late": 8, "times": -1}]})
        before = len(run.log())
        programs = [run.start(mqs.START + "mark ready\nwait 120000\n", f"instance-{i}") for i in (1, 2)]
        for program in programs:
            program.wait_for("Tessaly driver: mark ready", 90)
        wait_until(lambda: not kept_entries() and len(run.heard()) > 0, 60)
        time.sleep(12)  # a second send of the same answers would have arrived by now
        for program in programs:
            program.process.send_signal(signal.SIGTERM)
        for program in programs:
            program.end_time()
            program.close()
        record["answer_uploads"] = sum(1 for e in run.log()[before:]
                                       if e.get("event") == "arrived" and e["method"] == "POST" and ANSWERS in e["path"])
        record["answers_on_service"] = len(run.heard())
        record["kept_at_end"] = len(kept_entries())
    finally:
        run.close()
    return record


def home_bytes():
    total = 0
    for root, _, files in os.walk(pathlib.Path.home()):
        for name in files:
            try:
                total += os.lstat(os.path.join(root, name)).st_size
            except OSError:
                pass
    return total


def cpu_seconds(pid):
    try:
        fields = pathlib.Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    except (OSError, IndexError, ValueError):
        return None


def case_offline(args, display, folder, number):
    record = {"case": "offline", "run": number, "seconds": args.offline_seconds}
    run = kept_save_run(args, display, folder, record)
    try:
        run.set_control({"rules": [{"absent": True, "times": -1}]})
        before = len(run.log())
        program = run.start(mqs.START + "mark ready\nwait 100000000\n", "offline")
        program.wait_for("Tessaly driver: mark ready", 90)
        started, grown_from = time.time(), home_bytes()
        per_minute, cpu = [], []
        while time.time() - started < args.offline_seconds and program.process.poll() is None:
            time.sleep(60)
            per_minute.append(sum(1 for e in run.log()[before:] if e.get("event") == "arrived"))
            cpu.append(cpu_seconds(program.process.pid))
            before = len(run.log())
        record["requests_each_minute"] = per_minute
        record["cpu_seconds_by_minute"] = cpu
        record["home_bytes_grown"] = home_bytes() - grown_from
        program.process.send_signal(signal.SIGTERM)
        program.end_time()
        program.close()
        record["kept_at_end"] = len(kept_entries())
    finally:
        run.close()
    return record


# The notices an earlier run left (a refusal) are read and answered first, as a listener does.
RESUME_START = """pace 100
expect:30 {top_nav_take_new_test}
wait 2000
notices 3000
expect:30 Later
click Later
expect-gone Later
"""

# From the 25 % break to the test's end, as the quit walks finish a test (their first press of
# the break's resume left out: the resumed test starts there).
FINISH_FROM_RESUME = ("expect:30 {test_button_heard}\nclick tessaly.test.controlsBar.centerToggle\n"
                      + mqs.FINISH[len(mqs.TO_BREAK):].split("\n", 1)[1] + "wait 4000\n")


def press_where(program, display, text, timeout=120):
    """Waits for the driver to tell where TEXT stands, then presses it there with a real X click
    (xdotool, through the display server, as a hand does); whether it did."""
    line = f"Tessaly driver: where {text} = "
    if not program.wait_for(line, timeout):
        return False
    area = program.text().split(line, 1)[1].splitlines()[0].split()
    if area[0] == "none":
        return False
    x, y, w, h = (int(v) for v in area[:4])
    at = [str(x + w // 2), str(y + h // 2)]
    env = {"DISPLAY": display.name, "PATH": "/usr/bin:/bin", "HOME": str(pathlib.Path.home())}
    mqs.subprocess.run(["xdotool", "mousemove", "--sync", at[0], at[1]], env=env, check=False)
    time.sleep(0.2)
    mqs.subprocess.run(["xdotool", "click", "1"], env=env, check=False)
    return True


def answers_by_ear(heard):
    ears = {}
    for a in heard:
        ears.setdefault(str(a.get("ear")).lower(), set()).add(a.get("frequency"))
    return {ear: sorted(f) for ear, f in ears.items()}


def resume_and_finish(run, display, record, missing_box, start=None):
    """The next start: Resume pressed by a real X click, the box of missing answers answered "Go
    on without them" by one when it shows, the test finished."""
    script = (start or RESUME_START) + "expect:60 Resume\nwhere Resume\n"
    if missing_box:
        script += "expect:90 {resume_missing_answers_title}\ntexts\nwhere {resume_missing_answers_go_on}\n"
    script += "expect:90 Begin Test\nclick Begin Test\n" + FINISH_FROM_RESUME
    program = run.start(script + "close\n", "resumed")
    record["resume_pressed"] = press_where(program, display, "Resume")
    if missing_box:
        record["told_before_going_on"] = press_where(program, display, "{resume_missing_answers_go_on}")
    program.wait_for("Tessaly driver: script finished", 600)
    program.end_time(90)
    text = program.text()
    program.close()
    if missing_box:
        shown = [line[len("Tessaly driver:   "):] for line in text.splitlines() if line.startswith("Tessaly driver:   ")]
        record["box"] = [line for line in shown if "missing" in line or "refused" in line][:2]
    record["finished"] = "Tessaly driver: FAIL" not in text and "script finished" in text
    if "Tessaly driver: FAIL" in text:
        record["error"] = text[text.index("Tessaly driver: FAIL"):][:300]
    return text


def held_record(run, record):
    test = run.service.tests().get("1001", {})
    record["completed"] = test.get("record", {}).get("is_completed")
    record["held_of_carried"] = every_answer_held(run)
    record["answers_on_service"] = len(run.heard())
    record["by_ear"] = answers_by_ear(run.heard())
    record["kept_at_end"] = len(kept_entries())
    record["kept_refused_at_end"] = [k.get("refused") for k in kept_entries()]


def case_refused_resume(args, display, folder, status, way, number):
    clear_unsent()
    mqs.sign_in(A[0])
    run = Run(args, display, folder)
    record = {"case": "refusedresume", "status": status, "way": way, "run": number}
    refuse = {"rules": [{"method": "POST", "path": ANSWERS, "status": status, "times": -1}]}
    try:
        run.set_control(refuse)
        run.walk(mqs.SAVE + "wait 1500\n", "first")
        record["kept_after_first"] = [(k.get("refused"), k.get("next")) for k in kept_entries()]
        record["answers_refused_at_first"] = len(run.posted_answers())
        # "stays": the resend at the resume is refused again (the later saves are not).
        again = {"rules": [{"method": "POST", "path": ANSWERS, "status": status, "times": 1}]}
        run.set_control({} if way == "passes" else again)
        resume_and_finish(run, display, record, missing_box=(way == "stays"))
        held_record(run, record)
    finally:
        run.close()
    return record


def case_stranded(args, display, folder, way, number):
    clear_unsent()
    mqs.sign_in(A[0])
    run = Run(args, display, folder, {"profile_without_id": True, "rules": [absent("POST")]})
    record = {"case": "stranded", "way": way, "run": number}
    renamed = "a.renamed@example.org"
    try:
        run.walk(mqs.SAVE + "wait 1500\n", "first")
        kept = kept_entries()
        record["kept_after_first"] = len(kept)
        record["kept_account"] = [(k.get("account"), k.get("account_id"), k.get("account_proven")) for k in kept]
        # The account's e-mail changes on the service; its profile still names no id.
        control = {"profile_without_id": True, "emails": {str(A[2]): renamed}}
        if way == "same-session":
            run.set_control(control)
            resume_and_finish(run, display, record, missing_box=False)
        else:
            # The session has ended meanwhile: the listener signs in again, with the new address,
            # through the window (a new token, whose account only the service's word binds).
            mqs.sign_in(A[0], expired=True)
            run.set_control(dict(control, expired=["quit-token"]))
            before = len(run.log())
            resume_and_finish(run, display, record, missing_box=False,
                              start=SIGNED_OUT_START + sign_in_steps((renamed, A[1], A[2])) + "key escape\nwait 1000\n")
            record["answers_under_new_token"] = sum(
                1 for e in run.log()[before:] if e.get("event") == "arrived" and e["method"] == "POST"
                and ANSWERS in e["path"] and e.get("auth", "").startswith("tok-1-"))
        held_record(run, record)
    finally:
        run.close()
    return record


def case_late(args, display, folder, number):
    """The service stores each answers' upload but answers it after its time-out (5 s in the run):
    the tries of the run, what the service holds, and how many it told apart as tries again."""
    clear_unsent()
    mqs.sign_in(A[0])
    run = Run(args, display, folder, {"rules": [{"method": "POST", "path": ANSWERS, "late": 8, "times": -1}]})
    record = {"case": "late", "run": number}
    try:
        run.walk(mqs.SAVE + "wait 90000\n", "late", timeout=400)
        log = run.log()
        record["answer_uploads"] = sum(1 for e in log if e.get("event") == "arrived" and e["method"] == "POST"
                                       and ANSWERS in e["path"])
        record["told_apart_as_tries_again"] = sum(1 for e in log if e.get("event") == "repeat")
        record["held"] = len(run.heard())
        record["held_of_carried"] = every_answer_held(run)
        record["kept_at_end"] = len(kept_entries())
    finally:
        run.close()
    return record


def case_read_only(args, display, folder, number):
    record = {"case": "readonly", "run": number}
    run = kept_save_run(args, display, folder, record)
    try:
        os.chmod(UNSENT, 0o555)
        run.set_control({})
        record["starts"] = []
        for start in (1, 2, 3):
            before = len(run.log())
            text = run.walk(RESUME_START + "wait 12000\ntexts\nnotices 3000\n", f"start-{start}")
            posts = sum(1 for e in run.log()[before:]
                        if e.get("event") == "arrived" and e["method"] == "POST" and ANSWERS in e["path"])
            lines = [line for line in text.splitlines() if line.startswith("Tessaly driver:   ")]
            record["starts"].append({
                "answer_uploads": posts,
                "held": len(run.heard()),
                "home_says_waiting": any("waiting to be sent" in line for line in lines),
                "home_says_not_yet_sent": any("not yet sent" in line for line in lines),
                "notices": [line.split("notice ", 1)[1][:80] for line in text.splitlines()
                            if line.startswith("Tessaly driver: notice ")],
                "files_left": len(list(UNSENT.glob("save-*.json"))),
            })
        record["held_of_carried"] = every_answer_held(run)
    finally:
        run.close()
        clear_unsent()
    return record


def case_signal(args, display, folder, number, second="TERM"):
    clear_unsent()
    mqs.sign_in(A[0])
    run = Run(args, display, folder, {"rules": [{"method": "POST", "path": ANSWERS, "late": 30, "times": -1}]})
    record = {"case": "signal", "signal": "SIG" + second, "run": number}
    try:
        program = run.start(mqs.SAVE + "wait 500\nmark ending\nwait 120000\n", "signal")
        if not program.wait_for("Tessaly driver: mark ending", 240):
            record["error"] = program.text()[-400:]
            program.close()
            return record
        program.process.send_signal(signal.SIGTERM)
        time.sleep(1.0)  # the card shows, the save on its way
        record["running_after_first"] = program.process.poll() is None
        asked = mqs.now_ms()
        program.process.send_signal(getattr(signal, "SIG" + second))
        ended = program.end_time()
        record["second_signal_to_end_ms"] = None if ended is None else ended - asked
        program.close()
        record["kept_here"] = len(kept_entries())
    finally:
        run.close()
    return record


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--application", default=str(mqs.ROOT / "build/bin/Tessaly"))
    parser.add_argument("--stimuli", default=str(mqs.ROOT / "build/bin/tessaly-install-stimuli"))
    parser.add_argument("--cases", default="accounts,resume,statuses,refusals,unkept,wait,instances,signal")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--resume-ways", default="failed,slow,unsent")
    parser.add_argument("--statuses", default="500,502,503,504,429,408")
    parser.add_argument("--unkept-ways", default="read-only,file,link")
    parser.add_argument("--requests", default="POST,PUT")
    parser.add_argument("--wheres", default="next start,quit")
    parser.add_argument("--signal-runs", type=int, default=5)
    parser.add_argument("--wait-ways", default="late,fails")
    parser.add_argument("--offline-seconds", type=int, default=600)
    parser.add_argument("--second-signals", default="TERM", help="the second signals to send, e.g. TERM,INT,HUP")
    parser.add_argument("--refusal-statuses", default="403,409")
    parser.add_argument("--refusal-ways", default="passes,stays")
    parser.add_argument("--stranded-ways", default="same-session,new-sign-in")
    parser.add_argument("--port", type=int, default=18790)
    parser.add_argument("--display", type=int, help="the number of the virtual display to start (a free one when left out)")
    parser.add_argument("--out", default="kept-saves.jsonl")
    args = parser.parse_args()

    folder = pathlib.Path(f"/tmp/measure-kept-saves-{os.getuid()}")
    folder.mkdir(exist_ok=True)
    mqs.subprocess.run([args.stimuli, "--seconds", "1"], stdout=mqs.subprocess.DEVNULL,
                       stderr=mqs.subprocess.DEVNULL, check=True)
    display = mqs.Display(args.display)
    out = open(args.out, "w", encoding="utf-8")
    results = []

    def told(record):
        results.append(record)
        out.write(json.dumps(record) + "\n")
        out.flush()
        print(json.dumps(record), flush=True)

    cases = args.cases.split(",")
    try:
        for number in range(1, args.runs + 1):
            if "accounts" in cases:
                told(case_accounts(args, display, folder, number))
            if "resume" in cases:
                for way in args.resume_ways.split(","):
                    told(case_resume(args, display, folder, way, number))
        if "statuses" in cases:
            for status in [int(s) for s in args.statuses.split(",")]:
                for method in args.requests.split(","):
                    for where in args.wheres.split(","):
                        told(case_status(args, display, folder, status, method, where, 1))
        if "refusals" in cases:
            for status in (403, 404):
                for method in args.requests.split(","):
                    told(case_refusal(args, display, folder, status, method, 1))
        if "unkept" in cases:
            for way in args.unkept_ways.split(","):
                told(case_unkept(args, display, folder, way, 1))
        if "instances" in cases:
            for number in range(1, args.runs + 1):
                told(case_instances(args, display, folder, number))
        if "offline" in cases:
            told(case_offline(args, display, folder, 1))
        if "wait" in cases:
            for way in args.wait_ways.split(","):
                told(case_wait(args, display, folder, way, 1))
        for number in range(1, args.runs + 1):
            if "refusedresume" in cases:
                for status in [int(x) for x in args.refusal_statuses.split(",")]:
                    for way in args.refusal_ways.split(","):
                        if way == "stays" and status == 409:
                            continue  # a conflict that stays is not final: kept, and sent with the later saves
                        told(case_refused_resume(args, display, folder, status, way, number))
            if "stranded" in cases:
                for way in args.stranded_ways.split(","):
                    told(case_stranded(args, display, folder, way, number))
            if "readonly" in cases:
                told(case_read_only(args, display, folder, number))
            if "late" in cases:
                told(case_late(args, display, folder, number))
        if "signal" in cases:
            for second in args.second_signals.split(","):
                for number in range(1, args.signal_runs + 1):
                    told(case_signal(args, display, folder, number, second))
    finally:
        display.close()
        out.close()

    print("\nsummary")
    for second in args.second_signals.split(","):
        signals = [r["second_signal_to_end_ms"] for r in results
                   if r.get("signal") == "SIG" + second and r.get("second_signal_to_end_ms") is not None]
        if signals:
            print(f"second SIG{second} to the end: median {statistics.median(signals)} ms, max {max(signals)} ms, "
                  f"{len(signals)} runs")
    for r in results:
        if r["case"] in ("accounts", "resume", "statuses"):
            held, carried = r.get("held_of_carried", (0, 0))
            print(f"{r['case']} {r.get('way', '')}{r.get('status', '')} {r.get('request', '')} {r.get('where', '')} "
                  f"run {r['run']}: {held} of {carried} answers sent are on the service, kept at the end "
                  f"{r.get('kept_at_end')}" + (f", with B's token on A's test {r['a_test_touched_with_b_token']}"
                                                if r["case"] == "accounts" else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())
