"""The Collimation window under Wine: a star of known offset (the probe's star window) lies
beneath the overlay's circles; F2 on the panel opens the window, whose caption gives the offset
the program measured, follows the shadow when it moves, and hides again on F2; --measure opens it
at start."""

import os
import sys
import time
import unittest

sys.dont_write_bytecode = True  # leave no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from collimation_caption import agrees, reading  # noqa: E402
from overlay_geometry import circles  # noqa: E402
from test_behaviours import OUTER_GROW  # noqa: E402

SCREEN = (1280, 1024)
SKY = 0x0A0C12  # the star window's sky, also on the bare screen around it
STAR_VIEW = 300  # the star window's side: it covers all the program reads
STAR_RADIUS = 76  # the outer circle's outline at start-up: radii 76.5 and 75
MEASURE_TIMEOUT = 15  # two seconds of readings for the median, and Wine's start of the window
# The program's CPU time over this long, shown and then hidden: the idle program's own timer goes on
# while hidden, the readings and measurements must not.
CPU_SECONDS = 2.0


def collimation_window(session):
    found = [w for w in session.windows()["windows"] if w["visible"] and w["caption"].startswith("Collimation")]
    return found[0] if found else None


class Collimation(harness.SessionPerClass, unittest.TestCase):
    screen = SCREEN

    @classmethod
    def prepare_session(cls):
        cls.session.fill_root(SKY)
        cls.star = cls.show_star((2.0, -1.5))
        cls.session.start_program(windows=2)
        visible = cls.session.visible_windows()
        cls.panel = harness.panel_window(visible)
        # Out of the way of the star, as a user would put it, so that only the star lies under the circles.
        cls.session.move_window(cls.panel, 10, 10)
        harness.wait_until(lambda: harness.panel_window(cls.session.visible_windows())["rect"][:2] == [10, 10],
                           harness.SETTLE_TIMEOUT, "the panel to move")
        cls.panel = harness.panel_window(cls.session.visible_windows())

    @classmethod
    def show_star(cls, offset):
        cx, cy = (round(c) for c in circles(SCREEN)[0][:2])
        return cls.session.start_star(cx - STAR_VIEW // 2, cy - STAR_VIEW // 2, STAR_VIEW, STAR_VIEW, STAR_RADIUS,
                                      offset)

    def click_panel(self, point):
        left, top = self.panel["client"][:2]
        self.session.click(left + point[0], top + point[1])

    def caption_agrees(self, dx, dy):
        """Waits until the window's caption gives that offset; returns the caption."""
        def agreed():
            window = collimation_window(self.session)
            return window and agrees(window["caption"], dx, dy) and window["caption"]
        try:
            return harness.wait_until(agreed, MEASURE_TIMEOUT, f"the caption to give ({dx}, {dy})")
        except TimeoutError:
            window = collimation_window(self.session)
            self.fail(f"the caption says {window and window['caption']!r}, the star's offset is ({dx}, {dy})")

    def cpu_over(self, seconds):
        before = harness.cpu_seconds(self.session.program.pid)
        time.sleep(seconds)
        return harness.cpu_seconds(self.session.program.pid) - before

    def test_f2_opens_the_window_that_measures_the_star_and_hides_it_again(self):
        self.assertIsNone(collimation_window(self.session))
        self.click_panel((5, 5))  # the panel takes the keyboard
        self.session.key("F2")
        harness.wait_until(lambda: collimation_window(self.session), harness.SETTLE_TIMEOUT, "the Collimation window")
        # The circles lie on the star's edge: under Wine too the result is the star's own.
        on_edges = reading(self.caption_agrees(2.0, -1.5))

        # Grown clear of the edge, the outer circle leaves the result as it was.
        self.click_panel(OUTER_GROW)
        self.click_panel(OUTER_GROW)
        elsewhere = reading(self.caption_agrees(2.0, -1.5))
        self.assertLessEqual(abs(on_edges[0] - elsewhere[0]), 0.3)

        # The shadow moves: the caption follows.
        harness.stop_process(self.star)
        type(self).star = self.show_star((-3.0, 0.5))
        self.caption_agrees(-3.0, 0.5)

        shown = self.cpu_over(CPU_SECONDS)
        self.click_panel((5, 5))
        self.session.key("F2")
        harness.wait_until(lambda: collimation_window(self.session) is None, harness.SETTLE_TIMEOUT,
                   "the Collimation window to hide")
        time.sleep(0.5)  # the key's own events handled
        hidden = self.cpu_over(CPU_SECONDS)
        self.assertLess(3 * hidden, shown, f"CPU seconds: {shown:.3f} shown, {hidden:.3f} hidden")


class MeasureOption(harness.SessionPerClass, unittest.TestCase):
    screen = SCREEN

    def test_measure_option_opens_the_window_at_start(self):
        # The window's plot moves on with every reading, so the screen never stands still.
        self.session.start_program(windows=3, args=["--measure"], settle=False)
        self.assertIsNotNone(collimation_window(self.session))


if __name__ == "__main__":
    harness.main()
