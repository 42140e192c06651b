"""The guided session end to end, the same for the Windows program under Wine and the native one:
the X11 probe's synthetic star beneath the overlay's circles follows a telescope in code, and the
test is its user: Alt+L to learn the screws, each turn asked for made on the telescope, Enter for
Done, the session followed through --log, until the log says "collimated"."""

import csv
import math
import random
import time

from live_measurement import TOLERANCE

# A step (a hold, a turn judged, the next instruction) is two seconds of steady readings; the
# whole session is learning three screws and at most MAX_INSTRUCTIONS instructions. The rule of
# eight instructions is held by the simulated telescopes' table (tests/measure), over readings of
# known noise; here the readings are the screen's, and under Wine (which reads our outlines with
# the star, so they are missing data) a session was seen to need nine: the bound catches a session
# that does not converge.
STEP_TIMEOUT = 20
MAX_INSTRUCTIONS = 12
GOAL = 0.5  # px, the window's default
SEEING_INTERVAL = 0.25  # s between two of the star's jitters
# A point of the goal entry in the Collimation window's client area, shown with More.
GOAL_ENTRY = (272 + 8 + 32 + 20, 277 + 10)


class Telescope:
    """The shadow's offset as the camera (here the screen) sees it: base + sum of turns_i * r_i in the
    telescope's own frame, the camera turned by `camera_deg` and mirrored; each look adds seeing."""

    def __init__(self, base=(4, -3), screw_deg=(-90, 30, 150), strength=(8, 5, 11), camera_deg=37, mirrored=True,
                 seeing=0.15, seed=3):
        self.camera_deg, self.mirrored, self.seeing = camera_deg, mirrored, seeing
        self.base = self.to_image(base)
        self.responses = [self.to_image((s * math.cos(math.radians(a)), s * math.sin(math.radians(a))))
                          for a, s in zip(screw_deg, strength)]
        self.turned = [0.0, 0.0, 0.0]
        self.random = random.Random(seed)

    def to_image(self, v):
        x, y = (-v[0], v[1]) if self.mirrored else v
        a = math.radians(self.camera_deg)
        return (math.cos(a) * x - math.sin(a) * y, math.sin(a) * x + math.cos(a) * y)

    def offset(self):
        dx = self.base[0] + sum(t * r[0] for t, r in zip(self.turned, self.responses))
        dy = self.base[1] + sum(t * r[1] for t, r in zip(self.turned, self.responses))
        return dx, dy

    def look(self):
        dx, dy = self.offset()
        return round(dx + self.random.gauss(0, self.seeing), 3), round(dy + self.random.gauss(0, self.seeing), 3)

    def turn(self, screw, turns):
        self.turned[screw - 1] += turns

    def turn_camera(self, degrees):
        """The camera turned about its axis: everything it sees turns with it."""
        self.camera_deg += degrees
        self.base, self.responses = self.rotated(self.base, degrees), [self.rotated(r, degrees) for r in self.responses]

    @staticmethod
    def rotated(v, degrees):
        a = math.radians(degrees)
        return (math.cos(a) * v[0] - math.sin(a) * v[1], math.sin(a) * v[0] + math.cos(a) * v[1])


def last_line(path):
    """The log's last whole line, by its header's names; None before the first."""
    with open(path, newline="") as log:
        text = log.read()
    lines = text[:text.rfind("\n") + 1].splitlines()
    rows = list(csv.DictReader(lines))
    return rows[-1] if rows else None


class GuidedSession:
    """Mixed into a platform's test class (before unittest.TestCase) whose session runs the program
    with --measure --log `log` (a path here), the panel moved clear of the star, a DonutWindow
    `donut` beneath the circles, and the keyboard in the Collimation window's goal entry. The class
    types keys (key, xdotool's names) and reads the window's caption (collimation_caption)."""

    def follow(self, telescope, done, what):
        """Lets the star twinkle until done(the log's last line) is true; returns that line."""
        deadline = time.monotonic() + STEP_TIMEOUT
        line = None
        while time.monotonic() < deadline:
            self.donut.move_shadow(*telescope.look())
            line = last_line(self.log)
            if line and done(line):
                return line
            time.sleep(SEEING_INTERVAL)
        state = line and line["state"]
        hint = " (does it ask for the star, which stands still, to be brought back?)" if state == "waiting" else ""
        self.fail(f"no {what} within {STEP_TIMEOUT} s: the log's last state is {state!r}{hint}")

    def test_learns_the_screws_and_guides_to_collimation_through_the_keyboard(self):
        telescope = Telescope()
        user = random.Random(5)  # how far off the turns asked for the user's hand goes
        self.follow(telescope, lambda line: line["state"] == "measuring", "reading")
        self.key("alt+l")
        learning_turns = instructions = 0
        started = time.monotonic()
        while True:
            line = self.follow(telescope, lambda line: line["screw"] or line["state"] == "collimated",
                               "instruction or collimation")
            if line["state"] == "collimated":
                break
            screw, turns = int(line["screw"]), float(line["turns"])
            self.assertLessEqual(abs(turns), 1.0)
            if line["state"] == "learning":
                learning_turns += 1
                self.assertEqual(instructions, 0, "learning again after guiding")
            else:
                self.assertEqual(line["state"], "guiding")
                instructions += 1
                self.assertIn(f", screw {screw}: ", self.collimation_caption() or "")
                self.assertLessEqual(instructions, MAX_INSTRUCTIONS, "not collimated within the instructions allowed")
            telescope.turn(screw, turns * (1 + user.uniform(-0.25, 0.25)))
            self.key("Return")
            # Done holds the star for a new steady offset: no turn is asked for until then.
            self.follow(telescope, lambda line: not line["screw"], "Done taken")
        print(f"collimated after {learning_turns} learning turns and {instructions} instructions, "
              f"{time.monotonic() - started:.0f} s", flush=True)
        self.assertGreaterEqual(learning_turns, 3)
        self.assertGreaterEqual(instructions, 1)
        dx, dy = telescope.offset()
        self.assertLess(math.hypot(dx, dy), GOAL + TOLERANCE, "collimated by the window, not by the telescope")
