#!/usr/bin/env python3
"""A local stand-in for the web service, enough for a signed-in listener to take a hearing test
against it: the account profile, the saved-test list, a test's creation, preparation and record,
and the uploads of its progress and heard answers. The saves (the test record's update, the heard
answers, the profile) can be answered late, as a slow service answers them.

    python3 scripts/stand-in-service.py --port 8765 --save-delay 3 \\
        --frequencies-from ~/Music/corvane/product/TESSALY/sounds/synth --log /tmp/service.jsonl

Point the program at it with TESSALY_API_BASE_URL=http://127.0.0.1:8765/. Every request is written
to the log as one JSON line when it has arrived whole ("event": "arrived", with its method, path,
body and bearer token) and again when its answer went out or could not ("answered" or "gone",
with the status). With --state, the tests it holds (each record, its heard answers and the order
of the record updates and answer uploads it took) are written to that file after every change.
Anything it does not know is answered 404 at once.
"""

import argparse
import http.server
import json
import os
import re
import threading
import time

LOCK = threading.Lock()


class Service:
    def __init__(self, args):
        self.args = args
        self.tests = {}  # id -> {"record": {...}, "heard": [...], "events": [...]}
        self.next_id = 1001
        self.frequencies = self.read_frequencies(args.frequencies_from)

    @staticmethod
    def read_frequencies(folder):
        found = set()
        if folder:
            for root, _, files in os.walk(os.path.expanduser(folder)):
                for name in files:
                    match = re.search(r"_prf_\d+_(\d+)\.wav$", name) or re.search(r"_prf_(\d+)_enhanced\.wav$", name)
                    if match:
                        found.add(int(match.group(1)))
        return sorted(found or {125, 250, 500, 750, 1000, 1500, 2000, 3000, 4000, 6000, 8000})

    def log(self, entry):
        if not self.args.log:
            return
        entry["t"] = int(time.time() * 1000)
        with LOCK, open(self.args.log, "a", encoding="utf-8") as out:
            out.write(json.dumps(entry) + "\n")

    def write_state(self):
        if not self.args.state:
            return
        with LOCK:
            text = json.dumps({str(k): v for k, v in self.tests.items()}, indent=1)
        temporary = self.args.state + ".tmp"
        with open(temporary, "w", encoding="utf-8") as out:
            out.write(text)
        os.replace(temporary, self.args.state)

    def preparation(self):
        return {
            "maximum_outputs": [{"frequency": f, "maximum_output": 110.0, "maximum_gain": 1.0} for f in self.frequencies],
            "frequencies_decibels": [{"frequency": f, "starting_db_value": 40.0} for f in self.frequencies],
            "adjustment_factors": [{"frequency": f, "adjustment_factor": 0.0} for f in self.frequencies],
        }

    def answer(self, method, path, body):
        """(status, answer, late): late answers wait --save-delay seconds."""
        p = path.split("?", 1)[0]
        if not p.startswith("/api/v1/"):
            return 404, {"detail": "Not found"}, False
        p = p[len("/api/v1/"):]
        data = None
        if body:
            try:
                data = json.loads(body)
            except ValueError:
                return 400, {"detail": "Invalid JSON"}, False

        if p == "profile/":
            if method == "GET":
                return 200, {"full_name": "Quit Listener", "email": "quit@example.org", "age": 40,
                             "gender": "female"}, False
            if method in ("PUT", "PATCH"):
                return 200, data or {}, True
        if p == "hearing-test/test/":
            if method == "GET":
                with LOCK:
                    listed = [dict(t["record"]) for t in self.tests.values()]
                return 200, listed, False
            if method == "POST":
                with LOCK:
                    test_id = self.next_id
                    self.next_id += 1
                    record = {"id": test_id, "name": (data or {}).get("name", ""), "current_step": 0,
                              "is_completed": False, "updated_at": time.strftime("%Y-%m-%dT%H:%M:%SZ")}
                    self.tests[test_id] = {"record": record, "heard": [], "events": []}
                self.write_state()
                return 201, {"id": test_id}, False
        match = re.fullmatch(r"hearing-test/test/(\d+)/", p)
        if match:
            test_id = int(match.group(1))
            with LOCK:
                test = self.tests.get(test_id)
            if test is None:
                return 404, {"detail": "Not found"}, False
            if method == "GET":
                return 200, test["record"], False
            if method == "PUT":
                return 200, data or {}, "current_step" in (data or {})
            if method == "DELETE":
                with LOCK:
                    self.tests.pop(test_id, None)
                self.write_state()
                return 204, None, False
        match = re.fullmatch(r"hearing-test/test/test-preparation/(\d+)/", p)
        if match and method == "GET":
            return 200, self.preparation(), False
        if re.fullmatch(r"hearing-test/test/(update-unapproved|auto-eq-data|apo-calibration-data)/(\d+)/", p):
            return 200, {}, False
        match = re.fullmatch(r"hearing-test/data/hearing-test-data/(\d+)/", p)
        if match and method == "POST":
            return 201, {}, True
        if re.fullmatch(r"hearing-test/data/hearing-test-(clean|dbhl)/(\d+)/", p):
            return 200, [], False
        if p.startswith("hearing-test/options/") or p.startswith("hearing-test/user-headphones/"):
            return 200, [], False
        return 404, {"detail": "Not found"}, False

    def keep(self, method, path, data):
        """What a save changes, once the request has arrived whole (as a service stores it)."""
        p = path.split("?", 1)[0][len("/api/v1/"):]
        match = re.fullmatch(r"hearing-test/test/(\d+)/", p)
        if match and method == "PUT":
            with LOCK:
                test = self.tests.get(int(match.group(1)))
                if test is not None:
                    test["record"].update(data or {})
                    if "current_step" in (data or {}):
                        test["events"].append({"record": data.get("current_step"),
                                               "completed": bool(data.get("is_completed"))})
            self.write_state()
        match = re.fullmatch(r"hearing-test/data/hearing-test-data/(\d+)/", p)
        if match and method == "POST":
            with LOCK:
                test = self.tests.get(int(match.group(1)))
                if test is not None:
                    test["heard"] = data if isinstance(data, list) else []
                    test["events"].append({"answers": len(test["heard"])})
            self.write_state()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    service = None

    def log_message(self, *_):
        pass

    def handle_any(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length).decode("utf-8", "replace") if length > 0 else ""
        auth = self.headers.get("Authorization", "")
        service = self.service
        service.log({"event": "arrived", "method": self.command, "path": self.path, "bytes": len(body),
                     "auth": auth[len("Bearer "):] if auth.startswith("Bearer ") else auth, "body": body})
        status, answer, late = service.answer(self.command, self.path, body)
        if 200 <= status <= 299:
            try:
                service.keep(self.command, self.path, json.loads(body) if body else None)
            except ValueError:
                pass
        if late and service.args.save_delay > 0:
            time.sleep(service.args.save_delay)
        if self.command == "GET" and self.path.split("?", 1)[0] == "/api/v1/hearing-test/test/":
            time.sleep(service.args.list_delay)
        payload = b"" if answer is None else json.dumps(answer).encode("utf-8")
        try:
            self.send_response(status)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(payload)))
            self.end_headers()
            self.wfile.write(payload)
            self.wfile.flush()
            service.log({"event": "answered", "method": self.command, "path": self.path, "status": status})
        except OSError:
            service.log({"event": "gone", "method": self.command, "path": self.path, "status": status})
            self.close_connection = True

    do_GET = do_POST = do_PUT = do_PATCH = do_DELETE = handle_any


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=8765)
    parser.add_argument("--save-delay", type=float, default=0.0,
                        help="seconds before a save (record update, heard answers, profile) is answered")
    parser.add_argument("--list-delay", type=float, default=0.0,
                        help="seconds before the saved-test list is answered")
    parser.add_argument("--frequencies-from", help="a folder of stimulus files whose names end in _<Hz>.wav")
    parser.add_argument("--log", help="JSON lines of every request")
    parser.add_argument("--state", help="the tests held, written after every change")
    args = parser.parse_args()
    Handler.service = Service(args)
    Handler.service.write_state()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.daemon_threads = True
    print(f"stand-in service on http://127.0.0.1:{args.port}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
