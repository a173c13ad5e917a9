"""A private sound server for the measuring scripts: pulseaudio with one null sink (and one null
source) and a socket of its own in FOLDER/run, run as root or as a listener, on the cores given
(by default 0-10, away from the cores a measurement keeps for the program it measures; on a
desktop it shares the program's cores, busy or not).

A listener's server runs with the real-time priority a desktop gives it: rtkit, a daemon of the
system's, puts pulseaudio's threads at SCHED_RR on its request; here root does the same once the
server runs (the listener's own programs keep no real-time rights), or with realtime=False leaves
it at ordinary priority, as on a desktop that grants it none. A server
at ordinary priority on cores that other programs keep busy is itself late at times, and then
takes more than its clients had written ahead: the recording holds a hole that no client made.

    server = soundserver.start(folder, rate=44100, user=pwd.getpwnam("tessaly-x"))
    ... PULSE_SERVER=server.address for the clients; server.client_env for pactl, parec ...
    server.stop()

With KIND set to "pipewire" the server is PipeWire's PulseAudio server instead: pipewire,
wireplumber and pipewire-pulse as the listener, on a session bus of their own, the same null sink
and source loaded through pactl; the process the walks freeze or end is pipewire-pulse.
"""

import os
import subprocess
import sys
import time

SINK = "tessaly_gap_sink"
SOURCE = "tessaly_gap_source"
KIND = "pulseaudio"


