"""Parking-lot props: ground tile, markings, street furniture, buildings,
trees, checkpoint, trailer, turntable and showroom floor.

Same space as the cars: glTF +Y up, metres, front/forward +Z. Every prop
sits on y = 0 with its origin at the footprint centre unless noted.
"""
import math
import os

from assetlib import png
from assetlib.glb import Gltf, Node
from assetlib.mesh import Soup, cylinder_y, fan_cap, loft, fix_winding
from cars import box, orient, rot_x, rot_z, tyre_mesh, rim_mesh, tri_count

OUT = "models/props"


def flat_quad(soup, x0, z0, x1, z1, y, uv_scale=None, up=True):
    if uv_scale:
        us = uv_scale
        uv = ((x0 / us, z0 / us), (x1 / us, z0 / us), (x1 / us, z1 / us), (x0 / us, z1 / us))
    else:
        uv = ((0, 0), (1, 0), (1, 1), (0, 1))
    soup.quad((x0, y, z0), (x1, y, z0), (x1, y, z1), (x0, y, z1), uv=uv)
    fix_winding_dir(soup, (0, 1 if up else -1, 0))


def fix_winding_dir(soup, want):
    from assetlib.mesh import v_cross, v_sub, v_dot
    for t in soup.tris:
        a, b, c = t.p
        n = v_cross(v_sub(b, a), v_sub(c, a))
        if v_dot(n, want) < 0:
            t.p = (a, c, b)
            t.uv = (t.uv[0], t.uv[2], t.uv[1])


def tex_asphalt(size=256):
    import random
    rnd = random.Random(7)
    px = bytearray()
    base = [rnd.random() for _ in range(size * size)]
    for y in range(size):
        for x in range(size):
            v = base[y * size + x] * 0.5 + base[((y * 7) % size) * size + (x * 3) % size] * 0.25
            g = int(58 + 26 * v)
            px += bytes((g, g, g + 3))
    return png.encode(size, size, px, 3)


def gradient_tex(w, h, fn):
    px = bytearray()
    for y in range(h):
        for x in range(w):
            px += bytes(int(255 * max(0, min(1, c))) for c in fn(x / (w - 1), y / (h - 1)))
    return png.encode(w, h, px, 4)


def new(paint=None):
    g = Gltf()
    return g


def save(g, root, out_dir, name, log):
    g.roots.append(root)
    size = g.write(os.path.join(out_dir, OUT, name + ".glb"))
    n = tri_count(root, False)
    log("prop %-16s %5d tris %7d bytes" % (name, n, size))
    return n


# ------------------------------------------------------------------ props

def ground_tile(out_dir, log):
    """10 x 10 m asphalt with two rows of painted bays along its edges."""
    g = Gltf()
    g.material("Asphalt", (1, 1, 1, 1), roughness=0.95, texture=tex_asphalt())
    g.material("LinePaint", (0.92, 0.92, 0.88, 1), roughness=0.7)
    root = Node("GroundTile")
    s = Soup()
    flat_quad(s, -5, -5, 5, 5, 0.0, uv_scale=2.5)
    root.add(Node("Asphalt")).add_soup(s, "Asphalt", 10)
    lines = Soup()
    for k in range(5):
        x = -5 + 2.5 * k
        for z0, z1 in ((-5, -0.2), (0.2, 5)):
            a = Soup()
            flat_quad(a, x - 0.05, z0, x + 0.05, z1 - 0.0 if z1 > 0 else z1, 0.005)
            lines.extend(a)
    a = Soup()
    flat_quad(a, -5, -0.05, 5, 0.05, 0.005)
    lines.extend(a)
    root.add(Node("Lines")).add_soup(lines, "LinePaint", 10)
    return save(g, root, out_dir, "ground_tile", log)


