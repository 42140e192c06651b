"""The overlay's colour key on X11, with the screw markers shown: the shape the server
reports is exactly what the overlay draws, what lies beneath shows through everywhere else,
and clicks there reach the window beneath while clicks on an outline reach the overlay.
Each screen size runs bare and again with a compositing manager, which blends the overlay's
32-bit pixels by their alpha."""

import os
import sys
import unittest

sys.dont_write_bytecode = True  # leave no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
import x11_session  # noqa: E402
from harness import wait_until  # noqa: E402
from overlay_geometry import SCREENS, circles, on_curve  # noqa: E402

# A root colour that nothing of the program draws.
ROOT = (255, 0, 255)
SHOW_MARKERS = (578, 56)  # the "Show" item of the panel's Show/Hide group, in its client area
MISMATCHES_SHOWN = 10


def shape_rects_contain(rects, point):
    return any(x <= point[0] < x + w and y <= point[1] < y + h for x, y, w, h in rects)


class SeeThrough(x11_session.ProgramPerClass):
    """Checks at one screen size, bare or composited; subclassed below for each."""

    @classmethod
    def prepare_session(cls):
        # A compositing manager paints the root's background itself.
        if not cls.compositor:
            cls.session.x_command("xsetroot", "-solid", "#%02x%02x%02x" % ROOT)
        cls.session.start_program()
        panel, circles_only = cls.session.panel(), cls.session.overlay()["bounding"]
        left, top = panel["rect"][:2]
        cls.session.quick_click(left + SHOW_MARKERS[0], top + SHOW_MARKERS[1])
        wait_until(lambda: cls.session.overlay()["bounding"] != circles_only, x11_session.SETTLE_TIMEOUT,
                   "the markers to join the overlay's shape")
        cls.panel_rect = panel["rect"]
        cls.bare = cls.session.settle()
        cls.overlay = cls.session.overlay()
        cls.catcher = cls.session.start_catcher()
        cls.over_picture = cls.session.settle()
        cls.facts = cls.session.windows()

    def under_panel(self, x, y):
        left, top, width, height = self.panel_rect
        return left <= x < left + width and top <= y < top + height

    def assert_shape_matches(self, shot, beneath, what):
        wrong = x11_session.see_through_mismatches(shot, self.overlay, beneath, self.under_panel)
        self.assertEqual(len(wrong), 0, f"over {what}, pixels that disagree with the shape: {wrong[:MISMATCHES_SHOWN]}")

    def test_input_shape_is_bounding_shape(self):
        self.assertTrue(self.overlay["bounding"], "the overlay has an empty shape")
        self.assertEqual(self.overlay["input"], self.overlay["bounding"])

    def test_window_beneath_changes_nothing_of_program(self):
        order = [w["name"] for w in self.facts["windows"]]
        self.assertEqual(order[:2], ["Form1", "Control Panel"])
        self.assertEqual(self.facts["windows"][0], self.overlay)

    def test_shape_is_what_shows(self):
        backdrops = [("the test picture", self.over_picture, x11_session.picture_at)]
        if not self.compositor:
            backdrops.append(("the root colour", self.bare, lambda x, y: ROOT))
        for what, shot, beneath in backdrops:
            with self.subTest(beneath=what):
                self.assert_shape_matches(shot, beneath, what)

    def test_drawn_pixels_do_not_depend_on_what_lies_beneath(self):
        left, top, width, height = self.overlay["rect"]
        mask = x11_session.shape_mask(self.overlay["bounding"], width, height)
        changed = []
        for i in (i for i in range(width * height) if mask[i]):
            point = (left + i % width, top + i // width)
            if not self.under_panel(*point) and self.bare.pixel(*point) != self.over_picture.pixel(*point):
                changed.append((point, self.bare.pixel(*point), self.over_picture.pixel(*point)))
        self.assertEqual(changed[:MISMATCHES_SHOWN], [], "(point, colour over the root, over the picture)")

    def test_clicks_pass_through_see_through_points_but_not_outlines(self):
        outer, inner = circles(self.screen)
        left, top, side = SCREENS[self.screen]["overlay"]
        # Left of the circles' centre, clear of the panel.
        outlines = [on_curve(outer, 180), on_curve(inner, 180), on_curve(outer, 150)]
        through = [on_curve(inner, 180, 0.5), on_curve(outer, 180, 0.8), on_curve(outer, 180, 1.3),
                   (left + 2, top + side // 2)]
        rects = self.overlay["input"]
        for point in outlines + through:
            with self.subTest(point=point):
                self.assertEqual(shape_rects_contain(rects, (point[0] - left, point[1] - top)), point in outlines)
        before = len(self.catcher.clicks())
        # The outline clicks first: the through clicks after them show that the catcher's log
        # is up to date when it holds only those.
        for point in outlines + through:
            self.session.quick_click(*point)
        wanted = [(kind, *point) for point in through for kind in ("down", "up")]
        wait_until(lambda: len(self.catcher.clicks()) >= before + len(wanted), x11_session.SETTLE_TIMEOUT,
                   "the clicks to reach the window beneath")
        self.assertEqual(self.catcher.clicks()[before:], wanted)

    def test_window_contents_are_opaque_exactly_inside_shape(self):
        # The server keeps a 32-bit window's pixels apart from the 24-bit screen, with or without
        # a compositing manager, so all of them can be read, also those the shape cuts away.
        if self.overlay["depth"] != 32:
            self.skipTest("the overlay has no alpha channel on this screen")
        wrong = x11_session.contents_mismatches(self.overlay, self.session.contents(self.overlay))
        self.assertEqual(len(wrong), 0, f"(x, y, RGBA) in the window that disagree with the shape: "
                                        f"{wrong[:MISMATCHES_SHOWN]}")


class ComposedSeeThrough(SeeThrough):
    compositor = True


for _screen in ((1920, 1080), (1280, 1024)):
    for _base, _kind in ((SeeThrough, "Bare"), (ComposedSeeThrough, "Composited")):
        _name = "%sAt%dx%d" % (_kind, *_screen)
        globals()[_name] = type(_name, (_base, unittest.TestCase), {"screen": _screen})


if __name__ == "__main__":
    x11_session.main()
