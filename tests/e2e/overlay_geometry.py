"""Where the overlay and its circles stand on the screen at the screen sizes the tests use,
and the points on and around the circles' outlines that the tests look at."""

import math

# Screen size -> overlay's screen rectangle (left, top, side) and the circles' top-left
# corners in its client area.
SCREENS = {
    (1280, 1024): {"overlay": (179, 51, 921), "outer": (382, 384), "inner": (424, 424)},
    (1366, 768): {"overlay": (337, 38, 691), "outer": (267, 269), "inner": (309, 309)},
    (1680, 1050): {"overlay": (367, 52, 945), "outer": (394, 396), "inner": (436, 436)},
    (1920, 1080): {"overlay": (474, 54, 972), "outer": (408, 410), "inner": (450, 450)},
}
OUTER_SIZE, INNER_SIZE = (156, 153), (72, 73)
RED, LIME = (255, 0, 0), (0, 255, 0)


def ellipse(origin, corner, size):
    """The ideal curve of a circle shape drawn with a 3-pixel pen: the ellipse inscribed in
    the box (1, 1)-(W-1, H-1) of the shape placed at corner in a window whose client area
    starts at origin, in screen pixel coordinates. Returns (centre x, centre y, radius x,
    radius y)."""
    left, top = origin[0] + corner[0] + 1, origin[1] + corner[1] + 1
    right, bottom = origin[0] + corner[0] + size[0] - 1, origin[1] + corner[1] + size[1] - 1
    return ((left + right - 1) / 2, (top + bottom - 1) / 2, (right - left - 1) / 2, (bottom - top - 1) / 2)


def circles(screen):
    """The outer and inner circles' curves on a screen of that size at start-up."""
    expected = SCREENS[screen]
    origin = expected["overlay"][:2]
    return (ellipse(origin, expected["outer"], OUTER_SIZE), ellipse(origin, expected["inner"], INNER_SIZE))


def on_curve(curve, degrees, scale=1.0):
    """The pixel at that angle on the curve, or on the curve scaled about its centre."""
    cx, cy, rx, ry = curve
    angle = math.radians(degrees)
    return (round(cx + scale * rx * math.cos(angle)), round(cy + scale * ry * math.sin(angle)))


def inside(rect, point):
    """Whether the point lies in the rectangle (left, top, width, height)."""
    left, top, width, height = rect
    return left <= point[0] < left + width and top <= point[1] < top + height
