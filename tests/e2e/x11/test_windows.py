"""The native program's two windows as the X server and a window manager see them, at two
screen sizes; close requests to either window ending it; and starting without a display."""

import os
import subprocess
import sys
import unittest

sys.dont_write_bytecode = True  # leave no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
import x11_session  # noqa: E402
from overlay_geometry import SCREENS  # noqa: E402

SCREEN_SIZES = [(1920, 1080), (1280, 1024)]
ICON_SIZE = [100, 102]
# WM_NORMAL_HINTS flags, and the _MOTIF_WM_HINTS fields and bits the panel's frame depends on.
P_MIN_SIZE, P_MAX_SIZE = 16, 32
MWM_HINTS_FUNCTIONS, MWM_HINTS_DECORATIONS = 1, 2
MWM_FUNC_RESIZE, MWM_FUNC_MAXIMIZE, MWM_FUNC_CLOSE = 2, 16, 32
MWM_DECOR_RESIZEH, MWM_DECOR_MAXIMIZE = 4, 64


class WindowsOnScreen(x11_session.ProgramPerClass):
    """Facts read once the program has started on a screen of one size; subclassed below."""

    @classmethod
    def prepare_session(cls):
        cls.session.start_program()
        cls.facts = cls.session.windows()
        cls.overlay, cls.panel = cls.session.overlay(), cls.session.panel()

    def test_overlay_is_override_redirect_square_at_its_place(self):
        left, top, side = SCREENS[self.screen]["overlay"]
        self.assertEqual(self.overlay["rect"], [left, top, side, side])
        self.assertTrue(self.overlay["override_redirect"])
        self.assertEqual(self.overlay["class"], ["reruzere", "Reruzere"])
        self.assertEqual(self.overlay["depth"], 32 if self.facts["argb_visual"] else 24)

    def test_panel_is_fixed_size_managed_window_at_its_place(self):
        width, height = self.screen
        self.assertEqual(self.panel["rect"], [width // 2 + 40, height // 2 - 169, *x11_session.PANEL_CLIENT])
        self.assertFalse(self.panel["override_redirect"])
        self.assertEqual(self.panel["class"], ["reruzere", "Reruzere"])
        hints = self.panel["size_hints"]
        self.assertIsNotNone(hints, "no WM_NORMAL_HINTS")
        self.assertEqual(hints["flags"] & (P_MIN_SIZE | P_MAX_SIZE), P_MIN_SIZE | P_MAX_SIZE)
        self.assertEqual(hints["min"], list(x11_session.PANEL_CLIENT))
        self.assertEqual(hints["max"], list(x11_session.PANEL_CLIENT))
        self.assertIn("WM_DELETE_WINDOW", self.panel["protocols"])
        self.assertEqual(self.panel["icon_size"], ICON_SIZE)

    def test_panel_frame_offers_no_maximise_or_resize(self):
        flags, functions, decorations = self.panel["motif_hints"][:3]
        self.assertEqual(flags & (MWM_HINTS_FUNCTIONS | MWM_HINTS_DECORATIONS),
                         MWM_HINTS_FUNCTIONS | MWM_HINTS_DECORATIONS)
        for name, value, bit, wanted in (("close function", functions, MWM_FUNC_CLOSE, True),
                                         ("maximise function", functions, MWM_FUNC_MAXIMIZE, False),
                                         ("resize function", functions, MWM_FUNC_RESIZE, False),
                                         ("maximise button", decorations, MWM_DECOR_MAXIMIZE, False),
                                         ("resize handles", decorations, MWM_DECOR_RESIZEH, False)):
            with self.subTest(name):
                self.assertEqual(bool(value & bit), wanted)

    def test_overlay_lies_above_panel(self):
        order = [w["name"] for w in self.facts["windows"]]
        self.assertLess(order.index("Form1"), order.index("Control Panel"), f"stacking, topmost first: {order}")


for _screen in SCREEN_SIZES:
    _name = "WindowsAt%dx%d" % _screen
    globals()[_name] = type(_name, (WindowsOnScreen, unittest.TestCase), {"screen": _screen})


class Ending(unittest.TestCase):
    def test_close_request_to_either_window_ends_program_with_code_0(self):
        for name in ("Form1", "Control Panel"):
            with self.subTest(window=name):
                session = x11_session.Session(1280, 1024)
                try:
                    session.start_program()
                    session.close(session.named(name))
                    self.assertEqual(session.wait_program_exit(), 0)
                finally:
                    session.stop()

    def test_wayland_variable_alone_brings_no_xwayland_warning(self):
        session = x11_session.Session(640, 480)
        try:
            session.start_program(env=dict(session.env, WAYLAND_DISPLAY="wayland-0"))
            session.close(session.panel())
            self.assertEqual(session.wait_program_exit(), 0)
            self.assertEqual(session.read_log("program"), "")
        finally:
            session.stop()

    def test_without_any_font_says_so_in_one_sentence_and_fails(self):
        session = x11_session.Session(640, 480)
        try:
            empty = os.path.join(session.dir, "fonts.conf")
            with open(empty, "w") as config:
                config.write('<?xml version="1.0"?>\n<fontconfig></fontconfig>\n')
            env = dict(session.env, FONTCONFIG_FILE=empty)
            done = subprocess.run(x11_session.config.command(x11_session.config.exe), env=env,
                                  stdin=subprocess.DEVNULL, capture_output=True,
                                  timeout=x11_session.EXIT_TIMEOUT)
            self.assertEqual(done.returncode, 1, done.stderr.decode(errors="replace"))
            lines = done.stderr.decode().splitlines()
            self.assertEqual(len(lines), 1, lines)
            self.assertRegex(lines[0], r"^reruzere: no font can be found")
        finally:
            session.stop()

    def test_help_and_a_wrong_option_say_so_and_start_nothing(self):
        # No display is needed for either: nothing is opened.
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        for args, code in ((["--help"], 0), (["--colour", "red"], 2), (["--measure", "--log"], 2)):
            with self.subTest(args=args):
                done = subprocess.run(x11_session.config.command(x11_session.config.exe) + args, env=env,
                                      stdin=subprocess.DEVNULL, capture_output=True,
                                      timeout=x11_session.EXIT_TIMEOUT)
                self.assertEqual(done.returncode, code)
                usage, said = (done.stdout, done.stderr) if code == 0 else (done.stderr, done.stdout)
                self.assertEqual(said, b"")
                text = usage.decode()
                if code:
                    first = text.splitlines()[0]
                    self.assertIn(first, ("reruzere: unknown option --colour", "reruzere: --log needs a value"))
                    text = text.split("\n", 1)[1]
                self.assertTrue(text.startswith("usage: reruzere "), text)
                self.assertIn("--measure", text)

    def test_without_usable_display_says_so_and_fails(self):
        # A display that no server answers (as one that has gone), and none named at all.
        with x11_session.UnansweredDisplay() as unanswered:
            for display in (unanswered, None):
                env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
                if display:
                    env["DISPLAY"] = display
                with self.subTest(display=display):
                    done = subprocess.run(x11_session.config.command(x11_session.config.exe), env=env,
                                          stdin=subprocess.DEVNULL, capture_output=True,
                                          timeout=x11_session.EXIT_TIMEOUT)
                    self.assertGreater(done.returncode, 0)
                    self.assertEqual(done.stderr.decode(), f'reruzere: cannot open the X display "{display or ""}"\n')
                    self.assertEqual(done.stdout, b"")

if __name__ == "__main__":
    x11_session.main()
