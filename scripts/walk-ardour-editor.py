#!/usr/bin/env python3
"""The plug-in's editor in Ardour's own window, as a listener meets it: an ordinary user with a real
home, Debian's Ardour with the Dummy engine and openbox on an X display of its own, the editor
opened from the mixer by X clicks (xdotool), every press an X click.

    sudo python3 scripts/walk-ardour-editor.py --user bxa --display :120 --port 18201 \\
        --bundle build/bin/TessalyAAX.vst3 --out /tmp/walk keys 2
    ... boxes CASE 2        CASE: no-sounds, high-rate, walk-cut-owner, signed-out, refused-save
    ... --service-log LOG expired 2

"expired": a session signed in at the service (its login, one test made) whose access token has
expired while its refresh token is good, against a stand-in started with --access-lifetime 2
--rotate-refresh --revoke-family --account walk@example.org:walk-password:1 --log LOG: the editor
opens signed in (the sound sets' offer, answered Later, then ACCOUNT answers), and the service saw no
refresh token twice.

"keys": the sign-in form (ACCOUNT, SIGN IN), a click in EMAIL and keys typed: whether the text
appears (the field's pixels before and after the keys). "boxes CASE": the home made so that the
case's box is due at the opening; the box drawn at its size (its pixels against the editor's
background), its OK pressed, then ACCOUNT answered (the pixels a click on it changes). Each run
starts Ardour afresh; every picture is kept in --out; one JSON line a run on standard output.
"""

import argparse
import json
import pathlib
import shutil
import sys
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import ardour_gui as g  # noqa: E402
import stand_in_client  # noqa: E402
from ardour_gui import run  # noqa: E402

# Points in the editor (960 x 840), from its layout.
ACCOUNT = (114, 790)
PANEL_SIGN_IN = (740, 168)
EMAIL = (679, 210)
EMAIL_AREA = (500, 188, 330, 40)


def start(args, home, run_dir, name):
    display = g.Display(args.display, home)
    ardour = g.Ardour(home, display, args.session, run_dir / f"{name}-ardour.log")
    window = ardour.open_plugin()
    if window is None:
        raise RuntimeError("the plug-in's window did not open")
    time.sleep(args.settle)
    return display, ardour, g.Editor(display, window)


def walk_keys(args, home, run_dir, number, answer_box=None):
    # No sound sets (the error box is due at the opening), signed out, the terms accepted before.
    prepare(args, home, "no-sounds")
    as_user_python(home, "import json, pathlib; d = pathlib.Path.home() / 'Music/corvane/product/TESSALY/data'; "
                   "d.mkdir(parents=True, exist_ok=True); (d / 'token_data.json').write_text(json.dumps("
                   "{'termsAccepted': True, 'onboardingCompleted': True, 'cloudSyncMode': True}))")
    display, ardour, editor = start(args, home, run_dir, f"keys-{number}")
    try:
        if answer_box is not None:
            editor.click(*answer_box)
            time.sleep(1.5)
        editor.click(*ACCOUNT)
        time.sleep(2.0)
        editor.click(*PANEL_SIGN_IN)
        time.sleep(2.5)
        before = editor.shot(run_dir / f"keys-{number}-before.png", EMAIL_AREA)
        editor.click(*EMAIL)
        time.sleep(1.0)
        display.type("a@b.org")
        time.sleep(1.0)
        after = editor.shot(run_dir / f"keys-{number}-after.png", EMAIL_AREA)
        display.shot(run_dir / f"keys-{number}-whole.png")
        changed = g.changed_pixels(before, after)
        return {"walk": "keys", "run": number, "field_pixels_changed": changed, "typed": changed > 150}
    finally:
        ardour.kill()


CASES = ("no-sounds", "high-rate", "walk-cut-owner", "signed-out", "refused-save")
FOREIGN = pathlib.Path("/var/tmp/bx-foreign-profiles")  # a folder of root's


def as_user_python(home, code):
    return home.as_user(["/usr/bin/python3", "-c", code])


