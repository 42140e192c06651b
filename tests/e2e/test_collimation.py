"""The Collimation window of the Windows program under Wine (the checks of live_measurement.py,
with the X11 probe's star window beneath: Wine's windows live on the same X display), its item in
the panel's system menu, closing it, and --measure opening it at start. Takes the X11 probe as
--x11-probe."""

import os
import sys
import unittest

sys.dont_write_bytecode = True  # leave no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from live_measurement import START, WINDOW_TIMEOUT, DonutWindow, LiveMeasurement, StartUpLayout  # noqa: E402
from overlay_geometry import circles  # noqa: E402

SCREEN = (1280, 1024)
PANEL_CORNER = [10, 10]
X11_PROBE = None


def collimation_window(session):
    found = [w for w in session.windows()["windows"] if w["visible"] and w["caption"].startswith("Collimation")]
    return found[0] if found else None


def star_under_circles(cls):
    """The probe's star under where the circles will lie, the sky around it on the root."""
    session = cls.session
    centre = tuple(round(c) for c in circles(SCREEN)[0][:2])
    cls.donut = DonutWindow([X11_PROBE], session.env, session.dir, session.processes, centre, START)
    sky = session.screenshot().pixel(cls.donut.left + 1, cls.donut.top + 1)
    session.fill_root(int.from_bytes(bytes(sky), "big"))


def start_over_star(cls):
    """The star under the circles, then the program as it starts."""
    star_under_circles(cls)
    cls.session.start_program(windows=2)


class Collimation(LiveMeasurement, harness.SessionPerClass, unittest.TestCase):
    screen = SCREEN

    @classmethod
    def prepare_session(cls):
        start_over_star(cls)
        session = cls.session
        # Out of the way of the star, as a user would put it.
        session.move_window(harness.panel_window(session.visible_windows()), *PANEL_CORNER)
        cls.panel = harness.wait_until(lambda: (p := harness.panel_window(session.visible_windows()))["rect"][:2]
                                       == PANEL_CORNER and p, WINDOW_TIMEOUT, "the panel to move")

    def collimation_caption(self):
        window = collimation_window(self.session)
        return window and window["caption"]

    def click_panel(self, point):
        left, top = self.panel["client"][:2]
        self.session.click(left + point[0], top + point[1])

    def press_f2(self):
        self.click_panel((5, 5))  # the panel takes the keyboard
        self.session.key("F2")

    def program_pid(self):
        return self.session.program.pid

    def test_system_menu_item_opens_it_and_closing_hides_it(self):
        self.click_panel((5, 5))
        self.session.key("alt+space")  # the panel's system menu
        self.session.key("Up")  # from the top round to the last item
        self.session.key("Return")
        window = harness.wait_until(lambda: collimation_window(self.session), WINDOW_TIMEOUT,
                                    "the Collimation window")
        self.session.close(window)
        harness.wait_until(lambda: collimation_window(self.session) is None, WINDOW_TIMEOUT,
                           "the Collimation window to hide")
        self.assertIsNone(self.session.program.poll(), "closing the Collimation window ended the program")


class AtStartUp(StartUpLayout, harness.SessionPerClass, unittest.TestCase):
    """The program as it starts, the panel over part of the area read (see StartUpLayout): Wine
    copies the screen with the panel in it, so its pixels are missing data to the measurement."""

    screen = SCREEN

    @classmethod
    def prepare_session(cls):
        start_over_star(cls)

    def panel(self):
        # The Collimation window is captioned too, once shown.
        return [w for w in self.session.visible_windows() if w["caption"] == "Control Panel"][0]

    collimation_caption = Collimation.collimation_caption
    press_f2 = Collimation.press_f2
    program_pid = Collimation.program_pid

    def click_panel(self, point):
        left, top = self.panel()["client"][:2]
        self.session.click(left + point[0], top + point[1])

    def panel_rect(self):
        left, top, right, bottom = self.panel()["rect"]
        return [left, top, right - left, bottom - top]

    def collimation_corner(self):
        return collimation_window(self.session)["client"][:2]

    def close_collimation(self):
        self.session.close(collimation_window(self.session))

    def collimation_rect(self):
        left, top, right, bottom = collimation_window(self.session)["rect"]
        return [left, top, right - left, bottom - top]

    def move_panel(self, left, top):
        self.session.move_window(self.panel(), left, top)

    def screenshot(self):
        return self.session.screenshot()


class MeasureOption(harness.SessionPerClass, unittest.TestCase):
    screen = SCREEN

    def test_measure_option_opens_the_window_at_start(self):
        # The window's plot moves on with every reading, so the screen never stands still.
        self.session.start_program(windows=3, args=["--measure"], settle=False)
        self.assertIsNotNone(collimation_window(self.session))


if __name__ == "__main__":
    at = sys.argv.index("--x11-probe")
    X11_PROBE = sys.argv[at + 1]
    del sys.argv[at:at + 2]
    harness.main()
