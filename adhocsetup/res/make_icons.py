#!/usr/bin/env python3
"""Draws the program's icons: the application icon (a wireless wave over a
dot) and the history button's down arrow, each written as an .ico file."""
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


def arrow_icon(size):
    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            top, height = 6, 4
            inside = top <= y < top + height and abs(x - 7.5) <= (top + height - y) - 0.5
            row += bytes((0, 0, 0, 255) if inside else (0, 0, 0, 0))
        rows.append(row)
    return size, rows


def main(folder):
    with open(folder + "/adhocsetup.ico", "wb") as f:
        f.write(ico([app_icon(32), app_icon(16)]))
    with open(folder + "/history_arrow.ico", "wb") as f:
        f.write(ico([arrow_icon(16)]))


if __name__ == "__main__":
    main(sys.argv[1])
