#!/usr/bin/env python3
"""Draws the game sample's board pictures into tiles.png, 256 x 256 (standard
library only).

Along the bottom, 32 apart, the five pieces (red, green, blue, yellow and
purple), a spare white one, the cross booster's piece (red with a white
cross) and the collectible chest (brown, a gold band with a dark lock): each
28 x 28, a square of its colour in a 2-pixel edge of a darker
shade. Above them, at (0, 32) and (32, 32) from the bottom, the special
pieces that fours and fives leave: the line piece (white with a dark bar
across) and the colour piece (white with a dark ring). Above those, at
(0, 64), the 32 x 32 dark cell. The
content's sprites cut them by those places (rows counted from the bottom).
Run it again after a change:
    python3 Tools/DataBuilder/Samples/game/make-tiles.py
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
import pngfile  # noqa: E402

SIZE = 256
TILE = 28
EDGE = 2
CLEAR = (0, 0, 0, 0)
CELL = (40, 44, 52, 255)
# (fill, edge, mark) of each piece from the left.
PIECES = [
    ((220, 60, 60), (120, 20, 20), None),
    ((60, 180, 80), (20, 90, 30), None),
    ((70, 110, 230), (25, 45, 130), None),
    ((240, 200, 60), (140, 100, 10), None),
    ((180, 90, 220), (90, 30, 120), None),
    ((240, 240, 240), (150, 150, 150), None),
    ((220, 60, 60), (120, 20, 20), "cross"),
    ((150, 95, 40), (80, 45, 15), "chest"),
]
# The second row's pieces.
SPECIALS = [
    ((240, 240, 240), (150, 150, 150), "bar"),
    ((240, 240, 240), (150, 150, 150), "ring"),
]
MARK = (40, 40, 40)
BAR_HALF_HEIGHT = 3
RING_RADII = (5, 9)
CROSS = (255, 255, 255)
CROSS_HALF_WIDTH = 2
BAND = (240, 200, 60)
BAND_ROWS = (11, 17)  # from the top, the last one not included
LOCK = (60, 35, 10)
LOCK_HALF_WIDTH = 2


def piece_pixel(index, x, y, pieces=PIECES):
    fill, edge, mark = pieces[index]
    if x < EDGE or y < EDGE or x >= TILE - EDGE or y >= TILE - EDGE:
        return edge + (255,)
    centre = TILE / 2
    if mark == "cross" and (abs(x + 0.5 - centre) <= CROSS_HALF_WIDTH or
                            abs(y + 0.5 - centre) <= CROSS_HALF_WIDTH):
        return CROSS + (255,)
    if mark == "chest" and BAND_ROWS[0] <= y < BAND_ROWS[1]:
        if abs(x + 0.5 - centre) <= LOCK_HALF_WIDTH and y >= BAND_ROWS[0] + 1:
            return LOCK + (255,)
        return BAND + (255,)
    if mark == "bar" and abs(y + 0.5 - centre) <= BAR_HALF_HEIGHT:
        return MARK + (255,)
    distance = ((x + 0.5 - centre) ** 2 + (y + 0.5 - centre) ** 2) ** 0.5
    if mark == "ring" and RING_RADII[0] <= distance <= RING_RADII[1]:
        return MARK + (255,)
    return fill + (255,)


def pixel(x, column_top):
    y = SIZE - 1 - column_top  # from the bottom
    if y < TILE and x % 32 < TILE and x // 32 < len(PIECES):
        return piece_pixel(x // 32, x % 32, TILE - 1 - y)
    if 32 <= y < 32 + TILE and x % 32 < TILE and x // 32 < len(SPECIALS):
        return piece_pixel(x // 32, x % 32, TILE - 1 - (y - 32), SPECIALS)
    if 64 <= y < 96 and x < 32:
        return CELL
    return CLEAR


pngfile.write_png(os.path.join(HERE, "tiles.png"), SIZE, SIZE, pixel)
