"""The table of guided sessions (guided_table.py) with the native program."""

import os
import sys

sys.dont_write_bytecode = True  # leave no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
# This folder's test_collimation, not the Wine tests' one: before x11_session puts theirs first.
from test_collimation import SCREEN, client_rect, collimation_caption, collimation_window, donut_on_sky  # noqa: E402
import x11_session  # noqa: E402
import guided_table  # noqa: E402
from harness import wait_until  # noqa: E402
from live_measurement import WINDOW_TIMEOUT  # noqa: E402


class Native(x11_session.ProgramPerClass):
    screen = SCREEN

    @classmethod
    def prepare_session(cls):
        donut_on_sky(cls)
        session = cls.session
        cls.log = os.path.join(session.dir, "session.csv")
        session.start_program(args=["--measure", "--log", cls.log], settle=False)
        window = wait_until(lambda: collimation_window(session), WINDOW_TIMEOUT, "the Collimation window")
        cls.corner = client_rect(session, window)[:2]

    def key(self, name):
        self.session.key(name)

    def click(self, point):
        self.session.quick_click(self.corner[0] + point[0], self.corner[1] + point[1])

    def collimation_caption(self):
        return collimation_caption(self.session)


guided_table.row_classes(Native, sys.modules[__name__])

if __name__ == "__main__":
    x11_session.main()
