"""Runs the native program on a virtual X display of its own and looks at it as a user would.

A session owns one Xvfb server, optionally a compositing manager (xcompmgr), the program and
whatever helpers a test starts (the probe's click catcher, stand-ins); stopping the session
ends exactly those, each by its PID, and removes the session's folder. Every wait is bounded.

The probe (probe.cpp, built beside the tests) reads window facts, shapes and a 32-bit window's
own pixels and sends close requests; the screen is read as the Wine tests read it (pictures.py,
XGetImage on the root); xdotool sends the pointer and the keys.

CTest runs the test files whenever the native build has the X11 program. By hand:
    python3 tests/e2e/x11/test_windows.py --exe build/native/app/reruzere \
        --probe build/native/tests/e2e/x11/rz_x11_probe [unittest options]
A cross build's program and probe are started through the build's emulator, which CTest passes
as --emulator="qemu-aarch64-static -L /" (config.command puts it in front).

Standard library only.
"""

import argparse
import atexit
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # leave no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
from harness import Catcher, SessionPerClass, UnansweredDisplay, Xvfb, settle, stop_process, wait_until  # noqa: E402,F401
from pictures import read_root  # noqa: E402
from xinput import XInput  # noqa: E402

START_TIMEOUT = 20
COMMAND_TIMEOUT = 20
SETTLE_TIMEOUT = 10
EXIT_TIMEOUT = 10

PANEL_CLIENT = (624, 169)
KEY = (255, 255, 255)  # the overlay's colour key: white is see-through


