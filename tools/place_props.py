"""Props, ground textures and pictures of the places: the harbour, the
airfield, the quarry, the city lot, and the garage room and parts wall.

Same space as the other props: glTF +Y up, metres, forward +Z, standing on
y = 0 with the origin at the footprint centre unless noted. The scenes give
each prop a collider box; the sizes here are what those boxes follow, so
keep them in step with tools/scenes/places.py.
"""
import math
import os
import random

from assetlib.canvas import Canvas, clamp, fbm, value_noise
from assetlib.glb import Gltf, Node, quat_axis
from assetlib.mesh import Soup, cylinder_y, fix_winding
from cars import box, rim_mesh, rot_x, tyre_mesh
from props import OUT, fix_winding_dir, flat_quad, icosphere, save

TEX = "textures/places"


def add(soup, centre, size, bevel=0.0, col=None):
    """A box; square-edged (12 triangles) unless a bevel of 5 cm or more is asked for."""
    if bevel >= 0.05:
        soup.extend(box(centre, size, bevel, col=col))
        return
    (cx, cy, cz), (hx, hy, hz) = centre, (size[0] / 2, size[1] / 2, size[2] / 2)
    c = Soup()
    v = [(cx + sx * hx, cy + sy * hy, cz + sz * hz) for sx in (-1, 1) for sy in (-1, 1) for sz in (-1, 1)]
    for a, b, d, e in ((0, 1, 3, 2), (4, 6, 7, 5), (0, 4, 5, 1), (2, 3, 7, 6), (0, 2, 6, 4), (1, 5, 7, 3)):
        c.quad(v[a], v[b], v[d], v[e], col=col)
    fix_winding(c, centre)
    soup.extend(c)


def post(soup, x, z, r, y0, h, segs=8, caps=True):
    p = Soup()
    cylinder_y(p, (x, y0, z), r, h, segs, caps=caps)
    fix_winding(p, (x, y0 + h / 2, z))
    soup.extend(p)


def rotated_y(soup, deg):
    a = math.radians(deg)
    c, s = math.cos(a), math.sin(a)
    return soup.transformed(lambda p: (p[0] * c + p[2] * s, p[1], -p[0] * s + p[2] * c))


def wheel(root, name, pos, R, w, left=True):
    nd = root.add(Node(name, translation=pos))
    nd.add(Node("Tyre")).add_mesh(tyre_mesh(R, w, 0.45), "Tyre")
    nd.add(Node("Rim")).add_mesh(rim_mesh(R, w, 0.45, 0, (0.55, 0.55, 0.55, 1), left), "Rim")


def wheel_materials(g):
    g.material("Tyre", (0.06, 0.06, 0.065, 1), roughness=0.9)
    g.material("Rim", (1, 1, 1, 1), metallic=0.7, roughness=0.35)


# ------------------------------------------------------------------ harbour

QUAY_LEN = 8.0


def quay_edge(out_dir, log):
    """8 m of quay along X: the cope at y 0..0.3 over z -0.5..0.5, the wall
    face dropping to the water at +Z, rubber fenders and a painted edge."""
    g = Gltf()
    g.material("Concrete", (0.62, 0.61, 0.58, 1), roughness=0.9)
    g.material("Fender", (0.08, 0.08, 0.08, 1), roughness=0.8)
    g.material("EdgePaint", (0.95, 0.78, 0.1, 1), roughness=0.6)
    root = Node("QuayEdge")
    c = Soup()
    add(c, (0, 0.15, 0), (QUAY_LEN, 0.3, 1.0), 0.03)
    add(c, (0, -1.0, 0.35), (QUAY_LEN, 2.0, 0.3), 0.02)
    root.add(Node("Cope")).add_soup(c, "Concrete", 35)
    f = Soup()
    for x in (-2.5, 2.5):
        add(f, (x, -0.6, 0.6), (0.7, 1.1, 0.25), 0.06)
    root.add(Node("Fenders")).add_soup(f, "Fender", 35)
    p = Soup()
    flat_quad(p, -QUAY_LEN / 2, 0.3, QUAY_LEN / 2, 0.45, 0.305)
    root.add(Node("Edge")).add_soup(p, "EdgePaint", 10)
    return save(g, root, out_dir, "quay_edge", log)


def quay_rail(out_dir, log):
    """4 m of steel guard rail along X, 1.05 m high, 0.1 m thick."""
    g = Gltf()
    g.material("RailPaint", (0.95, 0.76, 0.08, 1), metallic=0.3, roughness=0.5)
    root = Node("QuayRail")
    s = Soup()
    for x in (-1.95, 0.0, 1.95):
        add(s, (x, 0.52, 0), (0.08, 1.04, 0.08), 0.01)
    for y in (0.55, 1.0):
        add(s, (0, y, 0), (4.0, 0.07, 0.06), 0.01)
    root.add(Node("Rail")).add_soup(s, "RailPaint", 35)
    return save(g, root, out_dir, "quay_rail", log)


def mooring_bollard(out_dir, log):
    """A cast mooring post: 0.4 m across, 0.55 m high."""
    g = Gltf()
    g.material("Iron", (0.1, 0.11, 0.12, 1), metallic=0.5, roughness=0.5)
    root = Node("MooringBollard")
    s = Soup()
    post(s, 0, 0, 0.2, 0, 0.45, 12, caps=False)
    post(s, 0, 0, 0.28, 0.45, 0.1, 12)
    root.add(Node("Body")).add_soup(s, "Iron", 50)
    return save(g, root, out_dir, "mooring_bollard", log)


CONTAINER = (2.44, 2.59, 6.06)  # width, height, length (along Z)
CONTAINER_COLOURS = {"red": (0.66, 0.16, 0.12), "blue": (0.13, 0.3, 0.56), "green": (0.18, 0.45, 0.3),
                     "orange": (0.86, 0.45, 0.12)}


