"""What the Collimation window's caption says ("Collimation: 1.4 px at 4 o'clock"), and what it
must say of a star whose shadow lies (dx, dy) px from the disc's centre. Shared by the Wine and
the X11 tests."""

import math
import re

# How close the measured offset must come to the truth, in px.
TOLERANCE = 0.3
_CAPTION = re.compile(r"Collimation: (\d+\.\d) px(?: at (\d+) o'clock)?$")


def reading(caption):
    """(px, hour) from the caption, or None when it gives no offset."""
    found = _CAPTION.match(caption or "")
    return found and (float(found.group(1)), int(found.group(2) or 0))


def clock_hour(dx, dy):
    """The hour the offset points at: 12 up, 3 right, the screen's y growing downward."""
    hour = round(math.degrees(math.atan2(dx, -dy)) / 30)
    return hour + 12 if hour <= 0 else hour


def agrees(caption, dx, dy):
    """Whether the caption gives the offset within the tolerance, and its hour."""
    found = reading(caption)
    return bool(found) and abs(found[0] - math.hypot(dx, dy)) <= TOLERANCE and found[1] == clock_hour(dx, dy)
