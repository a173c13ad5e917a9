#!/usr/bin/env python3
"""Measures what the listener's presets cost a start, as scripts/measure-start-walks.py measures
what the walked folders cost it (the same runs: the standalone application's window, and the
plug-in's editor in the suite's host), with the preset folders a listener of earlier versions
keeps:

    flock /work/measure.lock taskset -c 12-14 runuser -u USER -- env -i HOME=/home/USER \\
        PATH=/usr/bin:/bin DISPLAY=:NN python3 scripts/measure-start-presets.py \\
        --application build/bin/Tessaly --host build/tests/app/tessaly-editor-notices \\
        --bundle build/bin/TessalyAAX.vst3/Contents/x86_64-linux/TessalyAAX.so \\
        [--setups plain,soft300,soft600,full5000] [--runs 5] [--cpu-seconds 10] [--interleave]
        [--out results.jsonl]

Setups (each made afresh before its runs, and taken away after them):
  plain     nothing added;
  softN     N presets in the old soft-column folder (Limiter/USER/SOFT_COLUMN) and N others in
            SOFT_LEGACY, none a copy of another: nothing for the clean-up, N presets for the move;
  full5000  5 000 full presets in OnyrOne/USER/FULL, as a listener's saved and synced presets,
            three of them made from one average profile (two for the consolidation to offer).
With --migrations each run of the application also prints what its migrations offer once their
detection has arrived (the driver's "migrations" step), so that a timed start shows the
migration still offered and right.
"""

import argparse
import importlib.util
import json
import os
import pathlib
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import uuid

HERE = pathlib.Path(__file__).resolve().parent
spec = importlib.util.spec_from_file_location("measure_start_walks", HERE / "measure-start-walks.py")
walks = importlib.util.module_from_spec(spec)
spec.loader.exec_module(walks)

SHARED = walks.SHARED
LIMITER_USER = SHARED / "preset/Limiter/USER"
FULL_USER = SHARED / "preset/OnyrOne/USER/FULL"
MADE = [LIMITER_USER / "SOFT_COLUMN", LIMITER_USER / "SOFT_LEGACY", FULL_USER]


def soft_preset(name, preset_id, version, algorithm):
    # A soft safety stage's preset as earlier versions wrote it: its parameters on the root.
    attributes = {"name": name, "preset_uuid": preset_id, "version": str(version), "category": "SOFT_COLUMN",
                  "parameterGroupId": "SOFT_COLUMN", "lookupId": "SOFT_COLUMN",
                  "softSafetyAlgorithm": str(algorithm), "client_updated_at": "2025-03-01T10:00:00.000Z"}
    for i in range(40):
        attributes[f"softParam{i}"] = f"{(i * 0.37) % 1:.4f}"
    text = " ".join(f'{key}="{value}"' for key, value in attributes.items())
    return f'<?xml version="1.0" encoding="UTF-8"?>\r\n<PARAMETERS {text}/>\r\n'


def full_preset(name, preset_id, source="user", reference="", day=1):
    eq = " ".join(f'band{i}="{(i * 0.13) % 1:.4f}"' for i in range(120))
    limiter = " ".join(f'lim{i}="{(i * 0.29) % 1:.4f}"' for i in range(60))
    crossfeed = " ".join(f'cf{i}="{(i * 0.11) % 1:.4f}"' for i in range(12))
    return (f'<?xml version="1.0" encoding="UTF-8"?>\n<QUOZ_FULL_PRESET name="{name}" preset_uuid="{preset_id}" '
            f'version="3" preset_source="{source}" client_updated_at="2025-05-{day:02d}T10:00:00.000Z">\n'
            f'  <EQ_PARAMS htProfile0Path="User/default/profile.csv" htProfile0Name="Mine" '
            f'htProfile0Ref="{reference}" {eq}/>\n'
            f'  <LIMITER_PARAMS {limiter}/>\n  <CROSSFEED_PARAMS {crossfeed}/>\n</QUOZ_FULL_PRESET>\n')


def setup_soft(count):
    for folder in MADE[:2]:
        folder.mkdir(parents=True, exist_ok=True)
    for i in range(count):
        source_id, target_id = str(uuid.uuid4()), str(uuid.uuid4())
        (MADE[0] / f"Soft {i} [id={source_id}].xml").write_text(
            soft_preset(f"Soft {i}", source_id, 2, 0.7 if i % 2 else 0.2))
        (MADE[1] / f"Legacy {i} [id={target_id}].xml").write_text(soft_preset(f"Legacy {i}", target_id, 3, 0.2))