def container(out_dir, log, name, colour):
    """A 20-foot box with ribbed sides, corner posts and doors at -Z."""
    g = Gltf()
    g.material("Steel", colour + (1,), metallic=0.3, roughness=0.6)
    g.material("Frame", tuple(c * 0.6 for c in colour) + (1,), metallic=0.3, roughness=0.6)
    w, h, L = CONTAINER
    root = Node("Container")
    body = Soup()
    add(body, (0, h / 2, 0), (w - 0.06, h - 0.1, L - 0.1), 0.02)
    n = 14
    for side in (-1, 1):
        for k in range(n):
            z = -L / 2 + 0.4 + (L - 0.8) * (k + 0.5) / n
            add(body, (side * (w / 2 - 0.03), h / 2, z), (0.05, h - 0.3, 0.16), 0.005)
    root.add(Node("Body")).add_soup(body, "Steel", 30)
    fr = Soup()
    for sx in (-1, 1):
        for sz in (-1, 1):
            add(fr, (sx * (w / 2 - 0.08), h / 2, sz * (L / 2 - 0.08)), (0.16, h, 0.16), 0.01)
    for y in (0.07, h - 0.07):
        for sx in (-1, 1):
            add(fr, (sx * (w / 2 - 0.08), y, 0), (0.14, 0.14, L), 0.01)
    for x in (-0.3, 0.3):
        add(fr, (x, h / 2, -L / 2 - 0.01), (0.04, h - 0.4, 0.04), 0.005)
    root.add(Node("Frame")).add_soup(fr, "Frame", 30)
    return save(g, root, out_dir, name, log)


def crane(out_dir, log):
    """A quayside gantry crane: legs 10 m apart across X and 8 m along Z, the
    boom at 30 m reaching over the water (+Z). No collider: it stands beyond
    the quay rail."""
    g = Gltf()
    g.material("CranePaint", (0.78, 0.2, 0.14, 1), metallic=0.3, roughness=0.5)
    g.material("CraneWhite", (0.9, 0.9, 0.88, 1), metallic=0.2, roughness=0.5)
    root = Node("Crane")
    s = Soup()
    for x in (-5, 5):
        for z in (-4, 4):
            add(s, (x, 15, z), (0.9, 30, 0.9), 0.02)
        add(s, (x, 1.0, 0), (1.2, 1.2, 10), 0.02)
        add(s, (x, 22, 0), (0.6, 0.6, 8), 0.02)
    for z in (-4, 4):
        add(s, (0, 29, z), (11, 1.2, 0.9), 0.02)
    for side in (-1, 1):
        add(s, (side * 1.4, 31, 12), (0.6, 1.2, 62), 0.02)
    for k in range(10):
        z = -17 + 6 * k
        add(s, (0, 30.6, z), (3.4, 0.3, 0.3), 0.01)
    root.add(Node("Frame")).add_soup(s, "CranePaint", 35)
    w = Soup()
    add(w, (0, 33, -6), (6, 3.5, 6), 0.05)
    add(w, (0, 29.4, 6), (2.6, 1.8, 2.6), 0.03)
    for x in (-0.5, 0.5):
        add(w, (x, 24, 6), (0.05, 10, 0.05), 0.0)
    add(w, (0, 18.8, 6), (2.5, 0.4, 6.06), 0.03)
    root.add(Node("House")).add_soup(w, "CraneWhite", 35)
    return save(g, root, out_dir, "crane", log)


# ------------------------------------------------------------------ airfield

def hangar(out_dir, log):
    """36 m wide (X), 28 m deep (Z), an arched roof up to 13 m; the doors face -Z."""
    g = Gltf()
    g.material("Cladding", (0.7, 0.72, 0.74, 1), metallic=0.4, roughness=0.5)
    g.material("Doors", (0.42, 0.47, 0.52, 1), metallic=0.4, roughness=0.5)
    g.material("HangarTrim", (0.86, 0.3, 0.1, 1), roughness=0.6)
    W, D, WALL, TOP = 36.0, 28.0, 7.0, 13.0
    root = Node("Hangar")
    arch = [(-W / 2 + W * k / 16, WALL + (TOP - WALL) * math.sin(math.pi * k / 16)) for k in range(17)]
    s = Soup()
    for a, b in zip(arch, arch[1:]):
        s.quad((a[0], a[1], -D / 2), (b[0], b[1], -D / 2), (b[0], b[1], D / 2), (a[0], a[1], D / 2))
    for x in (-W / 2, W / 2):
        s.quad((x, 0, -D / 2), (x, WALL, -D / 2), (x, WALL, D / 2), (x, 0, D / 2))
    back = Soup()
    for z in (-D / 2, D / 2):
        for a, b in zip(arch, arch[1:]):
            back.quad((a[0], 0, z), (b[0], 0, z), (b[0], b[1], z), (a[0], a[1], z))
    fix_winding(s, (0, 4, 0))
    fix_winding(back, (0, 4, 0))
    s.extend(back)
    root.add(Node("Shell")).add_soup(s, "Cladding", 20)
    d = Soup()
    n = 6
    for k in range(n):
        x0 = -W / 2 + 2 + (W - 4) * k / n
        add(d, (x0 + (W - 4) / n / 2, 4.5, -D / 2 - 0.1), ((W - 4) / n - 0.15, 9.0, 0.12), 0.01)
    root.add(Node("Doors")).add_soup(d, "Doors", 30)
    t = Soup()
    add(t, (0, 9.6, -D / 2 - 0.15), (W - 3, 0.6, 0.2), 0.02)
    add(t, (0, 0.15, -D / 2 - 0.2), (W, 0.3, 0.3), 0.02)
    root.add(Node("Trim")).add_soup(t, "HangarTrim", 30)
    return save(g, root, out_dir, "hangar", log)


