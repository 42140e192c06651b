"""The Collimation window measuring a folder's frames, the same for the Windows program under Wine
and the native one: the program starts with --measure --source FOLDER on a screen with no star,
and a capture program (rz_write_donut, the native build's writer of donuts of known offset) then
saves frames into the folder, a damaged FITS file, then FITS and PNG: the window outlives the
damaged file, and its caption gives each offset in turn."""

import os
import subprocess
import time

from harness import wait_until
from live_measurement import WINDOW_TIMEOUT, agrees, reading

# How often the capture program saves a frame, and how long the caption may take to follow: the
# median of two seconds' frames, with room for a slow machine.
FRAME_INTERVAL = 0.3
FOLLOW_TIMEOUT = 20
# The file kinds in the order they are saved, each with its offset (dx, dy), px.
FRAMES = (("fits", (2.4, -1.3)), ("png", (-1.8, 2.6)))


class FolderFrames:
    """Mixed into a platform's test class (before unittest.TestCase) whose session runs the program
    with --measure --source `folder` (an empty folder) and no star on the screen. The class gives
    `write_donut` (the command that runs the writer) and reads the Collimation window's caption
    (collimation_caption, None while it is hidden)."""

    def save_frames_until_the_caption_agrees(self, extension, dx, dy):
        """Saves a frame every FRAME_INTERVAL until the caption gives (dx, dy), within TOLERANCE and
        at its hour (live_measurement.agrees)."""
        saved = 0

        def agreed():
            nonlocal saved
            saved += 1
            path = os.path.join(self.folder, f"frame-{extension}-{saved:04}.{extension}")
            subprocess.run([*self.write_donut, path, str(dx), str(dy)], check=True, timeout=30)
            return agrees(self.collimation_caption(), dx, dy)

        try:
            wait_until(agreed, FOLLOW_TIMEOUT, f"the caption to give ({dx}, {dy})", FRAME_INTERVAL)
        except TimeoutError:
            self.fail(f"after {saved} {extension} frames of ({dx}, {dy}) the caption says {self.collimation_caption()!r}")

    def test_frames_saved_after_the_start_give_their_offsets(self):
        wait_until(self.collimation_caption, WINDOW_TIMEOUT, "the Collimation window")
        time.sleep(1)  # ten ticks of the window's timer, reading nothing
        self.assertIsNone(reading(self.collimation_caption()), "an offset before any frame was saved")
        # A damaged frame first, the kind that once made CFITSIO divide by zero and killed the
        # program: the window stays, and goes on with the frames after it.
        subprocess.run([*self.write_donut, os.path.join(self.folder, "damaged.fits"), "0", "0", "--zero-tile"], check=True,
                       timeout=30)
        time.sleep(1)
        self.assertIsNotNone(self.collimation_caption(), "the Collimation window went away after a damaged frame")
        for extension, (dx, dy) in FRAMES:
            with self.subTest(extension):
                self.save_frames_until_the_caption_agrees(extension, dx, dy)
