#!/usr/bin/env python3
"""How soon the hearing-test home lists the listener's saved tests after its editor was closed and
opened again and again, against a web service that answers late, as a signed-in listener meets it.

Starts build/bin/Tessaly as an ordinary user (--user NAME, through runuser when run as root; the
user's own home and no variable that moves its folders) on a virtual display of its own, signed in
(the session left as a sign-in leaves it: the tokens in the file store, the session file) against a
stand-in of the web service on 127.0.0.1 that answers every call --delay seconds late: the account's
profile, a list of one saved test ("Morning test") and the offline calibration files; every other
call is refused. The user's home is laid out as the README's set-up leaves it (tessaly-install-stimuli
run by the user) and the calibration files are fetched by a first start that is not measured; with
--refuse-calibration the service refuses them too, and every editor asks for them again.

The application's own test driver (TESSALY_TEST_SCRIPT) dismisses the sample offer, then closes the
window's editor and opens it again --reopens times (Options, "Reset to default state": the editor
and its processor made anew, the hearing-test home with them), each time as soon as the new home
shows, and then watches the editor that stays. Every step prints every text on screen.

    python3 scripts/measure-list-after-reopens.py --user NAME [--delay 3] [--reopens 20] [--runs 5]
        [--binary build/bin/Tessaly] [--install build/bin/tessaly-install-stimuli]

Prints, for each run, the time from the staying editor's home showing to its list showing the saved
test (wall clock, the lines of the driver stamped as they arrive), how many of the texts printed
said "No saved tests yet", and how many list requests reached the service; then the median time.
"""

import argparse
import gzip
import json
import os
import pwd
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LIST_PATH = "/api/v1/hearing-test/test/"
TEST_NAME = "Morning test"
EMPTY_TEXT = "No saved tests yet"
HOME_TITLE = "MY HEARING TESTS"


