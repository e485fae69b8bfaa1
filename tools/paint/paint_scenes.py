#!/usr/bin/env python3
"""Hangs the paint and livery screens on the garage scenes and gives the car
templates their paint loaders. Runs after tools/scenes/garage_scenes.py and
tools/vehicles/gen.py, reading what they wrote and adding to it:

- "Garage": the paint screen (body colour, smoothness, metalness, livery,
  glass, underglow, plate, windscreen decal) in the paint panel, the livery
  painter's panel, the canvas rig it draws with and a touch surface per car;
- "VehicleGarage": body and underglow palettes;
- Car_*, Show_*: palette loaders (the display copies carry the "vehicle" and
  "Neon" tags the pickers look for); Parked_*: random paint and underglow;
- plate text labels on both plates of the garage cars and the Car_* templates,
  the paint loader that brings the paint screen's choices into the levels, and
  the plate picture preview on the paint screen.
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, '..', '..'))
sys.path.insert(0, os.path.join(ROOT, 'tools', 'scenes'))
sys.path.insert(0, os.path.join(ROOT, 'tools', 'vehicles'))
sys.path.insert(0, os.path.join(ROOT, 'tools'))
import catalogue as cat  # noqa: E402
from assetlib import glb, png  # noqa: E402
from profile_scenes import (BLUE, GREEN, MUTED, ORANGE, PANEL, RED, WHITE, bind, button, image,  # noqa: E402
                            input_field, label, node, rect, resolve_paths, slider)

SCENES = os.path.join(ROOT, 'assets', 'scenes')
TEMPLATES = os.path.join(ROOT, 'assets', 'templates')
N = len(cat.CARS)
SYS = 'Garage'
CLICK, SPRAY = 'audio/ui_click.wav', 'audio/ui_accept.wav'
CANVAS_LAYER = 9
LIVERIES = sorted(f for f in os.listdir(os.path.join(ROOT, 'assets', 'textures', 'liveries')) if f.endswith('.png'))
PLATES = sorted(f for f in os.listdir(os.path.join(ROOT, 'assets', 'textures', 'plates')) if f.endswith('.png'))
WINDSCREEN = sorted(f for f in os.listdir(os.path.join(ROOT, 'assets', 'textures', 'windscreen'))
                    if f.endswith('.png') and f != 'windscreen_none.png')
DECALS = ['textures/decals/decal_%02d.png' % k for k in range(37)]
# Eight palette slots, as the loaders read them.
BODY_PALETTE = [[0.85, 0.1, 0.1, 1], [0.1, 0.35, 0.85, 1], [0.95, 0.95, 0.95, 1], [0.08, 0.08, 0.09, 1],
                [0.95, 0.75, 0.1, 1], [0.15, 0.6, 0.25, 1], [0.95, 0.45, 0.1, 1], [0.55, 0.56, 0.6, 1]]
NEON_PALETTE = [[0, 0.9, 1, 1], [1, 0.1, 0.6, 1], [0.3, 1, 0.2, 1], [1, 0.9, 0.1, 1],
                [0.6, 0.2, 1, 1], [1, 0.25, 0.1, 1], [1, 1, 1, 1], [0.1, 0.3, 1, 1]]
BODY_PARTS = ['Body', 'Body_Sides', 'Body_Cabin', 'Body_Trunk']


def model(i):
    return cat.BY_ID[cat.CARS[i]]['model']


def mats(part):
    return [model(i) + '/' + part for i in range(N)]


def load(name, folder):
    with open(os.path.join(folder, name + '.json')) as f:
        return json.load(f)


def save(name, folder, doc):
    with open(os.path.join(folder, name + '.json'), 'w') as f:
        json.dump(doc, f, indent=1)
        f.write('\n')


def find(objs, path):
    head, _, rest = path.partition('/')
    for o in objs:
        if o['name'] == head:
            return o if not rest else find(o.get('children', []), rest)
    raise KeyError(path)


def put_child(parent, child):
    """Adds or replaces a child by name, so running twice gives the same file."""
    kids = parent.setdefault('children', [])
    kids[:] = [k for k in kids if k['name'] != child['name']] + [child]


def put_component(obj, comp):
    comps = obj.setdefault('components', [])
    comps[:] = [c for c in comps if c['type'] != comp['type']] + [comp]


def tiny_button(name, caption, pos, clicks, color=PANEL, size=(120, 44), font=20):
    return button(name, caption, (0, 1), pos, size, clicks, color, None, font)


def row_slider(name, caption, pos, op, comp='ChangeColor', lo=0.0, hi=1.0, value=0.0, width=210, color=ORANGE,
               target=SYS, handle=None):
    s = slider(name, (0, 1), (pos[0] + 90, pos[1]), (width, 22), [bind(target, comp, op)], hi, color=color)
    s['components'][1]['fields']['minValue'] = lo
    s['components'][1]['fields']['value'] = value
    s['components'][0]['fields']['pivot'] = [0, 0.5]
    if handle:
        # Rows closer than a full handle: a smaller handle keeps them apart.
        area = next(k for k in s['children'] if k['name'] == 'Handle Area')
        area['components'][0]['fields']['sizeDelta'] = [-handle, 0]
        area['children'][0]['components'][0]['fields']['sizeDelta'] = [handle, handle]
    cap = label(name + ' Caption', caption, (0, 1), (pos[0], pos[1]), (88, 30), 15 if len(caption) > 5 else 18, MUTED, 3)
    cap['components'][0]['fields']['pivot'] = [0, 0.5]
    return [cap, s]


# ---- Garage ---------------------------------------------------------------
# Both sections sit between the panel's title (6 above their top) and the
# panel's buttons (108 below): three rows, each clear of the next with a 32 px
# handle, and the last clear of the buttons.
ROWS = (-13, -50, -87)
ROW_HANDLE = 32
DETAIL_COLUMNS = (24, 264, 504)
# The plate and decal pickers, right of the sliders; their top row stays left
# of the panel's DONE button, which reaches down into it.
PLATE_X = 744


def detail_slider(cap, op, column, row, color, value=0):
    return row_slider(cap.title().replace(' ', ''), cap, (DETAIL_COLUMNS[column], ROWS[row]), op,
                      value=value, width=130, color=color, handle=ROW_HANDLE)


def paint_screen():
    body = []
    for k, (cap, op, col) in enumerate([('RED', 'SetR', RED), ('GREEN', 'SetG', GREEN), ('BLUE', 'SetB', BLUE)]):
        body += row_slider(cap.title(), cap, (30, ROWS[k]), op, color=col, handle=ROW_HANDLE)
    body += row_slider('Gloss', 'GLOSS', (380, ROWS[0]), 'SetGloss', value=0.95, handle=ROW_HANDLE)
    body += row_slider('Metal', 'METAL', (380, ROWS[1]), 'SetMetal', handle=ROW_HANDLE)
    for k in range(len(LIVERIES)):
        x, y = 720 + 46 * (k % 6), 0 - 46 * (k // 6)
        body.append(node('Livery %d' % k, rect((0, 1), (x, y), (40, 40), pivot=(0, 1)),
                         image('textures/liveries/' + LIVERIES[k], WHITE, sliced=False),
                         {'type': 'Button', 'fields': {'onClick': [bind(SYS, 'ChangeColor', 'SetLivery', k)]}}))
    details = []
    for k, (cap, op) in enumerate([('GLASS R', 'SetGlassR'), ('GLASS G', 'SetGlassG'), ('GLASS B', 'SetGlassB')]):
        details += detail_slider(cap, op, 0, k, BLUE)
    details += detail_slider('GLASS A', 'SetGlassA', 1, 0, BLUE, value=1)
    for k, (cap, op) in enumerate([('NEON R', 'SetNeonR'), ('NEON G', 'SetNeonG'), ('NEON B', 'SetNeonB')]):
        details += detail_slider(cap, op, 2, k, GREEN)
    x, y = PLATE_X, ROWS
    details += [
        label('Plate Caption', 'PLATE', (0, 1), (x, y[1]), (80, 30), 18, MUTED, 3),
        tiny_button('Plate Prev', '<', (x + 84, y[1]), [bind(SYS, 'ChangeColor', 'PlatePrevious')], PANEL, (44, 36)),
        tiny_button('Plate Next', '>', (x + 132, y[1]), [bind(SYS, 'ChangeColor', 'PlateNext')], PANEL, (44, 36)),
        input_field('Plate Text', (0, 1), (x + 182, y[1]), (130, 36), 'STS', 0, 8),
        label('Decal Caption', 'DECAL', (0, 1), (x, y[2]), (80, 30), 18, MUTED, 3),
        tiny_button('Decal Prev', '<', (x + 84, y[2]), [bind(SYS, 'ChangeColor', 'decalPrevious')], PANEL, (44, 36)),
        tiny_button('Decal Next', '>', (x + 132, y[2]), [bind(SYS, 'ChangeColor', 'decalNext')], PANEL, (44, 36)),
    ]
    for o in details:
        o['components'][0]['fields']['pivot'] = [0, 0.5]
    plate_text = next(o for o in details if o['name'] == 'Plate Text')
    plate_text['components'][2]['fields']['onEndEdit'] = [bind(SYS, 'ChangeColor', 'PlateText')]
    content = [
        node('Body Section', rect((0, 1), (0, -62), (1220, 140), pivot=(0, 1)), children=body),
        node('Details Section', rect((0, 1), (0, -62), (1220, 140), pivot=(0, 1)), children=details, active=False),
        label('Section Text', 'Body', (0, 0), (40, 30), (140, 40), 24, ORANGE, 3),
        tiny_button('Section Button', 'BODY / DETAILS', (200, -170), [bind(SYS, 'ChangeColor', 'NextSection')], PANEL,
                    (220, 50)),
        tiny_button('Livery Button', 'PAINT LIVERY', (440, -170),
                    [bind(SYS, 'ChangeColor', 'PaintStart'), bind('Flow', 'PhoneMenu', 'SetFalse', 'Canvas/Paint Panel'),
                     bind('Flow', 'PhoneMenu', 'SetTrue', 'Canvas/Livery Panel')], BLUE, (220, 50)),
        tiny_button('Confirm Button', 'CONFIRM', (680, -170), [bind(SYS, 'ChangeColor', 'ConfirmColor')], GREEN,
                    (200, 50)),
    ]
    content[2]['components'][0]['fields']['pivot'] = [0, 0.5]
    return node('Content', rect(stretch=True), children=content)


def livery_panel():
    tp = 'TexturePainter'
    lp = 'Canvas/Livery Panel/Livery Painter'
    kids = [label('Title', 'LIVERY', (0, 1), (36, -34), (300, 44), 30, WHITE, 3)]
    kids[0]['components'][0]['fields']['pivot'] = [0, 0.5]
    # The painter's sliders talk to the painter's own object, not the garage's.
    # Five rows between the title and the panel's foot, each clear of the next with a 30 px handle.
    rows = [-74 - 34 * k for k in range(5)]
    kids += row_slider('Size', 'SIZE', (30, rows[0]), 'SetBrushSize', tp, 0.2, 2.0, 1.0, 180, target=lp, handle=30)
    kids += row_slider('Rotation', 'ANGLE', (30, rows[1]), 'SetBrushRotation', tp, 0, 360, 0, 180, target=lp,
                       handle=30)
    kids.append(label('Rotation Text', '0\u00b0', (0, 1), (310, rows[1]), (70, 30), 18, WHITE, 3))
    # Empty unless a save did not reach the disk.
    kids.append(label('Save Status', '', (0, 1), (340, -34), (640, 30), 16, RED, 3))
    for k, (cap, op, col) in enumerate([('TINT R', 'RedDecalMaterial', RED), ('TINT G', 'GreenDecalMaterial', GREEN),
                                        ('TINT B', 'BlueDecalMaterial', BLUE)]):
        kids += row_slider(cap.replace(' ', ''), cap, (30, rows[2 + k]), op, tp, 0, 1, 1, 180, col, target=lp,
                           handle=30)
    for k in range(12):
        x, y = 400 + 50 * (k % 6), -64 - 50 * (k // 6)
        kids.append(node('Decal %d' % k, rect((0, 1), (x, y), (44, 44), pivot=(0, 1)),
                         image('textures/ui/button.png', [0.2, 0.22, 0.28, 1]),
                         {'type': 'Button', 'fields': {'onClick': [bind(lp, tp, 'SetBrushDecal', k)]}},
                         children=[node('Icon', rect(stretch=True), image(DECALS[k], WHITE, sliced=False, raycast=False))]))
    for k, zone in enumerate(['Hood', 'Left', 'Right', 'Front', 'Back']):
        kids.append(tiny_button('Zone ' + zone, zone.upper(), (720 + 92 * (k % 3), -60 - 48 * (k // 3)),
                                # The camera turns square on to the side the cursor jumps to.
                                [bind(lp, tp, 'BrushZone', zone),
                                 bind('Main Camera', 'GarageCamera', 'SwitchTarget', 4 + k)], PANEL, (86, 42), 16))
    for k, (cap, op) in enumerate([('\u2190', 'MoveBrushLeft'), ('\u2192', 'MoveBrushRight'), ('\u2191', 'MoveBrushUp'),
                                   ('\u2193', 'MoveBrushDown')]):
        kids.append(tiny_button('Nudge %d' % k, cap, (720 + 52 * k, -162), [bind(lp, tp, op, 0.02)], PANEL, (46, 42), 20))
    for k, (cap, op, col) in enumerate([('STAMP', 'ApplyDecals', ORANGE), ('FLIP X', 'FlipX', PANEL),
                                        ('FLIP Y', 'FlipY', PANEL), ('UNDO', 'Undo', PANEL), ('CLEAR', 'DeleteAll', RED),
                                        ('SAVE', 'SaveLivery', GREEN)]):
        kids.append(tiny_button(cap.title().replace(' ', ''), cap, (1010 + 100 * (k % 2), -18 - 50 * (k // 2)),
                                [bind(lp, tp, op)], col, (94, 44), 18))
    kids.append(tiny_button('Brush Mode', 'BRUSH', (400, -168), [bind(lp, tp, 'SetBrushMode', 0)], PANEL, (110, 42), 18))
    kids.append(tiny_button('Decal Mode', 'DECAL', (516, -168), [bind(lp, tp, 'SetBrushMode', 1)], PANEL, (110, 42), 18))
    kids.append(tiny_button('Done', 'DONE', (1010, -168),
                            [bind('Flow', 'PhoneMenu', 'SetFalse', 'Canvas/Livery Panel'),
                             bind('Flow', 'PhoneMenu', 'SetTrue', 'Canvas/Paint Panel')], BLUE, (194, 44), 20))
    for o in kids[1:]:
        f = o['components'][0]['fields']
        if f.get('pivot') == [0, 1] and o['name'].startswith('Decal '):
            continue
        f['pivot'] = [0, 1] if 'Button' in [c['type'] for c in o['components']] else [0, 0.5]
    painter = {'name': 'Livery Painter', 'components': [{'type': tp, 'fields': {
        'brushCursor': 'Livery Canvas/Cursor', 'brushContainer': 'Livery Canvas/Container',
        'sceneCamera': {'ref': 'Main Camera', 'component': 'Camera'},
        'canvasCam': {'ref': 'Livery Canvas/Canvas Camera', 'component': 'Camera'},
        'cursorPaint': 'textures/sprites/cursor_brush.png', 'cursorDecal': 'textures/sprites/cursor_decal.png',
        'canvasTexture': {'renderTexture': [1024, 1024]},
        'baseMaterial': {'shared': 'paint/LiveryBase', 'shader': 'Unlit'},
        'decals': DECALS, 'sizeSlider': 'Canvas/Livery Panel/Size', 'rotationSlider': 'Canvas/Livery Panel/Rotation',
        'rotationText': 'Canvas/Livery Panel/Rotation Text', 'saveStatusText': 'Canvas/Livery Panel/Save Status',
        'carManager': {'ref': SYS, 'component': 'CarSelector'},
        'carColorManager': {'ref': SYS, 'component': 'ChangeColor'},
        'CarMaterial': mats('Paint'), 'brushSize': 1,
        # Side centres on the shared livery layout, in canvas units (-0.5..0.5),
        # y up: the car's left side is the top band, its right side the one
        # under it, then the hood (front at the left), front and back.
        'HoodZone': [-0.33, -0.12, 0], 'LeftZone': [0.0, 0.38, 0], 'RightZone': [0.0, 0.12, 0],
        'FrontZone': [-0.25, -0.37, 0], 'BackZone': [0.25, -0.37, 0],
        # The same bands as (x0, y0, x1, y1), inside the atlas's margin: a
        # stamp stays in its side's band instead of running onto the roof.
        'sideAreas': [[-0.494, 0.256, 0.494, 0.494], [-0.494, 0.006, 0.494, 0.244], [-0.494, -0.244, 0.494, -0.006],
                      [-0.494, -0.494, -0.006, -0.256], [0.006, -0.494, 0.494, -0.256]]}}]}
    panel = node('Livery Panel', rect((0.5, 0), (0, 20), (1220, 230)), image('textures/ui/button.png', [0.07, 0.08, 0.12, 0.9]),
                 active=False, children=kids + [painter])
    panel['components'][0]['fields']['pivot'] = [0.5, 0]
    return panel


def livery_canvas():
    """The canvas camera looks at the base quad (the body texture) with the
    stamps in front of it, far under the garage floor, on its own layer."""
    return {'name': 'Livery Canvas', 'position': [0, -60, 0], 'layer': CANVAS_LAYER, 'children': [
        {'name': 'Canvas Camera', 'position': [0, 0, -1], 'layer': CANVAS_LAYER, 'components': [
            {'type': 'Camera', 'fields': {'orthographic': True, 'orthographicSize': 0.5, 'nearClipPlane': 0.1,
                                          'farClipPlane': 3, 'depth': -5, 'clearFlags': 1,
                                          'backgroundColor': [1, 1, 1, 1], 'cullingMask': 1 << CANVAS_LAYER,
                                          'allowShadows': False}}]},
        {'name': 'Base', 'position': [0, 0, 0.05], 'layer': CANVAS_LAYER, 'components': [
            {'type': 'MeshFilter', 'fields': {'mesh': 'Quad'}},
            {'type': 'MeshRenderer', 'fields': {'materials': ['paint/LiveryBase'], 'castShadows': False,
                                                'receiveShadows': False}}]},
        {'name': 'Container', 'layer': CANVAS_LAYER},
        {'name': 'Cursor', 'position': [0, 0, -0.01], 'layer': CANVAS_LAYER, 'components': [
            {'type': 'SpriteRenderer', 'fields': {'sprite': 'textures/sprites/cursor_decal.png', 'pixelsPerUnit': 1024}}]},
    ]}


def touch_surface(i):
    """Mesh colliders on the painted body parts: a finger ray finds the livery
    texture coordinate there."""
    return {'name': 'Paint Surface', 'children': [
        {'name': part, 'components': [{'type': 'MeshCollider', 'fields': {'sharedMesh': model(i) + '#' + part}}]}
        for part in BODY_PARTS]}


def patch_garage():
    doc = load('Garage', SCENES)
    objs = doc['objects']
    content = paint_screen()
    resolve_paths(content, 'Canvas/Paint Panel')
    put_child(find(objs, 'Canvas/Paint Panel'), content)
    lp = livery_panel()
    resolve_paths(lp, 'Canvas')
    put_child(find(objs, 'Canvas'), lp)
    objs[:] = [o for o in objs if o['name'] != 'Livery Canvas'] + [livery_canvas()]
    for i in range(N):
        car = find(objs, 'Stand/Cars/Car %d' % i)
        put_child(car, touch_surface(i))
    c = 'Canvas/Paint Panel/Content/'
    b, d = c + 'Body Section/', c + 'Details Section/'
    put_component(find(objs, SYS), {'type': 'ChangeColor', 'fields': {
        'Mat': mats('Paint'), 'GMat': mats('Glass'), 'Nmat': mats('Neon'),
        'Livery': ['textures/liveries/' + f for f in LIVERIES],
        'PlateMaterial': 'paint/Plate', 'Plates': ['textures/plates/' + f for f in PLATES],
        'DecalMaterial': 'paint/WindscreenDecal', 'Decals': ['textures/windscreen/' + f for f in WINDSCREEN],
        'CompleteAlpha': 'textures/windscreen/windscreen_none.png',
        'ButtonSound': CLICK, 'SprayLoadSound': SPRAY, 'SectionText': c + 'Section Text',
        'BodySection': c + 'Body Section', 'DetailsSection': c + 'Details Section',
        'CarColorRed': b + 'Red', 'CarColorGreen': b + 'Green', 'CarColorBlue': b + 'Blue', 'CarGloss': b + 'Gloss',
        'CarMetal': b + 'Metal', 'AuSource': {'ref': SYS, 'component': 'AudioSource'}, 'CarSelectorScript': {'ref': SYS, 'component': 'CarSelector'}}})
    sys_obj = find(objs, SYS)
    sys_obj['components'] = [x for x in sys_obj['components'] if x['type'] != 'AudioSource'] + \
        [x for x in sys_obj['components'] if x['type'] == 'AudioSource']
    # ChangeColor reads its audio source on its own object.
    put_component(sys_obj, {'type': 'AudioSource', 'fields': {'playOnAwake': False}})
    save('Garage', SCENES, doc)


def patch_garage_night():
    """A lights switch on the paint screen's details (beside the underglow):
    the lamps, sky, ambient light and reflections dim together."""
    doc = load('Garage', SCENES)
    objs = doc['objects']
    objs[:] = [o for o in objs if o['name'] != 'Garage Lighting']
    objs.append({'name': 'Garage Lighting', 'components': [
        {'type': 'SceneLighting'},
        {'type': 'NightLights', 'fields': {
            'lighting': {'ref': 'Garage Lighting', 'component': 'SceneLighting'},
            'lights': ['Sun', 'Key Light', 'Fill Light']}}]})
    details = find(objs, 'Canvas/Paint Panel/Content/Details Section')
    details['children'] = [c for c in details.get('children', []) if c['name'] != 'Night Button']
    button = tiny_button('Night Button', 'NIGHT', (PLATE_X + 182, ROWS[2]),
                         [bind('Garage Lighting', 'NightLights', 'ToggleNight')], PANEL, (130, 36), 18)
    button['components'][0]['fields']['pivot'] = [0, 0.5]
    resolve_paths(button, 'Canvas/Paint Panel/Content/Details Section')
    put_child(details, button)
    save('Garage', SCENES, doc)


# ---- VehicleGarage --------------------------------------------------------
def patch_vehicle_garage():
    doc = load('VehicleGarage', SCENES)
    objs = doc['objects']
    kids = [label('Body Caption', 'BODY', (0.5, 0), (-330, 196), (120, 30), 20, MUTED),
            label('Neon Caption', 'UNDERGLOW', (0.5, 0), (-330, 140), (160, 30), 20, MUTED)]
    for k in range(8):
        kids.append(node('Body %d' % k, rect((0.5, 0), (-220 + 56 * k, 196), (48, 48)),
                         image('textures/ui/button.png', BODY_PALETTE[k]),
                         {'type': 'Button', 'fields': {'onClick': [bind(SYS, 'ColorPicker', 'SetColor', k)]}}))
        kids.append(node('Neon %d' % k, rect((0.5, 0), (-220 + 56 * k, 140), (48, 48)),
                         image('textures/ui/button.png', NEON_PALETTE[k]),
                         {'type': 'Button', 'fields': {'onClick': [bind(SYS, 'NeonColorPicker', 'SetColor', k)]}}))
    pal = node('Palettes', rect(stretch=True), children=kids)
    resolve_paths(pal, 'Canvas/Customize Menu')
    put_child(find(objs, 'Canvas/Customize Menu'), pal)
    g = find(objs, SYS)
    put_component(g, {'type': 'ColorPicker', 'fields': {'Colors': BODY_PALETTE}})
    put_component(g, {'type': 'NeonColorPicker', 'fields': {'Colors': NEON_PALETTE}})
    save('VehicleGarage', SCENES, doc)


# ---- templates ------------------------------------------------------------
def loaders(i, tagged):
    body = {'name': 'Paint', 'components': [
        {'type': 'ColorLoader', 'fields': {'Colors': BODY_PALETTE, 'mat': model(i) + '/Paint', 'CarID': str(i)}}]}
    glow = {'name': 'Neon', 'components': [
        {'type': 'NeonColorLoader', 'fields': {'Colors': NEON_PALETTE, 'mat': model(i) + '/Neon', 'CarID': str(i)}}]}
    if tagged:
        body['tag'], glow['tag'] = 'vehicle', 'Neon'
    return [body, glow]


def random_paint(i):
    comps = [{'type': 'RandomColor', 'fields': {
        'Controller': True, 'CarRender': {'ref': 'Body/Body', 'component': 'MeshRenderer'},
        'LiveryTexture': ['textures/liveries/' + f for f in LIVERIES]}}]
    for part in BODY_PARTS[1:]:
        comps.append({'type': 'RandomColor', 'fields': {
            'Controller': False,
            'CarRender': {'ref': 'Body/' + part, 'component': 'MeshRenderer'},
            'LiveryTexture': ['textures/liveries/' + f for f in LIVERIES]}})
    return comps


def patch_templates():
    for i, cid in enumerate(cat.CARS):
        t = cat.TITLE[cid]
        for prefix, tagged in (('Car_', False), ('Show_', True)):
            doc = load(prefix + t, TEMPLATES)
            for child in loaders(i, tagged):
                put_child(doc, child)
            # Restarts the underglow object once the car is made, so it takes up the stored neon colour.
            put_component(doc, {'type': 'Neon', 'fields': {'neon': 'Neon'}})
            if prefix == 'Car_':
                # The player's own picture from the device's Plate folder, when there is one.
                put_child(doc, {'name': 'Plate Picture', 'components': [
                    {'type': 'PlateLoader', 'fields': {'target1': 'Body/Plate_Front', 'target2': 'Body/Plate_Rear'}}]})
            save(prefix + t, TEMPLATES, doc)
        doc = load('Parked_' + t, TEMPLATES)
        doc['components'] = [c for c in doc['components'] if c['type'] != 'RandomColor'] + random_paint(i)
        glow = {'name': 'Neon Glow', 'position': [0, 0.25, 0], 'rotation': [90, 0, 0], 'components': [
            {'type': 'Projector', 'fields': {'nearClipPlane': 0.05, 'farClipPlane': 1.0, 'orthographic': True,
                                             'orthographicSize': 1.6, 'aspectRatio': 0.55}},
            {'type': 'RandomNeonColor', 'fields': {'texture': 'textures/sprites/glow.png'}}]}
        put_child(doc, glow)
        save('Parked_' + t, TEMPLATES, doc)


# ---- plate text, level paint, plate picture preview ------------------------
# The text box on a plate (metres): clear of the plate's rim and its side band.
PLATE_TEXT_BOX = (0.38, 0.075)
PLATE_TEXT_COLOR = [0.06, 0.06, 0.08, 1]
PLATE_PICTURE_EMPTY = 'textures/paint/plate_picture_empty.png'


def plate_anchors(i):
    """The model's plate text anchors, in the engine's axes (the model's x is mirrored)."""
    doc, _ = glb.read(os.path.join(ROOT, 'assets', model(i)))
    out = {}
    for n in doc['nodes']:
        if n.get('name') in ('PlateText_Front', 'PlateText_Rear'):
            t = n.get('translation', [0, 0, 0])
            out[n['name']] = [round(-t[0], 4), round(t[1], 4), round(t[2], 4)]
    return out


def plate_labels(i, body_path):
    """Two labels under the car's body object, one on each plate; the rear one
    repeats the front. Label text faces the label's -z, so the front one turns
    round to face out of the car's nose."""
    a = plate_anchors(i)
    front = body_path + '/Plate Text Front'
    labels = []
    for name, anchor, yaw, source, plate in (('Plate Text Front', 'PlateText_Front', 180, None, 'Plate_Front'),
                                             ('Plate Text Rear', 'PlateText_Rear', 0, front, 'Plate_Rear')):
        fit = {'width': PLATE_TEXT_BOX[0], 'height': PLATE_TEXT_BOX[1], 'plate': body_path + '/' + plate,
               'darkText': PLATE_TEXT_COLOR}
        if source:
            fit['source'] = source
        labels.append({'name': name, 'position': a[anchor], 'rotation': [0, yaw, 0], 'components': [
            {'type': 'TextMesh', 'fields': {'text': 'STS', 'color': PLATE_TEXT_COLOR, 'fontSize': 10,
                                            'characterSize': 0.075}},
            {'type': 'PlateLabel', 'fields': fit}]})
    return labels


def paint_loader(i):
    return {'type': 'PaintLoader', 'fields': {
        'CarIndex': i, 'Paint': model(i) + '/Paint', 'Glass': model(i) + '/Glass', 'Neon': model(i) + '/Neon',
        'Plate': model(i) + '/Plate', 'Decal': model(i) + '/Decal',
        'Livery': ['textures/liveries/' + f for f in LIVERIES], 'Plates': ['textures/plates/' + f for f in PLATES],
        'Decals': ['textures/windscreen/' + f for f in WINDSCREEN],
        'CompleteAlpha': 'textures/windscreen/windscreen_none.png',
        'PlateTexts': ['Body/Plate Text Front', 'Body/Plate Text Rear']}}


def patch_level_paint():
    for i, cid in enumerate(cat.CARS):
        name = 'Car_' + cat.TITLE[cid]
        doc = load(name, TEMPLATES)
        body = find([doc], name + '/Body')
        for lab in plate_labels(i, 'Body'):
            put_child(body, lab)
        put_component(doc, paint_loader(i))
        save(name, TEMPLATES, doc)


def plate_picture_placeholder():
    """A blank plate outline, shown until a picture from the device's Plate folder loads."""
    w, h = 128, 32
    px = bytearray()
    for y in range(h):
        for x in range(w):
            edge = min(x, y, w - 1 - x, h - 1 - y)
            px += bytes([70, 74, 84, 255] if edge < 2 else [28, 30, 36, 255])
    path = os.path.join(ROOT, 'assets', PLATE_PICTURE_EMPTY)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    png.write(path, w, h, px)


def patch_garage_plates():
    doc = load('Garage', SCENES)
    objs = doc['objects']
    for i in range(N):
        body_path = 'Stand/Cars/Car %d/Body' % i
        for lab in plate_labels(i, body_path):
            put_child(find(objs, body_path), lab)
        # The paint screen puts its plate and decal pictures on one material each, for every car.
        put_component(find(objs, 'Stand/Cars/Car %d' % i), {'type': 'MaterialSwap', 'fields': {
            'From': [model(i) + '/Plate', model(i) + '/Decal'], 'To': ['paint/Plate', 'paint/WindscreenDecal']}})
    changer = next(c for c in find(objs, SYS)['components'] if c['type'] == 'ChangeColor')
    changer['fields']['PlateTexts'] = ['Stand/Cars/Car %d/Body/Plate Text Front' % i for i in range(N)]
    details = 'Canvas/Paint Panel/Content/Details Section'
    changer['fields']['PlateTextInput'] = details + '/Plate Text'
    # Above the plate buttons, clear of the title and of the DONE button.
    preview = node('Plate Picture', rect((0, 1), (PLATE_X + 84, ROWS[0]), (128, 32), pivot=(0, 0.5)),
                   image(PLATE_PICTURE_EMPTY, WHITE, sliced=False, raycast=False),
                   {'type': 'ImageLoader', 'fields': {'Plate': details + '/Plate Picture'}})
    put_child(find(objs, details), preview)
    save('Garage', SCENES, doc)


def main():
    patch_garage()
    patch_garage_night()
    patch_vehicle_garage()
    patch_templates()
    plate_picture_placeholder()
    patch_level_paint()
    patch_garage_plates()


if __name__ == '__main__':
    main()
