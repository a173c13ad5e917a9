#!/usr/bin/env python3
"""Which threads of a running process use the CPU, and how often they wake.

Reads /proc/<pid>/task/*/schedstat and status twice, some seconds apart, and prints each thread's share
of one core (utime + stime) and its context switches per second, busiest first, with the
process's total. Threads are named as the system knows them (comm: at most 15 characters).

    python3 scripts/thread-cpu.py --pid 1234 [--delay 3] [--seconds 10]
    python3 scripts/thread-cpu.py [--delay 4] [--seconds 10] -- xvfb-run -a build/bench/app/tessaly_plugin_rest_bench

With a command after "--" the script starts it, waits --delay seconds, measures the process whose
name matches --name (the command's own process when none is given), and then ends what it started.
"""

import argparse
import os
import signal
import subprocess
import sys
import time


def read_threads(pid):
    threads = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/stat") as f:
                text = f.read()
            with open(f"/proc/{pid}/task/{tid}/status") as f:
                fields = dict(line.split(":", 1) for line in f if ":" in line)
            # Time on a CPU in nanoseconds (finer than stat's clock ticks).
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                ns = int(f.read().split()[0])
        except OSError:
            continue
        name = text[text.index("(") + 1:text.rindex(")")]
        switches = int(fields["voluntary_ctxt_switches"]) + int(fields["nonvoluntary_ctxt_switches"])
        threads[tid] = (name, ns, switches)
    return threads


def find_pid(name, parent):
    """The newest process named name among parent's descendants (or parent itself)."""
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        found = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open(f"/proc/{entry}/comm") as f:
                    comm = f.read().strip()
            except OSError:
                continue
            if comm == name[:15]:
                found.append(int(entry))
        if found:
            return max(found)
        time.sleep(0.2)
    sys.exit(f"thread-cpu: no process named {name}")


def measure(pid, seconds):
    t0, before = time.monotonic(), read_threads(pid)
    time.sleep(seconds)
    t1, after = time.monotonic(), read_threads(pid)
    wall = t1 - t0
    rows = []
    for tid, (name, ns, switches) in after.items():
        _, ns0, switches0 = before.get(tid, (name, 0, 0))
        rows.append((100.0 * (ns - ns0) * 1.0e-9 / wall, (switches - switches0) / wall, name, tid))
    rows.sort(reverse=True)
    total = sum(r[0] for r in rows)
    print(f"pid {pid}: {total:.2f} % of a core over {wall:.1f} s, {len(rows)} threads")
    for cpu, rate, name, tid in rows:
        if cpu >= 0.01 or rate >= 1.0:
            print(f"  {cpu:6.2f} %  {rate:8.1f} switches/s  {name} ({tid})")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--pid", type=int)
    parser.add_argument("--name", help="the process to measure among those the command starts")
    parser.add_argument("--delay", type=float, default=3.0)
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("command", nargs="*")
    args = parser.parse_args()
    if args.pid:
        measure(args.pid, args.seconds)
        return
    if not args.command:
        sys.exit("thread-cpu: give --pid or a command")
    process = subprocess.Popen(args.command, stdout=subprocess.DEVNULL, start_new_session=True)
    try:
        time.sleep(args.delay)
        pid = find_pid(args.name, process.pid) if args.name else process.pid
        measure(pid, args.seconds)
    finally:
        os.killpg(process.pid, signal.SIGTERM)
        process.wait()


if __name__ == "__main__":
    main()