def setup_full(count):
    """count full presets; three of them presets made from one average profile, of which the
    consolidation keeps the newest: two for it to offer."""
    FULL_USER.mkdir(parents=True, exist_ok=True)
    for i in range(count):
        preset_id = str(uuid.uuid4())
        made = i < 3
        (FULL_USER / f"Full {i} [id={preset_id}].xml").write_text(
            full_preset(f"Vezi_Rozoza {i}" if made else f"Full {i}", preset_id,
                        "vezi_rozoza" if made else "user", "avg-1" if made else "", i + 1 if made else 1))


def setup(name):
    if name == "plain":
        return
    if name.startswith("soft"):
        return setup_soft(int(name[4:]))
    if name.startswith("full"):
        return setup_full(int(name[4:]))
    raise SystemExit(f"measure-start-presets: no setup {name}")


def undo():
    for folder in MADE:
        if folder.exists():
            shutil.rmtree(folder)


def run_application(binary, cpu_window, show_timeout, migrations):
    """One start: as measure-start-walks times it, or (with migrations) through a driver's script
    that waits for the editor and prints what the migrations offer."""
    if not migrations:
        return walks.run_application(binary, cpu_window, show_timeout)
    script = tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False)
    script.write("migrations\nquit\n")
    script.close()
    env = walks.environment()
    env["TESSALY_TEST_SCRIPT"] = script.name
    started = time.monotonic()
    process = subprocess.Popen([binary], env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    lines = walks.Lines(process, ["Tessaly: editor shown"])
    shown = lines.wait("Tessaly: editor shown", show_timeout)
    try:
        process.wait(timeout=show_timeout + 60)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
    lines.thread.join(5)
    os.unlink(script.name)
    offered = [line.strip() for line in lines.output if "Tessaly driver: migration" in line]
    return {"window_s": None if shown is None else shown - started, "migrations": offered}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--application", required=True)
    parser.add_argument("--host", required=True)
    parser.add_argument("--bundle", required=True)
    parser.add_argument("--setups", default="plain,soft300,soft600,full5000")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--cpu-seconds", type=float, default=10.0)
    parser.add_argument("--linger-seconds", type=float, default=1.0)
    parser.add_argument("--show-timeout", type=float, default=40.0)
    parser.add_argument("--migrations", action="store_true")
    parser.add_argument("--no-host", action="store_true")
    parser.add_argument("--interleave", action="store_true",
                        help="one run of each setup in turn, each set up afresh, so that what else the machine "
                             "does meanwhile falls on every setup alike")
    parser.add_argument("--settle-seconds", type=float, default=3.0,
                        help="the pause between making a setup and its start: the presets are not all written "
                             "in the second before a start, as a listener's are not")
    parser.add_argument("--label", default="")
    parser.add_argument("--out")
    options = parser.parse_args()

    out = open(options.out, "a") if options.out else None
    undo()
    walks.run_application(options.application, 3.0, options.show_timeout)  # a warm start first
    summary = {}
    names = options.setups.split(",")
    # Either every run of a setup after another (made once), or a run of each setup in turn.
    order = ([(run, name) for run in range(options.runs) for name in names] if options.interleave
             else [(run, name) for name in names for run in range(options.runs)])
    made = None
    for run, name in order:
        if made != name:
            undo()
            setup(name)
            made = name
            time.sleep(options.settle_seconds)
        app = run_application(options.application, options.cpu_seconds, options.show_timeout, options.migrations)
        plugin = {} if options.no_host else walks.run_host(options.host, options.bundle, options.linger_seconds,
                                                           options.show_timeout)
        record = {"label": options.label, "setup": name, "run": run + 1, "load": os.getloadavg()[0], **app, **plugin}
        print(json.dumps(record), flush=True)
        if out:
            out.write(json.dumps(record) + "\n")
            out.flush()
        summary.setdefault(name, []).append(record)
    undo()
    print("median of each setup:")
    for name, records in summary.items():
        line = [name]
        for key in ("window_s", "cpu_s", "quit_s", "editor_s"):
            values = [r[key] for r in records if r.get(key) is not None]
            line.append(f"{key}={statistics.median(values):.3f}" if values else f"{key}=none")
        print("  " + " ".join(line))
    return 0


if __name__ == "__main__":
    sys.exit(main())