def bay_marking(out_dir, log):
    """U-shaped bay outline 2.6 x 5.2 m, open end at +Z; white so levels tint it."""
    g = Gltf()
    g.material("Marking", (1, 1, 1, 1), roughness=0.7)
    root = Node("BayMarking")
    s = Soup()
    w, L, t = 1.3, 2.6, 0.1
    for (x0, z0, x1, z1) in ((-w, -L, -w + t, L), (w - t, -L, w, L), (-w, -L, w, -L + t)):
        flat_quad(s, x0, z0, x1, z1, 0.006)
    # arrow-free stop bar hint at the closed end
    flat_quad(s, -0.5, -L + 0.5, 0.5, -L + 0.6, 0.006)
    root.add(Node("Marking")).add_soup(s, "Marking", 10)
    return save(g, root, out_dir, "bay_marking", log)


def kerb(out_dir, log):
    g = Gltf()
    g.material("Concrete", (0.72, 0.71, 0.68, 1), roughness=0.9)
    g.material("KerbPaint", (0.85, 0.12, 0.1, 1), roughness=0.7)
    root = Node("Kerb")
    a = box((0, 0.075, -0.5), (0.3, 0.15, 1.0), 0.03)
    b = box((0, 0.075, 0.5), (0.3, 0.15, 1.0), 0.03)
    root.add(Node("Concrete")).add_soup(a, "Concrete", 35)
    root.add(Node("Paint")).add_soup(b, "KerbPaint", 35)
    return save(g, root, out_dir, "kerb", log)


def cone(out_dir, log):
    g = Gltf()
    g.material("ConeOrange", (1.0, 0.35, 0.05, 1), roughness=0.6)
    g.material("ConeWhite", (0.95, 0.95, 0.95, 1), roughness=0.5)
    root = Node("Cone")
    base = box((0, 0.02, 0), (0.38, 0.04, 0.38), 0.03)
    root.add(Node("Base")).add_soup(base, "ConeOrange", 35)
    body = Soup()
    band = Soup()
    segs = 12
    prof = [(0.0, 0.04, 0.15), (1, 0.28, 0.10), (0, 0.40, 0.075), (1, 0.52, 0.055), (0, 0.70, 0.025)]
    for k in range(len(prof) - 1):
        part = Soup()
        cylinder_y(part, (0, prof[k][1], 0), prof[k][2], prof[k + 1][1] - prof[k][1], segs, caps=(k == len(prof) - 2),
                   r_top=prof[k + 1][2])
        fix_winding(part, (0, prof[k][1], 0))
        (band if k == 1 else body).extend(part)
    root.add(Node("Body")).add_soup(body, "ConeOrange", 35)
    root.add(Node("Band")).add_soup(band, "ConeWhite", 35)
    return save(g, root, out_dir, "cone", log)


def barrier(out_dir, log):
    """2 m concrete safety barrier with a painted top rail."""
    g = Gltf()
    g.material("Concrete", (0.75, 0.74, 0.71, 1), roughness=0.9)
    g.material("Stripe", (0.95, 0.78, 0.1, 1), roughness=0.6)
    root = Node("Barrier")
    prof = [(0.3, 0.0), (0.3, 0.08), (0.18, 0.25), (0.08, 0.8), (-0.08, 0.8), (-0.18, 0.25), (-0.3, 0.08), (-0.3, 0.0)]
    rings = [[(x, y, z) for (x, y) in prof] for z in (-1.0, 1.0)]
    s = Soup()
    loft(s, rings, True)
    fan_cap(s, rings[0], (0, 0.3, -1.0))
    fan_cap(s, rings[1], (0, 0.3, 1.0))
    fix_winding(s, (0, 0.3, 0))
    root.add(Node("Body")).add_soup(s, "Concrete", 30)
    st = box((0, 0.72, 0), (0.175, 0.06, 1.98), 0.01)
    root.add(Node("Stripe")).add_soup(st, "Stripe", 35)
    return save(g, root, out_dir, "barrier", log)


