#!/usr/bin/env python3
"""Draws the launcher icon (a white parking "P" on a blue road sign) into
app/src/main/res/mipmap-*/ic_launcher.png at each screen density.
check-apk.sh runs it again and compares: change this file, run it, commit both."""
import math
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SIZES = {'mdpi': 48, 'hdpi': 72, 'xhdpi': 96, 'xxhdpi': 144, 'xxxhdpi': 192}
BLUE = (30, 86, 170)
EDGE = (18, 52, 110)
WHITE = (250, 250, 250)
SAMPLES = 4  # per axis, for smooth edges


def rounded_box(x, y, half, radius):
    """Signed distance to a square of half-size `half` with rounded corners."""
    qx, qy = abs(x) - half + radius, abs(y) - half + radius
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


def letter_p(x, y):
    """Signed distance to the letter, in the icon's unit square centred at 0."""
    stem = max(abs(x + 0.17) - 0.075, abs(y - 0.0) - 0.3)
    # The bowl: a ring round (0.02, -0.12), cut to its right half and joined to the stem.
    cx, cy = 0.02, -0.12
    ring = abs(math.hypot(x - cx, y - cy) - 0.115) - 0.075
    bowl_right = max(ring, -(x - cx))
    bars = max(abs(x - (cx - 0.1)) - 0.1, abs(abs(y - cy) - 0.115) - 0.075)
    return min(stem, bowl_right, bars)


def colour_at(x, y):
    sign = rounded_box(x, y, 0.46, 0.12)
    if sign > 0:
        return None
    if sign > -0.035:
        return EDGE
    return WHITE if letter_p(x, y) <= 0 else BLUE


def render(size):
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) / SAMPLES) / size - 0.5
                    y = (py + (sy + 0.5) / SAMPLES) / size - 0.5
                    c = colour_at(x, y)
                    if c:
                        acc[0] += c[0]
                        acc[1] += c[1]
                        acc[2] += c[2]
                        acc[3] += 255
            n = SAMPLES * SAMPLES
            alpha = acc[3] // n
            if alpha:
                covered = acc[3] // 255
                row += bytes((acc[0] // covered, acc[1] // covered, acc[2] // covered, alpha))
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return rows


def png(size, rows):
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    raw = b''.join(b'\x00' + r for r in rows)
    header = struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0)
    return b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(raw, 9)) + \
        chunk(b'IEND', b'')


def main(out_root):
    for density, size in SIZES.items():
        folder = os.path.join(out_root, f'mipmap-{density}')
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, 'ic_launcher.png'), 'wb') as f:
            f.write(png(size, render(size)))


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, 'app', 'src', 'main', 'res'))
