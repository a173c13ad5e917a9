#!/usr/bin/env python3
"""Holds every inotify instance, or every inotify watch, that the user running it may have, as
another program of the listener that took them all would (an editor, a sync tool, an indexer),
until it is ended.

    python3 scripts/hold-inotify.py instances|watches [--folder DIR]

instances  inotify instances until the system refuses one more (fs.inotify.max_user_instances:
           EMFILE for every other program of the user).
watches    watches of many folders made under DIR (a temporary folder by default), in as many
           instances as it takes, until the system refuses one more (fs.inotify.max_user_watches:
           ENOSPC for every other program of the user, which still gets instances).

Once it holds them it checks that a fresh instance (or a watch in one) is refused, prints one line,
"holding 1021 instances (a new one: Too many open files)" or "holding 206309 watches in 51
instances (a new one: No space left on device)", and sleeps until SIGTERM or SIGINT. It exits 1,
saying why, where it cannot take them all.
"""

import argparse
import ctypes
import errno
import os
import resource
import shutil
import signal
import sys
import tempfile

LIBC = ctypes.CDLL(None, use_errno=True)
IN_CLOEXEC = 0o2000000
IN_CREATE = 0x100


def init():
    fd = LIBC.inotify_init1(IN_CLOEXEC)
    return fd, (0 if fd >= 0 else ctypes.get_errno())


def add(fd, path):
    wd = LIBC.inotify_add_watch(fd, path.encode(), IN_CREATE)
    return wd, (0 if wd >= 0 else ctypes.get_errno())


def limit(name):
    with open(f"/proc/sys/fs/inotify/{name}", encoding="ascii") as value:
        return int(value.read())


def hold_instances():
    most = limit("max_user_instances")
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    if hard != resource.RLIM_INFINITY and hard < most + 64:
        sys.exit(f"the descriptor limit ({hard}) is below the user's instances ({most})")
    resource.setrlimit(resource.RLIMIT_NOFILE, (hard if hard != resource.RLIM_INFINITY else most + 64, hard))
    held = []
    while True:
        fd, error = init()
        if fd < 0:
            if error != errno.EMFILE:
                sys.exit(f"an instance was refused with {os.strerror(error)}")
            break
        held.append(fd)
    fd, error = init()
    if fd >= 0:
        sys.exit("a new instance is still given")
    return held, f"holding {len(held)} instances (a new one: {os.strerror(error)})"


def hold_watches(folder):
    most = limit("max_user_watches")
    per_instance = 4096
    for i in range(per_instance):
        os.makedirs(os.path.join(folder, str(i)), exist_ok=True)
    held, watches = [], 0
    while True:
        fd, error = init()
        if fd < 0:
            sys.exit(f"an instance was refused with {os.strerror(error)} before every watch was taken")
        held.append(fd)
        full = False
        for i in range(per_instance):
            wd, error = add(fd, os.path.join(folder, str(i)))
            if wd < 0:
                if error != errno.ENOSPC:
                    sys.exit(f"a watch was refused with {os.strerror(error)}")
                full = True
                break
            watches += 1
        if full:
            break
        if watches > most + per_instance:
            sys.exit(f"{watches} watches were given, more than the user's {most}")
    probe, error = init()
    if probe < 0:
        sys.exit(f"no instance left to try a watch in: {os.strerror(error)}")
    wd, error = add(probe, folder)
    os.close(probe)
    if wd >= 0:
        sys.exit("a new watch is still given")
    return held, f"holding {watches} watches in {len(held)} instances (a new one: {os.strerror(error)})"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("what", choices=["instances", "watches"])
    parser.add_argument("--folder")
    args = parser.parse_args()
    made = None
    if args.what == "watches" and not args.folder:
        made = args.folder = tempfile.mkdtemp(prefix="hold-inotify-")
    try:
        held, said = hold_instances() if args.what == "instances" else hold_watches(args.folder)
        print(said, flush=True)
        signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
        signal.signal(signal.SIGINT, lambda *_: sys.exit(0))
        while True:
            signal.pause()
    finally:
        if made:
            shutil.rmtree(made, ignore_errors=True)


if __name__ == "__main__":
    main()
