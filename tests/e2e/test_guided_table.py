"""The table of guided sessions (guided_table.py) with the Windows program under Wine, the X11
probe's star beneath the circles. Takes the X11 probe as --x11-probe."""

import os
import sys

sys.dont_write_bytecode = True  # leave no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import guided_table  # noqa: E402
import harness  # noqa: E402
import test_collimation  # noqa: E402
from live_measurement import WINDOW_TIMEOUT  # noqa: E402
from test_collimation import SCREEN, collimation_window  # noqa: E402


class Wine(harness.SessionPerClass):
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


guided_table.row_classes(Wine, sys.modules[__name__])

if __name__ == "__main__":
    at = sys.argv.index("--x11-probe")
    test_collimation.X11_PROBE = sys.argv[at + 1]
    del sys.argv[at:at + 2]
    harness.main()
