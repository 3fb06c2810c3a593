#!/usr/bin/env python3
"""Draws the program's tool bar strips, menu images, check mark and icons.

Run at build time: make_images.py <output folder>. Every image is drawn from
simple shapes so the strips stay small, reviewable text in the repository.
"""
import os
import struct
import sys

BACK = (191, 191, 191)   # tool bar background, replaced by the button face
MENU_BACK = (192, 192, 192)  # menu image background (the mask colour)
INK = (40, 40, 48)       # outlines: never pure black, black is transparent
WHITE = (255, 255, 255)
PAPER = (250, 250, 240)
BLUE = (30, 80, 180)
LBLUE = (120, 170, 235)
RED = (200, 30, 30)
GREEN = (30, 150, 60)
YELLOW = (240, 200, 40)
ORANGE = (235, 130, 30)
GREY = (128, 128, 128)
DGREY = (90, 90, 90)
BROWN = (150, 100, 40)


class Canvas:
    def __init__(self, w, h, back):
        self.w, self.h = w, h
        self.px = [[back] * w for _ in range(h)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, fill=None, edge=INK):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                border = x in (x0, x1) or y in (y0, y1)
                if border and edge is not None:
                    self.put(x, y, edge)
                elif fill is not None:
                    self.put(x, y, fill)

    def line(self, x0, y0, x1, y1, c=INK):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            self.put(round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n), c)

    def disc(self, cx, cy, r, fill, edge=INK):
        for y in range(cy - r - 1, cy + r + 2):
            for x in range(cx - r - 1, cx + r + 2):
                d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
                if d <= r - 0.5:
                    self.put(x, y, fill)
                elif d <= r + 0.5 and edge is not None:
                    self.put(x, y, edge)

    def ring(self, cx, cy, r, c, gap=None):
        for y in range(cy - r - 1, cy + r + 2):
            for x in range(cx - r - 1, cx + r + 2):
                d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
                if abs(d - r) <= 0.6 and not (gap and gap(x - cx, y - cy)):
                    self.put(x, y, c)

    def poly(self, pts, fill, edge=INK):
        ys = [p[1] for p in pts]
        for y in range(min(ys), max(ys) + 1):
            xs = []
            for i in range(len(pts)):
                (xa, ya), (xb, yb) = pts[i], pts[(i + 1) % len(pts)]
                if (ya <= y < yb) or (yb <= y < ya):
                    xs.append(xa + (y - ya) * (xb - xa) / (yb - ya))
            xs.sort()
            for i in range(0, len(xs) - 1, 2):
                for x in range(round(xs[i]), round(xs[i + 1]) + 1):
                    self.put(x, y, fill)
        if edge is not None:
            for i in range(len(pts)):
                self.line(*pts[i], *pts[(i + 1) % len(pts)], edge)


# --- glyphs, drawn in a 16x16 design box at (ox, oy) -------------------------

def page(c, ox, oy, fill=PAPER):
    c.poly([(ox + 3, oy + 1), (ox + 10, oy + 1), (ox + 13, oy + 4), (ox + 13, oy + 15),
            (ox + 3, oy + 15)], fill)
    c.line(ox + 10, oy + 1, ox + 10, oy + 4)
    c.line(ox + 10, oy + 4, ox + 13, oy + 4)


def g_new(c, ox, oy):
    page(c, ox, oy)
    c.disc(ox + 12, oy + 3, 2, YELLOW, ORANGE)


def g_open(c, ox, oy):
    c.poly([(ox + 1, oy + 4), (ox + 6, oy + 4), (ox + 7, oy + 5), (ox + 13, oy + 5),
            (ox + 13, oy + 14), (ox + 1, oy + 14)], YELLOW)
    c.poly([(ox + 3, oy + 8), (ox + 15, oy + 8), (ox + 13, oy + 14), (ox + 1, oy + 14)], ORANGE)


