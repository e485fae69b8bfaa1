"""Small glTF 2.0 binary writer and reader.

Build a Scene of Nodes; each node may carry a list of (Mesh, material name)
primitives. Materials are declared once by name.
"""
import json
import math
import struct

from .mesh import Mesh, Soup, v_cross, v_sub, v_dot


class Node:
    def __init__(self, name, translation=None, rotation=None, scale=None, extras=None):
        self.name = name
        self.translation = translation
        self.rotation = rotation  # quaternion x, y, z, w
        self.scale = scale
        self.children = []
        self.prims = []  # (Mesh, material)
        self.extras = extras

    def add(self, child):
        self.children.append(child)
        return child

    def add_soup(self, soup, material, smooth_angle=40.0):
        if soup.count() == 0:
            return self
        soup.smooth(smooth_angle)
        self.prims.append((Mesh.from_soup(soup), material))
        return self

    def add_mesh(self, mesh, material):
        self.prims.append((mesh, material))
        return self

    def find(self, name):
        if self.name == name:
            return self
        for c in self.children:
            r = c.find(name)
            if r:
                return r
        return None

    def walk(self):
        yield self
        for c in self.children:
            yield from c.walk()


def quat_axis(axis, deg):
    a = math.radians(deg) / 2
    s = math.sin(a)
    return [axis[0] * s, axis[1] * s, axis[2] * s, math.cos(a)]


class Gltf:
    def __init__(self):
        self.materials = {}
        self.mat_order = []
        self.images = []  # (name, png bytes)
        self.roots = []

    def material(self, name, color=(1, 1, 1, 1), metallic=0.0, roughness=0.6, emissive=None,
                 blend=False, double=False, texture=None):
        if name not in self.materials:
            # colours are given as display (sRGB) values; glTF factors are linear
            lin = [c ** 2.2 for c in color[:3]] + [color[3]]
            m = {"name": name, "pbrMetallicRoughness": {
                "baseColorFactor": [round(c, 5) for c in lin],
                "metallicFactor": metallic, "roughnessFactor": roughness}}
            if emissive:
                m["emissiveFactor"] = list(emissive)
            if blend:
                m["alphaMode"] = "BLEND"
            if double:
                m["doubleSided"] = True
            if texture is not None:
                self.images.append((name, texture))
                m["pbrMetallicRoughness"]["baseColorTexture"] = {"index": len(self.images) - 1}
            self.materials[name] = len(self.mat_order)
            self.mat_order.append(m)
        return name

    def write(self, path):
        data = self.encode()
        with open(path, "wb") as f:
            f.write(data)
        return len(data)

    def encode(self):
        bin_ = bytearray()
        mesh_cache = {}
        views, accessors, meshes, nodes = [], [], [], []

        def add_view(raw, target=None):
            while len(bin_) % 4:
                bin_.append(0)
            v = {"buffer": 0, "byteOffset": len(bin_), "byteLength": len(raw)}
            if target:
                v["target"] = target
            bin_.extend(raw)
            views.append(v)
            return len(views) - 1

        def add_acc(values, comps, ctype, typ, target, minmax=False, normalized=False):
            fmt = {5126: "f", 5123: "H", 5125: "I"}[ctype]
            flat = [c for v in values for c in v] if comps > 1 else list(values)
            raw = struct.pack("<%d%s" % (len(flat), fmt), *flat)
            acc = {"bufferView": add_view(raw, target), "componentType": ctype,
                   "count": len(values), "type": typ}
            if normalized:
                acc["normalized"] = True
            if minmax:
                acc["min"] = [min(v[i] for v in values) for i in range(comps)]
                acc["max"] = [max(v[i] for v in values) for i in range(comps)]
            accessors.append(acc)
            return len(accessors) - 1

        def node_index(node):
            idx = len(nodes)
            d = {"name": node.name}
            nodes.append(d)
            if node.translation is not None:
                d["translation"] = [round(c, 5) for c in node.translation]
            if node.rotation is not None:
                d["rotation"] = [round(c, 6) for c in node.rotation]
            if node.scale is not None:
                d["scale"] = list(node.scale)
            if node.extras:
                d["extras"] = node.extras
            if node.prims:
                key = tuple((id(m), mat) for m, mat in node.prims)
                if key in mesh_cache:
                    d["mesh"] = mesh_cache[key]
                else:
                    d["mesh"] = emit_mesh(node)
                    mesh_cache[key] = d["mesh"]
            if node.children:
                d["children"] = [node_index(c) for c in node.children]
            return idx

        def emit_mesh(node):
                prims = []
                for mesh, mat in node.prims:
                    attrs = {
                        "POSITION": add_acc(mesh.pos, 3, 5126, "VEC3", 34962, minmax=True),
                        "NORMAL": add_acc(mesh.nrm, 3, 5126, "VEC3", 34962),
                        "TEXCOORD_0": add_acc(mesh.uv, 2, 5126, "VEC2", 34962),
                    }
                    if mesh.has_col:
                        attrs["COLOR_0"] = add_acc(mesh.col, 4, 5126, "VEC4", 34962)
                    big = len(mesh.pos) > 65535
                    ind = add_acc(mesh.idx, 1, 5125 if big else 5123, "SCALAR", 34963)
                    prims.append({"attributes": attrs, "indices": ind, "material": self.materials[mat]})
                meshes.append({"name": node.name, "primitives": prims})
                return len(meshes) - 1

        roots = [node_index(r) for r in self.roots]
        images, textures = [], []
        for name, png in self.images:
            images.append({"name": name, "mimeType": "image/png", "bufferView": add_view(png)})
            textures.append({"source": len(images) - 1, "sampler": 0})
        while len(bin_) % 4:
            bin_.append(0)
        doc = {"asset": {"version": "2.0", "generator": "parking game asset tools"},
               "scene": 0, "scenes": [{"nodes": roots}], "nodes": nodes, "meshes": meshes,
               "materials": self.mat_order, "accessors": accessors, "bufferViews": views,
               "buffers": [{"byteLength": len(bin_)}]}
        if images:
            doc["images"] = images
            doc["textures"] = textures
            doc["samplers"] = [{"magFilter": 9729, "minFilter": 9987, "wrapS": 10497, "wrapT": 10497}]
        js = json.dumps(doc, separators=(",", ":")).encode()
        while len(js) % 4:
            js += b" "
        total = 12 + 8 + len(js) + 8 + len(bin_)
        return (struct.pack("<III", 0x46546C67, 2, total) + struct.pack("<II", len(js), 0x4E4F534A) + js
                + struct.pack("<II", len(bin_), 0x004E4942) + bytes(bin_))


