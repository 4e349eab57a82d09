#!/usr/bin/env python3
"""Draws the 2D physics sample's sprites into sprites.png (standard library only).

A 128 x 64 atlas, in texture coordinates from the bottom left: a wooden crate
(0, 0, 32, 32), the ground's and the ramp's grey-green block (0, 32, 32, 32),
a red ball of diameter 26 (32, 0, 26, 26) and a yellow five-pointed star of
outer radius 28 and inner radius 12 around (96, 32) (64, 0, 64, 64), its first
point straight up. The star's collider in game.yaml is the same outline in
units (32 pixels a unit). Run it again after a change:
    python3 Tools/DataBuilder/Samples/physics2d/make-sprites.py
"""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
import pngfile  # noqa: E402

WIDTH, HEIGHT = 128, 64
CLEAR = (0, 0, 0, 0)


def star_points(cx, cy, outer, inner):
    """Ten corners, the first straight up, running clockwise."""
    points = []
    for i in range(10):
        angle = math.pi / 5 * i
        radius = outer if i % 2 == 0 else inner
        points.append((cx + radius * math.sin(angle), cy + radius * math.cos(angle)))
    return points


STAR = star_points(96, 32, 28, 12)


def inside(polygon, x, y):
    result = False
    for (x0, y0), (x1, y1) in zip(polygon, polygon[1:] + polygon[:1]):
        if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
            result = not result
    return result


def pixel(x, top):
    y = HEIGHT - 1 - top  # texture rows run from the bottom
    px, py = x + 0.5, y + 0.5
    if x < 32 and y < 32:  # crate: planks with a dark frame
        if x < 3 or x >= 29 or y < 3 or y >= 29 or abs(x - y) < 2:
            return (96, 56, 24, 255)
        return (176, 116, 56, 255) if (y // 6) % 2 == 0 else (160, 104, 48, 255)
    if x < 32:  # ground block
        return (88, 120, 88, 255) if y < 60 else (120, 160, 104, 255)
    if x < 64:  # ball
        if y < 26 and math.hypot(px - 45, py - 13) <= 13:
            return (208, 48, 40, 255) if math.hypot(px - 41, py - 17) > 4 else (248, 160, 150, 255)
        return CLEAR
    if inside(STAR, px, py):
        return (240, 200, 40, 255)
    return CLEAR


pngfile.write_png(os.path.join(HERE, "sprites.png"), WIDTH, HEIGHT, pixel)
if __name__ == "__main__" and "--points" in sys.argv:
    for x, y in star_points(0, 0, 28 / 32, 12 / 32):
        print("[%.7g, %.7g]" % (x, y))
