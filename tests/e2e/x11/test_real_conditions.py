"""The native program under conditions a desktop brings: a window manager that comes and goes,
an on-screen display that raises itself, a primary monitor that does not start at the screen's
corner, a screen made smaller under the running program, the pointer grab taken away while an
arrow is held, Alt+F4 with no window manager, and the X server going away."""

import os
import sys
import time
import unittest

sys.dont_write_bytecode = True  # leave no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
import x11_session  # noqa: E402
from harness import Catcher, stop_process, wait_until  # noqa: E402
from overlay_geometry import SCREENS  # noqa: E402
from test_behaviours import ARROWS, TRACK_CHANNEL  # noqa: E402

WIDE = (1920, 1080)
PANEL_WIDTH, PANEL_HEIGHT = x11_session.PANEL_CLIENT


def order(session):
    """The names of the mapped top-level windows, topmost first."""
    return [w["name"] for w in session.windows()["windows"]]


class Conditions(unittest.TestCase):
    screen = WIDE

    def setUp(self):
        self.session = x11_session.Session(*self.screen)

    def tearDown(self):
        self.session.stop()

    def panel_point(self, client_point):
        panel = self.session.panel()
        return panel["rect"][0] + client_point[0], panel["rect"][1] + client_point[1]

    def start_openbox(self):
        openbox = self.session.spawn(["openbox", "--sm-disable"], "openbox")
        wait_until(lambda: (p := self.session.panel()) and p["client"] != p["id"], x11_session.START_TIMEOUT,
                   "openbox to frame the panel")
        return openbox


class WindowManagerComesAndGoes(Conditions):
    def test_overlay_comes_back_above_the_panel_when_the_window_manager_ends(self):
        self.session.start_program()
        openbox = self.start_openbox()
        # The panel's frame under the outer circle, in the middle of the screen.
        self.session.x_command("xdotool", "windowmove", str(self.session.panel()["client"]), "800", "450")
        wait_until(lambda: self.session.panel()["rect"][:2] != [1000, 371], x11_session.SETTLE_TIMEOUT,
                   "the panel to move")
        stop_process(openbox)
        # Without its frame the panel lands on top of the root's stack.
        wait_until(lambda: (p := self.session.panel()) and p["client"] == p["id"], x11_session.SETTLE_TIMEOUT,
                   "the panel to lose its frame")
        wait_until(lambda: (o := order(self.session)).index("Form1") < o.index("Control Panel"),
                   x11_session.SETTLE_TIMEOUT, "the overlay to come back above the panel")

    def test_x_focus_stays_on_the_panel_not_on_its_controls(self):
        self.session.start_program()
        self.start_openbox()
        panel = self.session.panel()
        self.session.quick_click(*self.panel_point(TRACK_CHANNEL))  # the track bar takes the focus
        time.sleep(0.3)
        self.assertEqual(int(self.session.probe("focus")), panel["client"])


class OnScreenDisplay(Conditions):
    def test_overlay_leaves_a_self_raising_override_redirect_window_above_it(self):
        self.session.start_program()
        log = Catcher(os.path.join(self.session.dir, "osd.txt"))
        left, top, side = SCREENS[WIDE]["overlay"]
        # Over the circles, where the overlay has pixels of its own.
        self.session.spawn(x11_session.config.command(x11_session.config.probe, "osd", log.path, str(left + 380),
                                                           str(top + 380), "220", "220"),
                           "osd")
        wait_until(lambda: "ready" in log.lines(), x11_session.START_TIMEOUT, "the on-screen display")
        # A change of the stack: the panel, a managed window, comes to lie on top of both.
        panel = str(self.session.panel()["id"])
        self.session.x_command("xdotool", "windowunmap", "--sync", panel)
        self.session.x_command("xdotool", "windowmap", "--sync", panel)
        time.sleep(1.0)
        self.assertLessEqual(log.lines().count("raised"), 1, "the overlay and the display raise each other in turn")
        windows = self.session.windows()["windows"]
        names = [w["name"] for w in windows]
        self.assertLess(names.index("Form1"), names.index("Control Panel"), "the overlay stays above the panel")
        self.assertEqual((windows[0]["class"], windows[0]["override_redirect"]), (["", ""], True),
                         "the display is no longer topmost")


