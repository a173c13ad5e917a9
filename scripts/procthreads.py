"""The threads of a running process, as the measuring scripts read them from /proc."""

import os


def schedstat_ns(pid, tid):
    """The time the thread has spent on a CPU so far, in nanoseconds."""
    with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
        return int(f.read().split()[0])


def named(ids, folder_of, read):
    """{id: (name, read(id))} for each of ids (threads or processes) still there once read;
    folder_of(id) is its folder under /proc, where its name is."""
    found = {}
    for each in ids:
        try:
            with open(f"{folder_of(each)}/comm") as f:
                name = f.read().strip()
            found[each] = (name, read(each))
        except OSError:
            continue
    return found


def each_thread(pid, read):
    """{tid: (name, read(tid))} for every thread of the process that is still there once read."""
    return named(os.listdir(f"/proc/{pid}/task"), lambda tid: f"/proc/{pid}/task/{tid}", read)
