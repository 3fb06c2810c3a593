#!/usr/bin/env python3
"""Draws the program's icons: the application icon (a wireless wave over a
dot) and the history button's clock, each written as an .ico file."""
import struct
import sys


def ico(images):
    data = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    blobs = []
    for size, pixels in images:
        xor = b"".join(bytes(row) for row in reversed(pixels))
        mask = bytes(((size + 31) // 32) * 4 * size)
        header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0,
                             len(xor) + len(mask), 0, 0, 0, 0)
        blob = header + xor + mask
        data += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
        blobs.append(blob)
    return data + b"".join(blobs)


def app_icon(size):
    rows = []
    cx, cy = (size - 1) / 2.0, size * 0.78
    for y in range(size):
        row = bytearray()
        for x in range(size):
            d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
            pixel = (0, 0, 0, 0)
            if d <= size * 0.09:
                pixel = (0xC0, 0x60, 0x10, 255)
            elif y < cy:
                for r in (0.3, 0.5, 0.7):
                    if abs(d - size * r) <= max(1.0, size / 20.0):
                        pixel = (0xC0, 0x60, 0x10, 255)
            row += bytes(pixel)
        rows.append(row)
    return size, rows


def history_icon(size):
    """A clock face: the list of serials used before."""
    rows = []
    c = (size - 1) / 2.0
    for y in range(size):
        row = bytearray()
        for x in range(size):
            d = ((x - c) ** 2 + (y - c) ** 2) ** 0.5
            ring = abs(d - size * 0.42) <= 0.75
            hand = (abs(x - c) <= 0.5 and c - size * 0.3 <= y <= c) or \
                   (abs(y - c) <= 0.5 and c <= x <= c + size * 0.25)
            row += bytes((0x40, 0x40, 0x40, 255) if ring or hand else (0, 0, 0, 0))
        rows.append(row)
    return size, rows


def main(folder):
    with open(folder + "/adhocsetup.ico", "wb") as f:
        f.write(ico([app_icon(32), app_icon(16)]))
    with open(folder + "/history.ico", "wb") as f:
        f.write(ico([history_icon(16)]))


if __name__ == "__main__":
    main(sys.argv[1])
