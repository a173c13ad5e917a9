#!/usr/bin/env python3
"""Blocks over budget while a hearing-correction band moves, builds against each other.

Runs the listening benchmark's BandMoveBlocks cases (a band written every 10 ms or every block,
three seconds a run, the blocks timed by their own thread-CPU time) of each build in turn, run
after run, so that both meet the machine's load alike, and prints for every case and build the
median over the runs of: the blocks over their budget, over a quarter of it, the longest block (its
thread-CPU time and its wall time), the mean thread-CPU time per block and the largest step between
two output samples (beside the input's own); then the largest of those over the runs.

    python3 scripts/band-move-blocks.py --runs 5 --cores 12-14 old=../rtswitch-old/build new=build
    python3 scripts/band-move-blocks.py --filter 'rate:192000/block:64/fir:4' new=build

The cores are handed to taskset (default: none). With --busy N, N busy loops a core run beside
each case on those cores, through ../shared/tools/beside-busy-loops when it is there.
"""

import argparse
import os
import re
import statistics
import subprocess
import sys

BENCH = "bench/processor/tessaly_listening_bench"
FIELDS = ("over_budget", "over_quarter", "worst_cpu_us", "worst_wall_us", "mean_cpu_us", "largest_step",
          "programme_step")


def cases(build, pattern):
    out = subprocess.run([os.path.join(build, BENCH), "--benchmark_list_tests=true",
                          "--benchmark_filter=BandMoveBlocks"], capture_output=True, text=True, check=True)
    return [line.strip() for line in out.stdout.splitlines()
            if line.strip() and (pattern is None or re.search(pattern, line))]


def core_list(spec):
    """ "12-14" or "12,13" as "12,13,14" / "12,13". """
    cores = []
    for part in spec.split(","):
        if "-" in part:
            first, last = part.split("-")
            cores += list(range(int(first), int(last) + 1))
        elif part:
            cores.append(int(part))
    return ",".join(str(c) for c in cores)


def run(build, case, cores, busy):
    # The benchmark's own regular expressions know no escapes but those of its special characters.
    escaped = re.sub(r"([.^$|()\[\]*+?{}\\])", r"\\\1", case)
    command = [os.path.join(build, BENCH), "--benchmark_filter=^" + escaped + "$"]
    if busy > 0 and cores:
        tool = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "shared", "tools",
                            "beside-busy-loops")
        command = [tool, "-n", str(busy), core_list(cores), "--"] + command
    elif cores:
        command = ["taskset", "-c", core_list(cores)] + command
    out = subprocess.run(command, capture_output=True, text=True)
    values = {}
    for name in FIELDS:
        m = re.search(r"\b" + name + r"=([0-9.]+)(k?)", out.stdout)
        if m:
            values[name] = float(m.group(1)) * (1000.0 if m.group(2) == "k" else 1.0)
    return values


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("builds", nargs="+", help="name=build folder")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--filter", default=None, help="a regular expression the case names must match")
    parser.add_argument("--cores", default="", help="taskset's core list, as 12-14")
    parser.add_argument("--busy", type=int, default=0, help="busy loops a core beside each run")
    args = parser.parse_args()
    builds = [b.split("=", 1) for b in args.builds]
    with open("/proc/loadavg") as f:
        print("load at start:", f.read().split()[:3], flush=True)
    for case in cases(builds[0][1], args.filter):
        results = {name: [] for name, _ in builds}
        for _ in range(args.runs):
            for name, folder in builds:
                results[name].append(run(folder, case, args.cores, args.busy))
        print(case.replace("BandMoveBlocks/", "").replace("/iterations:1/real_time", ""))
        for name, _ in builds:
            runs = [r for r in results[name] if len(r) == len(FIELDS)]
            if not runs:
                print("  %-6s no result" % name)
                continue
            median = {k: statistics.median(r[k] for r in runs) for k in FIELDS}
            worst = {k: max(r[k] for r in runs) for k in FIELDS}
            print("  %-6s median over %d: over budget %g, over a quarter %g, longest %.0f us (wall %.0f us),"
                  " mean %.1f us, step %.4f (input %.4f)" % (
                      name, len(runs), median["over_budget"], median["over_quarter"], median["worst_cpu_us"],
                      median["worst_wall_us"], median["mean_cpu_us"], median["largest_step"],
                      median["programme_step"]))
            print("  %-6s largest over %d: over budget %g, over a quarter %g, longest %.0f us (wall %.0f us),"
                  " mean %.1f us, step %.4f" % (
                      name, len(runs), worst["over_budget"], worst["over_quarter"], worst["worst_cpu_us"],
                      worst["worst_wall_us"], worst["mean_cpu_us"], worst["largest_step"]), flush=True)
    with open("/proc/loadavg") as f:
        print("load at end:", f.read().split()[:3])


if __name__ == "__main__":
    sys.exit(main())
