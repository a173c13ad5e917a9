"""Holds scripts/tsan.supp to what it is for: ThreadSanitizer's reports inside libpulse, on
libpulse's own memory, go; a race on the program's own memory stays reported, in a callback that
libpulse calls and on the main thread; and libpulse's mutexes still order what the program hands
over under them.

    check_tsan_suppressions.py check --probe BIN --suppressions FILE
    check_tsan_suppressions.py self-test --probe BIN --suppressions FILE

check runs pulse_race_probe (a small libpulse client built with ThreadSanitizer, see its source)
against a private PulseAudio server: the two connections' traffic with no suppressions (it must
meet libpulse's reports, or the rest shows nothing) and with FILE (no report); a race between two
connections' callbacks and one between the main thread and a callback (each reported, on its own
variable, and nothing else); and the same hand-over under the loop lock (no report).

self-test runs check on copies of FILE widened or narrowed the ways that would break it: a module
name (race:libpulse), called_from_lib for libpulse's libraries, and a file without the lines for
libpulse's packets. It fails unless check fails on each."""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import soundserver  # noqa: E402

TRAFFIC_SECONDS = 5
RACE_SECONDS = 2


def reports_of(folder, tag):
    text = ""
    for name in sorted(os.listdir(folder)):
        if name.startswith(tag + "."):
            with open(os.path.join(folder, name), errors="replace") as log:
                text += log.read()
    return [part for part in text.split("WARNING: ThreadSanitizer:")[1:]]


def located_on(report, variable):
    return re.search(r"Location is global '%s'" % re.escape(variable), report) is not None


def first_line(report):
    return report.strip().splitlines()[0] if report.strip() else "?"


def summary(report):
    found = re.search(r"SUMMARY: ThreadSanitizer: (.*)", report)
    return found.group(1).strip() if found else first_line(report)


class Probe:
    def __init__(self, binary, server, folder):
        self.binary = binary
        self.server = server
        self.folder = folder
        self.runs = 0

    def run(self, mode, seconds, suppressions):
        self.runs += 1
        tag = f"run{self.runs}-{mode}"
        options = [f"log_path={os.path.join(self.folder, tag)}", "halt_on_error=0", "report_signal_unsafe=0"]
        if suppressions:
            options.append(f"suppressions={suppressions}")
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.folder,
               "PULSE_SERVER": self.server.address, "TSAN_OPTIONS": ":".join(options)}
        done = subprocess.run([self.binary, mode, str(seconds)], env=env, capture_output=True, text=True,
                              timeout=seconds + 30)
        if "answered" not in done.stdout or "did not answer" in done.stdout:
            raise RuntimeError(f"the probe's {mode} run did not reach the server: {done.stdout}{done.stderr}")
        return reports_of(self.folder, tag)


def check(probe, suppressions, first_only=False):
    """The failures, one line each; none when the file does what it is for. With first_only it stops
    at the first step that fails."""
    failures = []

    def race(mode, variable):
        reports = probe.run(mode, RACE_SECONDS, suppressions)
        if not any(located_on(report, variable) for report in reports):
            failures.append(f"{mode}: the race on '{variable}' was not reported")
        for report in reports:
            if not located_on(report, variable):
                failures.append(f"{mode}: a report left: {summary(report)}")

    def locked():
        for report in probe.run("locked", RACE_SECONDS, suppressions):
            what = "the hand-over under the loop lock reported" if located_on(report, "wantedRound") else "a report left"
            failures.append(f"locked: {what}: {summary(report)}")

    def traffic():
        if not probe.run("traffic", TRAFFIC_SECONDS, None):
            failures.append("traffic: no report without the suppressions; the probe no longer meets libpulse's")
        for report in probe.run("traffic", TRAFFIC_SECONDS, suppressions):
            failures.append(f"traffic: libpulse's own report left: {summary(report)}")

    steps = [lambda: race("callback-race", "serverAnswersSeen"), lambda: race("message-race", "wantedRound"),
             locked, traffic]
    for step in steps:
        step()
        if failures and first_only:
            break
    return failures


def widened(original, folder):
    with open(original) as source:
        lines = source.read().splitlines()
    kept = [line for line in lines if line.strip() and not line.startswith("#")]
    cases = {
        "a module name (race:libpulse)": kept + ["race:libpulse"],
        "called_from_lib for libpulse": kept + ["called_from_lib:libpulse.so", "called_from_lib:libpulsecommon"],
        "without the packets' lines": [line for line in kept if "iochannel" not in line and "packet" not in line],
    }
    files = {}
    for number, (name, content) in enumerate(cases.items()):
        path = os.path.join(folder, f"case{number}.supp")
        with open(path, "w") as out:
            out.write("\n".join(content) + "\n")
        files[name] = path
    return files


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("command", choices=["check", "self-test"])
    parser.add_argument("--probe", required=True)
    parser.add_argument("--suppressions", required=True)
    arguments = parser.parse_args()
    suppressions = os.path.abspath(arguments.suppressions)
    folder = tempfile.mkdtemp(prefix="tsan-suppressions-")
    server = None
    try:
        os.chmod(folder, 0o755)
        server = soundserver.start(os.path.join(folder, "server"), 48000, name="tsan check", realtime=False)
        probe = Probe(os.path.abspath(arguments.probe), server, folder)
        if arguments.command == "check":
            failures = check(probe, suppressions)
            for failure in failures:
                print(failure)
            print(f"{os.path.basename(suppressions)}: " + ("does what it is for" if not failures else
                                                           f"{len(failures)} failures"))
            return 1 if failures else 0
        missed = []
        for name, path in widened(suppressions, folder).items():
            failures = check(probe, path, first_only=True)
            print(f"{name}: " + ("; ".join(failures) if failures else "not flagged"))
            if not failures:
                missed.append(name)
        if missed:
            print("the check passed files that break the suppressions: " + ", ".join(missed))
            return 1
        print("the check flags every widened or narrowed file")
        return 0
    finally:
        if server is not None:
            server.stop()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
