"""The loading-screen splash: the word KORVANE over a night arena, an armed car and the team colours.

Opaque RGB, 1024 x 512. Some regions are flat on purpose so a test can recognise the image by a few
pixels: see PROBES (also listed in assets/README.md).
"""

from . import lettering, raster
from .rng import Rng

WIDTH, HEIGHT = 1024, 512

SKY = (14, 18, 42)
SUNSET_BANDS = [(260, (24, 22, 60)), (280, (40, 26, 76)), (298, (62, 30, 88)), (314, (92, 36, 96))]
SUN = (255, 112, 84)
BUILDING_FAR = (30, 30, 70)
BUILDING_NEAR = (42, 44, 92)
WINDOW_LIT = (255, 206, 120)
GROUND = (22, 24, 48)
GRID = (70, 190, 255)
TITLE_TOP = (255, 208, 48)
TITLE_BOTTOM = (250, 122, 30)
OUTLINE = (12, 10, 26)
CAR_BODY = (102, 191, 255)
CAR_GLASS = (28, 40, 78)
CAR_TRIM = (240, 242, 250)
TYRE = (16, 16, 22)
HUB = (170, 176, 190)
LAUNCHER = (70, 76, 98)
POLE = (200, 204, 214)
TEAM_STRIP = [(102, 191, 255), (235, 150, 55), (0, 228, 48), (200, 122, 255)]

HORIZON = 330
STRIP_TOP = 488

TITLE_HEIGHT, TITLE_STROKE, TITLE_GAP, TITLE_SLANT = 140, 30, 14, 0.18
TITLE_TOP_Y = 46
TITLE_WIDTHS = {"K": 104, "O": 112, "R": 106, "V": 116, "A": 122, "N": 108, "E": 92}

# Pixels a test can check: (x, y, (r, g, b)); render() adds two inside the title.
FIXED_PROBES = [
    (20, 20, SKY),                     # sky, top-left corner area
    (1000, 120, SKY),                  # sky, right of the title
    (128, 500, TEAM_STRIP[0]),         # bottom strip, first quarter
    (384, 500, TEAM_STRIP[1]),
    (640, 500, TEAM_STRIP[2]),
    (896, 500, TEAM_STRIP[3]),         # bottom strip, last quarter
]


def _sky(canvas):
    canvas.fill_rect(0, 0, WIDTH, HORIZON, SKY)
    for top, colour in SUNSET_BANDS:
        canvas.fill_rect(0, top, WIDTH, HORIZON, colour)


def _sun(canvas):
    """A striped half sun sitting on the horizon."""
    cx, r = WIDTH / 2, 104
    disc = raster.circle(cx, HORIZON, r).intersect(raster.box(cx - r, HORIZON - r, cx + r, HORIZON - 2))
    gaps = [raster.box(cx - r, HORIZON - top, cx + r, HORIZON - top + size)
            for top, size in ((74, 3), (58, 4), (43, 5), (29, 6))]
    canvas.fill(disc.subtract(gaps[0].union(*gaps[1:])), SUN)


def _skyline(canvas):
    rng = Rng(0x4B4F5256)
    for colour, height_range, lit_chance in ((BUILDING_FAR, (40, 120), 0.10),
                                             (BUILDING_NEAR, (20, 70), 0.18)):
        x = -rng.integer(0, 30)
        while x < WIDTH:
            w = rng.integer(28, 74)
            centre = abs(x + w / 2 - WIDTH / 2) / (WIDTH / 2)
            h = int(rng.integer(*height_range) * (0.35 + 0.65 * centre))
            top = HORIZON - h
            canvas.fill_rect(x, top, x + w, HORIZON, colour)
            for wy in range(top + 8, HORIZON - 8, 12):
                for wx in range(x + 6, x + w - 8, 10):
                    if rng.uniform() < lit_chance:
                        canvas.fill_rect(wx, wy, wx + 4, wy + 6, WINDOW_LIT)
            x += w + rng.integer(2, 14)


def _arena_floor(canvas):
    """Ground plane with a perspective grid converging on the horizon's centre. Lines thinner than
    a few pixels apart fade out towards the horizon instead of shimmering."""
    canvas.fill_rect(0, HORIZON, WIDTH, STRIP_TOP, GROUND)
    vx = WIDTH / 2
    lane = 0.5      # across: lines at x - vx = lane * k * (y - horizon)
    depth = 620.0   # along: lines where depth / (y - horizon) is a whole number
    half_line = 0.6
    for y in range(HORIZON + 1, STRIP_TOP):
        dy = (y + 0.5) - HORIZON
        z = depth / dy
        row_spacing = dy * dy / depth
        row_dist = abs(z - round(z)) * row_spacing
        row_cov = min(1.0, max(0.0, half_line + 0.5 - row_dist)) * _fade(row_spacing, 4.0, 12.0)
        col_spacing = lane * dy
        col_fade = _fade(col_spacing, 10.0, 20.0)
        for x in range(WIDTH):
            u = ((x + 0.5) - vx) / col_spacing
            col_dist = abs(u - round(u)) * col_spacing
            col_cov = min(1.0, max(0.0, half_line + 0.5 - col_dist)) * col_fade
            cov = max(row_cov, col_cov)
            if cov > 0.0:
                canvas.blend(x, y, GRID, cov * 0.6)


