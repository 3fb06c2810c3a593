#!/usr/bin/env python3
"""Draws the scan tool control's bitmaps into the folder given: the 16x16
toolbox picture 101 (a small VCI screen with its keypad), the toolbar's
buttons, the caption strip 206, the idle picture 304, the three keypad faces
607 to 609 and the keypad keys' normal, pressed and hover pictures of each
face."""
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


def bmp8(width, height, palette, index):
    """An 8-bit picture: palette a list of (r, g, b), index(x, y) into it."""
    stride = (width + 3) // 4 * 4
    rows = []
    for y in range(height - 1, -1, -1):
        row = bytes(index(x, y) for x in range(width))
        rows.append(row + b"\0" * (stride - width))
    pixels = b"".join(rows)
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    table += b"\0" * (1024 - len(table))
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(pixels), 2835, 2835,
                         256, 0)
    offset = 14 + 40 + 1024
    file_header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return file_header + header + table + pixels


# The idle picture: 8-column bands, band i in colour (i, 255 - i, 128) so that
# a column's source is read back from its colour.
def idle_picture():
    palette = [(i, 255 - i, 128) for i in range(200)]
    return bmp8(1600, 656, palette, lambda x, y: x // 8)


def strip():
    palette = [(80, 80, 80), (255, 255, 255)]
    return bmp8(316, 20, palette, lambda x, y: 0 if y in (0, 19) or x in (0, 315) else 1)


def face(tint):
    palette = [tint, (40, 40, 40)]
    return bmp8(329, 592, palette, lambda x, y: 1 if (x // 16 + y // 16) % 7 == 0 else 0)


# The keypad's keys: (normal picture of the keyboard face, size per face).
SMALL = (60, 44)
TALL = (60, 100)
KEYS = [
    (473, [SMALL] * 3), (446, [SMALL] * 3), (464, [SMALL] * 3), (461, [SMALL] * 3),
    (431, [SMALL] * 3), (428, [SMALL] * 3), (458, [SMALL] * 3), (455, [SMALL] * 3),
    (416, [SMALL] * 3), (440, [SMALL] * 3), (410, [SMALL] * 3),
    (437, [(86, 177), (86, 177), (83, 181)]),  # left
    (452, [(83, 176), (83, 176), (83, 181)]),  # right
    (467, [(179, 83), (179, 83), (175, 87)]),  # up
    (413, [(179, 84), (179, 84), (176, 86)]),  # down
    (470, [SMALL] * 3), (443, [SMALL] * 3),
    (419, [(64, 63)] * 3),  # ENTER in the middle of the arrows
    (422, [TALL] * 3), (434, [SMALL] * 3), (449, [SMALL] * 3), (425, [SMALL] * 3),
]


def key_triples(normal, option):
    """(normal, pressed, hover) of a key on a face, as the control loads them."""
    if option == 2 and normal == 410:
        return 476, 474, 475
    if option == 2 and normal == 413:
        return 480, 477, 478
    shift = {0: 0, 1: 133, 2: 67}[option]
    return normal + shift, normal - 2 + shift, normal - 1 + shift


def key_picture(size, state, option):
    width, height = size
    fills = [(220, 220, 210), (90, 90, 90), (250, 240, 150)]
    palette = [(21, 59, 99), fills[state], (0, 0, 0), (60 * option, 80, 160)]

    def index(x, y):
        if x in (0, width - 1) or y in (0, height - 1):
            return 2
        if 3 <= x < 3 + 6 * (option + 1) and 3 <= y < 9:
            return 3
        return 1
    return bmp8(width, height, palette, index)


def key_pictures():
    pictures = {}
    for normal, sizes in KEYS:
        for option in range(3):
            for state, number in enumerate(key_triples(normal, option)):
                assert number not in pictures, number
                pictures[number] = key_picture(sizes[option], state, option)
    return pictures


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
    pictures = {206: strip(), 304: idle_picture(), 607: face((200, 200, 190)),
                608: face((190, 200, 210)), 609: face((210, 190, 200))}
    pictures.update(key_pictures())
    for number, data in pictures.items():
        with open(os.path.join(out, "picture%d.bmp" % number), "wb") as f:
            f.write(data)
    # The resource lines for the pictures, included by the control's script.
    with open(os.path.join(out, "pictures.rc"), "w") as f:
        for number in sorted(pictures):
            f.write('%d BITMAP "picture%d.bmp"\n' % (number, number))


if __name__ == "__main__":
    main()
