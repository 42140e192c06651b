"""The native program's Collimation window measuring frames that are not the screen's: a folder's
(folder_frames.py), and an INDI camera's, INDI's CCD simulator behind a real indiserver serving
FITS files of a known offset, the window taking the exposures itself. The screen shows no star.
Takes rz_write_donut as --write-donut."""

import os
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # leave no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
# This folder's test_collimation, not the Wine tests' one: before x11_session puts theirs first.
from test_collimation import SCREEN, collimation_caption  # noqa: E402
import x11_session  # noqa: E402
from folder_frames import FolderFrames  # noqa: E402
from harness import wait_until  # noqa: E402
from indi_simulator import IndiSimulator  # noqa: E402
from live_measurement import agrees  # noqa: E402

WRITE_DONUT = None
CAMERA_OFFSET = (2.4, -1.3)
# Exposures of a second, each then sent whole: a few of them for the steady offset.
EXPOSE_SECONDS = 1
CAMERA_TIMEOUT = 30


class ProgramOnSource(x11_session.ProgramPerClass, unittest.TestCase):
    """A session whose program measures `source_address()`, readied by prepare_source."""

    screen = SCREEN
    extra_args = ()

    @classmethod
    def prepare_session(cls):
        cls.folder = tempfile.mkdtemp(prefix="frames-", dir=cls.session.dir)
        cls.prepare_source()
        cls.session.start_program(args=["--measure", "--source", cls.source_address(), *cls.extra_args],
                                  settle=False)

    def collimation_caption(self):
        return collimation_caption(self.session)


class Folder(FolderFrames, ProgramOnSource):
    @property
    def write_donut(self):
        return x11_session.config.command(WRITE_DONUT)

    @classmethod
    def prepare_source(cls):
        pass

    @classmethod
    def source_address(cls):
        return cls.folder


class IndiCamera(ProgramOnSource):
    extra_args = ("--expose", str(EXPOSE_SECONDS))

    @classmethod
    def prepare_source(cls):
        frames = os.path.join(cls.folder, "camera")
        os.mkdir(frames)
        subprocess.run(x11_session.config.command(WRITE_DONUT, os.path.join(frames, "frame.fits"),
                                                  *map(str, CAMERA_OFFSET)), check=True, timeout=30)
        cls.indi = IndiSimulator(frames, cls.session.log_path("indiserver"))
        cls.addClassCleanup(cls.indi.stop)

    @classmethod
    def source_address(cls):
        return cls.indi.address()

    def test_the_window_takes_exposures_and_gives_the_cameras_offset(self):
        try:
            wait_until(lambda: agrees(self.collimation_caption(), *CAMERA_OFFSET), CAMERA_TIMEOUT,
                       "the caption to give the camera's offset")
        except TimeoutError:
            self.fail(f"the caption says {self.collimation_caption()!r}; the frames' offset is {CAMERA_OFFSET}")
        # The window says what the camera does; INDI's client library tells nothing on the side.
        self.assertEqual(self.session.read_log("program"), "")


if __name__ == "__main__":
    at = sys.argv.index("--write-donut")
    WRITE_DONUT = os.path.abspath(sys.argv[at + 1])
    del sys.argv[at:at + 2]
    x11_session.main()