class StandIn:
    """The web service, every answer `delay` seconds late; it counts the list requests."""

    def __init__(self, delay, calibration=True):
        self.delay = delay
        self.list_requests = 0
        self.lock = threading.Lock()
        stand_in = self

        class Handler(BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def answer(self):
                length = int(self.headers.get("Content-Length", 0) or 0)
                if length:
                    self.rfile.read(length)
                path = self.path.split("?")[0]
                if path == LIST_PATH:
                    with stand_in.lock:
                        stand_in.list_requests += 1
                time.sleep(stand_in.delay)
                kind, body, status = "application/json", None, 200
                if self.command == "GET" and path == "/api/v1/profile/":
                    body = json.dumps({"email": "late@example.org", "full_name": "Late Listener"}).encode()
                elif self.command == "GET" and path == LIST_PATH:
                    body = json.dumps([{"id": 5, "name": TEST_NAME, "created_at": "2026-01-01T10:00:00Z",
                                        "is_completed": True, "current_step": 1403}]).encode()
                elif self.command == "GET" and path.startswith("/tessaly/download/cal/fr/") and calibration:
                    body, kind = gzip.compress(json.dumps({"file": path}).encode()), "application/gzip"
                else:
                    status, body = 404, json.dumps({"detail": "Not found"}).encode()
                try:
                    self.send_response(status)
                    self.send_header("Content-Type", kind)
                    self.send_header("Content-Length", str(len(body)))
                    self.end_headers()
                    self.wfile.write(body)
                except OSError:
                    pass  # the program ended the request, or went, before the answer

            do_GET = do_POST = do_PUT = do_DELETE = do_PATCH = answer

            def log_message(self, *args):
                pass

        class Server(ThreadingHTTPServer):
            def handle_error(self, request, client_address):
                pass  # a connection the program ended before its answer

        self.server = Server(("127.0.0.1", 0), Handler)
        self.server.daemon_threads = True
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    @property
    def base(self):
        return f"http://127.0.0.1:{self.server.server_address[1]}/"

    def close(self):
        self.server.shutdown()


def as_user(user, command, env):
    """The command as the user starts it: only these variables, the user's own home."""
    account = pwd.getpwnam(user)
    plain = {"HOME": account.pw_dir, "PATH": "/usr/bin:/bin", **env}
    prefix = ["runuser", "-u", user, "--"] if os.geteuid() == 0 else []
    return prefix + ["env", "-i"] + [f"{k}={v}" for k, v in plain.items()] + command


def write_session(user):
    """The session a sign-in leaves: the tokens in the file store (the user's alone) and the
    session file with its times, written by the user."""
    code = r"""
import json, os, time
home, now = os.environ["HOME"], int(time.time() * 1000)
store = os.path.join(home, ".local/share/tessaly")
os.makedirs(store, exist_ok=True)
os.chmod(store, 0o700)
tokens = os.path.join(store, "session_tokens.json")
with open(os.open(tokens, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600), "w") as f:
    json.dump({"access_token": "late-token", "refresh_token": "late-refresh"}, f)
data = os.path.join(home, "Music/corvane/product/TESSALY/data")
os.makedirs(data, exist_ok=True)
with open(os.path.join(data, "token_data.json"), "w") as f:
    json.dump({"expirationTime": now + 86400000, "refreshTokenExpirationTime": now + 7 * 86400000,
               "userFullName": "Late Listener", "userEmailAddress": "late@example.org",
               "cloudSyncMode": True, "onboardingCompleted": True, "termsAccepted": True,
               "walkthroughCompleted": True}, f)
"""
    subprocess.run(as_user(user, ["/usr/bin/python3", "-c", code], {}), check=True)


def run(binary, user, display, service, script_lines, folder):
    script = os.path.join(folder, "script.txt")
    with open(script, "w") as f:
        f.write("\n".join(script_lines) + "\n")
    os.chmod(script, 0o644)
    env = {"DISPLAY": display, "TESSALY_API_BASE_URL": service.base, "TESSALY_STIMULUS_HOST": service.base,
           "TESSALY_TEST_SCRIPT": script}
    process = subprocess.Popen(as_user(user, [binary], env), stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                               text=True, bufsize=1)
    lines = [(time.monotonic(), line.rstrip("\n")) for line in process.stdout]
    process.wait()
    return process.returncode, lines


def measure(binary, user, display, service, reopens, folder):
    steps = ["expect:30 " + HOME_TITLE, "texts", "click Later", "texts"]
    for _ in range(reopens):
        steps += ["click Options", "wait 300", "menu Reset to default state", "wait 300",
                  "expect:30 " + HOME_TITLE, "texts"]
    steps += ["mark staying"]
    steps += ["texts", "wait 50"] * 200
    steps += ["expect:120 " + TEST_NAME, "quit"]
    service.list_requests = 0
    code, lines = run(binary, user, display, service, steps, folder)
    staying = next((t for t, line in lines if line == "Tessaly driver: mark staying"), None)
    listed = None
    said_empty = 0
    block = []
    for t, line in lines:
        if line.startswith("Tessaly driver:   "):
            block.append(line)
            said_empty += EMPTY_TEXT in line
            continue
        if line.startswith("Tessaly driver: ok ") and line.endswith(": texts"):
            if staying is not None and t >= staying and listed is None and any(TEST_NAME in b for b in block):
                listed = t
            block = []
        elif line.startswith("Tessaly driver: ok ") and line.endswith(TEST_NAME) and listed is None:
            listed = t  # later than the texts watched it: when the driver's wait for it ended
    if code != 0 or staying is None:
        tail = "\n".join(line for _, line in lines if not line.startswith("Tessaly driver:   "))[-3000:]
        raise SystemExit(f"the run failed (exit code {code}):\n{tail}")
    return (None if listed is None else listed - staying), said_empty, service.list_requests


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--user", default=None)
    parser.add_argument("--delay", type=float, default=3.0)
    parser.add_argument("--reopens", type=int, default=20)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--refuse-calibration", action="store_true")
    parser.add_argument("--binary", default=os.path.join(ROOT, "build", "bin", "Tessaly"))
    parser.add_argument("--install", default=os.path.join(ROOT, "build", "bin", "tessaly-install-stimuli"))
    parser.add_argument("--display", type=int, default=None,
                        help="the number of a virtual display to start and use (the first free from 150 without)")
    options = parser.parse_args()
    user = options.user or pwd.getpwuid(os.geteuid()).pw_name
    if os.geteuid() == 0 and options.user is None:
        raise SystemExit("run as an ordinary user, or name one with --user")

    subprocess.run(as_user(user, [os.path.abspath(options.install)], {}), check=True, stdout=subprocess.DEVNULL)
    write_session(user)
    folder = tempfile.mkdtemp(prefix="list-reopens-")
    os.chmod(folder, 0o755)
    # A display of its own, which the user's program may open (no access control on its socket).
    number = options.display
    if number is None:
        number = next(n for n in range(150, 250) if not os.path.exists(f"/tmp/.X11-unix/X{n}"))
    xvfb = subprocess.Popen(["Xvfb", f":{number}", "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-noreset"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    service = StandIn(options.delay, not options.refuse_calibration)
    try:
        time.sleep(1.0)
        display = f":{number}"
        calibration = os.path.join(pwd.getpwnam(user).pw_dir, "Music/corvane/product/TESSALY/cal")
        if options.refuse_calibration:
            shutil.rmtree(calibration, ignore_errors=True)
        else:
            # A first start fetches the calibration files, as a listener's earlier sessions did.
            run(os.path.abspath(options.binary), user, display, service,
                ["expect:30 " + HOME_TITLE, f"wait {int(options.delay * 1000 * 8)}", "quit"], folder)
        times = []
        for index in range(options.runs):
            took, said_empty, requests = measure(os.path.abspath(options.binary), user, display, service,
                                                 options.reopens, folder)
            shown = "never" if took is None else f"{took:.2f} s"
            print(f"run {index + 1}: list {shown} after the staying editor showed; "
                  f"\"{EMPTY_TEXT}\" in {said_empty} of the texts printed; {requests} list requests reached the service",
                  flush=True)
            times.append(took if took is not None else float("inf"))
        print(f"median: {statistics.median(times):.2f} s ({options.reopens} reopenings, answers "
              f"{options.delay:g} s late, calibration {'refused' if options.refuse_calibration else 'kept'}, "
              f"{options.runs} runs)")
    finally:
        service.close()
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
