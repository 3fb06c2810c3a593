#!/usr/bin/env python3
"""Draws the scan tool control's bitmaps into the folder given: the 16x16
toolbox picture 101 (a small VCI screen with its keypad)."""
import os
import struct
import sys


def bmp24(width, height, pixel):
    stride = (width * 3 + 3) // 4 * 4
    rows = []
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += b"\0" * (stride - width * 3)
        rows.append(bytes(row))
    pixels = b"".join(rows)
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    file_header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(pixels), 0, 0, 54)
    return file_header + header + pixels


def toolbox(x, y):
    if 2 <= x <= 13 and 1 <= y <= 8:
        return (0, 0, 0) if x in (2, 13) or y in (1, 8) else (160, 183, 207)
    if 3 <= x <= 12 and 10 <= y <= 14 and (x + y) % 2 == 0:
        return (64, 64, 64)
    return (192, 192, 192)


# The toolbar's buttons, normal and pressed: a picture per pair, the pressed
# one darker.
BUTTONS = [635, 637, 639, 641, 643, 645, 647, 660]


def button(number, pressed):
    shade = 0.6 if pressed else 1.0
    hue = ((number * 53) % 200 + 40, (number * 97) % 200 + 40, (number * 31) % 200 + 40)

    def pixel(x, y):
        inside = 4 <= x < 28 and 4 <= y < 28
        c = hue if inside and (x // 4 + y // 4) % 2 == 0 else (192, 192, 192)
        return tuple(int(v * shade) for v in c)
    return pixel


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "toolbox101.bmp"), "wb") as f:
        f.write(bmp24(16, 16, toolbox))
    for number in BUTTONS:
        for pressed in (False, True):
            name = "button%d.bmp" % (number + pressed)
            with open(os.path.join(out, name), "wb") as f:
                f.write(bmp24(32, 32, button(number, pressed)))


if __name__ == "__main__":
    main()
