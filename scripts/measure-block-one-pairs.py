#!/usr/bin/env python3
"""Two builds' plug-ins called one frame at a time, and two builds' one-core give-way benches,
taken in turns in one run: a figure of each build each round, so that the load of the machine
falls on both alike. Prints every round and the median of each build.

    python3 scripts/measure-block-one-pairs.py --other ../df20/build [--other ../../main/build]
        [--rounds 5] [--rates 48000,192000] [--give-way] [--no-block-one] [--busy N] [--cores 12-14]

For each round and rate, build/bench/app/tessaly_plugin_block_bench's PluginBlockOneCalls times
this build's bundle, then each other build's (TESSALY_VST3_BUNDLE), the order turning each round;
its work_mean_us and mean_us are kept. With --give-way, each round also runs each build's own
bench/common/tessaly_give_way_bench (GiveWayOneCore, on the last of the cores) and keeps each
case's late_p99_us (a bench without a slice argument runs the standalone's, slice:500). Another
build is named by its checkout's folder (../df20/build: df20). With --busy N, each command runs
beside N busy loops on each core (../shared/tools/beside-busy-loops). Run it under the measuring
lock:

    flock /work/measure.lock taskset -c 12-14 python3 scripts/measure-block-one-pairs.py --other ../df20/build
"""

import argparse
import os
import re
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)


def busy_loops_tool():
    """../shared/tools/beside-busy-loops beside the checkout, or beside the main checkout of a worktree."""
    for place in (os.path.join(REPO, "..", "shared"), os.path.join(REPO, "..", "..", "shared")):
        tool = os.path.abspath(os.path.join(place, "tools", "beside-busy-loops"))
        if os.access(tool, os.X_OK):
            return tool
    sys.exit("measure-block-one-pairs: no ../shared/tools/beside-busy-loops")


def run(command, env, cores, busy):
    if busy > 0:
        command = [busy_loops_tool(), "-n", str(busy), ",".join(expand(cores)), "--"] + command
    else:
        command = ["taskset", "-c", cores] + command
    out = subprocess.run(command, env=env, capture_output=True, text=True, timeout=900)
    return out.stdout + out.stderr


def expand(cores):
    """The cores of a list such as 12-14 or 12,13."""
    out = []
    for part in cores.split(","):
        first, _, last = part.partition("-")
        out += [str(c) for c in range(int(first), int(last or first) + 1)]
    return out


def counters(line):
    return {k: float(v.rstrip("kM")) * (1000.0 if v.endswith("k") else 1.0e6 if v.endswith("M") else 1.0)
            for k, v in re.findall(r"(\w+)=([0-9.]+[kM]?)", line)}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--other", required=True, action="append",
                        help="another build's folder (its bin/ and bench/); again for more")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--rates", default="48000,192000")
    parser.add_argument("--give-way", action="store_true")
    parser.add_argument("--no-block-one", action="store_true")
    parser.add_argument("--busy", type=int, default=0)
    parser.add_argument("--cores", default="12-14")
    args = parser.parse_args()
    builds = {"this": os.path.join(REPO, "build")}
    for other in args.other:
        folder = os.path.abspath(other)
        builds[os.path.basename(os.path.dirname(folder)) if len(args.other) > 1 else "other"] = folder
    figures = {}
    for r in range(args.rounds):
        order = list(builds) if r % 2 == 0 else list(reversed(builds))
        for rate in ([] if args.no_block_one else [int(x) for x in args.rates.split(",") if x]):
            for name in order:
                env = dict(os.environ, TESSALY_VST3_BUNDLE=os.path.join(builds[name], "bin", "TessalyAAX.vst3"))
                out = run(["xvfb-run", "-a", os.path.join(builds["this"], "bench", "app", "tessaly_plugin_block_bench"),
                           f"--benchmark_filter=^PluginBlockOneCalls/rate:{rate}/"], env, args.cores, args.busy)
                line = next((l for l in out.splitlines() if l.startswith("PluginBlockOneCalls")), "")
                c = counters(line)
                for key in ("work_mean_us", "mean_us"):
                    figures.setdefault((f"block 1 at {rate} Hz {key}", name), []).append(c.get(key, float("nan")))
                print(f"round {r + 1} {name} {rate} Hz: work_mean_us {c.get('work_mean_us')} mean_us {c.get('mean_us')}",
                      flush=True)
        if args.give_way:
            for name in order:
                env = dict(os.environ, TESSALY_BENCH_CORE=expand(args.cores)[-1])
                out = run([os.path.join(builds[name], "bench", "common", "tessaly_give_way_bench"),
                           "--benchmark_filter=GiveWayOneCore"], env, args.cores, args.busy)
                for line in out.splitlines():
                    if line.startswith("GiveWayOneCore/"):
                        case = line.split()[0].replace("/iterations:1", "")
                        if "/slice:" not in case:
                            case += "/slice:500"
                        c = counters(line)
                        figures.setdefault((f"{case} late_p99_us", name), []).append(c.get("late_p99_us", float("nan")))
                        print(f"round {r + 1} {name} {case}: late_p99_us {c.get('late_p99_us')}", flush=True)
    with open("/proc/loadavg") as f:
        load = f.read().split()[0]
    print(f"medians of {args.rounds} rounds (load average at the end {load}):")
    for key in sorted({k for k, _ in figures}):
        medians = {name: statistics.median(figures.get((key, name), [float("nan")])) for name in builds}
        print(f"  {key}: " + ", ".join(f"{name} {value:.4g}" for name, value in medians.items()) + ", "
              + ", ".join(f"this/{name} {medians['this'] / value:.4f}" for name, value in medians.items()
                          if name != "this"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
