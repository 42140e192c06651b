"""The table of guided sessions, the same for the Windows program under Wine and the native one, as a
new user has them: started with --measure --log, every window where it opened (the panel over part
of the area read), the keyboard where the program left it, a telescope in code under the circles
(guided_session.py), and the user driving the Collimation window by keys and clicks. Each row ends
"Collimated" within MAX_ROW_INSTRUCTIONS, or with the warning that the screws no longer respond as
learned (which ends the guidance: the headless tests read its words), and the true offset never
grows past 1.5 times where it started. Each row prints its instruction count."""

import math
import time
import unittest

from guided_session import STEP_TIMEOUT, SEEING_INTERVAL, Telescope, last_line

MAX_ROW_INSTRUCTIONS = 10
# Points of the Collimation window's client area, the guidance shown.
LEARN, MORE, PICTURE_MIDDLE = (272 + 8 + 48, 246 + 11), (8 + 256 - 36, 368 + 11), (8 + 128, 8 + 128)
# The source's radio items (the screen, a folder), the folder's entry and Use.
SCREEN_ITEM, FOLDER_ITEM = (272 + 28, 4 + 24), (272 + 28, 4 + 42)
ADDRESS, USE = (272 + 8 + 60, 100 + 10), (272 + 8 + 228, 99 + 11)


class Row:
    """One session, mixed into a platform's test class (before unittest.TestCase) whose session runs
    the program with --measure --log `log` (a path here), every window where it opened, a
    DonutWindow `donut` beneath the circles; the class types keys (key, xdotool's names), clicks a
    point of the Collimation window's client area (click) and reads its caption
    (collimation_caption). `start` is how the user starts the guidance, `forget_first` leaves the
    first turn undone, `turn_camera_after_learning` turns the camera a quarter turn once the first
    instruction's turn is made."""

    forget_first = False
    turn_camera_after_learning = False
    step_timeout = STEP_TIMEOUT

    def activate(self):
        """A click on the window's picture, as a user gives a window the keyboard to type into it."""
        self.click(PICTURE_MIDDLE)

    def twinkle_until(self, telescope, done, what):
        deadline = time.monotonic() + self.step_timeout
        line = None
        while time.monotonic() < deadline:
            self.donut.move_shadow(*telescope.look())
            self.worst = max(self.worst, math.hypot(*telescope.offset()))
            line = last_line(self.log)
            if line and done(line):
                return line
            time.sleep(SEEING_INTERVAL)
        self.fail(f"no {what} within {self.step_timeout} s: the log's last state is {line and line['state']!r}")

    def test_the_session(self):
        telescope = Telescope()
        start = self.worst = math.hypot(*telescope.offset())
        self.twinkle_until(telescope, lambda line: line["state"] == "measuring", "reading")
        self.start()
        self.twinkle_until(telescope, lambda line: line["state"] != "measuring", "guidance started by the user")
        instructions = learning_turns = 0
        forgotten = not self.forget_first
        larger = None
        while True:
            line = self.twinkle_until(telescope, lambda line: line["screw"] or line["state"] in ("collimated", "measuring"),
                                      "instruction, collimation or warning")
            self.assertTrue(line["state"] != "measuring" or instructions > 0, "the guidance stopped while learning")
            caption = self.collimation_caption() or ""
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
            self.key("Return")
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


class Plain(Row):
    def start(self):
        self.activate()
        self.key("alt+l")


class Clicks(Row):
    def start(self):
        self.click(LEARN)


class MoreFirst(Row):
    def start(self):
        # Less, then More >> again by a click: the button keeps the focus, as the user left it.
        self.click(MORE)
        time.sleep(0.3)
        self.click(MORE)
        self.key("alt+l")


class SourceSwitch(Row):
    """A folder of frames chosen (one that does not exist yet), then the screen again, before learning."""

    def start(self):
        self.click(FOLDER_ITEM)
        self.click(ADDRESS)
        self.session.type_text("frames")
        self.click(USE)
        time.sleep(1)
        read = last_line(self.log)["time"]
        time.sleep(2)
        self.assertEqual(last_line(self.log)["time"], read, "frames read while the empty folder was the source")
        self.click(SCREEN_ITEM)
        self.activate()
        self.key("alt+l")


class ForgottenTurn(Row):
    forget_first = True

    def start(self):
        self.activate()
        self.key("alt+l")


class CameraTurned(Row):
    turn_camera_after_learning = True

    def start(self):
        self.activate()
        self.key("alt+l")


ROWS = (Plain, Clicks, MoreFirst, SourceSwitch, ForgottenTurn, CameraTurned)


def row_classes(platform_base, module):
    """One test class of each row on the platform, put into the module's names for unittest."""
    for row in ROWS:
        setattr(module, row.__name__,
                type(row.__name__, (row, platform_base, unittest.TestCase), {"__module__": module.__name__}))