# ------------------------------------------------------------------ reading

def read(path):
    """Parse a .glb: returns (json dict, bin bytes). Raises ValueError on bad input."""
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 20:
        raise ValueError("too short")
    magic, ver, total = struct.unpack("<III", data[:12])
    if magic != 0x46546C67 or ver != 2 or total != len(data):
        raise ValueError("bad header")
    jl, jt = struct.unpack("<II", data[12:20])
    if jt != 0x4E4F534A:
        raise ValueError("first chunk not JSON")
    doc = json.loads(data[20:20 + jl])
    pos = 20 + jl
    binc = b""
    if pos < len(data):
        bl, bt = struct.unpack("<II", data[pos:pos + 8])
        if bt != 0x004E4942:
            raise ValueError("second chunk not BIN")
        binc = data[pos + 8:pos + 8 + bl]
    return doc, binc


def accessor_data(doc, binc, ai):
    acc = doc["accessors"][ai]
    view = doc["bufferViews"][acc["bufferView"]]
    comps = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4}[acc["type"]]
    fmt = {5126: "f", 5123: "H", 5125: "I", 5121: "B"}[acc["componentType"]]
    size = struct.calcsize(fmt)
    off = view.get("byteOffset", 0) + acc.get("byteOffset", 0)
    n = acc["count"] * comps
    if off + n * size > len(binc):
        raise ValueError("accessor %d out of range" % ai)
    vals = struct.unpack_from("<%d%s" % (n, fmt), binc, off)
    if comps == 1:
        return list(vals)
    return [tuple(vals[i:i + comps]) for i in range(0, n, comps)]


def quat_rotate(q, v):
    x, y, z, w = q
    u = (x, y, z)
    t = v_cross(u, v)
    t = (2 * t[0], 2 * t[1], 2 * t[2])
    c = v_cross(u, t)
    return (v[0] + w * t[0] + c[0], v[1] + w * t[1] + c[1], v[2] + w * t[2] + c[2])


def world_nodes(doc):
    """Yields (node index, name, world transform fn, parent path) for every node."""
    out = []

    def visit(i, parent_fn, path):
        nd = doc["nodes"][i]
        t = nd.get("translation", [0, 0, 0])
        r = nd.get("rotation", [0, 0, 0, 1])
        s = nd.get("scale", [1, 1, 1])

        def fn(p, t=t, r=r, s=s, parent_fn=parent_fn):
            q = quat_rotate(r, (p[0] * s[0], p[1] * s[1], p[2] * s[2]))
            return parent_fn((q[0] + t[0], q[1] + t[1], q[2] + t[2]))
        name = nd.get("name", "")
        out.append((i, name, fn, path))
        for c in nd.get("children", []):
            visit(c, fn, path + [name])
    for r in doc["scenes"][doc.get("scene", 0)]["nodes"]:
        visit(r, lambda p: p, [])
    return out
