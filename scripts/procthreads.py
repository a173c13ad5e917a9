"""The threads of a running process, as the measuring scripts read them from /proc."""

import os


def schedstat_ns(pid, tid):
    """The time the thread has spent on a CPU so far, in nanoseconds."""
    with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
        return int(f.read().split()[0])


def each_thread(pid, read):
    """{tid: (name, read(tid))} for every thread of the process that is still there once read."""
    threads = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/comm") as f:
                name = f.read().strip()
            threads[tid] = (name, read(tid))
        except OSError:
            continue
    return threads
