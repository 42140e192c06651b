"""The guided session of the Windows program under Wine end to end (guided_session.py), with the
X11 probe's star beneath the circles: started with --measure --log, the panel moved clear of the
star, the keyboard given to the Collimation window by a click into its goal entry; and the table
of sessions from the start-up layout (guided_table.py). Takes the X11 probe as --x11-probe."""

import os
import sys
import unittest

sys.dont_write_bytecode = True  # leave no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import guided_table  # noqa: E402
import harness  # noqa: E402
import test_collimation  # noqa: E402
from guided_session import GOAL_ENTRY, GuidedSession  # noqa: E402
from live_measurement import WINDOW_TIMEOUT  # noqa: E402
from test_collimation import PANEL_CORNER, SCREEN, collimation_window  # noqa: E402


def panel(session):
    # The Collimation window is captioned too.
    return [w for w in session.visible_windows() if w["caption"] == "Control Panel"][0]


class Logged(harness.SessionPerClass):
    """The program started with --measure --log over the star, every window where it opened."""

    screen = SCREEN

    @classmethod
    def prepare_session(cls):
        test_collimation.star_under_circles(cls)
        session = cls.session
        cls.log = os.path.join(session.dir, "session.csv")
        # Overlay, panel and the Collimation window; its picture changes with every reading.
        session.start_program(windows=3, args=["--measure", "--log", harness.windows_path(cls.log)], settle=False)
        harness.wait_until(lambda: collimation_window(session), WINDOW_TIMEOUT, "the Collimation window")

    def key(self, name):
        self.session.key(name)

    def click(self, point):
        left, top = collimation_window(self.session)["client"][:2]
        self.session.click(left + point[0], top + point[1])

    def collimation_caption(self):
        window = collimation_window(self.session)
        return window and window["caption"]


class Session(GuidedSession, Logged, unittest.TestCase):
    @classmethod
    def prepare_session(cls):
        super().prepare_session()
        session = cls.session
        session.move_window(panel(session), *PANEL_CORNER)
        harness.wait_until(lambda: panel(session)["rect"][:2] == PANEL_CORNER, WINDOW_TIMEOUT, "the panel to move")
        left, top = collimation_window(session)["client"][:2]
        session.click(left + GOAL_ENTRY[0], top + GOAL_ENTRY[1])


# The table of sessions from the start-up layout.
guided_table.row_classes(Logged, sys.modules[__name__])


if __name__ == "__main__":
    at = sys.argv.index("--x11-probe")
    test_collimation.X11_PROBE = sys.argv[at + 1]
    del sys.argv[at:at + 2]
    harness.main()
