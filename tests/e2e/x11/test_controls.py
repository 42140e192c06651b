"""What the panel's controls do to the overlay on X11, as they do on Windows
(tests/e2e/test_behaviours.py, whose layout points and marker places this reuses), on a
1280 x 1024 screen: the arrow buttons nudge it, sizes and stretch reshape its circles,
swatches recolour them, and the screw markers show and turn with the track bar's keys."""

import os
import sys
import time
import unittest

sys.dont_write_bytecode = True  # leave no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
import x11_session  # noqa: E402
from harness import wait_until  # noqa: E402
from overlay_geometry import circles, on_curve  # noqa: E402
from test_behaviours import (ARROWS, MARKERS, OUTER_CAPTION, INNER_CAPTION, OUTER_GROW, PLACES, SCREEN,  # noqa: E402
                             SHOW_ITEM, SWATCHES, TRACK_CHANNEL, YELLOW, count, near)

ROOT = (48, 48, 96)  # a root colour nothing of the program draws
OUTER_SHRINK = (96 + 8, 112 + 29)  # UpDown1's lower arrow
STRETCH_MORE = (368 + 8, 112 + 9)  # UpDown3's upper arrow
VERTICAL_ITEM = (290, 143)  # the "Vertical" item of the stretch group
# The Speed group's items: "Slow" is chosen at start-up (Panel2 covers most of it).
SPEEDS = [("Slow", None, 0.050), ("Medium", (383, 58), 0.020), ("Fast", (383, 92), 0.010)]
HOLD = 1.0


class PanelAndOverlay(unittest.TestCase):
    """Each test gets the program freshly started on a plain root colour."""

    def setUp(self):
        self.session = x11_session.Session(*SCREEN)
        try:
            self.session.x_command("xsetroot", "-solid", "#%02x%02x%02x" % ROOT)
            self.session.start_program()
            self.panel_origin = self.session.panel()["rect"][:2]
            self.start = self.session.overlay()["rect"]
        except BaseException:
            self.session.stop()
            raise

    def tearDown(self):
        self.session.stop()

    def at(self, client_point):
        return self.panel_origin[0] + client_point[0], self.panel_origin[1] + client_point[1]

    def overlay_rect(self):
        return self.session.overlay()["rect"]

    def overlay_point(self, client_point):
        return self.start[0] + client_point[0], self.start[1] + client_point[1]