def control_tower(out_dir, log):
    """A 4 m square shaft to 18 m, a glazed eight-sided cab and a mast."""
    g = Gltf()
    g.material("TowerConcrete", (0.84, 0.83, 0.8, 1), roughness=0.85)
    g.material("TowerGlass", (0.2, 0.3, 0.36, 1), metallic=0.6, roughness=0.1, emissive=(0.05, 0.08, 0.1))
    g.material("TowerRed", (0.85, 0.12, 0.1, 1), emissive=(0.6, 0.05, 0.05))
    root = Node("ControlTower")
    c = Soup()
    add(c, (0, 9, 0), (4, 18, 4), 0.05)
    add(c, (0, 0.4, 0), (8, 0.8, 6), 0.05)
    p = Soup()
    cylinder_y(p, (0, 18, 0), 4.2, 0.5, 8)
    cylinder_y(p, (0, 21.3, 0), 4.4, 0.5, 8)
    fix_winding(p, (0, 19.5, 0))
    c.extend(p)
    post(c, 0, 0, 0.08, 21.8, 4.0, 6)
    root.add(Node("Body")).add_soup(c, "TowerConcrete", 35)
    gl = Soup()
    cylinder_y(gl, (0, 18.5, 0), 4.0, 2.8, 8, caps=False, r_top=4.3)
    fix_winding(gl, (0, 19.9, 0))
    root.add(Node("Glass")).add_soup(gl, "TowerGlass", 20)
    r = Soup()
    add(r, (0, 25.9, 0), (0.3, 0.3, 0.3), 0.05)
    root.add(Node("Beacon")).add_soup(r, "TowerRed", 35)
    return save(g, root, out_dir, "control_tower", log)


STEPS = (2.2, 4.8)  # footprint: width (X), length (Z); the stair climbs to +Z


def aircraft_steps(out_dir, log):
    """Wheeled passenger steps: a chassis 0.9 m high, a stair rising to a
    3.2 m platform at +Z with hand rails."""
    g = Gltf()
    g.material("StepsPaint", (0.94, 0.94, 0.92, 1), roughness=0.5)
    g.material("StepsGrey", (0.35, 0.37, 0.4, 1), metallic=0.5, roughness=0.45)
    g.material("StepsStripe", (0.95, 0.45, 0.08, 1), roughness=0.5)
    wheel_materials(g)
    W, L = STEPS
    root = Node("AircraftSteps")
    ch = Soup()
    add(ch, (0, 0.65, 0), (W, 0.5, L), 0.04)
    add(ch, (0, 1.15, -1.6), (W - 0.2, 0.6, 1.5), 0.05)
    root.add(Node("Chassis")).add_soup(ch, "StepsPaint", 35)
    st = Soup()
    n = 10
    for k in range(n):
        z = -0.9 + 2.6 * k / n
        y = 1.0 + 2.2 * (k + 1) / n
        add(st, (0, y - 0.05, z), (1.2, 0.08, 0.3), 0.01)
        add(st, (0, (y + 0.9) / 2, z + 0.12), (1.1, y - 0.9, 0.04), 0.0)
    add(st, (0, 3.15, 2.0), (1.4, 0.12, 1.2), 0.02)
    for side in (-1, 1):
        add(st, (side * 0.65, 2.1, 0.4), (0.06, 0.06, 2.9), 0.01)
        for k in range(4):
            z = -0.9 + 0.9 * k
            y = 1.0 + 2.2 * (z + 0.9) / 2.6
            add(st, (side * 0.65, y + 0.5, z), (0.05, 1.0, 0.05), 0.0)
    rails = st.transformed(lambda p: p)
    root.add(Node("Stair")).add_soup(rails, "StepsGrey", 30)
    sp = Soup()
    for side in (-1, 1):
        add(sp, (side * (W / 2 + 0.005), 0.65, 0), (0.01, 0.16, L - 0.2), 0.0)
    root.add(Node("Stripe")).add_soup(sp, "StepsStripe", 10)
    for name, x, z in (("WheelFL", 0.85, 1.6), ("WheelFR", -0.85, 1.6), ("WheelRL", 0.85, -1.6), ("WheelRR", -0.85, -1.6)):
        wheel(root, name, (x, 0.32, z), 0.32, 0.2, x > 0)
    return save(g, root, out_dir, "aircraft_steps", log)


def jet(out_dir, log):
    """A small twin-engine jet, 15 m long, nose to +Z, wings 14 m across."""
    g = Gltf()
    g.material("JetWhite", (0.95, 0.95, 0.96, 1), metallic=0.2, roughness=0.3)
    g.material("JetBlue", (0.12, 0.25, 0.55, 1), metallic=0.2, roughness=0.4)
    g.material("JetGlass", (0.08, 0.1, 0.14, 1), metallic=0.5, roughness=0.1)
    root = Node("Jet")
    f = Soup()
    prof = [(-7.5, 0.2), (-6, 0.7), (-3, 1.0), (3, 1.0), (5.5, 0.8), (7.0, 0.35), (7.5, 0.05)]
    for (z0, r0), (z1, r1) in zip(prof, prof[1:]):
        p = Soup()
        cylinder_y(p, (0, 0, 0), r0, 1.0, 14, caps=False, r_top=r1)
        p = p.transformed(lambda q, z0=z0, z1=z1: (q[0], 2.0 + q[2], z0 + (z1 - z0) * q[1]))
        fix_winding(p, (0, 2.0, (z0 + z1) / 2))
        f.extend(p)
    wing = Soup()
    wing.quad((0, 1.6, 1.5), (7, 1.9, -1.5), (7, 1.9, -2.5), (0, 1.6, -2.0))
    wing.extend(wing.transformed(lambda q: (-q[0], q[1], q[2]), flip=True))
    tail = Soup()
    tail.quad((0, 2.8, -5.0), (0, 5.6, -7.2), (0, 5.6, -8.0), (0, 2.8, -7.4))
    tail.quad((0, 5.5, -7.0), (2.6, 5.6, -8.0), (2.6, 5.6, -8.4), (0, 5.5, -8.0))
    tail.quad((0, 5.5, -7.0), (-2.6, 5.6, -8.0), (-2.6, 5.6, -8.4), (0, 5.5, -8.0))
    flat = Soup()
    for t in wing.tris + tail.tris:
        flat.tris.append(t)
        flat.tri(t.p[0], t.p[2], t.p[1])
    f.extend(flat)
    root.add(Node("Body")).add_soup(f, "JetWhite", 30)
    b = Soup()
    for x in (-1.5, 1.5):
        add(b, (x, 2.6, -4.5), (0.9, 0.9, 2.6), 0.3)
    for x, z in ((0, 5.0), (1.4, -1.0), (-1.4, -1.0)):
        add(b, (x, 0.5, z), (0.15, 1.0, 0.15), 0.02)
    root.add(Node("Trim")).add_soup(b, "JetBlue", 35)
    gl = Soup()
    add(gl, (0, 2.55, 5.6), (1.0, 0.4, 1.0), 0.1)
    root.add(Node("Windows")).add_soup(gl, "JetGlass", 35)
    return save(g, root, out_dir, "jet", log)