def prepare(args, home, case):
    """The home as the case finds it at the opening: the product and shared folders laid anew."""
    music = home.path / "Music"
    if music.exists():
        shutil.rmtree(music)
    store = home.path / ".local/share/tessaly"
    if store.exists():
        shutil.rmtree(store)
    write_control(args, {})
    if case == "refused-save":
        # A home left with a save kept on this computer (made once with the application: a test to
        # its 25 % break, its answers never answered; --kept-home), which the service refuses now.
        run(["tar", "xf", args.kept_home, "-C", str(home.path)])
        home.chown(home.path / "Music")
        home.chown(home.path / ".local")
        # The service still holds the unfinished test (its record and the account's list name
        # it): only the save is refused, and it stays; a kept save whose test the account has no
        # more ends with it, untold.
        record = {"id": 1001, "name": "Kept", "current_step": 1, "is_completed": False,
                  "updated_at": "2027-01-03T18:38:00Z"}
        write_control(args, {"rules": [{"method": "POST", "path": "hearing-test/data/hearing-test-data/",
                                        "status": 404, "times": -1},
                                       {"method": "GET", "path": "hearing-test/test/1001/", "status": 200,
                                        "answer": record, "times": -1},
                                       {"method": "GET", "path": "hearing-test/test/", "status": 200,
                                        "answer": [record], "times": -1}]})
        return
    if case != "no-sounds":
        done = home.as_user([str(pathlib.Path(args.bundle).resolve().parents[0] / "tessaly-install-stimuli"),
                             "--seconds", "0.05"], timeout=600)
        if done.returncode != 0:
            raise RuntimeError("stimuli not installed:\n" + done.stdout + done.stderr)
    if case in ("high-rate", "signed-out"):
        # The session a sign-in leaves, as an earlier version kept it (the program moves the tokens
        # to its store).
        now = int(time.time() * 1000)
        # Signed out: the access token ran out, and the service refuses the refresh token (one it
        # never handed out).
        access_ends = now - 3600000 if case == "signed-out" else now + 86400000
        session = {"token": "walk-token", "refreshToken": "walk-refresh", "expirationTime": access_ends,
                   "refreshTokenExpirationTime": now + 7 * 86400000, "userFullName": "Walk Listener",
                   "userEmailAddress": "walk@example.org", "cloudSyncMode": True, "onboardingCompleted": True,
                   "termsAccepted": True, "walkthroughCompleted": True}
        as_user_python(home, "import json, os, pathlib; d = pathlib.Path.home() / 'Music/corvane/product/TESSALY/data'; "
                       "d.mkdir(parents=True, exist_ok=True); (d / 'token_data.json').write_text(" + repr(json.dumps(session)) + ")")
    if case == "signed-out":
        write_control(args, {"expired": ["walk-token"]})
    if case == "walk-cut-owner":
        FOREIGN.mkdir(exist_ok=True)
        (FOREIGN / "someone.csv").write_text("freqReducedClean,rightResultsClean,leftResultsClean\n1000,20,25\n")
        as_user_python(home, "import os, pathlib; d = pathlib.Path.home() / 'Music/corvane/shared/lib/profile'; "
                       "d.mkdir(parents=True, exist_ok=True); os.symlink(" + repr(str(FOREIGN)) + ", d / 'borrowed')")


def write_control(args, control):
    path = pathlib.Path(args.control)
    temporary = path.with_suffix(".tmp")
    temporary.write_text(json.dumps(control))
    temporary.replace(path)


def look(args, home, run_dir, case, number):
    """The opening of the case: the picture of the editor as it opens."""
    prepare(args, home, case)
    display, ardour, editor = start(args, home, run_dir, f"{case}-{number}")
    try:
        editor.shot(run_dir / f"{case}-{number}-opening.png", (0, 0, 960, 840))
    finally:
        ardour.kill()


# The answers each case's boxes take, in the order they lie (points in the editor).
ANSWERS = {
    "no-sounds": [("OK", (480, 560))],
    "high-rate": [("Later", (690, 500))],
    "walk-cut-owner": [("OK", (480, 513))],
    "signed-out": [("OK", (480, 505))],
    "refused-save": [("OK", (480, 513)), ("Later", (690, 500))],
}


def walk_boxes(args, home, run_dir, case, number):
    prepare(args, home, case)
    display, ardour, editor = start(args, home, run_dir, f"{case}-{number}")
    whole = (0, 0, 960, 840)
    record = {"walk": "boxes", "case": case, "run": number, "presses": []}
    try:
        before = editor.shot(run_dir / f"{case}-{number}-opening.png", whole)
        for step, (label, point) in enumerate(ANSWERS[case], 1):
            editor.click(*point)
            time.sleep(1.5)
            after = editor.shot(run_dir / f"{case}-{number}-after-{step}-{label}.png", whole)
            record["presses"].append({"press": label, "pixels_changed": g.changed_pixels(before, after)})
            before = after
        editor.click(*ACCOUNT)
        time.sleep(2.0)
        after = editor.shot(run_dir / f"{case}-{number}-account.png", whole)
        record["account_pixels_changed"] = g.changed_pixels(before, after)
        record["answered"] = all(p["pixels_changed"] > 20000 for p in record["presses"]) \
            and record["account_pixels_changed"] > 100000
        return record
    finally:
        ardour.kill()


def service_call(args, method, path, body=None, token=None):
    return stand_in_client.call(args.port, method, path, body, token)


