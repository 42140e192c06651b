"""The native program on a real Xwayland (weston's headless back end): it starts, places its
overlay where it does on any X server, warns once that clicks may not pass through Xwayland 22.1,
and a close request ends it with 0."""

import os
import sys
import unittest

sys.dont_write_bytecode = True  # leave no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
import x11_session  # noqa: E402
from overlay_geometry import SCREENS  # noqa: E402

SCREEN = (1280, 1024)
WARNING = ("reruzere: this is Xwayland older than 24.1; clicks on the see-through parts of the overlay "
           "may not reach Wayland programs beneath it")


class OnXwayland(unittest.TestCase):
    def test_starts_places_overlay_warns_once_and_ends_with_0(self):
        session = x11_session.Session(*SCREEN, server=x11_session.WestonXwayland)
        try:
            release = session.x_command("xdpyinfo").decode()
            self.assertIn("vendor release number:    12201009", release, "the Xwayland this test was made for")
            session.start_program(settle=False)
            left, top, side = SCREENS[SCREEN]["overlay"]
            overlay = session.overlay()
            self.assertEqual(overlay["rect"], [left, top, side, side])
            self.assertTrue(overlay["override_redirect"])
            session.close(session.panel())
            self.assertEqual(session.wait_program_exit(), 0)
            self.assertEqual([line for line in session.read_log("program").splitlines() if line], [WARNING])
        finally:
            session.stop()


if __name__ == "__main__":
    x11_session.main()
