#!/usr/bin/env python3
"""Draws the image viewer control's pictures into the folder given: the
toolbox picture (102), the toolbar's 26 button faces (246 to 271, even
numbers normal, odd numbers hot) as 24-bit BMP files, and the two tool
cursors (227 selection, 228 shapes) as 32 x 32 monochrome CUR files."""
import os
import struct
import sys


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


def cur(path, hot, black):
    """A 32 x 32 cursor: black where black(x, y), transparent elsewhere."""
    xor = bytearray()
    mask = bytearray()
    for y in range(31, -1, -1):
        xrow = 0
        mrow = 0
        for x in range(32):
            if not black(x, y):
                mrow |= 1 << (31 - x)
        xor += struct.pack(">I", xrow)
        mask += struct.pack(">I", mrow)
    info = struct.pack("<IiiHHIIiiII", 40, 32, 64, 1, 1, 0, len(xor) + len(mask), 0, 0, 2, 0)
    palette = bytes((0, 0, 0, 0, 255, 255, 255, 0))
    image = info + palette + bytes(xor) + bytes(mask)
    head = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", 32, 32, 0, 0, hot[0], hot[1], len(image), 6 + 16)
    with open(path, "wb") as f:
        f.write(head + entry + image)


def ico(path, pixel):
    """A 32 x 32 icon of 32-bit colour: pixel(x, y) gives (r, g, b) or None
    for transparent."""
    colour = bytearray()
    mask = bytearray()
    for y in range(31, -1, -1):
        mrow = 0
        for x in range(32):
            p = pixel(x, y)
            if p is None:
                colour += bytes((0, 0, 0, 0))
                mrow |= 1 << (31 - x)
            else:
                colour += bytes((p[2], p[1], p[0], 255))
        mask += struct.pack(">I", mrow)
    info = struct.pack("<IiiHHIIiiII", 40, 32, 64, 1, 32, 0, len(colour) + len(mask), 0, 0, 0, 0)
    image = info + bytes(colour) + bytes(mask)
    head = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", 32, 32, 0, 0, 1, 32, len(image), 6 + 16)
    with open(path, "wb") as f:
        f.write(head + entry + image)


def arrow(forward, bar):
    """A triangle pointing forward or back, with a bar at its tip when asked."""
    def pixel(x, y):
        u = x if forward else 31 - x
        if bar and 22 <= u <= 24 and 6 <= y <= 25:
            return (0, 0, 128)
        if 8 <= u <= 21 and abs(y - 16) <= (21 - u) * 10 // 13:
            return (0, 0, 128)
        return None
    return pixel


def main(folder):
    os.makedirs(folder, exist_ok=True)
    bmp(os.path.join(folder, "toolbox102.bmp"), 16, 16,
        lambda x, y: (0, 96, 0) if x in (0, 15) or y in (0, 15) else (255, 255, 255))
    for n in range(246, 272):
        face = (212, 208, 200) if n % 2 == 0 else (255, 255, 225)
        mark = ((n * 53) % 200, (n * 29) % 200, (n * 17) % 200)
        bmp(os.path.join(folder, "button%d.bmp" % n), 32, 32,
            lambda x, y, f=face, m=mark: (64, 64, 64) if x in (0, 31) or y in (0, 31)
            else m if 10 <= x < 22 and 10 <= y < 22 else f)
    # Selection: an arrow with its tip at the hot spot; shapes: a cross.
    cur(os.path.join(folder, "cursor227.cur"), (0, 0), lambda x, y: y < 16 and x <= y // 2 + 1)
    cur(os.path.join(folder, "cursor228.cur"), (15, 15),
        lambda x, y: (x == 15 and 4 <= y <= 26) or (y == 15 and 4 <= x <= 26))
    # The acquired-image bar: next, previous, first, last, delete, delete all.
    ico(os.path.join(folder, "icon232.ico"), arrow(True, False))
    ico(os.path.join(folder, "icon233.ico"), arrow(False, False))
    ico(os.path.join(folder, "icon260.ico"), arrow(False, True))
    ico(os.path.join(folder, "icon261.ico"), arrow(True, True))
    ico(os.path.join(folder, "icon262.ico"),
        lambda x, y: (160, 0, 0) if 6 <= x <= 25 and abs(x - y) <= 1 or abs(31 - x - y) <= 1
        and 6 <= x <= 25 else None)
    ico(os.path.join(folder, "icon263.ico"),
        lambda x, y: (160, 0, 0) if (4 <= x <= 27 and (abs(x - y) <= 1 or abs(31 - x - y) <= 1))
        or x in (2, 29) and 2 <= y <= 29 or y in (2, 29) and 2 <= x <= 29 else None)


if __name__ == "__main__":
    main(sys.argv[1])