def bollard(out_dir, log):
    g = Gltf()
    g.material("BollardYellow", (0.98, 0.75, 0.05, 1), roughness=0.5)
    g.material("BollardBlack", (0.07, 0.07, 0.07, 1), roughness=0.6)
    root = Node("Bollard")
    y = Soup()
    k = Soup()
    for (y0, y1, tgt) in ((0, 0.55, y), (0.55, 0.7, k), (0.7, 0.9, y)):
        p = Soup()
        cylinder_y(p, (0, y0, 0), 0.11, y1 - y0, 12, caps=(y1 > 0.85))
        fix_winding(p, (0, (y0 + y1) / 2, 0))
        tgt.extend(p)
    root.add(Node("Body")).add_soup(y, "BollardYellow", 35)
    root.add(Node("Band")).add_soup(k, "BollardBlack", 35)
    return save(g, root, out_dir, "bollard", log)


def wall_segment(out_dir, log):
    g = Gltf()
    g.material("Concrete", (0.68, 0.67, 0.64, 1), roughness=0.9)
    g.material("Cap", (0.55, 0.55, 0.53, 1), roughness=0.8)
    root = Node("Wall")
    root.add(Node("Body")).add_soup(box((0, 1.2, 0), (0.25, 2.4, 4.0), 0.02), "Concrete", 35)
    root.add(Node("Cap")).add_soup(box((0, 2.45, 0), (0.32, 0.1, 4.02), 0.02), "Cap", 35)
    return save(g, root, out_dir, "wall_segment", log)


def building(out_dir, log, name, w, d, floors, facade, trim, kind):
    g = Gltf()
    g.material("Facade", facade + (1,), roughness=0.85)
    g.material("Trim", trim + (1,), roughness=0.7)
    g.material("Window", (0.16, 0.22, 0.3, 1), metallic=0.6, roughness=0.15)
    root = Node(name)
    fh = 3.2
    h = floors * fh
    root.add(Node("Facade")).add_soup(box((0, h / 2, 0), (w, h, d), 0.05), "Facade", 35)
    tr = Soup()
    tr.extend(box((0, h + 0.3, 0), (w + 0.2, 0.6, d + 0.2), 0.05))
    tr.extend(box((0, 0.25, 0), (w + 0.1, 0.5, d + 0.1), 0.03))
    win = Soup()
    for face in range(4):
        along = w if face % 2 == 0 else d
        depth = d if face % 2 == 0 else w
        n = max(1, int(along / 3.0))
        for fl in range(floors):
            for k in range(n):
                cx = -along / 2 + along * (k + 0.5) / n
                y0 = fl * fh + 1.0
                ww = min(1.8, along / n - 0.8)
                if kind == "shop" and fl == 0:
                    ww = along / n - 0.4
                    y0 = 0.6
                wh = 1.5 if not (kind == "shop" and fl == 0) else 2.3
                if kind == "warehouse" and fl == 0 and face == 0 and k == n // 2:
                    continue
                q = Soup()
                q.quad((cx - ww / 2, y0, 0), (cx + ww / 2, y0, 0), (cx + ww / 2, y0 + wh, 0), (cx - ww / 2, y0, 0) if False else (cx - ww / 2, y0 + wh, 0))
                fix_winding_dir(q, (0, 0, 1))
                ang = 90 * face
                off = depth / 2 + 0.02

                def place(p, ang=ang, off=off):
                    a = math.radians(ang)
                    x, y, z = p[0], p[1], p[2] + off
                    return (x * math.cos(a) + z * math.sin(a), y, -x * math.sin(a) + z * math.cos(a))
                win.extend(q.transformed(place))
    if kind == "warehouse":
        door = Soup()
        door.quad((-2, 0.01, 0), (2, 0.01, 0), (2, 4, 0), (-2, 4, 0))
        fix_winding_dir(door, (0, 0, 1))
        tr.extend(door.translated((0, 0, d / 2 + 0.03)))
    if kind == "shop":
        aw = box((0, 3.0, d / 2 + 0.6), (w * 0.9, 0.12, 1.2), 0.03)
        tr.extend(aw.transformed(lambda p: rot_x(p, -12, (0, 3.0, d / 2))))
    if kind == "garage":
        for fl in range(1, floors):
            tr.extend(box((0, fl * fh, 0), (w + 0.15, 0.35, d + 0.15), 0.03))
    root.add(Node("Trim")).add_soup(tr, "Trim", 35)
    root.add(Node("Windows")).add_soup(win, "Window", 10)
    return save(g, root, out_dir, name, log)


