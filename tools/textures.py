"""Textures and sprites: liveries, plates, decals, UI, sky cube, ground."""
import math
import os

from assetlib.canvas import Canvas, fbm, value_noise, clamp

WHITE = (1, 1, 1, 1)
BLACK = (0.05, 0.05, 0.06, 1)


def hexc(s, a=1.0):
    s = s.lstrip("#")
    return (int(s[0:2], 16) / 255.0, int(s[2:4], 16) / 255.0, int(s[4:6], 16) / 255.0, a)


# ------------------------------------------------------------------ liveries
# Atlas rectangles (u0, v0, u1, v1) shared with the car models.
LEFT, RIGHT, TOP, FRONT, BACK = (0, 0, 1, .25), (0, .25, 1, .5), (0, .5, 1, .75), (0, .75, .5, 1), (.5, .75, 1, 1)


class Livery:
    def __init__(self, size=1024):
        self.c = Canvas(size, size, WHITE)
        self.s = size

    def P(self, rect, u, v, mirror=False):
        u0, v0, u1, v1 = rect
        if mirror:
            u = 1 - u
        return (u0 + (u1 - u0) * u) * self.s, (v0 + (v1 - v0) * v) * self.s

    def band(self, rect, v0, v1, color, u0=0.0, u1=1.0):
        x0, y0 = self.P(rect, u0, v0)
        x1, y1 = self.P(rect, u1, v1)
        self.c.fill_rect(x0, y0, x1, y1, color)

    def sides_band(self, v0, v1, color, u0=0.0, u1=1.0):
        self.band(LEFT, v0, v1, color, u0, u1)
        self.band(RIGHT, v0, v1, color, 1 - u1, 1 - u0)

    def poly_sides(self, pts, color):
        """pts in side-local (u from the front, v from the roof line)."""
        self.c.polygon([self.P(LEFT, u, v) for u, v in pts], color)
        self.c.polygon([self.P(RIGHT, u, v, True) for u, v in pts], color)

    def roundel(self, rect, u, v, r, text, fg, bg, mirror=False):
        x, y = self.P(rect, u, v, mirror)
        rp = r * self.s
        self.c.circle(x, y, rp, bg)
        self.c.ring(x, y, rp * 0.9, rp * 0.06, fg)
        size = rp * 0.95
        self.c.text(text, x, y - size / 2, size, fg, width=size * 0.17, center=True, spacing=0.15)

    def save(self, path):
        self.c.save(path, 3)


def livery_plain(L):
    pass


def livery_stripes(L):
    dark = hexc("1b1d22")
    # twin stripes along the top, carried over the nose and tail
    for off in (-0.11, 0.11):
        L.band(TOP, 0.5 + off - 0.06, 0.5 + off + 0.06, dark)
        L.band(FRONT, 0.0, 1.0, dark, 0.5 + off - 0.06, 0.5 + off + 0.06)
        L.band(BACK, 0.0, 1.0, dark, 0.5 + off - 0.06, 0.5 + off + 0.06)


def livery_number(L):
    blue = hexc("1f4fa8")
    L.sides_band(0.60, 0.70, blue)
    L.sides_band(0.715, 0.735, blue)
    L.roundel(LEFT, 0.47, 0.6, 0.06, "27", BLACK, WHITE)
    L.roundel(RIGHT, 0.47, 0.6, 0.06, "27", BLACK, WHITE, mirror=True)
    x, y = L.P(TOP, 0.2, 0.5)
    L.c.circle(x, y, 80, WHITE)
    L.c.ring(x, y, 74, 6, BLACK)
    L.c.text("27", x, y - 38, 76, BLACK, width=13, center=True, spacing=0.15)


def flame_pts(u0, v_mid, length, height, tongues=5, seed=0):
    """Outline of a swept flame: tongues flowing to +u with curved, pointed tips."""
    top, bot = v_mid - height / 2, v_mid + height / 2
    pts = [(u0, top)]
    for k in range(tongues):
        ph = ((seed * 0.37 + k * 0.61) % 1.0)
        va = top + height * k / tongues
        vb = top + height * (k + 1) / tongues
        mid = abs((k + 0.5) / tongues - 0.5) * 2
        ut = u0 + length * (1 - 0.45 * mid) * (0.8 + 0.25 * ph)
        uv_ = u0 + length * (0.3 + 0.15 * ph)
        vt = va - height / tongues * 0.35
        for i in range(1, 7):
            t = i / 6
            pts.append((uv_ + (ut - uv_) * t, va + (vt - va) * (t * t)))
        for i in range(1, 7):
            t = i / 6
            pts.append((ut + (uv_ * 0.9 + u0 * 0.1 - ut) * t, vt + (vb - vt) * (1 - (1 - t) ** 2)))
    pts.append((u0, bot))
    return pts


def livery_flames(L):
    for col, scale in ((hexc("c81d12"), 1.0), (hexc("f47b16"), 0.8), (hexc("ffd23a"), 0.58)):
        pts = flame_pts(0.0, 0.6, 0.62 * scale, 0.5 * scale)
        L.poly_sides(pts, col)
        hood = [(L.P(TOP, u * 0.55, 0.5 + (v - 0.58) * 1.6)) for u, v in pts]
        L.c.polygon(hood, col)


def livery_camo(L):
    cols = [hexc("5c6b47"), hexc("3e4a33"), hexc("8a8f6a"), hexc("2a2f25")]
    s = L.s
    step = 4
    # blotches from thresholded noise, drawn in 4x4 blocks to keep it quick
    for y in range(0, s, step):
        for x in range(0, s, step):
            n1 = fbm(x / s * 2, y / s * 2, 4, 3, 11)
            n2 = fbm(x / s * 2, y / s * 2, 4, 3, 23)
            if n1 > 0.58:
                c = cols[1]
            elif n2 > 0.6:
                c = cols[3]
            elif n1 < 0.4:
                c = cols[2]
            else:
                c = cols[0]
            L.c.fill_rect(x, y, x + step, y + step, c)


