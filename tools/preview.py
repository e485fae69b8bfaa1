#!/usr/bin/env python3
"""Tiny software rasteriser: renders a .glb to PNG for eyeballing models.

usage: preview.py model.glb out.png [--yaw 35] [--pitch 18] [--size 640x420]
       [--livery textures/liveries/livery_00.png] [--show-hidden]
"""
import argparse
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from assetlib import glb, png  # noqa: E402
from assetlib.mesh import v_norm, v_dot, v_sub, v_cross  # noqa: E402


def load_triangles(path, show_hidden=False, livery=None):
    doc, binc = glb.read(path)
    mats = doc.get("materials", [])
    out = []
    hidden_paths = set()
    for i, name, fn, pth in glb.world_nodes(doc):
        nd = doc["nodes"][i]
        hidden = (nd.get("extras") or {}).get("hidden")
        key = tuple(pth + [name])
        if not show_hidden and (hidden or any(tuple(key[:k]) in hidden_paths for k in range(1, len(key)))):
            hidden_paths.add(key)
            continue
        if "mesh" not in nd:
            continue
        for prim in doc["meshes"][nd["mesh"]]["primitives"]:
            pos = glb.accessor_data(doc, binc, prim["attributes"]["POSITION"])
            nrm = glb.accessor_data(doc, binc, prim["attributes"]["NORMAL"])
            uv = glb.accessor_data(doc, binc, prim["attributes"]["TEXCOORD_0"])
            col = glb.accessor_data(doc, binc, prim["attributes"]["COLOR_0"]) if "COLOR_0" in prim["attributes"] else None
            idx = glb.accessor_data(doc, binc, prim["indices"])
            m = mats[prim.get("material", 0)] if mats else {}
            base = m.get("pbrMetallicRoughness", {}).get("baseColorFactor", [0.8, 0.8, 0.8, 1])
            base = [base[0] ** (1 / 2.2), base[1] ** (1 / 2.2), base[2] ** (1 / 2.2), base[3]]
            mname = m.get("name", "")
            wp = [fn(p) for p in pos]
            o = fn((0, 0, 0))
            wn = [v_norm(v_sub(fn(n), o)) for n in nrm]
            for k in range(0, len(idx), 3):
                a, b, c = idx[k], idx[k + 1], idx[k + 2]
                cl = base
                if col:
                    cc = col[a]
                    cl = [base[0] * cc[0], base[1] * cc[1], base[2] * cc[2], base[3]]
                out.append(((wp[a], wp[b], wp[c]), (wn[a], wn[b], wn[c]), (uv[a], uv[b], uv[c]), cl, mname))
    return out


