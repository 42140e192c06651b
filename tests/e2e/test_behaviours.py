"""What the control panel's controls do to the overlay, end to end on a 1280 x 1024 screen:
holding and clicking the arrow buttons, the colour swatches, showing the screw markers,
turning them with the track bar's keys, and growing the outer circle."""

import os
import sys
import time
import unittest

sys.dont_write_bytecode = True  # leave no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from overlay_geometry import LIME, RED, SCREENS, circles, on_curve  # noqa: E402

SCREEN = (1280, 1024)
OVERLAY_LEFT, OVERLAY_TOP, OVERLAY_SIDE = SCREENS[SCREEN]["overlay"]
CENTRE = OVERLAY_SIDE // 2  # the overlay's centre term on both axes
BLUE, AQUA, YELLOW = (0, 0, 255), (0, 255, 255), (255, 255, 0)

# Points and boxes (left, top, width, height) in the panel's client area.
ARROWS = {  # each arrow's middle, and the way it moves the overlay
    "left": ((261 + 13, 32 + 13), (-1, 0)),
    "up": ((287 + 13, 4 + 13), (0, -1)),
    "right": ((312 + 13, 32 + 13), (1, 0)),
    "down": ((287 + 13, 60 + 13), (0, 1)),
}
OUTER_CAPTION, INNER_CAPTION = (8, 111, 85, 17), (128, 111, 88, 17)
# The swatches' middles in an order in which every press changes a colour.
SWATCHES = [
    ("Shape2", (30 + 7, 141), "outer", BLUE),
    ("Shape9", (52 + 7, 141), "outer", AQUA),
    ("Shape10", (74 + 7, 141), "outer", LIME),
    ("Shape1", (8 + 7, 141), "outer", RED),
    ("Shape11", (128 + 7, 141), "inner", RED),
    ("Shape12", (150 + 7, 141), "inner", BLUE),
    ("Shape13", (172 + 7, 141), "inner", AQUA),
    ("Shape14", (194 + 7, 141), "inner", LIME),
]
SHOW_ITEM = (578, 56)  # the "Show" button of the Show/Hide group
TRACK_CHANNEL = (520, 124)  # the track bar's channel, right of the thumb at 0
OUTER_GROW = (96 + 8, 112 + 9)  # UpDown1's upper arrow
# The rotation read-out (its box grows rightwards from its left edge) and the labels at the
# track bar's ends, which show "0" and "120" in the same font; rows above the track bar only.
READOUT = (503, 105)
ZERO_LABEL, END_LABEL = (422, 124), (584, 124)
TEXT_ROWS = 14

# The screw markers: each panel's size and its diamond's middle (the digit stands on it).
MARKERS = {"1": ((27, 28), (12, 13)), "2": ((24, 28), (11, 13)), "3": ((24, 24), (11, 11))}
# Where the placement puts them, in the overlay's client area, on a 1024-pixel-high screen.
PLACES = {
    "rotation 0": {"1": (447, 389), "2": (497, 474), "3": (399, 476)},
    "rotation 120": {"1": (496, 474), "2": (399, 474), "3": (448, 391)},
    # Outer circle 163 x 160: radius 80 - 13 - 6 = 61.
    "rotation 0, outer circle grown": {"1": (447, 385), "2": (500, 476), "3": (396, 478)},
}


def near(shot, point, colour, reach=1):
    """Whether the colour shows within reach pixels of the point, which allows for where
    the pen and the anti-aliasing put an edge."""
    x, y = point
    return any(shot.pixel(x + dx, y + dy) == colour
               for dy in range(-reach, reach + 1) for dx in range(-reach, reach + 1))


def count(picture, colour):
    return sum(picture.pixel(x, y) == colour for y in range(picture.height) for x in range(picture.width))


def red_extents(shot):
    """The outermost red pixels on the overlay's centre row and centre column, within 100
    pixels of the centre: (leftmost, rightmost, topmost, bottommost)."""
    cx, cy = OVERLAY_LEFT + CENTRE, OVERLAY_TOP + CENTRE
    xs = [x for x in range(cx - 100, cx + 101) if shot.pixel(x, cy) == RED]
    ys = [y for y in range(cy - 100, cy + 101) if shot.pixel(cx, y) == RED]
    return xs[0], xs[-1], ys[0], ys[-1]