def g_save(c, ox, oy):
    c.rect(ox + 1, oy + 1, ox + 14, oy + 14, BLUE)
    c.rect(ox + 4, oy + 2, ox + 11, oy + 7, WHITE)
    c.rect(ox + 5, oy + 10, ox + 10, oy + 14, DGREY)
    c.rect(ox + 8, oy + 11, ox + 9, oy + 13, LBLUE, None)


def g_print(c, ox, oy):
    c.rect(ox + 4, oy + 1, ox + 11, oy + 6, PAPER)
    c.rect(ox + 1, oy + 6, ox + 14, oy + 12, (200, 200, 205))
    c.rect(ox + 4, oy + 10, ox + 11, oy + 15, PAPER)
    c.put(ox + 12, oy + 8, GREEN)
    c.line(ox + 5, oy + 12, ox + 10, oy + 12, GREY)


def g_list(c, ox, oy, color=BLUE):
    c.rect(ox + 1, oy + 1, ox + 14, oy + 14, WHITE)
    for i, y in enumerate((4, 7, 10, 13)):
        if y < 14:
            c.rect(ox + 3, oy + y - 1, ox + 4, oy + y, color, None)
            c.line(ox + 6, oy + y, ox + 12, oy + y, INK)


def g_gas(c, ox, oy):
    c.rect(ox + 5, oy + 4, ox + 10, oy + 15, GREEN)
    c.rect(ox + 6, oy + 1, ox + 9, oy + 4, DGREY)
    c.line(ox + 7, oy + 7, ox + 7, oy + 13, (120, 220, 140))
    c.disc(ox + 13, oy + 4, 2, LBLUE, BLUE)


def g_engine(c, ox, oy):
    c.rect(ox + 2, oy + 5, ox + 13, oy + 13, GREY)
    c.rect(ox + 4, oy + 2, ox + 11, oy + 5, DGREY)
    c.rect(ox + 0, oy + 8, ox + 2, oy + 10, DGREY)
    c.rect(ox + 13, oy + 7, ox + 15, oy + 11, DGREY)
    c.line(ox + 5, oy + 8, ox + 10, oy + 8, WHITE)
    c.line(ox + 5, oy + 10, ox + 10, oy + 10, WHITE)


def g_scan(c, ox, oy):
    c.rect(ox + 3, oy + 1, ox + 12, oy + 15, (60, 60, 70))
    c.rect(ox + 5, oy + 3, ox + 10, oy + 8, LBLUE)
    for y in (10, 13):
        for x in (5, 8, 10):
            c.put(ox + x, oy + y, YELLOW)


def g_capture(c, ox, oy):
    c.rect(ox + 1, oy + 4, ox + 14, oy + 14, DGREY)
    c.rect(ox + 4, oy + 2, ox + 8, oy + 4, DGREY)
    c.disc(ox + 8, oy + 9, 3, LBLUE)
    c.disc(ox + 13, oy + 2, 1, RED, RED)


def g_import(c, ox, oy):
    page(c, ox + 2, oy)
    c.poly([(ox + 0, oy + 7), (ox + 5, oy + 7), (ox + 5, oy + 4), (ox + 10, oy + 9),
            (ox + 5, oy + 14), (ox + 5, oy + 11), (ox + 0, oy + 11)], GREEN)


def g_memo(c, ox, oy):
    c.rect(ox + 2, oy + 2, ox + 13, oy + 14, YELLOW)
    for y in (5, 8, 11):
        c.line(ox + 4, oy + y, ox + 11, oy + y, BROWN)
    c.line(ox + 9, oy + 14, ox + 15, oy + 8, BLUE)


def g_fullscreen(c, ox, oy):
    c.rect(ox + 1, oy + 2, ox + 14, oy + 13, LBLUE)
    c.rect(ox + 1, oy + 2, ox + 14, oy + 4, BLUE)
    for (x, y, dx, dy) in ((4, 7, -1, -1), (11, 7, 1, -1), (4, 11, -1, 1), (11, 11, 1, 1)):
        c.line(ox + x, oy + y, ox + x + 2 * dx, oy + y + 2 * dy, WHITE)


