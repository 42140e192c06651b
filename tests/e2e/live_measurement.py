"""The Collimation window's end-to-end checks, the same for the Windows program under Wine and the
native one: a synthetic star of known offset (the X11 probe's donut window, which lies on the same
X display under either) beneath the overlay's circles; F2 on the panel opens the window, whose
caption ("Collimation: 1.4 px at 4 o'clock") gives the offset measured, the same with the outer
circle laid on the star's edge as clear of it; it follows the shadow when it moves; F2 hides the
window again and the readings stop."""

import math
import os
import re
import subprocess
import time

from harness import cpu_seconds, wait_until
from overlay_geometry import OUTER_SIZE, SCREENS, inside
from test_behaviours import OUTER_GROW

# How close the measured offset must come to the truth, in px.
TOLERANCE = 0.3
START, MOVED = (2.0, -1.5), (-3.0, 0.5)  # the shadow's offsets from the disc's centre
DONUT_SIDE = 190  # the donut's disc radius is 0.4 of it: 76, where the outer circle's outline lies
WINDOW_TIMEOUT = 10
MEASURE_TIMEOUT = 15  # two seconds of readings for the median, with room for a slow machine
INNER_SHRINK = (216 + 8, 112 + 28)  # UpDown2's lower arrow
# The Collimation window's picture of what it reads, in its client area.
PICTURE = (8, 8, 256, 256)
# The middle of its More >> (<< Less) button, in its client area; its width with More.
MORE_BUTTON = (228, 379)
WIDE = 544
# Two pictures of the same scene may differ this much in this share of their pixels (the circles'
# outlines, filled from around them where they cannot be left out).
PICTURE_LEVELS, PICTURE_SHARE = 48, 0.03
# The program's CPU time over this long, shown and then hidden: the idle program's own timer goes
# on while hidden, the readings and measurements must not.
CPU_SECONDS = 2.0
_CAPTION = re.compile(r"Collimation: (\d+\.\d) px(?: at (\d+) o'clock)?$")


def reading(caption):
    """(px, hour) from the caption, or None when it gives no offset."""
    found = _CAPTION.match(caption or "")
    return found and (float(found.group(1)), int(found.group(2) or 0))


