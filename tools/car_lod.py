"""Low-detail copies of the cars for the parked cars of the levels.

Each car is built whole by cars.build_car, then every part is simplified by
vertex clustering: vertices in one grid cell become one, triangles that
collapse go. The tree keeps every node name, placement and hidden flag, so the
body kits, wheel sets and accessories pick their parts exactly as on the full
model. Cells are sized for a car seen from ten metres on: the outline, the
glass and the wheels stay, panel seams and tread go.
"""
import math
import os

from assetlib.glb import Gltf, Node
from assetlib.mesh import Mesh, Soup, fix_winding, lathe_x

import cars

# Metres a side of a clustering cell, by material; the smallest parts keep the finest.
BODY_CELL = {"Paint": 0.15, "Glass": 0.14, "Trim": 0.1, "Lamp": 0.08, "Plate": 0.2}
WHEEL_SEGMENTS = 12
# Unseen from outside at a distance, or see-through decals: left out.
DROPPED = {"Interior", "Decal", "Neon"}
# Near alike from ten metres: one look (and one draw) between them.
SHARED = {"Trim": "Tyre", "Plate": "Lamp"}


def _normal_bucket(n):
    """Which way a corner faces, coarsely: sharp edges keep their own normals."""
    return (round(n[0] * 1.5), round(n[1] * 1.5), round(n[2] * 1.5))


def cluster(mesh, cell):
    """The mesh with its vertices merged per grid cell of `cell` metres."""
    key_of = [tuple(int(math.floor(c / cell)) for c in p) for p in mesh.pos]
    sums = {}
    for k, p in zip(key_of, mesh.pos):
        s = sums.setdefault(k, [0.0, 0.0, 0.0, 0])
        s[0] += p[0]
        s[1] += p[1]
        s[2] += p[2]
        s[3] += 1
    out = Mesh()
    out.has_col = mesh.has_col
    index = {}
    normal_sum = []

    def vertex(i):
        k = (key_of[i], _normal_bucket(mesh.nrm[i]))
        j = index.get(k)
        if j is None:
            j = len(out.pos)
            index[k] = j
            s = sums[key_of[i]]
            out.pos.append((s[0] / s[3], s[1] / s[3], s[2] / s[3]))
            out.nrm.append(None)
            normal_sum.append([0.0, 0.0, 0.0])
            out.uv.append(mesh.uv[i])
            out.col.append(mesh.col[i])
        n = mesh.nrm[i]
        ns = normal_sum[j]
        ns[0] += n[0]
        ns[1] += n[1]
        ns[2] += n[2]
        return j

    seen = set()
    for t in range(0, len(mesh.idx), 3):
        a, b, c = mesh.idx[t:t + 3]
        if len({key_of[a], key_of[b], key_of[c]}) < 3:
            continue
        tri = (vertex(a), vertex(b), vertex(c))
        k = frozenset(tri)
        if k in seen:
            continue
        seen.add(k)
        out.idx.extend(tri)
    for j, ns in enumerate(normal_sum):
        ln = math.sqrt(ns[0] ** 2 + ns[1] ** 2 + ns[2] ** 2) or 1.0
        out.nrm[j] = (ns[0] / ln, ns[1] / ln, ns[2] / ln)
    return out


def _extent(mesh):
    """Half width along the axle and radius of a wheel part centred on its node."""
    hw = max(abs(p[0]) for p in mesh.pos)
    r = max(math.hypot(p[1], p[2]) for p in mesh.pos)
    return hw, r


def lod_tyre(mesh):
    """A twelve-sided tyre of the same size: tread, shoulders and walls."""
    h, R = _extent(mesh)
    Rr = R * 0.62
    s = Soup()
    lathe_x(s, [(-h, Rr), (-h * 0.8, R), (h * 0.8, R), (h, Rr)], segs=WHEEL_SEGMENTS)
    rm = (R + Rr) / 2
    cars.orient(s, lambda p: (0.0, rm * p[1] / max(1e-6, math.hypot(p[1], p[2])),
                              rm * p[2] / max(1e-6, math.hypot(p[1], p[2]))))
    s.smooth(50)
    return Mesh.from_soup(s)


def lod_rim(mesh):
    """A flat disc filling the tyre, in the rim's own colour."""
    h, R = _extent(mesh)
    n = max(1, len(mesh.col))
    col = tuple(round(sum(c[k] for c in mesh.col) / n, 4) for k in range(4)) if mesh.has_col else None
    s = Soup()
    lathe_x(s, [(-h * 0.8, 0.0), (-h * 0.8, R)], segs=WHEEL_SEGMENTS, col=col)
    lathe_x(s, [(h * 0.8, R), (h * 0.8, 0.0)], segs=WHEEL_SEGMENTS, col=col)
    s.tris = [t for t in s.tris if len({p for p in t.p}) == 3]
    fix_winding(s, (0.0, 0.0, 0.0))
    s.smooth(35)
    return Mesh.from_soup(s)


def _is_wheel_part(node, mat):
    # Mirror and kit trim use the rim's chrome too; only the wheels' own parts are discs.
    return (mat == "Tyre" and node == "Tyre") or (mat == "Rim" and (node == "Rim" or node.startswith("Rim_")))


def lod_wheel_part(mesh, mat):
    return lod_tyre(mesh) if mat == "Tyre" else lod_rim(mesh)


def lod_tree(src, cache=None):
    """A copy of the node tree `src` with simplified meshes (shared meshes stay shared)."""
    cache = {} if cache is None else cache
    nd = Node(src.name, translation=src.translation, rotation=src.rotation, scale=src.scale, extras=src.extras)
    for mesh, mat in src.prims:
        if mat in DROPPED:
            continue
        key = id(mesh)
        if key not in cache:
            if _is_wheel_part(src.name, mat):
                cache[key] = lod_wheel_part(mesh, mat)
            else:
                cache[key] = cluster(mesh, BODY_CELL.get(mat, 0.1))
        if cache[key].idx:
            nd.add_mesh(cache[key], SHARED.get(mat, mat))
    for child in src.children:
        nd.add(lod_tree(child, cache))
    return nd


def lod_car(c):
    """The low-detail model of car record `c` (same nodes as the full one)."""
    full, root, _, _ = cars.build_car(c)
    g = Gltf()
    cars.materials(g, c["paint"])
    g.roots.append(lod_tree(root))
    return g, g.roots[0]


def generate(out_dir, log=print):
    cars_dir = os.path.join(out_dir, "models", "cars")
    os.makedirs(cars_dir, exist_ok=True)
    for c in cars.CARS:
        g, root = lod_car(c)
        size = g.write(os.path.join(cars_dir, c["id"] + "_lod.glb"))
        log("car %-10s low detail %6d tris, %7d bytes" % (c["id"], cars.tri_count(root), size))