def icosphere(center, r, sub=1, jitter=0.0, seed=1):
    import random
    rnd = random.Random(seed)
    t = (1 + 5 ** 0.5) / 2
    vs = [(-1, t, 0), (1, t, 0), (-1, -t, 0), (1, -t, 0), (0, -1, t), (0, 1, t), (0, -1, -t), (0, 1, -t),
          (t, 0, -1), (t, 0, 1), (-t, 0, -1), (-t, 0, 1)]
    fs = [(0, 11, 5), (0, 5, 1), (0, 1, 7), (0, 7, 10), (0, 10, 11), (1, 5, 9), (5, 11, 4), (11, 10, 2), (10, 7, 6),
          (7, 1, 8), (3, 9, 4), (3, 4, 2), (3, 2, 6), (3, 6, 8), (3, 8, 9), (4, 9, 5), (2, 4, 11), (6, 2, 10),
          (8, 6, 7), (9, 8, 1)]
    from assetlib.mesh import v_norm
    vs = [v_norm(v) for v in vs]
    for _ in range(sub):
        cache = {}
        nf = []

        def mid(a, b):
            k = (min(a, b), max(a, b))
            if k not in cache:
                pa, pb = vs[a], vs[b]
                vs.append(v_norm(((pa[0] + pb[0]) / 2, (pa[1] + pb[1]) / 2, (pa[2] + pb[2]) / 2)))
                cache[k] = len(vs) - 1
            return cache[k]
        for a, b, c in fs:
            ab, bc, ca = mid(a, b), mid(b, c), mid(c, a)
            nf += [(a, ab, ca), (b, bc, ab), (c, ca, bc), (ab, bc, ca)]
        fs = nf
    sc = [1 + jitter * (rnd.random() - 0.5) for _ in vs]
    pts = [(center[0] + v[0] * r * s, center[1] + v[1] * r * s * 0.85, center[2] + v[2] * r * s) for v, s in zip(vs, sc)]
    s = Soup()
    for a, b, c in fs:
        s.tri(pts[a], pts[b], pts[c])
    fix_winding(s, center)
    return s


def tree(out_dir, log, name, kind):
    g = Gltf()
    g.material("Bark", (0.36, 0.25, 0.16, 1), roughness=0.9)
    g.material("Leaves", (0.22, 0.48, 0.18, 1) if kind == "round" else (0.14, 0.36, 0.2, 1), roughness=0.8)
    root = Node(name)
    tr = Soup()
    cylinder_y(tr, (0, 0, 0), 0.16, 2.2, 7, caps=False, r_top=0.1)
    fix_winding(tr, (0, 1.0, 0))
    root.add(Node("Trunk")).add_soup(tr, "Bark", 50)
    lv = Soup()
    if kind == "round":
        lv.extend(icosphere((0, 3.2, 0), 1.5, 1, 0.25, 3))
        lv.extend(icosphere((0.6, 2.7, 0.4), 1.0, 1, 0.25, 4))
        lv.extend(icosphere((-0.5, 3.8, -0.3), 0.9, 1, 0.25, 5))
    else:
        for k, (y, r, h) in enumerate(((1.4, 1.5, 1.8), (2.5, 1.15, 1.6), (3.5, 0.8, 1.5))):
            c = Soup()
            cylinder_y(c, (0, y, 0), r, h, 9, caps=True, r_top=0.02)
            fix_winding(c, (0, y + 0.3, 0))
            lv.extend(c)
    root.add(Node("Leaves")).add_soup(lv, "Leaves", 35 if kind == "round" else 50)
    return save(g, root, out_dir, name, log)


