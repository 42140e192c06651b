"""The guided session from a phone (phone_session.py) with the Windows program under Wine: started
with --share, the panel moved clear of the star, the X11 probe's star beneath the circles. Takes
the X11 probe as --x11-probe."""

import os
import sys
import unittest

sys.dont_write_bytecode = True  # leave no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import test_collimation  # noqa: E402
from live_measurement import WINDOW_TIMEOUT  # noqa: E402
from phone_session import SHARE_BOX, PhoneSession  # noqa: E402
from test_collimation import PANEL_CORNER, SCREEN, collimation_window  # noqa: E402
from test_guided_session import panel  # noqa: E402


class Phone(PhoneSession, harness.SessionPerClass, unittest.TestCase):
    screen = SCREEN
    platform = "wine"

    @classmethod
    def prepare_session(cls):
        test_collimation.star_under_circles(cls)
        session = cls.session
        session.start_program(windows=3, args=["--share"], settle=False)
        session.move_window(panel(session), *PANEL_CORNER)
        harness.wait_until(lambda: panel(session)["rect"][:2] == PANEL_CORNER, WINDOW_TIMEOUT, "the panel to move")
        cls.take_address()

    @classmethod
    def printed(cls):
        with open(cls.session._log("program"), errors="replace") as log:
            return log.read()

    def click_share_box(self):
        left, top = collimation_window(self.session)["client"][:2]
        self.session.click(left + SHARE_BOX[0], top + SHARE_BOX[1])


if __name__ == "__main__":
    at = sys.argv.index("--x11-probe")
    test_collimation.X11_PROBE = sys.argv[at + 1]
    del sys.argv[at:at + 2]
    harness.main()
