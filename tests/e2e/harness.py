"""Runs the real program under Wine on a virtual X display and looks at it as a user would.

A session owns one Xvfb server, one Wine prefix (a cheap copy of a template prefix made
once per run with `wineboot -i`) and the Wine processes it starts; stopping the session
ends exactly those: its processes by PID, the prefix's wineserver with `wineserver -k`,
Xvfb by PID. Every wait is bounded. Wine's output goes to files, never to pipes, because
Wine's helper processes inherit pipes and keep them open.

The probe (probe/probe.cpp, a Win32 console program) runs inside the same prefix and
display and reports what the program's windows look like from the Windows side.

CTest runs the test files when the native build is configured with -DRZ_E2E_EXE=<the .exe>.
By hand:
    python3 tests/e2e/test_overlay.py --exe build/windows/app/Reruzere.exe \
        --probe build/native/tests/e2e/probe.exe [--template DIR] [unittest options]

Standard library only.
"""

import argparse
import atexit
import fcntl
import json
import os
import select
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest

sys.dont_write_bytecode = True  # leave no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pictures  # noqa: E402
from xinput import XInput  # noqa: E402

WINE_ENV = {
    "WINEDEBUG": "-all",
    # No Mono or Gecko installer dialogs: neither is needed and neither can be fetched.
    "WINEDLLOVERRIDES": "mscoree,mshtml=",
}
TEMPLATE_READY = "template-ready"

# Bounds for the waits; generous, since the machine is shared and Wine starts slowly.
BOOT_TIMEOUT = 180
START_TIMEOUT = 60
PROBE_TIMEOUT = 30
EXIT_TIMEOUT = 30
SETTLE_TIMEOUT = 15

# Window style bits the tests look at.
WS_MAXIMIZEBOX = 0x00010000
WS_THICKFRAME = 0x00040000
WS_SYSMENU = 0x00080000
WS_CAPTION = 0x00C00000
WS_MINIMIZEBOX = 0x00020000
WS_EX_LAYERED = 0x00080000
LWA_COLORKEY = 0x1


def wait_until(predicate, timeout, what, interval=0.1):
    """Polls until predicate returns something true, which is returned."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise TimeoutError(f"gave up after {timeout} s waiting for {what}")
        time.sleep(interval)


def settle(screenshot, interval):
    """Waits until two screenshots interval seconds apart are the same; returns the last."""
    last = [None]

    def still():
        shot = screenshot()
        same = last[0] is not None and shot.rgb == last[0].rgb
        last[0] = shot
        return same

    wait_until(still, SETTLE_TIMEOUT, "the screen to settle", interval=interval)
    return last[0]


def wait_for_change(read, old, what, timeout=SETTLE_TIMEOUT):
    """Polls read() until it returns something other than old, which is returned."""
    latest = [old]

    def changed():
        latest[0] = read()
        return latest[0] != old

    wait_until(changed, timeout, what)
    return latest[0]


def _the_one(windows, captioned):
    found = [w for w in windows if ((w["style"] & WS_CAPTION) == WS_CAPTION) == captioned]
    if len(found) != 1:
        raise AssertionError(f"expected one {'captioned' if captioned else 'borderless'} window, found "
                             f"{[(w['caption'], w['class']) for w in windows]}")
    return found[0]


def overlay_window(windows):
    """The program's overlay among its visible top-level windows: the borderless one."""
    return _the_one(windows, captioned=False)


def panel_window(windows):
    """The control panel among the program's visible top-level windows: the captioned one."""
    return _the_one(windows, captioned=True)


def cpu_seconds(pid):
    """CPU time of all the process's threads so far."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as stat:
                total += int(stat.read().split()[0])
        except FileNotFoundError:
            pass  # a thread that ended meanwhile
    return total / 1e9


def windows_path(path):
    """The path as Wine's Z: drive (the Unix root) shows it to a Windows program."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


