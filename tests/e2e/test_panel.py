"""The control panel as a user meets it: where it stands and what kind of window it is,
the overlay lying in front of it, presses reaching it through the overlay's see-through
parts, the keyboard's tab order, and ending the program by closing it.

With --save-screenshots it also writes docs/panel.png and docs/overview.png."""

import os
import sys
import unittest

sys.dont_write_bytecode = True  # leave no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from overlay_geometry import RED, circles, inside, on_curve  # noqa: E402

DOCS = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, "docs")

# Screen size -> the panel's outer top-left corner.
PANEL_PLACES = {(1920, 1080): (1000, 371), (1366, 768): (723, 215)}
CLIENT_SIZE = (624, 169)
# For the pictures: the screen around the windows, the camera view beneath the circles, the
# "Show" item of the screw markers' group and their colour.
DESKTOP = 0x3A4A5C
STAR_VIEW = (480, 400)
SHOW_ITEM = (578, 56)
YELLOW = (255, 255, 0)

# Controls that take the focus, in tab order, with (left, top, width, height) in the
# panel's client area.
TAB_ORDER = [
    ("UpDown1", (96, 112, 17, 38)),
    ("UpDown2", (216, 112, 17, 38)),
    ("RadioGroup1", (351, 8, 65, 101)),
    ("Button1", (549, 4, 69, 24)),
    ("UpDown3", (368, 112, 17, 38)),
    ("rgWhichWay", (248, 86, 80, 77)),
    ("TrackBar1", (434, 120, 148, 19)),
    ("RadioGroup2", (565, 26, 62, 88)),
]
SPEED_GROUP = dict(TAB_ORDER)["RadioGroup1"]
# Client points: the left arrow's centre, the bottom ("Fast") item of the Speed group,
# and a spot of bare panel between UpDown2 and the stretch group.
LEFT_ARROW = (261 + 13, 32 + 13)
FAST_ITEM = (SPEED_GROUP[0] + SPEED_GROUP[2] // 2, SPEED_GROUP[1] + SPEED_GROUP[3] * 5 // 6)
BARE_PANEL = (240, 160)


def control_named(chain):
    """The name of the tab-order control that the focus chain (focused window first, then
    its parents) runs through, or None."""
    for window in chain:
        left, top, right, bottom = window["rect"]
        for name, rect in TAB_ORDER:
            if rect == (left, top, right - left, bottom - top):
                return name
    return None


class PanelOnScreen(harness.SessionPerClass):
    """Checks of the panel as it stands after start-up, at one screen size."""

    @classmethod
    def prepare_session(cls):
        if cls.saves_screenshots():
            # Real use: the overlay over a camera's picture of a defocused star.
            cls.session.fill_root(DESKTOP)
            cx, cy = (round(c) for c in circles(cls.screen)[0][:2])
            cls.session.start_star(cx - STAR_VIEW[0] // 2, cy - STAR_VIEW[1] // 2, *STAR_VIEW, 76)
        cls.session.start_program(windows=2)
        cls.state = cls.session.windows()
        visible = [w for w in cls.state["windows"] if w["visible"] and w["owner"]]
        cls.overlay, cls.panel = harness.overlay_window(visible), harness.panel_window(visible)

    @classmethod
    def saves_screenshots(cls):
        return harness.config.save_screenshots and cls.screen == (1920, 1080)

    @classmethod
    def tearDownClass(cls):
        try:
            if cls.saves_screenshots():
                cls.save_screenshots()
        finally:
            super().tearDownClass()

    @classmethod
    def save_screenshots(cls):
        # The screw markers shown, as when collimating.
        left, top = cls.panel["client"][:2]
        cls.session.click(left + SHOW_ITEM[0], top + SHOW_ITEM[1])
        cx, cy = (round(c) for c in circles(cls.screen)[0][:2])
        harness.wait_until(lambda: YELLOW in {cls.session.screenshot().pixel(x, cy - 60)
                                              for x in range(cx - 20, cx + 20)},
                           harness.SETTLE_TIMEOUT, "the screw markers")
        # The click brought the panel to the front, whole; the overlay then goes back in front, as after
        # start-up.
        shot = cls.session.raise_window(cls.panel)
        client_left, client_top, client_right, client_bottom = cls.panel["client"]
        shot.crop(client_left, client_top, client_right - client_left, client_bottom - client_top).save_png(
            os.path.join(DOCS, "panel.png"))
        shot = cls.session.raise_window(cls.overlay)
        star_left, star_top = cx - STAR_VIEW[0] // 2, cy - STAR_VIEW[1] // 2
        panel_top, panel_right = cls.panel["rect"][1], cls.panel["rect"][2]
        around = (star_left - 10, min(star_top, panel_top) - 10)
        shot.crop(*around, panel_right + 10 - around[0], star_top + STAR_VIEW[1] + 10 - around[1]).save_png(
            os.path.join(DOCS, "overview.png"))

    def test_window_stands_at_its_place_with_fixed_frame(self):
        left, top, right, bottom = self.panel["rect"]
        self.assertEqual((left, top), PANEL_PLACES[self.screen])
        client = self.panel["client"]
        self.assertEqual((client[2] - client[0], client[3] - client[1]), CLIENT_SIZE)
        self.assertEqual(self.panel["caption"], "Control Panel")
        style = self.panel["style"]
        for bit, wanted in ((harness.WS_CAPTION, True), (harness.WS_SYSMENU, True),
                            (harness.WS_MINIMIZEBOX, True), (harness.WS_MAXIMIZEBOX, False),
                            (harness.WS_THICKFRAME, False)):
            with self.subTest(style_bit=hex(bit)):
                self.assertEqual(style & bit == bit, wanted)

    def test_overlay_lies_in_front_as_foreground(self):
        self.assertEqual(self.state["foreground"], self.overlay["hwnd"])
        stacking = self.session.x_stacking()
        self.assertLess(stacking.index(self.overlay["xwindow"]), stacking.index(self.panel["xwindow"]))
        # Where the outer circle's outline crosses the panel, the outline shows.
        left, top, right, bottom = self.panel["client"]
        client = (left, top, right - left, bottom - top)
        crossing = {on_curve(circles(self.screen)[0], d) for d in range(0, 360, 5)}
        crossing = [p for p in crossing if inside(client, p)]
        self.assertTrue(crossing, "the outer circle should cross the panel at this screen size")
        shot = self.session.screenshot()
        for point in crossing:
            with self.subTest(point=point):
                self.assertEqual(shot.pixel(*point), RED)


for _screen in PANEL_PLACES:
    _name = "PanelAt%dx%d" % _screen
    globals()[_name] = type(_name, (PanelOnScreen, unittest.TestCase), {"screen": _screen})


class PanelThroughOverlay(harness.SessionPerClass, unittest.TestCase):
    """Using the panel where the overlay lies over it. Each test first puts the overlay back
    in front, as it stands at start-up."""

    screen = (1920, 1080)

    @classmethod
    def prepare_session(cls):
        cls.session.start_program(windows=2)

    def windows(self):
        visible = self.session.visible_windows()
        return harness.overlay_window(visible), harness.panel_window(visible)

    def panel_point(self, client_point):
        """The screen point of a panel client point, checked to lie under the overlay's
        see-through part with the overlay in front, so that a press there passes through."""
        overlay, panel = self.windows()
        self.session.raise_window(overlay)
        point = (panel["client"][0] + client_point[0], panel["client"][1] + client_point[1])
        left, top, right, bottom = overlay["rect"]
        self.assertTrue(inside((left, top, right - left, bottom - top), point))
        self.assertEqual(self.session.x_window_under(*point), panel["xwindow"])
        return point

    def speed_group_picture(self):
        """The Speed group as it looks with the whole panel on top."""
        panel = self.windows()[1]
        shot = self.session.raise_window(panel)
        left, top = panel["client"][0] + SPEED_GROUP[0], panel["client"][1] + SPEED_GROUP[1]
        return shot.crop(left, top, SPEED_GROUP[2], SPEED_GROUP[3])

    def test_arrow_press_moves_overlay(self):
        point = self.panel_point(LEFT_ARROW)
        before = self.windows()[0]["rect"]
        self.session.press(*point)
        self.session.release()
        after = harness.wait_for_change(lambda: self.windows()[0]["rect"], before, "the overlay to move")
        self.assertLess(after[0], before[0])
        self.assertEqual(after[1], before[1])
        self.assertEqual((after[2] - after[0], after[3] - after[1]), (before[2] - before[0], before[3] - before[1]))

    def test_radio_click_moves_check(self):
        before = self.speed_group_picture()
        self.session.click(*self.panel_point(FAST_ITEM))
        after = self.speed_group_picture()
        # The bottom item was clicked, so the check mark leaves a higher row for it:
        # pixels that turned darker lie below those that turned lighter.
        darker, lighter = [], []
        for y in range(before.height):
            for x in range(before.width):
                old, new = sum(before.pixel(x, y)), sum(after.pixel(x, y))
                if new < old:
                    darker.append(y)
                elif new > old:
                    lighter.append(y)
        self.assertTrue(darker and lighter, "the Speed group looks the same after the click")
        self.assertGreater(sum(darker) / len(darker), sum(lighter) / len(lighter))

    def test_tab_visits_controls_in_order(self):
        self.session.click(*self.panel_point(BARE_PANEL))
        panel_hwnd = self.windows()[1]["hwnd"]
        harness.wait_until(lambda: self.session.windows()["foreground"] == panel_hwnd, harness.SETTLE_TIMEOUT,
                           "the panel to become the foreground window")
        def focused():
            return control_named(self.windows()[1]["focus"])

        names = [focused()]
        for _ in range(len(TAB_ORDER) + 1):
            self.session.key("Tab")
            names.append(harness.wait_for_change(focused, names[-1], f"the focus to move on from {names[-1]}"))
        names = names[1:]
        self.assertNotIn(None, names, f"focus left the tab-order controls: {names}")
        order = [name for name, _ in TAB_ORDER]
        for previous, current in zip(names, names[1:]):
            self.assertEqual(current, order[(order.index(previous) + 1) % len(order)], names)


class PanelClose(unittest.TestCase):
    def test_closing_panel_ends_program(self):
        session = harness.prepared_session((1920, 1080), lambda session: session.start_program(windows=2))
        try:
            panel = harness.panel_window(session.visible_windows())
            self.assertTrue(session.close(panel)["posted"])
            self.assertEqual(session.wait_program_exit(), 0)
            session.wait_prefix_idle()
        finally:
            session.stop()


if __name__ == "__main__":
    harness.main(extra_options=[("--save-screenshots", "write docs/panel.png and docs/overview.png")])
