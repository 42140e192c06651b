"""A smoke test of a packaged program: unpacks the Debian package, starts the program it holds
on a virtual 1920 x 1080 screen and checks what any user would see first. Both windows appear
at their places and sizes, the overlay override-redirect and shaped to its circles (for
drawing and for input), the panel managed; F2 opens the Collimation window from the module
installed beside the program's libraries; a close request to the panel ends the program with
code 0. scripts/cross-arm64.sh runs it on the arm64 package, through the build's emulator:

    python3 tests/smoke/smoke.py --deb dist/reruzere_<version>_<arch>.deb \\
        --probe BUILD/tests/e2e/x11/rz_x11_probe [--emulator="COMMAND"]

The end-to-end tests (tests/e2e/x11) check the same windows in depth from a build folder; this
one checks that what is shipped runs.
"""

import argparse
import os
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # leave no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "e2e"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "e2e", "x11"))
import x11_session  # noqa: E402
from harness import wait_until  # noqa: E402
from overlay_geometry import SCREENS  # noqa: E402

SCREEN = (1920, 1080)


class PackagedProgram(x11_session.ProgramPerClass, unittest.TestCase):
    screen = SCREEN

    @classmethod
    def prepare_session(cls):
        cls.session.start_program()
        cls.overlay, cls.panel = cls.session.overlay(), cls.session.panel()

    def test_windows_at_their_places(self):
        left, top, side = SCREENS[SCREEN]["overlay"]
        self.assertEqual(self.overlay["rect"], [left, top, side, side])
        self.assertTrue(self.overlay["override_redirect"])
        width, height = SCREEN
        self.assertEqual(self.panel["rect"], [width // 2 + 40, height // 2 - 169, *x11_session.PANEL_CLIENT])
        self.assertFalse(self.panel["override_redirect"])

    def test_overlay_shaped_to_its_circles(self):
        # A shape that only cut the corners would also be more than one rectangle; the circles'
        # outlines need many and leave most of the window out.
        side = self.overlay["rect"][2]
        bounding = self.overlay["bounding"]
        area = sum(w * h for _, _, w, h in bounding)
        self.assertGreater(len(bounding), 1)
        self.assertTrue(0 < area < side * side // 4, f"{area} of {side * side} pixels inside the shape")
        self.assertGreater(len(self.overlay["input"]), 1, "clicks are not let through")

    def test_the_collimation_window_opens_from_its_installed_module(self):
        left, top = self.panel["rect"][:2]
        self.session.quick_click(left + 5, top + 5)  # the panel takes the keyboard
        self.session.key("F2")
        wait_until(lambda: any((w["name"] or "").startswith("Collimation") for w in self.session.windows()["windows"]),
                   x11_session.START_TIMEOUT, "the Collimation window")
        self.assertIsNone(self.session.named("Error"))

    def test_zz_close_request_ends_program_with_code_0(self):
        # Named to run last: the other tests look at the running program.
        self.session.close(self.panel)
        self.assertEqual(self.session.wait_program_exit(), 0)


def main():
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--deb", required=True, help="the Debian package, reruzere_<version>_<arch>.deb")
    args, rest = parser.parse_known_args()
    with tempfile.TemporaryDirectory(prefix="rz-smoke-") as unpacked:
        subprocess.run(["dpkg-deb", "-x", args.deb, unpacked], check=True, timeout=60)
        # The session's other options (--probe, --emulator) and unittest's pass through.
        sys.argv = [sys.argv[0], "--exe", os.path.join(unpacked, "usr", "bin", "reruzere"), *rest]
        x11_session.main()


if __name__ == "__main__":
    main()