# ----------------------------------------------------------------------------- processes


def stop_process(process, grace=5):
    """Ends a process this harness started, by its PID, politely first."""
    if process.poll() is not None:
        return
    process.send_signal(signal.SIGTERM)
    try:
        process.wait(grace)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait(grace)


class Xvfb:
    """A virtual X server on a display number it picks itself."""

    def __init__(self, width, height, log_path):
        read_end, write_end = os.pipe()
        with open(log_path, "ab") as log:
            self.process = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24",
                 "-noreset", "-nolisten", "tcp"],
                stdin=subprocess.DEVNULL, stdout=log, stderr=log, pass_fds=(write_end,))
        os.close(write_end)
        try:
            number = b""
            deadline = time.monotonic() + 30
            while not number.endswith(b"\n"):
                remaining = deadline - time.monotonic()
                if remaining <= 0 or not select.select([read_end], [], [], remaining)[0]:
                    raise TimeoutError("Xvfb did not report its display")
                piece = os.read(read_end, 16)
                if not piece:
                    raise RuntimeError(f"Xvfb exited early; see {log_path}")
                number += piece
        except BaseException:
            stop_process(self.process)
            raise
        finally:
            os.close(read_end)
        self.display = ":" + number.decode().strip()

    def stop(self):
        stop_process(self.process)


class UnansweredDisplay:
    """An X display number that no server answers, held for as long as the caller needs it: its
    abstract socket is bound and never listened on, so no X server can take the number meanwhile
    and a client's connection is refused, as it is when a server has gone."""

    def __init__(self):
        for number in range(100, 1000):
            if os.path.exists(f"/tmp/.X11-unix/X{number}") or os.path.exists(f"/tmp/.X{number}-lock"):
                continue
            self._socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            try:
                self._socket.bind(f"\0/tmp/.X11-unix/X{number}")
            except OSError:
                self._socket.close()
                continue
            self.display = f":{number}"
            return
        raise RuntimeError("every X display number from 100 to 999 is in use")

    def __enter__(self):
        return self.display

    def __exit__(self, *exc):
        self._socket.close()


def _same_tree_copy(source, target):
    """Hard-links the big files (Wine's DLLs, never written during a run) and copies the
    rest, so a prefix costs almost nothing to duplicate."""
    def copy(src, dst):
        if os.path.getsize(src) > 65536 and not src.endswith(".reg"):
            try:
                os.link(src, dst)
                return dst
            except OSError:
                pass
        return shutil.copy2(src, dst)

    shutil.copytree(source, target, symlinks=True, copy_function=copy)


def make_template(path):
    """Creates a fresh Wine prefix at path with `wineboot -i`, on a display of its own."""
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    prefix = os.path.join(path, "prefix")
    log_path = os.path.join(path, "boot.log")
    xvfb = Xvfb(1024, 768, log_path)
    env = dict(os.environ, **WINE_ENV, WINEPREFIX=prefix, DISPLAY=xvfb.display)
    try:
        with open(log_path, "ab") as log:
            subprocess.run(["wineboot", "-i"], env=env, stdin=subprocess.DEVNULL, stdout=log,
                           stderr=log, timeout=BOOT_TIMEOUT, check=True)
            subprocess.run(["wineserver", "-w"], env=env, stdin=subprocess.DEVNULL, stdout=log,
                           stderr=log, timeout=BOOT_TIMEOUT, check=True)
    finally:
        subprocess.run(["wineserver", "-k"], env=env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)
        xvfb.stop()
    open(os.path.join(path, TEMPLATE_READY), "w").close()


