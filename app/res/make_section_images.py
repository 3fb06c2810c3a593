#!/usr/bin/env python3
"""Draws the header images of the repair-order sections.

Run at build time: make_section_images.py <output folder>. Each section type
has six images (expanded and collapsed header: normal, pressed, hover): a
vertical shade of the type's own colour with a light edge; the caption is
drawn on them by the header button. Writes section_headers.rc beside them.
"""
import os
import struct
import sys

WIDTH, HEIGHT = 240, 120

# Per type: the six resource ids and the base colour.
TYPES = [
    ((182, 206, 183, 191, 268, 192), (40, 90, 150)),    # Vehicle
    ((212, 214, 213, 215, 266, 216), (40, 120, 110)),   # Customer
    ((207, 210, 211, 208, 269, 209), (110, 80, 150)),   # Repair Order
    ((277, 278, 279, 282, 281, 280), (150, 70, 60)),    # Symptoms
    ((271, 273, 272, 274, 275, 276), (90, 110, 60)),    # Shop Info
    ((218, 219, 220, 221, 289, 222), (60, 100, 140)),   # Technician
    ((283, 285, 284, 286, 288, 287), (140, 110, 40)),   # RO Notes
    ((415, 426, 419, 427, 418, 429), (50, 120, 150)),   # DezaveDire
    ((458, 456, 457, 455, 454, 453), (120, 70, 120)),   # Tech Notes
]


def shade(color, factor):
    return tuple(max(0, min(255, int(c * factor))) for c in color)


def write_bmp(path, top, bottom, edge):
    row_bytes = (WIDTH * 3 + 3) & ~3
    rows = []
    for y in range(HEIGHT):  # bottom-up
        t = y / (HEIGHT - 1)
        c = tuple(int(bottom[i] + (top[i] - bottom[i]) * t) for i in range(3))
        line = bytearray()
        for x in range(WIDTH):
            p = edge if x < 2 or y >= HEIGHT - 2 else c
            line += bytes((p[2], p[1], p[0]))
        line += b"\0" * (row_bytes - len(line))
        rows.append(bytes(line))
    data = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    lines = ["// Drawn by make_section_images.py: the section header images.\n"]
    for ids, base in TYPES:
        looks = [(1.0, 0.6), (0.55, 0.4), (1.35, 0.8)]  # normal, pressed, hover
        for n, rid in enumerate(ids):
            light, dark = looks[n % 3]
            name = "section%d.bmp" % rid
            write_bmp(os.path.join(out, name), shade(base, light), shade(base, dark),
                      shade(base, 1.8))
            lines.append('%d BITMAP "%s"\n' % (rid, name))
    with open(os.path.join(out, "section_headers.rc"), "w") as f:
        f.writelines(lines)


if __name__ == "__main__":
    main()
