"""The guided session of the native program end to end (guided_session.py): started with
--measure --log, the panel moved clear of the star, the keyboard given to the Collimation window
by a click into its goal entry; and the table of sessions from the start-up layout
(guided_table.py), with a slow folder's row where the build has rz_write_donut (--write-donut)."""

import os
import subprocess
import sys
import tempfile
import time
import unittest

sys.dont_write_bytecode = True  # leave no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
# This folder's test_collimation, not the Wine tests' one: before x11_session puts theirs first.
from test_collimation import PANEL_CORNER, SCREEN, client_rect, collimation_caption, collimation_window, donut_on_sky  # noqa: E402,E501
import x11_session  # noqa: E402
from guided_session import GOAL_ENTRY, GuidedSession  # noqa: E402
import guided_table  # noqa: E402
from harness import wait_until  # noqa: E402
from live_measurement import WINDOW_TIMEOUT  # noqa: E402


WRITE_DONUT = None
FRAME_SECONDS = 2  # how often the slow folder gets a frame


class Logged(x11_session.ProgramPerClass):
    """The program started with --measure --log over the star, every window where it opened."""

    screen = SCREEN

    @classmethod
    def prepare_session(cls):
        cls.place_star()
        session = cls.session
        cls.log = os.path.join(session.dir, "session.csv")
        session.start_program(args=["--measure", "--log", cls.log, *cls.source_args()], settle=False)
        window = wait_until(lambda: collimation_window(session), WINDOW_TIMEOUT, "the Collimation window")
        cls.corner = client_rect(session, window)[:2]

    @classmethod
    def place_star(cls):
        donut_on_sky(cls)

    @classmethod
    def source_args(cls):
        return []

    def key(self, name):
        self.session.key(name)

    def click(self, point):
        # Where the window stands now: More >> and << Less may place it anew.
        left, top = client_rect(self.session, collimation_window(self.session))[:2]
        self.session.quick_click(left + point[0], top + point[1])

    def collimation_caption(self):
        return collimation_caption(self.session)


class Session(GuidedSession, Logged, unittest.TestCase):
    @classmethod
    def prepare_session(cls):
        super().prepare_session()
        session = cls.session
        session.x_command("xdotool", "windowmove", str(session.panel()["id"]), *(str(v) for v in PANEL_CORNER))
        wait_until(lambda: session.panel()["rect"][:2] == PANEL_CORNER, WINDOW_TIMEOUT, "the panel to move")
        session.quick_click(cls.corner[0] + GOAL_ENTRY[0], cls.corner[1] + GOAL_ENTRY[1])


# The table of sessions from the start-up layout.
guided_table.row_classes(Logged, sys.modules[__name__])


class FolderDonut:
    """A capture program saving a frame into a folder every FRAME_SECONDS, its shadow where the
    seeing put it last: the DonutWindow's move_shadow, for the folder."""

    def __init__(self, folder):
        self.folder, self.saved, self.due = folder, 0, 0

    def move_shadow(self, dx, dy):
        if time.monotonic() < self.due:
            return
        self.due = time.monotonic() + FRAME_SECONDS
        self.saved += 1
        path = os.path.join(self.folder, f"frame-{self.saved:04}.png")
        subprocess.run(x11_session.config.command(WRITE_DONUT, path, str(dx), str(dy)), check=True, timeout=30)


class SlowFolder(guided_table.ForgottenTurn, Logged, unittest.TestCase):
    """A folder that gets a frame every two seconds (the screen shows no star), and Enter pressed
    without turning the first screw: eight frames a steady reading, a minute a step at most."""

    step_timeout = 60

    @classmethod
    def place_star(cls):
        cls.donut = FolderDonut(tempfile.mkdtemp(prefix="frames-", dir=cls.session.dir))

    @classmethod
    def source_args(cls):
        return ["--source", cls.donut.folder]


if __name__ == "__main__":
    if "--write-donut" in sys.argv:
        at = sys.argv.index("--write-donut")
        WRITE_DONUT = os.path.abspath(sys.argv[at + 1])
        del sys.argv[at:at + 2]
    else:
        del SlowFolder  # no writer of frames in this build
    x11_session.main()
