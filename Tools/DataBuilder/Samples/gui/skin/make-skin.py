#!/usr/bin/env python3
"""Draws the GUI sample's skin textures into this folder (standard library only).

Each picture is small and nine-sliced by its style's border: flat fills with a
one-pixel outline, the corners cut by one pixel. Run it again after a change:
    python3 Tools/DataBuilder/Samples/gui/skin/make-skin.py
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", ".."))
import pngfile  # noqa: E402


def write_png(name, width, height, pixel):
    pngfile.write_png(os.path.join(HERE, name), width, height, pixel)


CLEAR = (0, 0, 0, 0)


def panel(fill, edge, size=(16, 16), inner=None, shade=0):
    """A filled rectangle with an outline and cut corners; shade darkens the
    lower half by that much (a slight bevel)."""
    w, h = size

    def pixel(x, y):
        corner = (x in (0, w - 1)) and (y in (0, h - 1))
        if corner:
            return CLEAR
        if x in (0, w - 1) or y in (0, h - 1):
            return edge
        if inner is not None:
            colour = inner(x, y)
            if colour is not None:
                return colour
        if shade and y >= h // 2:
            return (max(fill[0] - shade, 0), max(fill[1] - shade, 0),
                    max(fill[2] - shade, 0), fill[3])
        return fill

    return w, h, pixel


def at_corner(picture, size):
    """The picture in the top left corner of a size x size image whose last
    row and column are clear (stretched by a border of size - 1)."""
    w, h, inner = picture

    def pixel(x, y):
        return inner(x, y) if x < w and y < h else CLEAR

    return size, size, pixel


def check(colour):
    marks = {(3, 7), (4, 8), (5, 9), (6, 8), (7, 7), (8, 6), (9, 5), (10, 4),
             (3, 8), (4, 9), (5, 10), (6, 9), (7, 8), (8, 7), (9, 6), (10, 5)}
    return lambda x, y: colour if (x, y) in marks else None


def trough(length, thickness, fill, horizontal=True):
    """A thin rounded bar across the middle of a 12-pixel-thick image."""
    w, h = (length, 12) if horizontal else (12, length)

    def pixel(x, y):
        across, along, long = (y, x, w) if horizontal else (x, y, h)
        lo = (12 - thickness) // 2
        if not lo <= across < lo + thickness:
            return CLEAR
        if along in (0, long - 1) and across in (lo, lo + thickness - 1):
            return CLEAR
        return fill

    return w, h, pixel


def disc(size, fill, edge):
    c = (size - 1) / 2.0

    def pixel(x, y):
        d = ((x - c) ** 2 + (y - c) ** 2) ** 0.5
        if d <= c - 1:
            return fill
        if d <= c + 0.2:
            return edge
        return CLEAR

    return size, size, pixel


def main():
    dark = (20, 24, 32, 255)
    pictures = {
        "box.png": panel((40, 44, 52, 200), (20, 22, 28, 230)),
        "button.png": panel((88, 98, 116, 255), dark, shade=12),
        "button hover.png": panel((108, 120, 140, 255), dark, shade=12),
        "button active.png": panel((60, 68, 84, 255), dark),
        "button on.png": panel((60, 110, 170, 255), dark, shade=12),
        "button on hover.png": panel((80, 130, 190, 255), dark, shade=12),
        "textfield.png": panel((250, 250, 250, 255), (110, 116, 128, 255)),
        "textfield hover.png": panel((250, 250, 250, 255), (70, 76, 90, 255)),
        "textfield on.png": panel((255, 255, 255, 255), (60, 110, 170, 255)),
        "window.png": panel((232, 234, 238, 245), dark, (32, 32),
                            lambda x, y: (64, 72, 90, 250) if y < 18 else None),
        "window on.png": panel((240, 242, 246, 250), dark, (32, 32),
                               lambda x, y: (50, 90, 140, 255) if y < 18 else None),
        "horizontalslider.png": trough(12, 4, (90, 96, 110, 255)),
        "verticalslider.png": trough(12, 4, (90, 96, 110, 255), False),
        "slider thumb.png": disc(12, (230, 232, 236, 255), dark),
        "slider thumb hover.png": disc(12, (250, 250, 252, 255), dark),
        "slider thumb active.png": disc(12, (170, 200, 235, 255), dark),
        "horizontal scrollbar.png": panel((0, 0, 0, 60), (0, 0, 0, 90), (16, 12)),
        "vertical scrollbar.png": panel((0, 0, 0, 60), (0, 0, 0, 90), (12, 16)),
        "horizontal scrollbar thumb.png": panel((120, 126, 140, 255), dark, (16, 12)),
        "vertical scrollbar thumb.png": panel((120, 126, 140, 255), dark, (12, 16)),
    }
    toggle = {
        "toggle.png": ((236, 238, 242, 255), None),
        "toggle hover.png": ((250, 250, 252, 255), None),
        "toggle active.png": ((200, 210, 224, 255), None),
        "toggle on.png": ((236, 238, 242, 255), (40, 90, 160, 255)),
        "toggle on hover.png": ((250, 250, 252, 255), (40, 90, 160, 255)),
        "toggle on active.png": ((200, 210, 224, 255), (40, 90, 160, 255)),
    }
    for name, (fill, mark) in toggle.items():
        inner = check(mark) if mark else None
        pictures[name] = at_corner(panel(fill, dark, (14, 14), inner), 16)
    for name, (w, h, pixel) in sorted(pictures.items()):
        write_png(name, w, h, pixel)


if __name__ == "__main__":
    main()
