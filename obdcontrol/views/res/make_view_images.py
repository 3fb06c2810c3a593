#!/usr/bin/env python3
"""Draws the OBD control views' pictures: tool bar button bitmaps, the
vehicle selection picture, the title bar's still and animated pictures, the
connect dialog's progress strip, its icons and the links' hand cursor.

Run at build time: make_view_images.py <output folder>. Everything is drawn
from simple shapes so the pictures stay reviewable text in the repository.
"""
import os
import struct
import sys

BAR = (29, 67, 109)       # the tool bar colour the buttons sit on
WHITE = (255, 255, 255)
INK = (20, 30, 45)
LBLUE = (120, 170, 235)
YELLOW = (240, 200, 40)
RED = (200, 30, 30)
GREEN = (40, 170, 70)
ORANGE = (235, 130, 30)
GREY = (160, 160, 160)
FACE = (212, 208, 200)
MAGENTA = (255, 0, 255)   # transparent in the still title bar picture
SKY = (160, 183, 207)


class Canvas:
    def __init__(self, w, h, back):
        self.w, self.h = w, h
        self.px = [[back] * w for _ in range(h)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, fill=None, edge=None):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                border = x in (x0, x1) or y in (y0, y1)
                if border and edge is not None:
                    self.put(x, y, edge)
                elif fill is not None:
                    self.put(x, y, fill)

    def line(self, x0, y0, x1, y1, c, width=1):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            x = round(x0 + (x1 - x0) * i / n)
            y = round(y0 + (y1 - y0) * i / n)
            for d in range(width):
                self.put(x + d, y, c)
                self.put(x, y + d, c)

    def disc(self, cx, cy, r, fill, edge=None):
        for y in range(cy - r - 1, cy + r + 2):
            for x in range(cx - r - 1, cx + r + 2):
                d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
                if d <= r - 0.5:
                    if fill is not None:
                        self.put(x, y, fill)
                elif d <= r + 0.5 and edge is not None:
                    self.put(x, y, edge)

    def triangle(self, pts, c):
        ys = [p[1] for p in pts]
        for y in range(min(ys), max(ys) + 1):
            xs = []
            for i in range(3):
                (x0, y0), (x1, y1) = pts[i], pts[(i + 1) % 3]
                if y0 != y1 and min(y0, y1) <= y <= max(y0, y1):
                    xs.append(x0 + (y - y0) * (x1 - x0) / (y1 - y0))
            if len(xs) >= 2:
                for x in range(round(min(xs)), round(max(xs)) + 1):
                    self.put(x, y, c)


