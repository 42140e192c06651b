"""The Windows build's reruzere-measure.exe under Wine on FITS frames: a file named on its command
line, and a frame saved into the folder it watches. The frames are donuts of known offset written
by the native build's rz_write_donut (--write-donut). Here --exe names the tool, not Reruzere."""

import json
import os
import subprocess
import sys
import time
import unittest

sys.dont_write_bytecode = True  # leave no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

WRITE_DONUT = None
TOOL_TIMEOUT = 120
# The offset of the donuts, and how close the measurement must come to it, in px.
TRUTH = (2.4, -1.3)
CLOSE = 0.3


def write_donut(path):
    subprocess.run([WRITE_DONUT, path, str(TRUTH[0]), str(TRUTH[1])], check=True, timeout=60)


class MeasureToolUnderWine(unittest.TestCase):
    def setUp(self):
        self.session = harness.Session(harness.config, 640, 480)
        self.addCleanup(self.session.stop)

    def assert_measured(self, line):
        """The donut's offset in the tool's JSON line; returns the file named."""
        result = json.loads(line)
        self.assertTrue(result["found"], line)
        self.assertAlmostEqual(result["offset"]["dx"], TRUTH[0], delta=CLOSE)
        self.assertAlmostEqual(result["offset"]["dy"], TRUTH[1], delta=CLOSE)
        return result["file"]

    def test_a_fits_file_is_measured(self):
        path = os.path.join(self.session.dir, "star.fits")
        write_donut(path)
        code, output = self.session.run(harness.config.exe, "--json", harness.windows_path(path), timeout=TOOL_TIMEOUT)
        self.assertEqual(code, 0, output)
        self.assertEqual(self.assert_measured(output.strip().splitlines()[-1]), harness.windows_path(path))

    def test_a_fits_frame_saved_into_the_watched_folder_is_measured(self):
        folder = os.path.join(self.session.dir, "frames")
        os.makedirs(folder)
        frame = os.path.join(self.session.dir, "star.fits")
        write_donut(frame)
        with open(frame, "rb") as f:
            data = f.read()
        name = os.path.splitext(os.path.basename(harness.config.exe))[0]
        tool = self.session._wine([harness.config.exe, "--json", "--watch", harness.windows_path(folder), "--count", "1"], name)
        # Wine starts the tool in its own time, and frames there before the watch are not read:
        # a new frame each half second until the tool has measured one.
        deadline = time.monotonic() + TOOL_TIMEOUT
        saved = 0
        while tool.poll() is None and time.monotonic() < deadline:
            with open(os.path.join(folder, f"frame_{saved:03d}.fits"), "wb") as f:
                f.write(data)
            saved += 1
            time.sleep(0.5)
        self.assertIsNotNone(tool.poll(), f"the tool still watches after {TOOL_TIMEOUT} s")
        with open(self.session._log(name), errors="replace") as log:
            output = log.read()
        self.assertEqual(tool.returncode, 0, output)
        lines = output.strip().splitlines()
        self.assertEqual(len(lines), 1, output)
        self.assertRegex(self.assert_measured(lines[0]), r"^frame_\d{3}\.fits$")


if __name__ == "__main__":
    at = sys.argv.index("--write-donut")
    WRITE_DONUT = sys.argv[at + 1]
    del sys.argv[at:at + 2]
    harness.main()
