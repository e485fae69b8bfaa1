"""Low-poly car models: lofted body shell, greenhouse, kit parts, wheels.

Model space is standard glTF: +Y up, metres, front towards +Z, the car's
left-hand side at +X. `d` below is the distance back from the front end.
"""
import json
import math
import os

from assetlib import png
from assetlib.glb import Gltf, Node, quat_axis
from assetlib.mesh import (Soup, loft, fan_cap, rounded_box, rounded_rect, lerp, smoothstep,
                           v_sub, v_cross, v_dot, v_norm, fix_winding, cylinder_y)

# ------------------------------------------------------------------ catalogue
# Dimensions are typical of each class. top: (d, y) of the body's upper line
# (hood, belt, deck). Cabin stations: ws windscreen base, rf roof front,
# rr roof rear, rw rear-window base; sg side-glass end; bp B-pillar (or None).
CARS = [
    dict(id="hatchback", name="Pico Hatch", L=4.05, W=1.75, H=1.47, WB=2.55, tf=1.50, tr=1.49,
         R=0.31, tw=0.195, gc=0.14, fo=0.82, mass=1150, paint=(0.95, 0.62, 0.08),
         top=[(0, 0.70), (0.28, 0.78), (1.05, 0.92), (3.70, 0.98), (4.05, 0.96)],
         ws=1.05, rf=1.80, rr=3.55, rw=3.93, sg=3.55, bp=2.45, roof=1.47, rs=0.10, fb=0.0,
         bf=0.55, br=0.60, rp=0.22, tumble=0.13, style="hatch", rim=3, sidewall=0.36, flare=0.0),
    dict(id="saloon", name="Vantor Saloon", L=4.75, W=1.82, H=1.45, WB=2.80, tf=1.56, tr=1.56,
         R=0.33, tw=0.225, gc=0.14, fo=0.92, mass=1500, paint=(0.10, 0.24, 0.55),
         top=[(0, 0.68), (0.30, 0.76), (1.38, 0.92), (3.50, 0.98), (4.15, 1.00), (4.75, 0.95)],
         ws=1.38, rf=2.18, rr=3.12, rw=3.80, sg=3.42, bp=2.62, roof=1.45, rs=0.10, fb=0.0,
         bf=0.54, br=0.60, rp=0.24, tumble=0.14, style="saloon", rim=1, sidewall=0.30, flare=0.0),
    dict(id="coupe", name="Arrow Coupe", L=4.55, W=1.82, H=1.36, WB=2.70, tf=1.56, tr=1.57,
         R=0.33, tw=0.235, gc=0.13, fo=0.90, mass=1450, paint=(0.72, 0.06, 0.08),
         top=[(0, 0.62), (0.30, 0.71), (1.45, 0.88), (3.70, 0.94), (4.55, 0.90)],
         ws=1.45, rf=2.28, rr=2.92, rw=3.90, sg=3.25, bp=None, roof=1.36, rs=0.09, fb=0.05,
         bf=0.50, br=0.58, rp=0.25, tumble=0.15, style="coupe", rim=2, sidewall=0.28, flare=0.012),
    dict(id="suv", name="Ridgeback SUV", L=4.70, W=1.90, H=1.72, WB=2.80, tf=1.62, tr=1.62,
         R=0.37, tw=0.235, gc=0.20, fo=0.92, mass=1950, paint=(0.28, 0.36, 0.30),
         top=[(0, 0.93), (0.30, 1.01), (1.20, 1.11), (4.40, 1.16), (4.70, 1.12)],
         ws=1.20, rf=1.95, rr=4.38, rw=4.62, sg=4.25, bp=2.55, roof=1.72, rs=0.10, fb=0.0,
         bf=0.70, br=0.72, rp=0.25, tumble=0.12, style="suv", rim=5, sidewall=0.40, flare=0.02),
    dict(id="pickup", name="Haulmark Pickup", L=5.35, W=1.95, H=1.82, WB=3.30, tf=1.66, tr=1.66,
         R=0.39, tw=0.265, gc=0.23, fo=0.95, mass=2200, paint=(0.86, 0.87, 0.88),
         top=[(0, 1.02), (0.30, 1.10), (1.35, 1.20), (3.06, 1.25), (3.10, 1.25), (3.13, 0.96), (5.35, 0.96)],
         ws=1.35, rf=2.00, rr=2.98, rw=3.09, sg=2.98, bp=2.25, roof=1.82, rs=0.07, fb=0.0,
         bf=0.74, br=0.76, rp=0.20, tumble=0.12, style="pickup", rim=0, sidewall=0.42, flare=0.02,
         bed_top=1.25),
    dict(id="sports", name="Stinger GT", L=4.45, W=1.92, H=1.20, WB=2.60, tf=1.62, tr=1.58,
         R=0.34, tw=0.255, gc=0.11, fo=0.98, mass=1400, paint=(0.95, 0.35, 0.04),
         top=[(0, 0.56), (0.30, 0.64), (1.55, 0.80), (3.60, 0.86), (4.45, 0.82)],
         ws=1.55, rf=2.25, rr=2.72, rw=3.80, sg=3.05, bp=None, roof=1.20, rs=0.08, fb=0.12,
         bf=0.44, br=0.52, rp=0.28, tumble=0.16, style="sports", rim=4, sidewall=0.26, flare=0.02),
]

COL_HEAD = (1.0, 0.98, 0.92, 1.0)
COL_BRAKE = (0.85, 0.05, 0.04, 1.0)
COL_REV = (0.95, 0.95, 0.95, 1.0)
COL_IND = (1.0, 0.55, 0.05, 1.0)

RIM_COLOURS = [(0.80, 0.81, 0.83, 1), (0.12, 0.12, 0.13, 1), (0.85, 0.68, 0.30, 1),
               (0.62, 0.64, 0.67, 1), (0.90, 0.90, 0.92, 1), (0.30, 0.32, 0.36, 1)]
# spokes, spoke width, kind, twist
RIM_STYLES = [(5, 0.06, "straight", 0.0), (10, 0.025, "straight", 0.0), (5, 0.045, "split", 0.0),
              (6, 0.05, "dish", 0.0), (7, 0.04, "turbine", 0.45), (9, 0.02, "mesh", 0.4)]


def pchip(points):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    n = len(xs)
    h = [xs[i + 1] - xs[i] for i in range(n - 1)]
    dl = [(ys[i + 1] - ys[i]) / h[i] for i in range(n - 1)]
    m = [0.0] * n
    m[0], m[-1] = dl[0], dl[-1]
    for i in range(1, n - 1):
        if dl[i - 1] * dl[i] <= 0:
            m[i] = 0.0
        else:
            w1, w2 = 2 * h[i] + h[i - 1], h[i] + 2 * h[i - 1]
            m[i] = (w1 + w2) / (w1 / dl[i - 1] + w2 / dl[i])

    def f(x):
        if x <= xs[0]:
            return ys[0]
        if x >= xs[-1]:
            return ys[-1]
        i = 0
        while xs[i + 1] < x:
            i += 1
        t = (x - xs[i]) / h[i]
        t2, t3 = t * t, t * t * t
        return ((2 * t3 - 3 * t2 + 1) * ys[i] + (t3 - 2 * t2 + t) * h[i] * m[i]
                + (-2 * t3 + 3 * t2) * ys[i + 1] + (t3 - t2) * h[i] * m[i + 1])
    return f


class Atlas:
    """Body UV atlas shared by every car (see assets/README.md)."""
    M = 0.006

    def __init__(self, L, W, H):
        self.L, self.W, self.H = L, W, H

    def rect(self, u, v, r):
        u0, v0, u1, v1 = r
        m = self.M
        return (u0 + m + (u1 - u0 - 2 * m) * min(1, max(0, u)), v0 + m + (v1 - v0 - 2 * m) * min(1, max(0, v)))

    def uv(self, p, n):
        x, y, z = p
        L, W, H = self.L, self.W, self.H
        fu = (L / 2 - z) / L
        hv = 1 - y / H
        if n[1] > 0.55 or n[1] < -0.7:
            return self.rect(fu, (x + W / 2) / W, (0, 0.5, 1, 0.75))
        if abs(n[0]) >= abs(n[2]):
            if n[0] > 0:
                return self.rect(fu, hv, (0, 0, 1, 0.25))
            return self.rect(1 - fu, hv, (0, 0.25, 1, 0.5))
        if n[2] > 0:
            return self.rect((x + W / 2) / W, hv, (0, 0.75, 0.5, 1))
        return self.rect((W / 2 - x) / W, hv, (0.5, 0.75, 1, 1))

    def apply(self, soup):
        for t in soup.tris:
            a, b, c = t.p
            n = v_norm(v_cross(v_sub(b, a), v_sub(c, a)))
            t.uv = tuple(self.uv(p, n) for p in t.p)
        return soup


def orient(soup, inside_fn):
    for t in soup.tris:
        a, b, c = t.p
        n = v_cross(v_sub(b, a), v_sub(c, a))
        cen = ((a[0] + b[0] + c[0]) / 3, (a[1] + b[1] + c[1]) / 3, (a[2] + b[2] + c[2]) / 3)
        if v_dot(n, v_sub(cen, inside_fn(cen))) < 0:
            t.p = (a, c, b)
            t.uv = (t.uv[0], t.uv[2], t.uv[1])


