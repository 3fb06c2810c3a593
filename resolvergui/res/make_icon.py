#!/usr/bin/env python3
"""Draws the program's icon: a 32x32 and a 16x16 image of a network node
(a filled disc with a ring), written as one .ico file."""
import struct
import sys


def image(size, fill, ring):
    rows = []
    c = (size - 1) / 2.0
    r_out = size / 2.0 - 0.5
    r_in = r_out * 0.55
    for y in range(size - 1, -1, -1):  # bottom-up
        row = bytearray()
        for x in range(size):
            d = ((x - c) ** 2 + (y - c) ** 2) ** 0.5
            if d <= r_in:
                b, g, r = fill
                a = 255
            elif d <= r_out and d >= r_out - max(1.0, size / 12.0):
                b, g, r = ring
                a = 255
            else:
                b = g = r = a = 0
            row += bytes((b, g, r, a))
        rows.append(bytes(row))
    xor = b"".join(rows)
    mask_stride = ((size + 31) // 32) * 4
    mask = bytes(mask_stride * size)  # alpha decides
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0,
                         len(xor) + len(mask), 0, 0, 0, 0)
    return header + xor + mask


def main(out):
    fill = (0xC0, 0x60, 0x10)  # blue (BGR)
    ring = (0x30, 0x30, 0x30)
    images = [image(32, fill, ring), image(16, fill, ring)]
    data = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, img in zip((32, 16), images):
        data += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(img), offset)
        offset += len(img)
    with open(out, "wb") as f:
        f.write(data + b"".join(images))


if __name__ == "__main__":
    main(sys.argv[1])
