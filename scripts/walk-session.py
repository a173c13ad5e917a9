#!/usr/bin/env python3
"""Walks what becomes of the listener's sign-in over a start, a locked keyring, two windows renewing
one session and minutes of use, against the local stand-in service (scripts/stand-in-service.py,
with short-lived access tokens and refresh tokens it rotates at each use and refuses when used
twice), with real X input (xdotool) on the running programs; the programs' test driver only reads
the screen (its `follow` step: the walk writes `where`, `expect`, `texts` and `notices` steps to it
and reads what they print) and never presses.

    python3 scripts/walk-session.py --user ssa --display 160 --port 18601 \\
        --cases start,startrefused,keyringrun,keyringstart,instances,plugin,use,signin \\
        [--runs N] [--minutes 10] [--build build] [--folder /tmp/walk-session] [--out session.jsonl]

Run it as root: each program runs as the ordinary user --user with its real home (runuser, env -i),
on virtual displays of its own (--display and the next ones), its keyring (gnome-keyring) on a
session bus of that user's own, made anew (~/.local/share/keyrings) and unlocked at the start of
each run. The walk signs in through the
window as the stand-in's listener (EMAIL, PASSWORD) and seeds one test of the account (TEST). The
user's sounds are to be installed with their high rates (tessaly-install-stimuli --high-rates), so
that no start offers them in a box over the window.

Cases (each run prints one JSON line; a summary follows):
  start         signed in through the window, the service then refuses the stored access token
                (every access token issued before then, as after a new signing key; the refresh
                token still good), a start: the list shows the account's test and ACCOUNT reads
                "LOG IN STATUS: LOGGED IN"; the service's log: one refresh, no reuse, no 401 left.
  startrefused  the same with the refresh refused too: "Signed out" told once, the stored tokens
                cleared, and the start after tells nothing and is signed out.
  keyringrun    signed in, the keyring's login collection locked by a foreign client (dbus-send
                Secret.Service.Lock), then the list's refresh pressed across the access token's
                expiry and the renewal it brings: still signed in, the list true; unlocked again,
                the keyring holds the session's newest tokens.
  keyringrungone  the same with the keyring's daemon crashed (its bus stays and brings it back
                locked at the program's next call) in place of the lock.
  keyringstart  signed in, quit, the collection locked, a start: the notice says the keyring is
                locked; unlocked, the window signs in by itself (the time it took).
  keyringgone   the same with the keyring's daemon crashed (its bus stays) before the start, which
                the bus brings back with the collection locked at the program's first call.
  logoutgone    signed in, the keyring's daemon crashed (its bus brings it back locked), LOGOUT
                pressed: the window tells that the sign-in could not be removed from the keyring
                yet, reads LOGGED OUT, sends nothing more with the session's tokens; unlocked, both
                token items are gone from the keyring within seconds, and a start after is
                signed out with nothing to tell.
  logoutlocked  two programs signed in (one home), the collection locked, LOGOUT in the first: told
                there, the second follows the sign-out though it cannot read the keyring; unlocked,
                the items go and neither signs in again.
  keyringquit   signed in, the collection locked, a renewal while it is locked, quit before the
                unlock (the renewed tokens go with the program), unlocked, a start: "Signed out"
                told once, nothing stored.
  startdown     signed in, quit, past the access token's expiry the service down (503), a start: the
                list says the tests could not be loaded, nothing says "Signed out"; the service
                back, the window lists the test by itself, LOGGED IN.
  startstall    the same with the service stalled (SIGSTOP: connections taken, nothing answered)
                5 to 20 s from just before the start, then resumed, against a service that
                revokes a reused refresh token's family: while it stalls the list never says "No
                saved tests yet" and ACCOUNT reads LOGGED IN; once it answers the window lists the
                test by itself, nothing says "Signed out", and no refresh token reached the
                service twice.
  instanceslocked  the same for --minutes with the keyring's collection locked once both are signed
                in: a window that loses the account's test says why (the "Keyring locked" notice,
                never "No saved tests yet"), and once unlocked both list it again, the notice gone.
  instances     two instances of the program (one home, two displays), each pressing its list's
                refresh at the same moment just after every access token's expiry, for --minutes,
                against a service that ends the whole sign-in on a reused refresh token and answers a
                refresh --refresh-late seconds late (0.3), as over a real network: never
                signed out (the account's test listed by both throughout, ACCOUNT LOGGED IN at the
                end), and no refresh token seen twice (the service's log).
  plugin        the same with the program and the plug-in in the suite's host (tessaly-list-host),
                the plug-in's refresh pressed at its place in the host's window.
  use           --minutes of use of one window: the list's refresh, a test to its 25 % break and its
                save, the ACCOUNT sheet opened and closed, over and over: no request the service got
                carried a token that was expired, replaced by a renewal, revoked or refused.
  signin        the program and the plug-in in the suite's host, both signed out; a sign-in in the
                program: the time from its SIGN IN press to the plug-in's list showing the
                account's test.
"""

import argparse
import json
import os
import pathlib
import pwd
import re
import shutil
import signal
import statistics
import subprocess
import sys
import threading
import time
import importlib.util

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent
_spec = importlib.util.spec_from_file_location("measure_shared_list", HERE / "measure-shared-list.py")
shared_list = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(shared_list)
sys.path.insert(0, str(HERE))
import stand_in_client  # noqa: E402
EMAIL, PASSWORD = "quit@example.org", "quit-password"
TEST = "Morning"
KEYRING_PASSWORD = "walk-keyring"
LOGIN_COLLECTION = "/org/freedesktop/secrets/collection/login"
ACCESS_LIFETIME = 60
# The plug-in's editor at the top left of the host's display has neither the window's title bar nor
# its border: a control's place there is its place in the program's window less these.
EDITOR_IN_WINDOW = (4, 30)


def now_ms():
    return int(time.time() * 1000)


def frame(walk, name, displays=1, revoke_family=False):
    """A run's displays, its stand-in service and its keyring (emptied), the listener's program files
    as a first sign-in finds them."""
    shown = [Display(walk.args.display + i) for i in range(displays)]
    service = keyring = None
    try:
        service = Service(walk, name, revoke_family)
        keyring = Keyring(walk, name)
        walk.fresh_home()
        keyring.clear()
    except Exception:
        for part in [keyring, service] + shown:
            if part is not None:
                part.close()
        raise
    return shown, service, keyring


def close_all(windows, keyring, service, displays):
    """Ends a run's programs (the later first), its keyring, its service and its displays."""
    for window in windows:
        if window is not None:
            window.quit()
    keyring.close()
    service.close()
    for display in displays:
        display.close()


class Walk:
    """The user, the folder of the walk's files and the helpers every case shares."""

    def __init__(self, args):
        self.args = args
        self.user = pwd.getpwnam(args.user)
        self.home = pathlib.Path(self.user.pw_dir)
        self.folder = pathlib.Path(args.folder)
        self.folder.mkdir(parents=True, exist_ok=True)
        os.chmod(self.folder, 0o755)
        self.product = self.home / "Music/corvane/product/TESSALY"
        self.unlocker = self.folder / "keyring-unlock"
        subprocess.run(["gcc", "-O1", "-o", str(self.unlocker), str(HERE / "keyring-unlock.c")]
                       + subprocess.run(["pkg-config", "--cflags", "--libs", "gio-2.0"], capture_output=True,
                                        text=True, check=True).stdout.split(), check=True)
        os.chmod(self.unlocker, 0o755)

    def env(self, extra=None):
        env = {"HOME": str(self.home), "PATH": "/usr/bin:/bin", "USER": self.user.pw_name,
               "LOGNAME": self.user.pw_name}
        env.update(extra or {})
        return env

    def as_user(self, command, extra=None, **kwargs):
        words = [f"{k}={v}" for k, v in self.env(extra).items()]
        return ["runuser", "-u", self.user.pw_name, "--", "env", "-i"] + words + command

    def run_as_user(self, command, extra=None, **kwargs):
        return subprocess.run(self.as_user(command, extra), **kwargs)

    def fresh_home(self):
        """The listener's program files as a first sign-in finds them: no session, no token, no
        window place, no test kept here; the installed sounds stay."""
        for path in (self.product / "state", self.product / "data/tests", self.product / "data/unsent",
                     self.home / ".local/share/tessaly"):
            shutil.rmtree(path, ignore_errors=True)
        for name in ("token_data.json", "session.renewal.lock", "session.renewal.json", "saved-tests.changed"):
            path = self.product / "data" / name
            if path.exists():
                path.unlink()


