"""Ardour's own window (Debian's ardour, the Dummy engine, a window manager) driven as a listener
drives it, by X clicks and keys (xdotool), on an X display of its own, as an ordinary user with a
real home. Used by scripts/walk-ardour-editor.py.

    home = Home("bxa")                    the user, its home, the plug-in installed there
    home.make_session()                   a saved session with one track carrying the plug-in
    with Display(":120", "bxa") as display:
        ardour = Ardour(home, display)     started on the session, engine running
        editor = ardour.open_plugin()      the plug-in's editor opened from the mixer by clicks
"""

import os
import pathlib
import shutil
import subprocess
import time

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent
SESSION_LUA = HERE / "ardour" / "session-with-tessaly.lua"
SCANNER = "/usr/lib/ardour7/ardour-vst3-scanner"
PLUGIN_TITLE = r"^Tessaly: Tessaly \(by Corvane\)"  # the plug-in window's title, as a pattern


def run(args, **kw):
    return subprocess.run(args, capture_output=True, text=True, **kw)


class Home:
    """An ordinary user with a real home, the built plug-in installed in its ~/.vst3 and scanned."""

    def __init__(self, user, bundle, service_port):
        self.user, self.bundle, self.port = user, pathlib.Path(bundle), service_port
        if run(["id", user]).returncode != 0:
            run(["useradd", "-m", "-s", "/bin/bash", user], check=True)
        self.path = pathlib.Path("/home") / user

    def env(self, display=None, extra=None):
        env = ["env", "-i", f"HOME={self.path}", "PATH=/usr/bin:/bin",
               f"TESSALY_API_BASE_URL=http://127.0.0.1:{self.port}/"]
        if display is not None:
            env.append(f"DISPLAY={display}")
        for key, value in (extra or {}).items():
            env.append(f"{key}={value}")
        return ["runuser", "-u", self.user, "--"] + env

    def as_user(self, args, timeout=120, display=None):
        return run(self.env(display) + args, timeout=timeout)

    def chown(self, path):
        run(["chown", "-R", f"{self.user}:{self.user}", str(path)], check=True)

    def install_plugin(self):
        target = self.path / ".vst3" / self.bundle.name
        if target.exists():
            shutil.rmtree(target)
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copytree(self.bundle, target, symlinks=True)
        # Ardour takes a cached scan only when it is not older than the module.
        earlier = time.time() - 60
        for path in [target] + list(target.rglob("*")):
            os.utime(path, (earlier, earlier), follow_symlinks=False)
        self.chown(self.path / ".vst3")
        scan = run(self.env() + ["LD_LIBRARY_PATH=/usr/lib/ardour7", SCANNER, "-f", str(target)], timeout=120)
        if "Found Plugin: Tessaly" not in scan.stdout + scan.stderr:
            raise RuntimeError("the scanner did not find the plug-in:\n" + scan.stdout + scan.stderr)

    def configure_ardour(self):
        """No first-run wizard; the Dummy engine offered, and started by itself once chosen."""
        config = self.path / ".config/ardour7"
        config.mkdir(parents=True, exist_ok=True)
        (config / ".a7").touch()
        rc = config / "config"
        if not rc.exists() or "hide-dummy-backend" not in rc.read_text():
            rc.write_text('<?xml version="1.0" encoding="UTF-8"?>\n<Ardour>\n  <Config>\n'
                          '    <Option name="hide-dummy-backend" value="0"/>\n'
                          '    <Option name="try-autostart-engine" value="1"/>\n  </Config>\n</Ardour>\n')
        self.chown(self.path / ".config")

    def make_session(self, name="tessaly"):
        folder = self.path / "sessions" / name
        if folder.exists():
            shutil.rmtree(folder)
        (self.path / "sessions").mkdir(exist_ok=True)
        self.chown(self.path / "sessions")
        script = pathlib.Path("/tmp") / f"{self.user}-session.lua"
        shutil.copy(SESSION_LUA, script)
        os.chmod(script, 0o644)
        made = self.as_user(["ardour7-lua", str(script), str(folder), name])
        if "DONE" not in made.stdout:
            raise RuntimeError("no session:\n" + made.stdout + made.stderr)
        return folder / f"{name}.ardour"