def lamp_post(out_dir, log):
    g = Gltf()
    g.material("Metal", (0.3, 0.32, 0.34, 1), metallic=0.7, roughness=0.4)
    g.material("Lamp", (1, 0.95, 0.82, 1), emissive=(1.0, 0.9, 0.7))
    root = Node("LampPost")
    m = Soup()
    p = Soup()
    cylinder_y(p, (0, 0, 0), 0.09, 6.0, 8, caps=True, r_top=0.06)
    fix_winding(p, (0, 3, 0))
    m.extend(p)
    m.extend(box((0, 0.15, 0), (0.3, 0.3, 0.3), 0.03))
    m.extend(box((0, 6.0, 0.6), (0.08, 0.08, 1.3), 0.02))
    m.extend(box((0, 5.95, 1.25), (0.3, 0.12, 0.55), 0.03))
    root.add(Node("Pole")).add_soup(m, "Metal", 35)
    lamp = box((0, 5.88, 1.25), (0.24, 0.02, 0.45), 0.008)
    root.add(Node("Light", translation=None)).add_soup(lamp, "Lamp", 35)
    root.add(Node("LightPoint", translation=(0, 5.8, 1.25)))
    return save(g, root, out_dir, "lamp_post", log)


def checkpoint(out_dir, log):
    """Glowing ground ring with a soft wall; scale Y to pulse the wall."""
    g = Gltf()
    wall_tex = gradient_tex(4, 64, lambda u, v: (1, 1, 1, (v ** 1.6) * 0.85))
    g.material("CheckpointWall", (0.2, 0.9, 1.0, 1), emissive=(0.2, 0.9, 1.0), blend=True, double=True, texture=wall_tex)
    g.material("CheckpointRing", (0.2, 0.9, 1.0, 1), emissive=(0.3, 1.0, 1.0))
    root = Node("Checkpoint")
    segs = 32
    r = 2.0
    wall = Soup()
    for k in range(segs):
        a0, a1 = 2 * math.pi * k / segs, 2 * math.pi * (k + 1) / segs
        p0 = (r * math.cos(a0), 0, r * math.sin(a0))
        p1 = (r * math.cos(a1), 0, r * math.sin(a1))
        wall.quad(p0, p1, (p1[0], 1.5, p1[2]), (p0[0], 1.5, p0[2]), uv=((k / segs, 1), ((k + 1) / segs, 1), ((k + 1) / segs, 0), (k / segs, 0)))
    fix_winding(wall, (0, 0.75, 0))
    root.add(Node("Wall")).add_soup(wall, "CheckpointWall", 60)
    ring = Soup()
    for k in range(segs):
        a0, a1 = 2 * math.pi * k / segs, 2 * math.pi * (k + 1) / segs
        q = Soup()
        ri, ro = r - 0.12, r + 0.05
        q.quad((ri * math.cos(a0), 0.02, ri * math.sin(a0)), (ro * math.cos(a0), 0.02, ro * math.sin(a0)),
               (ro * math.cos(a1), 0.02, ro * math.sin(a1)), (ri * math.cos(a1), 0.02, ri * math.sin(a1)))
        fix_winding_dir(q, (0, 1, 0))
        ring.extend(q)
    root.add(Node("Ring")).add_soup(ring, "CheckpointRing", 10)
    return save(g, root, out_dir, "checkpoint", log)


