"""The running program as the system presents it: one unowned window under the application
title with the program's icon, owning both forms; minimising the panel minimises the program
and restoring brings both forms back as they were; a close request to the program's entry
ends it; and under a window manager the overlay still ends in front of the panel."""

import os
import subprocess
import sys
import unittest

sys.dont_write_bytecode = True  # leave no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from overlay_geometry import RED, circles, inside, on_curve  # noqa: E402

SCREEN = (1920, 1080)
TITLE = "Rerizav Reruzere"
WS_EX_TOOLWINDOW = 0x80


def red_where_outline_crosses_panel(session, overlay, panel):
    """The outer circle's outline points that lie on the panel, each with whether it shows red
    there (it does only with the overlay in front)."""
    left, top, right, bottom = panel["client"]
    client = (left, top, right - left, bottom - top)
    outer = circles(SCREEN)[0]
    points = [p for p in {on_curve(outer, d) for d in range(0, 360, 5)} if inside(client, p)]
    shot = session.screenshot()
    return {point: shot.pixel(*point) == RED for point in points}


class ProgramEntry(unittest.TestCase):
    """On a bare X server, as the other tests run."""

    def setUp(self):
        self.session = harness.Session(harness.config, *SCREEN)
        try:
            self.session.start_program(windows=2)
            visible = self.session.visible_windows()
            self.overlay, self.panel = harness.overlay_window(visible), harness.panel_window(visible)
            self.app = self.session.unowned_windows()
        except BaseException:
            self.session.stop()
            raise

    def tearDown(self):
        self.session.stop()

    def minimised(self):
        """Whether the program's entry is minimised and no form is on screen."""
        windows = [w for w in self.session.windows()["windows"] if w["visible"]]
        return any(w["iconic"] for w in windows if not w["owner"]) and not any(w["owner"] for w in windows)

    def test_one_unowned_window_titled_with_icon_owns_both_forms(self):
        self.assertEqual([w["caption"] for w in self.app], [TITLE])
        app = self.app[0]
        self.assertFalse(app["exstyle"] & WS_EX_TOOLWINDOW, "a tool window has no taskbar entry")
        for form in (self.overlay, self.panel):
            with self.subTest(form=form["caption"]):
                self.assertEqual(form["owner"], app["hwnd"])
        # Out of sight: no size, and nothing of it on the screen.
        left, top, right, bottom = app["rect"]
        self.assertEqual((right - left, bottom - top), (0, 0))
        self.assertFalse(0 <= left < SCREEN[0] and 0 <= top < SCREEN[1])
        # The program's icon, which Wine hands on to X, on the entry and on the captioned panel.
        for window in (app, self.panel):
            with self.subTest(icon_of=window["caption"]):
                icon = self.session.x_icon(window["xwindow"])
                self.assertIsNotNone(icon, "no icon")
                self.assertEqual(harness.pictures.icon_colours(icon), harness.pictures.PROGRAM_ICON_COLOURS)

    def test_minimising_panel_minimises_program_and_restoring_brings_both_back(self):
        before = {w["hwnd"]: w["rect"] for w in (self.overlay, self.panel)}
        self.assertTrue(self.session.probe("minimize", str(self.panel["hwnd"]))["posted"])
        harness.wait_until(self.minimised, harness.SETTLE_TIMEOUT, "the entry minimised and both forms hidden")
        app = self.session.unowned_windows()
        self.assertEqual([(w["caption"], w["iconic"]) for w in app], [(TITLE, True)], "the entry should stay")

        self.assertTrue(self.session.probe("restore", str(app[0]["hwnd"]))["posted"])
        harness.wait_until(lambda: len(self.session.visible_windows()) == 2, harness.SETTLE_TIMEOUT,
                           "both forms to come back")
        state = self.session.windows()
        self.session.settle()
        forms = [w for w in state["windows"] if w["visible"] and w["owner"]]
        self.assertEqual({w["hwnd"]: w["rect"] for w in forms}, before, "nothing should have moved")
        self.assertEqual(state["foreground"], self.overlay["hwnd"])
        stacking = self.session.x_stacking()
        self.assertLess(stacking.index(self.overlay["xwindow"]), stacking.index(self.panel["xwindow"]))
        crossing = red_where_outline_crosses_panel(self.session, self.overlay, self.panel)
        self.assertTrue(crossing and all(crossing.values()), crossing)

    def test_close_request_to_program_entry_ends_program(self):
        self.assertTrue(self.session.close(self.app[0])["posted"])
        self.assertEqual(self.session.wait_program_exit(), 0)
        self.session.wait_prefix_idle()


class UnderWindowManager(unittest.TestCase):
    """With openbox managing the windows, which activates the panel, shown last."""

    def test_overlay_ends_in_front_of_panel(self):
        session = harness.Session(harness.config, *SCREEN)
        try:
            with open(os.path.join(session.dir, "openbox.log"), "ab") as log:
                session.processes.append(subprocess.Popen(["openbox", "--sm-disable"], env=session.env,
                                                          stdin=subprocess.DEVNULL, stdout=log, stderr=log))
            harness.wait_until(lambda: b"_NET_SUPPORTING_WM_CHECK" in session.x_command("xprop", "-root"),
                               harness.START_TIMEOUT, "openbox to manage the screen")
            session.start_program(windows=2)
            state = session.windows()
            visible = [w for w in state["windows"] if w["visible"] and w["owner"]]
            overlay, panel = harness.overlay_window(visible), harness.panel_window(visible)
            self.assertEqual(state["foreground"], overlay["hwnd"])
            crossing = red_where_outline_crosses_panel(session, overlay, panel)
            self.assertTrue(crossing and all(crossing.values()), crossing)
        finally:
            session.stop()


class CommandLine(unittest.TestCase):
    """--help and a wrong option: a box with the usage instead of the windows (a windowed program
    has no console), closed with Enter, and the exit code."""

    def test_help_and_a_wrong_option_show_a_box_and_start_nothing(self):
        for args, code, icon in ((["--help"], 0, "information"), (["--colour", "red"], 2, "error")):
            with self.subTest(args=args):
                session = harness.Session(harness.config, *SCREEN)
                try:
                    session.program = session._wine([harness.config.exe, *args], "program")
                    harness.wait_until(lambda: [w for w in session.unowned_windows() if w["caption"] == "Reruzere"],
                                       harness.START_TIMEOUT, f"the {icon} box")
                    self.assertEqual([w for w in session.visible_windows() if w["caption"] != "Reruzere"], [],
                                     "a form opened beside the box")
                    session.key("Return")
                    self.assertEqual(session.wait_program_exit(), code)
                finally:
                    session.stop()


if __name__ == "__main__":
    harness.main()