def area_read(screen):
    """The screen area the Collimation window reads at start-up: the outer circle's shape with a
    quarter of its size around it, as (left, top, width, height)."""
    expected = SCREENS[screen]
    left, top = expected["overlay"][0] + expected["outer"][0], expected["overlay"][1] + expected["outer"][1]
    width, height = OUTER_SIZE
    return (left - width // 4, top - height // 4, width + 2 * (width // 4), height + 2 * (height // 4))


def overlap(a, b):
    """The area two rectangles (left, top, width, height) share, in pixels."""
    width = min(a[0] + a[2], b[0] + b[2]) - max(a[0], b[0])
    height = min(a[1] + a[3], b[1] + b[3]) - max(a[1], b[1])
    return max(0, width) * max(0, height)


def picture_changes(before, after, hidden):
    """How the picture shown changed from `before` to `after`: the share of its pixels that became
    brighter by more than PICTURE_LEVELS, and the share that changed so much outside `hidden`
    (left, top, width, height in the picture), where the system may have had to fill it in."""
    count = before.width * before.height
    brighter = beside = 0
    for y in range(before.height):
        for x in range(before.width):
            a, b = before.pixel(x, y), after.pixel(x, y)
            brighter += max(b[c] - a[c] for c in range(3)) > PICTURE_LEVELS
            beside += (not inside(hidden, (x, y))) and max(abs(b[c] - a[c]) for c in range(3)) > PICTURE_LEVELS
    return brighter / count, beside / count


def clock_hour(dx, dy):
    """The hour the offset points at: 12 up, 3 right, the screen's y growing downward."""
    hour = round(math.degrees(math.atan2(dx, -dy)) / 30)
    return hour + 12 if hour <= 0 else hour


def agrees(caption, dx, dy):
    """Whether the caption gives the offset within the tolerance, and its hour."""
    found = reading(caption)
    return bool(found) and abs(found[0] - math.hypot(dx, dy)) <= TOLERANCE and found[1] == clock_hour(dx, dy)


class DonutWindow:
    """The X11 probe's window showing a star whose shadow lies (dx, dy) px from the disc's centre,
    beneath every window, its disc centred at `centre`; a line on its input moves the shadow."""

    def __init__(self, probe_command, env, folder, processes, centre, offset):
        self.left, self.top = centre[0] - DONUT_SIDE // 2, centre[1] - DONUT_SIDE // 2
        self.log = os.path.join(folder, "donut.txt")
        with open(self.log, "wb") as out:
            self.process = subprocess.Popen(
                [*probe_command, "donut", str(self.left), str(self.top), str(DONUT_SIDE), str(DONUT_SIDE),
                 *(str(v) for v in offset)], env=env, stdin=subprocess.PIPE, stdout=out, stderr=subprocess.DEVNULL)
        processes.append(self.process)
        self.shown = 0
        self.wait_shown()

    def wait_shown(self):
        self.shown += 1
        wait_until(lambda: self.readies() >= self.shown, WINDOW_TIMEOUT, "the donut on screen")

    def readies(self):
        with open(self.log, errors="replace") as log:
            return log.read().split().count("ready")

    def move_shadow(self, dx, dy):
        self.process.stdin.write(f"{dx} {dy}\n".encode())
        self.process.stdin.flush()
        self.wait_shown()


class Readings:
    """What the mixins below share. The class says how to read the Collimation window's caption
    (None while it is hidden), press F2 on the panel, click a point of the panel, and which
    process the program is."""

    def caption_agrees(self, dx, dy):
        """Waits until the window's caption gives that offset; returns the caption."""
        try:
            return wait_until(lambda: agrees(self.collimation_caption(), dx, dy) and self.collimation_caption(),
                              MEASURE_TIMEOUT, f"the caption to give ({dx}, {dy})")
        except TimeoutError:
            self.fail(f"the caption says {self.collimation_caption()!r}, the star's offset is ({dx}, {dy})")

    def cpu_over(self, seconds):
        before = cpu_seconds(self.program_pid())
        time.sleep(seconds)
        return cpu_seconds(self.program_pid()) - before



class LiveMeasurement(Readings):
    """Mixed into a platform's test class (before unittest.TestCase) whose session runs the
    program with its panel moved clear of the star and a DonutWindow `donut` at START beneath the
    circles."""

    def test_f2_opens_the_window_that_measures_the_star_and_hides_it_again(self):
        self.assertIsNone(self.collimation_caption())
        self.press_f2()
        wait_until(lambda: self.collimation_caption() is not None, WINDOW_TIMEOUT, "the Collimation window")
        # The outer circle's outline lies on the star's edge: the result is the star's own.
        on_edge = reading(self.caption_agrees(*START))
        # Grown clear of the edge, the outer circle leaves the result as it was.
        self.click_panel(OUTER_GROW)
        self.click_panel(OUTER_GROW)
        clear = reading(self.caption_agrees(*START))
        self.assertLessEqual(abs(on_edge[0] - clear[0]), TOLERANCE)

        self.donut.move_shadow(*MOVED)
        self.caption_agrees(*MOVED)

        shown = self.cpu_over(CPU_SECONDS)
        self.press_f2()
        wait_until(lambda: self.collimation_caption() is None, WINDOW_TIMEOUT, "the Collimation window to hide")
        time.sleep(0.5)  # the key's own events handled
        hidden = self.cpu_over(CPU_SECONDS)
        self.assertLess(3 * hidden, shown, f"CPU seconds: {shown:.3f} shown, {hidden:.3f} hidden")


class StartUpLayout(Readings):
    """Mixed into a platform's test class (before unittest.TestCase) whose session runs the
    program as a new user finds it: every window where it opened, the panel over part of the
    area read, and a DonutWindow `donut` at START centred beneath the circles. Beyond what
    Readings asks, the class gives the panel's outer rectangle on the screen (panel_rect) and the
    Collimation window's client area's corner (collimation_corner), both as (left, top, width,
    height), moves the panel's outer corner (move_panel), and takes a screenshot (screenshot)."""

    def shown_picture(self):
        left, top = self.collimation_corner()
        return self.screenshot().crop(left + PICTURE[0], top + PICTURE[1], PICTURE[2], PICTURE[3])

    def test_with_the_panel_where_it_opened_the_star_is_measured_and_shown_without_it(self):
        area = area_read(self.screen)
        panel = self.panel_rect()
        share = overlap(panel, area) / (area[2] * area[3])
        self.assertGreater(share, 2 * PICTURE_SHARE, f"the panel {panel} opens clear of the area read {area}")
        self.press_f2()
        wait_until(lambda: self.collimation_caption() is not None, WINDOW_TIMEOUT, "the Collimation window")
        self.caption_agrees(*START)
        # The inner circle shrunk onto the shadow's edge with the panel's arrow, as a user would.
        for _ in range(8):
            self.click_panel(INNER_SHRINK)
        self.caption_agrees(*START)
        with_panel = self.shown_picture()

        # The same scene with the panel moved to the screen's corner, clear of the area: the
        # picture shown stays the same beside where the panel lay, and where it lay the panel's
        # face does not show (the scene as read beneath it, or filled in where it cannot be).
        self.move_panel(10, 10)
        wait_until(lambda: overlap(self.panel_rect(), area) == 0, WINDOW_TIMEOUT, "the panel to move")
        time.sleep(1)  # ten readings
        without_panel = self.shown_picture()
        # The picture is the area scaled to fit, centred.
        scale = min(PICTURE[2] / area[2], PICTURE[3] / area[3])
        at = ((PICTURE[2] - int(area[2] * scale)) // 2, (PICTURE[3] - int(area[3] * scale)) // 2)
        hidden = [at[0] + int((panel[0] - area[0]) * scale) - 2, at[1] + int((panel[1] - area[1]) * scale) - 2,
                  int(panel[2] * scale) + 4, int(panel[3] * scale) + 4]
        brighter, beside = picture_changes(without_panel, with_panel, hidden)
        self.assertLess(brighter, PICTURE_SHARE, "the panel's face in the picture shown")
        self.assertLess(beside, PICTURE_SHARE, "the picture shown changed beside the panel when it moved away")
        self.press_f2()
        wait_until(lambda: self.collimation_caption() is None, WINDOW_TIMEOUT, "the Collimation window to hide")

    def test_more_widens_the_window_off_the_circles_and_the_panel_and_measuring_goes_on(self):
        # 1280 x 1024: no room beside the area read for the wide window, but beside the circles.
        area = area_read(self.screen)
        star = (area[0] + area[2] // 6, area[1] + area[3] // 6, area[2] * 2 // 3, area[3] * 2 // 3)
        self.press_f2()
        wait_until(lambda: self.collimation_caption() is not None, WINDOW_TIMEOUT, "the Collimation window")
        self.caption_agrees(*START)

        def click_more():
            left, top = self.collimation_corner()
            self.session.quick_click(left + MORE_BUTTON[0], top + MORE_BUTTON[1])

        click_more()
        wide = wait_until(lambda: (r := self.collimation_rect())[2] >= WIDE and r, WINDOW_TIMEOUT, "More to widen it")
        self.assertEqual(overlap(wide, star), 0, f"the wide window {wide} over the circles {star}")
        self.assertEqual(overlap(wide, self.panel_rect()), 0, f"the wide window {wide} over the panel")
        self.caption_agrees(*START)
        click_more()  # << Less
        wait_until(lambda: self.collimation_rect()[2] < WIDE, WINDOW_TIMEOUT, "Less to narrow it")
        # Closed, as F2 would need the panel to take the keyboard again.
        self.close_collimation()
        wait_until(lambda: self.collimation_caption() is None, WINDOW_TIMEOUT, "the Collimation window to hide")
