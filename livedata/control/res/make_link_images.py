#!/usr/bin/env python3
"""Draws the live-data control's bitmaps into the folder given: the toolbox
picture (101), the tester pictures (276, 277, 355, 356) and the toolbar's
button pairs (normal and highlighted), as plain 24-bit BMP files, and the
playback bar's, the record bar's and the frame-notes window's icons."""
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


def ico(path, pixel, size=16):
    """A one-image 32-bit icon: the colour image and an empty AND mask."""
    rows = []
    for y in range(size - 1, -1, -1):
        row = bytearray()
        for x in range(size):
            c = pixel(x, y)
            row += bytes((0, 0, 0, 0)) if c is None else bytes((c[2], c[1], c[0], 255))
        rows.append(bytes(row))
    mask = b"\0" * (((size + 31) // 32) * 4 * size)
    image = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    image += b"".join(rows) + mask
    header = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), 6 + 16)
    with open(path, "wb") as f:
        f.write(header + entry + image)


# The playback bar's and the frame-notes window's glyphs, drawn on 16 x 16:
# each a function of (x, y) giving a colour or None (transparent).
INK = (0, 0, 0)


def glyph(name):
    def play(x, y):
        return INK if 4 <= x <= 12 and abs(y - 8) <= (12 - x) // 2 + 1 else None

    def pause(x, y):
        return INK if 3 <= y <= 12 and (4 <= x <= 6 or 9 <= x <= 11) else None

    def stop(x, y):
        return INK if 4 <= x <= 11 and 4 <= y <= 11 else None

    def arrow(right):
        def draw(x, y):
            d = (x - 5) if right else (11 - x)
            return INK if 0 <= d <= 6 and abs(y - 8) <= 6 - d else None
        return draw

    def bar_arrow(right):
        tip = arrow(right)

        def draw(x, y):
            edge = 12 if right else 3
            return INK if (x == edge and 2 <= y <= 14) or tip(x, y) else None
        return draw

    def note(on):
        def draw(x, y):
            if 3 <= x <= 12 and 2 <= y <= 13:
                border = x in (3, 12) or y in (2, 13)
                return INK if border or (on and y in (5, 8, 11) and 5 <= x <= 10) else \
                    (255, 255, 128)
            return None
        return draw

    def pin(on):
        def draw(x, y):
            if on:
                return INK if (6 <= x <= 9 and 2 <= y <= 9) or (x in (7, 8) and y <= 14) else None
            return INK if (2 <= y <= 5 and 4 <= x <= 11) or (x in (7, 8) and 5 <= y <= 14) else None
        return draw

    def record(x, y):
        # A red dot.
        return (200, 0, 0) if (x - 7.5) ** 2 + (y - 7.5) ** 2 <= 20 else None

    def trigger_setup(x, y):
        # A clock face with its hands at three.
        d = (x - 7.5) ** 2 + (y - 7.5) ** 2
        return INK if 30 <= d <= 46 or (x in (7, 8) and 3 <= y <= 8) or (y in (7, 8) and 7 <= x <= 11) \
            else None

    def enlarge(x, y):
        # The split-line strip's button: a frame with a strip across it.
        frame = 2 <= x <= 13 and 2 <= y <= 13 and (x in (2, 13) or y in (2, 13))
        return INK if frame or (5 <= y <= 10 and 5 <= x <= 10 and y in (5, 10) or x in (5, 10) and 5 <= y <= 10) else None

    return {
        228: play, 229: pause, 230: stop, 260: bar_arrow(False), 233: arrow(False),
        232: arrow(True), 261: bar_arrow(True), 274: note(False), 234: note(True),
        270: pin(True), 271: pin(False), 257: enlarge, 227: record, 269: trigger_setup,
    }[name]


ICONS = (228, 229, 230, 260, 233, 232, 261, 274, 234, 270, 271, 257, 227, 269)


# The monitor view's status dots: red, grey and green discs on white.
DOTS = {204: (220, 0, 0), 202: (128, 128, 128), 203: (0, 176, 0)}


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
    for n, colour in DOTS.items():
        bmp(os.path.join(folder, "dot%d.bmp" % n), 16, 16,
            lambda x, y, c=colour: c if (x - 7.5) ** 2 + (y - 7.5) ** 2 <= 36 else (255, 255, 255))
    for n in ICONS:
        ico(os.path.join(folder, "icon%d.ico" % n), glyph(n))
    for n in BUTTONS:
        # Odd and even numbers alternate normal and highlighted faces.
        face = (212, 208, 200) if n % 2 == 0 else (255, 255, 225)
        bmp(os.path.join(folder, "button%d.bmp" % n), 32, 32,
            lambda x, y, f=face: (64, 64, 64) if x in (0, 31) or y in (0, 31) else f)


if __name__ == "__main__":
    main(sys.argv[1])