def fence(out_dir, log):
    """4 m of airfield fence along X: posts, top rail and a see-through mesh, 2.2 m high."""
    g = Gltf()
    g.material("FencePost", (0.5, 0.52, 0.5, 1), metallic=0.6, roughness=0.4)
    mesh_tex = mesh_texture()
    g.material("FenceMesh", (0.75, 0.78, 0.76, 1), metallic=0.4, roughness=0.5, blend=True, double=True,
               texture=mesh_tex)
    root = Node("Fence")
    s = Soup()
    for x in (-2.0, 2.0):
        post(s, x, 0, 0.05, 0, 2.3, 6)
    add(s, (0, 2.2, 0), (4.0, 0.05, 0.05), 0.0)
    root.add(Node("Posts")).add_soup(s, "FencePost", 35)
    m = Soup()
    m.quad((-2, 0.05, 0), (2, 0.05, 0), (2, 2.2, 0), (-2, 2.2, 0), uv=((0, 0), (4, 0), (4, 2.15), (0, 2.15)))
    root.add(Node("Mesh")).add_soup(m, "FenceMesh", 10)
    return save(g, root, out_dir, "fence", log)


def mesh_texture():
    c = Canvas(32, 32)
    for k in range(-32, 64, 16):
        c.line(k, 0, k + 32, 32, 1.6, (1, 1, 1, 1))
        c.line(k + 32, 0, k, 32, 1.6, (1, 1, 1, 1))
    return png_of(c, 4)


# ------------------------------------------------------------------ quarry

ROCK_W, ROCK_H = 12.0, 7.0


def rock_face(out_dir, log):
    """12 m of quarry face along X: its nearest rock is the plane z = 0 and it
    only ever recedes behind it (to -Z), so a collider whose face is z = 0
    meets the rock where the player sees it. Banded by the rock's layers."""
    g = Gltf()
    g.material("Rock", (1, 1, 1, 1), roughness=0.95)
    rnd = random.Random(11)
    nx, ny = 12, 7
    depth = [[0.0] * (ny + 1) for _ in range(nx + 1)]
    for i in range(nx + 1):
        for j in range(ny + 1):
            edge = i in (0, nx)
            depth[i][j] = 0.15 * j + (0 if edge else rnd.uniform(0.0, 0.9))
    s = Soup()
    for i in range(nx):
        for j in range(ny):
            def p(a, b):
                y = ROCK_H * b / ny + (0 if b in (0, ny) else rnd.uniform(-0.15, 0.15) * 0)
                return (-ROCK_W / 2 + ROCK_W * a / nx, y, -depth[a][b])
            base = [(0.6, 0.55, 0.48), (0.52, 0.47, 0.41), (0.68, 0.63, 0.55), (0.57, 0.5, 0.42)][j % 4]
            k = rnd.uniform(0.95, 1.05)
            col = (base[0] * k, base[1] * k, base[2] * k, 1)
            s.quad(p(i, j), p(i + 1, j), p(i + 1, j + 1), p(i, j + 1), col=col)
    fix_winding_dir(s, (0, 0, 1))
    top = Soup()
    for i in range(nx):
        a = (-ROCK_W / 2 + ROCK_W * i / nx, ROCK_H, -depth[i][ny])
        b = (-ROCK_W / 2 + ROCK_W * (i + 1) / nx, ROCK_H, -depth[i + 1][ny])
        top.quad(a, b, (b[0], ROCK_H, -6), (a[0], ROCK_H, -6), col=(0.42, 0.45, 0.3, 1))
    fix_winding_dir(top, (0, 1, 0))
    s.extend(top)
    root = Node("RockFace")
    root.add(Node("Rock")).add_soup(s, "Rock", 70)
    return save(g, root, out_dir, "rock_face", log)


def boulder(out_dir, log):
    """A rock about 1.6 m across and 1.1 m high."""
    g = Gltf()
    g.material("Boulder", (0.55, 0.5, 0.44, 1), roughness=0.95)
    root = Node("Boulder")
    s = icosphere((0, 0.55, 0), 0.8, 1, 0.25, 21)
    s = s.transformed(lambda p: (p[0], max(0.0, p[1]), p[2]))
    root.add(Node("Rock")).add_soup(s, "Boulder", 30)
    return save(g, root, out_dir, "boulder", log)


DIGGER = (3.2, 4.4)  # tracks: width (X), length (Z); the arm reaches to +Z


def digger(out_dir, log):
    """A tracked excavator resting its bucket on the ground ahead (+Z):
    tracks 3.2 x 4.4 m, body and cab up to 3.1 m, bucket at z 5..6.4."""
    g = Gltf()
    g.material("DiggerYellow", (0.95, 0.68, 0.08, 1), roughness=0.5)
    g.material("DiggerDark", (0.12, 0.12, 0.13, 1), roughness=0.8)
    g.material("DiggerGlass", (0.15, 0.2, 0.25, 1), metallic=0.5, roughness=0.1)
    root = Node("Digger")
    d = Soup()
    for x in (-1.25, 1.25):
        add(d, (x, 0.45, 0), (0.7, 0.9, 4.4), 0.25)
    add(d, (0, 0.95, 0), (1.6, 0.3, 1.6), 0.03)
    add(d, (0, 5.8, 5.65), (1.2, 0.1, 0.1), 0.0)
    root.add(Node("Tracks")).add_soup(d, "DiggerDark", 35)
    y = Soup()
    add(y, (0, 1.55, -0.3), (2.8, 0.9, 3.2), 0.1)
    add(y, (0, 1.9, -1.7), (2.6, 1.2, 0.8), 0.15)
    arm1 = box((0, 0, 0), (0.45, 0.55, 3.6), 0.05)
    y.extend(arm1.transformed(lambda p: rot_x((p[0], p[1] + 2.0, p[2] + 2.6), -38, (0, 2.0, 0.8))))
    arm2 = box((0, 0, 0), (0.35, 0.45, 3.2), 0.05)
    y.extend(arm2.transformed(lambda p: rot_x((p[0], p[1] + 4.2, p[2] + 5.4), 62, (0, 4.2, 3.8))))
    add(y, (0.8, 2.55, 0.6), (1.0, 0.1, 1.2), 0.02)
    root.add(Node("Body")).add_soup(y, "DiggerYellow", 35)
    b = Soup()
    add(b, (0, 0.45, 5.7), (1.2, 0.9, 1.3), 0.08)
    root.add(Node("Bucket")).add_soup(b, "DiggerDark", 35)
    c = Soup()
    add(c, (0.8, 2.55, 0.6), (0.95, 1.0, 1.15), 0.05)
    root.add(Node("Cab")).add_soup(c, "DiggerGlass", 35)
    return save(g, root, out_dir, "digger", log)