def trailer(out_dir, log):
    """Single-axle car trailer; hitch at +Z. Origin on the ground under the axle."""
    g = Gltf()
    g.material("Paint", (0.15, 0.17, 0.2, 1), metallic=0.5, roughness=0.4)
    g.material("Deck", (0.55, 0.56, 0.58, 1), metallic=0.6, roughness=0.5)
    g.material("Tyre", (0.06, 0.06, 0.065, 1), roughness=0.9)
    g.material("Rim", (1, 1, 1, 1), metallic=0.8, roughness=0.25)
    g.material("Lamp", (1, 1, 1, 1))
    root = Node("Trailer")
    fr = Soup()
    R = 0.3
    dy = 0.55
    fr.extend(box((0.95, dy - 0.06, 0.0), (0.1, 0.12, 4.6), 0.02))
    fr.extend(box((-0.95, dy - 0.06, 0.0), (0.1, 0.12, 4.6), 0.02))
    for z in (-2.2, -1.0, 0.0, 1.0, 2.2):
        fr.extend(box((0, dy - 0.06, z), (1.9, 0.08, 0.08), 0.015))
    for side in (1, -1):
        bar = box((0, 0, 0), (0.08, 0.08, 1.6), 0.015)
        fr.extend(bar.transformed(lambda p, side=side: (p[0] * 1 + side * 0.5 + (-side) * 0.3 * (p[2] + 0.8) / 1.6, p[1] + dy - 0.1, p[2] + 3.05)))
    fr.extend(box((0, dy - 0.1, 3.9), (0.12, 0.12, 0.2), 0.03))
    for side in (1, -1):
        fr.extend(box((side * 0.95, R + 0.1, 0), (0.3, 0.04, 1.0), 0.015))
    root.add(Node("Frame")).add_soup(fr, "Paint", 35)
    dk = Soup()
    for side in (1, -1):
        dk.extend(box((side * 0.62, dy + 0.01, 0.1), (0.42, 0.03, 4.4), 0.01))
        ramp = box((side * 0.62, dy, -2.3 - 0.55), (0.38, 0.03, 1.1), 0.01)
        dk.extend(ramp.transformed(lambda p: rot_x(p, -24, (0, dy, -2.3))))
    root.add(Node("Deck")).add_soup(dk, "Deck", 35)
    for name, x in (("Wheel_L", 0.95), ("Wheel_R", -0.95)):
        nd = root.add(Node(name, translation=(x, R, 0.0)))
        left = x > 0
        nd.add(Node("Tyre")).add_mesh(tyre_mesh(R, 0.175, 0.4), "Tyre")
        nd.add(Node("Rim")).add_mesh(rim_mesh(R, 0.175, 0.4, 3, (0.8, 0.8, 0.8, 1), left), "Rim")
    for name, x, col in (("Lamp_Indicator_L", 0.9, (1, 0.55, 0.05, 1)), ("Lamp_Indicator_R", -0.9, (1, 0.55, 0.05, 1)),
                         ("Lamp_Brake_L", 0.72, (0.85, 0.05, 0.04, 1)), ("Lamp_Brake_R", -0.72, (0.85, 0.05, 0.04, 1))):
        nd = root.add(Node(name, translation=(x, dy - 0.08, -2.33)))
        nd.add_soup(box((0, 0, 0), (0.12, 0.07, 0.04), 0.012, col=col), "Lamp", 35)
    root.add(Node("Hitch", translation=(0, dy - 0.1, 4.0)))
    return save(g, root, out_dir, "trailer", log)


def turntable(out_dir, log):
    g = Gltf()
    g.material("Platform", (0.32, 0.33, 0.36, 1), metallic=0.7, roughness=0.35)
    g.material("Ring", (0.85, 0.55, 0.1, 1), emissive=(0.6, 0.35, 0.05))
    g.material("Base", (0.12, 0.12, 0.13, 1), roughness=0.7)
    root = Node("Turntable")
    base = Soup()
    cylinder_y(base, (0, 0, 0), 3.3, 0.06, 40)
    fix_winding(base, (0, 0.03, 0))
    root.add(Node("Base")).add_soup(base, "Base", 30)
    plat = Node("Platform")
    root.add(plat)
    s = Soup()
    cylinder_y(s, (0, 0.06, 0), 3.0, 0.08, 48)
    fix_winding(s, (0, 0.1, 0))
    plat.add_soup(s, "Platform", 30)
    ring = Soup()
    for rr in (2.9, 1.6):
        for k in range(48):
            a0, a1 = 2 * math.pi * k / 48, 2 * math.pi * (k + 1) / 48
            q = Soup()
            ri, ro = rr - 0.05, rr
            q.quad((ri * math.cos(a0), 0.142, ri * math.sin(a0)), (ro * math.cos(a0), 0.142, ro * math.sin(a0)),
                   (ro * math.cos(a1), 0.142, ro * math.sin(a1)), (ri * math.cos(a1), 0.142, ri * math.sin(a1)))
            fix_winding_dir(q, (0, 1, 0))
            ring.extend(q)
    plat.add(Node("Ring")).add_soup(ring, "Ring", 10)
    return save(g, root, out_dir, "turntable", log)


