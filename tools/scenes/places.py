"""The surroundings of each place's levels: ground, edges, props and, for
the night levels, their lamps and sky.

The lot the levels are drawn on is 64 x 88 m (x -32..32, z -44..44); the
routes keep to |x| <= 24 and -38 <= z <= 34, so whatever stands inside the
edge keeps to |x| >= 27 or z >= 37 or z <= -40. Every prop a car can reach
carries colliders that follow its shape (sizes from tools/place_props.py);
props out of reach (beyond a wall, a fence or the quay rail) carry none.
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(HERE, ".."))

import place_props as pp  # noqa: E402

LOT_X, LOT_Z = 32, 44
P = "models/props/"

GROUND = {"": "textures/ground/ground_asphalt.png", "Harbour": "textures/ground/ground_concrete.png",
          "Airfield": "textures/places/apron.png", "Quarry": "textures/places/dirt.png"}

# Levels played after dark, by name: the last ones of the day lot.
NIGHT = {"Full lot", "Trailer: first tow", "Trailer: round the block"}


def comp(t, **f):
    d = {"type": t}
    if f:
        d["fields"] = f
    return d


def thing(name, model, x, z, yaw=0, y=0):
    return {"name": name, "position": [x, y, z], "rotation": [0, yaw, 0], "model": model}


def solid(name, model, x, z, yaw, boxes, y=0):
    """A prop with one collider box per (centre, size), as children so a
    shape of several boxes can follow the model."""
    o = thing(name, model, x, z, yaw, y)
    if len(boxes) == 1:
        c, s = boxes[0]
        o["components"] = [comp("BoxCollider", center=list(c), size=list(s))]
    else:
        o["children"] = [{"name": "Shape%d" % i, "components": [comp("BoxCollider", center=list(c), size=list(s))]}
                         for i, (c, s) in enumerate(boxes)]
    return o


def edge(name, x, z, yaw, length, height, thick=0.2, y=0):
    """An invisible-free boundary: the collider of a row of visible props (wall, rail, fence, rock)."""
    return {"name": name, "position": [x, y, z], "rotation": [0, yaw, 0],
            "components": [comp("BoxCollider", center=[0, height / 2, 0], size=[thick, height, length])]}


def ground(texture, z0=-120, z1=120, x0=-120, x1=120, y=0, name="Ground", tile=4.0, road=True, glossy=0.15):
    w, d = x1 - x0, z1 - z0
    o = {"name": name, "position": [(x0 + x1) / 2, y, (z0 + z1) / 2], "scale": [w / 10, 1, d / 10],
         "components": [comp("MeshRenderer", mesh="Plane", receiveShadows=True,
                             material={"textures": {"_MainTex": texture}, "scales": {"_MainTex": [w / tile, d / tile]},
                                       "floats": {"_Glossiness": glossy}})]}
    if road:
        o["tag"] = "Road"
    return o


def decal(name, x, z, yaw, w, d, texture=None, colour=(1, 1, 1, 1), y=0.008):
    mat = {"shader": "Sprite", "colors": {"_Color": list(colour)}}
    if texture:
        mat["textures"] = {"_MainTex": texture}
    else:
        mat = {"shader": "Standard", "colors": {"_Color": list(colour)}, "floats": {"_Glossiness": 0.2}}
    return {"name": name, "position": [x, y, z], "rotation": [0, yaw, 0], "scale": [w / 10, 1, d / 10],
            "components": [comp("MeshRenderer", mesh="Plane", castShadows=False, receiveShadows=True, material=mat)]}


def ground_collider():
    return {"name": "GroundCollider", "tag": "Road", "position": [0, -0.5, 0],
            "components": [comp("BoxCollider", size=[240, 1, 240])]}


def buildings(spots):
    return [thing("Building %d" % i, P + "%s.glb" % m, x, z, r) for i, (x, z, m, r) in enumerate(spots)]


# ---- the day lot: a city car park ----------------------------------------------------

# Lamp posts inside the walls: (x, z, yaw), the arm over the lot.
DAY_LAMPS = [(-30.4, z, 90) for z in (-30, -10, 10, 30)] + [(30.4, z, -90) for z in (-30, -10, 10, 30)] + \
            [(-12, -42.4, 0), (12, -42.4, 0)]
LAMP_ARM = 1.25


def lamp_head(x, z, yaw):
    a = math.radians(yaw)
    return x + LAMP_ARM * math.sin(a), 5.8, z + LAMP_ARM * math.cos(a)


def day_lot(walls, flare, signs):
    out = [ground(GROUND[""]), ground_collider()]
    out.append({"name": "Scenery", "children": buildings(
        [(-30, 62, "building_office", 180), (0, 66, "building_warehouse", 180), (34, 60, "building_shop", 200),
         (56, 0, "building_garage", 270), (-58, -10, "building_warehouse", 90)]) + [
        thing("Tree %d" % i, P + ("tree_round.glb" if i % 2 else "tree_pine.glb"), x, z)
        for i, (x, z) in enumerate([(-40, 30), (40, 30), (-40, -30), (40, -34), (-20, -54), (22, -54), (0, 54)])] + signs})
    out.append({"name": "Walls", "children": walls})
    props = []
    for i, (x, z, yaw) in enumerate(DAY_LAMPS):
        lamp = solid("Lamp %d" % i, P + "lamp_post.glb", x, z, yaw, [((0, 3.0, 0), (0.3, 6.0, 0.3))])
        lamp["children"] = [flare()]
        props.append(lamp)
    ph = pp.PLANTER[1]
    for i, (x, z) in enumerate([(-28.6, 40.4), (28.6, 40.4), (-28.6, -40.4), (28.6, -40.4)]):
        p = solid("Planter %d" % i, P + "planter.glb", x, z, 0, [((0, ph / 2, 0), pp.PLANTER)])
        p["children"] = [solid("Tree", P + "tree_round.glb", 0, 0, 30 * i, [((0, 1.2, 0), (0.32, 2.4, 0.32))],
                               y=ph - 0.08)]
        props.append(p)
    tw, th, tl = pp.TROLLEY_BAY
    for i, (x, z) in enumerate([(29.6, -20), (-29.6, 20)]):
        props.append(solid("Trolleys %d" % i, P + "trolley_bay.glb", x, z, 0, [((0, th / 2, 0), (tw, th, tl))]))
    # A raised footway along the north wall behind a kerb line.
    kerbs = [thing("Kerb%d" % k, P + "kerb.glb", -30 + 2 * k, 40.9, 90) for k in range(31)]
    out.append({"name": "Footway", "children": kerbs + [
        {"name": "Pavement", "position": [0, 0.075, 42.45], "scale": [63.6, 0.15, 2.8],
         "components": [comp("MeshRenderer", mesh="Cube", receiveShadows=True,
                             material={"textures": {"_MainTex": "textures/ground/ground_paving.png"},
                                       "scales": {"_MainTex": [16, 0.7]}}),
                        comp("BoxCollider")]},
        edge("KerbLine", 0, 40.9, 90, 62, 0.15, 0.3)]})
    arrows = [decal("Arrow %d" % i, x, z, yaw, 1.6, 3.2, "textures/places/arrow.png", (1, 1, 1, 0.9))
              for i, (x, z, yaw) in enumerate([(-26.5, -24, 0), (-26.5, 6, 0), (26.5, 24, 180), (26.5, -6, 180),
                                               (-8, 36.5, 90), (8, -40.5, 270)])]
    out.append({"name": "Props", "children": props})
    out.append({"name": "Markings", "children": arrows})
    return out


# ---- the harbour ---------------------------------------------------------------------

# The lot's west and north sides are quay: a rail on the lot's edge, the cope
# just behind it and the water standing high. A dock basin cuts into the west
# quay beside the spawn lane, so the water lies beside the car as it sets off
# and ahead of it in the bays facing the basin, not only as a strip at the far
# edge. The rails stand on the cope's inner side, 1 m in from each edge. The
# containers along the east stand on a pier that reaches north past the lot,
# with the cranes.
RAIL_X = -27.5   # the west rail: the lot's west edge
RAIL_Z = 39.5    # the north rail: the lot's north edge
WEST_X = -28.5   # the west quay's edge
QUAY_Z = 40.5    # the north quay's edge
BASIN_X = LOT_X  # the pier's west face
PIER_Z = 62.0    # the pier's front
WATER_Y = -0.42
# The dock basin's quay edges: open to the west, its back wall at x = DOCK_X.
# The spawn lane at x -18 passes 1.5 m from its rail.
DOCK_X = -21.5
DOCK_Z0, DOCK_Z1 = -21.5, -5.5
# The concrete's 4 m joints run from the west quay's edge and the lot's far south.
TILE_ORIGIN = (WEST_X, -117.5)


def quay_line(name, a, b, at, along_x, face):
    """Quay edges covering a..b along one axis, the cope's outer edge on the
    line `at` of the other axis and the wall face towards `face` (+1 or -1
    on that other axis); the last edge is drawn back to end at b."""
    n = int(math.ceil((b - a) / pp.QUAY_LEN - 0.01))
    yaw = (0 if face > 0 else 180) if along_x else (90 if face > 0 else -90)
    out = []
    for k in range(n):
        c = min(a + pp.QUAY_LEN * (k + 0.5), b - pp.QUAY_LEN / 2)
        x, z = (c, at - 0.5 * face) if along_x else (at - 0.5 * face, c)
        out.append(thing("%s %d" % (name, k), P + "quay_edge.glb", x, z, yaw))
    return out


def quay_run(name, x, z, yaw, n):
    """n quay edges in a row centred on (x, z), the cope's outer edge on that
    line and the wall face towards the water (the model's +Z turned by yaw)."""
    a = math.radians(yaw)
    fx, fz = math.sin(a), math.cos(a)
    return [thing("%s %d" % (name, k), P + "quay_edge.glb", x - 0.5 * fx + d * fz, z - 0.5 * fz - d * fx, yaw)
            for k, d in enumerate(pp.QUAY_LEN * (k - (n - 1) / 2) for k in range(n))]


def rail_span(name, a, b, at, along_x):
    """Guard rail panels covering a..b on the line `at`, with the one collider
    they make; the last panel is drawn back to end at b, so no rail stands
    out over the water."""
    n = int(math.ceil((b - a) / 4 - 0.01))
    mid = (a + b) / 2
    yaw = 0 if along_x else 90
    kids = []
    for k in range(n):
        d = min(a + 4 * (k + 0.5), b - 2) - mid
        kids.append(thing("Rail %d" % k, P + "quay_rail.glb", d if along_x else 0, 0 if along_x else d, yaw))
    kids.append(edge("Line", 0, 0, yaw + 90, b - a, 1.05, 0.12))
    return {"name": name, "position": [mid, 0, at] if along_x else [at, 0, mid], "children": kids}


def tiled(o, tile=4.0):
    """Lines a ground piece's texture up with the harbour's one joint grid."""
    x, _, z = o["position"]
    sx, _, sz = o["scale"]
    ox = ((x - 5 * sx - TILE_ORIGIN[0]) / tile) % 1
    oz = ((z - 5 * sz - TILE_ORIGIN[1]) / tile) % 1
    o["components"][0]["fields"]["material"]["offsets"] = {"_MainTex": [round(ox, 4), round(oz, 4)]}
    return o


def block(name, x, y, z, size, colour, yaw=0, gloss=0.3):
    return {"name": name, "position": [x, round(y, 3), z], "rotation": [0, yaw, 0], "scale": list(size),
            "components": [comp("MeshRenderer", mesh="Cube", material={"colors": {"_Color": list(colour)},
                                                                        "floats": {"_Glossiness": gloss}})]}


def ship(x, z):
    """A cargo ship lying along Z with its bow to the south; out of reach, so no colliders."""
    hull, y = (0.12, 0.16, 0.22, 1), WATER_Y
    return {"name": "Ship", "position": [x, 0, z], "children": [
        block("Hull", 0, y + 3.2, 0, (12, 7, 70), hull, gloss=0.4),
        block("Bow", 0, y + 3.2, -35, (8.49, 7, 8.49), hull, yaw=45, gloss=0.4),
        block("Waterline", 0, y + 0.35, 0, (12.1, 0.9, 70.1), (0.55, 0.1, 0.08, 1)),
        block("Bridge", 0, y + 8.4, 24, (10, 4, 12), (0.92, 0.92, 0.9, 1)),
        block("Funnel", 0, y + 12.4, 28, (2.6, 4, 2.6), (0.85, 0.35, 0.1, 1))]}


def harbour(walls, flare, signs):
    concrete = GROUND["Harbour"]
    # The lot's concrete stops at the basin's edges: west of the basin's back
    # wall it is two strips, south and north of the water.
    out = [ground(concrete, z0=-117.5, z1=QUAY_Z, x0=DOCK_X, x1=119.5), ground_collider(),
           tiled(ground(concrete, z0=-117.5, z1=DOCK_Z0, x0=WEST_X, x1=DOCK_X, name="Ground South Quay")),
           tiled(ground(concrete, z0=DOCK_Z1, z1=QUAY_Z, x0=WEST_X, x1=DOCK_X, name="Ground North Quay")),
           tiled(ground(concrete, z0=QUAY_Z, z1=PIER_Z, x0=BASIN_X, x1=119.5, name="Pier"))]
    tiled(out[0])
    # Two ripple layers drift at different speeds: the second, finer one
    # modulates the glints, so the surface never repeats as one sheet.
    water = ground("textures/places/water.png", z0=-300, z1=400, x0=-300, x1=300, y=WATER_Y, name="Water",
                   tile=8, road=False, glossy=0.82)
    mat = water["components"][0]["fields"]["material"]
    mat["textures"]["_SpecTex"] = "textures/places/water.png"
    mat["scales"]["_SpecTex"] = [600 / 5.0, 700 / 5.0]
    mat["colors"] = {"_Color": [0.82, 0.95, 1.0, 1]}
    water["components"].append(comp("WaterScroll", scrollSpeed1=-0.02, scrollSpeed2=0.035))
    out.append(water)
    quay = quay_line("West", -117.5, DOCK_Z0, WEST_X, False, -1)
    quay += quay_line("West North", DOCK_Z1, QUAY_Z, WEST_X, False, -1)
    quay += quay_line("Dock South", WEST_X, DOCK_X + 1, DOCK_Z0, True, 1)
    quay += quay_line("Dock Back", DOCK_Z0, DOCK_Z1, DOCK_X, False, -1)
    quay += quay_line("Dock North", WEST_X, DOCK_X + 1, DOCK_Z1, True, -1)
    quay += quay_run("North", (WEST_X + BASIN_X) / 2, QUAY_Z, 0, int(math.ceil((BASIN_X - WEST_X) / pp.QUAY_LEN)))
    quay += quay_run("Pier Side", BASIN_X, (QUAY_Z + PIER_Z) / 2, -90, int(math.ceil((PIER_Z - QUAY_Z) / pp.QUAY_LEN)))
    n_front = int(math.ceil((119.5 - BASIN_X) / pp.QUAY_LEN))
    quay += quay_run("Pier Front", BASIN_X + n_front * pp.QUAY_LEN / 2, PIER_Z, 0, n_front)
    # Mooring posts stand on the cope, behind the rail.
    quay += [thing("Mooring N%d" % k, P + "mooring_bollard.glb", -24 + 12 * k, QUAY_Z - 0.5, y=0.3) for k in range(5)]
    quay += [thing("Mooring W%d" % k, P + "mooring_bollard.glb", WEST_X + 0.5, z, y=0.3)
             for k, z in enumerate((-36, -24, 0, 12, 24, 36))]
    quay += [thing("Mooring D%d" % k, P + "mooring_bollard.glb", DOCK_X + 0.5, z, y=0.3)
             for k, z in enumerate((-17.5, -9.5))]
    quay += [thing("Crane %d" % k, P + "crane.glb", x, 50) for k, x in enumerate((47, 75))]
    # A ship standing off the west quay, clear of the water beside the lot: a
    # hull with a pointed bow and a red waterline, the bridge aft and its funnel.
    quay.append(ship(-100, 30))
    out.append({"name": "Quay", "children": quay})
    # One closed rail round the lot's water sides and the basin.
    dx, dz0, dz1 = DOCK_X + 1, DOCK_Z0 - 1, DOCK_Z1 + 1
    out.append({"name": "QuayRail", "children": [
        rail_span("North", RAIL_X, LOT_X, RAIL_Z, True),
        rail_span("West South", -LOT_Z, dz0, RAIL_X, False),
        rail_span("Dock South", RAIL_X, dx, dz0, True),
        rail_span("Dock Back", dz0, dz1, dx, False),
        rail_span("Dock North", RAIL_X, dx, dz1, True),
        rail_span("West North", dz1, RAIL_Z, RAIL_X, False)]})
    # Container stacks are the east edge: the bottom row touches end to end,
    # so one collider follows it.
    w, h, L = pp.CONTAINER
    colours = list(pp.CONTAINER_COLOURS)
    stacks = []
    n = 14
    pitch = 2 * LOT_Z / n
    x = LOT_X + w / 2
    for k in range(n):
        z = -LOT_Z + pitch * (k + 0.5)
        tiers = 1 + (k * 7 + 3) % 3
        for t in range(tiers):
            c = colours[(k * 3 + t * 5 + 4) % len(colours)]
            stacks.append(thing("East %d-%d" % (k, t), P + "container_%s.glb" % c, x, z, 180 * (t % 2), y=h * t))
    stacks.append(edge("EastLine", x, 0, 0, 2 * LOT_Z, h, w))
    out.append({"name": "Containers", "children": stacks})
    # The south wall runs from the west rail to the containers.
    n = int(math.ceil((LOT_X - RAIL_X) / 4))
    x0 = LOT_X - 4 * n
    out.append({"name": "Walls", "children": [{
        "name": "Wall South", "position": [(RAIL_X + LOT_X) / 2, 0, -LOT_Z], "rotation": [0, 90, 0],
        "components": [comp("BoxCollider", center=[0, 1.2, 0], size=[0.25, 2.4, LOT_X - RAIL_X])],
        "children": [{"name": "Segment%d" % i, "model": "models/props/wall_segment.glb",
                      "position": [0, 0, x0 + 2 + 4 * i - (RAIL_X + LOT_X) / 2]} for i in range(n)]}]})
    out.append({"name": "Scenery", "children": buildings(
        [(-18, -60, "building_warehouse", 0), (20, -60, "building_warehouse", 0), (56, -10, "building_office", 270)])})
    return out


# ---- the airfield --------------------------------------------------------------------

def fence_line(name, x, z, yaw, length):
    n = int(round(length / 4))
    a = math.radians(yaw)
    kids = []
    for k in range(n):
        d = -length / 2 + 4 * (k + 0.5)
        kids.append(thing("Panel%d" % k, P + "fence.glb", d * math.cos(a), -d * math.sin(a), yaw))
    kids.append(edge("Line", 0, 0, yaw + 90, length, 2.2, 0.1))
    return {"name": name, "position": [x, 0, z], "children": kids}


def airfield(walls, flare, signs):
    out = [ground("textures/ground/ground_grass.png", name="Grass", road=False), ground_collider(),
           ground(GROUND["Airfield"], -60, 120, -50, 50, y=0.004, tile=10)]
    out.append({"name": "Fences", "children": [
        fence_line("North", 0, LOT_Z, 0, 2 * LOT_X), fence_line("South", 0, -LOT_Z, 0, 2 * LOT_X),
        fence_line("East", LOT_X, 0, 90, 2 * LOT_Z), fence_line("West", -LOT_X, 0, 90, 2 * LOT_Z)]})
    out.append({"name": "Airside", "children": [
        thing("Hangar 0", P + "hangar.glb", -22, 68), thing("Hangar 1", P + "hangar.glb", 22, 68),
        thing("Tower", P + "control_tower.glb", 46, 26, -90), thing("Jet", P + "jet.glb", 0, 58, 200),
        thing("Jet 2", P + "jet.glb", -46, 10, 80)]})
    sw, sl = pp.STEPS
    steps = [solid("Steps %d" % i, P + "aircraft_steps.glb", x, z, yaw,
                   [((0, 0.72, 0), (sw, 1.44, sl)), ((0, 2.3, 1.0), (1.5, 1.8, 3.0))])
             for i, (x, z, yaw) in enumerate([(29.4, 36, 0), (-29.4, -34, 180), (29.4, -10, 0)])]
    out.append({"name": "Props", "children": steps})
    yellow = (0.95, 0.78, 0.1, 1)
    lines = [decal("Lead %d" % i, x, 0, 0, 0.2, 84, colour=yellow) for i, x in enumerate((-26.5, 26.5))]
    lines += [decal("Stop %d" % i, x, z, 90, 0.2, 5, colour=yellow) for i, (x, z) in enumerate([(29.4, 39.5), (29.4, -6.5)])]
    lines += [decal("Hold", 0, -41, 90, 0.5, 60, colour=(0.85, 0.15, 0.1, 1))]
    out.append({"name": "Markings", "children": lines})
    return out


# ---- the quarry ----------------------------------------------------------------------

def rock_side(name, x, z, yaw, length):
    """Rock faces along one side, their front plane on the lot's edge."""
    n = int(math.ceil(length / pp.ROCK_W)) + 1
    a = math.radians(yaw)
    kids = []
    for k in range(n):
        d = -(n - 1) * pp.ROCK_W / 2 + pp.ROCK_W * k
        kids.append(thing("Face%d" % k, P + "rock_face.glb", d * math.cos(a), -d * math.sin(a), yaw))
    # The face is the model's z = 0 plane; the box stands behind it.
    kids.append({"name": "Line", "rotation": [0, yaw, 0], "components": [
        comp("BoxCollider", center=[0, pp.ROCK_H / 2, -1.0], size=[n * pp.ROCK_W, pp.ROCK_H, 2.0])]})
    return {"name": name, "position": [x, 0, z], "children": kids}


def quarry(walls, flare, signs):
    out = [ground(GROUND["Quarry"], tile=6), ground_collider()]
    out.append({"name": "Faces", "children": [
        rock_side("North", 0, LOT_Z, 180, 2 * LOT_X), rock_side("South", 0, -LOT_Z, 0, 2 * LOT_X),
        rock_side("East", LOT_X, 0, -90, 2 * LOT_Z), rock_side("West", -LOT_X, 0, 90, 2 * LOT_Z)]})
    pieces = [(-20, -20, 7, 48), (0, 8, 47, 7), (20, 26, 7, 36)]
    road = [decal("Road %d" % i, x, z, 0, w, d, "textures/places/gravel.png", y=0.006 + 0.001 * i)
            for i, (x, z, w, d) in enumerate(pieces)]
    # Gravel in 3.5 m tiles: one tile stretched over a whole stretch of road read as smears.
    for r, (_, _, w, d) in zip(road, pieces):
        r["components"][0]["fields"]["material"]["scales"] = {"_MainTex": [w / 3.5, d / 3.5]}
    out.append({"name": "HaulRoad", "children": road})
    dw, dl = pp.DIGGER
    tw, tl = pp.DUMPER
    machines = [
        solid("Digger", P + "digger.glb", -28.6, 33, 180,
              [((0, 1.3, 0), (dw, 2.6, dl)), ((0, 0.45, 5.7), (1.2, 0.9, 1.3)), ((0, 2.6, 4.2), (0.5, 3.0, 2.0))]),
        solid("Dumper", P + "dump_truck.glb", 28.4, 30, 0,
              [((0, 0.85, 2.6), (tw - 0.3, 1.7, 1.7)), ((0, 0.85, -1.6), (tw - 0.3, 1.7, 1.7)),
               ((0, 1.05, 0), (1.6, 1.3, tl - 0.6)), ((0, 2.95, -1.0), (tw, 1.3, 5.4)),
               ((0, 2.3, 3.0), (2.4, 2.2, 1.6))])]
    boulders = [solid("Boulder %d" % i, P + "boulder.glb", x, z, yaw, [((0, 0.55, 0), (1.4, 1.1, 1.4))])
                for i, (x, z, yaw) in enumerate([(28.5, -40.5, 0), (-28.5, -40.5, 70), (29, -25, 140),
                                                  (-29, 8, 200), (29, 10, 30)])]
    out.append({"name": "Props", "children": machines + boulders})
    pines = [thing("Pine %d" % i, P + "tree_pine.glb", x, z, 0, y=pp.ROCK_H)
             for i, (x, z) in enumerate([(-24, 50), (-8, 52), (10, 49), (26, 51), (38, 20), (39, -12), (-38, -20),
                                         (-39, 24)])]
    out.append({"name": "Scenery", "children": pines})
    return out


SETTINGS = {"": day_lot, "Harbour": harbour, "Airfield": airfield, "Quarry": quarry}


def lot_bounds(place):
    """(x0, x1, z0, z1) of the ground a car can reach in a place: inside its edges."""
    if place == "Harbour":
        return RAIL_X, LOT_X, -LOT_Z, RAIL_Z
    return -LOT_X, LOT_X, -LOT_Z, LOT_Z


def lot_holes(place):
    """(x0, x1, z0, z1) of areas inside lot_bounds a car cannot reach: the
    harbour's dock basin with its cope, behind its rail."""
    if place == "Harbour":
        return [(WEST_X, DOCK_X + 1, DOCK_Z0 - 1, DOCK_Z1 + 1)]
    return []


def setting(place, walls, flare, signs):
    """The world objects round a place's levels, in place of the bare lot:
    `walls` the lot's walls, `flare` makes a lamp's glow, `signs` the lot's
    parking signs (the city lot's own)."""
    return SETTINGS.get(place, day_lot)(walls, flare, signs)


# ---- night -------------------------------------------------------------------------

def night_objects(level_path, place=""):
    """Children of a night level's root: the lamps of its place lit, the sun
    turned to moonlight and the sky, ambient and reflections darkened. They
    switch on with the level and off with it."""
    lamps = []
    for i, (x, z, yaw) in enumerate(DAY_LAMPS if place == "" else []):
        hx, hy, hz = lamp_head(x, z, yaw)
        lamps.append({"name": "LampLight%d" % i, "position": [hx, hy - 0.2, hz], "components": [
            comp("Light", type=2, intensity=2.6, range=19, color=[1, 0.86, 0.62, 1])]})
    night = {"name": "Night", "components": [
        comp("SceneLighting", ambient=[0.07, 0.08, 0.13, 1], skyZenith=[0.015, 0.025, 0.06, 1],
             skyHorizon=[0.07, 0.08, 0.14, 1], skyGround=[0.03, 0.03, 0.04, 1], sunSize=0.0, reflections=0.2),
        comp("NightLights", lighting={"ref": level_path + "/Night", "component": "SceneLighting"},
             lights=["Sun"], nightBrightness=1.0, nightLampScale=0.18, night=True),
        comp("NightDrive")], "children": lamps}
    return [night]


# ---- the track screen ----------------------------------------------------------------

PICTURES = {"Harbour": "textures/places/track_harbour.png", "Airfield": "textures/places/track_airfield.png",
            "Quarry": "textures/places/track_quarry.png"}


def track_frame(node, rect, image, label, button, bind, PANEL, MUTED, ORANGE, BLUE, GREEN):
    """The track card: the place's picture on the left, its name, state,
    price and stars on the right, the arrows at the edges."""
    x = 380
    return node("Frame", rect((0.5, 0.5), (0, -20), (1560, 620)), image("textures/ui/button.png", PANEL, border=40),
                children=[
        node("Picture", rect((0.5, 0.5), (-250, 0), (640, 360)), image(None, [1, 1, 1, 1], sliced=False, raycast=False)),
        label("Name", "", (0.5, 1), (x, -90), (600, 80), 56),
        label("State", "", (0.5, 1), (x, -170), (600, 50), 34, MUTED),
        label("Price", "", (0.5, 1), (x, -230), (600, 50), 40, ORANGE),
        node("BestRow", rect((0.5, 1), (x, -290), (600, 50)), children=[
            label("Caption", "STARS \u2605", (0.5, 0.5), (-90, 0), (220, 50), 30, MUTED),
            label("Best", "0", (0.5, 0.5), (110, 0), (180, 50), 34)]),
        button("Previous", "<", (0, 0.5), (70, 0), (100, 110), [bind("Screen", "RaceSelection", "Previous")], BLUE,
               font_size=56),
        button("Next", ">", (1, 0.5), (-70, 0), (100, 110), [bind("Screen", "RaceSelection", "Next")], BLUE,
               font_size=56),
        button("Buy", "BUY", (0.5, 0), (x, 80), (360, 100), [bind("Screen", "RaceSelection", "BuyFunc")], ORANGE,
               font_size=40),
        button("Select", "DRIVE", (0.5, 0), (x, 80), (360, 100), [bind("Screen", "RaceSelection", "SelectFunc")], GREEN,
               font_size=40),
    ])
