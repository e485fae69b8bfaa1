"""RGBA canvas with anti-aliased signed-distance shapes, a stroke font and
tileable value noise. Pure python, so shapes are evaluated only inside
their bounding boxes."""
import math

from . import png


def clamp(x, a=0.0, b=1.0):
    return a if x < a else (b if x > b else x)


class Canvas:
    def __init__(self, w, h, color=(0, 0, 0, 0)):
        self.w, self.h = w, h
        px = bytes(int(clamp(c) * 255 + 0.5) for c in color)
        self.px = bytearray(px * (w * h))

    def save(self, path, channels=4):
        if channels == 4:
            png.write(path, self.w, self.h, self.px, 4)
        else:
            rgb = bytearray(self.w * self.h * 3)
            rgb[0::3] = self.px[0::4]
            rgb[1::3] = self.px[1::4]
            rgb[2::3] = self.px[2::4]
            png.write(path, self.w, self.h, rgb, 3)

    def fill_rect(self, x0, y0, x1, y1, color):
        """Hard-edged rectangle fill (fast path, replaces pixels)."""
        x0, y0 = max(0, int(x0)), max(0, int(y0))
        x1, y1 = min(self.w, int(x1)), min(self.h, int(y1))
        if x1 <= x0 or y1 <= y0:
            return
        if color[3] >= 1.0:
            row = bytes(int(clamp(c) * 255 + 0.5) for c in color) * (x1 - x0)
            for y in range(y0, y1):
                o = (y * self.w + x0) * 4
                self.px[o:o + len(row)] = row
        else:
            self.shape(lambda x, y: -1.0, (x0, y0, x1, y1), color)

    def blend(self, o, color, a):
        if a <= 0:
            return
        px = self.px
        if color[3] <= 0.0:
            # a fully transparent colour erases (cut-outs)
            px[o + 3] = int(px[o + 3] * (1 - a) + 0.5)
            return
        sa = color[3] * a
        da = px[o + 3] / 255.0
        oa = sa + da * (1 - sa)
        if oa <= 0:
            return
        for k in range(3):
            c = (color[k] * sa + px[o + k] / 255.0 * da * (1 - sa)) / oa
            px[o + k] = int(clamp(c) * 255 + 0.5)
        px[o + 3] = int(clamp(oa) * 255 + 0.5)

    def shape(self, sdf, bbox, color, soft=0.75, colorfn=None):
        """sdf(x, y) in pixels (negative inside). colorfn(x, y) may override colour."""
        x0, y0, x1, y1 = bbox
        x0, y0 = max(0, int(x0) - 2), max(0, int(y0) - 2)
        x1, y1 = min(self.w, int(math.ceil(x1)) + 2), min(self.h, int(math.ceil(y1)) + 2)
        inv = 1.0 / (2 * soft)
        for y in range(y0, y1):
            fy = y + 0.5
            o = (y * self.w + x0) * 4
            for x in range(x0, x1):
                d = sdf(x + 0.5, fy)
                a = 0.5 - d * inv
                if a > 0:
                    if a > 1:
                        a = 1.0
                    self.blend(o, colorfn(x + 0.5, fy) if colorfn else color, a)
                o += 4

    # ----------------------------------------------------------- primitives
    def circle(self, cx, cy, r, color, soft=0.75, colorfn=None):
        self.shape(lambda x, y: math.hypot(x - cx, y - cy) - r, (cx - r, cy - r, cx + r, cy + r), color, soft, colorfn)

    def ring(self, cx, cy, r, width, color, soft=0.75):
        self.shape(lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width / 2,
                   (cx - r - width, cy - r - width, cx + r + width, cy + r + width), color, soft)

    def arc(self, cx, cy, r, width, a0, a1, color, soft=0.75):
        """Arc from angle a0 to a1 (degrees, 0 = +x, clockwise on screen since y is down)."""
        def sdf(x, y):
            a = math.degrees(math.atan2(y - cy, x - cx)) % 360
            lo, hi = a0 % 360, a1 % 360
            inside = (lo <= a <= hi) if lo <= hi else (a >= lo or a <= hi)
            if inside:
                return abs(math.hypot(x - cx, y - cy) - r) - width / 2
            best = 1e9
            for ang in (a0, a1):
                px, py = cx + r * math.cos(math.radians(ang)), cy + r * math.sin(math.radians(ang))
                best = min(best, math.hypot(x - px, y - py) - width / 2)
            return best
        self.shape(sdf, (cx - r - width, cy - r - width, cx + r + width, cy + r + width), color, soft)

    def rrect(self, x0, y0, x1, y1, r, color, soft=0.75, colorfn=None):
        cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
        hx, hy = (x1 - x0) / 2, (y1 - y0) / 2
        r = min(r, hx, hy)

        def sdf(x, y):
            qx, qy = abs(x - cx) - hx + r, abs(y - cy) - hy + r
            return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
        self.shape(sdf, (x0, y0, x1, y1), color, soft, colorfn)

    def rrect_outline(self, x0, y0, x1, y1, r, width, color):
        cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
        hx, hy = (x1 - x0) / 2, (y1 - y0) / 2

        def sdf(x, y):
            qx, qy = abs(x - cx) - hx + r, abs(y - cy) - hy + r
            return abs(math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r) - width / 2
        self.shape(sdf, (x0 - width, y0 - width, x1 + width, y1 + width), color)

    def line(self, ax, ay, bx, by, width, color, soft=0.75):
        dx, dy = bx - ax, by - ay
        ll = dx * dx + dy * dy or 1e-9
        hw = width / 2

        def sdf(x, y):
            t = clamp(((x - ax) * dx + (y - ay) * dy) / ll)
            return math.hypot(x - ax - dx * t, y - ay - dy * t) - hw
        self.shape(sdf, (min(ax, bx) - hw, min(ay, by) - hw, max(ax, bx) + hw, max(ay, by) + hw), color, soft)

    def polyline(self, pts, width, color, closed=False):
        n = len(pts)
        for i in range(n if closed else n - 1):
            a, b = pts[i], pts[(i + 1) % n]
            self.line(a[0], a[1], b[0], b[1], width, color)

    def polygon(self, pts, color, soft=0.75, colorfn=None):
        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]
        n = len(pts)

        def sdf(x, y):
            d = 1e18
            s = 1
            j = n - 1
            for i in range(n):
                ax, ay = pts[i]
                bx, by = pts[j]
                ex, ey = bx - ax, by - ay
                wx, wy = x - ax, y - ay
                ll = ex * ex + ey * ey or 1e-9
                t = clamp((wx * ex + wy * ey) / ll)
                qx, qy = wx - ex * t, wy - ey * t
                dd = qx * qx + qy * qy
                if dd < d:
                    d = dd
                c1 = y >= ay
                c2 = y < by
                c3 = ex * wy > ey * wx
                if (c1 and c2 and c3) or (not c1 and not c2 and not c3):
                    s = -s
                j = i
            return s * math.sqrt(d)
        self.shape(sdf, (min(xs), min(ys), max(xs), max(ys)), color, soft, colorfn)

    def star(self, cx, cy, r_out, r_in, n, color, rot=-90.0):
        pts = []
        for k in range(2 * n):
            r = r_out if k % 2 == 0 else r_in
            a = math.radians(rot + 180.0 * k / n)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
        self.polygon(pts, color)

    def gradient(self, fn, bbox=None):
        """Replace pixels in bbox with fn(u, v) -> rgba (u, v in 0..1 of the canvas)."""
        x0, y0, x1, y1 = bbox or (0, 0, self.w, self.h)
        for y in range(int(y0), int(y1)):
            v = (y + 0.5) / self.h
            o = (y * self.w + int(x0)) * 4
            for x in range(int(x0), int(x1)):
                c = fn((x + 0.5) / self.w, v)
                self.px[o] = int(clamp(c[0]) * 255 + 0.5)
                self.px[o + 1] = int(clamp(c[1]) * 255 + 0.5)
                self.px[o + 2] = int(clamp(c[2]) * 255 + 0.5)
                self.px[o + 3] = int(clamp(c[3]) * 255 + 0.5)
                o += 4

    def text(self, s, x, y, size, color, width=None, spacing=0.25, center=False, italic=0.0):
        """Stroke font; (x, y) is the top-left (or top-centre) of the text, size = cap height."""
        w = width or size * 0.16
        adv = size * (0.62 + spacing)
        total = len(s) * adv - size * spacing
        if center:
            x -= total / 2
        for ch in s:
            strokes = FONT.get(ch.upper())
            if strokes:
                for st in strokes:
                    pts = [(x + (gx / 4.0) * size * 0.62 + italic * (6 - gy) / 6.0 * size * 0.2,
                            y + (gy / 6.0) * size) for gx, gy in st]
                    if len(pts) == 1:
                        self.circle(pts[0][0], pts[0][1], w / 2, color)
                    else:
                        self.polyline(pts, w, color)
            x += adv
        return total