DUMPER = (3.6, 7.6)  # width (X), length (Z); the cab at +Z


def dump_truck(out_dir, log):
    """A rigid haul truck 3.6 x 7.6 m, body up to 3.6 m, on six big wheels."""
    g = Gltf()
    g.material("DumperYellow", (0.95, 0.68, 0.08, 1), roughness=0.5)
    g.material("DumperDark", (0.15, 0.15, 0.16, 1), roughness=0.7)
    g.material("DumperGlass", (0.15, 0.2, 0.25, 1), metallic=0.5, roughness=0.1)
    wheel_materials(g)
    W, L = DUMPER
    root = Node("DumpTruck")
    ch = Soup()
    add(ch, (0, 1.1, 0), (1.6, 0.5, L - 0.6), 0.04)
    root.add(Node("Chassis")).add_soup(ch, "DumperDark", 35)
    y = Soup()
    add(y, (0, 2.45, -1.0), (W, 0.2, 5.4), 0.03)
    for x in (-W / 2 + 0.1, W / 2 - 0.1):
        add(y, (x, 3.0, -1.0), (0.2, 1.1, 5.4), 0.03)
    add(y, (0, 3.0, -3.6), (W, 1.1, 0.2), 0.03)
    add(y, (0, 3.25, 2.4), (W, 0.2, 1.6), 0.03)
    add(y, (0, 1.9, 2.9), (2.4, 1.3, 1.6), 0.1)
    root.add(Node("Body")).add_soup(y, "DumperYellow", 35)
    c = Soup()
    add(c, (-0.9, 2.9, 2.7), (1.2, 0.9, 1.1), 0.06)
    root.add(Node("Cab")).add_soup(c, "DumperGlass", 35)
    R = 0.85
    for name, x, z in (("WheelFL", 1.35, 2.6), ("WheelFR", -1.35, 2.6), ("WheelRL", 1.35, -1.6),
                       ("WheelRR", -1.35, -1.6)):
        wheel(root, name, (x, R, z), R, 0.6, x > 0)
    return save(g, root, out_dir, "dump_truck", log)


# ------------------------------------------------------------------ city lot

PLANTER = (2.4, 0.5, 2.4)


def planter(out_dir, log):
    """A raised concrete bed 2.4 x 2.4 m, 0.5 m high, with soil and a shrub
    border; a tree stands in its middle."""
    g = Gltf()
    g.material("PlanterConcrete", (0.7, 0.69, 0.66, 1), roughness=0.9)
    g.material("Soil", (0.3, 0.22, 0.15, 1), roughness=1.0)
    g.material("Shrub", (0.2, 0.42, 0.17, 1), roughness=0.85)
    w, h, d = PLANTER
    root = Node("Planter")
    c = Soup()
    for sx, sz, lx, lz in ((1, 0, 0.2, d), (-1, 0, 0.2, d), (0, 1, w, 0.2), (0, -1, w, 0.2)):
        add(c, (sx * (w / 2 - 0.1), h / 2, sz * (d / 2 - 0.1)), (lx, h, lz), 0.03)
    root.add(Node("Walls")).add_soup(c, "PlanterConcrete", 35)
    s = Soup()
    flat_quad(s, -w / 2 + 0.2, -d / 2 + 0.2, w / 2 - 0.2, d / 2 - 0.2, h - 0.08)
    root.add(Node("Soil")).add_soup(s, "Soil", 10)
    b = Soup()
    for k, (x, z) in enumerate(((-0.7, -0.7), (0.7, -0.7), (0.7, 0.7), (-0.7, 0.7))):
        b.extend(icosphere((x, h + 0.05, z), 0.32, 1, 0.3, 40 + k))
    root.add(Node("Shrubs")).add_soup(b, "Shrub", 35)
    return save(g, root, out_dir, "planter", log)


TROLLEY_BAY = (1.6, 1.4, 4.2)  # width (X), height, length (Z)


def trolley_basket(s, z):
    for x in (-0.27, 0.27):
        add(s, (x, 0.72, z), (0.02, 0.4, 0.85), 0.0)
    add(s, (0, 0.52, z), (0.56, 0.02, 0.85), 0.0)
    add(s, (0, 0.72, z + 0.42), (0.56, 0.4, 0.02), 0.0)
    add(s, (0, 0.72, z - 0.42), (0.56, 0.4, 0.02), 0.0)
    add(s, (0, 1.0, z - 0.5), (0.6, 0.03, 0.03), 0.0)
    for x in (-0.22, 0.22):
        add(s, (x, 0.28, z), (0.03, 0.5, 0.03), 0.0)
        for zz in (-0.35, 0.35):
            add(s, (x, 0.06, z + zz), (0.04, 0.12, 0.12), 0.02)


def trolley_bay(out_dir, log):
    """A trolley shelter: a canopy on four posts over a row of three
    trolleys, 1.6 x 4.2 m, 2.2 m high; the rails stop at 1.4 m."""
    g = Gltf()
    g.material("TrolleyWire", (0.75, 0.77, 0.8, 1), metallic=0.8, roughness=0.3)
    g.material("ShelterRoof", (0.16, 0.45, 0.35, 1), roughness=0.5)
    w, _, L = TROLLEY_BAY
    root = Node("TrolleyBay")
    t = Soup()
    for k in range(3):
        trolley_basket(t, -1.2 + 1.0 * k)
    for x in (-w / 2 + 0.05, w / 2 - 0.05):
        for z in (-L / 2 + 0.05, L / 2 - 0.05):
            add(t, (x, 1.1, z), (0.06, 2.2, 0.06), 0.0)
        add(t, (x, 1.2, 0), (0.05, 0.05, L), 0.0)
    root.add(Node("Trolleys")).add_soup(t, "TrolleyWire", 20)
    r = Soup()
    add(r, (0, 2.25, 0), (w + 0.3, 0.1, L + 0.3), 0.02)
    root.add(Node("Roof")).add_soup(r, "ShelterRoof", 35)
    return save(g, root, out_dir, "trolley_bay", log)


