"""Guided sessions of the native program as a new user has them: started with --measure --log, every
window where it opened (the panel over part of the area read), the keyboard where the program left
it, a telescope in code under the circles (guided_session.py), and the user driving the Collimation
window by keys and clicks. Each row ends "Collimated" within MAX_ROW_INSTRUCTIONS, or with the
warning that the screws no longer respond as learned, and the true offset never grows past 1.5
times where it started. Each row prints its instruction count."""

import math
import os
import sys
import time
import unittest

sys.dont_write_bytecode = True  # leave no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from test_collimation import SCREEN, client_rect, collimation_caption, collimation_window, donut_on_sky  # noqa: E402
import x11_session  # noqa: E402
from guided_session import STEP_TIMEOUT, SEEING_INTERVAL, Telescope, last_line  # noqa: E402
from harness import wait_until  # noqa: E402
from live_measurement import WINDOW_TIMEOUT  # noqa: E402

MAX_ROW_INSTRUCTIONS = 10
# Points of the Collimation window's client area, the guidance shown.
LEARN, DONE, MORE = (272 + 8 + 48, 246 + 11), (272 + 108 + 30, 246 + 11), (8 + 256 - 36, 368 + 11)


class Row(x11_session.ProgramPerClass):
    """One session; `start` is how the user starts the guidance, `forget_first` leaves the first turn
    undone, `turn_camera_after_learning` turns the camera a quarter turn once learning is over."""

    screen = SCREEN
    forget_first = False
    turn_camera_after_learning = False

    @classmethod
    def prepare_session(cls):
        donut_on_sky(cls)
        session = cls.session
        cls.log = os.path.join(session.dir, "session.csv")
        session.start_program(args=["--measure", "--log", cls.log], settle=False)
        window = wait_until(lambda: collimation_window(session), WINDOW_TIMEOUT, "the Collimation window")
        cls.corner = client_rect(session, window)[:2]

    def click(self, point):
        self.session.quick_click(self.corner[0] + point[0], self.corner[1] + point[1])

    def twinkle_until(self, telescope, done, what):
        deadline = time.monotonic() + STEP_TIMEOUT
        line = None
        while time.monotonic() < deadline:
            self.donut.move_shadow(*telescope.look())
            self.worst = max(self.worst, math.hypot(*telescope.offset()))
            line = last_line(self.log)
            if line and done(line):
                return line
            time.sleep(SEEING_INTERVAL)
        self.fail(f"no {what} within {STEP_TIMEOUT} s: the log's last state is {line and line['state']!r}")

    def test_the_session(self):
        telescope = Telescope()
        start = self.worst = math.hypot(*telescope.offset())
        self.twinkle_until(telescope, lambda line: line["state"] == "measuring", "reading")
        self.start()
        instructions = learning_turns = 0
        forgotten = not self.forget_first
        larger = None
        while True:
            line = self.twinkle_until(telescope, lambda line: line["screw"] or line["state"] in ("collimated", "measuring"),
                                      "instruction, collimation or warning")
            caption = collimation_caption(self.session) or ""
            if line["state"] in ("collimated", "measuring"):
                break
            screw, turns = int(line["screw"]), float(line["turns"])
            if line["state"] == "learning":
                learning_turns += 1
                if forgotten and larger is None and self.forget_first:
                    larger = (screw, turns)
            else:
                instructions += 1
                self.assertIn(f", screw {screw}: ", caption)
                self.assertLessEqual(instructions, MAX_ROW_INSTRUCTIONS, "not collimated within the instructions allowed")
            if not forgotten:
                forgotten = True  # Enter without touching the screw
            else:
                telescope.turn(screw, turns)
            if self.turn_camera_after_learning and instructions == 1:
                telescope.turn_camera(90)
            self.session.key("Return")
            self.twinkle_until(telescope, lambda line: not line["screw"], "Done taken")
        name = type(self).__name__
        print(f"{name}: {line['state']} after {learning_turns} learning turns and {instructions} instructions, "
              f"true offset {math.hypot(*telescope.offset()):.2f} px, at most {self.worst:.2f} px from {start:.2f} px",
              flush=True)
        if self.forget_first:
            self.assertEqual(larger, (1, 0.25), "the forgotten turn is asked again as a quarter turn of screw 1")
        # The warning ends the guidance: the log says "measuring" with what was learned kept.
        self.assertEqual(line["state"], "measuring" if self.turn_camera_after_learning else "collimated")
        self.assertLessEqual(self.worst, 1.5 * start)


class Plain(Row, unittest.TestCase):
    def start(self):
        self.session.key("alt+l")


class Clicks(Row, unittest.TestCase):
    def start(self):
        self.click(LEARN)


class MoreFirst(Row, unittest.TestCase):
    def start(self):
        # Less, then More >> again by a click: the button keeps the focus, as the user left it.
        self.click(MORE)
        time.sleep(0.3)
        self.click(MORE)
        self.session.key("alt+l")


class ForgottenTurn(Row, unittest.TestCase):
    forget_first = True

    def start(self):
        self.session.key("alt+l")


class CameraTurned(Row, unittest.TestCase):
    turn_camera_after_learning = True

    def start(self):
        self.session.key("alt+l")


if __name__ == "__main__":
    x11_session.main()