def livery_checker(L):
    dark = hexc("15171b")
    n = 40
    for i in range(n):
        for row in range(2):
            if (i + row) % 2 == 0:
                L.sides_band(0.72 + row * 0.06, 0.78 + row * 0.06, dark, i / n, (i + 1) / n)
    L.sides_band(0.68, 0.70, dark)


def livery_two_tone(L):
    g = hexc("2b2e34")
    L.sides_band(0.66, 1.0, g)
    L.band(FRONT, 0.7, 1.0, g)
    L.band(BACK, 0.7, 1.0, g)
    L.sides_band(0.63, 0.65, hexc("c9a227"))


def livery_slash(L):
    cols = [hexc("e0245e"), hexc("ff8a00"), hexc("ffd000")]
    for k, col in enumerate(cols):
        u = 0.3 + k * 0.07
        L.poly_sides([(u, 0.3), (u + 0.05, 0.3), (u + 0.25, 1.0), (u + 0.2, 1.0)], col)
    for k, col in enumerate(cols):
        x0, y0 = L.P(TOP, 0.05 + k * 0.06, 0.0)
        L.c.polygon([(x0, y0), (x0 + 40, y0), (x0 + 120, y0 + 256), (x0 + 80, y0 + 256)], col)


def livery_sponsor(L):
    blue, yel = hexc("0c3b8c"), hexc("ffc61a")
    L.sides_band(0.45, 1.0, blue)
    L.sides_band(0.42, 0.45, yel)
    for rect, mir in ((LEFT, False), (RIGHT, True)):
        x, y = L.P(rect, 0.52, 0.66, mir)
        L.c.text("VOLTA", x, y - 24, 48, WHITE, width=9, center=True, italic=1.0)
        x, y = L.P(rect, 0.2, 0.66, mir)
        L.c.circle(x, y, 34, yel)
        L.c.text("8", x, y - 22, 44, blue, width=9, center=True)
    L.band(TOP, 0.35, 0.65, blue, 0.0, 0.3)
    x, y = L.P(TOP, 0.15, 0.5)
    L.c.text("VOLTA", x, y - 22, 44, WHITE, width=8, center=True, italic=1.0)
    L.band(FRONT, 0.5, 1.0, blue)
    L.band(BACK, 0.5, 1.0, blue)


