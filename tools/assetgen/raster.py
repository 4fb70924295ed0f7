"""Anti-aliased drawing of signed-distance shapes into an 8-bit canvas.

A shape is a signed distance function (negative inside, in pixels) with a bounding box. Coverage of
a pixel is taken at its centre as clamp(0.5 - distance, 0, 1), so a pixel well inside a shape gets
the paint colour exactly: flat regions keep exact colours, only edges are blended.
"""

import math


class Shape:
    def __init__(self, sdf, bbox):
        self.sdf = sdf          # (x, y) -> signed distance in pixels
        self.bbox = bbox        # (x0, y0, x1, y1), the area where the distance can be negative

    def union(self, *others):
        shapes = (self,) + others
        fns = [s.sdf for s in shapes]
        return Shape(lambda x, y: min(f(x, y) for f in fns), _bbox_union([s.bbox for s in shapes]))

    def intersect(self, other):
        f, g = self.sdf, other.sdf
        return Shape(lambda x, y: max(f(x, y), g(x, y)), _bbox_intersection(self.bbox, other.bbox))

    def subtract(self, other):
        f, g = self.sdf, other.sdf
        return Shape(lambda x, y: max(f(x, y), -g(x, y)), self.bbox)

    def translate(self, dx, dy):
        f = self.sdf
        x0, y0, x1, y1 = self.bbox
        return Shape(lambda x, y: f(x - dx, y - dy), (x0 + dx, y0 + dy, x1 + dx, y1 + dy))

    def shear_x(self, factor, pivot_y):
        """Italic slant: points above pivot_y move right by factor per pixel of height."""
        f = self.sdf
        x0, y0, x1, y1 = self.bbox
        shifts = [factor * (pivot_y - y0), factor * (pivot_y - y1)]
        bbox = (x0 + min(shifts), y0, x1 + max(shifts), y1)
        return Shape(lambda x, y: f(x - factor * (pivot_y - y), y), bbox)


def _bbox_union(boxes):
    return (min(b[0] for b in boxes), min(b[1] for b in boxes),
            max(b[2] for b in boxes), max(b[3] for b in boxes))


def _bbox_intersection(a, b):
    return (max(a[0], b[0]), max(a[1], b[1]), min(a[2], b[2]), min(a[3], b[3]))


def box(x0, y0, x1, y1, radius=0.0):
    """Axis-aligned rectangle with optionally rounded corners."""
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - radius, (y1 - y0) / 2 - radius

    def sdf(x, y):
        qx = abs(x - cx) - hx
        qy = abs(y - cy) - hy
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - radius

    return Shape(sdf, (x0, y0, x1, y1))


def circle(cx, cy, r):
    return Shape(lambda x, y: math.hypot(x - cx, y - cy) - r, (cx - r, cy - r, cx + r, cy + r))


def bar(p, q, width):
    """A straight stroke from p to q with flat ends, `width` pixels thick."""
    (px, py), (qx, qy) = p, q
    length = math.hypot(qx - px, qy - py)
    ux, uy = (qx - px) / length, (qy - py) / length
    mx, my = (px + qx) / 2, (py + qy) / 2
    half_len, half_w = length / 2, width / 2

    def sdf(x, y):
        dx, dy = x - mx, y - my
        a = abs(dx * ux + dy * uy) - half_len
        b = abs(-dx * uy + dy * ux) - half_w
        return math.hypot(max(a, 0.0), max(b, 0.0)) + min(max(a, b), 0.0)

    pad = half_w
    return Shape(sdf, (min(px, qx) - pad, min(py, qy) - pad, max(px, qx) + pad, max(py, qy) + pad))


def polygon(points):
    """A simple polygon given by its corners (either winding)."""
    pts = list(points)
    n = len(pts)

    def sdf(x, y):
        best = float("inf")
        inside = False
        j = n - 1
        for i in range(n):
            xi, yi = pts[i]
            xj, yj = pts[j]
            ex, ey = xj - xi, yj - yi
            wx, wy = x - xi, y - yi
            t = (wx * ex + wy * ey) / (ex * ex + ey * ey)
            t = 0.0 if t < 0.0 else 1.0 if t > 1.0 else t
            dx, dy = wx - ex * t, wy - ey * t
            d = dx * dx + dy * dy
            if d < best:
                best = d
            if (yi > y) != (yj > y) and x < xi + (y - yi) * ex / ey:
                inside = not inside
            j = i
        d = math.sqrt(best)
        return -d if inside else d

    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    return Shape(sdf, (min(xs), min(ys), max(xs), max(ys)))


class Canvas:
    """Pixels top to bottom, 3 (RGB) or 4 (RGBA, straight alpha) bytes each."""

    def __init__(self, width, height, channels, background):
        self.width, self.height, self.channels = width, height, channels
        self.pixels = bytearray(bytes(background) * (width * height))

    def get(self, x, y):
        i = (y * self.width + x) * self.channels
        return tuple(self.pixels[i:i + self.channels])

    def fill_rect(self, x0, y0, x1, y1, colour):
        """Exact fill of whole pixels x0 <= x < x1, y0 <= y < y1 (no blending)."""
        x0, x1 = max(0, x0), min(self.width, x1)
        y0, y1 = max(0, y0), min(self.height, y1)
        if x0 >= x1:
            return
        run = bytes(colour) * (x1 - x0)
        for y in range(y0, y1):
            i = (y * self.width + x0) * self.channels
            self.pixels[i:i + len(run)] = run

    def blend(self, x, y, colour, coverage):
        """Paint colour (RGB, or RGBA whose alpha scales coverage) over the pixel."""
        if coverage <= 0.0:
            return
        i = (y * self.width + x) * self.channels
        p = self.pixels
        a = coverage * (colour[3] / 255.0 if len(colour) > 3 else 1.0)
        if a >= 1.0:
            p[i], p[i + 1], p[i + 2] = colour[0], colour[1], colour[2]
            if self.channels == 4:
                p[i + 3] = 255
            return
        if self.channels == 3:
            for k in range(3):
                p[i + k] = int(round(p[i + k] + (colour[k] - p[i + k]) * a))
            return
        dst_a = p[i + 3] / 255.0
        out_a = a + dst_a * (1.0 - a)
        for k in range(3):
            c = (colour[k] * a + p[i + k] * dst_a * (1.0 - a)) / out_a
            p[i + k] = int(round(c))
        p[i + 3] = int(round(out_a * 255.0))

    def paint(self, shape, layers):
        """layers: (grow, colour) from the outermost to the innermost. A layer covers the pixels
        whose distance is below grow, so (6, dark), (0, light) gives a light shape with a 6-pixel
        dark outline. colour may be a function (x, y) -> colour for fills that vary by position."""
        reach = max(g for g, _ in layers) + 1.0
        x0, y0, x1, y1 = shape.bbox
        xa = max(0, int(math.floor(x0 - reach)))
        ya = max(0, int(math.floor(y0 - reach)))
        xb = min(self.width, int(math.ceil(x1 + reach)) + 1)
        yb = min(self.height, int(math.ceil(y1 + reach)) + 1)
        sdf = shape.sdf
        for y in range(ya, yb):
            cy = y + 0.5
            for x in range(xa, xb):
                d = sdf(x + 0.5, cy)
                if d >= reach:
                    continue
                for grow, colour in layers:
                    cov = 0.5 - (d - grow)
                    if cov <= 0.0:
                        continue
                    c = colour(x, y) if callable(colour) else colour
                    self.blend(x, y, c, 1.0 if cov >= 1.0 else cov)

    def fill(self, shape, colour):
        self.paint(shape, [(0.0, colour)])