class ProgramOnScreen(unittest.TestCase):
    """Each test gets the program freshly started, so that it begins from the start-up state."""

    def setUp(self):
        def prepare(session):
            session.start_program(windows=2)
            visible = session.visible_windows()
            self.overlay, self.panel = harness.overlay_window(visible), harness.panel_window(visible)
        self.session = harness.prepared_session(SCREEN, prepare)

    def tearDown(self):
        self.session.stop()

    def panel_point(self, client_point):
        left, top = self.panel["client"][:2]
        return left + client_point[0], top + client_point[1]

    def overlay_point(self, client_point):
        return OVERLAY_LEFT + client_point[0], OVERLAY_TOP + client_point[1]

    def overlay_rect(self):
        return harness.overlay_window(self.session.visible_windows())["rect"]

    def click_panel(self, client_point):
        """A press reaches the panel only where nothing of the overlay lies above it."""
        self.session.raise_window(self.panel)
        self.session.click(*self.panel_point(client_point))

    def panel_shot(self):
        return self.session.raise_window(self.panel)

    def overlay_shot(self):
        """A screenshot with the overlay in front. The panel is raised first: once the markers
        have been shown, Wine can hold the overlay on top in its own order while X still shows
        the panel above it, and then raising the overlay alone restacks nothing."""
        self.session.raise_window(self.panel)
        return self.session.raise_window(self.overlay)

    def readout_shows(self, shot, label, width):
        """Whether the rotation read-out's text looks like that of the label, over its first
        width columns."""
        def text(left, top):
            return shot.crop(*self.panel_point((left, top)), width, TEXT_ROWS).rgb
        return text(*READOUT) == text(*label)

    def marker_pictures(self, shot, places):
        """Which pixels of each marker's box at the given places are yellow: the diamond less
        its digit. Around the diamond the box is see-through and shows what lies beneath,
        which differs from place to place."""
        def yellow(box):
            return [box.pixel(x, y) == YELLOW for y in range(box.height) for x in range(box.width)]
        return {name: yellow(shot.crop(*self.overlay_point(places[name]), *size))
                for name, (size, _) in MARKERS.items()}

    def assert_markers(self, shot, places, pictures):
        """Each marker shows its picture at its place."""
        found = self.marker_pictures(shot, places)
        for name in MARKERS:
            with self.subTest(marker=name, place=places[name]):
                self.assertTrue(found[name] == pictures[name], f"marker {name} is not at {places[name]}")

    def assert_diamonds(self, shot, places, shown):
        """Yellow shows (or not) on each diamond's middle row either side of the digit."""
        for name, (_, middle) in MARKERS.items():
            for side in (-6, 6):
                point = self.overlay_point((places[name][0] + middle[0] + side, places[name][1] + middle[1]))
                with self.subTest(marker=name, point=point, shown=shown):
                    self.assertEqual(near(shot, point, YELLOW), shown)

    def show_markers(self):
        """Selects "Show"; returns a screenshot with the overlay in front."""
        self.click_panel(SHOW_ITEM)
        place = self.overlay_point(PLACES["rotation 0"]["1"])  # clear of the panel
        harness.wait_until(lambda: count(self.session.screenshot().crop(*place, *MARKERS["1"][0]), YELLOW),
                           harness.SETTLE_TIMEOUT, "the markers to show")
        return self.overlay_shot()


class NudgeMotion(ProgramOnScreen):
    def test_holding_an_arrow_moves_overlay_until_release(self):
        before = self.overlay_rect()
        self.session.raise_window(self.panel)
        started = time.monotonic()
        self.session.press(*self.panel_point(ARROWS["right"][0]))
        try:
            time.sleep(1.0)
        finally:
            self.session.release()
        held = time.monotonic() - started
        after = self.overlay_rect()
        moved = after[0] - before[0]
        # One pixel at the press and one a tick of "Slow" (50 ms) while held: never more. How
        # many ticks a loaded machine delivers has no lower bound, only that some came.
        self.assertGreaterEqual(moved, 2, "no tick moved the overlay while the arrow was held")
        self.assertLessEqual(moved, 2 + held / 0.050)
        self.assertEqual(after, [before[0] + moved, before[1], before[2] + moved, before[3]])
        for _ in range(2):
            time.sleep(0.5)
            self.assertEqual(self.overlay_rect(), after, "the overlay went on moving after the release")

    def test_short_click_moves_one_pixel(self):
        # The timer already runs at the program's first press, so a tick may fall into that
        # one; from the second press on it starts afresh, one interval after the press.
        first = self.overlay_rect()
        self.click_panel(ARROWS["right"][0])
        harness.wait_for_change(self.overlay_rect, first, "the overlay to move right")
        for name, (point, (dx, dy)) in ARROWS.items():
            with self.subTest(arrow=name):
                before = self.overlay_rect()
                self.session.quick_click(*self.panel_point(point))
                after = harness.wait_for_change(self.overlay_rect, before, f"the overlay to move {name}")
                time.sleep(0.3)  # six ticks of "Slow", had the timer kept running
                self.assertEqual(self.overlay_rect(), after)
                self.assertEqual(after, [before[0] + dx, before[1] + dy, before[2] + dx, before[3] + dy])


