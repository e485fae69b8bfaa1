#!/usr/bin/env python3
"""Writes the livery painter's sprite templates: "BrushEntity" (a soft round
dab) and "DecalEntity" (a stamp whose picture the painter sets). Both are
sized for the canvas the painter uses: one metre across for the whole
livery, so 1024 picture pixels a metre makes a 256-pixel decal a quarter of
the body layout at brush size 1."""
import json
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
TEMPLATES = os.path.join(ROOT, 'assets', 'templates')
PIXELS_PER_UNIT = 1024
# The canvas camera sees only this layer, the garage cameras never.
CANVAS_LAYER = 9


def sprite_template(name, sprite):
    return {
        "name": name,
        "layer": CANVAS_LAYER,
        "components": [
            {"type": "SpriteRenderer", "fields": {"sprite": sprite, "pixelsPerUnit": PIXELS_PER_UNIT}},
        ],
    }


def write(name, doc):
    path = os.path.join(TEMPLATES, name + '.json')
    with open(path, 'w', encoding='utf-8') as fh:
        json.dump(doc, fh, indent=1)
        fh.write('\n')


def main():
    os.makedirs(TEMPLATES, exist_ok=True)
    write('BrushEntity', sprite_template('BrushEntity', 'textures/sprites/glow.png'))
    write('DecalEntity', sprite_template('DecalEntity', 'textures/decals/decal_00.png'))


if __name__ == '__main__':
    main()
