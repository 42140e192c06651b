"""The guided session from a phone (phone_session.py) with the native program: started with
--share, the panel moved clear of the star."""

import os
import sys
import unittest

sys.dont_write_bytecode = True  # leave no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from test_collimation import PANEL_CORNER, SCREEN, client_rect, collimation_window, donut_on_sky  # noqa: E402
import x11_session  # noqa: E402
from harness import wait_until  # noqa: E402
from live_measurement import WINDOW_TIMEOUT  # noqa: E402
from phone_session import SHARE_BOX, PhoneSession  # noqa: E402


class Phone(PhoneSession, x11_session.ProgramPerClass, unittest.TestCase):
    screen = SCREEN
    platform = "native"

    @classmethod
    def prepare_session(cls):
        donut_on_sky(cls)
        session = cls.session
        session.start_program(args=["--share"], settle=False)
        session.x_command("xdotool", "windowmove", str(session.panel()["id"]), *(str(v) for v in PANEL_CORNER))
        wait_until(lambda: session.panel()["rect"][:2] == PANEL_CORNER, WINDOW_TIMEOUT, "the panel to move")
        cls.window = wait_until(lambda: collimation_window(session), WINDOW_TIMEOUT, "the Collimation window")
        cls.take_address()

    @classmethod
    def printed(cls):
        return cls.session.read_log("program")

    def click_share_box(self):
        left, top = client_rect(self.session, self.window)[:2]
        self.session.quick_click(left + SHARE_BOX[0], top + SHARE_BOX[1])


if __name__ == "__main__":
    x11_session.main()
