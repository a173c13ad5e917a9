#!/usr/bin/env python3
"""Who held the core while an audio thread waited for it, from a scheduler trace.

Reads a trace recorded with perf (sched_switch, and sched_waking or sched_wakeup events, e.g.
`perf sched record -k CLOCK_MONOTONIC -C 12 -- command`), follows one thread, and for every
stretch in which it could run but another task had its core (from its wake-up, or from being put
off the core while it could still run, until it is back on it), counts which tasks ran there and
for how long. Prints each task with the number of waits it was in, the time it took from them,
and the longest, the process's own threads (those of --pid) marked; then the longest waits.

    python3 scripts/audio-thread-waits.py --data perf.data --tid 4321 --pid 4300 [--longer-than-us 50]
        [--spikes BENCH-OUTPUT]

The tids of the benchmarks' audio threads are printed by them (the ramp sweep with
TESSALY_RAMP_SPIKES=1). With --spikes, the ramp sweep's error stream: for each block it lists (its
length, the monotonic time it ended, the parameter), the waits of the audio thread inside the
block and who held its core in them, and the process's own thread that held it longest.
"""

import argparse
import collections
import re
import subprocess
import sys

SWITCH = re.compile(r"prev_comm=(.*?) prev_pid=(\d+) prev_prio=\d+ prev_state=(\S+) ==> next_comm=(.*?) next_pid=(\d+)")
WAKEUP = re.compile(r"comm=(.*?) pid=(\d+) prio=\d+ target_cpu=(\d+)")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--data", required=True)
    parser.add_argument("--tid", required=True, type=int, help="the audio thread")
    parser.add_argument("--pid", type=int, default=0, help="its process: its own threads are marked")
    parser.add_argument("--longer-than-us", type=float, default=0.0, help="list the waits longer than this")
    parser.add_argument("--own", action="store_true", help="only the process's own threads (needs --pid)")
    parser.add_argument("--spikes", help="the ramp sweep's output, whose spike lines name the blocks to explain")
    args = parser.parse_args()
    trace = subprocess.run(["perf", "script", "-i", args.data, "-F", "tid,pid,cpu,time,event,trace"],
                           capture_output=True, text=True, check=True).stdout
    line_form = re.compile(r"\s*(\d+)/(\d+)\s+\[(\d+)\]\s+([0-9.]+):\s+(\S+):\s+(.*)")
    process_of = {}
    running = {}  # cpu -> (tid, comm, since)
    waiting_since = None
    waiting_cpu = None
    held = collections.defaultdict(float)  # tid -> seconds in the current wait
    names = {}
    stats = collections.defaultdict(lambda: [0, 0.0, 0.0])  # tid -> waits, seconds, longest
    waits = []
    audio = args.tid

    def close_slice(cpu, now):
        if cpu in running and waiting_since is not None and cpu == waiting_cpu:
            tid, comm, since = running[cpu]
            if tid != audio:
                held[tid] += now - max(since, waiting_since)
                names[tid] = comm

    for line in trace.splitlines():
        m = line_form.match(line)
        if not m:
            continue
        pid, tid, cpu, now, event, text = m.groups()
        process_of[int(tid)] = int(pid)
        cpu = int(cpu)
        now = float(now)
        if event == "sched:sched_switch":
            s = SWITCH.search(text)
            if not s:
                continue
            prev_comm, prev_pid, prev_state, next_comm, next_pid = s.groups()
            prev_pid, next_pid = int(prev_pid), int(next_pid)
            close_slice(cpu, now)
            if prev_pid == audio and prev_state.startswith("R"):
                waiting_since, waiting_cpu = now, cpu
                held.clear()
            elif prev_pid == audio:
                waiting_since = None  # asleep: not waiting for a core
                held.clear()
            if next_pid == audio and waiting_since is not None and cpu != waiting_cpu:
                waiting_since = None  # it woke, or ran, where the trace did not look
                held.clear()
            if next_pid == audio and waiting_since is not None:
                length = now - waiting_since
                for t, seconds in held.items():
                    entry = stats[t]
                    entry[0] += 1
                    entry[1] += seconds
                    entry[2] = max(entry[2], seconds)
                waits.append((length, waiting_since, dict(held)))
                waiting_since = None
                held.clear()
            running[cpu] = (next_pid, next_comm, now)
        elif event in ("sched:sched_wakeup", "sched:sched_waking"):
            w = WAKEUP.search(text)
#A wake - up of a thread that runs(a waker that found it on its core) is none.
            on_core = any(entry[0] == audio for entry in running.values())
            if w and int(w.group(2)) == audio and waiting_since is None and not on_core:
                waiting_since, waiting_cpu = now, int(w.group(3))
                held.clear()
#The task on that core now holds it from here(its slice is counted from now).
                if waiting_cpu in running:
                    tid, comm, since = running[waiting_cpu]
                    running[waiting_cpu] = (tid, comm, max(since, now))

    def label(t):
        own = args.pid != 0 and process_of.get(t) == args.pid
        return "%s%s[%d]" % ("* " if own else "  ", names.get(t, "?"), t)

    print("waits of thread %d: %d, %.3f ms in all" % (audio, len(waits), 1e3 * sum(w[0] for w in waits)))
    print("who held its core (* the process's own threads): waits, ms taken, longest ms")
    own = lambda t: args.pid != 0 and process_of.get(t) == args.pid
    for t, (count, seconds, longest) in sorted(stats.items(), key=lambda kv: -kv[1][1]):
        if args.own and not own(t):
            continue
        print("  %-40s %6d %10.3f %8.3f" % (label(t), count, 1e3 * seconds, 1e3 * longest))
    if args.longer_than_us > 0:
        print("waits longer than %g us:" % args.longer_than_us)
        for length, since, held_by in sorted(waits, key=lambda w: -w[0]):
            if length * 1e6 <= args.longer_than_us:
                break
            if args.own and not any(own(t) and s * 1e6 > args.longer_than_us / 2 for t, s in held_by.items()):
                continue
            parts = ", ".join("%s %.3f ms" % (label(t).strip(), 1e3 * s) for t, s in sorted(held_by.items(),
                                                                                          key=lambda kv: -kv[1]))
            print("  %.3f ms from %.6f: %s" % (1e3 * length, since, parts))
    if args.spikes:
        spike = re.compile(r"spike ([0-9.]+) ms ending at (\d+)\.(\d+), block (\d+) of (\S+)")
        print("blocks over budget, and who held the audio thread's core inside each:")
        for line in open(args.spikes, errors="replace"):
            m = spike.search(line)
            if not m:
                continue
            length_ms, seconds, micros, block, name = m.groups()
            end = int(seconds) + int(micros) / 1e6
            begin = end - float(length_ms) / 1e3
            inside = [(length, since, held_by) for length, since, held_by in waits
                      if since < end and since + length > begin]
            held = collections.defaultdict(float)
            for _, _, held_by in inside:
                for t, seconds_held in held_by.items():
                    held[t] += seconds_held
            parts = ", ".join("%s %.3f ms" % (label(t).strip(), 1e3 * s) for t, s in
                              sorted(held.items(), key=lambda kv: -kv[1])[:4]) or "nobody (the audio thread ran)"
            print("  %s ms, block %s of %s: waited %.3f ms; %s" % (length_ms, block, name,
                                                                    1e3 * sum(w[0] for w in inside), parts))
    return 0


if __name__ == "__main__":
    sys.exit(main())
