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

Accounts: --account EMAIL:PASSWORD:ID (again for each; the first is the one every token it did not
hand out belongs to, as a session written by hand names it). A login with an account's e-mail and
password hands out a new token of that account; the profile names the token's account with its id,
and each account sees and changes only its own tests (another account's test is answered 404).
Heard answers add to the test's: a test resumed on the listener's side sends only the answers
since, and the service holds them all, in the order they came.

A request that carries an "Idempotency-Key" the service has stored already is answered as the
first one was and stored again nowhere ("event": "repeat" in the log), as a service that tells a
try again from a new request does.

Tokens: a login hands out an access token and a refresh token, each a JWT whose "exp" is
--access-lifetime (3600 s) and --refresh-lifetime (90 days) from now, of a family of its own (the
login's); POST authentication/auth/refresh/ with the refresh token in its cookie "refresh_token"
hands out a new access token of the same account and family (a refresh token that is expired,
unknown or named "expired" is answered 401). An access token past its "exp" is answered 401
everywhere, as one named in the control file's "expired". With --rotate-refresh a refresh also
hands out a new refresh token, and the one it was asked with is spent: asked with again, it is
answered 401 ("reused" in the log); with --revoke-family such a reuse also ends the family, so
that every access and refresh token of that login is answered 401 from then on, as services with
reuse detection do. Every request's log line says what its bearer token was when it arrived
("token_state": "live"; "replaced" once a refresh of its family handed out a newer access token;
"expired", "revoked", "refused" (chosen), "unknown", or "none" without one), and every refresh's
line the refresh token it carried ("refresh"), what it was ("refresh_state": "live", "reused",
"revoked", "expired", "unknown") and the refresh token it handed out ("handed_out", empty when
none).

Chosen answers: --control FILE, a JSON object read again at every request, so that a measurement
can change it while the program runs:
    {"expired": ["quit-token"],                        the tokens answered 401 everywhere
     "profile_without_id": true,                       the profile names no id, only the e-mail
     "emails": {"1": "a.new@example.org"},             an account's e-mail changed (by its id)
     "no_idempotency": true,                           every request stored, keys or not
     "expired_refreshed": true,                        also every access token a refresh handed out
     "refuse_access_before": 1800000000,               every access token issued before then (s)
     "refuse_refresh": true,                           every refresh answered 401
     "rules": [{"method": "POST", "path": "hearing-test-data", "status": 503, "times": 2},
               {"path": "hearing-test/test/1001/", "absent": true},
               {"path": "profile/", "late": 3}]}
A rule takes the requests whose method (any when left out), path and body (a part of each) match,
"times" of them (1 when left out, -1 for all): "status" answers that status and keeps nothing, "absent"
reads the request whole and closes the connection without an answer ("answer" with "status": the JSON
value answered in place of the chosen-answer text), "late" answers after that
many seconds. The rules' counts start again when the file changes.
"""

import argparse
import base64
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
        self.tests = {}  # id -> {"record": {...}, "heard": [...], "events": [...], "account": id}
        self.next_id = 1001
        self.frequencies = self.read_frequencies(args.frequencies_from)
        self.accounts = []
        for text in args.account or ["quit@example.org:quit-password:1"]:
            email, password, number = text.rsplit(":", 2)
            self.accounts.append({"email": email, "password": password, "id": int(number)})
        self.tokens = {}  # token handed out -> account id
        self.refreshed = set()  # access tokens handed out by a refresh
        self.issued = 0
        self.control_seen = None
        self.used = {}  # rule index -> requests it took
        self.idempotent = {}  # Idempotency-Key -> (status, answer) of the request stored under it
        self.family_of = {}  # token handed out -> the login (family) it belongs to
        self.latest_access = {}  # family -> the newest access token handed out in it
        self.spent = set()  # refresh tokens a refresh was asked with (--rotate-refresh)
        self.revoked = set()  # families ended by a reuse (--revoke-family)

    def jwt(self, kind, account, lifetime, family=None):
        """A token of the account that expires lifetime seconds from now (signature not checked), of
        the family given (a new one, the token's own number, when none is)."""
        with LOCK:
            self.issued += 1
            number = self.issued
        def part(value):
            return base64.urlsafe_b64encode(json.dumps(value).encode()).rstrip(b"=").decode()
        token = ".".join([part({"alg": "HS256", "typ": "JWT"}),
                          part({"exp": int(time.time() + lifetime), "iat": time.time(), "account": account,
                                "kind": kind, "n": number}), "stand-in"])
        with LOCK:
            self.tokens[token] = account
            self.family_of[token] = number if family is None else family
            if kind == "access":
                self.latest_access[self.family_of[token]] = token
        return token

    def token_state(self, token):
        """What an access token is as a request arrives with it (see the module's words)."""
        if not token:
            return "none"
        control = self.control()
        claims = self.claims(token)
        with LOCK:
            family = self.family_of.get(token)
            latest = self.latest_access.get(family)
            revoked = family in self.revoked
        if token in control.get("expired", []) or (control.get("expired_refreshed") and token in self.refreshed):
            return "refused"
        if claims is not None and claims.get("iat", 0) < control.get("refuse_access_before", 0):
            return "refused"
        if revoked:
            return "revoked"
        if claims is None or family is None:
            return "unknown" if token not in self.tokens else "live"
        if claims.get("exp", 0) <= time.time():
            return "expired"
        return "replaced" if latest != token else "live"

    @staticmethod
    def claims(token):
        try:
            payload = token.split(".")[1]
            return json.loads(base64.urlsafe_b64decode(payload + "=" * (-len(payload) % 4)))
        except (IndexError, ValueError):
            return None

    def account_of(self, token):
        """The account id of a token, None for one that is refused."""
        control = self.control()
        if token in control.get("expired", []) or (control.get("expired_refreshed") and token in self.refreshed):
            return None
        claims = self.claims(token)
        with LOCK:
            if self.family_of.get(token) in self.revoked:
                return None
        if claims is not None and claims.get("iat", 0) < control.get("refuse_access_before", 0):
            return None
        if claims is not None:
            if claims.get("kind") != "access" or claims.get("exp", 0) <= time.time():
                return None
            return self.tokens.get(token)
        return self.tokens.get(token, self.accounts[0]["id"])

    def control(self):
        if not self.args.control:
            return {}
        try:
            stamp = os.stat(self.args.control).st_mtime_ns
            with open(self.args.control, encoding="utf-8") as f:
                control = json.load(f)
        except (OSError, ValueError):
            return {}
        with LOCK:
            if stamp != self.control_seen:
                self.control_seen = stamp
                self.used = {}
        return control if isinstance(control, dict) else {}

    def rule_for(self, method, path, body):
        """The chosen answer of the first rule that takes this request, or None."""
        for index, rule in enumerate(self.control().get("rules", [])):
            if rule.get("method", method) != method or rule.get("path", "") not in path \
                    or rule.get("body", "") not in body:
                continue
            times = rule.get("times", 1)
            with LOCK:
                taken = self.used.get(index, 0)
                if times >= 0 and taken >= times:
                    continue
                self.used[index] = taken + 1
            return rule
        return None

    def refresh_state(self, refresh):
        """What a refresh token is as a refresh arrives with it."""
        claims = self.claims(refresh)
        with LOCK:
            known = refresh in self.tokens
            family = self.family_of.get(refresh)
            spent = refresh in self.spent
            revoked = family in self.revoked
        if refresh == "expired" or claims is None or claims.get("kind") != "refresh" or not known:
            return "unknown"
        if revoked:
            return "revoked"
        if spent:
            return "reused"
        if claims.get("exp", 0) <= time.time():
            return "expired"
        return "live"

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

    def answer(self, method, path, body, token, refresh_cookie=""):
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

        if p == "authentication/auth/login/" and method == "POST":
            emails = self.control().get("emails", {})
            for account in self.accounts:
                email = emails.get(str(account["id"]), account["email"])
                if email == (data or {}).get("email") and account["password"] == (data or {}).get("password"):
                    access = self.jwt("access", account["id"], self.args.access_lifetime)
                    refresh = self.jwt("refresh", account["id"], self.args.refresh_lifetime, self.family_of[access])
                    return 200, {"token": access, "refresh_token": refresh}, False
            return 401, {"detail": "No active account found with the given credentials"}, False
        if p == "authentication/auth/refresh/" and method == "POST":
            refresh = refresh_cookie or (data or {}).get("refresh", "")
            state = self.refresh_state(refresh)
            refused = {"detail": "Token is invalid or expired", "code": "token_not_valid"}
            if state == "reused" and self.args.revoke_family:
                with LOCK:
                    self.revoked.add(self.family_of.get(refresh))
                self.log({"event": "revoked", "family": self.family_of.get(refresh)})
            if state != "live" or self.control().get("refuse_refresh"):
                self.log({"event": "refresh", "refresh": refresh, "refresh_state": state, "handed_out": ""})
                return 401, refused, False
            family = self.family_of.get(refresh)
            access = self.jwt("access", self.tokens[refresh], self.args.access_lifetime, family)
            answer = {"token": access}
            if self.args.rotate_refresh:
                with LOCK:
                    self.spent.add(refresh)
                answer["refresh_token"] = self.jwt("refresh", self.tokens[refresh], self.args.refresh_lifetime, family)
            with LOCK:
                self.refreshed.add(access)
            self.log({"event": "refresh", "refresh": refresh, "refresh_state": state,
                      "handed_out": answer.get("refresh_token", "")})
            return 200, answer, False
        account = self.account_of(token)
        if account is None:
            return 401, {"detail": "Given token not valid for any token type", "code": "token_not_valid"}, False

        if p == "profile/":
            if method == "GET":
                known = next(a for a in self.accounts if a["id"] == account)
                control = self.control()
                email = control.get("emails", {}).get(str(account), known["email"])
                profile = {"id": account, "full_name": "Listener " + str(account), "email": email,
                           "age": 40, "gender": "female"}
                if control.get("profile_without_id"):
                    del profile["id"]
                return 200, profile, False
            if method in ("PUT", "PATCH"):
                return 200, data or {}, True
        if p == "hearing-test/test/":
            if method == "GET":
                with LOCK:
                    listed = [dict(t["record"]) for t in self.tests.values() if t["account"] == account]
                return 200, listed, False
            if method == "POST":
                with LOCK:
                    test_id = self.next_id
                    self.next_id += 1
                    record = {"id": test_id, "name": (data or {}).get("name", ""), "current_step": 0,
                              "is_completed": False, "updated_at": time.strftime("%Y-%m-%dT%H:%M:%SZ")}
                    self.tests[test_id] = {"record": record, "heard": [], "events": [], "account": account}
                self.write_state()
                return 201, {"id": test_id}, False
        match = re.fullmatch(r"hearing-test/(?:test/|data/hearing-test-data/)(\d+)/", p)
        if match:
            with LOCK:
                test = self.tests.get(int(match.group(1)))
            if test is None or test["account"] != account:
                return 404, {"detail": "Not found"}, False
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
                    added = data if isinstance(data, list) else []
                    test["heard"].extend(added)
                    test["events"].append({"answers": len(added), "held": len(test["heard"])})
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
        token = auth[len("Bearer "):] if auth.startswith("Bearer ") else auth
        service = self.service
        cookies = self.headers.get("Cookie", "")
        match = re.search(r"refresh_token=([^;\s]+)", cookies)
        refresh_cookie = match.group(1) if match else ""
        service.log({"event": "arrived", "method": self.command, "path": self.path, "bytes": len(body),
                     "auth": token, "token_state": service.token_state(token), "body": body,
                     "client": self.client_address[1]})
        key = self.headers.get("Idempotency-Key", "")
        if key and not service.control().get("no_idempotency"):
            with LOCK:
                repeat = service.idempotent.get(key)
            if repeat is not None:
                service.log({"event": "repeat", "method": self.command, "path": self.path, "key": key})
                self.reply(repeat[0], repeat[1], 0)
                return
        rule = service.rule_for(self.command, self.path, body)
        if rule is not None and rule.get("absent"):
            service.log({"event": "absent", "method": self.command, "path": self.path})
            self.close_connection = True
            try:
                self.connection.shutdown(2)
            except OSError:
                pass
            return
        if rule is not None and "status" in rule:
            status, answer, late = int(rule["status"]), rule.get("answer", {"detail": "Chosen answer"}), False
        else:
            status, answer, late = service.answer(self.command, self.path, body, token, refresh_cookie)
            if 200 <= status <= 299:
                try:
                    service.keep(self.command, self.path, json.loads(body) if body else None)
                except ValueError:
                    pass
                if key and self.command != "GET":
                    with LOCK:
                        service.idempotent[key] = (status, answer)
        delay = 0.0
        if rule is not None and rule.get("late"):
            delay = float(rule["late"])
        elif late and service.args.save_delay > 0:
            delay = service.args.save_delay
        if self.command == "GET" and self.path.split("?", 1)[0] == "/api/v1/hearing-test/test/":
            delay += service.args.list_delay
        self.reply(status, answer, delay)

    def reply(self, status, answer, delay):
        service = self.service
        if delay > 0:
            time.sleep(delay)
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
    parser.add_argument("--account", action="append", help="EMAIL:PASSWORD:ID of an account (again for more)")
    parser.add_argument("--control", help="a JSON file of chosen answers, read at every request")
    parser.add_argument("--access-lifetime", type=float, default=3600.0, help="seconds an access token lasts")
    parser.add_argument("--refresh-lifetime", type=float, default=90 * 86400.0, help="seconds a refresh token lasts")
    parser.add_argument("--rotate-refresh", action="store_true",
                        help="a refresh hands out a new refresh token and spends the one it was asked with")
    parser.add_argument("--revoke-family", action="store_true",
                        help="a spent refresh token asked with again ends its login's every token")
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
