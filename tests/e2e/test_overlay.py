"""The overlay as a user meets it: where it stands, what of it shows, where clicks go,
the executable's version information, and ending the program with a close request."""

import math
import os
import sys
import unittest

sys.dont_write_bytecode = True  # leave no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from overlay_geometry import LIME, RED, SCREENS, circles, inside, on_curve  # noqa: E402

CATCHER = 0x2F5F8F
# The bare screen's colour: no part of the program draws in it.
ROOT = 0x6B2D5C
ANGLES = range(0, 360, 30)
# How far from a circle's ideal curve a pixel of its 3-pixel outline can lie.
PEN_REACH = 2.5


def off_curve(curve, point):
    """About how many pixels the point lies off the curve."""
    cx, cy, rx, ry = curve
    return abs(math.hypot((point[0] - cx) / rx, (point[1] - cy) / ry) - 1) * min(rx, ry)


class OverlayOnScreen(harness.SessionPerClass):
    """Checks made at one screen size; subclassed below for each entry of SCREENS."""

    @classmethod
    def prepare_session(cls):
        cls.expected = SCREENS[cls.screen]
        left, top, side = cls.expected["overlay"]
        cls.outer, cls.inner = circles(cls.screen)
        # What lies beneath the overlay: the bare screen in a colour of its own, a window
        # showing a defocused star under the circles, and in a band left of the circles'
        # centre, reaching under the outer circle's outline, a window that logs the clicks
        # it gets.
        cls.session.fill_root(ROOT)
        cx, cy = round(cls.outer[0]), round(cls.outer[1])
        cls.session.start_star(cx - 160, cy - 130, 320, 260, 80)
        cls.band = (left + 10, cy - 8, cx - 40 - (left + 10), 16)
        cls.catcher = cls.session.start_catcher(*cls.band, CATCHER)
        cls.beneath = cls.session.settle()
        cls.session.start_program(windows=2)
        visible = cls.session.visible_windows()
        cls.overlay = harness.overlay_window(visible)
        # The panel lies beneath the overlay too and shows through it where it lies.
        panel_left, panel_top, panel_right, panel_bottom = harness.panel_window(visible)["rect"]
        cls.panel = (panel_left, panel_top, panel_right - panel_left, panel_bottom - panel_top)

    def test_window_is_borderless_square_at_its_place(self):
        left, top, side = self.expected["overlay"]
        self.assertEqual(self.overlay["rect"], [left, top, left + side, top + side])
        self.assertEqual(self.overlay["client"], self.overlay["rect"])
        self.assertEqual(self.overlay["caption"], "Form1")

    def test_window_is_colour_keyed_on_white(self):
        self.assertTrue(self.overlay["exstyle"] & harness.WS_EX_LAYERED)
        layered = self.overlay["layered"]
        self.assertIsNotNone(layered, "GetLayeredWindowAttributes failed")
        self.assertEqual(layered["key"], 0xFFFFFF)
        self.assertEqual(layered["flags"], harness.LWA_COLORKEY)

    def test_circle_outlines_show_in_their_colours(self):
        shot = self.session.screenshot()
        for name, curve, colour in (("outer", self.outer, RED), ("inner", self.inner, LIME)):
            for degrees in ANGLES:
                point = on_curve(curve, degrees)
                with self.subTest(circle=name, degrees=degrees, point=point):
                    self.assertEqual(shot.pixel(*point), colour)

    def test_background_shows_what_lies_beneath(self):
        shot = self.session.screenshot()
        left, top, side = self.expected["overlay"]
        # Inside the inner circle, between the two circles, outside the outer circle, and
        # the overlay's corners; not where the click catcher lies.
        points = [on_curve(self.inner, d, 0.5) for d in ANGLES]
        points += [on_curve(self.outer, d, 0.75) for d in ANGLES]
        points += [on_curve(self.outer, d, 1.3) for d in ANGLES]
        points += [(left, top), (left + side - 1, top), (left, top + side - 1), (left + side - 1, top + side - 1)]
        for point in (p for p in points if not inside(self.band, p) and not inside(self.panel, p)):
            with self.subTest(point=point):
                self.assertEqual(shot.pixel(*point), self.beneath.pixel(*point))

    def test_only_outline_pixels_differ_from_what_lies_beneath(self):
        shot = self.session.screenshot()
        left, top, side = self.expected["overlay"]
        right, bottom = min(left + side, shot.width), min(top + side, shot.height)
        differing, wrong = 0, []
        for y in range(top, bottom):
            start, end = (y * shot.width + left) * 3, (y * shot.width + right) * 3
            if shot.rgb[start:end] == self.beneath.rgb[start:end]:
                continue
            for x in range(left, right):
                if shot.pixel(x, y) == self.beneath.pixel(x, y) or inside(self.panel, (x, y)):
                    continue
                differing += 1
                outline = (off_curve(self.outer, (x, y)) <= PEN_REACH and shot.pixel(x, y) == RED) or \
                          (off_curve(self.inner, (x, y)) <= PEN_REACH and shot.pixel(x, y) == LIME)
                if not outline:
                    wrong.append(((x, y), shot.pixel(x, y), self.beneath.pixel(x, y)))
        self.assertGreater(differing, 0, "the circles should show")
        self.assertEqual(wrong[:10], [], f"{len(wrong)} pixels of the overlay hide what lies beneath")

    def test_clicks_pass_through_background_but_not_outline(self):
        through = on_curve(self.outer, 180, 1.3)
        outline = on_curve(self.outer, 180)
        self.assertTrue(inside(self.band, through) and inside(self.band, outline))
        self.assertNotEqual(self.session.x_window_under(*through), self.overlay["xwindow"])
        self.assertEqual(self.session.x_window_under(*outline), self.overlay["xwindow"])

        # The outline click first: the through click after it shows that the catcher's
        # log is up to date when it holds only the latter.
        before = self.catcher.clicks()
        self.session.click(*outline)
        self.session.click(*through)
        harness.wait_until(lambda: len(self.catcher.clicks()) >= len(before) + 2, harness.SETTLE_TIMEOUT,
                           "the click to reach the window beneath")
        self.assertEqual(self.catcher.clicks()[len(before):], [("down", *through), ("up", *through)])