def wait_for(check, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if check():
            return True
        time.sleep(0.1)
    return check()


class SoundServer:
    def __init__(self, process, address, client_env):
        self.process = process
        self.address = address
        self.client_env = client_env

    def set_defaults(self, sink, source):
        for kind, name in (("sink", sink), ("source", source)):
            subprocess.run(["pactl", f"set-default-{kind}", name], env=self.client_env, check=True)

    def stop(self):
        for process in [self.process] + getattr(self, "others", []):
            if process.poll() is None:
                process.kill()
                process.wait()


def start_pipewire(folder, rate, user, name, cores):
    run = os.path.join(folder, "run")
    os.makedirs(run, mode=0o700, exist_ok=True)
    os.chown(folder, user.pw_uid, user.pw_gid)
    os.chown(run, user.pw_uid, user.pw_gid)
    bus = "unix:path=" + os.path.join(run, "bus")
    env = dict(os.environ, XDG_RUNTIME_DIR=run, HOME=folder, USER=user.pw_name, LOGNAME=user.pw_name,
               DBUS_SESSION_BUS_ADDRESS=bus, PULSE_SERVER="", PIPEWIRE_RUNTIME_DIR=run)
    as_user = ["setpriv", f"--reuid={user.pw_uid}", f"--regid={user.pw_gid}", "--clear-groups", "taskset", "-c", cores]
    log = open(os.path.join(folder, "pipewire.log"), "w")
    started = [subprocess.Popen(as_user + ["dbus-daemon", "--session", "--nofork", "--address=" + bus], env=env,
                                stdout=log, stderr=subprocess.STDOUT)]
    time.sleep(0.5)
    for program in ("pipewire", "wireplumber"):
        started.append(subprocess.Popen(as_user + [program], env=env, stdout=log, stderr=subprocess.STDOUT))
        time.sleep(0.5)
    process = subprocess.Popen(as_user + ["pipewire-pulse"], env=env, stdout=log, stderr=subprocess.STDOUT)
    address = "unix:" + os.path.join(run, "pulse", "native")
    client_env = dict(os.environ, PULSE_SERVER=address, HOME=folder)
    server = SoundServer(process, address, client_env)
    server.others = list(reversed(started))
    answers = lambda: subprocess.run(["pactl", "info"], env=client_env, capture_output=True).returncode == 0
    if not wait_for(answers, 15):
        server.stop()
        sys.exit(f"{name}: PipeWire's PulseAudio server does not answer")
    for chmod in (os.path.join(run, "pulse"), run):
        os.chmod(chmod, 0o755)
    load_null_sink(client_env, rate)
    # Its null source is a null sink of the source's class (it has no module-null-source).
    load_null_sink(client_env, rate, SOURCE, "Null Input", "media.class=Audio/Source/Virtual")
    server.set_defaults(SINK, SOURCE)
    return server


def load_null_sink(client_env, rate, name=SINK, description="Null Output", *more):
    """A null sink as pulseaudio names it by itself; PipeWire's server is told its description."""
    words = ["pactl", "load-module", "module-null-sink", f"sink_name={name}", "format=float32le", f"rate={rate}",
             "channels=2", *more]
    if KIND == "pipewire":
        words.append(f'device.description="{description}"')
    subprocess.run(words, env=client_env, check=True, stdout=subprocess.DEVNULL)


def start(folder, rate, user=None, name="soundserver", realtime=True, cores="0-10", debug_log=False):
    """Starts the server with its socket in folder/run; its log goes to folder/pulseaudio.log (with
    debug_log, its debug lines too: each stream's underruns). The default sink is the null sink, the
    default source the null source (not the sink's monitor)."""
    if KIND == "pipewire":
        return start_pipewire(folder, rate, user, name, cores)
    run = os.path.join(folder, "run")
    os.makedirs(run, mode=0o700, exist_ok=True)
    env = dict(os.environ, XDG_RUNTIME_DIR=run, HOME=folder, DBUS_SESSION_BUS_ADDRESS="", PULSE_SERVER="",
               DBUS_SYSTEM_BUS_ADDRESS="unix:path=" + os.path.join(folder, "no-system-bus"))
    as_user = []
    if user:
        os.chown(folder, user.pw_uid, user.pw_gid)
        os.chown(run, user.pw_uid, user.pw_gid)
        env.update(USER=user.pw_name, LOGNAME=user.pw_name)
        as_user = ["setpriv", f"--reuid={user.pw_uid}", f"--regid={user.pw_gid}", "--clear-groups"]
    log = open(os.path.join(folder, "pulseaudio.log"), "w")
    process = subprocess.Popen(
        as_user + ["taskset", "-c", cores, "pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "-n",
                   "--use-pid-file=no", "--disable-shm=yes", "--log-target=stderr",
                   "--log-level=" + ("debug" if debug_log else "notice"), "--log-time=yes",
                   f"--realtime={'yes' if realtime else 'no'}", f"--high-priority={'yes' if realtime else 'no'}",
                   "--load=module-native-protocol-unix auth-anonymous=1",
                   f"--load=module-null-sink sink_name={SINK} format=float32le rate={rate} channels=2",
                   # An input of its own, so that what a program records is not the sink it plays to.
                   f"--load=module-null-source source_name={SOURCE} format=float32le rate={rate} channels=2"],
        env=env, stdout=log, stderr=subprocess.STDOUT)
    socket = os.path.join(run, "pulse", "native")
    if not wait_for(lambda: os.path.exists(socket), 15):
        process.kill()
        sys.exit(f"{name}: the sound server did not start")
    os.chmod(os.path.join(run, "pulse"), 0o755)
    os.chmod(run, 0o755)
    address = "unix:" + socket
    client_env = dict(os.environ, PULSE_SERVER=address, HOME=folder)
    if not wait_for(lambda: subprocess.run(["pactl", "info"], env=client_env, capture_output=True).returncode == 0,
                    15):
        process.kill()
        sys.exit(f"{name}: the sound server does not answer")
    if user and realtime:
        # As rtkit does for a listener's server (it drops a priority it inherits): every thread of
        # it, once they all run.
        for tid in os.listdir(f"/proc/{process.pid}/task"):
            subprocess.run(["chrt", "-r", "-p", "5", tid], check=True, stdout=subprocess.DEVNULL)
    server = SoundServer(process, address, client_env)
    server.set_defaults(SINK, SOURCE)
    return server