def picture_at(x, y):
    """The colour of the probe's test picture at a screen point (PictureAt in probe.cpp)."""
    return (1 + 2 * (x % 127), 2 + 2 * (y % 126), ((x // 127) * 9 + y // 126) & 0xFF)


def parse_pam(data):
    """A binary RGB_ALPHA PAM as the probe writes it: (width, height, RGBA bytes)."""
    header, pixels = data.split(b"ENDHDR\n", 1)
    fields = dict(line.split(b" ", 1) for line in header.splitlines()[1:])
    width, height = int(fields[b"WIDTH"]), int(fields[b"HEIGHT"])
    if fields[b"TUPLTYPE"] != b"RGB_ALPHA" or len(pixels) != width * height * 4:
        raise ValueError("not a whole RGBA PAM")
    return width, height, pixels


def shape_mask(rects, width, height):
    """One byte a pixel of a width x height window, 1 where the rectangles (x, y, w, h) cover it."""
    mask = bytearray(width * height)
    for x, y, w, h in rects:
        left, right = max(x, 0), min(x + w, width)
        if right <= left:
            continue
        for row in range(max(y, 0), min(y + h, height)):
            mask[row * width + left:row * width + right] = b"\x01" * (right - left)
    return mask


def see_through_mismatches(shot, window, beneath, skip):
    """The on-screen pixels of a colour-keyed window that disagree with its bounding shape:
    inside the shape the window's drawing must show, which is never the key colour and never
    what lies beneath; outside it exactly what lies beneath. beneath(x, y) is that colour;
    pixels where skip(x, y) is true (other windows above the backdrop) are not judged."""
    left, top, width, height = window["rect"]
    mask = shape_mask(window["bounding"], width, height)
    wrong = []
    for y in range(max(top, 0), min(top + height, shot.height)):
        for x in range(max(left, 0), min(left + width, shot.width)):
            if skip(x, y):
                continue
            shown = shot.pixel(x, y)
            if mask[(y - top) * width + x - left]:
                if shown in (KEY, beneath(x, y)):
                    wrong.append((x, y))
            elif shown != beneath(x, y):
                wrong.append((x, y))
    return wrong


def contents_mismatches(window, contents):
    """The pixels of a 32-bit colour-keyed window's own contents (x, y, RGBA) that disagree
    with its bounding shape: inside it opaque drawing in any colour but the key, outside it
    nothing at all (alpha 0, and so, premultiplied, no colour either)."""
    _, _, width, height = window["rect"]
    mask = shape_mask(window["bounding"], width, height)
    wrong = []
    for i in range(width * height):
        rgba = tuple(contents[i * 4:i * 4 + 4])
        if rgba != (0, 0, 0, 0) if not mask[i] else rgba[3] != 255 or rgba[:3] == KEY:
            wrong.append((i % width, i // width, rgba))
    return wrong


class WestonXwayland:
    """weston's headless back end with Xwayland, for a real Xwayland without a screen: its own
    runtime folder and socket, and the X display that weston reports once Xwayland listens.
    Stopping weston ends the Xwayland it started."""

    def __init__(self, width, height, log_path):
        self.runtime = tempfile.mkdtemp(prefix="rz-weston-")
        # Xwayland's socket folder, which an X server on this machine may not have made yet.
        os.makedirs("/tmp/.X11-unix", mode=0o1777, exist_ok=True)
        env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime)
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        self.log_path = log_path
        with open(log_path, "ab") as log:
            self.process = subprocess.Popen(
                ["weston", "--backend=headless-backend.so", "--xwayland", f"--socket=rz-{os.getpid()}",
                 f"--width={width}", f"--height={height}", "--idle-time=0"],
                env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        try:
            self.display = wait_until(self._listening, START_TIMEOUT, "weston's Xwayland to listen")
            self._check_reached()
        except BaseException:
            self.stop()
            raise

    def _listening(self):
        if self.process.poll() is not None:
            raise RuntimeError(f"weston exited with {self.process.returncode}; see {self.log_path}")
        with open(self.log_path, errors="replace") as log:
            found = re.search(r"xserver listening on display (:\d+)", log.read())
        return found and found.group(1)

    def _check_reached(self):
        """The display weston names must lead to its Xwayland: a number taken in another root or
        by a server whose socket weston could not see leads to that server instead."""
        outputs = subprocess.run(["xrandr", "-display", self.display], stdin=subprocess.DEVNULL,
                                 capture_output=True, timeout=COMMAND_TIMEOUT).stdout.decode(errors="replace")
        if not re.search(r"^XWAYLAND\d+ ", outputs, re.MULTILINE):
            raise RuntimeError(f"display {self.display}, which weston's Xwayland listens on, leads to another "
                               f"X server (it has no XWAYLAND output)")

    def stop(self):
        stop_process(self.process)
        shutil.rmtree(self.runtime, ignore_errors=True)


_live_sessions = []
atexit.register(lambda: [session.stop() for session in list(_live_sessions)])


class Session(XInput):
    """One virtual screen and what runs on it."""

    def __init__(self, width, height, compositor=False, server=Xvfb):
        self.width, self.height = width, height
        self.dir = tempfile.mkdtemp(prefix="rz-x11-e2e-")
        _live_sessions.append(self)
        self.processes = []
        self.program = None
        self.xvfb = None
        try:
            self.xvfb = server(width, height, self.log_path("xvfb"))
            self.env = dict(os.environ, DISPLAY=self.xvfb.display)
            self.env.pop("WAYLAND_DISPLAY", None)
            if compositor:
                self.spawn(["xcompmgr"], "xcompmgr")
                wait_until(lambda: self.windows()["compositor"], START_TIMEOUT, "xcompmgr to take the screen")
        except BaseException:
            self.stop()
            raise

    def log_path(self, name):
        return os.path.join(self.dir, name + ".log")

    def read_log(self, name):
        with open(self.log_path(name), errors="replace") as log:
            return log.read()

    def spawn(self, args, name, env=None, cwd=None):
        """Starts a process of the session, its output in <name>.log."""
        with open(self.log_path(name), "ab") as log:
            process = subprocess.Popen(args, env=env or self.env, cwd=cwd or self.dir, stdin=subprocess.DEVNULL,
                                       stdout=log, stderr=log)
        self.processes.append(process)
        return process

    def start_openbox(self):
        """Starts openbox and waits until it manages the screen, as a desktop's window manager does
        before the user starts a program."""
        openbox = self.spawn(["openbox", "--sm-disable"], "openbox")
        wait_until(lambda: b"window id" in self.x_command("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"),
                   START_TIMEOUT, "openbox to manage the screen")
        return openbox

    def x_command(self, *args):
        return subprocess.run(list(args), env=self.env, stdin=subprocess.DEVNULL, capture_output=True,
                              timeout=COMMAND_TIMEOUT, check=True).stdout

    # --- the program

    def start_program(self, exe=None, env=None, settle=True, args=()):
        """Starts the program (with its command-line args) and waits until the overlay and the panel
        are on screen and (unless told not to, where the screen cannot be read, as on Xwayland) the
        screen has stopped changing."""
        self.program = self.spawn(config.command(exe or config.exe, *args), "program", env=env)
        wait_until(lambda: self.program.poll() is not None or (self.overlay() and self.panel()),
                   START_TIMEOUT, "the overlay and the panel on screen")
        if self.program.poll() is not None:
            raise RuntimeError(f"the program exited with {self.program.returncode} during start-up; its output:\n"
                               f"{self.read_log('program')[-2000:]}")
        if settle:
            self.settle()

    def wait_program_exit(self):
        try:
            return self.program.wait(EXIT_TIMEOUT)
        except subprocess.TimeoutExpired:
            raise TimeoutError(f"the program still runs {EXIT_TIMEOUT} s after the request to end")

    # --- the probe

    def probe(self, *args):
        return self.x_command(*config.command(config.probe, *args))

    def windows(self):
        """The screen's facts and its mapped top-level windows, topmost first."""
        return json.loads(self.probe("windows"))

    def named(self, name):
        found = [w for w in self.windows()["windows"] if w["name"] == name]
        return found[0] if len(found) == 1 else None

    def overlay(self):
        return self.named("Form1")

    def panel(self):
        return self.named("Control Panel")

    def screenshot(self):
        return read_root(self.xvfb.display)

    def contents(self, window):
        """A 32-bit window's own pixels, RGBA row by row, as a compositor sees them."""
        return parse_pam(self.probe("contents", str(window["id"])))[2]

    def close(self, window):
        self.probe("close", str(window["client"]))

    def settle(self):
        """Waits until the screen stands still; returns what it shows."""
        return settle(self.screenshot, 0.15)

    def start_catcher(self):
        """The test picture over the whole screen, beneath every window, logging clicks."""
        catcher = Catcher(os.path.join(self.dir, "catcher.txt"))
        self.spawn(config.command(config.probe, "catch", catcher.path, "0", "0", str(self.width), str(self.height)),
                   "catcher")
        wait_until(lambda: "ready" in catcher.lines(), START_TIMEOUT, "the catcher window")
        return catcher

    # --- teardown

    def stop(self):
        # The program first, so that nothing it depends on goes away under it.
        for process in ([self.program] if self.program else []) + self.processes:
            stop_process(process)
        if self.xvfb:
            self.xvfb.stop()
        shutil.rmtree(self.dir, ignore_errors=True)
        if self in _live_sessions:
            _live_sessions.remove(self)


class Config:
    def __init__(self, args):
        self.exe = os.path.abspath(args.exe)
        self.probe = os.path.abspath(args.probe)
        self.emulator = shlex.split(args.emulator)

    def command(self, program, *args):
        """The command line that runs one of the build's programs here."""
        return [*self.emulator, program, *args]


class ProgramPerClass(SessionPerClass):
    """A test class whose tests share one session of the native program, on a screen of `screen`
    (with a compositing manager where `compositor` says so); prepare_session readies it further."""

    compositor = False

    @classmethod
    def new_session(cls):
        return Session(*cls.screen, compositor=cls.compositor)


config = None


def main():
    """Parses the harness's options, leaves the rest to unittest and runs the tests."""
    global config
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--exe", required=True, help="the native program, reruzere")
    parser.add_argument("--probe", required=True, help="the X probe, rz_x11_probe")
    parser.add_argument("--emulator", default="", help="what runs the build's programs, when they are not native")
    args, rest = parser.parse_known_args()
    config = Config(args)
    result = unittest.main(argv=[sys.argv[0], *rest], exit=False).result
    sys.exit(0 if result.wasSuccessful() else 1)
