#!/usr/bin/env python3
"""Category captions of the garage's body-kit and upgrade screens:
assets/textures/icons/garage/*.png, white stroke text on a clear ground.

Run from anywhere: python3 tools/garage_icons.py
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from assetlib.canvas import Canvas  # noqa: E402

OUT = os.path.join(os.path.dirname(HERE), 'assets', 'textures', 'icons', 'garage')
CAPTIONS = {
    'kit_front_bumper': 'FRONT BUMPER', 'kit_rear_bumper': 'REAR BUMPER', 'kit_side_skirt': 'SIDE SKIRTS',
    'kit_hood': 'HOOD', 'kit_roof': 'ROOF', 'kit_spoiler': 'SPOILER', 'kit_wheels': 'WHEELS',
    'perf_engine': 'ENGINE', 'perf_turbo': 'TURBO', 'perf_brake': 'BRAKES',
}


def caption(text):
    c = Canvas(512, 96)
    size = 44 if len(text) <= 10 else 36
    c.text(text, 256, (96 - size) / 2, size, (1, 1, 1, 1), width=size * 0.15, center=True)
    return c


if __name__ == '__main__':
    os.makedirs(OUT, exist_ok=True)
    for name, text in CAPTIONS.items():
        caption(text).save(os.path.join(OUT, name + '.png'))
        print('wrote', name)
