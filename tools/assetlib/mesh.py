"""Triangle-soup mesh building with auto-smoothed normals and welding.

A Soup collects triangles (positions, uvs, optional colours, a target tag).
smooth() computes area-weighted normals per corner, averaging only faces within
a crease angle, so bevels stay soft while flat panels stay flat.
"""
import math


def v_add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def v_sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def v_scale(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def v_dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def v_cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def v_len(a):
    return math.sqrt(v_dot(a, a))


def v_norm(a):
    n = v_len(a)
    return (a[0] / n, a[1] / n, a[2] / n) if n > 1e-12 else (0.0, 1.0, 0.0)


def lerp(a, b, t):
    return a + (b - a) * t


def smoothstep(e0, e1, x):
    t = min(1.0, max(0.0, (x - e0) / (e1 - e0))) if e1 != e0 else (1.0 if x >= e1 else 0.0)
    return t * t * (3 - 2 * t)


class Tri:
    __slots__ = ("p", "uv", "col", "tag", "n")

    def __init__(self, p, uv, col, tag):
        self.p = p
        self.uv = uv
        self.col = col
        self.tag = tag
        self.n = None


class Soup:
    def __init__(self):
        self.tris = []

    def tri(self, a, b, c, uv=None, col=None, tag=None):
        if uv is None:
            uv = ((0.0, 0.0), (0.0, 0.0), (0.0, 0.0))
        self.tris.append(Tri((a, b, c), uv, col, tag))

    def quad(self, a, b, c, d, uv=None, col=None, tag=None):
        """a,b,c,d counter-clockwise seen from the front."""
        if uv is None:
            uv = ((0, 0), (1, 0), (1, 1), (0, 1))
        self.tri(a, b, c, (uv[0], uv[1], uv[2]), col, tag)
        self.tri(a, c, d, (uv[0], uv[2], uv[3]), col, tag)

    def extend(self, other, tag=None):
        for t in other.tris:
            nt = Tri(t.p, t.uv, t.col, t.tag if tag is None else tag)
            nt.n = t.n
            self.tris.append(nt)

    def transformed(self, fn, flip=False):
        """fn maps a position; flip reverses winding (use after a mirror)."""
        out = Soup()
        for t in self.tris:
            p = tuple(fn(q) for q in t.p)
            uv = t.uv
            if flip:
                p = (p[0], p[2], p[1])
                uv = (uv[0], uv[2], uv[1])
            nt = Tri(p, uv, t.col, t.tag)
            if t.n is not None:
                n = tuple(_dir_fn(fn, q, nq) for q, nq in zip(t.p, t.n))
                if flip:
                    n = (n[0], n[2], n[1])
                nt.n = n
            out.tris.append(nt)
        return out

    def translated(self, d):
        return self.transformed(lambda p: (p[0] + d[0], p[1] + d[1], p[2] + d[2]))

    def mirrored_x(self):
        return self.transformed(lambda p: (-p[0], p[1], p[2]), flip=True)

    def smooth(self, angle_deg=40.0, only_missing=True):
        cos_lim = math.cos(math.radians(angle_deg))
        fn = []
        for t in self.tris:
            a, b, c = t.p
            fn.append(v_cross(v_sub(b, a), v_sub(c, a)))
        groups = {}
        for i, t in enumerate(self.tris):
            for k in range(3):
                groups.setdefault(_key(t.p[k]), []).append(i)
        unit = [v_norm(n) for n in fn]
        for i, t in enumerate(self.tris):
            if only_missing and t.n is not None:
                continue
            ns = []
            for k in range(3):
                acc = (0.0, 0.0, 0.0)
                for j in groups[_key(t.p[k])]:
                    if v_dot(unit[i], unit[j]) >= cos_lim:
                        acc = v_add(acc, fn[j])
                ns.append(v_norm(acc) if v_len(acc) > 1e-14 else unit[i])
            t.n = tuple(ns)
        return self

    def tags(self):
        seen = []
        for t in self.tris:
            if t.tag not in seen:
                seen.append(t.tag)
        return seen

    def select(self, tag):
        out = Soup()
        out.tris = [t for t in self.tris if t.tag == tag]
        return out

    def count(self):
        return len(self.tris)

    def bounds(self):
        xs = [p[0] for t in self.tris for p in t.p]
        ys = [p[1] for t in self.tris for p in t.p]
        zs = [p[2] for t in self.tris for p in t.p]
        return (min(xs), min(ys), min(zs)), (max(xs), max(ys), max(zs))


def _dir_fn(fn, p, n):
    # Transform a normal by finite difference of fn (fine for rigid maps and mirrors).
    a = fn(p)
    b = fn(v_add(p, v_scale(n, 1e-3)))
    return v_norm(v_sub(b, a))


def _key(p):
    return (round(p[0], 5), round(p[1], 5), round(p[2], 5))


class Mesh:
    """Welded, indexed mesh ready for glTF."""

    def __init__(self):
        self.pos = []
        self.nrm = []
        self.uv = []
        self.col = []
        self.idx = []
        self.has_col = False

    @staticmethod
    def from_soup(soup):
        m = Mesh()
        m.has_col = any(t.col is not None for t in soup.tris)
        lut = {}
        for t in soup.tris:
            if t.n is None:
                raise ValueError("soup not smoothed")
            for k in range(3):
                p = t.p[k]
                n = t.n[k]
                uv = t.uv[k]
                c = t.col if t.col is not None else (1.0, 1.0, 1.0, 1.0)
                key = (_key(p), round(n[0], 4), round(n[1], 4), round(n[2], 4),
                       round(uv[0], 5), round(uv[1], 5), c)
                i = lut.get(key)
                if i is None:
                    i = len(m.pos)
                    lut[key] = i
                    m.pos.append(p)
                    m.nrm.append(n)
                    m.uv.append(uv)
                    m.col.append(c)
                m.idx.append(i)
        return m


# ---------------------------------------------------------------- primitives

def loft(soup, rings, closed=True, tagfn=None, uvfn=None, col=None):
    """Skins consecutive rings (lists of points, same count) with quads.

    Ring points must run counter-clockwise when seen looking down the loft
    direction from its end (i.e. along -dir) so faces point outwards."""
    n = len(rings[0])
    segs = n if closed else n - 1
    for i in range(len(rings) - 1):
        r0, r1 = rings[i], rings[i + 1]
        for j in range(segs):
            j2 = (j + 1) % n
            a, b, c, d = r0[j], r0[j2], r1[j2], r1[j]
            tag = tagfn(i, j) if tagfn else None
            if tag is False:
                continue
            uv = uvfn(i, j) if uvfn else None
            soup.quad(a, b, c, d, uv=uv, col=col, tag=tag)


def fan_cap(soup, ring, center, reverse=False, tag=None, col=None):
    n = len(ring)
    for j in range(n):
        a, b = ring[j], ring[(j + 1) % n]
        if a == b:
            continue
        if reverse:
            soup.tri(center, b, a, col=col, tag=tag)
        else:
            soup.tri(center, a, b, col=col, tag=tag)


def rounded_rect(hw, hh, r, seg=3, cx=0.0, cy=0.0):
    """CCW rounded rectangle in the xy plane."""
    r = min(r, hw * 0.999, hh * 0.999)
    pts = []
    corners = [(hw - r, hh - r, 0), (-hw + r, hh - r, 90), (-hw + r, -hh + r, 180), (hw - r, -hh + r, 270)]
    for (x, y, a0) in corners:
        for s in range(seg + 1):
            a = math.radians(a0 + 90.0 * s / seg)
            pts.append((cx + x + r * math.cos(a), cy + y + r * math.sin(a)))
    return pts


def rounded_box(soup, center, size, bevel=0.02, seg=2, tag=None, col=None, taper=(1.0, 1.0)):
    """Bevelled box along Z. taper scales the +Z end's (x, y) extents."""
    hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
    b = min(bevel, hx * 0.9, hy * 0.9, hz * 0.9)
    rings = []
    steps = []
    for s in range(seg + 1):
        a = math.radians(90.0 * s / seg)
        steps.append((-hz + b - b * math.cos(a), b * (1 - math.sin(a))))
    zs = steps + [(hz - b + b * math.sin(math.radians(90.0 * s / seg)), b * (1 - math.cos(math.radians(90.0 * s / seg)))) for s in range(seg + 1)]
    for z, inset in zs:
        t = (z + hz) / (2 * hz)
        sx = lerp(1.0, taper[0], t)
        sy = lerp(1.0, taper[1], t)
        ring2 = rounded_rect(max(hx * sx - inset, 1e-4), max(hy * sy - inset, 1e-4), max(b - inset, 1e-4), seg)
        rings.append([(center[0] + x, center[1] + y, center[2] + z) for x, y in ring2])
    loft(soup, rings, True, tagfn=lambda i, j: tag, col=col)
    fan_cap(soup, rings[0], _centroid(rings[0]), reverse=True, tag=tag, col=col)
    fan_cap(soup, rings[-1], _centroid(rings[-1]), tag=tag, col=col)


def _centroid(ring):
    n = float(len(ring))
    return (sum(p[0] for p in ring) / n, sum(p[1] for p in ring) / n, sum(p[2] for p in ring) / n)


def lathe_x(soup, profile, segs=24, tag=None, col=None, uvmap=None, phase=0.0):
    """Revolves (x, r) profile points around the X axis.

    Profile order: as x/r walk, faces point to the left of travel in the
    (x, r) plane when looking from -Z... we just orient by checking later."""
    rings = []
    for (x, r) in profile:
        ring = []
        for s in range(segs):
            a = phase + 2 * math.pi * s / segs
            ring.append((x, r * math.cos(a), r * math.sin(a)))
        rings.append(ring)
    loft(soup, rings, True, tagfn=lambda i, j: tag, col=col, uvfn=uvmap)
    return rings


def cylinder_y(soup, center, radius, height, segs=12, tag=None, col=None, caps=True, r_top=None):
    rt = radius if r_top is None else r_top
    bot = [(center[0] + radius * math.cos(2 * math.pi * s / segs), center[1], center[2] - radius * math.sin(2 * math.pi * s / segs)) for s in range(segs)]
    top = [(center[0] + rt * math.cos(2 * math.pi * s / segs), center[1] + height, center[2] - rt * math.sin(2 * math.pi * s / segs)) for s in range(segs)]
    # ring CCW seen from +Y: angle increasing with x=cos, z=-sin
    for s in range(segs):
        s2 = (s + 1) % segs
        soup.quad(bot[s], bot[s2], top[s2], top[s], tag=tag, col=col)
    if caps:
        fan_cap(soup, top, (center[0], center[1] + height, center[2]), tag=tag, col=col)
        fan_cap(soup, bot, center, reverse=True, tag=tag, col=col)


def fix_winding(soup, inside_point):
    """Flip triangles whose face normal points towards inside_point (convex-ish parts)."""
    for t in soup.tris:
        a, b, c = t.p
        n = v_cross(v_sub(b, a), v_sub(c, a))
        cen = v_scale(v_add(v_add(a, b), c), 1 / 3.0)
        if v_dot(n, v_sub(cen, inside_point)) < 0:
            t.p = (a, c, b)
            t.uv = (t.uv[0], t.uv[2], t.uv[1])
            if t.n is not None:
                t.n = (t.n[0], t.n[2], t.n[1])
