#!/usr/bin/env python3
"""How busy the standalone application is while nothing moves on screen.

Starts build/bin/Tessaly with a fresh home folder (holding the stand-in stimulus sets, as the quick
start installs them with tessaly-install-stimuli, so that no error box stands over the screens), no audio device (or the simulated one) and no web
service (the base address points at a closed loopback port), walks it to each screen named below with the
application's own test driver (TESSALY_TEST_SCRIPT), lets it settle, and then counts for a few
seconds:

  - wake-ups per second of the message thread (its voluntary and involuntary context switches,
    /proc/<pid>/task/<pid>/status; the voluntary ones alone, the returns from sleep, are printed
    too: on a busy machine the involuntary ones grow with the load), and
  - the share of one core the whole process used: the time its threads spent on a CPU
    (/proc/<pid>/task/*/schedstat, in nanoseconds; utime + stime of /proc/<pid>/stat count in
    10 ms ticks, an eighth of a percent over eight seconds, too coarse for a program at rest).

Run it under a virtual display:

    xvfb-run -a -s "-screen 0 1280x800x24" python3 scripts/measure-idle.py [--seconds 10] [--binary build/bin/Tessaly]
        [--sound-server] [--cores 11,12] [--threads] [--children] [--own-home] [--runs 5]

With --sound-server it plays to a private pulseaudio with a null sink (scripts/soundserver.py),
as on a listener's desktop, in place of no device at all. --cores pins the application (and the
sound server) to some cores; --threads adds the wake-ups a second and the share of a core of each
of its threads, summed over the threads of one name (medians over the runs), and of all of them;
--children adds the share of a core of the processes it started (the user manual's web view and
WebKit's processes under it), summed over each name. With --own-home the application runs in the
home folder it is given (an ordinary user's own, the stand-in stimuli installed there once with
tessaly-install-stimuli) rather than in a fresh one of its own.

It prints one line per screen, for example "home: 2.1 wake-ups/s (1.8 from sleep), 0.3 % of a core".
With --runs N each screen is measured N times, one fresh start each, the screens taking turns, and
the line gives the medians, followed by the runs' shares of a core.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import procthreads  # noqa: E402
import soundserver  # noqa: E402

# The steps that bring the application to each screen, from a fresh start (the driver's language).
SCREENS = {
    "home": [],
    "setup form": ["click TAKE A NEW HEARING TEST", "expect Continue"],
    # The same form once its opening animations (the tracer's two laps round the headphone field,
    # Continue's four glows, about 7 s) have ended.
    "setup form at rest": ["click TAKE A NEW HEARING TEST", "expect Continue", "wait 7000"],
    # The home screen pulses AUDIO SETTINGS while the input is muted (the standalone starts muted):
    # the same screen without that animation, the input unmuted through the audio settings.
    "home unmuted": ["click AUDIO SETTINGS", "click Mute Audio Input", "click X",
                     "expect-gone Mute Audio Input"],
    # The user manual's window open over the home screen, its page shown by the web view, nothing
    # touched (the page's loading is over within the settle).
    "user manual": ["expect:30 {tooltip_verticaltabbar_manual}", "click {tooltip_verticaltabbar_manual}",
                    "expect:30 {manual_open_browser}"],
}

SETTLE_MS = 3000


def switches_of(pid, tid):
    """A thread's context switches so far, all and the voluntary ones (its returns from sleep)."""
    with open(f"/proc/{pid}/task/{tid}/status") as status:
        fields = dict(line.split(":", 1) for line in status if ":" in line)
    voluntary = int(fields["voluntary_ctxt_switches"])
    return voluntary + int(fields["nonvoluntary_ctxt_switches"]), voluntary


def read_counters(pid):
    return switches_of(pid, pid), cpu_seconds(pid), thread_counters(pid), children_cpu(pid)


def thread_counters(pid):
    """Each thread's name, context switches and time on a CPU so far:
    {tid: (name, (switches, voluntary, ns))}."""
    return procthreads.each_thread(pid, lambda tid: switches_of(pid, tid) + (procthreads.schedstat_ns(pid, tid),))


def by_thread_name(before, after, seconds):
    """The wake-ups a second and the share of a core of the threads alive throughout, summed over
    the threads of one name: {name: (wake-ups, from sleep, percent)}."""
    rates = {}
    for tid, (name, (switches, voluntary, ns)) in after.items():
        if tid in before:
            was, calm_was, ns_was = before[tid][1]
            total, calm, cpu = rates.get(name, (0.0, 0.0, 0.0))
            rates[name] = (total + (switches - was) / seconds, calm + (voluntary - calm_was) / seconds,
                           cpu + 100.0 * (ns - ns_was) * 1.0e-9 / seconds)
    return rates


