#!/usr/bin/env python3
"""Plays the first session's walk up to one of its audit steps again and again, and tells what that
step found each time: whether the screen it names still showed when it audited (the driver fails
the step otherwise) and how many windows it read.

    xvfb-run -a python3 scripts/repeat-walk-step.py [--step audio-settings-sample-rates] \\
        [--runs 30] [--jobs 4] [--application build/bin/Tessaly] \\
        [--stimuli build/bin/tessaly-install-stimuli] [--walk tests/app/deliverables/first-session-walk.txt]

Each run is the application in a virtual display and a home folder of its own, with the simulated
device, the stand-in stimuli and no web service, as the FirstSessionScreens test runs it; the walk
is cut after the step's audit and then quits. Prints one line per run and the count of runs whose
step read its screen; exits 1 unless every run did.
"""

import argparse
import concurrent.futures
import os
import pathlib
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent


def walk_until(walk, step):
    lines = walk.read_text(encoding="utf-8").splitlines()
    for i, line in enumerate(lines):
        if line.strip() == f"audit {step}":
            return "\n".join(lines[: i + 1] + ["quit", ""])
    sys.exit(f"{walk} has no step \"audit {step}\"")


def run(args, script, number):
    with tempfile.TemporaryDirectory(prefix="tessaly-walk-step-") as root:
        home, users = pathlib.Path(root) / "home", pathlib.Path(root) / "Users"
        home.mkdir()
        users.mkdir()
        walk = pathlib.Path(root) / "walk.txt"
        walk.write_text(script, encoding="utf-8")
        env = dict(os.environ, HOME=str(home), TESSALY_REAL_HOME_PARENT=str(users), USER="tester",
                   TESSALY_API_BASE_URL="http://127.0.0.1:9/", TESSALY_TEST_AUDIO_INPUTS="2",
                   TESSALY_TEST_LANGUAGE=args.language, TESSALY_TEST_SCRIPT=str(walk))
        subprocess.run([args.stimuli, "--seconds", "1"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       env=env, check=True)
        done = subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1280x800x24", args.application],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env, check=False, timeout=600)
    output = done.stdout.decode("utf-8", "replace")
    audited = [l for l in output.splitlines() if l.startswith(f"Tessaly driver: audited {args.step} (")]
    failed = [l for l in output.splitlines() if l.startswith("Tessaly driver: FAIL")]
    if audited and not failed:
        return number, True, audited[0][len("Tessaly driver: audited "):]
    return number, False, failed[0] if failed else f"no audit (exit {done.returncode})"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--step", default="audio-settings-sample-rates")
    parser.add_argument("--runs", type=int, default=30)
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--language", default="en")
    parser.add_argument("--application", default=str(ROOT / "build/bin/Tessaly"))
    parser.add_argument("--stimuli", default=str(ROOT / "build/bin/tessaly-install-stimuli"))
    parser.add_argument("--walk", default=str(ROOT / "tests/app/deliverables/first-session-walk.txt"))
    args = parser.parse_args()
    script = walk_until(pathlib.Path(args.walk), args.step)
    read = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for number, ok, told in pool.map(lambda n: run(args, script, n), range(1, args.runs + 1)):
            read += 1 if ok else 0
            print(f"run {number:3}: {'read' if ok else 'FAILED'}: {told}", flush=True)
    print(f"{read} of {args.runs} runs audited {args.step} on the screen its steps named")
    return 0 if read == args.runs else 1


if __name__ == "__main__":
    sys.exit(main())