# ------------------------------------------------------------------ garage

ROOM = 24.0  # the garage room is ROOM x ROOM, walls 6 m high


def inward(soup):
    """Faces of the room's shell turned to its middle: it is seen from inside."""
    fix_winding(soup, (0, 3, 0))
    for t in soup.tris:
        t.p = (t.p[0], t.p[2], t.p[1])
        t.uv = (t.uv[0], t.uv[2], t.uv[1])


def garage_room(out_dir, log):
    """The workshop round the turntable: floor, walls, light strips under the
    ceiling, a lit pit ring round the turntable, benches, a roller door and signs."""
    g = Gltf()
    g.material("GarageFloor", (1, 1, 1, 1), metallic=0.1, roughness=0.3, texture=floor_texture())
    g.material("GarageWall", (0.78, 0.79, 0.8, 1), roughness=0.85)
    g.material("GarageDark", (0.18, 0.19, 0.21, 1), metallic=0.4, roughness=0.5)
    g.material("PitGlow", (0.95, 0.7, 0.25, 1), emissive=(1.0, 0.62, 0.18))
    g.material("CeilingLight", (1, 1, 1, 1), emissive=(1.0, 0.98, 0.92))
    g.material("RollerDoor", (0.55, 0.58, 0.62, 1), metallic=0.5, roughness=0.45)
    g.material("Bench", (0.72, 0.2, 0.14, 1), metallic=0.3, roughness=0.5)
    g.material("Sign", (1, 1, 1, 1), texture=sign_texture("GARAGE"))
    H = 6.0
    R = ROOM / 2
    root = Node("GarageRoom")
    f = Soup()
    flat_quad(f, -R, -R, R, R, 0.0, uv_scale=4.0)
    root.add(Node("Floor")).add_soup(f, "GarageFloor", 10)
    w = Soup()
    for name, a, b in (("back", (-R, -R), (R, -R)), ("left", (-R, R), (-R, -R)), ("right", (R, -R), (R, R)),
                       ("front", (R, R), (-R, R))):
        w.quad((a[0], 0, a[1]), (b[0], 0, b[1]), (b[0], H, b[1]), (a[0], H, a[1]))
    # The ceiling is the scene's: a plane that casts no shadow, so the sun still lights the stand.
    inward(w)
    add(w, (0, 0.08, -R + 0.05), (ROOM, 0.16, 0.1), 0.0)
    root.add(Node("Walls")).add_soup(w, "GarageWall", 10)
    dk = Soup()
    # The pit: a dark well round the turntable (radius 3.3) with a glowing lip.
    ring = Soup()
    segs = 48
    for k in range(segs):
        a0, a1 = 2 * math.pi * k / segs, 2 * math.pi * (k + 1) / segs
        for ri, ro, y, tgt in ((3.3, 3.75, 0.004, dk), (3.75, 3.85, 0.006, ring)):
            q = Soup()
            q.quad((ri * math.cos(a0), y, ri * math.sin(a0)), (ro * math.cos(a0), y, ro * math.sin(a0)),
                   (ro * math.cos(a1), y, ro * math.sin(a1)), (ri * math.cos(a1), y, ri * math.sin(a1)))
            fix_winding_dir(q, (0, 1, 0))
            tgt.extend(q)
    # Benches along the left wall, a tool board over them, a tyre rack on the right.
    for z in (-4.5, 0.5):
        add(dk, (-R + 0.45, 0.45, z), (0.8, 0.9, 3.6), 0.02)
        add(dk, (-R + 0.03, 2.0, z), (0.05, 1.4, 3.4), 0.0)
    add(dk, (R - 0.5, 1.2, 3.5), (0.9, 2.4, 4.0), 0.02)
    add(dk, (0, 5.1, -R + 0.2), (8.6, 0.6, 0.4), 0.05)
    root.add(Node("Fixtures")).add_soup(dk, "GarageDark", 35)
    root.add(Node("PitRing")).add_soup(ring, "PitGlow", 10)
    bench = Soup()
    for z in (-4.5, 0.5):
        add(bench, (-R + 0.45, 0.93, z), (0.9, 0.06, 3.7), 0.01)
        for k in range(5):
            add(bench, (-R + 0.07, 1.7 + 0.25 * (k % 2), z - 1.3 + 0.65 * k), (0.06, 0.5, 0.08), 0.0)
    root.add(Node("Benches")).add_soup(bench, "Bench", 35)
    door = Soup()
    for k in range(16):
        add(door, (0, 0.15 + 0.3 * k, -R + 0.06), (8.0, 0.27, 0.06), 0.03)
    root.add(Node("RollerDoor")).add_soup(door, "RollerDoor", 35)
    lights = Soup()
    for x in (-5, 0, 5):
        add(lights, (x, H - 0.05, 0), (0.4, 0.06, 12), 0.0)
    root.add(Node("Lights")).add_soup(lights, "CeilingLight", 10)
    sign = Soup()
    sign.quad((R - 0.02, 3.4, -3), (R - 0.02, 3.4, 3), (R - 0.02, 4.9, 3), (R - 0.02, 4.9, -3),
              uv=((1, 1), (0, 1), (0, 0), (1, 0)))
    sign.quad((-3, 3.7, -R + 0.02), (3, 3.7, -R + 0.02), (3, 4.7, -R + 0.02), (-3, 4.7, -R + 0.02),
              uv=((0, 1), (1, 1), (1, 0), (0, 0)))
    inward(sign)
    root.add(Node("Signs")).add_soup(sign, "Sign", 10)
    return save(g, root, out_dir, "garage_room", log)


