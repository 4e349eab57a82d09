#!/usr/bin/env python3
"""Draws the map sample's sprites into sprites.png (standard library only).

The lower half holds four 32 x 32 pictures side by side: a locked node (a grey
disc), the current node (a gold disc in a white ring), a completed node (a
green disc with a white star) and the avatar (a red marker with a white face).
Above them the digits 0 to 9, 12 x 16 each, white on a dark outline. Run it
again after a change:
    python3 Tools/DataBuilder/Samples/map/make-sprites.py
"""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
import pngfile  # noqa: E402
SIZE = 32
CLEAR = (0, 0, 0, 0)


def write_png(name, width, height, pixel):
    pngfile.write_png(os.path.join(HERE, name), width, height, pixel)


def distance(x, y):
    return math.hypot(x + 0.5 - SIZE / 2, y + 0.5 - SIZE / 2)


def disc(fill, edge, ring=None):
    def pixel(x, y):
        d = distance(x, y)
        if ring is not None and 12.5 <= d < 15:
            return ring
        if d < 11 if ring is not None else d < 13:
            return fill
        if d < (12.5 if ring is not None else 15):
            return edge
        return CLEAR
    return pixel


def star(x, y):
    """Inside a five-pointed star of outer radius 8 centred on the picture."""
    dx, dy = x + 0.5 - SIZE / 2, SIZE / 2 - (y + 0.5)
    angle = math.atan2(dx, dy) % (2 * math.pi / 5)
    half = math.pi / 5
    # The star's edge between an outer point (radius 8) and an inner one (3.2).
    t = abs(angle - half) / half
    limit = 3.2 + (8 - 3.2) * t
    return math.hypot(dx, dy) < limit


def completed(x, y):
    if star(x, y):
        return (255, 255, 255, 255)
    return disc((60, 170, 70, 255), (25, 90, 30, 255))(x, y)


def avatar(x, y):
    dx, dy = x + 0.5 - SIZE / 2, y + 0.5 - 12
    head = math.hypot(dx, dy)
    # A round head over a point toward the bottom.
    if head < 4:
        return (255, 255, 255, 255)
    if head < 9 or (dy > 0 and abs(dx) < 9 - dy * 0.55 and dy < 17):
        return (200, 40, 50, 255)
    if head < 10.5 or (dy > 0 and abs(dx) < 10.5 - dy * 0.55 and dy < 18.5):
        return (90, 10, 20, 255)
    return CLEAR


PICTURES = [
    disc((150, 150, 150, 255), (80, 80, 80, 255)),
    disc((245, 190, 40, 255), (150, 100, 10, 255), ring=(255, 255, 255, 255)),
    completed,
    avatar,
]


# The digits as 3 x 5 dots, row by row from the top.
DIGITS = ["111101101101111", "010110010010111", "111001111100111", "111001111001111",
          "101101111001001", "111100111001111", "111100111101111", "111001010010010",
          "111101111101111", "111101111001111"]
DIGIT_WIDTH, DIGIT_HEIGHT, DOT = 12, 16, 2


def digit_dot(d, x, y):
    """Whether the digit's glyph, drawn in dots of 2 x 2 centred in its cell, covers (x, y)."""
    gx, gy = (x - 3) // DOT, (y - 3) // DOT
    return x >= 3 and y >= 3 and gx < 3 and gy < 5 and DIGITS[d][gy * 3 + gx] == "1"


def digit(d, x, y):
    if digit_dot(d, x, y):
        return (255, 255, 255, 255)
    if any(digit_dot(d, x + dx, y + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
        return (30, 30, 40, 255)
    return CLEAR


def atlas(x, y):
    if y >= SIZE:
        return PICTURES[x // SIZE](x % SIZE, y - SIZE)
    if SIZE - DIGIT_HEIGHT <= y and x < DIGIT_WIDTH * 10:
        return digit(x // DIGIT_WIDTH, x % DIGIT_WIDTH, y - (SIZE - DIGIT_HEIGHT))
    return CLEAR


write_png("sprites.png", SIZE * len(PICTURES), 2 * SIZE, atlas)