# Stroke font on a 4 x 6 grid (x right, y down).
FONT = {
    "0": [[(0, 1), (1, 0), (3, 0), (4, 1), (4, 5), (3, 6), (1, 6), (0, 5), (0, 1)], [(3.6, 0.8), (0.4, 5.2)]],
    "1": [[(1, 1.2), (2.4, 0), (2.4, 6)], [(1, 6), (3.8, 6)]],
    "2": [[(0, 1.2), (1, 0), (3, 0), (4, 1), (4, 2.2), (0, 6), (4, 6)]],
    "3": [[(0, 0.6), (1, 0), (3, 0), (4, 1), (4, 2), (3, 2.9), (1.4, 2.9)], [(3, 2.9), (4, 3.9), (4, 5), (3, 6), (1, 6), (0, 5.4)]],
    "4": [[(3, 6), (3, 0), (0, 4.2), (4, 4.2)]],
    "5": [[(4, 0), (0.4, 0), (0.2, 2.6), (1.2, 2.2), (3, 2.2), (4, 3.2), (4, 5), (3, 6), (1, 6), (0, 5.3)]],
    "6": [[(3.6, 0.4), (2.6, 0), (1.2, 0), (0, 1.4), (0, 5), (1, 6), (3, 6), (4, 5), (4, 3.6), (3, 2.6), (1, 2.6), (0, 3.6)]],
    "7": [[(0, 0), (4, 0), (1.6, 6)]],
    "8": [[(1, 2.9), (0, 2), (0, 1), (1, 0), (3, 0), (4, 1), (4, 2), (3, 2.9), (1, 2.9), (0, 3.9), (0, 5), (1, 6), (3, 6), (4, 5), (4, 3.9), (3, 2.9)]],
    "9": [[(4, 2.4), (3, 3.4), (1, 3.4), (0, 2.4), (0, 1), (1, 0), (3, 0), (4, 1), (4, 4.6), (2.8, 6), (1.4, 6), (0.4, 5.6)]],
    "A": [[(0, 6), (2, 0), (4, 6)], [(0.7, 4), (3.3, 4)]],
    "B": [[(0, 0), (0, 6), (3, 6), (4, 5), (4, 4), (3, 3), (0, 3)], [(0, 0), (2.8, 0), (3.7, 0.8), (3.7, 2.2), (2.8, 3)]],
    "C": [[(4, 1), (3, 0), (1, 0), (0, 1), (0, 5), (1, 6), (3, 6), (4, 5)]],
    "D": [[(0, 0), (0, 6), (2.5, 6), (4, 4.5), (4, 1.5), (2.5, 0), (0, 0)]],
    "E": [[(4, 0), (0, 0), (0, 6), (4, 6)], [(0, 3), (3, 3)]],
    "F": [[(4, 0), (0, 0), (0, 6)], [(0, 3), (3, 3)]],
    "G": [[(4, 1), (3, 0), (1, 0), (0, 1), (0, 5), (1, 6), (3, 6), (4, 5), (4, 3.2), (2.2, 3.2)]],
    "H": [[(0, 0), (0, 6)], [(4, 0), (4, 6)], [(0, 3), (4, 3)]],
    "I": [[(1, 0), (3, 0)], [(2, 0), (2, 6)], [(1, 6), (3, 6)]],
    "J": [[(4, 0), (4, 5), (3, 6), (1, 6), (0, 5)]],
    "K": [[(0, 0), (0, 6)], [(4, 0), (0, 3.6)], [(1.3, 2.7), (4, 6)]],
    "L": [[(0, 0), (0, 6), (4, 6)]],
    "M": [[(0, 6), (0, 0), (2, 3.5), (4, 0), (4, 6)]],
    "N": [[(0, 6), (0, 0), (4, 6), (4, 0)]],
    "O": [[(1, 0), (3, 0), (4, 1), (4, 5), (3, 6), (1, 6), (0, 5), (0, 1), (1, 0)]],
    "P": [[(0, 6), (0, 0), (3, 0), (4, 1), (4, 2.4), (3, 3.4), (0, 3.4)]],
    "Q": [[(1, 0), (3, 0), (4, 1), (4, 5), (3, 6), (1, 6), (0, 5), (0, 1), (1, 0)], [(2.6, 4.4), (4.2, 6.2)]],
    "R": [[(0, 6), (0, 0), (3, 0), (4, 1), (4, 2.2), (3, 3.2), (0, 3.2)], [(2, 3.2), (4, 6)]],
    "S": [[(4, 1), (3, 0), (1, 0), (0, 1), (0, 2), (1, 3), (3, 3), (4, 4), (4, 5), (3, 6), (1, 6), (0, 5)]],
    "T": [[(0, 0), (4, 0)], [(2, 0), (2, 6)]],
    "U": [[(0, 0), (0, 5), (1, 6), (3, 6), (4, 5), (4, 0)]],
    "V": [[(0, 0), (2, 6), (4, 0)]],
    "W": [[(0, 0), (1, 6), (2, 2.5), (3, 6), (4, 0)]],
    "X": [[(0, 0), (4, 6)], [(4, 0), (0, 6)]],
    "Y": [[(0, 0), (2, 3), (4, 0)], [(2, 3), (2, 6)]],
    "Z": [[(0, 0), (4, 0), (0, 6), (4, 6)]],
    "!": [[(2, 0), (2, 4)], [(2, 5.8)]],
    "-": [[(0.8, 3), (3.2, 3)]],
    "&": [[(4, 6), (1, 2), (1, 0.8), (2, 0), (3, 0.8), (3, 1.6), (0, 4), (0, 5), (1, 6), (2.5, 6), (4, 4)]],
    ".": [[(2, 5.8)]],
    "+": [[(2, 1.5), (2, 4.5)], [(0.5, 3), (3.5, 3)]],
    "/": [[(3.6, 0), (0.4, 6)]],
    "$": [[(3.6, 1.2), (3, 0.6), (1, 0.6), (0.2, 1.4), (0.2, 2.2), (1, 3), (3, 3), (3.8, 3.8), (3.8, 4.6), (3, 5.4), (1, 5.4), (0.4, 4.8)], [(2, 0), (2, 6)]],
}


# ------------------------------------------------------------------ noise

def _hash(ix, iy, seed):
    h = (ix * 374761393 + iy * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0


def value_noise(x, y, period, seed=0):
    """Tileable value noise, period in lattice cells."""
    ix, iy = int(math.floor(x)), int(math.floor(y))
    fx, fy = x - ix, y - iy
    fx = fx * fx * (3 - 2 * fx)
    fy = fy * fy * (3 - 2 * fy)
    a = _hash(ix % period, iy % period, seed)
    b = _hash((ix + 1) % period, iy % period, seed)
    c = _hash(ix % period, (iy + 1) % period, seed)
    d = _hash((ix + 1) % period, (iy + 1) % period, seed)
    return a + (b - a) * fx + (c - a) * fy + (a - b - c + d) * fx * fy


def fbm(u, v, base=4, octaves=4, seed=0):
    """Tileable fractal noise over u, v in 0..1."""
    t, amp, norm = 0.0, 1.0, 0.0
    p = base
    for o in range(octaves):
        t += amp * value_noise(u * p, v * p, p, seed + o)
        norm += amp
        amp *= 0.5
        p *= 2
    return t / norm