class Keyring:
    """The user's own session bus with gnome-keyring's Secret Service on it, unlocked."""

    def __init__(self, walk, name):
        self.walk = walk
        # The walk's own keyring: made anew with its password at each run.
        shutil.rmtree(walk.home / ".local/share/keyrings", ignore_errors=True)
        self.runtime = walk.folder / f"{name}-runtime"
        shutil.rmtree(self.runtime, ignore_errors=True)
        self.runtime.mkdir()
        os.chown(self.runtime, walk.user.pw_uid, walk.user.pw_gid)
        os.chmod(self.runtime, 0o700)
        started = walk.run_as_user(["dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"],
                                   {"XDG_RUNTIME_DIR": str(self.runtime)}, capture_output=True, text=True,
                                   check=True).stdout.split("\n")
        self.address, self.bus_pid = started[0].strip(), int(started[1])
        self.daemon = subprocess.Popen(walk.as_user(["gnome-keyring-daemon", "--foreground", "--unlock",
                                                     "--components=secrets"], self.env()),
                                       stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.daemon.stdin.write(KEYRING_PASSWORD.encode())
        self.daemon.stdin.close()
        until = time.time() + 15
        while not self.answers():
            if time.time() > until:
                raise RuntimeError("the keyring did not start")
            time.sleep(0.2)

    def env(self):
        return {"DBUS_SESSION_BUS_ADDRESS": self.address, "XDG_RUNTIME_DIR": str(self.runtime)}

    def answers(self):
        return self.walk.run_as_user(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                                      "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                                      "string:org.freedesktop.secrets"], self.env(), capture_output=True,
                                     text=True).stdout.find("boolean true") >= 0

    def lock(self):
        """Locks the login collection as a keyring manager or an idle lock does: a foreign client.
        The Lock's answer names what it locked, and it is taken only once another new client reads
        the collection as locked and gets no secret of the token items; until then the walk waits
        (5 s at most, then the run fails as the walk's, never as the program's)."""
        answer = self.walk.run_as_user(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.secrets",
                                        "/org/freedesktop/secrets", "org.freedesktop.Secret.Service.Lock",
                                        f"array:objpath:{LOGIN_COLLECTION}"], self.env(), check=True,
                                       capture_output=True, text=True).stdout
        started = time.monotonic()
        while not self.reads_locked():
            if time.monotonic() - started > 5:
                raise RuntimeError("the walk's lock was not taken: the Lock answered "
                                   + " ".join(answer.split()) + ", and the collection still reads unlocked")
            time.sleep(0.05)
        self.lock_taken_ms = round((time.monotonic() - started) * 1000)
        self.lock_answer_named = LOGIN_COLLECTION in answer

    def reads_locked(self):
        """Whether a new client reads the login collection as locked and no token item's secret."""
        locked = self.walk.run_as_user(["gdbus", "call", "--session", "--dest", "org.freedesktop.secrets",
                                        "--object-path", LOGIN_COLLECTION, "--method",
                                        "org.freedesktop.DBus.Properties.Get", "org.freedesktop.Secret.Collection",
                                        "Locked"], self.env(), capture_output=True, text=True, timeout=10).stdout
        return "true" in locked and not self.item("access") and not self.item("refresh")

    def unlock(self):
        self.walk.run_as_user([str(self.walk.unlocker), LOGIN_COLLECTION], self.env(),
                              input=KEYRING_PASSWORD + "\n", text=True, check=True)

    def crash(self):
        """Ends the keyring's daemon at once (SIGKILL), as a crash does; its bus stays, and brings it
        back (locked, no password given) for the next program that asks for the Secret Service."""
        for pid in self.daemons():
            os.kill(pid, signal.SIGKILL)
        until = time.time() + 10
        while self.answers() and time.time() < until:
            time.sleep(0.1)

    def daemons(self):
        """The ids of the user's keyring daemons that serve this walk's bus (by its runtime folder)."""
        found = []
        listed = subprocess.run(["pgrep", "-u", self.walk.user.pw_name, "-x", "gnome-keyring-d"],
                                capture_output=True, text=True).stdout.split()
        for pid in listed:
            try:
                environ = pathlib.Path(f"/proc/{pid}/environ").read_bytes()
            except OSError:
                continue
            if f"XDG_RUNTIME_DIR={self.runtime}".encode() in environ.split(b"\0"):
                found.append(int(pid))
        return found

    def item(self, kind):
        """The token item's secret (empty when there is none or it is locked)."""
        return self.walk.run_as_user(["secret-tool", "lookup", "application", "tessaly", "token", kind], self.env(),
                                     capture_output=True, text=True, timeout=10).stdout

    def items(self):
        """How many token items the keyring holds, locked or not (its SearchItems, as a keyring
        manager lists them: no secret read, nothing unlocked)."""
        found = 0
        for kind in ("access", "refresh"):
            out = self.walk.run_as_user(["gdbus", "call", "--session", "--dest", "org.freedesktop.secrets",
                                         "--object-path", "/org/freedesktop/secrets", "--method",
                                         "org.freedesktop.Secret.Service.SearchItems",
                                         f"{{'application': 'tessaly', 'token': '{kind}'}}"], self.env(),
                                        capture_output=True, text=True, timeout=10).stdout
            found += out.count("/org/freedesktop/secrets/collection/")
        return found

    def unlock_until_no_items(self, seconds=20):
        """Unlocks the collection; the ms until it holds no token item (None: not within the time)."""
        self.unlock()
        unlocked = now_ms()
        until = time.time() + seconds
        while time.time() < until:
            if self.items() == 0:
                return now_ms() - unlocked
            time.sleep(0.2)
        return None

    def clear(self):
        for kind in ("access", "refresh"):
            self.walk.run_as_user(["secret-tool", "clear", "application", "tessaly", "token", kind], self.env())

    def close(self):
        end(self.daemon)
        # One the bus brought back after a crash.
        for pid in self.daemons():
            os.kill(pid, signal.SIGTERM)
        try:
            os.kill(self.bus_pid, signal.SIGTERM)
        except ProcessLookupError:
            pass


def end(process, seconds=20):
    if process is not None and process.poll() is None:
        process.terminate()
        try:
            process.wait(seconds)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