def parts_wall(out_dir, log):
    """The shop's parts wall, 10 m along X against a wall at -Z: shelves of
    rims and tyres, spoilers on hooks and boxed parts, with a lit sign."""
    g = Gltf()
    g.material("Shelf", (0.25, 0.27, 0.3, 1), metallic=0.6, roughness=0.4)
    g.material("Boxes", (1, 1, 1, 1), roughness=0.7)
    g.material("Spoilers", (0.1, 0.1, 0.11, 1), metallic=0.3, roughness=0.3)
    g.material("Sign", (1, 1, 1, 1), texture=sign_texture("PARTS"))
    wheel_materials(g)
    root = Node("PartsWall")
    s = Soup()
    for x in (-5, -2.5, 0, 2.5, 5):
        add(s, (x, 1.8, 0.3), (0.08, 3.6, 0.6), 0.0)
    for y in (0.1, 1.3, 2.5):
        add(s, (0, y, 0.3), (10.1, 0.05, 0.6), 0.0)
    add(s, (0, 1.8, 0.02), (10.1, 3.6, 0.04), 0.0)
    root.add(Node("Shelves")).add_soup(s, "Shelf", 35)
    for k in range(6):
        x = -4.6 + 0.7 * k
        nd = root.add(Node("Rim%d" % k, translation=(x, 1.62, 0.3), rotation=quat_axis((0, 1, 0), 90)))
        nd.add(Node("Tyre")).add_mesh(tyre_mesh(0.3, 0.2, 0.4), "Tyre")
        nd.add(Node("Rim")).add_mesh(rim_mesh(0.3, 0.2, 0.4, k % 4, (0.8, 0.8, 0.82, 1), True), "Rim")
    b = Soup()
    rnd = random.Random(5)
    cols = [(0.85, 0.3, 0.1, 1), (0.15, 0.35, 0.7, 1), (0.9, 0.75, 0.2, 1), (0.3, 0.6, 0.35, 1)]
    for k in range(9):
        x = 0.3 + 0.52 * k
        h = rnd.uniform(0.3, 0.55)
        add(b, (x, 0.125 + h / 2, 0.3), (0.45, h, 0.45), 0.01, col=cols[k % 4])
        add(b, (x - 4.9, 0.125 + h / 2, 0.3), (0.45, h, 0.45), 0.01, col=cols[(k + 2) % 4])
    root.add(Node("Boxes")).add_soup(b, "Boxes", 35)
    sp = Soup()
    for k in range(3):
        x = 1.0 + 1.4 * k
        add(sp, (x, 2.0, 0.25), (1.2, 0.06, 0.3), 0.02)
        for sx in (-0.45, 0.45):
            add(sp, (x + sx, 1.85, 0.25), (0.05, 0.28, 0.2), 0.0)
    root.add(Node("SpoilerRack")).add_soup(sp, "Spoilers", 35)
    sign = Soup()
    sign.quad((-2.5, 2.9, 0.05), (2.5, 2.9, 0.05), (2.5, 3.5, 0.05), (-2.5, 3.5, 0.05),
              uv=((0, 1), (1, 1), (1, 0), (0, 0)))
    fix_winding_dir(sign, (0, 0, 1))
    root.add(Node("Sign")).add_soup(sign, "Sign", 10)
    return save(g, root, out_dir, "parts_wall", log)


# ------------------------------------------------------------------ textures

def png_of(c, channels=4):
    from assetlib import png
    if channels == 4:
        return png.encode(c.w, c.h, bytes(c.px), 4)
    rgb = bytearray(c.w * c.h * 3)
    rgb[0::3], rgb[1::3], rgb[2::3] = c.px[0::4], c.px[1::4], c.px[2::4]
    return png.encode(c.w, c.h, bytes(rgb), 3)


def floor_texture():
    """Grey epoxy floor tiles with dark joints, 4 m a repeat."""
    S = 128
    c = Canvas(S, S)

    def fn(u, v):
        n = fbm(u, v, 4, 3, 31)
        fu, fv = (u * 4) % 1, (v * 4) % 1
        joint = 1 - 0.5 * clamp(1 - min(fu, 1 - fu, fv, 1 - fv) * 60)
        b = (0.5 + 0.06 * n) * joint
        return (b, b * 1.01, b * 1.04, 1)
    c.gradient(fn)
    return png_of(c, 3)


def sign_texture(word):
    c = Canvas(256, 64, (0.08, 0.1, 0.14, 1))
    c.rrect_outline(3, 3, 253, 61, 8, 3, (0.95, 0.55, 0.1, 1))
    c.text(word, 128, 14, 36, (1, 1, 1, 1), width=6, center=True)
    return png_of(c, 3)


def ground_textures(out_dir, log):
    """The places' own ground: quarry dirt, the haul road's gravel, the
    airfield's apron slabs, harbour water and the lot's painted arrow."""
    out = os.path.join(out_dir, TEX)
    os.makedirs(out, exist_ok=True)
    S = 256

    def dirt(u, v):
        n = fbm(u, v, 6, 4, 51)
        f = value_noise(u * 64, v * 64, 64, 52)
        b = 0.42 + 0.14 * n + 0.05 * f
        return (b * 1.1, b * 0.9, b * 0.68, 1)

    def gravel(u, v):
        n = fbm(u, v, 8, 3, 61)
        f = value_noise(u * 128, v * 128, 128, 62)
        g = value_noise(u * 64, v * 64, 64, 63)
        b = 0.48 + 0.1 * n + 0.16 * (f - 0.5) + 0.05 * g
        return (b * 1.03, b, b * 0.93, 1)

    def apron(u, v):
        n = fbm(u, v, 4, 3, 71)
        fu, fv = (u * 2) % 1, (v * 2) % 1
        joint = 1 - 0.35 * clamp(1 - min(fu, 1 - fu, fv, 1 - fv) * S / 3)
        b = (0.62 + 0.07 * n) * joint
        return (b, b, b * 0.97, 1)

    def water(u, v):
        # Tiles along U (the scroll): long ripples across, brighter crests.
        w = 0.5 + 0.5 * math.sin(2 * math.pi * (u * 4 + 0.35 * fbm(u, v, 4, 3, 81)))
        n = fbm(u, v, 8, 3, 82)
        return (0.07 + 0.06 * w * n, 0.2 + 0.1 * w + 0.05 * n, 0.28 + 0.1 * w + 0.06 * n, 1)

    for name, fn in (("dirt", dirt), ("gravel", gravel), ("apron", apron), ("water", water)):
        c = Canvas(S, S)
        c.gradient(fn)
        c.save(os.path.join(out, name + ".png"), 3)
    a = Canvas(64, 128)
    a.polygon([(32, 4), (60, 44), (42, 44), (42, 124), (22, 124), (22, 44), (4, 44)], (1, 1, 1, 0.9))
    a.save(os.path.join(out, "arrow.png"), 4)
    log("place ground textures: 5")