class PrimaryMonitorAtAnOffset(Conditions):
    def test_windows_are_placed_on_the_primary_monitor(self):
        # A 640-pixel monitor on the left, the primary one of 1280 x 1024 right of it.
        self.session.x_command("xrandr", "--setmonitor", "left", "640/100x1024/100+0+0", "none")
        self.session.x_command("xrandr", "--setmonitor", "*right", "1280/300x1024/200+640+0", "none")
        self.session.start_program()
        left, top, side = SCREENS[(1280, 1024)]["overlay"]
        self.assertEqual(self.session.overlay()["rect"], [640 + left, top, side, side])
        self.assertEqual(self.session.panel()["rect"], [640 + 1280 // 2 + 40, 1024 // 2 - 169, PANEL_WIDTH,
                                                        PANEL_HEIGHT])


class ScreenMadeSmaller(Conditions):
    def test_a_window_left_wholly_beyond_the_screen_is_brought_back(self):
        self.session.start_program()
        self.session.x_command("xrandr", "--newmode", "800x600", "40", "800", "840", "968", "1056", "600", "601",
                               "605", "628")
        self.session.x_command("xrandr", "--addmode", "screen", "800x600")
        self.session.x_command("xrandr", "--output", "screen", "--mode", "800x600", "--fb", "800x600")
        # The panel stood at (1000, 371), beyond an 800-pixel screen; the overlay still reaches into it.
        panel = wait_until(lambda: (r := self.session.panel()["rect"]) != [1000, 371, PANEL_WIDTH, PANEL_HEIGHT] and r,
                           x11_session.SETTLE_TIMEOUT, "the panel to come back")
        self.assertEqual(panel, [800 - PANEL_WIDTH, 371, PANEL_WIDTH, PANEL_HEIGHT])
        left, top, side = SCREENS[WIDE]["overlay"]
        self.assertEqual(self.session.overlay()["rect"], [left, top, side, side])
        # It is reachable: its arrows work, and its close request ends the program.
        self.session.quick_click(*self.panel_point(ARROWS["right"][0]))
        wait_until(lambda: self.session.overlay()["rect"][0] != left, x11_session.SETTLE_TIMEOUT,
                   "the overlay to move")
        self.session.close(self.session.panel())
        self.assertEqual(self.session.wait_program_exit(), 0)


class PointerTakenAway(Conditions):
    def test_a_held_arrow_stops_when_its_grab_ends(self):
        self.session.start_program()
        start = self.session.overlay()["rect"][0]
        self.session.press(*self.panel_point(ARROWS["right"][0]))
        try:
            wait_until(lambda: self.session.overlay()["rect"][0] > start + 2, x11_session.SETTLE_TIMEOUT,
                       "the overlay to move while the arrow is held")
            # Unmapped, the panel loses the pointer grab, and no release comes.
            self.session.x_command("xdotool", "windowunmap", "--sync", str(self.session.panel()["id"]))
            time.sleep(0.2)
            stopped = self.session.overlay()["rect"][0]
            time.sleep(0.5)  # ten ticks of "Slow"
            self.assertEqual(self.session.overlay()["rect"][0], stopped)
        finally:
            self.session.release()


class NoWindowManager(Conditions):
    def test_alt_f4_on_the_panel_ends_the_program_with_0(self):
        self.session.start_program()
        self.session.quick_click(*self.panel_point(TRACK_CHANNEL))
        self.session.key("alt+F4")
        self.assertEqual(self.session.wait_program_exit(), 0)

    def test_x_focus_goes_to_the_panel_itself(self):
        self.session.start_program()
        self.session.quick_click(*self.panel_point(TRACK_CHANNEL))
        time.sleep(0.3)
        self.assertEqual(int(self.session.probe("focus")), self.session.panel()["id"])


class ServerGoes(Conditions):
    def test_lost_server_ends_the_program_with_1_and_one_line(self):
        self.session.start_program()
        self.session.xvfb.stop()
        self.assertEqual(self.session.wait_program_exit(), 1)
        self.assertEqual(self.session.read_log("program"), "reruzere: the connection to the X display was lost\n")


if __name__ == "__main__":
    x11_session.main()
