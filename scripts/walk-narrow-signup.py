#!/usr/bin/env python3
"""Walks the landing page's sign-up form in a narrow window as a listener would, every press a real
X event (xdotool) on the running window, against a local stand-in service
(scripts/stand-in-service.py) whose log says what reached it.

    runuser -u USER -- env -i HOME=/home/USER PATH=/usr/bin:/bin \\
        python3 scripts/walk-narrow-signup.py --application build/bin/Tessaly --display 131 \\
        --port 18301 --out /tmp/narrow-signup [--runs 2] [--wide 700]

Run it as an ordinary user with a real home whose stimuli are installed (tessaly-install-stimuli):
it signs that home out (the terms accepted, as after a first start), starts a virtual display of
its own with a window manager, and for each run:
  - sizes the window to 420 by 800 (xdotool windowsize), presses the account tab at its foot, SIGN
    IN on the account page, then the card's CREATE ACCOUNT;
  - notes where the password rules and SIGN UP lie on the screen, and whether the rules lie
    inside the window (seen without scrolling);
  - turns the wheel over the form, notes how far SIGN UP moved up, and turns it back;
  - types a name, an e-mail and "abc" twice into the form, presses SIGN UP, and counts the sign-up
    requests that reached the service (none is right) and whether a box answered;
  - types a password that keeps the rules ("Abcdefg1") and presses SIGN UP again: one request
    must reach the service (the log sees what is sent);
  - sizes the window to the --wide width and writes a screenshot of the sign-up page there.
With --width W --landing-only it sizes the window to W by 800 from the start and writes the
sign-up page's first screen there (the hero above or beside the card), for it to be looked at.
Screenshots of every step go to --out; one JSON line per run is printed and written there.
"""

import argparse
import json
import os
import pathlib
import re
import shutil
import subprocess
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
PRODUCT = pathlib.Path.home() / "Music/corvane/product/TESSALY"
REGISTER = "authentication/auth/register/"

SCRIPT = """pace 100
expect:60 AUDIO SETTINGS
mark home shown
wait 6000
where tessaly.button.productTabAccount
where ACCOUNT
mark account located
wait 5000
where SIGN IN
mark sign in located
wait 5000
where EMAIL
mark login located
wait 5000
where FULL NAME
where EMAIL
where PASSWORD
where CONFIRM PASSWORD
where PASSWORD REQUIREMENTS:
where SIGN UP
mark form located
wait 6000
where SIGN UP
mark after wheel
wait 5000
where FULL NAME
where EMAIL
where PASSWORD
where CONFIRM PASSWORD
where SIGN UP
mark typing located
wait 9000
where SIGN UP
mark press 1
wait 9000
where PASSWORD
where CONFIRM PASSWORD
mark retype
wait 9000
where SIGN UP
mark press 2
wait 9000
where CREATE ACCOUNT
mark choice located
wait 20000
close
"""


def run(command, **kwargs):
    return subprocess.run(command, check=False, capture_output=True, text=True, **kwargs)