def livery_fade(L):
    s = L.s

    def f(u, v):
        # darken towards the sill on every rect by its local v
        lv = (v * 4) % 1.0
        t = clamp((lv - 0.45) / 0.5)
        a = hexc("ffffff")
        b = hexc("6a1b9a")
        return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t, 1)
    L.c.gradient(f, (0, 0, s, s // 2))
    L.c.gradient(f, (0, int(s * 0.75), s, s))


def livery_bolt(L):
    y = hexc("ffe14d")
    pts = [(0.25, 0.45), (0.5, 0.45), (0.46, 0.6), (0.75, 0.6), (0.3, 0.95), (0.38, 0.7), (0.15, 0.7)]
    L.poly_sides([(u, v * 0.85 + 0.1) for u, v in pts], hexc("1a1a1a"))
    L.poly_sides([(u + 0.01, v * 0.85 + 0.08) for u, v in pts], y)


LIVERIES = [("plain", livery_plain), ("stripes", livery_stripes), ("number", livery_number),
            ("flames", livery_flames), ("camo", livery_camo), ("checker", livery_checker),
            ("two_tone", livery_two_tone), ("slash", livery_slash), ("sponsor", livery_sponsor),
            ("fade", livery_fade), ("bolt", livery_bolt)]


# ------------------------------------------------------------------ plates

def plates(out, log):
    os.makedirs(out, exist_ok=True)
    designs = []

    def euro(c):
        c.rrect(2, 2, 510, 126, 14, hexc("f4f4f0"))
        c.rrect_outline(6, 6, 506, 122, 11, 4, BLACK)
        c.rrect(8, 8, 64, 120, 8, hexc("1f3f9f"))
        for k in range(8):
            a = math.radians(45 * k)
            c.star(36 + 16 * math.cos(a), 48 + 16 * math.sin(a), 4, 1.8, 5, hexc("ffd200"))
        c.text("PK", 36, 82, 22, WHITE, width=4, center=True)

    def yellow(c):
        c.rrect(2, 2, 510, 126, 14, hexc("f6c81e"))
        c.rrect_outline(7, 7, 505, 121, 10, 3, BLACK)

    def classic(c):
        c.rrect(2, 2, 510, 126, 12, hexc("16181c"))
        c.rrect_outline(8, 8, 504, 120, 8, 4, hexc("d8d8d8"))

    def state(c):
        c.rrect(2, 2, 510, 126, 16, hexc("ffffff"),
                colorfn=lambda x, y: (0.85 + 0.15 * y / 128, 0.9 + 0.1 * y / 128, 1.0, 1))
        c.fill_rect(16, 14, 496, 18, hexc("c0262d"))
        c.fill_rect(16, 110, 496, 114, hexc("1e3c8c"))
        c.text("PARK STATE", 256, 20, 14, hexc("1e3c8c"), width=2.6, center=True)

    def sport(c):
        c.rrect(2, 2, 510, 126, 14, hexc("e8e8e8"))
        for k in range(6):
            c.polygon([(440 + k * 14, 4), (452 + k * 14, 4), (412 + k * 14, 124), (400 + k * 14, 124)], hexc("d01f2e"))
        c.rrect_outline(6, 6, 506, 122, 11, 3, hexc("222222"))

    designs = [("plate_00_euro", euro), ("plate_01_yellow", yellow), ("plate_02_classic", classic),
               ("plate_03_state", state), ("plate_04_sport", sport)]
    for name, fn in designs:
        c = Canvas(512, 128)
        fn(c)
        c.save(os.path.join(out, name + ".png"))
    log("plates: %d" % len(designs))


# ------------------------------------------------------------------ windscreen decals

def windscreen(out, log):
    os.makedirs(out, exist_ok=True)
    W, H = 512, 128

    def banner(c, top, bot):
        c.gradient(lambda u, v: (top[0] + (bot[0] - top[0]) * v, top[1] + (bot[1] - top[1]) * v,
                                 top[2] + (bot[2] - top[2]) * v, 0.92 - 0.5 * max(0, v - 0.6)))

    def d0(c):
        banner(c, hexc("101215"), hexc("30343a"))
        c.text("TURBO", 256, 34, 60, WHITE, width=10, center=True, italic=1.0)

    def d1(c):
        banner(c, hexc("0d2a66"), hexc("1f58c8"))
        c.text("RACING TEAM", 256, 42, 44, hexc("ffd23a"), width=7, center=True, italic=0.8)

    def d2(c):
        banner(c, hexc("1a0f0a"), hexc("3a1a0c"))
        for k in range(9):
            pts = [(k * 60 - 20, 128), (k * 60 + 10, 40 + (k % 3) * 12), (k * 60 + 40, 128)]
            c.polygon(pts, hexc("ff6a00", 0.9))
        c.text("HOT ROD", 256, 30, 48, WHITE, width=8, center=True)

    def d3(c):
        banner(c, hexc("111111"), hexc("222222"))
        for k in range(5):
            c.star(76 + k * 90, 64, 30, 12, 5, hexc("ffd23a"))

    def d4(c):
        c.gradient(lambda u, v: (0.05, 0.05, 0.06, 0.85 if v < 0.78 else 0.0))
        for k in range(16):
            x = k * 32
            c.fill_rect(x, 100, x + 16, 128, (0.9, 0.9, 0.9, 1))
        c.text("NIGHT SHIFT", 256, 26, 50, hexc("33e0ff"), width=7, center=True)

    def d5(c):
        banner(c, hexc("5a0a14"), hexc("a01226"))
        c.text("DRIFT KING", 256, 36, 52, WHITE, width=9, center=True, italic=1.2)

    designs = [d0, d1, d2, d3, d4, d5]
    for k, fn in enumerate(designs):
        c = Canvas(W, H)
        fn(c)
        c.save(os.path.join(out, "windscreen_%02d.png" % k))
    Canvas(8, 8).save(os.path.join(out, "windscreen_none.png"))
    log("windscreen decals: %d + none" % len(designs))


# ------------------------------------------------------------------ painter decals

def painter_decals(out, log):
    os.makedirs(out, exist_ok=True)
    S = 256
    items = []

    def stripe(w, n=1, gap=0.0):
        def f(c):
            tot = n * w + (n - 1) * gap
            y = (S - tot) / 2
            for k in range(n):
                c.fill_rect(0, y, S, y + w, WHITE)
                y += w + gap
        return f

    def diagonal(c):
        for k in range(3):
            o = k * 70 - 40
            c.polygon([(o, S), (o + 40, S), (o + 40 + 160, 0), (o + 160, 0)], WHITE)

    def number(n):
        def f(c):
            c.text(str(n), S / 2, 28, 200, WHITE, width=36, center=True)
        return f

    def flame(c):
        pts = flame_pts(0.02, 0.5, 0.95, 0.7)
        c.polygon([(u * S, v * S) for u, v in pts], WHITE)

    def flame2(c):
        for k in range(3):
            pts = flame_pts(0.02, 0.3 + 0.2 * k, 0.9 - 0.1 * k, 0.25, 3, k)
            c.polygon([(u * S, v * S) for u, v in pts], WHITE)

    def star(c):
        c.star(128, 134, 120, 48, 5, WHITE)

    def star_ring(c):
        c.ring(128, 128, 110, 16, WHITE)
        c.star(128, 134, 80, 32, 5, WHITE)

    def circle(c):
        c.circle(128, 128, 118, WHITE)

    def roundel(c):
        c.ring(128, 128, 112, 14, WHITE)
        c.ring(128, 128, 84, 10, WHITE)

    def checker(c):
        n = 8
        for i in range(n):
            for j in range(n):
                if (i + j) % 2 == 0:
                    c.fill_rect(i * S / n, j * S / n, (i + 1) * S / n, (j + 1) * S / n, WHITE)

    def arrow(c):
        c.polygon([(20, 100), (150, 100), (150, 40), (240, 128), (150, 216), (150, 156), (20, 156)], WHITE)

    def bolt(c):
        c.polygon([(150, 8), (60, 140), (118, 140), (96, 248), (200, 100), (140, 100), (176, 8)], WHITE)

    def heart(c):
        pts = []
        for k in range(60):
            t = 2 * math.pi * k / 60
            x = 16 * math.sin(t) ** 3
            y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
            pts.append((128 + x * 7, 120 - y * 7))
        c.polygon(pts, WHITE)

    def hexagon(c):
        c.polygon([(128 + 118 * math.cos(math.radians(60 * k + 30)), 128 + 118 * math.sin(math.radians(60 * k + 30))) for k in range(6)], WHITE)

    def triangle(c):
        c.polygon([(128, 14), (244, 230), (12, 230)], WHITE)

    def wings(c):
        c.circle(128, 128, 30, WHITE)
        for side in (1, -1):
            for k in range(4):
                y = 100 + k * 16
                c.polygon([(128 + side * 28, y), (128 + side * (230 - k * 28), y - 18 + k * 4),
                           (128 + side * (220 - k * 30), y + 8), (128 + side * 28, y + 12)], WHITE)

    def tribal(c):
        c.polygon([(10, 200), (80, 120), (140, 100), (250, 20), (170, 130), (110, 150), (60, 230)], WHITE)
        c.polygon([(60, 250), (150, 170), (246, 150), (160, 210)], WHITE)

    def splatter(c):
        import random
        r = random.Random(5)
        c.circle(128, 128, 70, WHITE)
        for k in range(16):
            a = r.random() * 2 * math.pi
            d = 70 + r.random() * 40
            c.circle(128 + d * math.cos(a), 128 + d * math.sin(a), 6 + r.random() * 14, WHITE)
            c.line(128, 128, 128 + d * math.cos(a), 128 + d * math.sin(a), 10, WHITE)

    def badge(txt):
        def f(c):
            c.polygon([(128, 10), (236, 50), (220, 180), (128, 246), (36, 180), (20, 50)], WHITE)
            c.polygon([(128, 26), (220, 60), (206, 172), (128, 228), (50, 172), (36, 60)], (0, 0, 0, 0.0))
            c.text(txt, 128, 92, 64, WHITE, width=12, center=True)
        return f

    def logo_wheel(c):
        c.ring(128, 128, 100, 22, WHITE)
        for k in range(5):
            a = math.radians(72 * k - 90)
            c.line(128, 128, 128 + 90 * math.cos(a), 128 + 90 * math.sin(a), 16, WHITE)
        c.circle(128, 128, 24, WHITE)

    def logo_text(txt):
        def f(c):
            c.rrect(8, 78, 248, 178, 24, WHITE)
            c.text(txt, 128, 100, 56, (0, 0, 0, 0), width=11, center=True, italic=0.8)
        return f

    def chevrons(c):
        for k in range(3):
            x = 30 + k * 70
            c.polygon([(x, 30), (x + 50, 30), (x + 110, 128), (x + 50, 226), (x, 226), (x + 60, 128)], WHITE)

    def pinstripe(c):
        c.fill_rect(0, 110, S, 118, WHITE)
        c.fill_rect(0, 138, S, 146, WHITE)
        c.circle(128, 128, 4, WHITE)

    items = [stripe(48), stripe(28, 2, 22), stripe(18, 3, 14), diagonal, pinstripe] + [number(n) for n in range(10)] + [
        flame, flame2, star, star_ring, circle, roundel, checker, arrow, bolt, heart, hexagon, triangle,
        wings, tribal, splatter, badge("GT"), badge("R"), logo_wheel, logo_text("ZENO"), logo_text("KORA"), chevrons]
    assert len(items) == 36, len(items)
    for k, fn in enumerate(items):
        c = Canvas(S, S)
        fn(c)
        # badge cut-outs: punch transparent holes drawn with alpha 0 above
        c.save(os.path.join(out, "decal_%02d.png" % k))
    Canvas(1024, 1024, WHITE).save(os.path.join(out, "decal_36.png"), 3)
    log("painter decals: 37")


# ------------------------------------------------------------------ sprites

def sprites(out, log):
    os.makedirs(out, exist_ok=True)
    c = Canvas(128, 128)
    c.ring(64, 64, 56, 6, (0, 0, 0, 0.6))
    c.ring(64, 64, 56, 3, WHITE)
    c.circle(64, 64, 3, WHITE)
    c.save(os.path.join(out, "cursor_brush.png"))
    c = Canvas(128, 128)
    for (a, b, cc, d) in ((8, 8, 40, 8), (8, 8, 8, 40), (120, 8, 88, 8), (120, 8, 120, 40), (8, 120, 40, 120), (8, 120, 8, 88),
                          (120, 120, 88, 120), (120, 120, 120, 88)):
        c.line(a, b, cc, d, 7, (0, 0, 0, 0.6))
        c.line(a, b, cc, d, 3.5, WHITE)
    c.line(64, 50, 64, 78, 3, WHITE)
    c.line(50, 64, 78, 64, 3, WHITE)
    c.save(os.path.join(out, "cursor_decal.png"))
    # Desktop pointers: the tip sits on the picture's corner, where the hot spot is.
    arrow = [(1.5, 1.5), (1.5, 24), (7, 18.5), (11, 27.5), (15, 25.8), (11, 17), (18.5, 17)]
    for name, fill in (("pointer_default", WHITE), ("pointer_over", (1.0, 0.62, 0.15, 1)),
                       ("pointer_ui", (0.25, 0.8, 1.0, 1))):
        c = Canvas(32, 32)
        c.polyline(arrow, 2.6, (0, 0, 0, 0.85), closed=True)
        c.polygon(arrow, fill)
        c.save(os.path.join(out, name + ".png"))
    # skid mark: tileable along v, soft edges across u
    W, H = 64, 256

    def skid(u, v):
        edge = clamp(min(u, 1 - u) / 0.18)
        streak = 0.65 + 0.35 * value_noise(u * 16, 0.5, 16, 3)
        grain = 0.75 + 0.25 * fbm(u, v, 4, 3, 9)
        a = edge * streak * grain * 0.85
        return (0.06, 0.06, 0.06, a)
    c = Canvas(W, H)
    c.gradient(skid)
    c.save(os.path.join(out, "skid_mark.png"))
    c = Canvas(128, 128)
    c.gradient(lambda u, v: (1, 1, 1, clamp(1 - math.hypot(u - 0.5, v - 0.5) * 2) ** 2.2))
    c.save(os.path.join(out, "glow.png"))
    c = Canvas(128, 128)
    c.gradient(lambda u, v: (1, 1, 1, clamp(1 - abs(math.hypot(u - 0.5, v - 0.5) * 2 - 0.8) / 0.12) ** 2 * 0.7))
    c.save(os.path.join(out, "flare_ring.png"))
    c = Canvas(128, 128)

    def hexa(u, v):
        x, y = abs(u - 0.5) * 2, abs(v - 0.5) * 2
        d = max(x * 0.866 + y * 0.5, y)
        return (1, 1, 1, clamp((0.85 - d) / 0.08) * (0.35 + 0.3 * d))
    c.gradient(hexa)
    c.save(os.path.join(out, "flare_hex.png"))
    c = Canvas(256, 32)
    c.gradient(lambda u, v: (1, 1, 1, clamp(1 - abs(v - 0.5) * 2) ** 3 * clamp(1 - abs(u - 0.5) * 2) ** 1.5))
    c.save(os.path.join(out, "flare_streak.png"))
    c = Canvas(128, 128)

    def star_burst(u, v):
        dx, dy = u - 0.5, v - 0.5
        r = math.hypot(dx, dy) * 2
        a = math.atan2(dy, dx)
        rays = abs(math.cos(a * 4)) ** 30
        return (1, 1, 1, clamp((1 - r) ** 3 + rays * clamp(1 - r) ** 1.5 * 0.8))
    c.gradient(star_burst)
    c.save(os.path.join(out, "flare_star.png"))
    sign_sheet(out)
    log("sprites: cursors, pointers, skid, glow, 4 flares, sign sheet")


def sign_sheet(out):
    """The lot's parking sign as a 4 x 4 sprite sheet, read left to right, top to
    bottom: three frames light the sign up, then three chevrons run towards the
    bays over and over (the sheet animation loops from frame 3)."""
    F = 64
    c = Canvas(F * 4, F * 4)
    blue, dim, lit = (0.1, 0.3, 0.75, 1), (0.18, 0.24, 0.36, 1), (1.0, 0.78, 0.2, 1)
    for k in range(16):
        x0, y0 = (k % 4) * F, (k // 4) * F
        warm = min(1.0, (k + 1) / 3.0)
        face = tuple(dim[i] + (blue[i] - dim[i]) * warm for i in range(3)) + (1,)
        c.rrect(x0 + 3, y0 + 3, x0 + F - 3, y0 + F - 3, 8, face)
        c.rrect_outline(x0 + 3, y0 + 3, x0 + F - 3, y0 + F - 3, 8, 2.5, (0.92, 0.94, 0.97, 1))
        c.text("P", x0 + 10, y0 + 12, 26, (1, 1, 1, 0.35 + 0.65 * warm))
        step = (k - 3) % 3 if k >= 3 else -1
        for j in range(3):
            cx = x0 + 34 + j * 8
            col = lit if j == step else (0.55, 0.6, 0.7, 0.5 * warm)
            c.polyline([(cx, y0 + 18), (cx + 7, y0 + 32), (cx, y0 + 46)], 3.2, col)
    c.save(os.path.join(out, "sign_sheet.png"))


# ------------------------------------------------------------------ sky cube

FACES = {"px": lambda a, b: (1, -b, -a), "nx": lambda a, b: (-1, -b, a), "py": lambda a, b: (a, 1, b),
         "ny": lambda a, b: (a, -1, -b), "pz": lambda a, b: (a, -b, 1), "nz": lambda a, b: (-a, -b, -1)}


def sky_colour(d, blur):
    x, y, z = d
    n = math.sqrt(x * x + y * y + z * z)
    x, y, z = x / n, y / n, z / n
    zen, hor, gnd = (0.25, 0.45, 0.78), (0.82, 0.88, 0.93), (0.32, 0.31, 0.30)
    sun = (0.5, 0.45, 0.74)
    sn = math.sqrt(sum(s * s for s in sun))
    sd = (x * sun[0] + y * sun[1] + z * sun[2]) / sn
    if y >= 0:
        t = y ** (0.5 if not blur else 0.7)
        c = [hor[k] + (zen[k] - hor[k]) * t for k in range(3)]
        # distant skyline band just above the horizon
        if not blur:
            a = math.atan2(z, x)
            hgt = 0.03 + 0.05 * value_noise(a * 6 + 40, 0.5, 1000, 2) ** 2 * (1 if value_noise(a * 20 + 9, 1.5, 1000, 4) > 0.4 else 0.3)
            if y < hgt:
                c = [0.55, 0.6, 0.66]
    else:
        t = min(1, -y * (3 if not blur else 2))
        c = [hor[k] * 0.8 + (gnd[k] - hor[k] * 0.8) * t for k in range(3)]
    p = 900 if not blur else 40
    g = max(0.0, sd) ** p * (2.0 if not blur else 0.6) + max(0.0, sd) ** 8 * 0.25
    return (c[0] + g, c[1] + g * 0.95, c[2] + g * 0.8, 1)


def cubemaps(out, log):
    for name, size, blur in (("sky", 256, False), ("sky_blur", 32, True)):
        d = os.path.join(out, name)
        os.makedirs(d, exist_ok=True)
        for face, fn in FACES.items():
            c = Canvas(size, size)
            c.gradient(lambda u, v, fn=fn: sky_colour(fn(u * 2 - 1, v * 2 - 1), blur))
            c.save(os.path.join(d, face + ".png"), 3)
    log("cube maps: sky (256), sky_blur (32)")


# ------------------------------------------------------------------ UI icons

def icons(out, log):
    os.makedirs(out, exist_ok=True)
    W_ = WHITE
    S = 128

    def car_side(c, y=64, s=1.0):
        cx = 64
        c.polygon([(cx - 52 * s, y + 14 * s), (cx - 50 * s, y - 2 * s), (cx - 26 * s, y - 8 * s), (cx - 12 * s, y - 24 * s),
                   (cx + 22 * s, y - 24 * s), (cx + 36 * s, y - 8 * s), (cx + 52 * s, y - 4 * s), (cx + 54 * s, y + 14 * s)], W_)
        for wx in (-30, 32):
            c.circle(cx + wx * s, y + 16 * s, 13 * s, (0, 0, 0, 0))
            c.circle(cx + wx * s, y + 16 * s, 10 * s, W_)

    def wheel(c, cx=64, cy=64, r=52, spokes=5):
        c.ring(cx, cy, r * 0.86, r * 0.28, W_)
        c.ring(cx, cy, r * 0.55, r * 0.08, W_)
        for k in range(spokes):
            a = math.radians(360 * k / spokes - 90)
            c.line(cx, cy, cx + r * 0.55 * math.cos(a), cy + r * 0.55 * math.sin(a), r * 0.14, W_)
        c.circle(cx, cy, r * 0.14, W_)

    def gear(c, cx, cy, r):
        c.ring(cx, cy, r * 0.62, r * 0.3, W_)
        for k in range(8):
            a = math.radians(45 * k)
            c.line(cx + r * 0.7 * math.cos(a), cy + r * 0.7 * math.sin(a), cx + r * math.cos(a), cy + r * math.sin(a), r * 0.28, W_)

    def pedal(c, label_lines):
        c.rrect(34, 14, 94, 114, 14, W_)
        for k in range(label_lines):
            y = 36 + k * 18
            c.fill_rect(46, y, 82, y + 7, (0, 0, 0, 0))

    I = {}
    I["cars"] = lambda c: car_side(c)
    I["bodykit"] = lambda c: (car_side(c, 70, 0.9), c.polygon([(8, 104), (120, 104), (112, 116), (16, 116)], W_))
    I["performance"] = lambda c: (c.arc(64, 72, 48, 12, 150, 30, W_), c.line(64, 72, 96, 40, 9, W_), c.circle(64, 72, 10, W_))
    I["rims"] = lambda c: wheel(c, spokes=6)
    I["spoiler"] = lambda c: (c.polygon([(10, 40), (118, 30), (118, 52), (10, 58)], W_), c.rrect(30, 54, 42, 96, 4, W_),
                              c.rrect(86, 50, 98, 96, 4, W_), c.rrect(14, 94, 114, 108, 5, W_))
    I["mirror"] = lambda c: (c.rrect(18, 30, 100, 84, 24, W_), c.rrect(26, 38, 92, 76, 18, (0, 0, 0, 0)),
                             c.rrect(30, 42, 88, 72, 14, (1, 1, 1, 0.55)), c.line(70, 84, 96, 110, 12, W_))
    I["paint"] = lambda c: (c.rrect(30, 44, 98, 116, 10, W_), c.rrect(48, 24, 80, 44, 4, W_), c.rrect(56, 10, 72, 24, 3, W_),
                            c.circle(100, 24, 5, W_), c.circle(112, 36, 4, W_), c.circle(104, 48, 3, W_))
    I["livery"] = lambda c: (car_side(c), c.polygon([(20, 72), (110, 58), (110, 66), (20, 80)], (0, 0, 0, 0)))
    I["suspension"] = lambda c: (c.polyline([(64, 8)] + [(40 if k % 2 else 88, 18 + k * 12) for k in range(8)] + [(64, 120)], 9, W_),
                                 c.rrect(36, 4, 92, 14, 4, W_), c.rrect(36, 114, 92, 124, 4, W_))
    I["plate"] = lambda c: (c.rrect(6, 34, 122, 94, 10, W_), c.rrect(14, 42, 114, 86, 6, (0, 0, 0, 0)),
                            c.text("AB12", 64, 50, 28, W_, width=6, center=True))
    I["glass"] = lambda c: (c.polygon([(14, 100), (30, 34), (98, 34), (114, 100)], W_),
                            c.polygon([(38, 48), (52, 48), (40, 86), (26, 86)], (0, 0, 0, 0)),
                            c.polygon([(60, 48), (68, 48), (56, 86), (48, 86)], (0, 0, 0, 0)))
    I["neon"] = lambda c: (car_side(c, 56, 0.85), c.rrect(10, 96, 118, 104, 4, W_), c.rrect(24, 110, 104, 116, 3, (1, 1, 1, 0.5)))
    I["wheels"] = lambda c: (c.ring(64, 64, 46, 20, W_), wheel(c, r=34, spokes=5))
    I["steering"] = lambda c: (c.ring(64, 64, 48, 12, W_), c.circle(64, 64, 14, W_), c.line(20, 60, 108, 60, 12, W_),
                               c.line(64, 64, 64, 110, 12, W_))
    I["throttle"] = lambda c: pedal(c, 4)
    I["brake"] = lambda c: (c.rrect(18, 34, 110, 100, 14, W_), c.fill_rect(34, 50, 94, 58, (0, 0, 0, 0)),
                            c.fill_rect(34, 66, 94, 74, (0, 0, 0, 0)), c.fill_rect(34, 82, 94, 90, (0, 0, 0, 0)))
    I["handbrake"] = lambda c: (c.ring(64, 64, 44, 10, W_), c.text("P", 64, 38, 52, W_, width=11, center=True),
                                c.arc(64, 64, 58, 8, 120, 240, W_), c.arc(64, 64, 58, 8, 300, 60, W_))
    I["camera"] = lambda c: (c.rrect(10, 36, 118, 104, 14, W_), c.rrect(40, 24, 84, 40, 6, W_), c.circle(64, 70, 26, (0, 0, 0, 0)),
                             c.circle(64, 70, 18, W_))
    I["horn"] = lambda c: (c.polygon([(12, 48), (40, 48), (90, 16), (90, 112), (40, 80), (12, 80)], W_),
                           c.arc(86, 64, 30, 8, 300, 60, W_), c.arc(86, 64, 44, 8, 305, 55, W_))
    I["headlights"] = lambda c: (c.polygon([(70, 22), (44, 22), (24, 40), (24, 88), (44, 106), (70, 106)], W_),
                                 *[c.line(82, 34 + 20 * k, 118, 30 + 24 * k, 9, W_) for k in range(4)])
    I["nitro"] = lambda c: (c.rrect(40, 28, 88, 120, 18, W_), c.rrect(54, 10, 74, 30, 4, W_),
                            c.polygon([(70, 44), (50, 78), (64, 78), (58, 106), (80, 68), (66, 68)], (0, 0, 0, 0)))
    I["pause"] = lambda c: (c.rrect(28, 18, 54, 110, 8, W_), c.rrect(74, 18, 100, 110, 8, W_))
    I["settings"] = lambda c: gear(c, 64, 64, 54)
    I["back"] = lambda c: (c.polygon([(14, 64), (60, 18), (60, 44), (112, 44), (112, 84), (60, 84), (60, 110)], W_))
    I["coin"] = lambda c: (c.circle(64, 64, 56, hexc("f2b51d")), c.ring(64, 64, 44, 6, hexc("ffe08a")),
                           c.text("$", 64, 36, 56, hexc("ffe08a"), width=10, center=True) if False else
                           (c.line(64, 34, 64, 94, 7, hexc("fff2c0")),
                            c.polyline([(82, 48), (74, 42), (54, 42), (46, 50), (46, 58), (54, 64), (74, 64), (82, 72), (82, 80), (74, 86), (54, 86), (46, 80)], 9, hexc("fff2c0"))))
    I["star"] = lambda c: c.star(64, 70, 58, 24, 5, hexc("ffd23a"))
    I["lock"] = lambda c: (c.arc(64, 52, 26, 12, 180, 360, W_), c.line(38, 52, 38, 62, 12, W_), c.line(90, 52, 90, 62, 12, W_),
                           c.rrect(24, 60, 104, 118, 12, W_), c.circle(64, 84, 9, (0, 0, 0, 0)), c.rrect(60, 86, 68, 104, 3, (0, 0, 0, 0)))
    for name, fn in I.items():
        c = Canvas(S, S)
        fn(c)
        c.save(os.path.join(out, "icon_%s.png" % name))
    log("icons: %d" % len(I))
    return list(I)


def cut(c, fn):
    pass


# ------------------------------------------------------------------ UI panels, dial

def ui(out, log):
    os.makedirs(out, exist_ok=True)
    c = Canvas(128, 128)
    c.rrect(2, 2, 126, 126, 24, (0.08, 0.09, 0.12, 0.86))
    c.rrect_outline(3, 3, 125, 125, 23, 2, (1, 1, 1, 0.18))
    c.save(os.path.join(out, "panel.png"))
    for name, top, bot in (("button", hexc("ffffff"), hexc("d9dde3")), ("button_pressed", hexc("c7ccd4"), hexc("e6e9ed")),
                           ("button_accent", hexc("ffb13b"), hexc("f07c14")), ("button_green", hexc("5fd35f"), hexc("2e9e3a")),
                           ("button_red", hexc("ff6b5e"), hexc("d0342c"))):
        c = Canvas(128, 128)
        c.rrect(4, 8, 124, 126, 24, (0, 0, 0, 0.35))
        c.rrect(4, 2, 124, 120, 24, WHITE,
                colorfn=lambda x, y, t=top, b=bot: tuple(t[k] + (b[k] - t[k]) * (y / 120.0) for k in range(3)) + (1,))
        c.save(os.path.join(out, name + ".png"))
    c = Canvas(64, 32)
    c.rrect(1, 1, 63, 31, 15, (1, 1, 1, 1))
    c.save(os.path.join(out, "pill.png"))
    c = Canvas(64, 32)
    c.rrect(1, 1, 63, 31, 15, (0, 0, 0, 0.5))
    c.save(os.path.join(out, "bar_back.png"))
    # speedometer
    S = 512
    c = Canvas(S, S)
    cx = cy = S / 2
    c.circle(cx, cy, 250, (0.05, 0.06, 0.08, 0.9))
    c.ring(cx, cy, 244, 8, (0.75, 0.78, 0.82, 1))
    a0, a1 = 135.0, 405.0
    vmax = 240
    for v in range(0, vmax + 1, 10):
        a = math.radians(a0 + (a1 - a0) * v / vmax)
        major = v % 20 == 0
        r0 = 196 if major else 210
        col = (1, 0.25, 0.2, 1) if v >= 200 else WHITE
        c.line(cx + r0 * math.cos(a), cy + r0 * math.sin(a), cx + 228 * math.cos(a), cy + 228 * math.sin(a), 6 if major else 3, col)
        if major and v % 40 == 0:
            tx, ty = cx + 160 * math.cos(a), cy + 160 * math.sin(a)
            c.text(str(v), tx, ty - 14, 28, col, width=4.5, center=True, spacing=0.1)
    c.arc(cx, cy, 236, 6, a0 + (a1 - a0) * 200 / vmax, a1, (1, 0.2, 0.15, 1))
    c.text("KM/H", cx, cy + 70, 26, (0.7, 0.72, 0.76, 1), width=4, center=True)
    c.save(os.path.join(out, "speedo_dial.png"))
    c = Canvas(64, 256)
    c.polygon([(32, 8), (38, 200), (26, 200)], (1, 0.25, 0.15, 1))
    c.circle(32, 200, 18, (0.2, 0.2, 0.22, 1))
    c.circle(32, 200, 8, (0.6, 0.6, 0.62, 1))
    c.save(os.path.join(out, "speedo_needle.png"))
    log("ui: panel, buttons, pill, bar, speedometer")


def avatars(out, log):
    os.makedirs(out, exist_ok=True)
    skins = [hexc("f1c27d"), hexc("e0ac69"), hexc("c68642"), hexc("8d5524"), hexc("ffdbac"), hexc("a96f44")]
    hairs = [hexc("2c1b10"), hexc("e2b43b"), hexc("111111"), hexc("6b3a1e"), hexc("b5482a"), hexc("9aa0a6")]
    bgs = [hexc("4f86f7"), hexc("f76b4f"), hexc("48c774"), hexc("a25ff7"), hexc("f7c94f"), hexc("3ac7c7")]
    for k in range(6):
        c = Canvas(256, 256)
        c.circle(128, 128, 124, bgs[k])
        c.circle(128, 250, 92, hexc(["2e3a59", "59402e", "2e5940", "59302e", "3a2e59", "404040"][k]))
        c.rrect(108, 160, 148, 200, 12, skins[k])
        if k in (1, 4):
            c.rrect(62, 60, 194, 200, 60, hairs[k])
        c.circle(128, 118, 56, skins[k])
        if k in (0, 2, 3, 5):
            c.shape(lambda x, y: max(math.hypot(x - 128, y - 112) - 60, y - 96), (60, 40, 196, 100), hairs[k])
        if k == 2:
            c.rrect(68, 34, 188, 66, 16, hexc("d63031"))
            c.rrect(150, 54, 210, 70, 8, hexc("d63031"))
        for ex in (106, 150):
            c.circle(ex, 120, 7, hexc("222222"))
            c.circle(ex + 2, 118, 2.2, WHITE)
        c.arc(128, 134, 22, 5, 20, 160, hexc("7a3b2e"))
        if k == 5:
            c.rrect(92, 108, 120, 130, 8, (0, 0, 0, 0), )
            c.ring(106, 120, 16, 4, hexc("333333"))
            c.ring(150, 120, 16, 4, hexc("333333"))
            c.line(122, 120, 134, 120, 4, hexc("333333"))
        c.save(os.path.join(out, "avatar_%02d.png" % k))
    log("avatars: 6")


def logo(out, log):
    c = Canvas(1024, 512)
    c.rrect(40, 110, 984, 402, 80, (0.06, 0.08, 0.12, 0.92))
    c.rrect_outline(52, 122, 972, 390, 70, 8, hexc("ffb13b"))
    c.circle(190, 256, 92, hexc("1f6fe0"))
    c.text("P", 190, 196, 120, WHITE, width=24, center=True)
    c.text("PARK", 560, 150, 120, WHITE, width=24, center=True, italic=1.0)
    c.text("& DRIVE", 560, 292, 70, hexc("ffb13b"), width=14, center=True, italic=1.0)
    c.save(os.path.join(out, "logo.png"))
    log("logo")


# ------------------------------------------------------------------ ground

def ground(out, log):
    os.makedirs(out, exist_ok=True)
    S = 512

    def asphalt(u, v):
        n = fbm(u, v, 8, 4, 1)
        g = 0.02 * (value_noise(u * 256, v * 256, 256, 5) - 0.5)
        b = 0.22 + 0.12 * n + g * 3
        return (b, b, b * 1.04, 1)

    def grass(u, v):
        n = fbm(u, v, 6, 4, 2)
        f = value_noise(u * 128, v * 128, 128, 8)
        return (0.20 + 0.1 * n, 0.42 + 0.16 * n + 0.06 * f, 0.14 + 0.05 * n, 1)

    def concrete(u, v):
        n = fbm(u, v, 4, 4, 3)
        seam = 1.0 - 0.25 * (clamp(1 - min(u % 0.5, 0.5 - u % 0.5) * S / 2.5) + clamp(1 - min(v % 0.5, 0.5 - v % 0.5) * S / 2.5))
        b = (0.58 + 0.1 * n) * seam
        return (b, b * 0.99, b * 0.96, 1)

    def paving(u, v):
        bu, bv = u * 8, v * 8
        row = int(bv)
        bu += 0.5 * (row % 2)
        fx, fy = bu % 1, bv % 1
        edge = clamp(min(fx, 1 - fx, fy, 1 - fy) * 40)
        n = fbm(u, v, 8, 3, 7)
        tone = 0.52 + 0.08 * value_noise(int(bu) + 0.5, row + 0.5, 8, 9)
        b = (tone + 0.06 * n) * (0.6 + 0.4 * edge)
        return (b * 1.05, b * 0.92, b * 0.85, 1)
    for name, fn in (("ground_asphalt", asphalt), ("ground_grass", grass), ("ground_concrete", concrete), ("ground_paving", paving)):
        c = Canvas(S, S)
        c.gradient(fn)
        c.save(os.path.join(out, name + ".png"), 3)
    log("ground: 4")


def generate(out_dir, log=print):
    t = os.path.join(out_dir, "textures")
    lv = os.path.join(t, "liveries")
    os.makedirs(lv, exist_ok=True)
    for k, (name, fn) in enumerate(LIVERIES):
        # The plain livery is one colour: a few pixels draw it the same as a full
        # page, and every car that wears it no longer decodes and uploads 4 MB.
        L = Livery(8 if fn is livery_plain else 1024)
        fn(L)
        L.save(os.path.join(lv, "livery_%02d_%s.png" % (k, name)))
    log("liveries: %d" % len(LIVERIES))
    plates(os.path.join(t, "plates"), log)
    windscreen(os.path.join(t, "windscreen"), log)
    painter_decals(os.path.join(t, "decals"), log)
    sprites(os.path.join(t, "sprites"), log)
    cubemaps(os.path.join(t, "cubemap"), log)
    icons(os.path.join(t, "icons"), log)
    ui(os.path.join(t, "ui"), log)
    avatars(os.path.join(t, "avatars"), log)
    logo(os.path.join(t, "ui"), log)
    ground(os.path.join(t, "ground"), log)