class Display:
    def __init__(self, number):
        self.name = f":{number}"
        self.process = subprocess.Popen(["Xvfb", self.name, "-screen", "0", "1600x1000x24", "-nolisten", "tcp"],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        until = time.time() + 15
        while subprocess.run(["xdotool", "getmouselocation"], env={"DISPLAY": self.name, "PATH": "/usr/bin:/bin"},
                             capture_output=True).returncode != 0:
            if time.time() > until or self.process.poll() is not None:
                raise RuntimeError(f"the display {self.name} did not start")
            time.sleep(0.1)

    def xdotool(self, *words):
        subprocess.run(["xdotool", *words], env={"DISPLAY": self.name, "PATH": "/usr/bin:/bin"}, check=True)

    def click_at(self, x, y):
        # Not "--sync": xdotool waits for a motion that never comes where the pointer already is.
        self.xdotool("mousemove", str(x), str(y))
        time.sleep(0.08)
        stamp = now_ms()
        self.xdotool("click", "1")
        return stamp

    def type(self, text):
        self.xdotool("type", "--delay", "30", text)

    def key(self, name):
        self.xdotool("key", name)

    def picture(self, path):
        subprocess.run(["import", "-display", self.name, "-window", "root", str(path)], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)

    def close(self):
        end(self.process)


class Service:
    """The stand-in with 60 s access tokens and rotated single-use refresh tokens."""

    def __init__(self, walk, name, revoke_family=False):
        self.walk = walk
        self.log = walk.folder / f"{name}-service.jsonl"
        self.control = walk.folder / f"{name}-control.json"
        self.state = walk.folder / f"{name}-state.json"
        for f in (self.log, self.state):
            if f.exists():
                f.unlink()
        self.set_control({})
        command = [sys.executable, str(HERE / "stand-in-service.py"), "--port", str(walk.args.port), "--log",
                   str(self.log), "--state", str(self.state), "--control", str(self.control),
                   "--access-lifetime", str(ACCESS_LIFETIME), "--rotate-refresh",
                   "--frequencies-from", str(walk.product / "sounds/synth"),
                   "--account", f"{EMAIL}:{PASSWORD}:1"]
        if revoke_family:
            command.append("--revoke-family")
        self.process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        until = time.time() + 10
        while not self.state.exists():
            if time.time() > until:
                raise RuntimeError("the stand-in service did not start")
            time.sleep(0.05)
        time.sleep(0.3)
        self.seed()

    def set_control(self, control):
        text = json.dumps(control)
        temporary = self.control.with_suffix(".tmp")
        temporary.write_text(text)
        os.replace(temporary, self.control)

    def call(self, method, path, body=None, token=None):
        return stand_in_client.call(self.walk.args.port, method, path, body, token)

    def seed(self):
        """The account's one test, made with a login of the walk's own."""
        tokens = self.call("POST", "authentication/auth/login/", {"email": EMAIL, "password": PASSWORD})
        test = self.call("POST", "hearing-test/test/", {"name": TEST}, tokens["token"])
        self.call("PUT", f"hearing-test/test/{test['id']}/",
                  {"name": TEST, "current_step": 903, "created_at": "2026-12-01T10:00:00Z"}, tokens["token"])
        self.seed_family = tokens["token"]

    def entries(self, since=0):
        try:
            lines = self.log.read_text(encoding="utf-8").splitlines()
        except OSError:
            return []
        found = []
        for line in lines:
            try:
                entry = json.loads(line)
            except ValueError:
                continue
            if entry.get("t", 0) >= since:
                found.append(entry)
        return found

    def judged(self, since=0):
        """What the log says of the program's requests since then: the requests by token state,
        the refreshes by the state of their refresh token, whether any token was seen twice,
        revocations, and the requests answered 401."""
        arrived = [e for e in self.entries(since) if e["event"] == "arrived"]
        states = {}
        for e in arrived:
            if e.get("auth") and e["auth"] != self.seed_family:
                states[e["token_state"]] = states.get(e["token_state"], 0) + 1
        refreshes = [e for e in self.entries(since) if e["event"] == "refresh"]
        seen = [e["refresh"] for e in refreshes]
        answered401 = [e for e in self.entries(since) if e["event"] == "answered" and e.get("status") == 401]
        return {"token_states": states,
                "refreshes": len(refreshes),
                "refresh_states": sorted({e["refresh_state"] for e in refreshes}),
                "refresh_token_seen_twice": len(seen) != len(set(seen)),
                "revoked": sum(1 for e in self.entries(since) if e["event"] == "revoked"),
                "answered_401": len(answered401),
                "bad_requests": [{"t": e["t"], "path": e["path"], "state": e["token_state"]} for e in arrived
                                 if e.get("auth") and e["auth"] != self.seed_family
                                 and e["token_state"] not in ("live",)][:20]}

    def close(self):
        end(self.process)


class Output(shared_list.Output):
    """A process's lines, each with the time it arrived (the shared-list walk's reader), read from
    an index on as well."""

    def since(self, index):
        with self.lock:
            return list(self.lines[index:])


class Program:
    """The standalone program of the user on a display; its driver follows the walk's steps."""

    def __init__(self, walk, display, name, extra_env=None):
        self.walk, self.display, self.name = walk, display, name
        self.commands = walk.folder / f"{name}-commands.txt"
        self.commands.write_text("")
        script = walk.folder / f"{name}-script.txt"
        script.write_text(f"follow {self.commands}\n")
        for path in (self.commands, script):
            os.chmod(path, 0o644)
        env = {"DISPLAY": display.name, "TESSALY_API_BASE_URL": f"http://127.0.0.1:{walk.args.port}/",
               "TESSALY_TEST_SCRIPT": str(script)}
        env.update(extra_env or {})
        self.process = subprocess.Popen(walk.as_user([str(pathlib.Path(walk.args.build).resolve() / "bin/Tessaly")],
                                                     env), stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                        start_new_session=True)
        self.output = Output(self.process, walk.folder / f"{name}.out")
        found = self.output.wait("Tessaly: editor shown", 60)
        if not found:
            raise RuntimeError(f"{name}: the window did not show")
        where = found[1].rsplit(" at ", 1)[1].split(",")
        self.origin = (int(where[0]), int(where[1]))

    def alive(self):
        return self.process.poll() is None

    def step(self, line, seconds=40):
        """Writes one driver step; what the program printed for it."""
        start = self.output.count()
        with open(self.commands, "a") as f:
            f.write(line + "\n")
        ok = "Tessaly driver: ok "
        until = time.time() + seconds
        while time.time() < until:
            got = self.output.since(start)
            for i, (_, text) in enumerate(got):
                if text.startswith(ok) and text.endswith(": " + line):
                    return "\n".join(t for _, t in got[:i])
                if "Tessaly driver: FAIL" in text:
                    raise RuntimeError(f"{self.name}: the step \"{line}\" failed:\n"
                                       + "\n".join(t for _, t in got[-40:]))
            if not self.alive():
                raise RuntimeError(f"{self.name}: the program ended during \"{line}\"")
            time.sleep(0.02)
        raise RuntimeError(f"{self.name}: the step \"{line}\" took more than {seconds} s")

    def shows(self, text, seconds=10):
        """Whether text shows within the time (the driver's where, which says "none" rather than
        failing the run as its expect would)."""
        return self.where(text, seconds) is not None

    def where(self, text, wait=10):
        out = self.step(f"where:{wait} {text}", wait + 20)
        match = re.search(r"Tessaly driver: where .* = (-?\d+) (-?\d+) (\d+) (\d+)", out)
        return tuple(int(n) for n in match.groups()) if match else None

    def click(self, text, wait=10):
        place = self.where(text, wait)
        if place is None:
            raise RuntimeError(f"{self.name}: \"{text}\" does not show")
        x, y, w, h = place
        return self.display.click_at(x + w // 2, y + h // 2)

    def texts(self):
        return [line[len("Tessaly driver:   "):] for line in self.step("texts").splitlines()
                if line.startswith("Tessaly driver:   ")]

    def notices(self, quiet_ms=1500):
        """Every box that shows now, read and answered by the driver's notices step (OK only)."""
        out = self.step(f"notices {quiet_ms}", 60)
        return [line.split(": ", 2)[2] for line in out.splitlines() if re.match(r"Tessaly driver: notice \d+:", line)]

    def quit(self):
        end(self.process, 30)


class PluginHost:
    """The plug-in's editor in the suite's host at the top left of its display; it prints what the
    plug-in's home lists."""

    def __init__(self, walk, display, name, run_ms, extra_env=None):
        self.walk, self.display, self.name = walk, display, name
        env = {"DISPLAY": display.name, "TESSALY_API_BASE_URL": f"http://127.0.0.1:{walk.args.port}/"}
        env.update(extra_env or {})
        build = pathlib.Path(walk.args.build).resolve()
        bundle = build / "bin/TessalyAAX.vst3/Contents/x86_64-linux/TessalyAAX.so"
        self.process = subprocess.Popen(walk.as_user([str(build / "tests/app/tessaly-list-host"), str(bundle),
                                                      str(run_ms)], env),
                                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT, start_new_session=True)
        self.output = Output(self.process, walk.folder / f"{name}.out")
        if not self.output.wait("Tessaly host: editor shown", 60):
            raise RuntimeError(f"{name}: the plug-in's editor did not show")

    def lists(self, since=0):
        found = []
        for _, line in self.output.since(since):
            if line.startswith("Tessaly host: list "):
                stamp, names = line[len("Tessaly host: list "):].split(" ", 1)
                found.append((int(stamp), json.loads(names)))
        return found

    def listing(self):
        """The names the plug-in lists now (its latest list line)."""
        lists = self.lists()
        return lists[-1][1][0] if lists and lists[-1][1] else []

    def lists_test_since(self, since):
        """The first time from since on that the plug-in listed the account's test."""
        for stamp, names in self.lists():
            if stamp >= since and names and any(TEST in n for n in names[0]):
                return stamp
        return None

    def click_as_in_program(self, program_place, program_origin):
        """A click at the place a control has in the program's window of the same size."""
        x, y, w, h = program_place
        return self.display.click_at(x + w // 2 - program_origin[0] - EDITOR_IN_WINDOW[0],
                                     y + h // 2 - program_origin[1] - EDITOR_IN_WINDOW[1])

    def quit(self):
        end(self.process, 30)


# ---- steps a listener takes -----------------------------------------------------------------------

def home_shown(program, seconds=30):
    """The home shown, and the offer of the optional sound sets that a start makes answered Later
    (an X click) when it comes."""
    shown = program.shows("{top_nav_take_new_test}", seconds)
    if program.shows("Later", 4):
        time.sleep(0.4)
        program.click("Later")
        # A box over it (a notice) takes the press first: the caller reads it, then comes again.
        time.sleep(1.0)
    return shown


def session_file_for_a_first_start(walk):
    """The terms accepted and the onboarding done, as a listener's earlier runs leave them; no
    account's session."""
    data = walk.product / "data"
    data.mkdir(parents=True, exist_ok=True)
    path = data / "token_data.json"
    path.write_text(json.dumps({"cloudSyncMode": True, "termsAccepted": True, "onboardingCompleted": True,
                                "walkthroughCompleted": True}))
    for p in (walk.product, walk.product / "data", path):
        os.chown(p, walk.user.pw_uid, walk.user.pw_gid)


def sign_in(program):
    """ACCOUNT > SIGN IN, the address and the password typed, SIGN IN: all X input. The time of the
    last press; the list shows the account's test afterwards, or this fails."""
    open_account(program)
    program.click("SIGN IN")
    program.shows("EMAIL ADDRESS", 10)
    time.sleep(0.8)
    program.click("EMAIL ADDRESS")
    program.display.type(EMAIL)
    program.display.key("Tab")
    program.display.type(PASSWORD)
    pressed = program.click("SIGN IN")
    if not program.shows(TEST, 30):
        raise RuntimeError(f"{program.name}: the account's test did not show after the sign-in")
    return pressed


PRESSED_AGAIN = []


def open_account(program):
    """ACCOUNT pressed, and the sheet in its place (it slides in); pressed again, as a hand does,
    when nothing has happened 3 s after a press (counted in PRESSED_AGAIN, a picture kept)."""
    for attempt in range(3):
        # The narrow window's account tab at its foot where no ACCOUNT button shows.
        place = program.where("ACCOUNT", 3) or program.where("tessaly.button.productTabAccount", 3)
        if place is None:
            raise RuntimeError(f"{program.name}: no ACCOUNT shows")
        program.display.click_at(place[0] + place[2] // 2, place[1] + place[3] // 2)
        if program.shows("*LOG IN STATUS:*", 3):
            time.sleep(0.8)
            return
        PRESSED_AGAIN.append({"window": program.name, "control": "ACCOUNT", "t": now_ms()})
        program.display.picture(program.walk.folder / f"{program.name}-account-again-{now_ms()}.png")
    raise RuntimeError(f"{program.name}: the ACCOUNT sheet did not open")


def account_reads(program, status="LOGGED IN"):
    """ACCOUNT pressed; whether the sheet reads the status; the sheet closed again (its Close)."""
    open_account(program)
    seen = program.shows(f"LOG IN STATUS: {status}", 10)
    if program.where("Close", 3) is None:
        return seen  # the narrow window's account page is a tab of its own, left open
    program.click("Close")
    program.step("expect-gone:10 *LOG IN STATUS:*", 30)
    time.sleep(0.5)
    return seen


def refresh_place(program):
    """Where the list's refresh stands: its arrow at the right end of the MY HEARING TESTS header
    (an icon button, which the driver names "icon")."""
    header = program.where("{editor_my_hearing_tests}", 10)
    icon = program.where("icon", 5)
    if header and icon and header[0] <= icon[0] <= header[0] + header[2] and header[1] <= icon[1] <= header[1] + header[3]:
        return icon
    if header:
        return (header[0] + header[2] - 29, header[1] + header[3] // 2 - 11, 22, 22)
    raise RuntimeError(f"{program.name}: the list's header does not show")


def refresh_list(program):
    """The list's refresh pressed."""
    x, y, w, h = refresh_place(program)
    return program.display.click_at(x + w // 2, y + h // 2)


def stored_tokens_exist(walk, keyring=None):
    if keyring is not None:
        return bool(keyring.item("access") or keyring.item("refresh"))
    return (walk.home / ".local/share/tessaly/session_tokens.json").exists()


def signed_in_program(walk, display, keyring, name):
    """A first start signed out and the sign-in through the window, until its tokens are stored:
    the running program."""
    session_file_for_a_first_start(walk)
    program = Program(walk, display, name, keyring.env() if keyring else None)
    try:
        home_shown(program)
        sign_in(program)
        # The session is stored once the profile has come (the name and address with it).
        until = time.time() + 10
        while time.time() < until and not stored_tokens_exist(walk, keyring):
            time.sleep(0.1)
    except Exception:
        program.quit()
        raise
    return program


def signed_in_start(walk, display, service, keyring, name):
    """A first start signed out, the sign-in through the window, the program quit: a session as a
    listener leaves it."""
    signed_in_program(walk, display, keyring, name).quit()


def signed_in_then_locked(walk, display, keyring, name, settle_s, crashed=False):
    """A first start signed in through the window, then, settle_s later, the keyring's collection
    locked by a foreign client (or, crashed, its daemon gone, which the bus brings back locked at
    the next call): the running program and the time of its SIGN IN press."""
    session_file_for_a_first_start(walk)
    program = Program(walk, display, name, keyring.env())
    try:
        home_shown(program)
        signed_in_at = sign_in(program)
        time.sleep(settle_s)
        if crashed:
            keyring.crash()
        else:
            keyring.lock()
    except Exception:
        program.quit()
        raise
    return program, signed_in_at


# ---- the cases ------------------------------------------------------------------------------------

def case_start(walk, run, refresh_refused):
    (display,), service, keyring = frame(walk, f"start-{run}")
    result = {"case": "startrefused" if refresh_refused else "start", "run": run}
    try:
        signed_in_start(walk, display, service, keyring, f"start-{run}-first")
        # A new signing key at the service: every access token issued so far is refused; the
        # refresh token stays good (or is refused too).
        control = {"refuse_access_before": time.time()}
        if refresh_refused:
            control["refuse_refresh"] = True
        service.set_control(control)
        since = now_ms()
        program = Program(walk, display, f"start-{run}-second", keyring.env())
        try:
            result["list_shows_test"] = program.shows(TEST, 30)
            home_shown(program, 5)
            notices = program.notices(3000)
            home_shown(program, 2)
            result["notices"] = notices
            result["signed_out_told"] = sum(1 for n in notices if n.startswith("Signed out"))
            result["account_logged_in"] = account_reads(program, "LOGGED IN")
            if refresh_refused:
                result["account_logged_out"] = account_reads(program, "LOGGED OUT")
                result["stored_tokens_left"] = stored_tokens_exist(walk, keyring)
        finally:
            program.quit()
        result["service"] = service.judged(since)
        if refresh_refused:
            # The start after meets nothing of the dead session.
            program = Program(walk, display, f"start-{run}-third", keyring.env())
            try:
                home_shown(program)
                result["next_start_notices"] = program.notices(3000)
                result["next_start_logged_out"] = account_reads(program, "LOGGED OUT")
            finally:
                program.quit()
        if refresh_refused:
            result["ok"] = (result["signed_out_told"] == 1 and not result["list_shows_test"]
                            and result["account_logged_out"] and not result["stored_tokens_left"]
                            and not result["next_start_notices"] and result["next_start_logged_out"])
        else:
            result["ok"] = (result["list_shows_test"] and result["account_logged_in"]
                            and result["signed_out_told"] == 0 and result["service"]["refreshes"] == 1
                            and result["service"]["refresh_states"] == ["live"])
    finally:
        close_all((), keyring, service, (display,))
    return result


def case_keyring_run(walk, run, crashed=False):
    name = "keyringrungone" if crashed else "keyringrun"
    (display,), service, keyring = frame(walk, f"{name}-{run}")
    result = {"case": name, "run": run}
    try:
        program, signed_in_at = signed_in_then_locked(walk, display, keyring, f"{name}-{run}", 3, crashed)
        try:
            locked_at = now_ms()
            result["locked_item_readable"] = bool(keyring.item("access"))
            # The list's refresh now, then again past the access token's expiry (a renewal with
            # the keyring locked), and once more.
            looks = []
            for wait in (1, ACCESS_LIFETIME + 5, 10):
                time.sleep(wait)
                refresh_list(program)
                time.sleep(2)
                looks.append(program.shows(TEST, 10))
            result["list_true_after_each_refresh"] = looks
            result["notices"] = program.notices(1500)
            result["account_logged_in"] = account_reads(program, "LOGGED IN")
            judged = service.judged(locked_at)
            result["service_while_locked"] = judged
            keyring.unlock()
            # What the store refused is stored once it takes it again (looked at every 5 s).
            time.sleep(8)
            newest = [e for e in service.entries(signed_in_at) if e["event"] == "refresh"]
            result["renewals_while_locked"] = len(newest)
            stored_refresh = keyring.item("refresh")
            result["keyring_holds_newest"] = bool(stored_refresh) and (
                not newest or stored_refresh == last_refresh_handed_out(service, signed_in_at))
        finally:
            program.quit()
        result["ok"] = (all(result["list_true_after_each_refresh"]) and result["account_logged_in"]
                        and not result["notices"] and result["renewals_while_locked"] >= 1
                        and not result["locked_item_readable"] and result["keyring_holds_newest"]
                        and not result["service_while_locked"]["bad_requests"])
    finally:
        close_all((), keyring, service, (display,))
    return result


def case_keyring_quit(walk, run):
    """Signed in, the keyring locked, a renewal while it is locked (the list's refresh past the
    access token's expiry), the program quit before the unlock (the renewal's tokens go with it),
    the keyring unlocked, a start: the refresh token the keyring still holds is spent, and the start
    tells "Signed out" once (never a silent sign-out) and leaves nothing stored."""
    (display,), service, keyring = frame(walk, f"keyringquit-{run}", revoke_family=True)
    result = {"case": "keyringquit", "run": run}
    try:
        program, signed_in_at = signed_in_then_locked(walk, display, keyring, f"keyringquit-{run}-first", 2)
        try:
            time.sleep(ACCESS_LIFETIME + 5)
            refresh_list(program)
            time.sleep(3)
            result["renewals_while_locked"] = len([e for e in service.entries(signed_in_at)
                                                   if e["event"] == "refresh"])
        finally:
            program.quit()
        keyring.unlock()
        since = now_ms()
        program = Program(walk, display, f"keyringquit-{run}-second", keyring.env())
        try:
            home_shown(program)
            notices = program.notices(4000)
            result["notices"] = notices
            result["signed_out_told"] = sum(1 for n in notices if n.startswith("Signed out"))
            result["list_shows_test"] = program.shows(TEST, 3)
            result["account_logged_out"] = account_reads(program, "LOGGED OUT")
        finally:
            program.quit()
        result["stored_tokens_left"] = stored_tokens_exist(walk, keyring)
        result["service"] = service.judged(since)
        result["ok"] = (result["renewals_while_locked"] >= 1 and result["signed_out_told"] == 1
                        and result["account_logged_out"] and not result["stored_tokens_left"])
    finally:
        close_all((), keyring, service, (display,))
    return result


def back_by_itself(program, result):
    """Once the service answers again: whether the window lists the account's test by itself and
    how soon, the boxes it shows (how many say "Signed out"), and whether ACCOUNT reads LOGGED IN.
    The time the service came back."""
    back = now_ms()
    result["listed_after_back"] = program.shows(TEST, 45)
    result["back_to_list_ms"] = now_ms() - back
    result["notices"] = program.notices(1500)
    result["signed_out_told"] = sum(1 for n in result["notices"] if n.startswith("Signed out"))
    result["account_logged_in"] = account_reads(program, "LOGGED IN")
    return back


def case_start_down(walk, run):
    """Signed in, the program quit; past the access token's expiry the service answers every request
    503 (down); a start: cannot reach is not signed out: the list says the account's tests could not
    be loaded (never "No saved tests yet") and nothing says "Signed out"; the service back, the
    window lists the test by itself (its renewal asked again) and ACCOUNT reads LOGGED IN."""
    (display,), service, keyring = frame(walk, f"startdown-{run}")
    result = {"case": "startdown", "run": run}
    try:
        signed_in_start(walk, display, service, keyring, f"startdown-{run}-first")
        time.sleep(ACCESS_LIFETIME + 3)
        service.set_control({"rules": [{"status": 503, "times": -1}]})
        program = Program(walk, display, f"startdown-{run}-second", keyring.env())
        try:
            home_shown(program, 30)
            time.sleep(2)
            result["could_not_load"] = program.shows("{home_tests_failed}", 10)
            result["no_saved_tests"] = program.shows("{home_tests_empty}", 1)
            display.picture(walk.folder / f"startdown-{run}-down.png")
            result["account_while_down"] = "LOGGED IN" if account_reads(program, "LOGGED IN") else "not LOGGED IN"
            service.set_control({})
            back = back_by_itself(program, result)
        finally:
            program.quit()
        result["service_after_back"] = service.judged(back)
        result["ok"] = (result["could_not_load"] and not result["no_saved_tests"] and result["listed_after_back"]
                        and result["signed_out_told"] == 0 and result["account_logged_in"])
    finally:
        close_all((), keyring, service, (display,))
    return result


STALLS_S = (5, 8, 11, 14, 17, 20)


def case_start_stall(walk, run):
    """Signed in, the program quit; past the access token's expiry the service process stopped
    (SIGSTOP: it takes connections and answers nothing, as a hung server or proxy does) for 5 to 20 s
    (by the run) from just before a start, then resumed; the service revokes a reused refresh token's
    family. While it stalls the window is not signed out: the list never says "No saved tests yet",
    also after its refresh is pressed, and ACCOUNT reads LOGGED IN; once it answers the window lists the test by itself, nothing says
    "Signed out", and the service's log holds no refresh token twice and nothing revoked."""
    (display,), service, keyring = frame(walk, f"startstall-{run}", revoke_family=True)
    stall_s = STALLS_S[(run - 1) % len(STALLS_S)]
    result = {"case": "startstall", "run": run, "stall_s": stall_s}
    stopped = False
    try:
        signed_in_start(walk, display, service, keyring, f"startstall-{run}-first")
        time.sleep(ACCESS_LIFETIME + 3)
        since = now_ms()
        os.kill(service.process.pid, signal.SIGSTOP)
        stopped = True
        stopped_at = time.time()
        resume_at = stopped_at + stall_s
        program = Program(walk, display, f"startstall-{run}-second", keyring.env())
        try:
            # What the list says, looked at once a second for as long as the service stalls.
            looks = []

            def look():
                looks.append({"empty": program.shows("{home_tests_empty}", 0),
                              "failed_or_loading": program.shows("{home_tests_failed}", 0)
                              or program.shows("{home_tests_loading}", 0)})

            home_shown(program, 30)
            look()
            if time.time() < resume_at - 5:
                result["account_while_stalled"] = "LOGGED IN" if account_reads(program, "LOGGED IN") else "not LOGGED IN"
            # The list's refresh pressed while it stalls, as its text asks.
            if time.time() < resume_at - 2:
                refresh_list(program)
                result["refresh_pressed_while_stalled"] = True
                time.sleep(1)
            while time.time() < resume_at - 1:
                look()
                time.sleep(0.5)
            result["looks_while_stalled"] = len(looks)
            result["no_saved_tests_while_stalled"] = sum(1 for look in looks if look["empty"])
            result["could_not_load_or_loading_while_stalled"] = sum(1 for look in looks if look["failed_or_loading"])
            display.picture(walk.folder / f"startstall-{run}-stalled.png")
            time.sleep(max(0.0, resume_at - time.time()))
            os.kill(service.process.pid, signal.SIGCONT)
            stopped = False
            # The reads above may take longer than the stall chosen (a window that waits for its text).
            result["stalled_for_s"] = round(time.time() - stopped_at, 1)
            back_by_itself(program, result)
        finally:
            program.quit()
        result["service"] = service.judged(since)
        judged = result["service"]
        result["ok"] = (result["no_saved_tests_while_stalled"] == 0 and result["listed_after_back"]
                        and result.get("account_while_stalled", "LOGGED IN") == "LOGGED IN"
                        and result["signed_out_told"] == 0 and result["account_logged_in"]
                        and not judged["refresh_token_seen_twice"] and judged["revoked"] == 0
                        and judged["refresh_states"] == ["live"])
    finally:
        if stopped:
            os.kill(service.process.pid, signal.SIGCONT)
        close_all((), keyring, service, (display,))
    return result


def last_refresh_handed_out(service, since):
    """The refresh token the service's last renewal since then handed out."""
    out = [e.get("handed_out", "") for e in service.entries(since) if e["event"] == "refresh" and e.get("handed_out")]
    return out[-1] if out else ""


def case_keyring_start(walk, run, crashed=False):
    """A start with the keyring's collection locked by a foreign client, or (crashed) after the
    keyring's daemon crashed and its bus brought it back locked at the program's first call."""
    name = "keyringgone" if crashed else "keyringstart"
    (display,), service, keyring = frame(walk, f"{name}-{run}")
    result = {"case": name, "run": run}
    try:
        signed_in_start(walk, display, service, keyring, f"{name}-{run}-first")
        if crashed:
            keyring.crash()
            result["daemon_gone_before_start"] = not keyring.answers()
        else:
            keyring.lock()
            result["lock_answer_named_the_collection"] = keyring.lock_answer_named
            result["lock_read_as_taken_ms"] = keyring.lock_taken_ms
        program = Program(walk, display, f"{name}-{run}-second", keyring.env())
        try:
            home_shown(program)
            # The notice, read as it stands (the driver's notices step would answer it).
            result["told"] = program.shows("{session_keyring_locked_title}", 10)
            if crashed:
                result["brought_back_by_the_bus"] = keyring.answers()
            display.picture(walk.folder / f"{name}-{run}-notice.png")
            result["list_shows_test_while_locked"] = program.shows(TEST, 2)
            keyring.unlock()
            unlocked = now_ms()
            result["signed_in_after_unlock"] = program.shows(TEST, 30)
            result["unlock_to_list_ms"] = now_ms() - unlocked
            result["notice_gone_after_unlock"] = program.shows("{session_keyring_locked_title}", 1) is False
            result["notices_after"] = program.notices(1500)
            result["account_logged_in"] = account_reads(program, "LOGGED IN")
        finally:
            program.quit()
        result["ok"] = result["told"] and not result["list_shows_test_while_locked"] and result["signed_in_after_unlock"]
    finally:
        close_all((), keyring, service, (display,))
    return result


def case_logout_gone(walk, run, narrow=False):
    """LOGOUT pressed while the keyring's daemon is gone (crashed; its bus brings it back with the
    collection locked at the program's next call): a sign-out whose tokens cannot be removed yet is
    told, and they go as soon as the keyring lets them; nothing signs in with them meanwhile. With
    narrow, the window is made 420 x 800 after the sign-in (its account page at the tab)."""
    name = "logoutgonenarrow" if narrow else "logoutgone"
    (display,), service, keyring = frame(walk, f"{name}-{run}")
    result = {"case": name, "run": run}
    try:
        program = signed_in_program(walk, display, keyring, f"{name}-{run}")
        try:
            if narrow:
                window = subprocess.run(["xdotool", "search", "--name", "Tessaly"], capture_output=True, text=True,
                                        env={"DISPLAY": display.name, "PATH": "/usr/bin:/bin"}).stdout.split()[0]
                display.xdotool("windowsize", "--sync", window, "420", "800")
                time.sleep(1.5)
                result["window"] = subprocess.run(["xdotool", "getwindowgeometry", window], capture_output=True,
                                                  text=True, env={"DISPLAY": display.name,
                                                                  "PATH": "/usr/bin:/bin"}).stdout.split("\n")[2].strip()
            keyring.crash()
            result["daemon_gone_before_logout"] = not keyring.answers()
            open_account(program)
            pressed = program.click("LOGOUT")
            result["told"] = program.shows("{session_signout_left_title}", 10)
            display.picture(walk.folder / f"{name}-{run}-told.png")
            result["items_while_locked"] = keyring.items()
            result["notices"] = program.notices(1500)
            result["account_logged_out"] = account_reads(program, "LOGGED OUT")
            result["items_gone_after_unlock_ms"] = keyring.unlock_until_no_items()
            time.sleep(1)
            result["list_shows_test_after_unlock"] = program.shows(TEST, 2)
            result["account_logged_out_after_unlock"] = account_reads(program, "LOGGED OUT")
        finally:
            program.quit()
        program = Program(walk, display, f"{name}-{run}-second", keyring.env())
        try:
            home_shown(program)
            result["second_notices"] = program.notices(3000)
            result["second_list_shows_test"] = program.shows(TEST, 2)
            result["second_logged_out"] = account_reads(program, "LOGGED OUT")
        finally:
            program.quit()
        result["items_left_at_end"] = keyring.items()
        sent_after = [e for e in service.entries(pressed) if e["event"] in ("arrived", "refresh") and e.get("auth")
                      and e["auth"] != service.seed_family]
        result["requests_with_a_token_after_logout"] = len(sent_after)
        result["ok"] = (result["daemon_gone_before_logout"] and result["told"] and result["account_logged_out"]
                        and result["items_gone_after_unlock_ms"] is not None
                        and not result["list_shows_test_after_unlock"] and result["account_logged_out_after_unlock"]
                        and not result["second_notices"] and not result["second_list_shows_test"]
                        and result["second_logged_out"] and result["items_left_at_end"] == 0
                        and result["requests_with_a_token_after_logout"] == 0)
    finally:
        close_all((), keyring, service, (display,))
    return result


def case_logout_locked(walk, run):
    """Two programs of the listener signed in (one home, two displays), the keyring's collection
    locked, LOGOUT pressed in the first: told there; the second, which cannot read the keyring,
    follows the sign-out all the same (LOGGED OUT, the test gone); unlocked, both token items go
    and neither window signs in again; no request carries a token after the press."""
    name = f"logoutlocked-{run}"
    displays, service, keyring = frame(walk, name, 2)
    result = {"case": "logoutlocked", "run": run}
    first = second = None
    try:
        first = signed_in_program(walk, displays[0], keyring, f"{name}-first")
        second = Program(walk, displays[1], f"{name}-second", keyring.env())
        home_shown(second)
        result["second_signed_in"] = second.shows(TEST, 30)
        keyring.lock()
        open_account(first)
        pressed = first.click("LOGOUT")
        result["told"] = first.shows("{session_signout_left_title}", 10)
        result["notices"] = first.notices(1500)
        followed_at = None
        until = time.time() + 15
        while time.time() < until:
            if not second.shows(TEST, 1):
                followed_at = now_ms()
                break
            time.sleep(0.2)
        result["second_followed_ms"] = None if followed_at is None else followed_at - pressed
        displays[1].picture(walk.folder / f"{name}-second.png")
        result["second_logged_out"] = account_reads(second, "LOGGED OUT")
        result["items_gone_after_unlock_ms"] = keyring.unlock_until_no_items()
        time.sleep(2)
        result["first_logged_out_after_unlock"] = account_reads(first, "LOGGED OUT")
        result["second_logged_out_after_unlock"] = account_reads(second, "LOGGED OUT")
        result["a_window_lists_test_after_unlock"] = first.shows(TEST, 1) or second.shows(TEST, 1)
        sent_after = [e for e in service.entries(pressed) if e["event"] in ("arrived", "refresh") and e.get("auth")
                      and e["auth"] != service.seed_family]
        result["requests_with_a_token_after_logout"] = len(sent_after)
        result["ok"] = (result["second_signed_in"] and result["told"] and result["second_followed_ms"] is not None
                        and result["second_logged_out"] and result["items_gone_after_unlock_ms"] is not None
                        and result["first_logged_out_after_unlock"] and result["second_logged_out_after_unlock"]
                        and not result["a_window_lists_test_after_unlock"]
                        and result["requests_with_a_token_after_logout"] == 0)
    finally:
        close_all((second, first), keyring, service, displays)
    return result


def press_together(presses):
    """Runs each press (a function) on a thread of its own at the same moment; their times."""
    times = [None] * len(presses)
    barrier = threading.Barrier(len(presses))

    def run(i, press):
        barrier.wait()
        times[i] = press()

    threads = [threading.Thread(target=run, args=(i, p)) for i, p in enumerate(presses)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return times


def not_silent(program, at_round, window, lost, folder, display, locked):
    """Whether the window lists the account's test; with the keyring locked, a window that does
    not must say why (the "Keyring locked" notice showing, and the list saying its tests could
    not be loaded), else it is lost: counted with a picture."""
    if program.shows(TEST, 5):
        return True
    told = locked and program.shows("{session_keyring_locked_title}", 1) and not program.shows("{home_tests_empty}", 1)
    if not told:
        lost.append({"round": at_round, "window": window, "t": now_ms()})
        display.picture(folder / f"lost-{at_round}-{window}-{now_ms()}.png")
    return told


def case_instances(walk, run, with_plugin, locked=False):
    """Two of the listener's instances renewing together; with locked, the keyring's collection
    locked (a foreign client) once both are signed in, and unlocked at the end."""
    name = f"{'plugin' if with_plugin else 'instances'}{'locked' if locked else ''}-{run}"
    displays, service, keyring = frame(walk, name, 2, revoke_family=True)
    # A renewal that takes its time, as one over a real network does: the other window's renewal
    # comes while the first is on its way.
    service.set_control({"rules": [{"method": "POST", "path": "authentication/auth/refresh/",
                                    "late": walk.args.refresh_late, "times": -1}]})
    result = {"case": ("plugin" if with_plugin else "instances") + ("locked" if locked else ""), "run": run,
              "minutes": walk.args.minutes,
              "refresh_late_s": walk.args.refresh_late}
    first = second = None
    try:
        session_file_for_a_first_start(walk)
        first = Program(walk, displays[0], f"{name}-app", keyring.env())
        home_shown(first)
        signed_in_at = sign_in(first)
        time.sleep(3)
        place = refresh_place(first)
        if with_plugin:
            second = PluginHost(walk, displays[1], f"{name}-plugin", (walk.args.minutes * 60 + 120) * 1000,
                                keyring.env())
            press_second = lambda: second.click_as_in_program(place, first.origin)  # noqa: E731
        else:
            second = Program(walk, displays[1], f"{name}-app2", keyring.env())
            home_shown(second)
            second.shows(TEST, 30)
            press_second = lambda: refresh_list(second)  # noqa: E731
        if locked:
            keyring.lock()
        rounds, lost, told = 0, [], []
        until = time.time() + walk.args.minutes * 60
        while time.time() < until:
            # Just past the access token's expiry, as both windows' next requests find it.
            time.sleep(ACCESS_LIFETIME / 2 + 2)
            press_together([lambda: refresh_list(first), press_second])
            rounds += 1
            time.sleep(3)
            if locked and not with_plugin:
                for window, program, display in (("first", first, displays[0]), ("second", second, displays[1])):
                    if not program.shows(TEST, 1) and not_silent(program, rounds, window, lost, walk.folder,
                                                                 display, True):
                        told.append({"round": rounds, "window": window})
                continue
            if not first.shows(TEST, 5):
                lost.append({"round": rounds, "window": "first", "t": now_ms()})
                displays[0].picture(walk.folder / f"{name}-lost-{rounds}-first.png")
            if with_plugin:
                if not any(TEST in n for n in second.listing()):
                    lost.append({"round": rounds, "window": "plugin", "t": now_ms()})
                    displays[1].picture(walk.folder / f"{name}-lost-{rounds}-plugin.png")
            elif not second.shows(TEST, 5):
                lost.append({"round": rounds, "window": "second", "t": now_ms()})
                displays[1].picture(walk.folder / f"{name}-lost-{rounds}-second.png")
        result["rounds"] = rounds
        result["lost"] = lost
        if locked:
            # Unlocked: the renewal the keyring could not take reaches it, and the window that
            # waited for it is signed in with it, the notice gone.
            result["told_while_locked"] = told
            keyring.unlock()
            unlocked = now_ms()
            back = [first.shows(TEST, 30), second.shows(TEST, 30)]
            result["both_listed_after_unlock"] = all(back)
            result["unlock_to_both_listed_ms"] = now_ms() - unlocked
            result["notice_gone"] = not first.shows("{session_keyring_locked_title}", 1) and not second.shows(
                "{session_keyring_locked_title}", 1)
        result["first_notices"] = first.notices(1500)
        result["first_logged_in"] = account_reads(first, "LOGGED IN")
        if with_plugin:
            result["plugin_lists_test_at_end"] = any(TEST in n for n in second.listing())
            result["plugin_notices"] = [line for _, line in second.output.since(0) if "Tessaly host: notice" in line]
        else:
            result["second_notices"] = second.notices(1500)
            result["second_logged_in"] = account_reads(second, "LOGGED IN")
        result["service"] = service.judged(signed_in_at)
        if locked:
            result["ok"] = (not lost and result["both_listed_after_unlock"] and result["notice_gone"]
                            and result["first_logged_in"] and result.get("second_logged_in", False)
                            and not result["service"]["refresh_token_seen_twice"] and result["service"]["revoked"] == 0)
            return result
        result["ok"] = (not lost and result["first_logged_in"] and not result["first_notices"]
                        and (result.get("second_logged_in", True) and result.get("plugin_lists_test_at_end", True))
                        and not result["service"]["refresh_token_seen_twice"] and result["service"]["revoked"] == 0
                        and result["service"]["refresh_states"] in (["live"], []))
    finally:
        close_all((second, first), keyring, service, displays)
    return result


# A new test to its 25 % break: (what to press, what shows once the press has done its work).
TO_BREAK = [
    ("{top_nav_take_new_test}", "{profile_form_continue_button}"),
    ("{profile_form_continue_button}", "{audio_setup_checklist_title}"),
    ("{audio_setup_checklist_continue}", "{ty_sound_check_title}"),
    ("{ty_sound_check_continue}", "{test_button_heard}"),
]


def press_start(program):
    """The test's start: the round play button in the middle of its bar, which carries no text and
    no target of its own; it stands above the middle of I HEARD IT, 595 px above its centre in the
    window's default size. Pressed again, as a hand does, while the test shows no current level
    3 s after a press (counted in PRESSED_AGAIN)."""
    for attempt in range(3):
        heard = program.where("{test_button_heard}", 10)
        if heard is None:
            raise RuntimeError(f"{program.name}: the test screen does not show")
        program.display.click_at(heard[0] + heard[2] // 2, heard[1] + heard[3] // 2 - 595)
        if program.shows("*Current dB:*", 3):
            return
        PRESSED_AGAIN.append({"window": program.name, "control": "the test's start", "t": now_ms()})
        program.display.picture(program.walk.folder / f"{program.name}-start-again-{now_ms()}.png")
    raise RuntimeError(f"{program.name}: the test did not start")


def test_to_its_first_save(program):
    """A new test taken to its 25 % break and saved: every press an X click but the heard presses of
    the test itself, which the driver's scripted listener makes at each tone it hears."""
    for press, then in TO_BREAK:
        program.click(press, 30)
        if then is not None and not program.shows(then, 30):
            program.display.picture(program.walk.folder / f"{program.name}-test-{now_ms()}.png")
            raise RuntimeError(f"{program.name}: {then} did not follow {press}")
        time.sleep(1.0)
    press_start(program)
    program.step("answer:90 500=0 1000=0 2000=20 4000=40 until {breakpoint_modal_title_25}", 150)
    time.sleep(0.5)
    program.click("{breakpoint_modal_save_button}", 30)
    return program.shows("{top_nav_take_new_test}", 30)


def case_use(walk, run):
    (display,), service, keyring = frame(walk, f"use-{run}")
    result = {"case": "use", "run": run, "minutes": walk.args.minutes}
    try:
        session_file_for_a_first_start(walk)
        extra = dict(keyring.env(), TESSALY_TEST_AUDIO_INPUTS="2")
        program = Program(walk, display, f"use-{run}", extra)
        try:
            home_shown(program)
            signed_in_at = sign_in(program)
            program.step("pace 100")
            saves, refreshes, sheets, lost = 0, 0, 0, 0
            until = time.time() + walk.args.minutes * 60
            while time.time() < until:
                refresh_list(program)
                refreshes += 1
                time.sleep(2)
                lost += 0 if program.shows(TEST, 10) else 1
                sheets += 1 if account_reads(program, "LOGGED IN") else 0
                if saves < 1 + (time.time() - signed_in_at / 1000) / 150:
                    saves += 1 if test_to_its_first_save(program) else 0
                time.sleep(15)
            result.update({"refreshes": refreshes, "sheets_logged_in": sheets, "saves": saves, "lists_lost": lost})
            result["notices"] = program.notices(1500)
        finally:
            program.quit()
        result["service"] = judged = service.judged(signed_in_at)
        result["saves_received"] = sum(1 for e in service.entries(signed_in_at) if e["event"] == "arrived"
                                       and e["method"] == "POST" and "hearing-test-data" in e["path"])
        result["ok"] = (not judged["bad_requests"] and judged["answered_401"] == 0 and lost == 0
                        and sheets == refreshes and judged["refreshes"] >= walk.args.minutes - 1)
    finally:
        close_all((), keyring, service, (display,))
    return result


def case_signin(walk, run):
    displays, service, keyring = frame(walk, f"signin-{run}", 2)
    result = {"case": "signin", "run": run}
    app = host = None
    try:
        session_file_for_a_first_start(walk)
        host = PluginHost(walk, displays[1], f"signin-{run}-plugin", 180000, keyring.env())
        app = Program(walk, displays[0], f"signin-{run}-app", keyring.env())
        home_shown(app)
        time.sleep(3)
        result["plugin_listed_test_before"] = host.lists_test_since(0) is not None
        pressed = sign_in(app)
        until = time.time() + 10
        reached = None
        while time.time() < until and reached is None:
            reached = host.lists_test_since(pressed)
            time.sleep(0.02)
        result["press_to_plugin_list_ms"] = None if reached is None else reached - pressed
        logins = [e for e in service.entries(pressed - 1000) if e["event"] == "answered"
                  and "auth/login/" in e["path"]]
        result["login_answer_to_plugin_list_ms"] = (None if reached is None or not logins
                                                    else reached - logins[0]["t"])
        result["ok"] = (not result["plugin_listed_test_before"] and reached is not None
                        and reached - pressed <= 2500)
    finally:
        close_all((app, host), keyring, service, displays)
    return result


CASES = {
    "start": lambda walk, run: case_start(walk, run, False),
    "startrefused": lambda walk, run: case_start(walk, run, True),
    "keyringrun": case_keyring_run,
    "keyringrungone": lambda walk, run: case_keyring_run(walk, run, crashed=True),
    "keyringstart": case_keyring_start,
    "keyringgone": lambda walk, run: case_keyring_start(walk, run, crashed=True),
    "keyringquit": case_keyring_quit,
    "logoutgone": case_logout_gone,
    "logoutgonenarrow": lambda walk, run: case_logout_gone(walk, run, narrow=True),
    "logoutlocked": case_logout_locked,
    "startdown": case_start_down,
    "startstall": case_start_stall,
    "instances": lambda walk, run: case_instances(walk, run, False),
    "instanceslocked": lambda walk, run: case_instances(walk, run, False, locked=True),
    "plugin": lambda walk, run: case_instances(walk, run, True),
    "use": case_use,
    "signin": case_signin,
}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--user", required=True)
    parser.add_argument("--display", type=int, required=True, help="the first of the displays the walk uses")
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--cases", default="start")
    parser.add_argument("--runs", type=int, default=1)
    parser.add_argument("--minutes", type=float, default=10)
    parser.add_argument("--build", default=str(ROOT / "build"))
    parser.add_argument("--folder", default="/tmp/walk-session")
    parser.add_argument("--out")
    parser.add_argument("--refresh-late", type=float, default=0.3,
                        help="seconds the service takes to answer a refresh (instances, plugin)")
    args = parser.parse_args()
    walk = Walk(args)
    results = []
    for case in args.cases.split(","):
        for run in range(1, args.runs + 1):
            try:
                result = CASES[case](walk, run)
            except Exception as error:  # noqa: BLE001 - a run that broke is a result too
                result = {"case": case, "run": run, "ok": False, "error": str(error)[-3000:]}
            results.append(result)
            print(json.dumps(result), flush=True)
            if args.out:
                with open(args.out, "a", encoding="utf-8") as out:
                    out.write(json.dumps(result) + "\n")
    print("pressed again:", json.dumps(PRESSED_AGAIN))
    print("summary:")
    for case in args.cases.split(","):
        taken = [r for r in results if r["case"] == case]
        print(f"  {case}: {sum(1 for r in taken if r.get('ok'))} of {len(taken)}")


if __name__ == "__main__":
    main()