def render(tris, out, W=640, H=420, yaw=35.0, pitch=18.0, livery=None, target=None, dist=None, fov=32.0):
    tex = None
    if livery:
        with open(livery, "rb") as f:
            tex = png.decode(f.read())
    xs = [p[0] for t in tris for p in t[0]]
    ys = [p[1] for t in tris for p in t[0]]
    zs = [p[2] for t in tris for p in t[0]]
    cen = target or ((min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2, (min(zs) + max(zs)) / 2)
    rad = max(max(xs) - min(xs), max(ys) - min(ys), max(zs) - min(zs)) * 0.5
    dist = dist or rad / math.tan(math.radians(fov / 2)) * 0.95
    cy, sy = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
    cp, sp = math.cos(math.radians(pitch)), math.sin(math.radians(pitch))
    # camera on a sphere; yaw 0 looks at the car's front (+Z side)
    eye = (cen[0] + dist * cp * sy, cen[1] + dist * sp, cen[2] + dist * cp * cy)
    fwd = v_norm(v_sub(cen, eye))
    right = v_norm(v_cross(fwd, (0, 1, 0)))
    up = v_cross(right, fwd)
    f = 1 / math.tan(math.radians(fov / 2))
    light = v_norm((0.4, 0.8, 0.5))
    zbuf = [1e30] * (W * H)
    img = bytearray()
    for yy in range(H):
        t = yy / H
        c0 = (int(200 - 60 * t), int(210 - 60 * t), int(225 - 50 * t))
        for xx in range(W):
            img += bytes(c0)
    # ground
    order = []
    for tri in tris:
        name = tri[4]
        if name in ("Neon", "Decal"):
            continue
        order.append((1 if name in ("Glass", "Decal", "Neon") else 0, tri))
    order.sort(key=lambda a: a[0])
    for blend, (ps, ns, uvs, col, mname) in order:
        sc = []
        ok = True
        for p in ps:
            d = v_sub(p, eye)
            zc = v_dot(d, fwd)
            if zc < 0.05:
                ok = False
                break
            sx = W / 2 + (v_dot(d, right) * f / zc) * H / 2
            syy = H / 2 - (v_dot(d, up) * f / zc) * H / 2
            sc.append((sx, syy, zc))
        if not ok:
            continue
        (x0, y0, z0), (x1, y1, z1), (x2, y2, z2) = sc
        area = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0)
        if area >= 0:  # back face (screen y down flips the sign)
            continue
        minx, maxx = max(0, int(min(x0, x1, x2))), min(W - 1, int(max(x0, x1, x2)) + 1)
        miny, maxy = max(0, int(min(y0, y1, y2))), min(H - 1, int(max(y0, y1, y2)) + 1)
        inv = 1.0 / area
        alpha = col[3] if blend else 1.0
        for py in range(miny, maxy + 1):
            fy = py + 0.5
            for px in range(minx, maxx + 1):
                fx = px + 0.5
                w0 = ((x1 - fx) * (y2 - fy) - (x2 - fx) * (y1 - fy)) * inv
                w1 = ((x2 - fx) * (y0 - fy) - (x0 - fx) * (y2 - fy)) * inv
                w2 = 1 - w0 - w1
                if w0 < 0 or w1 < 0 or w2 < 0:
                    continue
                # 1/z is affine in screen space; z itself is not
                z = 1.0 / (w0 / z0 + w1 / z1 + w2 / z2)
                k = py * W + px
                if z >= zbuf[k]:
                    continue
                if not blend:
                    zbuf[k] = z
                n = v_norm((w0 * ns[0][0] + w1 * ns[1][0] + w2 * ns[2][0],
                            w0 * ns[0][1] + w1 * ns[1][1] + w2 * ns[2][1],
                            w0 * ns[0][2] + w1 * ns[1][2] + w2 * ns[2][2]))
                base = col
                if tex and mname == "Paint":
                    u = w0 * uvs[0][0] + w1 * uvs[1][0] + w2 * uvs[2][0]
                    v = w0 * uvs[0][1] + w1 * uvs[1][1] + w2 * uvs[2][1]
                    tw, th, ch, data = tex
                    ix = min(tw - 1, max(0, int(u * tw)))
                    iy = min(th - 1, max(0, int(v * th)))
                    o = (iy * tw + ix) * ch
                    base = (data[o] / 255.0, data[o + 1] / 255.0, data[o + 2] / 255.0, 1)
                dif = max(0.0, v_dot(n, light))
                h = v_norm((light[0] - fwd[0], light[1] - fwd[1], light[2] - fwd[2]))
                spec = max(0.0, v_dot(n, h)) ** 40 * (0.6 if mname in ("Paint", "Glass", "Rim") else 0.1)
                sky = 0.35 + 0.25 * n[1]
                r = base[0] * (sky + 0.75 * dif) + spec
                g = base[1] * (sky + 0.75 * dif) + spec
                b = base[2] * (sky + 0.75 * dif) + spec
                if mname == "Lamp":
                    r, g, b = base[0] * 0.9 + 0.1, base[1] * 0.9 + 0.1, base[2] * 0.9 + 0.1
                o = k * 3
                if blend:
                    img[o] = int(min(255, img[o] * (1 - alpha) + 255 * min(1, r) * alpha))
                    img[o + 1] = int(min(255, img[o + 1] * (1 - alpha) + 255 * min(1, g) * alpha))
                    img[o + 2] = int(min(255, img[o + 2] * (1 - alpha) + 255 * min(1, b) * alpha))
                else:
                    img[o] = int(255 * min(1.0, r) ** (1 / 1.6))
                    img[o + 1] = int(255 * min(1.0, g) ** (1 / 1.6))
                    img[o + 2] = int(255 * min(1.0, b) ** (1 / 1.6))
    png.write(out, W, H, img, 3)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("glb")
    ap.add_argument("out")
    ap.add_argument("--yaw", type=float, default=35)
    ap.add_argument("--pitch", type=float, default=18)
    ap.add_argument("--size", default="640x420")
    ap.add_argument("--livery")
    ap.add_argument("--show-hidden", action="store_true")
    a = ap.parse_args()
    w, h = (int(v) for v in a.size.split("x"))
    tris = load_triangles(a.glb, a.show_hidden)
    render(tris, a.out, w, h, a.yaw, a.pitch, a.livery)


if __name__ == "__main__":
    main()


def montage(paths, out, cell=(260, 200), cols=4, yaw=35, pitch=20):
    """Renders several models into one contact sheet."""
    import tempfile
    rows = (len(paths) + cols - 1) // cols
    W, H = cell[0] * cols, cell[1] * rows
    sheet = bytearray(W * H * 3)
    for i, p in enumerate(paths):
        tmp = os.path.join(tempfile.gettempdir(), "cell_%d.png" % i)
        render(load_triangles(p), tmp, cell[0], cell[1], yaw, pitch)
        with open(tmp, "rb") as f:
            w, h, ch, data = png.decode(f.read())
        ox, oy = (i % cols) * cell[0], (i // cols) * cell[1]
        for y in range(h):
            o = ((oy + y) * W + ox) * 3
            sheet[o:o + w * 3] = data[y * w * 3:(y + 1) * w * 3]
    png.write(out, W, H, sheet, 3)