def showroom_floor(out_dir, log):
    g = Gltf()
    g.material("Floor", (0.82, 0.83, 0.85, 1), metallic=0.1, roughness=0.15)
    g.material("Podium", (0.16, 0.16, 0.18, 1), metallic=0.3, roughness=0.3)
    g.material("Glow", (0.9, 0.95, 1.0, 1), emissive=(0.8, 0.9, 1.0))
    root = Node("ShowroomFloor")
    f = Soup()
    segs = 48
    R = 15.0
    for k in range(segs):
        a0, a1 = 2 * math.pi * k / segs, 2 * math.pi * (k + 1) / segs
        f.tri((0, 0, 0), (R * math.cos(a0), 0, R * math.sin(a0)), (R * math.cos(a1), 0, R * math.sin(a1)))
    fix_winding_dir(f, (0, 1, 0))
    for t in f.tris:
        t.uv = tuple((p[0] / 4, p[2] / 4) for p in t.p)
    root.add(Node("Floor")).add_soup(f, "Floor", 10)
    p = Soup()
    cylinder_y(p, (0, 0, 0), 3.6, 0.12, 48)
    fix_winding(p, (0, 0.06, 0))
    root.add(Node("Podium")).add_soup(p, "Podium", 30)
    gl = Soup()
    for k in range(segs):
        a0, a1 = 2 * math.pi * k / segs, 2 * math.pi * (k + 1) / segs
        q = Soup()
        ri, ro = 3.6, 3.66
        q.quad((ri * math.cos(a0), 0.121, ri * math.sin(a0)), (ro * math.cos(a0), 0.121, ro * math.sin(a0)),
               (ro * math.cos(a1), 0.005, ro * math.sin(a1)), (ri * math.cos(a1), 0.121, ri * math.sin(a1)))
        fix_winding_dir(q, (0, 1, 0))
        gl.extend(q)
    root.add(Node("GlowRing")).add_soup(gl, "Glow", 10)
    return save(g, root, out_dir, "showroom_floor", log)


def generate(out_dir, log=print):
    os.makedirs(os.path.join(out_dir, OUT), exist_ok=True)
    total = {}
    total["ground_tile"] = ground_tile(out_dir, log)
    total["bay_marking"] = bay_marking(out_dir, log)
    total["kerb"] = kerb(out_dir, log)
    total["cone"] = cone(out_dir, log)
    total["barrier"] = barrier(out_dir, log)
    total["bollard"] = bollard(out_dir, log)
    total["wall_segment"] = wall_segment(out_dir, log)
    total["building_office"] = building(out_dir, log, "building_office", 14, 10, 5, (0.78, 0.76, 0.7), (0.35, 0.36, 0.38), "office")
    total["building_shop"] = building(out_dir, log, "building_shop", 12, 8, 2, (0.85, 0.62, 0.45), (0.25, 0.28, 0.3), "shop")
    total["building_garage"] = building(out_dir, log, "building_garage", 20, 14, 3, (0.6, 0.62, 0.64), (0.45, 0.46, 0.47), "garage")
    total["building_warehouse"] = building(out_dir, log, "building_warehouse", 18, 12, 2, (0.45, 0.55, 0.62), (0.8, 0.8, 0.78), "warehouse")
    total["tree_round"] = tree(out_dir, log, "tree_round", "round")
    total["tree_pine"] = tree(out_dir, log, "tree_pine", "pine")
    total["lamp_post"] = lamp_post(out_dir, log)
    total["checkpoint"] = checkpoint(out_dir, log)
    total["trailer"] = trailer(out_dir, log)
    total["turntable"] = turntable(out_dir, log)
    total["showroom_floor"] = showroom_floor(out_dir, log)
    return total