def picture(path, sky, draw):
    """A 512 x 288 card of one place for the track screen: sky, then the scene."""
    c = Canvas(512, 288)
    top, bottom = sky
    c.gradient(lambda u, v: tuple(top[k] + (bottom[k] - top[k]) * v for k in range(3)) + (1,))
    draw(c)
    c.save(path, 3)


def track_pictures(out_dir, log):
    out = os.path.join(out_dir, TEX)

    def harbour(c):
        c.gradient(lambda u, v: (0.08, 0.26 + 0.05 * math.sin(u * 90 + v * 12), 0.38, 1), (0, 150, 512, 200))
        c.fill_rect(0, 200, 512, 288, (0.6, 0.59, 0.56, 1))
        c.fill_rect(0, 196, 512, 202, (0.95, 0.78, 0.1, 1))
        for x in (120, 330):
            for dx in (-26, 26):
                c.fill_rect(x + dx - 4, 40, x + dx + 4, 200, (0.78, 0.2, 0.14, 1))
            c.fill_rect(x - 40, 34, x + 120, 44, (0.78, 0.2, 0.14, 1))
            c.fill_rect(x - 30, 22, x, 36, (0.9, 0.9, 0.88, 1))
        cols = [(0.66, 0.16, 0.12, 1), (0.13, 0.3, 0.56, 1), (0.18, 0.45, 0.3, 1), (0.86, 0.45, 0.12, 1)]
        for k in range(9):
            for r in range(1 + k % 3):
                x0 = 10 + 56 * k
                c.fill_rect(x0, 250 - 26 * r - 24, x0 + 52, 250 - 26 * r, cols[(k + r) % 4])
        c.text("HARBOUR", 20, 16, 26, (1, 1, 1, 1), width=4)

    def airfield(c):
        c.fill_rect(0, 190, 512, 288, (0.6, 0.6, 0.58, 1))
        c.polygon([(60, 190), (60, 110), (140, 80), (220, 110), (220, 190)], (0.7, 0.72, 0.74, 1))
        c.fill_rect(80, 130, 200, 190, (0.42, 0.47, 0.52, 1))
        c.fill_rect(380, 70, 400, 190, (0.84, 0.83, 0.8, 1))
        c.polygon([(366, 52), (414, 52), (420, 72), (360, 72)], (0.2, 0.3, 0.36, 1))
        c.polygon([(250, 172), (480, 160), (490, 168), (260, 182)], (0.95, 0.95, 0.96, 1))
        c.polygon([(330, 170), (300, 200), (320, 200), (370, 168)], (0.9, 0.9, 0.92, 1))
        c.polygon([(262, 176), (246, 140), (262, 140), (284, 172)], (0.12, 0.25, 0.55, 1))
        for x in range(0, 512, 60):
            c.line(x, 250, x + 36, 250, 5, (0.95, 0.8, 0.1, 1))
        c.line(0, 220, 512, 214, 3, (0.95, 0.8, 0.1, 1))
        c.text("AIRFIELD", 20, 16, 26, (1, 1, 1, 1), width=4)

    def quarry(c):
        c.polygon([(0, 60), (120, 50), (240, 70), (380, 40), (512, 56), (512, 200), (0, 200)], (0.6, 0.55, 0.48, 1))
        for k, y in enumerate((90, 120, 150, 175)):
            c.line(0, y + 6 * math.sin(k), 512, y - 8 * math.cos(k), 6, (0.5, 0.45, 0.39, 1))
        c.fill_rect(0, 196, 512, 288, (0.5, 0.4, 0.3, 1))
        c.polygon([(200, 288), (260, 196), (300, 196), (330, 288)], (0.62, 0.6, 0.55, 1))
        c.fill_rect(60, 190, 150, 224, (0.95, 0.68, 0.08, 1))
        c.fill_rect(100, 170, 130, 192, (0.15, 0.2, 0.25, 1))
        c.line(130, 190, 190, 140, 9, (0.95, 0.68, 0.08, 1))
        c.line(190, 140, 215, 210, 7, (0.95, 0.68, 0.08, 1))
        c.fill_rect(52, 222, 158, 234, (0.12, 0.12, 0.13, 1))
        c.fill_rect(360, 176, 480, 226, (0.95, 0.68, 0.08, 1))
        for x in (380, 455):
            c.circle(x, 234, 18, (0.08, 0.08, 0.09, 1))
        c.text("QUARRY", 20, 16, 26, (1, 1, 1, 1), width=4)

    picture(os.path.join(out, "track_harbour.png"), ((0.45, 0.65, 0.85), (0.8, 0.88, 0.95)), harbour)
    picture(os.path.join(out, "track_airfield.png"), ((0.35, 0.55, 0.85), (0.78, 0.86, 0.95)), airfield)
    picture(os.path.join(out, "track_quarry.png"), ((0.55, 0.7, 0.85), (0.9, 0.86, 0.78)), quarry)
    log("track pictures: 3")


def generate(out_dir, log=print):
    os.makedirs(os.path.join(out_dir, OUT), exist_ok=True)
    total = {}
    for fn in (quay_edge, quay_rail, mooring_bollard, crane, hangar, control_tower, aircraft_steps, jet, fence,
               rock_face, boulder, digger, dump_truck, planter, trolley_bay, garage_room, parts_wall):
        total[fn.__name__] = fn(out_dir, log)
    for name, colour in CONTAINER_COLOURS.items():
        total["container_" + name] = container(out_dir, log, "container_" + name, colour)
    ground_textures(out_dir, log)
    track_pictures(out_dir, log)
    return total