def g_back(c, ox, oy):
    c.poly([(ox + 1, oy + 8), (ox + 7, oy + 2), (ox + 7, oy + 5), (ox + 14, oy + 5),
            (ox + 14, oy + 11), (ox + 7, oy + 11), (ox + 7, oy + 14)], GREEN)


def g_forward(c, ox, oy):
    c.poly([(ox + 14, oy + 8), (ox + 8, oy + 2), (ox + 8, oy + 5), (ox + 1, oy + 5),
            (ox + 1, oy + 11), (ox + 8, oy + 11), (ox + 8, oy + 14)], GREEN)


def g_stop(c, ox, oy):
    c.poly([(ox + 5, oy + 1), (ox + 10, oy + 1), (ox + 14, oy + 5), (ox + 14, oy + 10),
            (ox + 10, oy + 14), (ox + 5, oy + 14), (ox + 1, oy + 10), (ox + 1, oy + 5)], RED)
    c.line(ox + 5, oy + 5, ox + 10, oy + 10, WHITE)
    c.line(ox + 10, oy + 5, ox + 5, oy + 10, WHITE)


def g_refresh(c, ox, oy, color=GREEN):
    c.ring(ox + 8, oy + 8, 5, color, gap=lambda x, y: x > 0 and y < 0 and x > -y // 2)
    c.ring(ox + 8, oy + 8, 4, color, gap=lambda x, y: x > 0 and y < 0 and x > -y // 2)
    c.poly([(ox + 10, oy + 1), (ox + 15, oy + 4), (ox + 10, oy + 7)], color)


def g_search(c, ox, oy):
    c.disc(ox + 6, oy + 6, 4, LBLUE)
    c.line(ox + 9, oy + 9, ox + 14, oy + 14, BROWN)
    c.line(ox + 10, oy + 9, ox + 15, oy + 14, BROWN)


def g_notes(c, ox, oy):
    page(c, ox, oy, (255, 250, 200))
    for y in (6, 9, 12):
        c.line(ox + 5, oy + y, ox + 11, oy + y, BLUE)


def g_nvh(c, ox, oy):
    c.rect(ox + 1, oy + 2, ox + 14, oy + 13, (20, 40, 30))
    pts = [(1, 8), (3, 4), (5, 11), (7, 5), (9, 10), (11, 6), (13, 8)]
    for a, b in zip(pts, pts[1:]):
        c.line(ox + a[0] + 1, oy + a[1], ox + b[0] + 1, oy + b[1], (80, 240, 120))


def g_preview(c, ox, oy):
    c.rect(ox + 1, oy + 1, ox + 14, oy + 14, WHITE)
    c.rect(ox + 8, oy + 1, ox + 14, oy + 14, LBLUE)
    for y in (4, 7, 10):
        c.line(ox + 3, oy + y, ox + 6, oy + y, INK)


def g_obd(c, ox, oy):
    c.poly([(ox + 1, oy + 4), (ox + 14, oy + 4), (ox + 12, oy + 12), (ox + 3, oy + 12)], DGREY)
    for x in (4, 6, 8, 10):
        c.put(ox + x + 1, oy + 7, YELLOW)
        c.put(ox + x + 1, oy + 9, YELLOW)
    c.line(ox + 7, oy + 12, ox + 7, oy + 15, INK)


def g_home(c, ox, oy):
    c.poly([(ox + 8, oy + 1), (ox + 15, oy + 8), (ox + 1, oy + 8)], RED)
    c.rect(ox + 3, oy + 8, ox + 12, oy + 14, PAPER)
    c.rect(ox + 7, oy + 10, ox + 9, oy + 14, BROWN)


def g_vci(c, ox, oy):
    c.rect(ox + 3, oy + 8, ox + 12, oy + 14, BLUE)
    c.line(ox + 8, oy + 8, ox + 8, oy + 3)
    c.ring(ox + 8, oy + 3, 3, ORANGE, gap=lambda x, y: y > 0)
    c.ring(ox + 8, oy + 3, 5, ORANGE, gap=lambda x, y: y > -1)
    c.put(ox + 5, oy + 11, GREEN)


def g_brava(c, ox, oy):
    c.rect(ox + 2, oy + 1, ox + 13, oy + 14, (170, 40, 40))
    c.rect(ox + 4, oy + 3, ox + 11, oy + 8, (200, 240, 200))
    c.disc(ox + 8, oy + 11, 2, YELLOW)


def g_close(c, ox, oy):
    c.rect(ox + 2, oy + 2, ox + 13, oy + 13, (235, 235, 235))
    c.line(ox + 5, oy + 5, ox + 10, oy + 10, RED)
    c.line(ox + 6, oy + 5, ox + 11, oy + 10, RED)
    c.line(ox + 10, oy + 5, ox + 5, oy + 10, RED)
    c.line(ox + 11, oy + 5, ox + 6, oy + 10, RED)


def g_more(c, ox, oy):
    for x in (3, 7, 11):
        c.rect(ox + x, oy + 10, ox + x + 1, oy + 11, INK, None)
    c.poly([(ox + 5, oy + 3), (ox + 11, oy + 3), (ox + 8, oy + 7)], INK)


def g_blank(c, ox, oy):
    c.rect(ox + 4, oy + 4, ox + 11, oy + 11, (210, 210, 215))


def g_about(c, ox, oy):
    c.disc(ox + 8, oy + 8, 6, BLUE)
    c.rect(ox + 7, oy + 7, ox + 8, oy + 12, WHITE, None)
    c.rect(ox + 7, oy + 4, ox + 8, oy + 5, WHITE, None)


def g_help(c, ox, oy):
    c.disc(ox + 8, oy + 8, 6, YELLOW)
    c.ring(ox + 8, oy + 6, 2, BLUE, gap=lambda x, y: x < 0 and y > 0)
    c.line(ox + 8, oy + 8, ox + 8, oy + 10, BLUE)
    c.put(ox + 8, oy + 12, BLUE)


def g_window(c, ox, oy):
    c.rect(ox + 1, oy + 1, ox + 10, oy + 9, WHITE)
    c.rect(ox + 1, oy + 1, ox + 10, oy + 3, BLUE)
    c.rect(ox + 5, oy + 6, ox + 14, oy + 14, WHITE)
    c.rect(ox + 5, oy + 6, ox + 14, oy + 8, BLUE)


def g_tile(c, ox, oy):
    c.rect(ox + 1, oy + 1, ox + 7, oy + 14, WHITE)
    c.rect(ox + 8, oy + 1, ox + 14, oy + 14, WHITE)
    c.rect(ox + 1, oy + 1, ox + 7, oy + 3, BLUE)
    c.rect(ox + 8, oy + 1, ox + 14, oy + 3, BLUE)


def g_bar(c, ox, oy, y0, y1):
    c.rect(ox + 1, oy + 1, ox + 14, oy + 14, WHITE)
    c.rect(ox + 1, oy + y0, ox + 14, oy + y1, DGREY)


def g_users(c, ox, oy):
    c.disc(ox + 5, oy + 5, 3, (240, 200, 160))
    c.poly([(ox + 1, oy + 14), (ox + 2, oy + 9), (ox + 8, oy + 9), (ox + 9, oy + 14)], BLUE)
    c.disc(ox + 11, oy + 6, 2, (240, 200, 160))
    c.poly([(ox + 8, oy + 14), (ox + 9, oy + 10), (ox + 14, oy + 10), (ox + 15, oy + 14)], GREEN)


def g_options(c, ox, oy):
    c.disc(ox + 8, oy + 8, 5, GREY)
    c.disc(ox + 8, oy + 8, 2, WHITE)
    for (x, y) in ((8, 1), (8, 14), (1, 8), (14, 8)):
        c.rect(ox + x - 1, oy + y - 1, ox + x + 1, oy + y + 1, GREY)


def g_tallis(c, ox, oy):
    g_list(c, ox, oy, ORANGE)


# The 33 images of tool bar bitmaps 158 and 159, by image index.
STRIP = [g_list, g_new, g_open, g_save, g_print, g_gas, g_engine, g_scan, g_capture, g_import,
         g_memo, g_fullscreen, g_blank, g_list, g_back, g_forward, g_stop, g_refresh, g_blank,
         g_search, g_notes, g_blank, g_nvh, lambda c, x, y: g_refresh(c, x, y, BLUE), g_preview,
         g_obd, g_print, g_home, g_vci, g_brava, g_close, g_more, g_tallis]

# Menu image strips (16x15) and the commands of their RT_TOOLBAR resources.
MENU_STRIPS = {
    128: [(57600, g_new), (57601, g_open), (32805, g_search), (57606, g_print),
          (32855, g_nvh), (138, g_gas), (137, g_engine), (139, g_scan), (140, g_capture),
          (32885, g_obd), (608, g_brava), (32890, g_vci), (32860, g_list), (654, g_tallis),
          (32795, g_users), (32827, g_options), (32776, g_help), (57664, g_about),
          (32782, g_scan), (32781, g_gas), (32780, g_engine), (32843, g_capture),
          (32882, g_obd), (32854, g_nvh), (32889, g_vci)],
    136: [(57603, g_save), (57607, g_print), (57608, g_print), (57609, g_preview),
          (132, g_import), (133, g_memo), (243, g_list), (32820, g_notes), (32772, g_capture),
          (2003, g_memo)],
    177: [(130, g_fullscreen), (32787, lambda c, x, y: g_bar(c, x, y, 3, 5)),
          (32784, lambda c, x, y: g_bar(c, x, y, 11, 13)),
          (32825, lambda c, x, y: g_bar(c, x, y, 6, 8)), (32811, g_close),
          (32799, g_window), (32800, g_tile), (32801, g_blank), (125, g_home),
          (32010, g_window)],
}


def grey_out(c):
    out = Canvas(c.w, c.h, BACK)
    for y in range(c.h):
        for x in range(c.w):
            p = c.px[y][x]
            if p == BACK:
                continue
            lum = (p[0] * 3 + p[1] * 6 + p[2]) // 10
            g = 120 + lum // 3
            out.px[y][x] = (g, g, g)
    return out


def write_bmp(path, canvas):
    w, h = canvas.w, canvas.h
    row = (w * 3 + 3) & ~3
    data = bytearray()
    for y in range(h - 1, -1, -1):
        line = bytearray()
        for (r, g, b) in canvas.px[y]:
            line += bytes((b, g, r))
        line += b"\0" * (row - len(line))
        data += line
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def write_toolbar_rc(path, rid, w, h, commands, bitmap):
    # A tool bar resource (type 241) as the framework reads it: the words
    # version 1, button width, height, count, then the command ids. The
    # resource compiler's own TOOLBAR statement writes another layout.
    words = [1, w, h, len(commands)] + list(commands)
    with open(path, "w") as f:
        f.write("%d 241\nBEGIN\n    %s\nEND\n" % (rid, ", ".join(str(x) for x in words)))
        f.write("%d BITMAP \"%s\"\n" % (rid, bitmap))


def draw_strip(glyphs, w, h, back, ox, oy):
    c = Canvas(w * len(glyphs), h, back)
    for i, g in enumerate(glyphs):
        g(c, i * w + ox, oy)
    return c


def icon_image(size, glyph):
    scale = size // 16
    small = Canvas(16, 16, None)
    glyph(small, 0, 0)
    rows = []
    for y in range(size):
        rows.append([small.px[y // scale][x // scale] for x in range(size)])
    return rows


def write_ico(path, glyph):
    images = []
    for size in (32, 16):
        rows = icon_image(size, glyph)
        xor = bytearray()
        andmask = bytearray()
        mrow = ((size + 31) // 32) * 4
        for y in range(size - 1, -1, -1):
            bits = 0
            mline = bytearray(mrow)
            for x in range(size):
                p = rows[y][x]
                if p is None:
                    xor += b"\0\0\0\0"
                    mline[x // 8] |= 0x80 >> (x % 8)
                else:
                    xor += bytes((p[2], p[1], p[0], 255))
            andmask += mline
        info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0,
                           len(xor) + len(andmask), 0, 0, 0, 0)
        images.append((size, info + xor + andmask))
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, blob in images:
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
    for _, blob in images:
        out += blob
    with open(path, "wb") as f:
        f.write(out)


def g_app_icon(c, ox, oy):
    c.rect(ox + 0, oy + 2, ox + 15, oy + 13, BLUE)
    c.poly([(ox + 2, oy + 10), (ox + 4, oy + 6), (ox + 11, oy + 6), (ox + 13, oy + 10)], WHITE)
    c.disc(ox + 4, oy + 11, 1, INK, INK)
    c.disc(ox + 11, oy + 11, 1, INK, INK)
    c.line(ox + 2, oy + 4, ox + 13, oy + 4, YELLOW)


# Record kind -> picture id, as the record kind table names them.
RECORD_KINDS = {174: g_import, 173: g_capture, 170: g_obd, 171: g_notes, 169: g_scan,
                172: g_engine, 167: g_nvh, 175: g_preview, 168: g_capture, 357: g_obd}


# --- the vehicle history page's pictures, 18 x 18 on the mask colour ---------

HISTORY_MASK = (177, 198, 176)


def h_box(c, ox, oy, sign):
    c.rect(ox + 4, oy + 4, ox + 13, oy + 13, WHITE, GREY)
    c.line(ox + 6, oy + 8, ox + 11, oy + 8)
    c.line(ox + 6, oy + 9, ox + 11, oy + 9)
    if sign == "+":
        c.line(ox + 8, oy + 6, ox + 8, oy + 11)
        c.line(ox + 9, oy + 6, ox + 9, oy + 11)


def h_notepad(c, ox, oy):
    c.rect(ox + 3, oy + 2, ox + 14, oy + 16, (250, 240, 150))
    c.rect(ox + 3, oy + 2, ox + 14, oy + 4, RED)
    for y in (7, 10, 13):
        c.line(ox + 5, oy + y, ox + 12, oy + y, BLUE)


def h_stethoscope(c, ox, oy):
    c.line(ox + 4, oy + 2, ox + 4, oy + 8, DGREY)
    c.line(ox + 10, oy + 2, ox + 10, oy + 8, DGREY)
    c.line(ox + 4, oy + 8, ox + 7, oy + 11, DGREY)
    c.line(ox + 10, oy + 8, ox + 7, oy + 11, DGREY)
    c.line(ox + 7, oy + 11, ox + 7, oy + 14, DGREY)
    c.line(ox + 7, oy + 14, ox + 12, oy + 14, DGREY)
    c.disc(ox + 13, oy + 12, 2, LBLUE, BLUE)


def h_mechanic(c, ox, oy):
    c.disc(ox + 9, oy + 5, 3, (240, 200, 160))
    c.rect(ox + 5, oy + 2, ox + 13, oy + 3, BLUE, None)
    c.poly([(ox + 3, oy + 16), (ox + 5, oy + 10), (ox + 13, oy + 10), (ox + 15, oy + 16)], BLUE)
    c.line(ox + 12, oy + 12, ox + 16, oy + 8, GREY)


def h_tyre(c, ox, oy):
    c.disc(ox + 9, oy + 9, 7, (50, 50, 55))
    c.disc(ox + 9, oy + 9, 3, (200, 200, 205))


def h_sheet(c, ox, oy):
    c.poly([(ox + 4, oy + 1), (ox + 11, oy + 1), (ox + 14, oy + 4), (ox + 14, oy + 16),
            (ox + 4, oy + 16)], PAPER)
    for y in (6, 9, 12):
        c.line(ox + 6, oy + y, ox + 12, oy + y, GREY)


def h_sheet_arrows(c, ox, oy):
    h_sheet(c, ox, oy)
    c.line(ox + 1, oy + 9, ox + 6, oy + 9, GREEN)
    c.line(ox + 4, oy + 7, ox + 6, oy + 9, GREEN)
    c.line(ox + 4, oy + 11, ox + 6, oy + 9, GREEN)
    c.line(ox + 12, oy + 14, ox + 17, oy + 14, RED)
    c.line(ox + 15, oy + 12, ox + 17, oy + 14, RED)
    c.line(ox + 15, oy + 16, ox + 17, oy + 14, RED)


def h_clipboard(c, ox, oy):
    c.rect(ox + 3, oy + 2, ox + 14, oy + 16, BROWN)
    c.rect(ox + 5, oy + 4, ox + 12, oy + 15, WHITE)
    c.rect(ox + 6, oy + 1, ox + 11, oy + 3, GREY)
    for (x, y) in ((6, 9), (7, 10), (8, 11), (9, 10), (10, 9), (11, 8)):
        c.rect(ox + x, oy + y, ox + x, oy + y + 1, GREEN, None)


# Bitmap 350: plus, minus, then the pictures of the line kinds.
HISTORY_STRIP = [lambda c, x, y: h_box(c, x, y, "+"), lambda c, x, y: h_box(c, x, y, "-"),
                 h_notepad, h_stethoscope, h_mechanic, h_tyre, h_sheet, h_sheet_arrows,
                 h_clipboard]


# --- the parts-and-labor pages' "P/L" pictures, 17 x 16 on white -------------


def p_part(c, ox, oy):
    # A boxed part.
    c.rect(ox + 2, oy + 5, ox + 13, oy + 14, (210, 170, 100))
    c.poly([(ox + 2, oy + 5), (ox + 5, oy + 2), (ox + 16, oy + 2), (ox + 13, oy + 5)],
           (235, 200, 130))
    c.line(ox + 7, oy + 5, ox + 7, oy + 14, BROWN)


def p_labor(c, ox, oy):
    # A wrench.
    c.ring(ox + 11, oy + 4, 3, DGREY, gap=lambda x, y: x < 0 and y > 0)
    for d in range(3):
        c.line(ox + 2 + d, oy + 14, ox + 9 + d, oy + 6, GREY)
    c.line(ox + 1, oy + 14, ox + 9, oy + 5, INK)


def p_note(c, ox, oy):
    g_memo(c, ox, oy)


def p_part_number(c, ox, oy):
    # A price tag with a hash sign.
    c.poly([(ox + 1, oy + 8), (ox + 6, oy + 3), (ox + 15, oy + 3), (ox + 15, oy + 13),
            (ox + 6, oy + 13)], (250, 240, 150))
    for x in (8, 11):
        c.line(ox + x, oy + 5, ox + x, oy + 11, INK)
    for y in (7, 9):
        c.line(ox + 7, oy + y, ox + 13, oy + y, INK)


def p_sublet(c, ox, oy):
    # A truck: work done outside the shop.
    c.rect(ox + 1, oy + 4, ox + 10, oy + 11, LBLUE)
    c.rect(ox + 10, oy + 7, ox + 15, oy + 11, BLUE)
    c.disc(ox + 4, oy + 13, 1, DGREY)
    c.disc(ox + 12, oy + 13, 1, DGREY)


# Bitmap 343: 0 part, 1 labor, 2 note, 3 a part shown by its number, 4 sublet.
PARTS_STRIP = [p_part, p_labor, p_note, p_part_number, p_sublet]


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    strip = draw_strip(STRIP, 25, 20, BACK, 4, 2)
    write_bmp(os.path.join(out, "toolbar158.bmp"), strip)
    write_bmp(os.path.join(out, "toolbar159.bmp"), grey_out(strip))
    for rid, items in MENU_STRIPS.items():
        write_bmp(os.path.join(out, "menu%d.bmp" % rid),
                  draw_strip([g for _, g in items], 16, 15, MENU_BACK, 0, 0))
        write_toolbar_rc(os.path.join(out, "menu%d.rc" % rid), rid, 16, 15,
                         [cmd for cmd, _ in items], "menu%d.bmp" % rid)
    # The floating bar of full-screen mode: its one button leaves the mode.
    write_bmp(os.path.join(out, "fullscreen181.bmp"),
              draw_strip([g_fullscreen], 16, 15, MENU_BACK, 0, 0))
    write_toolbar_rc(os.path.join(out, "fullscreen181.rc"), 181, 16, 15, [130],
                     "fullscreen181.bmp")
    check = Canvas(19, 19, (192, 192, 192))
    for i, (x, y) in enumerate(((5, 9), (6, 10), (7, 11), (8, 10), (9, 9), (10, 8), (11, 7),
                                (12, 6), (13, 5))):
        check.rect(x, y, x, y + 2, (128, 128, 128), None)
        check.put(x + 1, y + 3, (255, 255, 255))
    write_bmp(os.path.join(out, "check176.bmp"), check)
    # The record list's check mark and the 16 x 16 pictures of the record kinds.
    mark = Canvas(16, 16, (255, 255, 255))
    for (x, y) in ((3, 7), (4, 8), (5, 9), (6, 10), (7, 9), (8, 8), (9, 7), (10, 6), (11, 5),
                   (12, 4)):
        mark.rect(x, y, x, y + 2, INK, None)
    write_bmp(os.path.join(out, "check237.bmp"), mark)
    for rid, glyph in RECORD_KINDS.items():
        write_bmp(os.path.join(out, "kind%d.bmp" % rid), draw_strip([glyph], 16, 16, WHITE, 0, 0))
    # Document bar tabs, 18 pixels each: 0 shop-management documents, 8 the others.
    tabs = [g_list] + [lambda c, x, y: None] * 7 + [g_notes]
    write_bmp(os.path.join(out, "docbar264.bmp"), draw_strip(tabs, 18, 16, MENU_BACK, 1, 0))
    # The Brava B5 view's backdrop: the tester drawn large on its own colour.
    backdrop = Canvas(64, 64, (161, 183, 207))
    backdrop.rect(12, 6, 51, 57, (170, 40, 40))
    backdrop.rect(18, 12, 45, 32, (200, 240, 200))
    backdrop.disc(32, 45, 6, YELLOW)
    write_bmp(os.path.join(out, "brava432.bmp"), backdrop)
    # The RO browser: tree pictures (3 the open-RO root, 4 a technician) and
    # the pane tool bar's Search, Browse and Hide, hot (338) and normal (339).
    write_bmp(os.path.join(out, "rotree331.bmp"),
              draw_strip([g_list, g_search, g_notes, g_list, g_home], 16, 16, WHITE, 0, 0))
    pane = draw_strip([g_search, g_list, g_close], 16, 16, BACK, 0, 0)
    write_bmp(os.path.join(out, "pane338.bmp"), pane)
    write_bmp(os.path.join(out, "pane339.bmp"), grey_out(pane))
    write_bmp(os.path.join(out, "history350.bmp"),
              draw_strip(HISTORY_STRIP, 18, 18, HISTORY_MASK, 0, 0))
    write_bmp(os.path.join(out, "parts343.bmp"), draw_strip(PARTS_STRIP, 17, 16, WHITE, 0, 0))
    icons = {"app": g_app_icon, "evn": g_notes, "shop": g_list, "image": g_capture,
             "live": g_obd, "home": g_home, "browser": g_tallis}
    for name, glyph in icons.items():
        write_ico(os.path.join(out, name + ".ico"), glyph)


if __name__ == "__main__":
    main()