class Display:
    def __init__(self, number):
        self.name = f":{number}"
        self.env = {"DISPLAY": self.name, "HOME": str(pathlib.Path.home()), "PATH": "/usr/bin:/bin"}
        self.server = subprocess.Popen(["Xvfb", self.name, "-screen", "0", "1280x1000x24", "-nolisten", "tcp"],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1.0)
        if self.server.poll() is not None:
            sys.exit(f"no display {self.name}")
        self.manager = subprocess.Popen(["openbox"], env=self.env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        time.sleep(1.0)

    def xdotool(self, *arguments):
        return run(["xdotool", *[str(a) for a in arguments]], env=self.env)

    def shot(self, path):
        run(["import", "-window", "root", str(path)], env=self.env)

    def close(self):
        for process in (self.manager, self.server):
            process.terminate()
            process.wait()


class Service:
    def __init__(self, port, folder):
        self.log = folder / "service.jsonl"
        if self.log.exists():
            self.log.unlink()
        self.process = subprocess.Popen([sys.executable, str(ROOT / "scripts/stand-in-service.py"), "--port",
                                         str(port), "--log", str(self.log)],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(0.5)

    def requests(self, part):
        found = []
        try:
            for line in self.log.read_text(encoding="utf-8").splitlines():
                entry = json.loads(line)
                if entry.get("event") == "arrived" and part in entry.get("path", ""):
                    found.append(entry)
        except (OSError, ValueError):
            pass
        return found

    def close(self):
        self.process.terminate()
        self.process.wait()


class Program:
    def __init__(self, application, display, port, folder, number):
        self.script = folder / f"script-{number}.txt"
        self.script.write_text(SCRIPT, encoding="utf-8")
        self.output = folder / f"program-{number}.out"
        env = dict(display.env, TESSALY_API_BASE_URL=f"http://127.0.0.1:{port}/",
                   TESSALY_TEST_SCRIPT=str(self.script))
        self.out = open(self.output, "w", encoding="utf-8")
        self.process = subprocess.Popen([application], env=env, stdout=self.out, stderr=subprocess.STDOUT)

    def text(self):
        return self.output.read_text(encoding="utf-8", errors="replace")

    def wait_for(self, line, timeout=60):
        until = time.time() + timeout
        while time.time() < until:
            if line in self.text():
                return True
            if self.process.poll() is not None:
                break
            time.sleep(0.05)
        return line in self.text()

    def where(self, what, after=""):
        """The last area the driver gave for what (after the mark given): (x, y, w, h) or None."""
        text = self.text()
        if after:
            text = text[text.rfind(f"Tessaly driver: mark {after}"):] if f"mark {after}" in text else ""
        found = re.findall(rf"Tessaly driver: where {re.escape(what)} = (-?\d+) (-?\d+) (\d+) (\d+)", text)
        return tuple(int(v) for v in found[-1]) if found else None

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(20)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.out.close()


def window_of(display, pid):
    for _ in range(100):
        found = display.xdotool("search", "--sync", "--onlyvisible", "--pid", pid).stdout.split()
        if found:
            return found[-1]
        time.sleep(0.1)
    return None


def geometry(display, window):
    out = display.xdotool("getwindowgeometry", window).stdout
    size = re.search(r"Geometry: (\d+)x(\d+)", out)
    place = re.search(r"Position: (-?\d+),(-?\d+)", out)
    return (int(place.group(1)), int(place.group(2)), int(size.group(1)), int(size.group(2))) if size and place else None


def click(display, x, y):
    display.xdotool("mousemove", "--sync", x, y)
    time.sleep(0.15)
    display.xdotool("click", 1)
    time.sleep(0.4)


def centre(area, dy=0):
    x, y, w, h = area
    return x + w // 2, y + h // 2 + dy


def field_at(area):
    """Where to click a form's field, given what the driver found for its name: the field itself
    (34 px high, its placeholder reads the name), or its label, the field under it (the label's
    18 px row, 2 px, then the field's 34 px)."""
    x, y, w, h = area
    return (x + 60, y + h // 2) if h >= 30 else (x + 60, y + h + 2 + 17)


def press_when(display, program, mark, what, after, record):
    """Once the driver has passed the mark, clicks what it last found (after the mark given)."""
    if not program.wait_for(f"Tessaly driver: mark {mark}", 30):
        record["failed"] = f"{what} not located at {mark}"
        return False
    click(display, *centre(program.where(what, after=after)))
    return True


def press_sign_up(display, program, service, mark, after, record, picture):
    """SIGN UP pressed once the driver has found it again: a picture of what answered, the box
    answered (Return presses the button the keyboard is at), and the sign-up requests the service
    has seen so far (None where SIGN UP was not found)."""
    if not press_when(display, program, mark, "SIGN UP", after, record):
        return None
    time.sleep(2.5)
    display.shot(picture)
    sent = len(service.requests(REGISTER))
    display.xdotool("key", "Return")
    time.sleep(0.8)
    return sent


def type_text(display, text):
    display.xdotool("type", "--delay", 40, text)
    time.sleep(0.3)


def one_run(args, display, folder, number):
    record = {"run": number}
    # Signed out with the terms accepted; the window's and the device's settings as on a first start.
    shutil.rmtree(PRODUCT / "state", ignore_errors=True)
    store = pathlib.Path.home() / ".local/share/tessaly/session_tokens.json"
    if store.exists():
        store.unlink()
    (PRODUCT / "data").mkdir(parents=True, exist_ok=True)
    (PRODUCT / "data/token_data.json").write_text(json.dumps({"termsAccepted": True, "cloudSyncMode": True}),
                                                  encoding="utf-8")
    service = Service(args.port, folder)
    program = Program(args.application, display, args.port, folder, number)
    try:
        if not program.wait_for("Tessaly driver: mark home shown", 90):
            record["failed"] = "no home"
            return record
        window = window_of(display, program.process.pid)
        display.xdotool("windowsize", "--sync", window, args.width, 800)
        time.sleep(1.0)
        record["window"] = geometry(display, window)
        if not program.wait_for("Tessaly driver: mark account located", 30):
            record["failed"] = "ACCOUNT not located"
            return record
        # The narrow window's account tab at its foot (a wider one's ACCOUNT in its guide column),
        # then SIGN IN on its page, then the card's tab.
        click(display, *centre(program.where("tessaly.button.productTabAccount") or program.where("ACCOUNT")))
        if not program.wait_for("Tessaly driver: mark sign in located", 30):
            record["failed"] = "SIGN IN not located"
            return record
        click(display, *centre(program.where("SIGN IN")))
        if not program.wait_for("Tessaly driver: mark login located", 30):
            record["failed"] = "the login card not located"
            return record
        # The card's tab strip is painted, not made of components: its CREATE ACCOUNT tab stands
        # 38 px above the login form's EMAIL label and 55 px right of its start (the card's layout).
        email = program.where("EMAIL")
        click(display, email[0] + 55, email[1] - 38)
        if not program.wait_for("Tessaly driver: mark form located", 30):
            record["failed"] = "the form not located"
            return record
        time.sleep(0.5)
        display.shot(folder / f"run{number}-1-form-{args.width}x800.png")
        x0, y0, w0, h0 = record["window"]
        rules = program.where("PASSWORD REQUIREMENTS:")
        sign_up = program.where("SIGN UP")
        record["rules"] = rules
        record["sign_up"] = sign_up
        record["rules_inside_window"] = bool(rules) and rules[1] >= y0 and rules[1] + rules[3] <= y0 + h0
        record["rules_above_sign_up"] = bool(rules and sign_up) and rules[1] + rules[3] <= sign_up[1]
        if args.landing_only:
            record["done"] = True
            return record

        # The wheel over the form: four turns down, then the driver tells where SIGN UP went.
        labels = {name: program.where(name) for name in ("FULL NAME", "EMAIL", "PASSWORD", "CONFIRM PASSWORD")}
        over = (labels["EMAIL"][0] + 40, labels["EMAIL"][1])
        display.xdotool("mousemove", "--sync", *over)
        for _ in range(4):
            display.xdotool("click", 5)
            time.sleep(0.15)
        time.sleep(0.5)
        display.shot(folder / f"run{number}-2-after-wheel.png")
        if not program.wait_for("Tessaly driver: mark after wheel", 30):
            record["failed"] = "no position after the wheel"
            return record
        moved = program.where("SIGN UP", after="form located")
        record["sign_up_after_wheel"] = moved
        record["wheel_scrolled_px"] = sign_up[1] - moved[1] if moved and sign_up else None
        for _ in range(12):
            display.xdotool("click", 4)
            time.sleep(0.15)
        if not program.wait_for("Tessaly driver: mark typing located", 30):
            record["failed"] = "the fields not located again"
            return record
        fields = {name: program.where(name, after="after wheel")
                  for name in ("FULL NAME", "EMAIL", "PASSWORD", "CONFIRM PASSWORD")}
        sign_up = program.where("SIGN UP", after="after wheel")

        # The form filled with a password that breaks the rules, then SIGN UP. A focused field
        # scrolls the narrow page (it stands a third down), so the keyboard goes from field to field
        # with Tab, and SIGN UP is found again once the typing is done.
        click(display, *field_at(fields["FULL NAME"]))
        for text in ("Nina Tester", "nina@example.org", "abc", "abc"):
            type_text(display, text)
            display.xdotool("key", "Tab")
            time.sleep(0.3)
        display.shot(folder / f"run{number}-3-typed-abc.png")
        before = len(service.requests(REGISTER))
        sent = press_sign_up(display, program, service, "press 1", "typing located", record,
                       folder / f"run{number}-4-abc-refused.png")
        if sent is None:
            return record
        record["register_requests_after_abc"] = sent - before

        # A password that keeps them: it is sent (the log sees what reaches the service).
        if not program.wait_for("Tessaly driver: mark retype", 30):
            record["failed"] = "the password fields not located again"
            return record
        click(display, *field_at(program.where("PASSWORD", after="press 1")))
        display.xdotool("key", "ctrl+a")
        type_text(display, "Abcdefg1")
        display.xdotool("key", "Tab")
        display.xdotool("key", "ctrl+a")
        type_text(display, "Abcdefg1")
        sent = press_sign_up(display, program, service, "press 2", "retype", record, folder / f"run{number}-5-valid-sent.png")
        if sent is None:
            return record
        record["register_requests_after_valid"] = sent - before

        # The page at the wide width: the choice page and the sign-up page again.
        display.xdotool("windowsize", "--sync", window, args.wide, 800)
        time.sleep(1.5)
        record["wide_window"] = geometry(display, window)
        display.shot(folder / f"run{number}-6-signup-{args.wide}.png")
        program.wait_for("Tessaly driver: mark choice located", 60)
        record["done"] = True
        return record
    finally:
        program.close()
        service.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--application", required=True)
    parser.add_argument("--display", type=int, required=True)
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--runs", type=int, default=2)
    parser.add_argument("--wide", type=int, default=700)
    parser.add_argument("--width", type=int, default=420, help="the window's width for the walk")
    parser.add_argument("--landing-only", action="store_true",
                        help="only the sign-up page's first screen at --width, for its picture")
    args = parser.parse_args()
    folder = pathlib.Path(args.out)
    folder.mkdir(parents=True, exist_ok=True)
    display = Display(args.display)
    records = []
    try:
        for number in range(1, args.runs + 1):
            record = one_run(args, display, folder, number)
            print(json.dumps(record), flush=True)
            records.append(record)
    finally:
        display.close()
    with open(folder / "runs.jsonl", "w", encoding="utf-8") as out:
        for record in records:
            out.write(json.dumps(record) + "\n")
    good = sum(1 for r in records if r.get("done") and r.get("rules_inside_window") and r.get("rules_above_sign_up")
               and (args.landing_only or ((r.get("wheel_scrolled_px") or 0) > 0
                                          and r.get("register_requests_after_abc") == 0
                                          and r.get("register_requests_after_valid") == 1)))
    said = "the rules seen above SIGN UP" if args.landing_only else \
        "rules seen, the wheel scrolled, abc refused before sending, a valid one sent"
    print(f"{good} of {len(records)} runs: {said}")
    return 0 if good == len(records) else 1


if __name__ == "__main__":
    sys.exit(main())
