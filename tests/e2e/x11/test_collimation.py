"""The Collimation window of the native program: a synthetic star of known offset (the probe's
donut window) lies beneath the overlay's circles; F2 on the panel opens the window, whose caption
gives the offset measured, the same with the outer circle laid on the star's edge as clear of it;
it follows the shadow when it moves, and F2 hides it again and ends the screen reads. --measure
opens it at start."""

import os
import subprocess
import sys
import time
import unittest

sys.dont_write_bytecode = True  # leave no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
import x11_session  # noqa: E402
from collimation_caption import TOLERANCE, agrees, reading  # noqa: E402
from harness import cpu_seconds, wait_until  # noqa: E402
from overlay_geometry import circles  # noqa: E402
from test_behaviours import OUTER_GROW  # noqa: E402

SCREEN = (1280, 1024)
DONUT_SIDE = 190  # the probe's disc radius is 0.4 of it: 76, where the outer circle's outline lies
MEASURE_TIMEOUT = 15  # two seconds of readings for the median, with room for a slow machine
PANEL_CORNER = (10, 10)
# The program's CPU time over this long, shown and then hidden: the idle program's own timer goes on
# while hidden, the readings and measurements must not.
CPU_SECONDS = 2.0


class Donut:
    """The probe's window showing a star whose shadow lies (dx, dy) px from the disc's centre,
    beneath every window; moved to a new offset by a line on its input."""

    def __init__(self, session, left, top, offset):
        self.log = os.path.join(session.dir, "donut.txt")
        with open(self.log, "wb") as out:
            self.process = subprocess.Popen(
                x11_session.config.command(x11_session.config.probe, "donut", str(left), str(top), str(DONUT_SIDE),
                                           str(DONUT_SIDE), *(str(v) for v in offset)),
                env=session.env, stdin=subprocess.PIPE, stdout=out, stderr=subprocess.DEVNULL)
        session.processes.append(self.process)
        self.shown = 0
        self.wait_shown()

    def wait_shown(self):
        self.shown += 1
        wait_until(lambda: self.readies() >= self.shown, x11_session.START_TIMEOUT, "the donut on screen")

    def readies(self):
        with open(self.log, errors="replace") as log:
            return log.read().split().count("ready")

    def move_shadow(self, dx, dy):
        self.process.stdin.write(f"{dx} {dy}\n".encode())
        self.process.stdin.flush()
        self.wait_shown()


def collimation_window(session):
    found = [w for w in session.windows()["windows"] if (w["name"] or "").startswith("Collimation")]
    return found[0] if found else None


class Collimation(x11_session.ProgramPerClass, unittest.TestCase):
    screen = SCREEN

    @classmethod
    def prepare_session(cls):
        session = cls.session
        cx, cy = (round(c) for c in circles(SCREEN)[0][:2])
        left, top = cx - DONUT_SIDE // 2, cy - DONUT_SIDE // 2
        cls.donut = Donut(session, left, top, (2.0, -1.5))
        # The bare screen around the donut in its sky's colour, as if the camera's picture went on.
        session.x_command("xsetroot", "-solid", "#%02x%02x%02x" % session.screenshot().pixel(left + 1, top + 1))
        session.start_program()
        # Out of the way of the star, as a user would put it.
        session.x_command("xdotool", "windowmove", str(session.panel()["id"]), *(str(v) for v in PANEL_CORNER))
        wait_until(lambda: session.panel()["rect"][:2] == list(PANEL_CORNER), x11_session.SETTLE_TIMEOUT,
                   "the panel to move")

    def press_f2(self):
        left, top = self.session.panel()["rect"][:2]
        self.session.quick_click(left + 5, top + 5)  # the panel takes the keyboard
        self.session.key("F2")

    def click_panel(self, point):
        left, top = self.session.panel()["rect"][:2]
        self.session.quick_click(left + point[0], top + point[1])

    def caption_agrees(self, dx, dy):
        """Waits until the window's caption gives that offset; returns the caption."""
        def agreed():
            window = collimation_window(self.session)
            return window and agrees(window["name"], dx, dy) and window["name"]
        try:
            return wait_until(agreed, MEASURE_TIMEOUT, f"the caption to give ({dx}, {dy})")
        except TimeoutError:
            window = collimation_window(self.session)
            self.fail(f"the caption says {window and window['name']!r}, the star's offset is ({dx}, {dy})")

    def cpu_over(self, seconds):
        before = cpu_seconds(self.session.program.pid)
        time.sleep(seconds)
        return cpu_seconds(self.session.program.pid) - before

    def test_f2_opens_the_window_that_measures_the_star_and_hides_it_again(self):
        self.assertIsNone(collimation_window(self.session))
        self.press_f2()
        wait_until(lambda: collimation_window(self.session), x11_session.SETTLE_TIMEOUT, "the Collimation window")
        # The outer circle's outline lies on the star's edge: the result is the star's own.
        on_edge = reading(self.caption_agrees(2.0, -1.5))
        # Grown clear of the edge, the outer circle leaves the result as it was.
        self.click_panel(OUTER_GROW)
        self.click_panel(OUTER_GROW)
        clear = reading(self.caption_agrees(2.0, -1.5))
        self.assertLessEqual(abs(on_edge[0] - clear[0]), TOLERANCE)

        self.donut.move_shadow(-3.0, 0.5)
        self.caption_agrees(-3.0, 0.5)

        shown = self.cpu_over(CPU_SECONDS)
        self.press_f2()
        wait_until(lambda: collimation_window(self.session) is None, x11_session.SETTLE_TIMEOUT,
                   "the Collimation window to hide")
        time.sleep(0.5)  # the key's own events handled
        hidden = self.cpu_over(CPU_SECONDS)
        self.assertLess(3 * hidden, shown, f"CPU seconds: {shown:.3f} shown, {hidden:.3f} hidden")


class MeasureOption(x11_session.ProgramPerClass, unittest.TestCase):
    screen = SCREEN

    def test_measure_option_opens_the_window_at_start(self):
        # The window's plot moves on with every reading, so the screen never stands still.
        self.session.start_program(args=["--measure"], settle=False)
        wait_until(lambda: collimation_window(self.session), x11_session.SETTLE_TIMEOUT, "the Collimation window")


if __name__ == "__main__":
    x11_session.main()
