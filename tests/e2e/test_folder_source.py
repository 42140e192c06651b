"""The Collimation window of the Windows program under Wine measuring a folder's frames
(folder_frames.py): FITS, read by the CFITSIO built into the program, and PNG, saved into the
folder by the native build's donut writer, taken as --write-donut."""

import os
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # leave no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from folder_frames import FolderFrames  # noqa: E402
from test_collimation import SCREEN, collimation_window  # noqa: E402


class Folder(FolderFrames, harness.SessionPerClass, unittest.TestCase):
    screen = SCREEN
    write_donut = None

    @classmethod
    def prepare_session(cls):
        cls.folder = tempfile.mkdtemp(prefix="frames-", dir=cls.session.dir)
        # Overlay, panel and the Collimation window; no star anywhere on the screen.
        cls.session.start_program(windows=3, args=["--measure", "--source", harness.windows_path(cls.folder)],
                                  settle=False)

    def collimation_caption(self):
        window = collimation_window(self.session)
        return window and window["caption"]


if __name__ == "__main__":
    at = sys.argv.index("--write-donut")
    Folder.write_donut = [os.path.abspath(sys.argv[at + 1])]
    del sys.argv[at:at + 2]
    harness.main()
