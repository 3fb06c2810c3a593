#!/usr/bin/env python3
"""Draws the live-data control's bitmaps into the folder given: the toolbox
picture (101), the tester pictures (276, 277, 355, 356) and the toolbar's
button pairs (normal and highlighted), as plain 24-bit BMP files."""
import os
import struct
import sys

BUTTONS = (list(range(222, 244)) + [247, 249, 250] + list(range(252, 257)) +
           list(range(261, 265)) + [279, 281, 284, 285, 318, 319] + list(range(358, 366)))
PICTURES = {276: (200, 150), 277: (200, 150), 355: (200, 150), 356: (200, 150)}


def bmp(path, width, height, pixel):
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += b"\0" * (stride - width * 3)
        rows.append(bytes(row))
    data = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def framed(colour):
    def pixel(x, y, w=None, h=None):
        return colour
    return pixel


def main(folder):
    os.makedirs(folder, exist_ok=True)
    bmp(os.path.join(folder, "toolbox101.bmp"), 16, 16,
        lambda x, y: (0, 0, 128) if x in (0, 15) or y in (0, 15) else (255, 255, 255))
    for n, (w, h) in PICTURES.items():
        shade = (n * 37) % 200
        bmp(os.path.join(folder, "picture%d.bmp" % n), w, h,
            lambda x, y, s=shade: (40, 40, 40) if x < 2 or y < 2 or x >= w - 2 or y >= h - 2
            else (s, 160, 220 - s // 2))
    for n in BUTTONS:
        # Odd and even numbers alternate normal and highlighted faces.
        face = (212, 208, 200) if n % 2 == 0 else (255, 255, 225)
        bmp(os.path.join(folder, "button%d.bmp" % n), 32, 32,
            lambda x, y, f=face: (64, 64, 64) if x in (0, 31) or y in (0, 31) else f)


if __name__ == "__main__":
    main(sys.argv[1])
