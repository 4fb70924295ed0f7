"""The window icon: a round badge with the armed car seen from above, turret turned forward-right.

RGBA, 64 x 64, transparent outside the badge (the window icon must be 8-bit RGBA).
"""

import math

from . import raster

SIZE = 64

CLEAR = (0, 0, 0, 0)
RING = (235, 150, 55)
FIELD = (20, 28, 60)
OUTLINE = (8, 8, 18)
TYRE = (18, 18, 24)
TYRE_RIM = (130, 136, 156)
BODY = (102, 191, 255)
GLASS = (28, 44, 90)
TURRET = (60, 70, 96)
BARREL = (230, 232, 240)


def render():
    canvas = raster.Canvas(SIZE, SIZE, 4, CLEAR)
    c = SIZE / 2
    canvas.paint(raster.circle(c, c, 31.0), [(0.0, OUTLINE), (-1.5, RING), (-5.5, OUTLINE), (-7.0, FIELD)])

    cx, cy = c, c + 2
    for dx in (-11.5, 11.5):
        for dy in (-10.0, 11.0):
            canvas.paint(raster.box(cx + dx - 3.5, cy + dy - 5.5, cx + dx + 3.5, cy + dy + 5.5, 1.5),
                         [(1.0, TYRE_RIM), (0.0, TYRE)])
    canvas.paint(raster.box(cx - 9.5, cy - 19, cx + 9.5, cy + 18, 5.0), [(1.2, OUTLINE), (0.0, BODY)])
    canvas.fill(raster.box(cx - 7, cy - 12, cx + 7, cy - 7, 2.0), GLASS)
    canvas.fill(raster.box(cx - 6.5, cy + 11, cx + 6.5, cy + 14, 1.5), GLASS)

    angle = math.radians(-35.0)       # from straight ahead (up), clockwise
    tip = (cx + 20.0 * math.sin(-angle), cy + 2 - 20.0 * math.cos(angle))
    canvas.paint(raster.bar((cx, cy + 2), tip, 4.0), [(1.2, OUTLINE), (0.0, BARREL)])
    canvas.paint(raster.circle(cx, cy + 2, 6.0), [(1.2, OUTLINE), (0.0, TURRET)])
    return canvas