class Nudge(PanelAndOverlay):
    def test_short_click_moves_one_pixel(self):
        # The timer already runs at the program's first press, so a tick may fall into that
        # one; from the second press on it starts afresh, one interval after the press.
        first = self.overlay_rect()
        self.session.quick_click(*self.at(ARROWS["right"][0]))
        wait_until(lambda: self.overlay_rect() != first, x11_session.SETTLE_TIMEOUT, "the overlay to move")
        for name, (point, (dx, dy)) in ARROWS.items():
            with self.subTest(arrow=name):
                before = self.overlay_rect()
                self.session.quick_click(*self.at(point))
                after = wait_until(lambda: (r := self.overlay_rect()) != before and r, x11_session.SETTLE_TIMEOUT,
                                   f"the overlay to move {name}")
                time.sleep(0.3)  # six ticks of "Slow", had the timer kept running
                self.assertEqual(self.overlay_rect(), after)
                self.assertEqual(after, [before[0] + dx, before[1] + dy, before[2], before[3]])

    def test_hold_moves_at_selected_speed(self):
        slowest = SPEEDS[0][2]
        for name, item, interval in SPEEDS:
            with self.subTest(speed=name):
                if item:
                    self.session.quick_click(*self.at(item))
                before = self.overlay_rect()
                started = time.monotonic()
                self.session.press(*self.at(ARROWS["right"][0]))
                try:
                    time.sleep(HOLD)
                finally:
                    self.session.release()
                held = time.monotonic() - started
                time.sleep(0.2)
                after = self.overlay_rect()
                moved = after[0] - before[0]
                # One pixel at the press and one a tick while held, never more; a faster speed
                # goes further than the slowest could in the same time.
                self.assertLessEqual(moved, 2 + held / interval)
                self.assertGreaterEqual(moved, 2, "no tick moved the overlay while the arrow was held")
                if interval < slowest:
                    self.assertGreater(moved, 2 + held / slowest)
                self.assertEqual(after[1:], before[1:])

    def test_hold_stops_at_limit(self):
        side = self.start[2]
        width, height = SCREEN
        # The limits are fixed when the overlay is created, from the Top its creation handler
        # sets before the centring on the screen places it: half the overlay above that, and
        # half of it past the screen's right edge.
        limits = {"up": ("top", height // 2 - side // 2 - side // 2), "right": ("left", width - side // 2)}
        self.session.quick_click(*self.at(SPEEDS[-1][1]))
        for arrow, (edge, limit) in limits.items():
            with self.subTest(arrow=arrow):
                index = 1 if edge == "top" else 0
                self.session.press(*self.at(ARROWS[arrow][0]))
                try:
                    wait_until(lambda: self.overlay_rect()[index] == limit, 30, f"the overlay's {edge} at {limit}")
                    time.sleep(0.3)  # thirty ticks of "Fast" more, held at the limit
                    self.assertEqual(self.overlay_rect()[index], limit)
                finally:
                    self.session.release()


class Circles(PanelAndOverlay):
    def outer_box(self):
        """The outer circle's drawn box in the overlay (x, y, width, height): with the markers
        hidden, the box of all the overlay's shape, which holds the inner circle."""
        rects = self.session.overlay()["bounding"]
        left = min(x for x, _, _, _ in rects)
        top = min(y for _, y, _, _ in rects)
        right = max(x + w for x, _, w, _ in rects)
        bottom = max(y + h for _, y, _, h in rects)
        return left, top, right - left, bottom - top

    def test_size_and_stretch_steps_reshape_outer_circle_about_centre(self):
        # Each step with the outer circle's size after it, by the rules: 105 % and 95 % size
        # steps; a stretch starts from the circle made round again and adds its percentage.
        steps = [
            ("grow", [OUTER_GROW], (163, 160)),
            ("shrink", [OUTER_SHRINK], (154, 152)),
            ("stretch 1 % horizontally", [STRETCH_MORE], (153, 152)),
            ("choose vertical", [VERTICAL_ITEM], (152, 152)),
            ("stretch 2 % vertically", [STRETCH_MORE] * 2, (152, 155)),
        ]
        size, start = (156, 153), self.outer_box()
        side = self.start[2]
        for name, clicks, wanted in steps:
            with self.subTest(step=name):
                before = self.outer_box()
                for point in clicks:
                    self.session.quick_click(*self.at(point))
                wait_until(lambda: self.outer_box() != before, x11_session.SETTLE_TIMEOUT, f"the circle to {name}")
                self.session.settle()
                box = self.outer_box()
                self.assertEqual((box[2] - start[2], box[3] - start[3]), (wanted[0] - size[0], wanted[1] - size[1]))
                # Centred: the box's middle within a pixel of the overlay's.
                self.assertLessEqual(abs(2 * box[0] + box[2] - side), 2)
                self.assertLessEqual(abs(2 * box[1] + box[3] - side), 2)

    def test_swatch_recolours_its_circle_and_caption(self):
        curves = dict(zip(("outer", "inner"), circles(SCREEN)))
        captions = {"outer": OUTER_CAPTION, "inner": INNER_CAPTION}
        for swatch, point, circle, colour in SWATCHES:
            with self.subTest(swatch=swatch):
                self.session.quick_click(*self.at(point))
                left_point = on_curve(curves[circle], 180)  # clear of the panel
                wait_until(lambda: near(self.session.screenshot(), left_point, colour), x11_session.SETTLE_TIMEOUT,
                           f"the {circle} circle to take the colour of {swatch}")
                shot = self.session.settle()
                for degrees in range(0, 360, 30):
                    self.assertTrue(near(shot, on_curve(curves[circle], degrees), colour), f"at {degrees} degrees")
                left, top, width, height = captions[circle]
                self.assertGreater(count(shot.crop(*self.at((left, top)), width, height), colour), 5)


class ScrewMarkers(PanelAndOverlay):
    def marker_pictures(self, shot, places):
        return {name: shot.crop(*self.overlay_point(places[name]), *size).rgb for name, (size, _) in MARKERS.items()}

    def test_markers_show_turn_with_track_bar_keys_and_follow_outer_circle(self):
        hidden = self.session.settle()
        self.session.quick_click(*self.at(SHOW_ITEM))
        place = self.overlay_point(PLACES["rotation 0"]["1"])
        wait_until(lambda: count(self.session.screenshot().crop(*place, *MARKERS["1"][0]), YELLOW),
                   x11_session.SETTLE_TIMEOUT, "the markers to show")
        shown = self.session.settle()
        pictures = self.marker_pictures(shown, PLACES["rotation 0"])
        for name, (size, _) in MARKERS.items():
            with self.subTest(marker=name):
                self.assertEqual(count(hidden.crop(*self.overlay_point(PLACES["rotation 0"][name]), *size), YELLOW), 0)
                self.assertGreater(count(shown.crop(*self.overlay_point(PLACES["rotation 0"][name]), *size), YELLOW), 20)
        self.session.quick_click(*self.at(TRACK_CHANNEL))  # gives the track bar the focus
        for action, places in ((lambda: self.session.key("End"), "rotation 120"),
                               (lambda: self.session.key("Home"), "rotation 0"),
                               (lambda: self.session.quick_click(*self.at(OUTER_GROW)), "rotation 0, outer circle grown")):
            with self.subTest(places=places):
                action()
                wait_until(lambda: self.marker_pictures(self.session.screenshot(), PLACES[places]) == pictures,
                           x11_session.SETTLE_TIMEOUT, f"the markers at their places for {places}")


if __name__ == "__main__":
    x11_session.main()
