"""Block capitals for the title: K, O, R, V, A, N, E built from strokes, bowls and bars.

Each glyph is laid out in a box of its own width and the common height, top-left at (0, 0), and
clipped to that box so slanted strokes end in clean horizontal and vertical cuts.
"""

from . import raster


def _stroke(p, q, width, from_start=True):
    """The stroke p-q lengthened past q (and past p unless it branches off another stroke there),
    so the glyph's box, not the stroke, cuts its ends."""
    dx, dy = q[0] - p[0], q[1] - p[1]
    amount = 0.35
    start = (p[0] - dx * amount, p[1] - dy * amount) if from_start else p
    return raster.bar(start, (q[0] + dx * amount, q[1] + dy * amount), width)


def _along(p, q, t):
    return (p[0] + (q[0] - p[0]) * t, p[1] + (q[1] - p[1]) * t)


def glyph(letter, width, height, stroke):
    w, h, t = width, height, stroke
    frame = raster.box(0, 0, w, h)
    stem = raster.box(0, 0, t, h)
    if letter == "K":
        arm_from, arm_to = (0.5 * t, 0.68 * h), (w - 0.3 * t, 0.0)
        leg_from, leg_to = _along(arm_from, arm_to, 0.36), (w - 0.35 * t, h)
        parts = [stem, _stroke(arm_from, arm_to, 1.05 * t), _stroke(leg_from, leg_to, 1.1 * t, from_start=False)]
    elif letter == "O":
        r = 0.32 * w
        outer = raster.box(0, 0, w, h, r)
        inner = raster.box(t, 0.9 * t, w - t, h - 0.9 * t, max(r - t, 2.0))
        parts = [outer.subtract(inner)]
    elif letter == "R":
        bowl_bottom = 0.58 * h
        r = 0.3 * w
        outer = raster.box(-0.5 * w, 0, w, bowl_bottom, r)
        inner = raster.box(t, 0.85 * t, w - t, bowl_bottom - 0.85 * t, max(r - t, 2.0))
        leg = _stroke((0.45 * w, bowl_bottom - 0.4 * t), (w - 0.35 * t, h), 1.1 * t, from_start=False)
        parts = [stem, outer.subtract(inner), leg]
    elif letter == "V":
        bottom = (0.5 * w, h)
        parts = [_stroke((0.55 * t, 0.0), bottom, 1.05 * t),
                 _stroke((w - 0.55 * t, 0.0), bottom, 1.05 * t)]
    elif letter == "A":
        apex = (0.5 * w, 0.0)
        bar_top = 0.6 * h
        parts = [_stroke(apex, (0.55 * t, h), 1.05 * t),
                 _stroke(apex, (w - 0.55 * t, h), 1.05 * t),
                 raster.box(0.22 * w, bar_top, 0.78 * w, bar_top + 0.75 * t)]
    elif letter == "N":
        parts = [stem, raster.box(w - t, 0, w, h), _stroke((0.5 * t, 0.0), (w - 0.5 * t, h), 1.15 * t)]
    elif letter == "E":
        arm = 0.95 * t
        parts = [stem,
                 raster.box(0, 0, w, arm),
                 raster.box(0, 0.5 * h - 0.45 * t, 0.86 * w, 0.5 * h + 0.45 * t),
                 raster.box(0, h - arm, w, h)]
    else:
        raise ValueError("no glyph for " + letter)
    return parts[0].union(*parts[1:]).intersect(frame)


def word(text, widths, height, stroke, gap, slant):
    """The glyphs of text side by side from x = 0, slanted; returns (shape, total width)."""
    x = 0.0
    shapes = []
    for letter in text:
        w = widths[letter]
        shapes.append(glyph(letter, w, height, stroke).translate(x, 0.0))
        x += w + gap
    upright = x - gap
    shape = raster.Shape(_nearest_of(shapes), (0.0, 0.0, upright, height)).shear_x(slant, height)
    return shape, upright + slant * height


def _nearest_of(shapes):
    """Union that only asks the glyphs whose box is near the point (the glyphs stand apart)."""
    spans = [(s.bbox[0], s.bbox[2], s.sdf) for s in shapes]

    def sdf(x, y):
        best = float("inf")
        for x0, x1, f in spans:
            if x0 - 40.0 <= x <= x1 + 40.0:
                d = f(x, y)
                if d < best:
                    best = d
        return best

    return sdf