def _fade(spacing, hidden_below, full_from):
    return min(1.0, max(0.0, (spacing - hidden_below) / (full_from - hidden_below)))


def _flag(canvas, x, ground_y, colour):
    canvas.paint(raster.box(x - 2, ground_y - 96, x + 2, ground_y), [(2.0, OUTLINE), (0.0, POLE)])
    cloth = raster.polygon([(x + 2, ground_y - 94), (x + 54, ground_y - 80), (x + 2, ground_y - 62)])
    canvas.paint(cloth, [(2.0, OUTLINE), (0.0, colour)])


def _car(canvas, cx, base):
    """Side view of the armed car, facing right, wheels resting on `base`."""
    def p(x, y):
        return (cx + x, base + y)

    wheel_r = 27
    wheels = [p(-96, -wheel_r), p(98, -wheel_r)]
    body = raster.polygon([p(-152, -24), p(-150, -56), p(-104, -64), p(-64, -98), p(44, -98),
                           p(86, -66), p(146, -58), p(158, -40), p(154, -24)])
    arches = raster.circle(*wheels[0], wheel_r + 6).union(raster.circle(*wheels[1], wheel_r + 6))
    body = body.subtract(arches)
    launcher = raster.box(cx - 34, base - 112, cx + 22, base - 96, 4)
    tubes = [raster.bar(p(-20, -112), p(54, -142), 12), raster.bar(p(-26, -124), p(48, -154), 12)]
    for tube in tubes:
        canvas.paint(tube, [(3.0, OUTLINE), (0.0, LAUNCHER)])
    canvas.paint(launcher, [(3.0, OUTLINE), (0.0, LAUNCHER)])
    canvas.paint(body, [(3.0, OUTLINE), (0.0, CAR_BODY)])
    stripe = raster.box(cx - 146, base - 48, cx + 152, base - 42).intersect(body)
    canvas.fill(stripe, CAR_TRIM)
    windows = [raster.polygon([p(-56, -90), p(-10, -90), p(-10, -68), p(-84, -68)]),
               raster.polygon([p(-2, -90), p(40, -90), p(66, -68), p(-2, -68)])]
    for window in windows:
        canvas.fill(window, CAR_GLASS)
    canvas.fill(raster.circle(*p(148, -50), 5), WINDOW_LIT)
    for wx, wy in wheels:
        canvas.paint(raster.circle(wx, wy, wheel_r), [(2.0, OUTLINE), (0.0, TYRE)])
        canvas.fill(raster.circle(wx, wy, 12), HUB)
        canvas.fill(raster.circle(wx, wy, 4), TYRE)


def _team_strip(canvas):
    quarter = WIDTH // len(TEAM_STRIP)
    canvas.fill_rect(0, STRIP_TOP - 2, WIDTH, STRIP_TOP, OUTLINE)
    for i, colour in enumerate(TEAM_STRIP):
        canvas.fill_rect(i * quarter, STRIP_TOP, (i + 1) * quarter, HEIGHT, colour)


def _title(canvas):
    shape, width = lettering.word("KORVANE", TITLE_WIDTHS, TITLE_HEIGHT, TITLE_STROKE,
                                  TITLE_GAP, TITLE_SLANT)
    x0 = round((WIDTH - width) / 2)
    shape = shape.translate(x0, TITLE_TOP_Y)
    split = TITLE_TOP_Y + TITLE_HEIGHT // 2

    def fill(x, y):
        return TITLE_TOP if y < split else TITLE_BOTTOM

    canvas.paint(shape, [(7.0, OUTLINE), (0.0, fill)])
    # The K's stem stands at the title's left edge, slanted: its middle in the upper and lower half.
    stem_x = x0 + TITLE_STROKE / 2
    probes = []
    for y, colour in ((TITLE_TOP_Y + 35, TITLE_TOP), (TITLE_TOP_Y + 105, TITLE_BOTTOM)):
        x = int(stem_x + TITLE_SLANT * (TITLE_TOP_Y + TITLE_HEIGHT - (y + 0.5)))
        probes.append((x, y, colour))
    return probes


def render():
    """Returns the canvas and the probe pixels, each checked against the drawing."""
    canvas = raster.Canvas(WIDTH, HEIGHT, 3, SKY)
    _sky(canvas)
    _sun(canvas)
    _skyline(canvas)
    _arena_floor(canvas)
    _flag(canvas, 140, 474, TEAM_STRIP[1])
    _flag(canvas, 830, 474, TEAM_STRIP[2])
    _car(canvas, WIDTH // 2, 474)
    _team_strip(canvas)
    probes = FIXED_PROBES + _title(canvas)
    for x, y, colour in probes:
        if canvas.get(x, y) != colour:
            raise AssertionError("splash pixel (%d, %d) is %r, expected %r" % (x, y, canvas.get(x, y), colour))
    return canvas, probes