def piece(builder, *args, **kw):
    """Builds one convex piece in its own soup and orients it outwards."""
    s = Soup()
    builder(s, *args, **kw)
    (x0, y0, z0), (x1, y1, z1) = s.bounds()
    fix_winding(s, ((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2))
    return s


def rot_x(p, deg, pivot):
    a = math.radians(deg)
    y, z = p[1] - pivot[1], p[2] - pivot[2]
    return (p[0], pivot[1] + y * math.cos(a) - z * math.sin(a), pivot[2] + y * math.sin(a) + z * math.cos(a))


def rot_y(p, deg, pivot):
    a = math.radians(deg)
    x, z = p[0] - pivot[0], p[2] - pivot[2]
    return (pivot[0] + x * math.cos(a) + z * math.sin(a), p[1], pivot[2] - x * math.sin(a) + z * math.cos(a))


def rot_z(p, deg, pivot):
    a = math.radians(deg)
    x, y = p[0] - pivot[0], p[1] - pivot[1]
    return (pivot[0] + x * math.cos(a) - y * math.sin(a), pivot[1] + x * math.sin(a) + y * math.cos(a), p[2])


def box(center, size, bevel=0.02, seg=1, taper=(1, 1), col=None):
    return piece(rounded_box, center, size, bevel, seg, None, col, taper)


# ------------------------------------------------------------------ the body

# The body's cross-section: half a ring from the bottom centre round to the
# top centre, mirrored. What each segment of the half is: the underbody, the
# sill's corner, the side (the door skin in its middle), the top.
RING_KINDS = ["under", "corner", "side", "door", "door", "door", "door", "side", "top", "top", "top", "top"]
HALF_RING = len(RING_KINDS)

class Car:
    def __init__(self, c):
        self.c = c
        self.L, self.W = c["L"], c["W"]
        self.ytop = pchip(c["top"])
        self.zf = self.L / 2
        self.axle_d = [c["fo"], c["fo"] + c["WB"]]
        self.Ra = c["R"] + 0.055
        self.atlas = Atlas(self.L + 0.04, self.W + 0.04, c["H"])

    def z(self, d):
        return self.zf - d

    def arch(self, d):
        """(dd, index) of the nearest axle."""
        best = None
        for i, a in enumerate(self.axle_d):
            dd = d - a
            if best is None or abs(dd) < abs(best[0]):
                best = (dd, i)
        return best

    def half_w(self, d):
        c = self.c
        rp = c["rp"]
        w = self.W / 2
        e = min(d, self.L - d)
        if e < rp:
            w = w - rp + math.sqrt(max(0.0, rp * rp - (rp - e) ** 2))
        dd, _ = self.arch(d)
        w += c["flare"] * (1 - smoothstep(0.0, self.Ra + 0.15, abs(dd)))
        return w

    def ybot(self, d):
        c = self.c
        gc = c["gc"]
        e = min(d, self.L - d)
        y = gc + 0.10 * (1 - smoothstep(0.0, 0.45, e))
        dd, _ = self.arch(d)
        if abs(dd) <= self.Ra:
            y = max(y, c["R"] + math.sqrt(max(0.0, self.Ra ** 2 - dd * dd)))
        return y

    def fender(self, d):
        dd, _ = self.arch(d)
        return self.c["fb"] * (1 - smoothstep(0.15, self.Ra + 0.45, abs(dd)))

    def ring(self, d):
        """Cross-section, CCW seen from the front, starting at the bottom centre."""
        c = self.c
        yt = self.ytop(d)
        fb = self.fender(d)
        yb = self.ybot(d)
        w = self.half_w(d)
        rs = c["rs"]
        rb = 0.05
        wt = w - 0.035
        crown = 0.025
        ysh = yt + fb
        p4y = ysh - rs
        ymid = c["gc"] + 0.5 * (self.ytop(c["fo"]) - c["gc"])
        ymid = min(max(ymid, yb + rb + 0.03), p4y - 0.03)
        yb = min(yb, ymid - rb - 0.01)
        # The side is a curve, not a flat facet: tucked in at the sill, fullest
        # a little below the middle, drawn in again to the shoulder; the ends
        # keep the plain line so the bumpers still wrap the shell.
        e = min(d, self.L - d)
        bulge = c.get("bulge", 0.03) * smoothstep(0.12, 0.55, e)
        y0 = yb + rb
        half = [(0.0, yb), (w - rb, yb), (w - 0.4 * bulge, y0)]
        for t in (0.25, 0.5, 0.75):
            half.append((lerp(w - 0.4 * bulge, wt, t) + bulge * math.sin(math.pi * t) + 0.008 * (1 - t),
                         lerp(y0, p4y, t)))
        half.append((wt, p4y))
        for k in (1, 2, 3):
            a = math.radians(90 * k / 4.0)
            half.append((wt - rs + rs * math.cos(a), ysh - rs + rs * math.sin(a)))
        half.append((wt - rs, ysh))
        half.append((0.5 * (wt - rs), yt + 0.6 * crown + 0.5 * fb))
        top = (0.0, yt + crown)
        pts = half + [top] + [(-x, y) for (x, y) in reversed(half[1:])]
        z = self.z(d)
        return [(x, y, z) for (x, y) in pts]

    def side_x(self, d, y):
        """Half-width of the shell at height y on section d (outer side)."""
        ring = self.ring(d)[:HALF_RING]
        best = ring[0][0]
        for a, b in zip(ring, ring[1:]):
            if (a[1] - y) * (b[1] - y) <= 0 and a[1] != b[1]:
                t = (y - a[1]) / (b[1] - a[1])
                best = a[0] + (b[0] - a[0]) * t
        return best

    def stations(self):
        c = self.c
        ds = set()
        n = int(self.L / 0.15)
        for i in range(n + 1):
            ds.add(round(self.L * i / n, 4))
        rp = c["rp"]
        for k in range(1, 6):
            e = rp * (1 - math.cos(math.radians(90 * k / 6)))
            ds.add(round(e, 4))
            ds.add(round(self.L - e, 4))
        for a in self.axle_d:
            for k in range(15):
                th = math.pi * k / 14
                ds.add(round(a - self.Ra * math.cos(th), 4))
            ds.add(round(a - self.Ra - 0.003, 4))
            ds.add(round(a + self.Ra + 0.003, 4))
        for key in ("ws", "rf", "rr", "rw"):
            ds.add(c[key])
        for (d, _) in c["top"]:
            ds.add(d)
        out = sorted(ds)
        clean = [out[0]]
        for d in out[1:]:
            if d - clean[-1] > 0.002:
                clean.append(d)
        return clean

    def body(self, showroom=False):
        c = self.c
        ds = self.stations()
        rings = [self.ring(d) for d in ds]
        s = Soup()
        door0, door1 = c["ws"] - 0.05, (c["bp"] + 0.9 if c["bp"] else c["ws"] + 1.15)

        def tag(i, j):
            dm = 0.5 * (ds[i] + ds[i + 1])
            k = j if j < HALF_RING else 2 * HALF_RING - 1 - j
            kind = RING_KINDS[k]
            if kind == "top":
                if dm < c["ws"]:
                    return "Hood"
                if dm > c["rw"]:
                    return "Body_Trunk"
                return "Body_Sides"
            if kind in ("side", "door"):
                if showroom and door0 < dm < door1 and kind == "door":
                    return "Door_L" if j < HALF_RING else "Door_R"
                return "Body_Sides"
            if kind == "under":
                return "Underbody"
            return "Body"
        loft(s, rings, True, tagfn=tag)
        orient(s, lambda p: (0.0, 0.5 * (self.ybot(self.zf - p[2]) + self.ytop(self.zf - p[2])), p[2]))
        caps = Soup()
        for ring, sign in ((rings[0], 1), (rings[-1], -1)):
            cen = (0.0, sum(p[1] for p in ring) / len(ring), ring[0][2])
            fan_cap(caps, ring, cen, tag="Body")
            zc = ring[0][2]
            fix_winding(caps, (0.0, cen[1], zc - 0.5 * sign)) if False else None
        for t in caps.tris:
            z = t.p[0][2]
            a, b, cc = t.p
            n = v_cross(v_sub(b, a), v_sub(cc, a))
            want = 1 if z > 0 else -1
            if n[2] * want < 0:
                t.p = (a, cc, b)
        s.extend(caps)
        return s

    def cabin_ring(self, d):
        c = self.c
        yb = self.ytop(d)
        roof = c["roof"]
        ws, rf, rr, rw = c["ws"], c["rf"], c["rr"], c["rw"]
        if d <= rf:
            t = (d - ws) / (rf - ws)
            yr = yb + (roof - 0.03 - yb) * math.sin(t * math.pi / 2) ** 0.8 if t > 0 else yb
        elif d <= rr:
            t = (d - rf) / (rr - rf)
            yr = roof - 0.03 + 0.03 * math.sin(t * math.pi)
        else:
            t = (d - rr) / (rw - rr)
            yr = roof - 0.03 - (roof - 0.03 - yb) * (t ** 1.3 if c["style"] in ("coupe", "sports") else t)
        w = self.half_w(d)
        wc = w - 0.035 - c["rs"] * 0.55
        h = max(0.0, yr - yb)
        hmax = roof - 0.03 - c["top"][1][1] + 0.2
        wr = wc - c["tumble"] * min(1.0, h / max(hmax, 0.1)) * 1.6
        rr_ = min(0.07, max(0.001, h * 0.5))
        ybase = yb + 0.005
        half = [(wc + 0.01, ybase - 0.08), (wc, min(ybase + 0.03, yr)), (wr, max(yr - rr_, ybase))]
        for k in (1, 2):
            a = math.radians(90 * k / 3.0)
            half.append((wr - rr_ + rr_ * math.cos(a), max(yr - rr_ + rr_ * math.sin(a), ybase)))
        half.append((wr - rr_, max(yr, ybase)))
        top = (0.0, max(yr + 0.02 * min(1, h / 0.2), ybase))
        pts = half + [top] + [(-x, y) for (x, y) in reversed(half)]
        z = self.z(d)
        return [(x, y, z) for (x, y) in pts]

    def cabin(self, showroom=False):
        c = self.c
        ws, rf, rr, rw = c["ws"], c["rf"], c["rr"], c["rw"]
        ds = set()
        for a, b, n in ((ws, rf, 6), (rf, rr, max(2, int((rr - rf) / 0.25))), (rr, rw, 6)):
            for k in range(n + 1):
                ds.add(round(a + (b - a) * k / n, 4))
        for extra in (ws + 0.06, c["sg"], c["sg"] - 0.02):
            if ws < extra < rw:
                ds.add(round(extra, 4))
        if c["bp"]:
            ds.add(round(c["bp"] - 0.05, 4))
            ds.add(round(c["bp"] + 0.05, 4))
        ds = sorted(ds)
        rings = [self.cabin_ring(d) for d in ds]
        s = Soup()

        def tag(i, j):
            dm = 0.5 * (ds[i] + ds[i + 1])
            if j in (5, 6):
                if dm < rf or dm > rr:
                    return "Glass"
                return "Roof"
            if j in (1, 10):
                if c["bp"] and abs(dm - c["bp"]) < 0.05:
                    return "Pillar"       # blacked-out B-pillar
                if ws + 0.06 < dm < c["sg"] - 0.02:
                    return "Glass"
            return "Body_Cabin"
        loft(s, rings, False, tagfn=tag)
        orient(s, lambda p: (0.0, self.ytop(self.zf - p[2]) - 0.3, p[2]))
        return s, ds

    # ------------------------------------------------------------ parts
    def bumper(self, front, variant):
        c = self.c
        s = Soup()
        top = c["bf"] if front else c["br"]
        depth = 0.30
        ds = [0.0, 0.02, 0.05, 0.09, 0.14, 0.2, depth]
        rings = []
        for d0 in ds:
            d = d0 if front else self.L - d0
            w = self.half_w(d) + 0.012
            yb = max(c["gc"] + 0.02, self.ybot(d) - 0.015) if d0 < 0.25 else self.ybot(d)
            yb = min(yb, top - 0.12)
            if variant >= 1:
                yb -= 0.025 * variant
            z = self.z(d) + (0.015 if front else -0.015) * (1 - d0 / depth)
            r = 0.05
            pts = []
            rr = rounded_rect(w, (top - yb) / 2, r, 2, 0.0, (top + yb) / 2)
            # rounded_rect starts at +x,+y corner; keep it, orientation fixed below
            for (x, y) in rr:
                pts.append((x, y, z))
            rings.append(pts)
        loft(s, rings, True)
        fan_cap(s, rings[0], (0.0, sum(p[1] for p in rings[0]) / len(rings[0]), rings[0][0][2]))
        fan_cap(s, rings[-1], (0.0, sum(p[1] for p in rings[-1]) / len(rings[-1]), rings[-1][0][2]))
        zc = self.z(depth / 2 if front else self.L - depth / 2)
        fix_winding(s, (0.0, top - 0.1, zc))
        trim = Soup()
        zf = self.z(0.0) + 0.017 if front else self.z(self.L) - 0.017
        sgn = 1 if front else -1
        ybase = min(c["gc"] + 0.05, top - 0.2) - 0.025 * variant
        # lower intake / diffuser
        iw = self.W * (0.28 if variant == 0 else 0.36)
        trim.extend(box((0, ybase + 0.07, zf - sgn * 0.01), (iw * 2, 0.08, 0.03), 0.015))
        if variant >= 1:
            trim.extend(box((0, ybase - 0.01, zf + sgn * 0.02 - sgn * 0.12), (self.W * 0.86, 0.018, 0.24), 0.006))
            for side in (1, -1):
                trim.extend(box((side * self.W * 0.36, ybase + 0.08, zf - sgn * 0.008), (0.16, 0.06, 0.03), 0.012))
        if variant == 2:
            for side in (1, -1):
                for k in range(2):
                    cen = (side * (self.half_w(0.1) - 0.01), ybase + 0.1 + 0.07 * k, zf - sgn * 0.06)
                    trim.extend(box(cen, (0.05, 0.012, 0.16), 0.004))
            if not front:
                for k in range(5):
                    trim.extend(box(((k - 2) * 0.18, ybase + 0.02, zf - sgn * 0.05), (0.012, 0.09, 0.22), 0.004))
        return s, trim

    def side_skirt(self, variant):
        c = self.c
        s = Soup()
        d0 = self.axle_d[0] + self.Ra + 0.02
        d1 = self.axle_d[1] - self.Ra - 0.02
        length = d1 - d0
        zc = self.z((d0 + d1) / 2)
        h = [0.07, 0.11, 0.13][variant]
        outw = [0.02, 0.04, 0.06][variant]
        for side in (1, -1):
            x = side * (self.half_w((d0 + d1) / 2) + outw / 2 - 0.01)
            s.extend(box((x, c["gc"] + h / 2 - 0.01 * variant, zc), (outw + 0.02, h, length), 0.015 + 0.005 * variant))
            if variant == 2:
                for e, dd in ((1, d0 + 0.05), (-1, d1 - 0.05)):
                    s.extend(box((x, c["gc"] + h * 0.8, self.z(dd)), (outw + 0.03, 0.05, 0.12), 0.012))
        return s

    def hood_extra(self, variant):
        c = self.c
        s = Soup()
        trim = Soup()
        if variant == 0:
            return s, trim
        dm = c["ws"] * 0.55
        y = self.ytop(dm) + 0.025
        slope = math.degrees(math.atan2(self.ytop(dm - 0.1) - self.ytop(dm + 0.1), 0.2))
        piv = (0, y, self.z(dm))
        if variant == 1:
            b = box((0, y + 0.035, self.z(dm)), (0.55, 0.09, 0.62), 0.03, taper=(0.7, 0.35))
            s.extend(b.transformed(lambda p: rot_x(p, slope, piv)))
            t = box((0, y + 0.055, self.z(dm) + 0.31), (0.36, 0.05, 0.02), 0.008)
            trim.extend(t.transformed(lambda p: rot_x(p, slope, piv)))
        else:
            s.extend(box((0, y + 0.015, self.z(dm)), (0.7, 0.05, c["ws"] * 0.7), 0.025, taper=(0.8, 0.6))
                     .transformed(lambda p: rot_x(p, slope, piv)))
            for side in (1, -1):
                for k in range(4):
                    t = box((side * 0.5, y - 0.01, self.z(dm) + 0.12 - k * 0.07), (0.26, 0.03, 0.025), 0.008)
                    trim.extend(t.transformed(lambda p: rot_x(p, slope, piv)))
        return s, trim

    def roof_extra(self, variant):
        c = self.c
        s = Soup()
        trim = Soup()
        rf, rr = c["rf"], c["rr"]
        roof = c["roof"] + 0.005
        if variant == 1:
            dm = rf + 0.25
            s.extend(box((0, roof + 0.03, self.z(dm)), (0.36, 0.08, 0.42), 0.03, taper=(0.8, 0.4)))
            trim.extend(box((0, roof + 0.045, self.z(dm) + 0.2), (0.26, 0.04, 0.02), 0.006))
        elif variant == 2:
            wr = self.cabin_ring((rf + rr) / 2)[4][0] - 0.06
            length = max(0.5, rr - rf + 0.1)
            for side in (1, -1):
                trim.extend(box((side * wr, roof + 0.03, self.z((rf + rr) / 2)), (0.04, 0.05, length), 0.015))
            if c["style"] in ("suv", "pickup"):
                for k in (0, 1):
                    trim.extend(box((0, roof + 0.06, self.z(rf + 0.1 + k * (length - 0.25))), (wr * 2, 0.025, 0.04), 0.008))
            else:
                s.extend(box((0, roof + 0.02, self.z(rr - 0.1)), (0.04, 0.06, 0.5), 0.015, taper=(1, 0.3)))
        return s, trim

    def spoiler_mount(self):
        c = self.c
        if c["style"] in ("hatch", "suv"):
            return c["rr"] + 0.02, c["roof"] - 0.01, True
        if c["style"] == "pickup":
            return c["rr"] - 0.02, c["roof"] - 0.01, True
        d = self.L - 0.14
        return d, self.ytop(d) + 0.02, False

    def spoiler(self, variant, shop=False):
        c = self.c
        s = Soup()
        trim = Soup()
        d, y, roofmount = self.spoiler_mount()
        z = self.z(d)
        span = self.W * (0.78 if roofmount else 0.86)
        if roofmount:
            span = 2 * self.cabin_ring(c["rr"])[4][0]
        if not shop:
            if variant == 0 and roofmount:
                s.extend(box((0, y - 0.005, z - 0.06), (span * 0.92, 0.035, 0.16), 0.012, taper=(1, 0.4)))
            elif variant == 0:
                s.extend(box((0, y + 0.012, z - 0.02), (span * 0.9, 0.025, 0.08), 0.01, taper=(1, 0.5)))
            elif variant == 1:
                s.extend(box((0, y + 0.035, z - 0.05), (span, 0.07, 0.16), 0.02, taper=(1, 0.35)))
            elif variant == 2:
                s.extend(self._wing(span * 0.95, 0.22, 0.03, y + 0.15, z - 0.06, 10, 2))
                for side in (1, -1):
                    trim.extend(box((side * span * 0.32, y + 0.07, z - 0.02), (0.03, 0.14, 0.09), 0.01))
            else:
                s.extend(self._wing(self.W * 0.98, 0.30, 0.035, y + 0.28, z - 0.12, 12, 3))
                for side in (1, -1):
                    trim.extend(box((side * self.W * 0.49, y + 0.27, z - 0.12), (0.012, 0.16, 0.34), 0.004))
                    trim.extend(box((side * span * 0.3, y + 0.13, z - 0.06), (0.025, 0.26, 0.1), 0.008))
        else:
            if variant == 1:
                s.extend(box((0, y + 0.02, z - 0.03), (span * 0.95, 0.04, 0.12), 0.012, taper=(1, 0.4)))
                trim.extend(box((0, y + 0.045, z - 0.085), (span * 0.93, 0.03, 0.01), 0.004))
            elif variant == 2:
                s.extend(self._wing(span * 0.9, 0.2, 0.03, y + 0.11, z - 0.05, 6, 1))
                trim.extend(box((0, y + 0.05, z - 0.03), (span * 0.5, 0.1, 0.05), 0.015))
            elif variant == 3:
                s.extend(self._wing(self.W * 0.96, 0.26, 0.03, y + 0.2, z - 0.1, 8, 2))
                s.extend(self._wing(self.W * 0.94, 0.14, 0.02, y + 0.26, z - 0.2, 8, 2))
                for side in (1, -1):
                    trim.extend(box((side * self.W * 0.48, y + 0.22, z - 0.14), (0.012, 0.16, 0.32), 0.004))
                    trim.extend(box((side * span * 0.28, y + 0.1, z - 0.05), (0.03, 0.2, 0.07), 0.01))
        return s, trim

    def _wing(self, span, chord, thick, y, z, angle, seg):
        b = box((0, y, z), (span, thick, chord), thick * 0.45, seg)
        return b.transformed(lambda p: rot_x(p, angle, (0, y, z)))

    def mirror(self, variant):
        c = self.c
        s = Soup()
        trim = Soup()
        d = c["ws"] + 0.16
        y = self.ytop(d) + 0.10
        for side in (1, -1):
            x = side * (self.half_w(d) + 0.02)
            z = self.z(d)
            if variant == 0:
                s.extend(box((x + side * 0.06, y, z), (0.17, 0.10, 0.07), 0.03))
                trim.extend(box((x + side * 0.06, y, z - 0.036), (0.15, 0.08, 0.006), 0.015))
                s.extend(box((x, y - 0.03, z + 0.01), (0.06, 0.03, 0.06), 0.01))
            elif variant == 1:
                b = box((x + side * 0.09, y + 0.01, z), (0.15, 0.07, 0.09), 0.03, taper=(0.8, 0.8))
                s.extend(b)
                trim.extend(box((x + side * 0.09, y + 0.01, z - 0.046), (0.13, 0.055, 0.006), 0.012))
                s.extend(box((x + side * 0.03, y - 0.025, z + 0.01), (0.09, 0.015, 0.03), 0.006))
            else:
                trim.extend(box((x + side * 0.08, y + 0.03, z), (0.07, 0.2, 0.06), 0.02))
                s.extend(box((x + side * 0.13, y + 0.03, z), (0.05, 0.22, 0.08), 0.02))
                trim.extend(box((x + side * 0.03, y - 0.03, z), (0.08, 0.02, 0.02), 0.006))
        return s, trim


# ------------------------------------------------------------------ wheels

def tyre_soup(R, tw, sidewall, segs=16, detail=False):
    Rr = R - R * sidewall
    h = tw / 2
    prof = [(-h + 0.012, Rr), (-h - 0.002, Rr + 0.03), (-h - 0.006, lerp(Rr, R, 0.55)),
            (-h + 0.008, R - 0.025), (-h + 0.03, R), (h - 0.03, R), (h - 0.008, R - 0.025),
            (h + 0.006, lerp(Rr, R, 0.55)), (h + 0.002, Rr + 0.03), (h - 0.012, Rr)]
    if detail:
        # A close look: the rim protector's ridge and the sidewall's bulge on
        # both faces, and a groove round the tread.
        g, gd = 0.012, 0.008
        tread = [(-h + 0.03, R), (-g, R), (0.0, R - gd), (g, R), (h - 0.03, R)]
        wall = [(-h + 0.012, Rr), (-h - 0.006, Rr + 0.02), (-h - 0.002, Rr + 0.034),
                (-h - 0.008, lerp(Rr, R, 0.55)), (-h + 0.008, R - 0.025)]
        prof = wall + tread + [(-x, r) for (x, r) in reversed(wall)]
    s = Soup()
    rings = []
    for (x, r) in prof:
        rings.append([(x, r * math.cos(2 * math.pi * k / segs), r * math.sin(2 * math.pi * k / segs)) for k in range(segs)])
    for i in range(len(rings)):
        r0, r1 = rings[i], rings[(i + 1) % len(rings)]
        for k in range(segs):
            k2 = (k + 1) % segs
            s.quad(r0[k], r0[k2], r1[k2], r1[k])
    rm = (Rr + R) / 2
    orient(s, lambda p: (p[0] * 0.2, rm * p[1] / max(1e-6, math.hypot(p[1], p[2])), rm * p[2] / max(1e-6, math.hypot(p[1], p[2]))))
    for t in s.tris:
        t.uv = tuple(((p[0] + h) / tw, math.atan2(p[2], p[1]) / (2 * math.pi) + 0.5) for p in t.p)
    return s


def brake_disc(Rr, segs):
    """The disc seen through the spokes: a grey braking face round a dark hat,
    facing +X just in front of the rim's backing."""
    s = Soup()
    ro, ri, rh = Rr * 0.8, Rr * 0.5, Rr * 0.32
    x0, x1 = 0.0, 0.012
    disc, hat = (0.42, 0.42, 0.44, 1), (0.16, 0.16, 0.17, 1)
    for k in range(segs):
        a0, a1 = 2 * math.pi * k / segs, 2 * math.pi * (k + 1) / segs
        c0, s0, c1, s1 = math.cos(a0), math.sin(a0), math.cos(a1), math.sin(a1)
        s.quad((x1, ri * c0, ri * s0), (x1, ro * c0, ro * s0), (x1, ro * c1, ro * s1), (x1, ri * c1, ri * s1), col=disc)
        s.quad((x0, ro * c0, ro * s0), (x1, ro * c0, ro * s0), (x1, ro * c1, ro * s1), (x0, ro * c1, ro * s1), col=disc)
        s.quad((x1 + 0.01, rh * c0, rh * s0), (x1, ri * c0, ri * s0), (x1, ri * c1, ri * s1),
               (x1 + 0.01, rh * c1, rh * s1), col=hat)
        s.tri((x1 + 0.01, 0, 0), (x1 + 0.01, rh * c0, rh * s0), (x1 + 0.01, rh * c1, rh * s1), col=hat)
    fix_winding(s, (-0.2, 0, 0))
    return s


def rim_soup(R, tw, sidewall, style, col, segs=16):
    """Rim for a wheel whose outer face is +X."""
    n, sw, kind, twist = RIM_STYLES[style]
    Rr = R - R * sidewall
    h = tw / 2
    s = Soup()
    # barrel with outer lip
    prof = [(-h + 0.02, Rr - 0.012), (h - 0.035, Rr - 0.012), (h - 0.012, Rr - 0.004), (h - 0.006, Rr + 0.012),
            (h - 0.018, Rr + 0.014)]
    rings = [[(x, r * math.cos(2 * math.pi * k / segs), r * math.sin(2 * math.pi * k / segs)) for k in range(segs)] for (x, r) in prof]
    bar = Soup()
    loft(bar, rings, True, col=col)
    orient(bar, lambda p: (p[0], 0.0, 0.0) if p[0] < h - 0.02 else (p[0] - 0.05, 0.0, 0.0))
    # barrel inner faces should look inwards to the axle; outer lip outwards
    for t in bar.tris:
        cx = sum(p[0] for p in t.p) / 3
        if cx < h - 0.03:
            a, b, c = t.p
            t.p = (a, c, b)
    s.extend(bar)
    face_x = h - 0.045
    hub_r = 0.07
    inner_r = Rr - 0.02
    # hub
    hub = Soup()
    ring0 = [(face_x + 0.015, hub_r * math.cos(2 * math.pi * k / 10), hub_r * math.sin(2 * math.pi * k / 10)) for k in range(10)]
    ring1 = [(face_x - 0.02, hub_r * math.cos(2 * math.pi * k / 10), hub_r * math.sin(2 * math.pi * k / 10)) for k in range(10)]
    loft(hub, [ring1, ring0], True, col=col)
    fan_cap(hub, ring0, (face_x + 0.022, 0, 0), col=col)
    fix_winding(hub, (face_x - 0.02, 0, 0))
    s.extend(hub)
    if kind == "dish":
        dish = Soup()
        r_a = [(face_x + 0.005, hub_r * math.cos(2 * math.pi * k / segs), hub_r * math.sin(2 * math.pi * k / segs)) for k in range(segs)]
        r_b = [(face_x - 0.01, 0.6 * inner_r * math.cos(2 * math.pi * k / segs), 0.6 * inner_r * math.sin(2 * math.pi * k / segs)) for k in range(segs)]
        r_c = [(face_x + 0.012, inner_r * math.cos(2 * math.pi * k / segs), inner_r * math.sin(2 * math.pi * k / segs)) for k in range(segs)]
        loft(dish, [r_a, r_b, r_c], True, col=col)
        fix_winding(dish, (face_x - 0.3, 0, 0))
        s.extend(dish)
        # dark pockets
        for k in range(n):
            a = 2 * math.pi * (k + 0.5) / n
            cy, cz = 0.42 * inner_r * math.cos(a) + 0.3 * inner_r * math.cos(a), 0.72 * inner_r * math.sin(a)
            cy = 0.72 * inner_r * math.cos(a)
            p = Soup()
            pts = [(face_x + 0.004, cy + 0.045 * math.cos(2 * math.pi * j / 8), cz + 0.045 * math.sin(2 * math.pi * j / 8)) for j in range(8)]
            fan_cap(p, pts, (face_x + 0.004, cy, cz), col=(0.05, 0.05, 0.05, 1))
            fix_winding(p, (face_x - 0.1, cy, cz))
            s.extend(p)
        return s
    # dark backing disc seen between the spokes
    back = Soup()
    ptsb = [(-0.01, (Rr - 0.01) * math.cos(2 * math.pi * k / segs), (Rr - 0.01) * math.sin(2 * math.pi * k / segs)) for k in range(segs)]
    fan_cap(back, ptsb, (-0.01, 0, 0), col=(0.04, 0.04, 0.045, 1))
    fix_winding(back, (-0.2, 0, 0))
    s.extend(back)
    spokes = []
    if kind == "split":
        for k in range(n):
            for off in (-0.09, 0.09):
                spokes.append((2 * math.pi * k / n + off * 0.5, 2 * math.pi * k / n + off, sw * 0.6))
    elif kind == "mesh":
        for k in range(n):
            a = 2 * math.pi * k / n
            spokes.append((a, a + twist, sw))
            spokes.append((a, a - twist, sw))
    else:
        for k in range(n):
            a = 2 * math.pi * k / n
            spokes.append((a, a + twist, sw))
    for a0, a1, wdt in spokes:
        sp = Soup()
        p0 = (hub_r * 0.8 * math.cos(a0), hub_r * 0.8 * math.sin(a0))
        p1 = (inner_r * math.cos(a1), inner_r * math.sin(a1))
        dx, dy = p1[0] - p0[0], p1[1] - p0[1]
        ln = math.hypot(dx, dy)
        nx, ny = -dy / ln * wdt / 2, dx / ln * wdt / 2
        x_in, x_out = face_x - 0.025, face_x + 0.01
        x_out1 = face_x + 0.002
        quad = [(p0[0] + nx, p0[1] + ny), (p1[0] + nx * 1.3, p1[1] + ny * 1.3), (p1[0] - nx * 1.3, p1[1] - ny * 1.3), (p0[0] - nx, p0[1] - ny)]
        fr = [(x_out if i in (0, 3) else x_out1, q[0], q[1]) for i, q in enumerate(quad)]
        bk = [(x_in, q[0], q[1]) for q in quad]
        sp.quad(*fr)   # the back face sits against the dark disc and is never seen
        for i in range(4):
            i2 = (i + 1) % 4
            sp.quad(fr[i], fr[i2], bk[i2], bk[i])
        for t in sp.tris:
            t.col = col
        cen = (face_x - 0.008, (p0[0] + p1[0]) / 2, (p0[1] + p1[1]) / 2)
        fix_winding(sp, cen)
        s.extend(sp)
    return s


def mirror_soup_x(soup):
    return soup.mirrored_x()


_MESHES = {}


def cached(key, make, angle):
    """One welded mesh per distinct wheel part; nodes share it in the file."""
    from assetlib.mesh import Mesh
    if key not in _MESHES:
        s = make()
        s.smooth(angle)
        _MESHES[key] = Mesh.from_soup(s)
    return _MESHES[key]


def tyre_mesh(R, tw, sidewall, detail=False):
    segs = 20 if detail else 16
    return cached(("tyre", R, tw, sidewall, detail), lambda: tyre_soup(R, tw, sidewall, segs, detail), 50)


def rim_mesh(R, tw, sidewall, style, col, left):
    def make():
        r = rim_soup(R, tw, sidewall, style, col)
        return r if left else r.mirrored_x()
    return cached(("rim", R, tw, sidewall, style, col, left), make, 35)


def rim_disc_mesh(R, tw, sidewall, style, col, left):
    """The stock rim with the brake disc behind its spokes, in one mesh."""
    def make():
        r = rim_soup(R, tw, sidewall, style, col)
        r.extend(brake_disc(R - R * sidewall, 20))
        return r if left else r.mirrored_x()
    return cached(("rim+disc", R, tw, sidewall, style, col, left), make, 35)


def wheel_node(name, pos, R, tw, sidewall, style, col, left, disc=False):
    """A car's wheel, with the close-range tyre. The kit's wheel sets and the
    shop's rims sit over the stock wheel, so only the stock wheel carries the
    brake disc seen through the spokes of whichever rim is on."""
    nd = Node(name, translation=pos)
    nd.add(Node("Tyre")).add_mesh(tyre_mesh(R, tw, sidewall, True), "Tyre")
    rim = rim_disc_mesh if disc else rim_mesh
    nd.add(Node("Rim")).add_mesh(rim(R, tw, sidewall, style, col, left), "Rim")
    return nd


# ------------------------------------------------------------------ assembly

def materials(g, paint):
    g.material("Paint", color=paint + (1.0,), metallic=0.45, roughness=0.3)
    g.material("Glass", color=(0.10, 0.14, 0.18, 0.55), metallic=0.2, roughness=0.05, blend=True)
    g.material("Lamp", color=(1, 1, 1, 1), metallic=0.0, roughness=0.2, emissive=(0.0, 0.0, 0.0))
    g.material("Plate", color=(1, 1, 1, 1), roughness=0.5)
    g.material("Tyre", color=(0.06, 0.06, 0.065, 1), roughness=0.9)
    g.material("Rim", color=(1, 1, 1, 1), metallic=0.8, roughness=0.25)
    g.material("Trim", color=(0.05, 0.05, 0.055, 1), roughness=0.6)
    g.material("Interior", color=(0.09, 0.085, 0.08, 1), roughness=0.85)
    g.material("Decal", color=(1, 1, 1, 1), roughness=0.3, blend=True, texture=clear_png())
    g.material("Neon", color=(1, 1, 1, 1), emissive=(1.0, 1.0, 1.0), blend=True, texture=neon_png())


_NEON = None


def clear_png():
    return png.encode(4, 4, bytes(64), 4)


def neon_png():
    global _NEON
    if _NEON is None:
        w, h = 32, 64
        px = bytearray()
        for y in range(h):
            for x in range(w):
                dx = max(0.0, abs((x + 0.5) / w - 0.5) * 2 - 0.55) / 0.45
                dy = max(0.0, abs((y + 0.5) / h - 0.5) * 2 - 0.75) / 0.25
                a = max(0.0, 1 - math.hypot(dx, dy)) ** 1.5
                px += bytes((255, 255, 255, int(255 * a * 0.9)))
        _NEON = png.encode(w, h, px, 4)
    return _NEON


def lamp_panel(center, hw, hh, depth, col, z_dir=1, r=0.02):
    s = box(center, (hw * 2, hh * 2, depth), min(r, hw * 0.9, hh * 0.9), 2, col=col)
    return s



def plain_box(center, size):
    """A square-edged box, 12 triangles: for small trim where a bevel would not show."""
    (cx, cy, cz), (hx, hy, hz) = center, (size[0] / 2, size[1] / 2, size[2] / 2)
    b = Soup()
    v = [(cx + sx * hx, cy + sy * hy, cz + sz * hz) for sx in (-1, 1) for sy in (-1, 1) for sz in (-1, 1)]
    for a, e, f, g in ((0, 1, 3, 2), (4, 6, 7, 5), (0, 4, 5, 1), (2, 3, 7, 6), (0, 2, 6, 4), (1, 5, 7, 3)):
        b.quad(v[a], v[e], v[f], v[g])
    fix_winding(b, center)
    return b


def disc_z(cx, cy, z, r, depth, segs=12, col=None, sy=1.0):
    """A short round boss facing +Z (depth towards -Z), e.g. a projector or a badge."""
    p = Soup()
    cylinder_y(p, (0, 0, 0), r, depth, segs, col=col)
    out = p.transformed(lambda q: (cx + q[0], cy + q[2] * sy, z - depth + q[1]))
    fix_winding(out, (cx, cy, z - depth / 2))
    return out


def lamp_cluster(cen, hw, hh, head, sgn):
    """The bezel round a lamp's lens, standing proud of it so the lens sits
    in a recess; projectors in a head lamp, dark dividers across a tail lamp.
    sgn is +1 at the front, -1 at the rear (head lamps are at the front).
    Returns (bezel, chrome) soups."""
    cx, cy, cz = cen
    front = cz + sgn * 0.01
    f, depth = 0.012, 0.03
    zc = front + sgn * (0.012 - depth / 2)
    bezel, chrome = Soup(), Soup()
    for y in (cy + hh + f / 2, cy - hh - f / 2):
        bezel.extend(plain_box((cx, y, zc), (2 * hw + 2 * f, f, depth)))
    for x in (cx + hw + f / 2, cx - hw - f / 2):
        bezel.extend(plain_box((x, cy, zc), (f, 2 * hh, depth)))
    if head:
        r = max(0.012, min(hh * 0.62, hw * 0.28))
        for k in (-1, 1):
            chrome.extend(disc_z(cx + k * hw * 0.45, cy, front + 0.009, r, 0.02, 12))
    else:
        for t in (-1 / 3, 1 / 3):
            bezel.extend(plain_box((cx, cy + t * hh, front + sgn * 0.002), (2 * hw, 0.007, 0.006)))
    return bezel, chrome


GRILLES = {  # slats across, bars up, chrome surround
    "hatch": (2, 0, False), "saloon": (1, 7, True), "coupe": (3, 6, False),
    "suv": (3, 0, True), "pickup": (4, 1, True), "sports": (1, 0, False),
}


def grille(style, cx, cy, gw, gh, z):
    """Slats and bars over the grille's dark backing, and its surround."""
    across, up, framed = GRILLES[style]
    dark, chrome = Soup(), Soup()
    slat = chrome if framed else dark
    for k in range(across):
        y = cy - gh / 2 + gh * (k + 1) / (across + 1)
        slat.extend(plain_box((cx, y, z + 0.012), (2 * gw - 0.02, min(0.018, gh / (across + 2)), 0.014)))
    for k in range(up):
        x = cx - gw + 2 * gw * (k + 1) / (up + 1)
        dark.extend(plain_box((x, cy, z + 0.01), (0.008, gh - 0.01, 0.012)))
    if framed:
        f = 0.014
        for y in (cy + gh / 2, cy - gh / 2):
            chrome.extend(plain_box((cx, y, z + 0.014), (2 * gw + f, f, 0.016)))
        for x in (cx + gw, cx - gw):
            chrome.extend(plain_box((x, cy, z + 0.014), (f, gh, 0.016)))
    return dark, chrome


def panel_gaps(car):
    """Thin dark shut lines just proud of the skin: the doors' edges, the
    bonnet's and the boot lid's, so the shell reads as panels."""
    c = car.c
    s = Soup()
    g, off = 0.0035, 0.0025

    def normals(ring):
        out = []
        for k in range(len(ring)):
            a, b = ring[max(0, k - 1)], ring[min(len(ring) - 1, k + 1)]
            tx, ty = b[0] - a[0], b[1] - a[1]
            n = math.hypot(tx, ty) or 1.0
            out.append((ty / n, -tx / n))
        return out

    def pushed(ring, ns, k, extra=0.0):
        p, n = ring[k], ns[k]
        return (p[0] + n[0] * (off + extra), p[1] + n[1] * (off + extra), p[2])

    def across(d, k0, k1):
        """A shut line round the section at d over half-ring segments k0..k1, both sides."""
        r0, r1 = car.ring(d - g), car.ring(d + g)
        n0, n1 = normals(r0), normals(r1)
        strip = Soup()
        for k in range(k0, k1 + 1):
            strip.quad(pushed(r0, n0, k), pushed(r0, n0, k + 1), pushed(r1, n1, k + 1), pushed(r1, n1, k))
        fix_winding(strip, (0.0, 0.5 * (car.ybot(d) + car.ytop(d)), car.z(d)))
        s.extend(strip)
        s.extend(strip.mirrored_x())

    stations = car.stations()

    def along(d0, d1, k):
        """A shut line along the body at half-ring point k from d0 to d1, both
        sides, through the shell's own stations so it lies on the facets."""
        strip = Soup()
        prev = None
        for d in [d0] + [e for e in stations if d0 < e < d1] + [d1]:
            ring = car.ring(d)
            ns = normals(ring)
            a, b = ring[k - 1], ring[k + 1]
            tx, ty = b[0] - a[0], b[1] - a[1]
            ln = math.hypot(tx, ty) or 1.0
            p = pushed(ring, ns, k)
            cur = ((p[0] - tx / ln * g, p[1] - ty / ln * g, p[2]), (p[0] + tx / ln * g, p[1] + ty / ln * g, p[2]))
            if prev:
                strip.quad(prev[0], prev[1], cur[1], cur[0])
            prev = cur
        fix_winding(strip, (0.0, c["gc"] + 0.2, car.z(0.5 * (d0 + d1))))
        s.extend(strip)
        s.extend(strip.mirrored_x())

    ws, rw = c["ws"], c["rw"]
    cuts = [ws + 0.03]
    if c["bp"] and c["style"] not in ("coupe", "sports"):
        cuts += [c["bp"], c["bp"] + 0.9]
    else:
        cuts.append(ws + 1.15)
    for d in cuts:
        if car.arch(d)[0] ** 2 > (car.Ra + 0.02) ** 2:
            across(d, 2, 7)
        else:
            across(d, 3, 7)
    # sill line under the doors
    along(cuts[0], cuts[-1], 2)
    # bonnet: its rear edge under the wipers and its sides along the wings
    across(ws - 0.03, 8, 11)
    along(0.14, ws - 0.03, 8)
    if c["style"] in ("saloon", "coupe", "sports", "pickup") and car.L - rw > 0.35:
        d0 = rw + 0.04 if c["style"] != "pickup" else 0.0
        if c["style"] != "pickup":
            across(d0, 8, 11)
            along(d0, car.L - 0.12, 8)
    return s

def build_car(c, showroom=False):
    car = Car(c)
    g = Gltf()
    materials(g, c["paint"])
    root = Node("Car_" + c["id"])
    g.roots.append(root)
    atlas = car.atlas
    L, W = car.L, car.W
    zf, zr = L / 2, -L / 2

    body = car.body(showroom)
    cab, _ = car.cabin(showroom)
    allp = Soup()
    allp.extend(body)
    allp.extend(cab)
    allp.smooth(42)   # shared normals across panel splits
    atlas.apply(allp)
    parts = {}
    for t in allp.tris:
        parts.setdefault(t.tag, Soup()).tris.append(t)
    hood_surface = parts.pop("Hood")
    roof_surface = parts.pop("Roof")
    glass = parts.pop("Glass")
    for name in ("Body", "Body_Sides", "Body_Cabin", "Body_Trunk"):
        if name in parts:
            root.add(Node(name)).add_soup(parts.pop(name), "Paint")
    doors = {k: parts.pop(k) for k in ("Door_L", "Door_R") if k in parts}
    dark = Soup()
    for k in ("Underbody", "Pillar"):
        if k in parts:
            dark.extend(parts.pop(k))
    # exhaust tips under the rear bumper
    ex = Soup()
    from assetlib.mesh import cylinder_y as _cyl
    for side in ((1,) if c["style"] in ("hatch", "pickup", "suv") else (1, -1)):
        tip = Soup()
        _cyl(tip, (0, 0, 0), 0.04, 0.16, 10)
        fix_winding(tip, (0, 0.08, 0))
        xo = side * (W * 0.3)
        ex.extend(tip.transformed(lambda p, xo=xo: (p[0] + xo, c["gc"] + 0.08 + p[2], zr + 0.1 - p[1]), flip=False))
    root.add(Node("Underbody")).add_soup(dark, "Trim", 40)
    root.add(Node("Glass")).add_soup(glass, "Glass")

    if c["style"] == "pickup":
        bed = Soup()
        d0, d1 = 3.13, L - 0.01
        yb, yt = 0.93, c["bed_top"]
        for side in (1, -1):
            x = side * (car.half_w((d0 + d1) / 2) - 0.05)
            bed.extend(box((x, (yb + yt) / 2, car.z((d0 + d1) / 2)), (0.1, yt - yb, d1 - d0), 0.025))
        bed.extend(box((0, (yb + yt) / 2, car.z(d1 - 0.03)), (2 * car.half_w(d1 - 0.1) - 0.04, yt - yb, 0.06), 0.02))
        atlas.apply(bed)
        root.add(Node("Body_Bed")).add_soup(bed, "Paint", 35)
        liner = Soup()
        ly = 0.995   # just above the crowned deck of the shell
        lx = car.half_w((d0 + d1) / 2) - 0.1
        liner.quad((-lx, ly, car.z(d0 + 0.02)), (lx, ly, car.z(d0 + 0.02)), (lx, ly, car.z(d1 - 0.07)), (-lx, ly, car.z(d1 - 0.07)))
        fix_winding(liner, (0, 0, car.z((d0 + d1) / 2)))
        root.find("Body_Bed").add_soup(liner, "Trim")

    # front / rear details on the end caps
    nose_y, tail_y = car.ytop(0.0), car.ytop(L)
    bf, br = c["bf"], c["br"]
    capw = W / 2 - c["rp"]
    hy = (bf + nose_y) / 2 + 0.01
    hh = max(0.035, (nose_y - bf) * 0.3)
    hw = min(0.2, capw * 0.38)
    hx = capw - hw - 0.03
    lamps = {}
    lamps["Lamp_Head_L"] = lamp_panel((hx, hy, zf + 0.004), hw, hh, 0.02, COL_HEAD)
    lamps["Lamp_Head_R"] = lamp_panel((-hx, hy, zf + 0.004), hw, hh, 0.02, COL_HEAD)
    ix = capw - 0.03
    lamps["Lamp_Indicator_FL"] = lamp_panel((ix + 0.02, hy, zf - 0.01), 0.04, hh * 0.8, 0.04, COL_IND)
    lamps["Lamp_Indicator_FR"] = lamp_panel((-ix - 0.02, hy, zf - 0.01), 0.04, hh * 0.8, 0.04, COL_IND)
    ty = tail_y - 0.09
    th = 0.045
    tw_ = min(0.19, capw * 0.36)
    tx = capw - tw_ - 0.02
    lamps["Lamp_Brake_L"] = lamp_panel((tx, ty, zr - 0.004), tw_, th, 0.02, COL_BRAKE)
    lamps["Lamp_Brake_R"] = lamp_panel((-tx, ty, zr - 0.004), tw_, th, 0.02, COL_BRAKE)
    rx = tx - tw_ - 0.05
    lamps["Lamp_Reverse_L"] = lamp_panel((rx, ty, zr - 0.004), 0.04, th * 0.8, 0.02, COL_REV)
    lamps["Lamp_Reverse_R"] = lamp_panel((-rx, ty, zr - 0.004), 0.04, th * 0.8, 0.02, COL_REV)
    lamps["Lamp_Indicator_RL"] = lamp_panel((capw + 0.0, ty, zr + 0.01), 0.035, th * 0.8, 0.04, COL_IND)
    lamps["Lamp_Indicator_RR"] = lamp_panel((-capw - 0.0, ty, zr + 0.01), 0.035, th * 0.8, 0.04, COL_IND)
    for name, s in lamps.items():
        (x0, y0, z0), (x1, y1, z1) = s.bounds()
        cen = ((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2)
        root.add(Node(name, translation=cen)).add_soup(s.translated((-cen[0], -cen[1], -cen[2])), "Lamp", 35)
    trim = Soup()
    chrome = Soup()
    for (x, y, z, w_, h_, head, sgn) in ((hx, hy, zf + 0.004, hw, hh, True, 1), (tx, ty, zr - 0.004, tw_, th, False, -1)):
        for side in (1, -1):
            bz, ch = lamp_cluster((side * x, y, z), w_, h_, head, sgn)
            trim.extend(bz)
            chrome.extend(ch)
    gw = hx - hw - 0.04
    if gw > 0.08:
        trim.extend(box((0, hy, zf + 0.003), (gw * 2, hh * 1.6, 0.02), 0.02))
        dk, ch = grille(c["style"], 0, hy, gw, hh * 1.6, zf + 0.003)
        trim.extend(dk)
        chrome.extend(ch)
    # badges: on the grille (or the nose) and on the tail above the plate
    chrome.extend(disc_z(0, hy, zf + 0.032, 0.045, 0.012, 14, sy=0.55))
    plate_top = (br + ty - th) / 2 + 0.055
    by = (ty - th + plate_top) / 2 if ty - th - plate_top >= 0.045 else ty + th + 0.022
    chrome.extend(disc_z(0, by, -zr + 0.012, 0.04, 0.016, 14, sy=0.45).transformed(
        lambda q: (q[0], q[1], -q[2]), flip=True))
    trim.extend(panel_gaps(car))
    # rear light bar between the tail lamps for the sportier shapes
    if c["style"] in ("coupe", "sports"):
        trim.extend(box((0, ty, zr - 0.003), (2 * (rx - 0.05), th * 0.7, 0.02), 0.01))
    # wipers resting at the base of the windscreen
    wd = c["ws"] + 0.05
    r_ws = car.cabin_ring(wd)
    wy = car.ytop(wd) + 0.03
    for side in (1, -1):
        arm = box((0, 0, 0), (0.5, 0.012, 0.02), 0.004)
        cx = side * 0.22 - 0.05
        trim.extend(arm.transformed(lambda p, cx=cx: rot_y((p[0] + cx, p[1] + wy, p[2] + car.z(wd)), 6, (cx, wy, car.z(wd)))))
    # door handles on the side skin at shoulder height
    doors_d = [c["ws"] + 0.85]
    if c["bp"] and c["style"] not in ("coupe", "sports"):
        doors_d.append(c["bp"] + 0.62)
    for dh in doors_d:
        hy_ = car.ytop(dh) - c["rs"] - 0.06
        sx_ = car.side_x(dh, hy_)
        for side in (1, -1):
            trim.extend(box((side * (sx_ + 0.004), hy_, car.z(dh)), (0.02, 0.03, 0.14), 0.008))
    if c["style"] in ("suv", "pickup"):
        trim.extend(arch_cladding(car))
    if c["style"] == "suv":
        # roof rails: the tall estate reads as an off-roader from any side
        ring = car.cabin_ring((c["rf"] + c["rr"]) / 2)
        wr, ry = ring[4][0] - 0.06, ring[4][1]
        length = c["rr"] - c["rf"] - 0.2
        zc = car.z((c["rf"] + c["rr"]) / 2)
        for side in (1, -1):
            trim.extend(box((side * wr, ry + 0.045, zc), (0.035, 0.03, length), 0.012))
            for k in (-1, 1):
                trim.extend(box((side * wr, ry + 0.015, zc + k * (length / 2 - 0.06)), (0.045, 0.05, 0.1), 0.012))
    root.add(Node("Trim")).add_soup(trim, "Trim", 35)
    # the tail pipes and the bright trim share one node: one draw
    chrome.extend(ex)
    root.add(Node("Exhaust")).add_soup(chrome, "Rim", 35)

    # plates and text anchors
    pw, ph = 0.52, 0.11
    pyf = (max(c["gc"] + 0.1, bf - 0.22) + bf - 0.04) / 2
    pf = Soup()
    z = zf + 0.015 + 0.008
    pf.quad((-pw / 2, -ph / 2, 0), (pw / 2, -ph / 2, 0), (pw / 2, ph / 2, 0), (-pw / 2, ph / 2, 0),
            uv=((0, 1), (1, 1), (1, 0), (0, 0)))
    root.add(Node("Plate_Front", translation=(0, pyf, z))).add_soup(pf, "Plate")
    root.add(Node("PlateText_Front", translation=(0, pyf, z + 0.006)))
    pr = Soup()
    pyr = (br + ty - th) / 2
    if ty - th - br < ph + 0.03:
        pyr = br - 0.12
    zrp = zr - (0.008 if pyr > br else 0.015 + 0.008)
    pr.quad((pw / 2, -ph / 2, 0), (-pw / 2, -ph / 2, 0), (-pw / 2, ph / 2, 0), (pw / 2, ph / 2, 0),
            uv=((0, 1), (1, 1), (1, 0), (0, 0)))
    root.add(Node("Plate_Rear", translation=(0, pyr, zrp))).add_soup(pr, "Plate")
    root.add(Node("PlateText_Rear", translation=(0, pyr, zrp - 0.006), rotation=quat_axis((0, 1, 0), 180)))

    # windscreen decal strip along the top of the windscreen
    ws, rf = c["ws"], c["rf"]
    dd0, dd1 = lerp(ws, rf, 0.74), lerp(ws, rf, 0.97)
    r0, r1 = car.cabin_ring(dd0), car.cabin_ring(dd1)
    dec = Soup()
    a0, b0 = r0[5], r0[8]
    a1, b1 = r1[5], r1[8]
    off = lambda p, q: (p[0], p[1] + 0.004, p[2] + 0.003)
    dec.quad(off(b0, 0), off(a0, 0), off(a1, 0), off(b1, 0), uv=((0, 1), (1, 1), (1, 0), (0, 0)))
    fix_winding(dec, (0, c["roof"] - 0.4, car.z(dd0)))
    root.add(Node("WindshieldDecal")).add_soup(dec, "Decal")

    # underglow
    ug = Soup()
    gx, gz = W / 2 - 0.12, L / 2 - 0.35
    ug.quad((gx, 0.03, gz), (-gx, 0.03, gz), (-gx, 0.03, -gz), (gx, 0.03, -gz), uv=((0, 0), (1, 0), (1, 1), (0, 1)))
    fix_winding(ug, (0, -1, 0))
    root.add(Node("Underglow")).add_soup(ug, "Neon")

    # interior, seats, steering wheel
    inter = Soup()
    yb = car.ytop((ws + c["rw"]) / 2)
    floor_y = c["gc"] + 0.15
    seat_d = ws + 0.78
    if c["style"] in ("coupe", "sports"):
        seat_d = ws + 0.85
    sx = W * 0.2
    dash_d = ws + 0.18
    inter.extend(box((0, yb - 0.06, car.z(dash_d)), (W - 0.3, 0.16, 0.35), 0.05))
    inter.extend(box((0, floor_y, car.z((ws + c["rw"]) / 2)), (W - 0.25, 0.05, max(0.6, c["rw"] - ws - 0.3)), 0.02))
    # the instrument hood over the driver's dials, the centre console between
    # the seats and the door cards with their armrests, seen through the glass
    inter.extend(box((sx, yb + 0.05, car.z(dash_d + 0.1)), (0.36, 0.07, 0.16), 0.03))
    inter.extend(box((0, yb - 0.16, car.z(dash_d + 0.2)), (0.24, 0.26, 0.3), 0.04))
    con_len = (seat_d + 0.2) - (dash_d + 0.3)
    inter.extend(box((0, floor_y + 0.16, car.z(dash_d + 0.3 + con_len / 2)), (0.2, 0.26, max(0.3, con_len)), 0.04))
    card_d0, card_d1 = ws + 0.3, min(c["rw"] - 0.25, (c["bp"] + 0.8) if c["bp"] else ws + 1.1)
    for side in (1, -1):
        dm = (card_d0 + card_d1) / 2
        xin = car.side_x(dm, yb - 0.12) - 0.09
        inter.extend(box((side * xin, yb - 0.14, car.z(dm)), (0.05, 0.22, card_d1 - card_d0), 0.02))
        inter.extend(box((side * (xin - 0.04), yb - 0.1, car.z(dm)), (0.07, 0.04, (card_d1 - card_d0) * 0.6), 0.015))
    seats = {}
    for name, side in (("Seat_L", 1), ("Seat_R", -1)):
        st = Soup()
        cy = floor_y + 0.22
        st.extend(box((side * sx, cy, car.z(seat_d)), (0.5, 0.13, 0.5), 0.05))
        back_h = min(0.65, c["roof"] - cy - 0.12)
        bk = box((side * sx, cy + back_h / 2 + 0.05, car.z(seat_d + 0.27)), (0.5, back_h, 0.12), 0.05)
        st.extend(bk.transformed(lambda p, side=side: rot_x(p, -14, (side * sx, cy, car.z(seat_d + 0.27)))))
        # bolsters either side of the cushion and a headrest on its posts
        for bx in (-0.22, 0.22):
            st.extend(box((side * sx + bx, cy + 0.06, car.z(seat_d)), (0.07, 0.1, 0.46), 0.03))
        hr_y = min(cy + back_h + 0.12, c["roof"] - 0.14)
        hr_z = car.z(seat_d + 0.27) - math.tan(math.radians(14)) * (hr_y - cy)
        st.extend(box((side * sx, hr_y, hr_z), (0.26, 0.15, 0.09), 0.035))
        seats[name] = st
    if c["bp"] and c["style"] != "pickup":
        rb_d = min(c["rw"] - 0.3, seat_d + 0.85)
        inter.extend(box((0, floor_y + 0.2, car.z(rb_d)), (W - 0.4, 0.12, 0.45), 0.05))
        inter.extend(box((0, floor_y + 0.48, car.z(rb_d + 0.25)), (W - 0.4, 0.5, 0.12), 0.05))
    if not showroom:
        for st in seats.values():
            inter.extend(st)
    root.add(Node("Interior")).add_soup(inter, "Interior", 35)
    sw = Soup()
    swc = (sx, yb + 0.02, car.z(ws + 0.42))
    rad = 0.17
    rings = []
    for k in range(15):
        a = 2 * math.pi * k / 14
        ring = []
        for j in range(5):
            b = 2 * math.pi * j / 5
            rr = rad + 0.02 * math.cos(b)
            ring.append((rr * math.cos(a), rr * math.sin(a), 0.02 * math.sin(b)))
        rings.append(ring)
    loft(sw, rings, True)
    orient(sw, lambda p: (rad * p[0] / max(1e-6, math.hypot(p[0], p[1])), rad * p[1] / max(1e-6, math.hypot(p[0], p[1])), 0))
    hubs = box((0, 0, 0), (0.09, 0.09, 0.05), 0.02)
    sw.extend(hubs)
    for a in (0, 180, 270):
        sp = box((0.08, 0, 0), (0.16, 0.025, 0.02), 0.008).transformed(lambda p, a=a: rot_z(p, a, (0, 0, 0)))
        sw.extend(sp)
    sw = sw.transformed(lambda p: rot_x(p, -22, (0, 0, 0)))
    root.add(Node("SteeringWheel", translation=swc)).add_soup(sw, "Interior", 35)

    # wheels
    R, twid, side_r = c["R"], c["tw"], c["sidewall"]
    wpos = {
        "Wheel_FL": (c["tf"] / 2, R, car.z(car.axle_d[0])),
        "Wheel_FR": (-c["tf"] / 2, R, car.z(car.axle_d[0])),
        "Wheel_RL": (c["tr"] / 2, R, car.z(car.axle_d[1])),
        "Wheel_RR": (-c["tr"] / 2, R, car.z(car.axle_d[1])),
    }
    stock = c["rim"]
    for name, p in wpos.items():
        root.add(wheel_node(name, p, R, twid, side_r, stock, RIM_COLOURS[stock], name.endswith("L"), disc=True))

    # body kit
    kit = root.add(Node("BodyKit"))
    hid = {"hidden": True}
    for front, label in ((True, "FrontBumper"), (False, "RearBumper")):
        for v in range(3):
            s, tr = car.bumper(front, v)
            atlas.apply(s)
            nd = kit.add(Node("%s_%d" % (label, v), extras=hid if v else None))
            nd.add_soup(s, "Paint", 40)
            nd.add_soup(tr, "Trim", 35)
    for v in range(3):
        s = car.side_skirt(v)
        atlas.apply(s)
        kit.add(Node("SideSkirt_%d" % v, extras=hid if v else None)).add_soup(s, "Paint", 40)
    for v in range(3):
        s, tr = car.hood_extra(v)
        atlas.apply(s)
        surf = Soup()
        surf.extend(hood_surface)
        nd = kit.add(Node("Hood_%d" % v, extras=hid if v else None))
        nd.add_soup(surf, "Paint")
        if s.count():
            nd.add_soup(s, "Paint", 35)
        nd.add_soup(tr, "Trim", 35)
    for v in range(3):
        s, tr = car.roof_extra(v)
        atlas.apply(s)
        surf = Soup()
        surf.extend(roof_surface)
        nd = kit.add(Node("Roof_%d" % v, extras=hid if v else None))
        nd.add_soup(surf, "Paint")
        if s.count():
            nd.add_soup(s, "Paint", 35)
        nd.add_soup(tr, "Trim", 35)
    for v in range(4):
        s, tr = car.spoiler(v)
        atlas.apply(s)
        nd = kit.add(Node("Spoiler_%d" % v, extras=hid if v else None))
        nd.add_soup(s, "Paint", 35)
        nd.add_soup(tr, "Trim", 35)
    kit_wheels = [(stock, side_r, 0.0), ((stock + 1) % 6, side_r * 0.85, 0.01), ((stock + 2) % 6, side_r * 0.75, 0.015),
                  ((stock + 4) % 6, side_r * 0.68, 0.02)]
    # Set 0 and rim 0 are the stock wheels themselves (the catalogue fits those):
    # their copies here start hidden like every other set, or each car would
    # draw three wheels at every corner until a kit or rim is chosen.
    for v, (style, swall, wider) in enumerate(kit_wheels):
        ws_nd = kit.add(Node("WheelSet_%d" % v, extras=hid))
        for name, p in wpos.items():
            ws_nd.add(wheel_node(name, p, R, twid + wider, swall, style, RIM_COLOURS[(style + v) % 6], name.endswith("L")))

    # shop accessories
    acc = root.add(Node("Accessories"))
    for v in range(6):
        nd = acc.add(Node("Rims_%d" % v, extras=hid))
        style = (stock + v) % 6
        for name, p in wpos.items():
            rim = rim_mesh(R, twid, side_r, style, RIM_COLOURS[style], name.endswith("L"))
            nd.add(Node("Rim_" + name[-2:], translation=p)).add_mesh(rim, "Rim")
    for v in range(4):
        nd = acc.add(Node("ShopSpoiler_%d" % v, extras=hid if v else None))
        if v:
            s, tr = car.spoiler(v, shop=True)
            atlas.apply(s)
            nd.add_soup(s, "Paint", 35)
            nd.add_soup(tr, "Trim", 35)
    for v in range(3):
        s, tr = car.mirror(v)
        atlas.apply(s)
        nd = acc.add(Node("Mirror_%d" % v, extras=hid if v else None))
        nd.add_soup(s, "Paint", 40)
        nd.add_soup(tr, "Rim", 35)

    if showroom:
        showroom_parts(root, car, doors, seats, wpos)
    return g, root, car, wpos


def arch_cladding(car):
    """Black plastic eyebrows around the wheel arches."""
    c = car.c
    s = Soup()
    n = 12
    for a in car.axle_d:
        for side in (1, -1):
            rib = Soup()
            pts_in, pts_out = [], []
            for k in range(n + 1):
                th = math.pi * k / n
                for rad, lst in ((car.Ra - 0.005, pts_in), (car.Ra + 0.07, pts_out)):
                    d = a - rad * math.cos(th)
                    y = c["R"] + rad * math.sin(th)
                    y = max(y, c["gc"] + 0.02)
                    x = car.half_w(d) + 0.02
                    lst.append((side * x, y, car.z(d)))
            for k in range(n):
                a0, a1, b0, b1 = pts_in[k], pts_in[k + 1], pts_out[k], pts_out[k + 1]
                rib.quad(a0, a1, b1, b0)
                # lips back into the body give the eyebrow visible thickness
                rib.quad(b0, b1, (b1[0] - side * 0.03, b1[1], b1[2]), (b0[0] - side * 0.03, b0[1], b0[2]))
                rib.quad(a0, a1, (a1[0] - side * 0.07, a1[1], a1[2]), (a0[0] - side * 0.07, a0[1], a0[2]))
            for t in rib.tris:
                p0, p1, p2 = t.p
                nrm = v_cross(v_sub(p1, p0), v_sub(p2, p0))
                cen = ((p0[0] + p1[0] + p2[0]) / 3, (p0[1] + p1[1] + p2[1]) / 3, (p0[2] + p1[2] + p2[2]) / 3)
                ref = (cen[0] - side * 1.0, c["R"], car.z(a))
                if v_dot(nrm, v_sub(cen, ref)) < 0:
                    t.p = (p0, p2, p1)
            s.extend(rib)
    return s


def centred(name, soup, material, smooth=40):
    (x0, y0, z0), (x1, y1, z1) = soup.bounds()
    cen = ((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2)
    nd = Node(name, translation=cen)
    nd.add_soup(soup.translated((-cen[0], -cen[1], -cen[2])), material, smooth)
    return nd, cen, (x1 - x0, y1 - y0, z1 - z0)


def showroom_parts(root, car, doors, seats, wpos):
    """Separate, centred nodes for the exploded view, each with a label anchor."""
    c = car.c
    ex = root.add(Node("Exploded"))

    def add(name, soup, material, up=0.25):
        nd, cen, size = centred(name, soup, material)
        nd.add(Node("Billboard_" + name, translation=(0, size[1] / 2 + up, 0)))
        ex.add(nd)
        return nd

    for k in ("Door_L", "Door_R"):
        if k in doors:
            add(k, doors[k], "Paint")
    kit = root.find("BodyKit")
    # hood and bumpers move out as whole parts: reuse the stock kit meshes
    for src, dst in (("Hood_0", "Hood"), ("FrontBumper_0", "Bumper_Front"), ("RearBumper_0", "Bumper_Rear")):
        part = kit.find(src)
        mesh_soup = Soup()
        b_nd = Node(dst)
        # rebuild from the kit data: positions are in car space
        prims = part.prims
        pts = [p for m, _ in prims for p in m.pos]
        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]
        zs = [p[2] for p in pts]
        cen = ((min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2, (min(zs) + max(zs)) / 2)
        b_nd.translation = cen
        from assetlib.mesh import Mesh
        for m, mat in prims:
            nm = Mesh()
            nm.pos = [(p[0] - cen[0], p[1] - cen[1], p[2] - cen[2]) for p in m.pos]
            nm.nrm, nm.uv, nm.col, nm.idx, nm.has_col = m.nrm, m.uv, m.col, m.idx, m.has_col
            b_nd.prims.append((nm, mat))
        b_nd.add(Node("Billboard_" + dst, translation=(0, (max(ys) - min(ys)) / 2 + 0.25, 0)))
        ex.add(b_nd)
        part.extras = {"hidden": True, "showroom": "replaced by " + dst}
    for k, st in seats.items():
        add(k, st, "Interior", 0.2)
    eng = Soup()
    ed = c["ws"] * 0.5
    ey = car.ytop(ed) - 0.36
    ez = car.z(ed)
    eng.extend(box((0, ey, ez), (0.55, 0.26, 0.5), 0.04))
    for side in (1, -1):
        eng.extend(box((side * 0.16, ey + 0.16, ez), (0.14, 0.07, 0.46), 0.03))
    trims = Soup()
    trims.extend(box((0, ey + 0.17, ez + 0.05), (0.14, 0.08, 0.3), 0.03))
    from assetlib.mesh import cylinder_y
    for k in range(4):
        p = Soup()
        cylinder_y(p, (0.16 * (1 if k % 2 else -1), ey + 0.19, ez - 0.15 + 0.1 * k), 0.02, 0.04, 8)
        fix_winding(p, (0.16 * (1 if k % 2 else -1), ey + 0.24, ez - 0.15 + 0.1 * k))
        trims.extend(p)
    nd, cen, size = centred("Engine", eng, "Trim")
    nd.add_soup(trims.translated((-cen[0], -cen[1], -cen[2])), "Rim", 35)
    nd.add(Node("Billboard_Engine", translation=(0, size[1] / 2 + 0.45, 0)))
    ex.add(nd)
    # label anchors on the driving wheels
    for name, p in wpos.items():
        w = root.find(name)
        w.add(Node("Billboard_" + name, translation=(0, c["R"] + 0.3, 0)))


# ------------------------------------------------------------------ manifest

def tri_count(node, skip_hidden=True):
    n = 0
    if skip_hidden and node.extras and node.extras.get("hidden"):
        return 0
    for m, _ in node.prims:
        n += len(m.idx) // 3
    for ch in node.children:
        n += tri_count(ch, skip_hidden)
    return n


def manifest_entry(c, car, wpos):
    def eng(p):
        return [round(-p[0], 4), round(p[1], 4), round(p[2], 4)]
    H = c["H"]
    return {
        "id": c["id"], "name": c["name"], "model": "models/cars/%s.glb" % c["id"],
        "length": c["L"], "width": c["W"], "height": H, "wheelbase": c["WB"],
        "trackFront": c["tf"], "trackRear": c["tr"], "wheelRadius": c["R"], "wheelWidth": c["tw"],
        "rideHeight": c["gc"], "mass": c["mass"],
        "wheels": {k: eng(v) for k, v in wpos.items()},
        "collider": {"center": [0.0, round((c["gc"] + 0.05 + H) / 2, 3), 0.0],
                     "size": [round(c["W"] - 0.04, 3), round(H - c["gc"] - 0.05, 3), round(c["L"] - 0.02, 3)]},
        "spoilerMount": None,
    }


def generate(out_dir, log=print):
    cars_dir = os.path.join(out_dir, "models", "cars")
    os.makedirs(cars_dir, exist_ok=True)
    manifest = {"units": "metres", "space": "engine (left-handed, +X right, +Y up, +Z forward)",
                "cars": []}
    stats = []
    for c in CARS:
        g, root, car, wpos = build_car(c)
        size = g.write(os.path.join(cars_dir, c["id"] + ".glb"))
        fitted = tri_count(root)
        total = tri_count(root, False)
        e = manifest_entry(c, car, wpos)
        e.pop("spoilerMount")
        e["triangles"] = fitted
        manifest["cars"].append(e)
        stats.append((c["id"], fitted, total, size))
        log("car %-10s fitted %6d tris, all parts %6d, %7d bytes" % (c["id"], fitted, total, size))
    with open(os.path.join(cars_dir, "manifest.json"), "w") as f:
        json.dump(manifest, f, indent=2)
        f.write("\n")
    sports = [c for c in CARS if c["id"] == "sports"][0]
    g, root, car, wpos = build_car(sports, showroom=True)
    size = g.write(os.path.join(out_dir, "models", "showroom_car.glb"))
    log("showroom car: %d tris, %d bytes" % (tri_count(root), size))
    return stats
