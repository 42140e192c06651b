"""Faults brought on the running program from outside, end to end: a close request, to either
window, while an arrow button is held and the nudge timer runs; the screen changing size while
the program runs; and the outer circle grown 250 times, past the size whose next step would no
longer fit in 32 bits."""

import os
import subprocess
import sys
import time
import unittest

sys.dont_write_bytecode = True  # leave no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from overlay_geometry import RED, SCREENS, circles, inside, on_curve  # noqa: E402

AQUA = (0, 255, 255)

# Points in the panel's client area: the middle of the left and right arrow buttons, of the
# Speed group's "Fast" row, of UpDown1's upper arrow, and of the inner circle's aqua swatch.
LEFT_ARROW = (261 + 13, 32 + 13)
RIGHT_ARROW = (312 + 13, 32 + 13)
FAST_ITEM = (351 + 32, 8 + 101 * 5 // 6)
OUTER_GROW = (96 + 8, 112 + 9)
INNER_AQUA = (172 + 7, 134 + 7)

# How long the overlay's place must stay the same to count as stopped.
STILL_FOR = 1.0


def started(screen):
    """A session showing the program with the control panel raised above the overlay, so that a
    press on a control reaches it wherever the overlay lies."""
    def prepare(session):
        session.start_program(windows=2)
        session.raise_window(harness.panel_window(session.visible_windows()))
    return harness.prepared_session(screen, prepare)


def panel_point(session, client_point):
    left, top = harness.panel_window(session.visible_windows())["client"][:2]
    return left + client_point[0], top + client_point[1]


def overlay_rect(session):
    return harness.overlay_window(session.visible_windows())["rect"]


def wait_until_still(session, timeout):
    """Waits until the overlay has stood at one place for STILL_FOR seconds; returns its rect."""
    last = [overlay_rect(session), time.monotonic()]

    def still():
        now = overlay_rect(session)
        if now != last[0]:
            last[:] = [now, time.monotonic()]
        return time.monotonic() - last[1] >= STILL_FOR

    harness.wait_until(still, timeout, "the overlay to stop moving", interval=0.2)
    return last[0]


def end_by_panel(session):
    """Closes the control panel and checks that the program ends cleanly."""
    panel = harness.panel_window(session.visible_windows())
    if not session.close(panel)["posted"]:
        raise AssertionError("the close request was not posted")
    if session.wait_program_exit() != 0:
        raise AssertionError(f"the program ended with {session.program.returncode}")


class CloseWhileArrowHeld(unittest.TestCase):
    """With an arrow held down the nudge timer ticks and the arrow holds the mouse; a close request
    from another process to either window must still end the program cleanly: exit code 0 (a tick
    reaching the destroyed timer or windows would end it with a fault instead) and no process of
    the prefix left behind."""

    def test_close_request_ends_program(self):
        for closed in ("panel", "overlay"):
            with self.subTest(closed=closed):
                session = started((1920, 1080))
                try:
                    before = overlay_rect(session)
                    session.press(*panel_point(session, LEFT_ARROW))
                    harness.wait_until(lambda: overlay_rect(session)[0] <= before[0] - 3, harness.SETTLE_TIMEOUT,
                                       "the overlay to move left while the arrow is held")
                    windows = session.visible_windows()
                    window = harness.panel_window(windows) if closed == "panel" else harness.overlay_window(windows)
                    self.assertTrue(session.close(window)["posted"])
                    self.assertEqual(session.wait_program_exit(), 0)
                    session.wait_prefix_idle()
                finally:
                    session.release()
                    session.stop()


class ScreenSizeChange(unittest.TestCase):
    """The nudge limits are fixed at start-up. After the X screen shrinks from 1280 x 1024 to
    1024 x 768 under the running program (Wine then reports the new size to Windows programs),
    holding the right arrow still stops the overlay where its centre column meets the right edge
    of the screen it started on, not of the new one."""

    START, SMALLER = (1280, 1024), (1024, 768)

    def xrandr(self, session, *args):
        return subprocess.run(["xrandr", *args], env=session.env, stdin=subprocess.DEVNULL, capture_output=True,
                              text=True, timeout=harness.PROBE_TIMEOUT, check=True).stdout

    def set_mode(self, session, width, height):
        """Switches Xvfb's screen to a mode of that size (it allows any up to its start size)."""
        output = next(line.split()[0] for line in self.xrandr(session).splitlines() if " connected" in line)
        name = f"{width}x{height}"
        self.xrandr(session, "--newmode", name, "0", str(width), "0", "0", "0", str(height), "0", "0", "0")
        self.xrandr(session, "--addmode", output, name)
        self.xrandr(session, "--output", output, "--mode", name)
        root = self.xrandr(session, "--current").splitlines()[0]
        self.assertIn(f"current {width} x {height}", root)

    def test_nudge_limits_keep_start_values(self):
        session = started(self.START)
        try:
            left, top, side = SCREENS[self.START]["overlay"]
            max_left = self.START[0] - side // 2  # the limit as start-up computes it
            self.assertNotEqual(max_left, self.SMALLER[0] - side // 2)
            session.click(*panel_point(session, FAST_ITEM))
            self.set_mode(session, *self.SMALLER)

            session.press(*panel_point(session, RIGHT_ARROW))
            try:
                stopped = wait_until_still(session, 60)
            finally:
                session.release()
            self.assertEqual(stopped[:2], [max_left, top])
            self.assertEqual((stopped[2] - stopped[0], stopped[3] - stopped[1]), (side, side))

            # Still answering: the left arrow brings it back.
            session.click(*panel_point(session, LEFT_ARROW))
            harness.wait_until(lambda: overlay_rect(session)[0] < max_left, harness.SETTLE_TIMEOUT,
                               "the overlay to move left again")
            end_by_panel(session)
        finally:
            session.stop()


class OuterCircleGrowth(unittest.TestCase):
    """250 presses on the outer circle's upper arrow: from about the 244th on, a growth step would
    overflow 32 bits. The circle must not wrap round into view again, and the program must go on
    painting and answering."""

    SCREEN = (1280, 1024)
    STEPS = 250

    def overlay_red(self, session, shot):
        """The red pixels (every third row and column) of the overlay where the panel leaves it
        in view."""
        left, top, side = SCREENS[self.SCREEN]["overlay"]
        panel = harness.panel_window(session.visible_windows())["rect"]
        panel_area = (panel[0], panel[1], panel[2] - panel[0], panel[3] - panel[1])
        return [(x, y) for y in range(top, min(top + side, self.SCREEN[1]), 3)
                for x in range(left, min(left + side, self.SCREEN[0]), 3)
                if not inside(panel_area, (x, y)) and shot.pixel(x, y) == RED]

    def test_250_growth_steps(self):
        session = started(self.SCREEN)
        try:
            self.assertNotEqual(self.overlay_red(session, session.screenshot()), [],
                                "the red outer circle should show before it grows")
            session.move(*panel_point(session, OUTER_GROW))
            subprocess.run(["xdotool", "click", "--repeat", str(self.STEPS), "--delay", "20", "1"], env=session.env,
                           stdin=subprocess.DEVNULL, capture_output=True, timeout=60, check=True)
            # Input is handled in order, so once the inner circle has turned aqua every press on
            # the arrow has been handled too.
            session.click(*panel_point(session, INNER_AQUA))
            inner = circles(self.SCREEN)[1]

            def turned_aqua():
                try:
                    return harness.wait_until(lambda: session.screenshot().pixel(*on_curve(inner, 0)) == AQUA,
                                              harness.SETTLE_TIMEOUT, "the inner circle to turn aqua")
                except TimeoutError:
                    return False

            self.assertTrue(turned_aqua(), f"the overlay no longer paints: {harness.SETTLE_TIMEOUT} s after the "
                                           "press on the aqua swatch its inner circle still shows the old colour")
            shot = session.settle()
            for degrees in range(0, 360, 30):
                with self.subTest(degrees=degrees):
                    self.assertEqual(shot.pixel(*on_curve(inner, degrees)), AQUA)

            # The outer circle, now far larger than the window, shows nowhere on it.
            self.assertEqual(self.overlay_red(session, shot), [])
            end_by_panel(session)
        finally:
            session.stop()


if __name__ == "__main__":
    harness.main()