def ensure_template(path):
    """Makes the template unless a finished one is already there; one maker at a time."""
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(os.path.abspath(path) + ".lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if not os.path.exists(os.path.join(path, TEMPLATE_READY)):
            make_template(path)
    return os.path.join(path, "prefix")


# ----------------------------------------------------------------------------- sessions


class Catcher:
    """The log of a probe's click-catching window (the Wine probe's or the native one's): a line
    starting with "ready" once it is on screen, then one line a left-button event."""

    def __init__(self, path):
        self.path = path

    def lines(self):
        try:
            with open(self.path) as log:
                return log.read().splitlines()
        except FileNotFoundError:
            return []

    def clicks(self):
        """("down" or "up", x, y) for each left button event the window received."""
        return [(kind, int(x), int(y)) for kind, x, y in
                (line.split() for line in self.lines() if not line.startswith("ready"))]


# Sessions not stopped yet: stopped at exit too, should a test run be interrupted.
_live_sessions = []


def _stop_live_sessions():
    for session in list(_live_sessions):
        session.stop()


def _interrupt(*_):
    # unittest records most exceptions as a test's error and goes on; an interrupt ends the run.
    raise KeyboardInterrupt


atexit.register(_stop_live_sessions)
signal.signal(signal.SIGTERM, _interrupt)


class Session(XInput):
    """One screen, one prefix and the program running on them."""

    def __init__(self, config, width, height):
        self.config = config
        self.dir = tempfile.mkdtemp(prefix="rz-e2e-")
        _live_sessions.append(self)
        self.processes = []
        self.program = None
        self.xvfb = None
        self.env = None
        try:
            self.prefix = os.path.join(self.dir, "prefix")
            _same_tree_copy(config.template_prefix, self.prefix)
            self.xvfb = Xvfb(width, height, self._log("xvfb"))
            self.env = dict(os.environ, **WINE_ENV, WINEPREFIX=self.prefix, DISPLAY=self.xvfb.display)
        except BaseException:
            self.stop()
            raise

    def _log(self, name):
        return os.path.join(self.dir, name + ".log")

    def _wine(self, args, name):
        with open(self._log(name), "ab") as log:
            process = subprocess.Popen(["wine", *args], env=self.env, cwd=self.dir,
                                       stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        self.processes.append(process)
        return process

    # --- the program

    def start_program(self, windows=1, args=(), settle=True):
        """Starts the program (with its command-line args) and waits until it shows `windows`
        forms and (unless told not to, where a window keeps changing) the screen has stopped
        changing."""
        self.program = self._wine([self.config.exe, *args], "program")
        wait_until(lambda: self.program.poll() is not None or len(self.visible_windows()) >= windows,
                   START_TIMEOUT, f"{windows} visible window(s) of the program")
        if self.program.poll() is not None:
            with open(self._log("program"), errors="replace") as log:
                output = log.read()[-2000:]
            raise RuntimeError(f"the program exited with {self.program.returncode} during start-up; "
                               f"its output:\n{output}")
        if settle:
            self.settle()

    def wait_program_exit(self):
        try:
            return self.program.wait(EXIT_TIMEOUT)
        except subprocess.TimeoutExpired:
            raise TimeoutError(f"the program still runs {EXIT_TIMEOUT} s after the request to end")

    def wait_prefix_idle(self):
        """Waits until the prefix's wineserver and all its helpers have gone by themselves."""
        wait_until(lambda: not self.prefix_processes(), EXIT_TIMEOUT,
                   "the prefix's wineserver and helpers to end by themselves", interval=0.2)

    def prefix_processes(self):
        """PIDs of processes whose environment names this session's prefix."""
        wanted = b"WINEPREFIX=" + self.prefix.encode()
        found = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open(f"/proc/{entry}/environ", "rb") as environ:
                    if wanted in environ.read().split(b"\0"):
                        found.append(int(entry))
            except OSError:
                pass
        return found

    # --- the probe

    def probe(self, *args):
        out_path = os.path.join(self.dir, "probe.json")
        with open(out_path, "wb") as out, open(self._log("probe"), "ab") as log:
            process = subprocess.Popen(["wine", self.config.probe, *args], env=self.env, cwd=self.dir,
                                       stdin=subprocess.DEVNULL, stdout=out, stderr=log)
            self.processes.append(process)
            try:
                process.wait(PROBE_TIMEOUT)
            except subprocess.TimeoutExpired:
                raise TimeoutError(f"probe {' '.join(args)} did not finish")
        with open(out_path, encoding="utf-8") as out:
            return json.load(out)

    def run(self, program, *args, timeout):
        """Runs a Windows program of ours in the session to its end; returns its exit code and
        its output."""
        name = os.path.splitext(os.path.basename(program))[0]
        process = self._wine([program, *args], name)
        try:
            code = process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise TimeoutError(f"{name} did not finish within {timeout} s")
        with open(self._log(name), errors="replace") as log:
            return code, log.read()

    def windows(self):
        """The program's top-level windows, front to back, and the foreground window."""
        return self.probe("windows", os.path.basename(self.config.exe))

    def visible_windows(self):
        """The program's forms and boxes on screen: its visible windows that have an owner.
        The one unowned window is the application window, which owns the forms and stays
        out of sight."""
        return [w for w in self.windows()["windows"] if w["visible"] and w["owner"]]

    def unowned_windows(self):
        """The program's visible windows without an owner: those the taskbar and Alt-Tab show."""
        return [w for w in self.windows()["windows"] if w["visible"] and not w["owner"]]

    def close(self, window):
        return self.probe("close", str(window["hwnd"]))

    def move_window(self, window, left, top):
        """Moves a window's outer corner, as a user's drag would."""
        self.probe("move", str(window["hwnd"]), str(left), str(top))

    def raise_window(self, window):
        """Puts the window on top without activating it, so that no outline of the overlay
        lies over any part of it."""
        self.probe("raise", str(window["hwnd"]))
        wait_until(lambda: self.x_stacking()[0] == window["xwindow"], SETTLE_TIMEOUT, "the window on top")
        return self.settle()

    def start_catcher(self, left, top, width, height, colour):
        """A plain window that logs the clicks reaching it; started before the program, it
        lies beneath the program's windows."""
        catcher = Catcher(os.path.join(self.dir, "catcher.txt"))
        self._wine([self.config.probe, "catch", windows_path(catcher.path), str(left), str(top),
                    str(width), str(height), "%06x" % colour], "catcher")
        wait_until(lambda: any(line.startswith("ready") for line in catcher.lines()), START_TIMEOUT,
                   "the catcher window")
        rgb = tuple(colour.to_bytes(3, "big"))
        wait_until(lambda: self.screenshot().pixel(left + width // 2, top + height // 2) == rgb,
                   SETTLE_TIMEOUT, "the catcher window on screen")
        return catcher

    def start_star(self, left, top, width, height, radius, offset=()):
        """A window showing a defocused star as a telescope camera does (see the probe), the
        shadow's centre `offset` (dx, dy) from the disc's where given; never activated, and
        started before the program, it lies beneath the program's windows. Returns the process."""
        log = os.path.join(self.dir, "star.txt")
        if os.path.exists(log):
            os.remove(log)
        process = self._wine([self.config.probe, "star", windows_path(log), str(left), str(top), str(width),
                              str(height), str(radius), *(str(v) for v in offset)], "star")
        wait_until(lambda: os.path.exists(log), START_TIMEOUT, "the star window")
        self.settle()
        return process

    # --- the screen and X input

    def fill_root(self, colour):
        """Fills the bare screen with one colour."""
        self.x_command("xsetroot", "-solid", "#%06x" % colour)

    def x_icon(self, xwindow):
        """The first icon in the window's _NET_WM_ICON, which Wine fills from the Windows
        window's icon, as (width, height, [0xAARRGGBB, ...]), or None."""
        out = self.x_command("xprop", "-id", str(xwindow), "-notype", "-f", "_NET_WM_ICON", "32c", " $0+",
                      "_NET_WM_ICON").decode()
        if "," not in out:
            return None
        values = [int(v) for v in out.split(None, 1)[1].split(",")]
        width, height = values[0], values[1]
        return width, height, values[2:2 + width * height]

    def x_command(self, *args):
        return subprocess.run(list(args), env=self.env, stdin=subprocess.DEVNULL, capture_output=True,
                              timeout=PROBE_TIMEOUT, check=True).stdout

    def screenshot(self):
        return pictures.read_root(self.xvfb.display)

    def settle(self):
        """Waits until the screen stands still; returns what it shows."""
        return settle(self.screenshot, 0.3)

    def click(self, x, y):
        self.press(x, y)
        self.release()

    def x_stacking(self):
        """The X windows on the screen, topmost first."""
        lines = self.x_command("xwininfo", "-root", "-children").decode().splitlines()
        return [int(line.split()[0], 16) for line in lines if line.strip().startswith("0x")]

    def x_window_under(self, x, y):
        """The top-level X window that receives the pointer at (x, y)."""
        self.move(x, y)
        fields = dict(part.split(":") for part in self.x_command("xdotool", "getmouselocation").decode().split())
        return int(fields["window"])

    # --- teardown

    def stop(self):
        for process in self.processes:
            stop_process(process)
        if self.env:
            subprocess.run(["wineserver", "-k"], env=self.env, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)
        if self.xvfb:
            self.xvfb.stop()
        shutil.rmtree(self.dir, ignore_errors=True)
        if self in _live_sessions:
            _live_sessions.remove(self)


def prepared_session(screen, prepare):
    """A session on a screen of that size, readied by prepare(session); stopped again if
    that fails, so that nothing it started is left running."""
    session = Session(config, *screen)
    try:
        prepare(session)
    except BaseException:
        session.stop()
        raise
    return session


class SessionPerClass:
    """Set-up and tear-down for a test class whose tests share one session, on a screen of
    `screen`: prepare_session readies it (by default it does nothing more), and the session
    stops after the class's last test. Mixed in before unittest.TestCase."""

    screen = None

    @classmethod
    def new_session(cls):
        return Session(config, *cls.screen)

    @classmethod
    def prepare_session(cls):
        pass

    @classmethod
    def setUpClass(cls):
        cls.session = cls.new_session()
        try:
            cls.prepare_session()
        except BaseException:
            cls.session.stop()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.session.stop()


# ----------------------------------------------------------------------------- entry


class Config:
    """What every session needs: the program, the probe and the template prefix."""

    def __init__(self, args):
        self.exe = os.path.abspath(args.exe)
        self.probe = os.path.abspath(args.probe)
        self.save_screenshots = getattr(args, "save_screenshots", False)
        self.template = args.template or tempfile.mkdtemp(prefix="rz-e2e-template-")
        self.own_template = not args.template
        self.template_prefix = ensure_template(self.template)


config = None


def main(extra_options=()):
    """Parses the harness's options, leaves the rest to unittest and runs the tests."""
    global config
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--exe", required=True, help="the program's .exe")
    parser.add_argument("--probe", required=True, help="probe.exe")
    parser.add_argument("--template", help="template prefix folder, made on first use (default: a temporary one)")
    for option, help_text in extra_options:
        parser.add_argument(option, action="store_true", help=help_text)
    args, rest = parser.parse_known_args()
    config = Config(args)
    try:
        result = unittest.main(argv=[sys.argv[0], *rest], exit=False).result
    finally:
        if config.own_template:
            shutil.rmtree(config.template, ignore_errors=True)
            os.remove(config.template + ".lock")
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == "__main__":
    # `harness.py --make-template DIR` makes the run's template prefix afresh.
    make_parser = argparse.ArgumentParser()
    make_parser.add_argument("--make-template", required=True, metavar="DIR")
    # Wine refuses a relative prefix path.
    make_template(os.path.abspath(make_parser.parse_args().make_template))