def write_bmp(path, cv):
    row = (cv.w * 3 + 3) & ~3
    data = bytearray()
    for y in range(cv.h - 1, -1, -1):
        line = bytearray()
        for (r, g, b) in cv.px[y]:
            line += bytes((b, g, r))
        data += line + b"\0" * (row - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, cv.w, cv.h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def icon_image(cv):
    """One 32 bpp image of an .ico/.cur: header, bottom-up pixels, AND mask.
    Pixels of the canvas equal to MAGENTA are transparent."""
    xor = bytearray()
    mask = bytearray()
    mrow = ((cv.w + 31) // 32) * 4
    for y in range(cv.h - 1, -1, -1):
        bits = 0
        mline = bytearray()
        for x, c in enumerate(cv.px[y]):
            clear = c == MAGENTA
            xor += bytes((0, 0, 0, 0)) if clear else bytes((c[2], c[1], c[0], 255))
            bits = (bits << 1) | (1 if clear else 0)
            if x % 8 == 7:
                mline.append(bits)
                bits = 0
        mask += mline + b"\0" * (mrow - len(mline))
    info = struct.pack("<IiiHHIIiiII", 40, cv.w, cv.h * 2, 1, 32, 0, len(xor) + len(mask),
                       0, 0, 0, 0)
    return info + xor + mask


def write_icon(path, cv, cursor=None):
    image = icon_image(cv)
    kind = 2 if cursor else 1
    a, b = cursor if cursor else (1, 32)
    head = struct.pack("<HHH", 0, kind, 1)
    entry = struct.pack("<BBBBHHII", cv.w, cv.h, 0, 0, a, b, len(image), 22)
    with open(path, "wb") as f:
        f.write(head + entry + image)


def lzw_codes(indices):
    """Uncompressed LZW: every pixel a literal code, a clear code often enough
    that the code width stays 9 bits."""
    clear, end = 256, 257
    out = [clear]
    for i, v in enumerate(indices):
        if i and i % 250 == 0:
            out.append(clear)
        out.append(v)
    out.append(end)
    acc = nbits = 0
    data = bytearray()
    for code in out:
        acc |= code << nbits
        nbits += 9
        while nbits >= 8:
            data.append(acc & 0xFF)
            acc >>= 8
            nbits -= 8
    if nbits:
        data.append(acc & 0xFF)
    blocks = bytearray([8])
    for i in range(0, len(data), 255):
        chunk = data[i:i + 255]
        blocks += bytes([len(chunk)]) + chunk
    return blocks + b"\0"


def write_gif(path, w, h, palette, frames, loop_comment=True):
    """frames: (left, top, canvas, delay, disposal, transparent index or None)."""
    pal = list(palette) + [(0, 0, 0)] * (256 - len(palette))
    index = {c: i for i, c in enumerate(palette)}
    out = bytearray(b"GIF89a")
    out += struct.pack("<HHBBB", w, h, 0xF7, 0, 0)
    for c in pal:
        out += bytes(c)
    out += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"
    for left, top, cv, delay, disposal, transparent in frames:
        packed = (disposal << 2) | (1 if transparent is not None else 0)
        out += struct.pack("<BBBBHBB", 0x21, 0xF9, 4, packed, delay,
                           transparent or 0, 0)
        out += struct.pack("<BHHHHB", 0x2C, left, top, cv.w, cv.h, 0)
        out += lzw_codes([index[c] for row in cv.px for c in row])
    if loop_comment:
        out += b"\x21\xFE\x0DKelvarin view\x00"
    out += b";"
    with open(path, "wb") as f:
        f.write(out)


# ---- Tool bar buttons: a 32 x 32 picture on the bar colour; the pressed
# picture is the same on a lighter ground.

def glyph(cv, kind, ink):
    if kind == "back":
        cv.triangle([(5, 16), (16, 6), (16, 26)], ink)
        cv.rect(16, 12, 26, 20, fill=ink)
    elif kind == "scan":
        cv.disc(14, 14, 8, None, ink)
        cv.disc(14, 14, 7, BAR if ink == WHITE else FACE)
        cv.line(19, 19, 27, 27, ink, 3)
    elif kind == "recent":
        cv.disc(16, 16, 11, WHITE, INK)
        cv.line(16, 16, 16, 8, INK, 2)
        cv.line(16, 16, 22, 19, INK, 2)
    elif kind == "snaplist":
        for i, c in enumerate((GREEN, YELLOW, RED)):
            cv.rect(5 + 8 * i, 24 - 6 * (i + 1), 10 + 8 * i, 26, fill=c, edge=ink)
    elif kind == "clear":
        cv.rect(8, 8, 24, 27, fill=WHITE, edge=ink)
        cv.line(10, 10, 22, 25, RED, 2)
        cv.line(22, 10, 10, 25, RED, 2)
    elif kind == "health":
        cv.rect(13, 5, 19, 27, fill=RED)
        cv.rect(5, 13, 27, 19, fill=RED)
    elif kind == "info":
        cv.disc(16, 16, 11, LBLUE, ink)
        cv.rect(15, 14, 17, 23, fill=WHITE)
        cv.rect(15, 9, 17, 11, fill=WHITE)
    elif kind == "onboard":
        cv.rect(6, 10, 26, 24, fill=ORANGE, edge=ink)
        cv.rect(10, 6, 14, 10, fill=GREY, edge=ink)
    elif kind == "edit":
        cv.rect(6, 6, 22, 27, fill=WHITE, edge=ink)
        cv.line(12, 24, 27, 9, ORANGE, 3)


BUTTONS = {
    202: ("scan", True), 203: ("scan", False),
    372: ("recent", True), 373: ("recent", False),
    231: ("back", True), 232: ("back", False),
    219: ("snaplist", True), 220: ("snaplist", False),
    222: ("clear", True), 223: ("clear", False),
    216: ("health", True), 217: ("health", False),
    226: ("info", True), 227: ("info", False),
    224: ("onboard", True), 225: ("onboard", False),
    206: ("edit", True), 207: ("edit", False),
}


def button(kind, pressed):
    cv = Canvas(32, 32, FACE if pressed else BAR)
    glyph(cv, kind, INK if pressed else WHITE)
    return cv


def selection_picture():
    """The vehicle selection view's picture: a car on the road."""
    w, h = 800, 340
    cv = Canvas(w, h, SKY)
    cv.rect(0, 250, w - 1, h - 1, fill=(90, 100, 110))
    for x in range(0, w, 80):
        cv.rect(x + 10, 292, x + 50, 297, fill=WHITE)
    cv.rect(260, 160, 560, 235, fill=(30, 80, 160), edge=INK)
    cv.rect(320, 110, 500, 160, fill=(30, 80, 160), edge=INK)
    cv.rect(332, 120, 405, 158, fill=LBLUE, edge=INK)
    cv.rect(415, 120, 488, 158, fill=LBLUE, edge=INK)
    for cx in (330, 490):
        cv.disc(cx, 240, 28, INK)
        cv.disc(cx, 240, 12, GREY)
    cv.rect(545, 175, 558, 190, fill=YELLOW)
    return cv


def title_still():
    cv = Canvas(25, 20, MAGENTA)
    cv.rect(2, 4, 22, 16, fill=LBLUE, edge=INK)
    cv.rect(6, 8, 18, 12, fill=WHITE)
    return cv


def live_frames():
    """Eight frames of a pulse moving across a small screen (25 x 20)."""
    frames = []
    for i in range(8):
        cv = Canvas(25, 20, FACE)
        cv.rect(1, 2, 23, 17, fill=INK, edge=GREY)
        for x in range(2, 23):
            cv.put(x, 10, GREEN)
        px = 3 + i * 2
        cv.line(px, 10, px + 2, 5, GREEN)
        cv.line(px + 2, 5, px + 4, 14, GREEN)
        cv.line(px + 4, 14, px + 6, 10, GREEN)
        frames.append((0, 0, cv, 35, 0, None))
    return frames


def progress_frames():
    """Six frames of a progress strip (400 x 6) growing from the left."""
    frames = []
    step = 400 // 6
    for i in range(6):
        width = step if i < 5 else 400 - 5 * step
        cv = Canvas(width, 6, (30, 80, 160))
        cv.rect(0, 0, width - 1, 0, fill=LBLUE)
        frames.append((i * step, 0, cv, 20, 1, 63))
    return frames


def icon(kind):
    cv = Canvas(32, 32, MAGENTA)
    if kind == "ok":
        cv.disc(16, 16, 14, GREEN, INK)
        cv.line(8, 16, 14, 23, WHITE, 3)
        cv.line(14, 23, 24, 9, WHITE, 3)
    else:
        cv.disc(16, 16, 14, RED, INK)
        cv.line(10, 10, 22, 22, WHITE, 3)
        cv.line(22, 10, 10, 22, WHITE, 3)
    return cv


# ---- Bottom bar buttons: 16 x 16 icons on a transparent ground.

def bar_icon(kind):
    cv = Canvas(16, 16, MAGENTA)
    if kind == "record":
        cv.disc(8, 8, 5, RED, INK)
    elif kind == "stop":
        cv.rect(3, 3, 12, 12, fill=INK)
    elif kind == "pause":
        cv.rect(3, 3, 6, 12, fill=INK)
        cv.rect(9, 3, 12, 12, fill=INK)
    elif kind == "trigger":
        cv.disc(8, 8, 6, None, INK)
        cv.line(8, 1, 8, 15, RED)
        cv.line(1, 8, 15, 8, RED)
    elif kind == "play":
        cv.triangle([(4, 2), (12, 8), (4, 14)], GREEN)
    elif kind == "first":
        cv.rect(2, 3, 3, 13, fill=INK)
        cv.triangle([(12, 3), (4, 8), (12, 13)], INK)
    elif kind == "previous":
        cv.triangle([(11, 3), (4, 8), (11, 13)], INK)
    elif kind == "next":
        cv.triangle([(4, 3), (11, 8), (4, 13)], INK)
    elif kind == "last":
        cv.triangle([(3, 3), (11, 8), (3, 13)], INK)
        cv.rect(12, 3, 13, 13, fill=INK)
    elif kind in ("note", "nonote"):
        cv.rect(3, 1, 12, 14, fill=YELLOW if kind == "note" else WHITE, edge=INK)
        if kind == "note":
            for y in (4, 7, 10):
                cv.line(5, y, 10, y, INK)
    return cv


BAR_ICONS = {
    272: "first", 273: "last", 274: "next", 275: "pause", 276: "play",
    277: "previous", 278: "record", 279: "stop", 280: "trigger",
    284: "note", 285: "nonote",
}


def hand():
    cv = Canvas(32, 32, MAGENTA)
    cv.rect(6, 0, 9, 14, fill=WHITE, edge=INK)
    cv.rect(2, 12, 17, 26, fill=WHITE, edge=INK)
    for x in (10, 13):
        cv.rect(x, 7, x + 3, 14, fill=WHITE, edge=INK)
    return cv


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for number, (kind, pressed) in BUTTONS.items():
        write_bmp(os.path.join(out, "button%d.bmp" % number), button(kind, pressed))
    write_bmp(os.path.join(out, "selection375.bmp"), selection_picture())
    write_bmp(os.path.join(out, "title386.bmp"), title_still())
    colours = sorted({c for f in live_frames() for row in f[2].px for c in row})
    write_gif(os.path.join(out, "live391.gif"), 25, 20, colours, live_frames())
    strip = [(0, 0, 0)] * 63 + [FACE, (30, 80, 160), LBLUE]
    write_gif(os.path.join(out, "progress393.gif"), 400, 6, strip, progress_frames(), False)
    write_icon(os.path.join(out, "done296.ico"), icon("ok"))
    write_icon(os.path.join(out, "error378.ico"), icon("error"))
    write_icon(os.path.join(out, "hand376.cur"), hand(), cursor=(6, 0))
    for number, kind in BAR_ICONS.items():
        write_icon(os.path.join(out, "bar%d.ico" % number), bar_icon(kind))


if __name__ == "__main__":
    main()