class ColourSwatches(ProgramOnScreen):
    def test_swatch_recolours_its_circle_and_caption(self):
        curves = dict(zip(("outer", "inner"), circles(SCREEN)))
        captions = {"outer": OUTER_CAPTION, "inner": INNER_CAPTION}
        colours = {"outer": RED, "inner": LIME}
        for swatch, point, circle, colour in SWATCHES:
            self.click_panel(point)
            colours[circle] = colour
            left_point = on_curve(curves[circle], 180)  # clear of the panel
            harness.wait_until(lambda: near(self.session.screenshot(), left_point, colour), harness.SETTLE_TIMEOUT,
                               f"the {circle} circle to take the colour of {swatch}")
            overlay, panel = self.overlay_shot(), self.panel_shot()
            for name, wanted in colours.items():
                # None of the other colours that a circle can take shows there.
                others = {RED, BLUE, AQUA, LIME} - {wanted}
                for degrees in range(0, 360, 30):
                    point_on = on_curve(curves[name], degrees)
                    with self.subTest(swatch=swatch, circle=name, degrees=degrees):
                        self.assertTrue(near(overlay, point_on, wanted))
                        self.assertFalse(any(near(overlay, point_on, other) for other in others))
                left, top, width, height = captions[name]
                caption = panel.crop(*self.panel_point((left, top)), width, height)
                with self.subTest(swatch=swatch, caption=name):
                    self.assertGreater(count(caption, wanted), 5)
                    for other in others:
                        self.assertEqual(count(caption, other), 0)


class ScrewMarkers(ProgramOnScreen):
    def test_show_reveals_markers_at_their_places(self):
        self.assert_diamonds(self.overlay_shot(), PLACES["rotation 0"], shown=False)
        self.assert_diamonds(self.show_markers(), PLACES["rotation 0"], shown=True)

    def test_track_bar_keys_turn_markers(self):
        shot = self.show_markers()
        start = self.marker_pictures(shot, PLACES["rotation 0"])
        # Turned by 120 degrees each marker stands about where the next one stood, so the
        # markers are told apart by their pictures (their digits), not by yellow alone.
        turned = self.marker_pictures(shot, PLACES["rotation 120"])
        for name in MARKERS:
            with self.subTest(marker=name):
                self.assertFalse(turned[name] == start[name], f"marker {name} already shows at its turned place")
        self.assertTrue(self.readout_shows(self.panel_shot(), ZERO_LABEL, 8), 'the read-out should show "0"')

        self.click_panel(TRACK_CHANNEL)  # gives the track bar the focus; a channel click moves it by 2
        # Of the "120" label only "12" is on this screen: the panel reaches past its right edge.
        # Back at "0" the read-out is compared a few columns past the digit, where the "0" label
        # has bare panel, so that no part of "120" may stay behind.
        end_label_shown = SCREEN[0] - self.panel_point(END_LABEL)[0]
        for key, places, label, width in (("End", "rotation 120", END_LABEL, end_label_shown),
                                          ("Home", "rotation 0", ZERO_LABEL, 12)):
            with self.subTest(key=key):
                self.session.key(key)
                # The read-out is written first in the same handler that moves the markers.
                harness.wait_until(lambda: self.readout_shows(self.session.screenshot(), label, width),
                                   harness.SETTLE_TIMEOUT, f"the read-out to follow {key}")
                shot = self.overlay_shot()
                self.assert_markers(shot, PLACES[places], start)
                self.assert_diamonds(shot, PLACES[places], shown=True)

    def test_outer_circle_growth_moves_markers_with_it(self):
        shot = self.show_markers()
        start = self.marker_pictures(shot, PLACES["rotation 0"])
        before = red_extents(shot)

        self.click_panel(OUTER_GROW)
        # The outline's left edge is clear of the panel.
        harness.wait_until(lambda: red_extents(self.session.screenshot())[0] != before[0], harness.SETTLE_TIMEOUT,
                           "the outer circle to grow")
        shot = self.overlay_shot()
        after = red_extents(shot)
        # 156 x 153 grows to 163 x 160 about the same centre: its box gains 3 pixels on the
        # left and 4 on the right, 4 at the top and 3 at the bottom.
        outward = (before[0] - after[0], after[1] - before[1], before[2] - after[2], after[3] - before[3])
        for side, gained, wanted in zip(("left", "right", "top", "bottom"), outward, (3, 4, 4, 3)):
            with self.subTest(side=side):
                self.assertLessEqual(abs(gained - wanted), 1, f"the outline moved out by {outward}")
        self.assert_markers(shot, PLACES["rotation 0, outer circle grown"], start)
        self.assert_diamonds(shot, PLACES["rotation 0, outer circle grown"], shown=True)


if __name__ == "__main__":
    harness.main()