def descendants(pid):
    """The ids of the processes under pid, however deep."""
    parents = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    text = f.read()
            except OSError:
                continue
            parents.setdefault(int(text[text.rindex(")") + 2:].split()[1]), []).append(int(entry))
    found, queue = [], [pid]
    while queue:
        for child in parents.get(queue.pop(), []):
            found.append(child)
            queue.append(child)
    return found


def children_cpu(pid):
    """{child pid: (name, seconds on a CPU so far)} of the processes under pid."""
    return procthreads.named(descendants(pid), lambda child: f"/proc/{child}", cpu_seconds)


def children_by_name(before, after, seconds):
    """The share of a core of the processes under the application alive throughout, summed over
    each name: {name: percent}."""
    shares = {}
    for child, (name, cpu) in after.items():
        if child in before:
            shares[name] = shares.get(name, 0.0) + 100.0 * (cpu - before[child][1]) / seconds
    return shares


def cpu_seconds(pid):
    """The time the process's threads have spent on a CPU (threads that ended are not counted: at
    rest none do)."""
    threads = procthreads.each_thread(pid, lambda tid: procthreads.schedstat_ns(pid, tid))
    return sum(ns for _, ns in threads.values()) * 1.0e-9


def install_stimuli(binary, home):
    """The stand-in stimulus sets into the home folder, when the installer was built next to the binary."""
    installer = os.path.join(os.path.dirname(binary), "tessaly-install-stimuli")
    if os.path.exists(installer):
        subprocess.run([installer], env=dict(os.environ, HOME=home), check=True, stdout=subprocess.DEVNULL)
    else:
        sys.stderr.write("measure-idle: no tessaly-install-stimuli next to the binary; the setup form shows its "
                         "missing-sounds box\n")


def measure(binary, steps, seconds, simulated_device, sound_server=False, cores=None, own_home=False):
    folder = tempfile.mkdtemp(prefix="tessaly-idle-")
    home = os.environ["HOME"] if own_home else folder
    server = None
    try:
        if not own_home:
            install_stimuli(binary, home)
        script = os.path.join(folder, "steps.txt")
        with open(script, "w") as f:
            f.write("\n".join(steps + [f"wait {SETTLE_MS}", "mark start", f"wait {int(seconds * 1000)}",
                                       "mark end", "quit"]) + "\n")
        env = dict(os.environ, HOME=home, TESSALY_TEST_SCRIPT=script, TESSALY_API_BASE_URL="http://127.0.0.1:9/")
        if not own_home:
            env["TESSALY_REAL_HOME_PARENT"] = os.path.join(home, "Users")
        env.pop("TESSALY_TEST_AUDIO_INPUTS", None)
        if simulated_device:
            env["TESSALY_TEST_AUDIO_INPUTS"] = "2"
        if sound_server:
            # ALSA's default device is the private server while PULSE_SERVER names it.
            server_folder = os.path.join(folder, "sound-server")
            os.makedirs(server_folder)
            server = soundserver.start(server_folder, 48000, name="measure-idle", cores=cores or "0-10")
            env["PULSE_SERVER"] = server.address
        pinned = ["taskset", "-c", cores] if cores else []
        process = subprocess.Popen(pinned + [binary], env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                   text=True)
        marks = {}
        output = []

        def reader():
            for line in process.stdout:
                output.append(line)
                if "Tessaly driver: mark " in line:
                    name = line.split("mark ", 1)[1].strip()
                    marks[name] = (time.monotonic(), read_counters(process.pid))

        thread = threading.Thread(target=reader)
        thread.start()
        try:
            process.wait(timeout=seconds + 90)
        except subprocess.TimeoutExpired:
            process.kill()
        thread.join()
        if "start" not in marks or "end" not in marks:
            sys.stderr.write("".join(output[-40:]))
            raise RuntimeError("the application did not reach the screen")
        (t0, ((s0, v0), c0, h0, k0)), (t1, ((s1, v1), c1, h1, k1)) = marks["start"], marks["end"]
        return ((s1 - s0) / (t1 - t0), (v1 - v0) / (t1 - t0), 100.0 * (c1 - c0) / (t1 - t0),
                by_thread_name(h0, h1, t1 - t0), children_by_name(k0, k1, t1 - t0))
    finally:
        if server is not None:
            server.stop()
        shutil.rmtree(folder, ignore_errors=True)


