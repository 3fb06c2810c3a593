#!/usr/bin/env python3
"""Draws the snaplist editor's tree images: one 80 x 16 bitmap of five 16-pixel
cells (open folder, closed folder, DDP item, DTC item, monitor item) on
magenta, which the image list makes transparent.
Usage: make_tree_images.py <output.bmp>"""
import struct
import sys

W, H = 80, 16
MAGENTA = (255, 0, 255)
INK = (40, 40, 40)
FOLDER = (240, 200, 70)
FOLDER_DARK = (190, 140, 30)
BLUE = (40, 100, 200)
LIGHT = (200, 225, 255)
RED = (200, 30, 30)
WHITE = (255, 255, 255)
GREEN = (40, 150, 60)

pixels = [[MAGENTA] * W for _ in range(H)]


def put(x, y, c):
    if 0 <= x < W and 0 <= y < H:
        pixels[y][x] = c


def rect(x0, y0, x1, y1, fill, edge=None):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            on_edge = x in (x0, x1) or y in (y0, y1)
            put(x, y, edge if (edge and on_edge) else fill)


def folder(cell, open_):
    ox = cell * 16
    rect(ox + 1, 3, ox + 6, 5, FOLDER_DARK, INK)
    rect(ox + 1, 5, ox + 14, 13, FOLDER_DARK if open_ else FOLDER, INK)
    if open_:
        # The front flap tilted forward.
        for i, y in enumerate(range(8, 14)):
            for x in range(ox + 3 + (5 - i) // 2, ox + 16 - (i + 1) // 2):
                put(x, y, FOLDER)
        for x in range(ox + 3, ox + 16):
            put(x, 8, INK)


def ddp(cell):
    ox = cell * 16
    rect(ox + 2, 2, ox + 13, 13, LIGHT, BLUE)
    # A small rising graph.
    for i, y in enumerate([10, 9, 9, 7, 6, 6, 5, 4]):
        put(ox + 4 + i, y, BLUE)
        put(ox + 4 + i, y + 1, BLUE)


def dtc(cell):
    ox = cell * 16
    for y in range(2, 14):
        half = (y - 2) // 2
        for x in range(ox + 7 - half, ox + 9 + half):
            put(x, y, RED)
    for y in range(5, 10):
        put(ox + 7, y, WHITE)
        put(ox + 8, y, WHITE)
    put(ox + 7, 11, WHITE)
    put(ox + 8, 11, WHITE)


def monitor(cell):
    ox = cell * 16
    for y in range(16):
        for x in range(16):
            if (x - 7.5) ** 2 + (y - 7.5) ** 2 <= 42:
                put(ox + x, y, GREEN)
    for x, y in [(4, 8), (5, 9), (6, 10), (7, 9), (8, 8), (9, 7), (10, 6), (11, 5)]:
        put(ox + x, y, WHITE)
        put(ox + x, y - 1, WHITE)


def main():
    folder(0, True)
    folder(1, False)
    ddp(2)
    dtc(3)
    monitor(4)
    row = (W * 3 + 3) & ~3
    data = bytearray()
    for y in range(H - 1, -1, -1):
        line = bytearray()
        for r, g, b in pixels[y]:
            line += bytes((b, g, r))
        data += line + bytes(row - len(line))
    header = struct.pack('<IiiHHIIiiII', 40, W, H, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(sys.argv[1], 'wb') as out:
        out.write(b'BM' + struct.pack('<IHHI', 14 + len(header) + len(data), 0, 0, 54))
        out.write(header)
        out.write(data)


if __name__ == '__main__':
    main()
