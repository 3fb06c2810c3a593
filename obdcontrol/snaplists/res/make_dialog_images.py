#!/usr/bin/env python3
"""Draws the pictures of the control's dialogs: the message dialog's warning
and information icons, the frame notes pane's push-pin icons and the check
images of the ECU selection list.

Run at build time: make_dialog_images.py <views' picture script> <output
folder>. The shapes and file writers are the views' own.
"""
import importlib.util
import os
import sys


def load_views_script(path):
    spec = importlib.util.spec_from_file_location("make_view_images", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def warning(v):
    cv = v.Canvas(32, 32, v.MAGENTA)
    cv.triangle([(16, 2), (30, 29), (2, 29)], v.YELLOW)
    for (a, b) in [((16, 2), (30, 29)), ((30, 29), (2, 29)), ((2, 29), (16, 2))]:
        cv.line(a[0], a[1], b[0], b[1], v.INK)
    cv.rect(15, 10, 17, 21, fill=v.INK)
    cv.rect(15, 24, 17, 26, fill=v.INK)
    return cv


def information(v):
    cv = v.Canvas(32, 32, v.MAGENTA)
    cv.disc(16, 16, 14, (40, 90, 200), v.INK)
    cv.rect(15, 7, 17, 9, fill=v.WHITE)
    cv.rect(15, 12, 17, 24, fill=v.WHITE)
    return cv


def pin(v, pressed):
    cv = v.Canvas(16, 16, v.MAGENTA)
    if pressed:
        # Pushed in: seen from above, the head on the point.
        cv.disc(8, 8, 5, v.RED, v.INK)
        cv.disc(8, 8, 1, v.INK)
    else:
        # Lying on its side: head, shaft and point.
        cv.rect(2, 4, 6, 11, fill=v.RED, edge=v.INK)
        cv.rect(7, 7, 13, 8, fill=v.GREY, edge=v.INK)
        cv.line(14, 7, 15, 7, v.INK)
    return cv


# The check image list: image 0 a green check mark in a box, image 1 the
# empty box; magenta is transparent.
CHECK_INK = (0, 128, 0)
BOX_EDGE = (70, 70, 160)


def check_strip(v):
    cv = v.Canvas(32, 16, v.MAGENTA)
    for left in (0, 16):
        cv.rect(left + 2, 2, left + 13, 13, fill=v.WHITE, edge=BOX_EDGE)
    cv.line(4, 8, 6, 11, CHECK_INK, 2)
    cv.line(6, 11, 11, 4, CHECK_INK, 2)
    return cv


def main():
    v = load_views_script(sys.argv[1])
    out = sys.argv[2]
    os.makedirs(out, exist_ok=True)
    v.write_icon(os.path.join(out, "warning379.ico"), warning(v))
    v.write_icon(os.path.join(out, "information380.ico"), information(v))
    v.write_icon(os.path.join(out, "pinup384.ico"), pin(v, False))
    v.write_icon(os.path.join(out, "pindown385.ico"), pin(v, True))
    v.write_bmp(os.path.join(out, "checks355.bmp"), check_strip(v))


if __name__ == "__main__":
    main()