def measure_undriven(binary, seconds, simulated_device, settle_seconds=12.0):
    """The start screen of a build without the test driver: counted from outside after a settle."""
    home = tempfile.mkdtemp(prefix="tessaly-idle-")
    try:
        install_stimuli(binary, home)
        env = dict(os.environ, HOME=home, TESSALY_API_BASE_URL="http://127.0.0.1:9/",
                   TESSALY_REAL_HOME_PARENT=os.path.join(home, "Users"))
        for name in ("TESSALY_TEST_AUDIO_INPUTS", "TESSALY_TEST_SCRIPT", "TESSALY_TEST_CLOSE"):
            env.pop(name, None)
        if simulated_device:
            env["TESSALY_TEST_AUDIO_INPUTS"] = "2"
        process = subprocess.Popen([binary], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            time.sleep(settle_seconds)
            t0, ((s0, v0), c0, _, _) = time.monotonic(), read_counters(process.pid)
            time.sleep(seconds)
            t1, ((s1, v1), c1, _, _) = time.monotonic(), read_counters(process.pid)
        finally:
            process.kill()
            process.wait()
        return (s1 - s0) / (t1 - t0), (v1 - v0) / (t1 - t0), 100.0 * (c1 - c0) / (t1 - t0)
    finally:
        shutil.rmtree(home, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", default=os.path.join(os.path.dirname(__file__), "..", "build", "bin", "Tessaly"))
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--screen", action="append", choices=sorted(SCREENS), help="only these screens")
    parser.add_argument("--runs", type=int, default=1, help="measure each screen this many times, print the medians")
    parser.add_argument("--simulated-device", action="store_true",
                        help="run on the simulated audio device (the processor then runs its chain all along); "
                             "without it the application starts without a device, as on a machine without a sound card")
    parser.add_argument("--sound-server", action="store_true",
                        help="play to a sound server of its own (pulseaudio with a null sink), as on a listener's "
                             "desktop; without it the application starts without a device")
    parser.add_argument("--cores", help="pin the application (and its sound server) to these cores")
    parser.add_argument("--threads", action="store_true",
                        help="also print the wake-ups a second and the share of a core of each of its threads "
                             "(summed by name)")
    parser.add_argument("--children", action="store_true",
                        help="also print the share of a core of the processes it started (summed by name)")
    parser.add_argument("--own-home", action="store_true",
                        help="run in the home folder given in HOME (with the stand-in stimuli installed) rather "
                             "than in a fresh one")
    parser.add_argument("--undriven", action="store_true",
                        help="measure only the start screen, from outside, for a build without the test driver "
                             "(an older build, to compare with)")
    args = parser.parse_args()
    if "DISPLAY" not in os.environ:
        sys.exit("measure-idle: no display; run it under xvfb-run")
    if args.undriven:
        wakeups, voluntary, cpu = measure_undriven(os.path.abspath(args.binary), args.seconds, args.simulated_device)
        print(f"start screen: {wakeups:.1f} wake-ups/s ({voluntary:.1f} from sleep), {cpu:.1f} % of a core")
        return
    names = args.screen or list(SCREENS)
    results = {name: [] for name in names}
    for _ in range(max(args.runs, 1)):
        for name in names:
            results[name].append(measure(os.path.abspath(args.binary), SCREENS[name], args.seconds,
                                         args.simulated_device, args.sound_server, args.cores, args.own_home))
    for name in names:
        runs = results[name]
        wakeups, voluntary, cpu = (statistics.median(r[i] for r in runs) for i in range(3))
        line = f"{name}: {wakeups:.1f} wake-ups/s ({voluntary:.1f} from sleep), {cpu:.2f} % of a core"
        if len(runs) > 1:
            line += f" (median of {len(runs)}: " + ", ".join(f"{r[2]:.2f}" for r in runs) + ")"
        print(line)
        if args.threads:
            names_seen = sorted({thread for r in runs for thread in r[3]})
            rates = {thread: tuple(statistics.median(r[3].get(thread, (0.0, 0.0, 0.0))[i] for r in runs)
                                   for i in range(3))
                     for thread in names_seen}
            print(f"  all threads: {sum(r[0] for r in rates.values()):.1f} wake-ups/s "
                  f"({sum(r[1] for r in rates.values()):.1f} from sleep)")
            for thread, (total, calm, cpu) in sorted(rates.items(), key=lambda item: (-item[1][2], -item[1][0])):
                if total >= 0.05 or cpu >= 0.005:
                    print(f"  {thread}: {total:.1f} wake-ups/s ({calm:.1f} from sleep), {cpu:.2f} % of a core")
        if args.children:
            shares = [sum(r[4].values()) for r in runs]
            line = f"  processes it started: {statistics.median(shares):.2f} % of a core"
            if len(runs) > 1:
                line += f" (median of {len(runs)}: " + ", ".join(f"{share:.2f}" for share in shares) + ")"
            print(line)
            for child in sorted({child for r in runs for child in r[4]}):
                print(f"  {child}: {statistics.median(r[4].get(child, 0.0) for r in runs):.2f} % of a core")


if __name__ == "__main__":
    main()