def walk_expired(args, home, run_dir, number):
    """A signed-in session whose access token has expired (its refresh token good) at the opening:
    the renewals of the editors Ardour makes and drops must not spend one refresh token twice."""
    prepare(args, home, "no-sounds")
    done = home.as_user([str(pathlib.Path(args.bundle).resolve().parents[0] / "tessaly-install-stimuli"),
                         "--seconds", "0.05"], timeout=600)
    if done.returncode != 0:
        raise RuntimeError("stimuli not installed:\n" + done.stdout + done.stderr)
    tokens = service_call(args, "POST", "authentication/auth/login/",
                          {"email": "walk@example.org", "password": "walk-password"})
    test = service_call(args, "POST", "hearing-test/test/", {"name": f"Walk {number}"}, tokens["token"])
    service_call(args, "PUT", f"hearing-test/test/{test['id']}/",
                 {"name": f"Walk {number}", "current_step": 903, "created_at": "2026-12-01T10:00:00Z"},
                 tokens["token"])
    time.sleep(3)  # the access token expires (--access-lifetime 2)
    now = int(time.time() * 1000)
    session = {"token": tokens["token"], "refreshToken": tokens["refresh_token"], "expirationTime": now - 1000,
               "refreshTokenExpirationTime": now + 86400000, "userFullName": "Walk Listener",
               "userEmailAddress": "walk@example.org", "cloudSyncMode": True, "onboardingCompleted": True,
               "termsAccepted": True, "walkthroughCompleted": True}
    as_user_python(home, "import json, pathlib; d = pathlib.Path.home() / 'Music/corvane/product/TESSALY/data'; "
                   "d.mkdir(parents=True, exist_ok=True); (d / 'token_data.json').write_text("
                   + repr(json.dumps(session)) + ")")
    since = int(time.time() * 1000)
    display, ardour, editor = start(args, home, run_dir, f"expired-{number}")
    record = {"walk": "expired", "run": number}
    try:
        time.sleep(2.0)
        opening = editor.shot(run_dir / f"expired-{number}-opening.png", (0, 0, 960, 840))
        # A signed-in start offers the optional sound sets: Later (a "Signed out" box has no
        # button there).
        editor.click(*ANSWERS["high-rate"][0][1])
        time.sleep(1.5)
        later = editor.shot(run_dir / f"expired-{number}-later.png", (0, 0, 960, 840))
        record["later_pixels_changed"] = g.changed_pixels(opening, later)
        editor.click(*ACCOUNT)
        time.sleep(2.0)
        after = editor.shot(run_dir / f"expired-{number}-account.png", (0, 0, 960, 840))
        record["account_pixels_changed"] = g.changed_pixels(later, after)
    finally:
        ardour.kill()
    entries = [json.loads(line) for line in pathlib.Path(args.service_log).read_text().splitlines() if line.strip()]
    refreshes = [e for e in entries if e.get("event") == "refresh" and e.get("t", 0) >= since]
    seen = [e["refresh"] for e in refreshes]
    record["refreshes"] = len(refreshes)
    record["refresh_states"] = sorted({e["refresh_state"] for e in refreshes})
    record["refresh_token_seen_twice"] = len(seen) != len(set(seen))
    record["revoked"] = sum(1 for e in entries if e.get("event") == "revoked" and e.get("t", 0) >= since)
    record["ok"] = (not record["refresh_token_seen_twice"] and record["revoked"] == 0 and record["refreshes"] >= 1
                    and record["refresh_states"] == ["live"] and record["later_pixels_changed"] > 20000
                    and record["account_pixels_changed"] > 100000)
    return record


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--user", default="bxa")
    parser.add_argument("--display", default=":120")
    parser.add_argument("--port", type=int, default=18201)
    parser.add_argument("--bundle", default="build/bin/TessalyAAX.vst3")
    parser.add_argument("--out", default="/tmp/bx-walk")
    parser.add_argument("--settle", type=float, default=4.0)
    parser.add_argument("--control", default="/tmp/bx-svc/control.json")
    parser.add_argument("--kept-home", default="/tmp/bx-kept/home.tar")
    parser.add_argument("--service-log", default="/tmp/bx-svc/log.jsonl")
    parser.add_argument("what")
    parser.add_argument("rest", nargs="*")
    args = parser.parse_args()
    run_dir = pathlib.Path(args.out)
    run_dir.mkdir(parents=True, exist_ok=True)
    home = g.Home(args.user, args.bundle, args.port)
    display = None
    if g.run(["xdpyinfo", "-display", args.display]).returncode != 0:
        display = g.Display(args.display, home).__enter__()
    home.install_plugin()
    home.configure_ardour()
    args.session = home.path / "sessions/tessaly/tessaly.ardour"
    if not args.session.exists():
        args.session = home.make_session()
    try:
        walk(args, home, run_dir)
    finally:
        if display is not None:
            display.__exit__(None, None, None)


def walk(args, home, run_dir):
    if args.what == "look":
        look(args, home, run_dir, args.rest[0], 0)
    if args.what == "boxes":
        for number in range(1, int(args.rest[1]) + 1):
            print(json.dumps(walk_boxes(args, home, run_dir, args.rest[0], number)), flush=True)
    if args.what == "expired":
        for number in range(1, int(args.rest[0]) + 1):
            print(json.dumps(walk_expired(args, home, run_dir, number)), flush=True)
    if args.what == "keys":
        for number in range(1, int(args.rest[0]) + 1):
            print(json.dumps(walk_keys(args, home, run_dir, number, answer_box=(479, 559))), flush=True)


if __name__ == "__main__":
    main()