for _screen in SCREENS:
    _name = "OverlayAt%dx%d" % _screen
    globals()[_name] = type(_name, (OverlayOnScreen, unittest.TestCase), {"screen": _screen})


class ExecutableAndShutdown(harness.SessionPerClass, unittest.TestCase):
    screen = (1280, 1024)

    def test_version_resource(self):
        version = self.session.probe("version", harness.windows_path(harness.config.exe))
        fixed = version["fixed"]
        self.assertEqual(fixed["file"], [1, 2, 0, 0])
        self.assertEqual(fixed["product"], [1, 2, 0, 0])
        self.assertEqual(fixed["flags"], 0)
        self.assertEqual(fixed["os"], 0x40004)  # VOS_NT_WINDOWS32
        self.assertEqual(fixed["type"], 1)  # VFT_APP
        self.assertIn([0x0409, 0x04E4], version["translations"])
        strings = version["strings"]
        self.assertEqual(strings["ProductName"], "Reruzere")
        self.assertEqual(strings["ProductVersion"], "1.2")
        self.assertEqual(strings["FileVersion"], "1.2.0.0")
        self.assertTrue(strings["CompanyName"])
        for key in ("Comments", "FileDescription", "InternalName", "LegalCopyright",
                    "LegalTrademarks", "OriginalFilename"):
            with self.subTest(key=key):
                self.assertEqual(strings[key], "")

    def test_close_request_to_overlay_ends_program(self):
        self.session.start_program()
        overlay = harness.overlay_window(self.session.visible_windows())
        self.assertTrue(self.session.close(overlay)["posted"])
        self.assertEqual(self.session.wait_program_exit(), 0)
        self.session.wait_prefix_idle()


if __name__ == "__main__":
    harness.main()
