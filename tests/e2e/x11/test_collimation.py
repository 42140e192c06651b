"""The Collimation window of the native program (the checks of live_measurement.py), closing it,
and --measure opening it at start."""

import os
import re
import shutil
import sys
import unittest

sys.dont_write_bytecode = True  # leave no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
import x11_session  # noqa: E402
from harness import wait_until  # noqa: E402
from live_measurement import START, WINDOW_TIMEOUT, DonutWindow, LiveMeasurement, StartUpLayout  # noqa: E402
from overlay_geometry import circles  # noqa: E402

SCREEN = (1280, 1024)
PANEL_CORNER = [10, 10]


def collimation_window(session):
    found = [w for w in session.windows()["windows"] if (w["name"] or "").startswith("Collimation")]
    return found[0] if found else None


def client_rect(session, window):
    """The program's own window's rectangle on the screen, inside any frame a window manager gave it."""
    info = session.x_command("xwininfo", "-id", str(window["client"])).decode()
    return [int(re.search(label + r":\s+(-?\d+)", info).group(1))
            for label in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")]


def collimation_caption(session):
    window = collimation_window(session)
    return window and window["name"]


def donut_on_sky(cls):
    """The probe's star under where the circles will lie, and the bare screen around it in its
    sky's colour, as if the camera's picture went on."""
    session = cls.session
    centre = tuple(round(c) for c in circles(SCREEN)[0][:2])
    cls.donut = DonutWindow(x11_session.config.command(x11_session.config.probe), session.env, session.dir,
                            session.processes, centre, START)
    sky = session.screenshot().pixel(cls.donut.left + 1, cls.donut.top + 1)
    session.x_command("xsetroot", "-solid", "#%02x%02x%02x" % sky)


class Collimation(LiveMeasurement, x11_session.ProgramPerClass, unittest.TestCase):
    screen = SCREEN

    @classmethod
    def prepare_session(cls):
        donut_on_sky(cls)
        session = cls.session
        session.start_program()
        # Out of the way of the star, as a user would put it.
        session.x_command("xdotool", "windowmove", str(session.panel()["id"]), *(str(v) for v in PANEL_CORNER))
        wait_until(lambda: session.panel()["rect"][:2] == PANEL_CORNER, WINDOW_TIMEOUT, "the panel to move")

    def collimation_caption(self):
        return collimation_caption(self.session)

    def click_panel(self, point):
        left, top = self.session.panel()["rect"][:2]
        self.session.quick_click(left + point[0], top + point[1])

    def press_f2(self):
        self.click_panel((5, 5))  # the panel takes the keyboard
        self.session.key("F2")

    def program_pid(self):
        return self.session.program.pid

    def test_closing_the_window_hides_it(self):
        self.press_f2()
        window = wait_until(lambda: collimation_window(self.session), WINDOW_TIMEOUT, "the Collimation window")
        self.session.close(window)
        wait_until(lambda: collimation_window(self.session) is None, WINDOW_TIMEOUT, "the Collimation window to hide")
        self.assertIsNone(self.session.program.poll(), "closing the Collimation window ended the program")


class AtStartUp(StartUpLayout, x11_session.ProgramPerClass, unittest.TestCase):
    """The program as it starts, the panel over part of the area read (see StartUpLayout)."""

    screen = SCREEN
    window_manager = False

    @classmethod
    def prepare_session(cls):
        donut_on_sky(cls)
        session = cls.session
        if cls.window_manager:
            session.start_openbox()
        session.start_program()
        if cls.window_manager:
            wait_until(lambda: (p := session.panel()) and p["client"] != p["id"], WINDOW_TIMEOUT,
                       "openbox to frame the panel")
            session.settle()

    collimation_caption = Collimation.collimation_caption
    press_f2 = Collimation.press_f2
    program_pid = Collimation.program_pid

    def click_panel(self, point):
        left, top = client_rect(self.session, self.session.panel())[:2]
        self.session.quick_click(left + point[0], top + point[1])

    def panel_rect(self):
        return self.session.panel()["rect"]

    def collimation_corner(self):
        return client_rect(self.session, collimation_window(self.session))[:2]

    def close_collimation(self):
        self.session.close(collimation_window(self.session))

    def collimation_rect(self):
        return client_rect(self.session, collimation_window(self.session))

    def move_panel(self, left, top):
        self.session.x_command("xdotool", "windowmove", str(self.session.panel()["client"]), str(left), str(top))

    def screenshot(self):
        return self.session.screenshot()


class AtStartUpUnderAWindowManager(AtStartUp):
    """The same with openbox framing the panel and the Collimation window."""

    window_manager = True


class MeasureOption(x11_session.ProgramPerClass, unittest.TestCase):
    screen = SCREEN

    def test_measure_option_opens_the_window_at_start(self):
        # The window's plot moves on with every reading, so the screen never stands still.
        self.session.start_program(args=["--measure"], settle=False)
        wait_until(lambda: collimation_caption(self.session), WINDOW_TIMEOUT, "the Collimation window")


class ItsModule(x11_session.ProgramPerClass, unittest.TestCase):
    """The window, with the measurement and the frame sources, is a module of its own that the
    program loads when the window is first opened."""

    screen = SCREEN
    click_panel = Collimation.click_panel
    press_f2 = Collimation.press_f2

    def modules(self):
        with open(f"/proc/{self.session.program.pid}/maps") as maps:
            return {os.path.basename(line.split()[-1]) for line in maps if re.search(r"/reruzere-[^/]*\.so$", line)}

    def test_loaded_when_the_window_first_opens(self):
        self.session.start_program()
        self.assertEqual(self.modules(), set(), "a run that has not measured holds a module")
        self.press_f2()
        wait_until(lambda: collimation_window(self.session), WINDOW_TIMEOUT, "the Collimation window")
        # The screen beneath the circles needs no folder or camera code.
        self.assertEqual(self.modules(), {"reruzere-collimation.so"})


class WithoutItsModule(x11_session.ProgramPerClass, unittest.TestCase):
    screen = SCREEN
    click_panel = Collimation.click_panel
    press_f2 = Collimation.press_f2

    def test_the_user_is_told_and_the_program_goes_on(self):
        alone = os.path.join(self.session.dir, "reruzere")
        shutil.copy(x11_session.config.exe, alone)
        self.session.start_program(exe=alone)
        self.press_f2()
        box = wait_until(lambda: self.session.named("Error"), WINDOW_TIMEOUT, "the error box")
        self.assertEqual(box["transient_for"], self.session.panel()["id"])
        self.session.key("Return")
        wait_until(lambda: self.session.named("Error") is None, WINDOW_TIMEOUT, "the error box to close")
        self.assertIsNone(collimation_window(self.session))
        self.assertIsNone(self.session.program.poll(), "the program ended")


if __name__ == "__main__":
    x11_session.main()
