#!/usr/bin/env python3
"""The standalone with its input unmuted, played again and again beside busy loops: one row a play.

Runs scripts/measure-gaps.py with --unmuted --performance for each play: the sound server's monitor
of the sink the application plays to and a separate source of the server's own as input, beside one
and two busy loops a core (--busy), as an ordinary user without real time (--user), --plays times
each, and prints for every play the holes and jumps found in the recording of the output, the
playback and capture streams made while it played, and what the performance data showed (its
status lines with DROPOUT or STALL, the most dropouts it counted), then the totals.

    python3 scripts/measure-input-plays.py [--user listener] [--plays 3] [--seconds 60]
        [--cores 12,13] [--busy 1,2] [--inputs monitor,source] [--muted] [--keep FOLDER]
        [-- MEASURE-GAPS ARGS]

With --muted the input stays muted, as the program starts (one play set for each busy-loop count).
The last line sets the holes heard against what the performance data counted at the end of each
play, and tells the plays that counted fewer than were heard, the plays whose status still read OK
after a hole, and what was counted in plays without a hole.
Beside programs of a higher priority now and then, the holes of 10 ms or more against what the
performance data counted, play by play:

    python3 scripts/measure-input-plays.py --user lrt --plays 6 --cores 12 --busy 0 --muted \
        -- --bursts 4 --burst-fifo 1 --burst-duty 10,20 --min-zeros 441

With the measure-gaps arguments --throughout --display :N the performance data is read every second
of the whole play, and each row tells how many of those readings counted fewer than the holes the
recording held by then ("lagging"); with --changes too (rate, buffer, channel), each change made by
hand in the audio settings while the track plays is a line of its own: its holes and what was
counted across it.

The measurements want quiet cores: the cores given are kept for timing work (see the README's notes
on figures), and the run prints the load of each play.
"""

import argparse
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def figure(pattern, text, default=None, cast=int):
    match = re.search(pattern, text)
    return cast(match.group(1)) if match else default


def one_play(args, source, busy, index, extra):
    command = [sys.executable, os.path.join(HERE, "measure-gaps.py"), "--performance",
               "--input", source, "--busy", str(busy), "--cores", args.cores, "--seconds", str(args.seconds)]
    if not args.muted:
        command.append("--unmuted")
    if args.user:
        command += ["--user", args.user]
    if args.keep:
        command += ["--keep", os.path.join(args.keep, f"{source}-busy{busy}-{index}")]
    command += extra
    run = subprocess.run(command, capture_output=True, text=True)
    out = run.stdout + run.stderr
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)
        with open(os.path.join(args.keep, f"{source}-busy{busy}-{index}.txt"), "w") as f:
            f.write(out)
    row = {
        "input": source, "busy": busy, "play": index, "status": run.returncode,
        "played": figure(r"measure-gaps: ([0-9.]+) s played", out, None, float),
        "holes": figure(r"s played \(of [0-9.]+\), (\d+) holes", out),
        "jumps": figure(r"holes, (\d+) jumps", out),
        "longest": figure(r"longest zero run (\d+) samples", out),
        "playback": figure(r"streams made while it played: (\d+) playback", out),
        "capture": figure(r"streams made while it played: \d+ playback, (\d+) capture", out),
        "dropout_lines": figure(r"(\d+) with DROPOUT", out),
        "stall_lines": figure(r"(\d+) readings with STALL", out),
        "dropouts": figure(r"Dropouts at most (\d+)", out),
        "holes_ms": ",".join(f"{float(ms):.0f}" for ms in re.findall(r"hole: \d+ samples of exact zeros at [0-9.]+ s "
                                                                    r"\(([0-9.]+) ms\)", out)) or "-",
        "readings": figure(r"median of (\d+) readings", out),
        "load": figure(r"load during the run ([0-9.]+-[0-9.]+)", out, "?", str),
        "through": figure(r"(\d+) readings through the play", out),
        "lagging": figure(r"readings through the play, (\d+) counted fewer", out),
    }
    for line in re.findall(r"measure-gaps: change .*", out):
        print("  " + line, flush=True)
    # What the performance data showed once the play was over: every hole heard must be counted
    # by then, and its status must not read OK after one.
    final = re.findall(r"Tessaly driver: figures .*\| Dropouts = (\d+) \| Spikes = \d+ \| Overruns = \d+ \| (.*)", out)
    row["counted"] = int(final[-1][0]) if final else None
    row["ok_at_end"] = final[-1][1].startswith("OK") if final else None
    # The input's own figures at the end of the play (the last "input" line).
    inputs = re.findall(r"apart from the output: (\d+) blocks short of input, (\d+) input frames dropped", out)
    row["short"], row["dropped"] = (int(inputs[-1][0]), int(inputs[-1][1])) if inputs else (None, None)
    if row["holes"] is None:
        print(out[-3000:], file=sys.stderr)
    return row


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--user", default="listener")
    parser.add_argument("--plays", type=int, default=3, help="plays of each input and busy-loop count")
    parser.add_argument("--seconds", type=float, default=60.0)
    parser.add_argument("--cores", default="12,13")
    parser.add_argument("--busy", default="1,2", help="busy loops a core, one play set for each")
    parser.add_argument("--inputs", default="monitor,source")
    parser.add_argument("--muted", action="store_true", help="the input stays muted (the inputs are not played)")
    parser.add_argument("--keep", help="a folder for each play's output, recording and logs")
    args, extra = parser.parse_known_args()
    extra = [a for a in extra if a != "--"]

    rows = []
    header = ("input", "busy", "play", "load", "played", "holes", "jumps", "longest", "playback", "capture",
              "readings", "dropout_lines", "stall_lines", "dropouts", "counted", "ok_at_end", "short", "dropped",
              "through", "lagging", "status", "holes_ms")
    print("\t".join(header), flush=True)
    for busy in [int(b) for b in args.busy.split(",") if b]:
        for source in ["source"] if args.muted else [s for s in args.inputs.split(",") if s]:
            for index in range(1, args.plays + 1):
                row = one_play(args, source, busy, index, extra)
                rows.append(row)
                print("\t".join(str(row[k]) for k in header), flush=True)
    holes = sum(r["holes"] or 0 for r in rows)
    failed = [r for r in rows if r["holes"] is None]
    print(f"measure-input-plays: {len(rows)} plays of {args.seconds:.0f} s, {holes} holes in all, "
          f"{sum(r['jumps'] or 0 for r in rows)} jumps, playback streams made while playing "
          f"{sum(r['playback'] or 0 for r in rows)}, capture streams {sum(r['capture'] or 0 for r in rows)}, "
          f"performance readings with DROPOUT {sum(r['dropout_lines'] or 0 for r in rows)} and with STALL "
          f"{sum(r['stall_lines'] or 0 for r in rows)}; {len(failed)} plays without a result")
    # Every hole heard (of --min-zeros or more) counted, and no OK over one.
    undercounted = [r for r in rows if r["holes"] and (r["counted"] is None or r["counted"] < r["holes"])]
    ok_over_hole = [r for r in rows if r["holes"] and r["ok_at_end"] is not False]
    print(f"measure-input-plays: heard/counted play by play: "
          + ", ".join(f"{r['holes']}/{r['counted']}" for r in rows)
          + f"; {len(undercounted)} plays counted fewer than were heard, {len(ok_over_hole)} read OK after a "
          f"heard hole, {sum(r['counted'] or 0 for r in rows if not r['holes'])} counted in plays without one, "
          f"{sum(1 for r in rows if r['lagging'])} plays with a reading that counted fewer than the holes before it")
    return 0 if not failed and holes == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