class Display:
    """An Xvfb display of its own with openbox on it, run as the user."""

    def __init__(self, name, home, size="1920x1080"):
        self.name, self.home, self.size = name, home, size
        self.processes = []

    def __enter__(self):
        self.processes.append(subprocess.Popen(
            ["Xvfb", self.name, "-screen", "0", f"{self.size}x24", "-nolisten", "tcp", "-ac", "-noreset"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        time.sleep(1.0)
        self.processes.append(subprocess.Popen(self.home.env(self.name) + ["openbox"],
                                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        time.sleep(1.0)
        return self

    def __exit__(self, *exc):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()

    def xdotool(self, *args):
        return run(["xdotool"] + [str(a) for a in args], env={"DISPLAY": self.name, "PATH": "/usr/bin:/bin"}).stdout

    def windows(self, name):
        out = self.xdotool("search", "--onlyvisible", "--class" if name == "." else "--name", name)
        return [int(w) for w in out.split()]

    def wait_window(self, name, timeout=60.0):
        until = time.time() + timeout
        while time.time() < until:
            found = self.windows(name)
            if found:
                return found[-1]
            time.sleep(0.25)
        return None

    def geometry(self, window):
        out = self.xdotool("getwindowgeometry", "--shell", window)
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def click(self, x, y, repeat=1):
        self.xdotool("mousemove", x, y)
        time.sleep(0.15)
        self.xdotool("click", "--repeat", repeat, "--delay", 90, 1)

    def click_in(self, window, dx, dy, repeat=1):
        x, y, _, _ = self.geometry(window)
        self.click(x + dx, y + dy, repeat)

    def type(self, text):
        self.xdotool("type", "--delay", 60, text)

    def key(self, *keys):
        self.xdotool("key", *keys)

    def shot(self, path, window=None):
        env = {"DISPLAY": self.name, "PATH": "/usr/bin:/bin"}
        args = ["import", "-window", str(window) if window else "root", str(path)]
        subprocess.run(args, env=env, check=True, capture_output=True)
        return path

    def focus(self):
        return int(self.xdotool("getwindowfocus", "-f").strip() or 0)


def changed_pixels(a, b):
    out = run(["compare", "-metric", "AE", str(a), str(b), "null:"])
    try:
        return int(float(out.stderr.split()[0]))
    except (ValueError, IndexError):
        return -1


class Ardour:
    """Ardour's window on the session, its engine (Dummy) running."""

    def __init__(self, home, display, session, log):
        self.home, self.display = home, display
        self.log = open(log, "w")
        self.process = subprocess.Popen(home.env(display.name) + ["ardour", "-n", "-a", str(session)],
                                        stdout=self.log, stderr=subprocess.STDOUT)
        self.main = None
        until = time.time() + 90
        while time.time() < until and self.main is None:
            for window in display.windows("."):
                try:
                    name = display.xdotool("getwindowname", window).strip()
                    if name.endswith(" - Ardour") and "Tessaly" not in name:
                        self.main = window
                    elif name == "Audio/MIDI Setup":
                        self.choose_dummy(window)
                    elif name == "":
                        self.answer_warning(window)
                except KeyError:
                    pass  # gone meanwhile
            time.sleep(0.5)
            # A window of that name that goes again (shown while the session still loads) is not
            # the one to click in: looked for again.
            if self.main is not None:
                time.sleep(2.0)
                if self.main not in display.windows("."):
                    self.main = None
        if self.main is None:
            raise RuntimeError("Ardour's window did not show")

    def answer_warning(self, window):
        """"Engine I/O device has changed since you last opened this session": its OK."""
        _, _, width, height = self.display.geometry(window)
        if 300 < width < 600 and 80 < height < 200:
            self.display.click_in(window, width - 56, height - 46)
            time.sleep(1.0)

    def choose_dummy(self, window):
        """Audio System: None (Dummy), then Start."""
        self.display.click_in(window, 286, 29)            # the Audio System drop-down
        time.sleep(1.0)
        self.display.click_in(window, 267, 74)            # None (Dummy)
        time.sleep(1.0)
        _, _, width, height = self.display.geometry(window)
        self.display.click_in(window, width - 60, height - 50)  # Start
        time.sleep(3.0)

    def open_plugin(self, timeout=60.0):
        """The mixer (its Mix button), then a double click on the plug-in in the track's strip."""
        if self.display.windows(PLUGIN_TITLE):
            return self.display.windows(PLUGIN_TITLE)[-1]
        _, _, width, _ = self.display.geometry(self.main)
        self.display.click_in(self.main, width - 24, 53)  # Mix
        time.sleep(2.0)
        self.display.click_in(self.main, 329, 186, repeat=2)  # the plug-in in the track's strip
        return self.display.wait_window(PLUGIN_TITLE, timeout)

    def quit(self, timeout=60.0):
        """Ctrl+Q in Ardour's window; a question about saving is answered "Just quit"."""
        self.display.xdotool("windowactivate", "--sync", self.main)
        self.display.key("ctrl+q")
        try:
            self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.log.close()
        return self.process.returncode

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        # runuser's child, by the session it was started on
        for line in run(["pgrep", "-u", self.home.user, "-f", "ardour-7"]).stdout.split():
            run(["kill", "-9", line])
        self.log.close()


class Editor:
    """The plug-in's editor inside its Ardour window: points in the editor's own coordinates."""

    def __init__(self, display, window):
        self.display, self.window = display, window
        self.origin = self.find_origin()

    def find_origin(self):
        out = run(["xwininfo", "-tree", "-id", str(self.window)], env={"DISPLAY": self.display.name}).stdout
        for line in out.splitlines():
            words = line.split()
            # the plug-in's own window: the innermost one of the editor's size
            if len(words) >= 2 and words[-1].startswith("+") and "x" in words[-2] and "+" in words[-2]:
                size = words[-2].split("+")[0]
                if size.startswith("960x") or size.startswith("390x") or size.startswith("664x"):
                    x, y = words[-1].lstrip("+").split("+")
                    found = (int(x), int(y))
        return found

    def click(self, x, y, repeat=1):
        self.display.click(self.origin[0] + x, self.origin[1] + y, repeat)

    def shot(self, path, area=None):
        self.display.shot(path)
        if area is not None:
            x, y, w, h = area
            run(["convert", str(path), "-crop", f"{w}x{h}+{self.origin[0] + x}+{self.origin[1] + y}", str(path)])
        return path
