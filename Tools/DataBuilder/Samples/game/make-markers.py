#!/usr/bin/env python3
"""Draws the level list's player marker pictures into marker.png, 256 x 64,
and writes markers.yaml, the markers of the list's spots (standard library
only).

Four slots from the left, 64 apart, each picture in its slot's bottom left
corner at the size the list shows it (so that it is copied pixel for pixel):
the player's avatar (48 x 48, a white figure, head and shoulders, on a blue
disc), the marker's frame (56 x 56, a white ring with a dark edge, clear
inside), its pointer (24 x 24, a white tail with a dark edge, hanging from
its top left corner towards the bottom right) and the picture of nobody in
particular (the figure on a grey disc), which a marker shows until it is
given a user with a picture. Edges are smoothed by 4 x 4 samples a pixel;
the sprites of markers.yaml cut the pictures by those places (rows counted
from the bottom).

markers.yaml holds the texture and its sprites, the avatar's picture (the
avatar catalogue's "Avatar0", a resource under "UserPictures/"), the player's
marker prefab and, in every spot of the list's rows, the two markers of a
friend standing there: A over the spot's top left corner, its pointer
turned about the vertical (hanging to the left), and B over the top right,
its pointer as drawn. A spot in the left half of its row uses A, the others
B. The player's marker takes the place of the one in use, its pointer the
mirror image of that one's, so that it points at the spot. The spots
themselves, in list.yaml, name their markers by the ids written here. Run it
again after a change:
    python3 Tools/DataBuilder/Samples/game/make-markers.py
"""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
import pngfile  # noqa: E402

WIDTH, HEIGHT = 256, 64
SLOT = 64
# Each picture is drawn at the size the list shows it, so that it is copied
# pixel for pixel.
AVATAR = 48
FRAME = 56
POINTER = 24
SAMPLES = 4
CLEAR = (0, 0, 0, 0)
WHITE = (255, 255, 255)
DARK = (40, 40, 50)
SKY = (70, 130, 210)
GREY = (150, 150, 160)


def figure(background):
    """A picture of a white figure, head and shoulders, on a disc of the
    background: its colour at (x, y), y down from the top; None outside."""
    def colour(x, y):
        c = AVATAR / 2
        if math.hypot(x - c, y - c) >= c:
            return None
        head = math.hypot(x - c, y - 18) < 8
        shoulders = y >= 30 and math.hypot(x - c, y - 46) < 16.5
        return WHITE if head or shoulders else background
    return colour


def frame(x, y):
    d = math.hypot(x - FRAME / 2, y - FRAME / 2)
    if 22.5 <= d < 26.5:
        return WHITE
    if 26.5 <= d < 28:
        return DARK
    return None


TAIL = [(0.0, 0.0), (19.0, 0.0), (21.5, 23.0)]  # clockwise on the screen


def inside_tail(x, y, inset):
    """Whether (x, y) lies in the tail's triangle at least inset from each of its edges."""
    for (ax, ay), (bx, by) in zip(TAIL, TAIL[1:] + TAIL[:1]):
        ex, ey = bx - ax, by - ay
        # Inside lies to the right of each edge, y pointing down.
        if (ex * (y - ay) - ey * (x - ax)) / math.hypot(ex, ey) < inset:
            return False
    return True


def pointer(x, y):
    if inside_tail(x, y, 2):
        return WHITE
    if inside_tail(x, y, 0):
        return DARK
    return None


# The pictures by slot, each in its slot's bottom left corner.
PICTURES = [(0, figure(SKY), AVATAR), (1, frame, FRAME), (2, pointer, POINTER),
            (3, figure(GREY), AVATAR)]


def slot_colour(x, y):
    """The colour of the point (x, y) of the picture, y down from the top."""
    slot = int(x // SLOT)
    sx = x - slot * SLOT
    for index, draw, size in PICTURES:
        if slot == index and sx < size and y >= HEIGHT - size:
            return draw(sx, y - (HEIGHT - size))
    return None


def pixel(x, y):
    total = [0.0, 0.0, 0.0]
    covered = 0
    for i in range(SAMPLES):
        for j in range(SAMPLES):
            colour = slot_colour(x + (i + 0.5) / SAMPLES, y + (j + 0.5) / SAMPLES)
            if colour is not None:
                covered += 1
                for k in range(3):
                    total[k] += colour[k]
    if covered == 0:
        return CLEAR
    return tuple(round(t / covered) for t in total) + (round(255 * covered / SAMPLES ** 2),)


# The sprites of marker.png: (id, name, x, y from the bottom, size).
SPRITES = [("markerAvatarSprite", "Avatar0", 0, 0, AVATAR),
           ("markerFrameSprite", "Marker Frame", SLOT, 0, FRAME),
           ("markerPointerSprite", "Marker Pointer", 2 * SLOT, 0, POINTER),
           ("markerNobodySprite", "Nobody", 3 * SLOT, 0, AVATAR)]
UNITS = 32
# The rows of the list (list.yaml's ids) and their spot counts.
ROWS = [("listFirstRow", 3), ("listRowA", 4), ("listRowB", 3)]
# A marker's place from its spot's centre and its parts: (name, sprite, size,
# pivot, place from the marker's centre), drawn in this order.
PLACES = {"A": (-42, 50), "B": (42, 50)}
MARKER_SIZE = FRAME
PARTS = [("Pointer", "markerPointerSprite", POINTER, (0, 1), (0, -20)),
         ("Avatar", "markerNobodySprite", AVATAR, (0.5, 0.5), (0, 0)),
         ("Frame", "markerFrameSprite", FRAME, (0.5, 0.5), (0, 0))]
# The rotation of a pointer turned about the vertical (180 degrees).
TURNED = [0, 1, 0, 0]

HEAD = """# Generated by make-markers.py: the level list's player marker, the
# markers of friends in its spots, and their pictures (marker.png).
files:
  - path: sharedassets0.assets
    objects:
      - {class: MonoScript, id: userPictureScript, fields: {m_Name: UserPictureView, m_ClassName: UserPictureView, m_Namespace: Game.Online, m_AssemblyName: Game.Online.dll}}
      - class: Texture2D
        id: markerPictures
        fields:
          m_Name: Marker Pictures
          m_Width: %d
          m_Height: %d
          m_CompleteImageSize: %d
          m_TextureFormat: 4
          m_MipMap: false
          m_IsReadable: true
          m_ImageCount: 1
          m_TextureDimension: 2
          m_TextureSettings: {m_FilterMode: 0, m_Aniso: 1, m_MipBias: 0, m_WrapMode: 1}
          image data: {png: marker.png}
""" % (WIDTH, HEIGHT, WIDTH * HEIGHT * 4)

SPRITE = """      - class: Sprite
        id: {id}
        fields:
          m_Name: {name}
          m_Rect: [{x}, {y}, {size}, {size}]
          m_PixelsToUnits: {units}
          m_RD:
            texture: markerPictures
            vertices:
              - pos: [-{half}, {half}, 0]
              - pos: [{half}, {half}, 0]
              - pos: [-{half}, -{half}, 0]
              - pos: [{half}, -{half}, 0]
            indices: [0, 1, 2, 2, 1, 3]
            textureRect: [{x}, {y}, {size}, {size}]
            uvTransform: [{units}, {cx}, {units}, {cy}]
"""


def number(value):
    return ("%g" % value)


def rect(id, object, father, children, pivot, place, size, rotation=None):
    fields = "m_GameObject: %s" % object
    if father:
        fields += ", m_Father: %s" % father
    if children:
        fields += ", m_Children: [%s]" % ", ".join(children)
    if rotation:
        fields += ", m_LocalRotation: [%s]" % ", ".join(map(number, rotation))
    fields += (", m_AnchorMin: [0.5, 0.5], m_AnchorMax: [0.5, 0.5], m_Pivot: [%s, %s], "
               "m_AnchoredPosition: [%s, %s], m_SizeDelta: [%s, %s]" %
               tuple(map(number, pivot + place + (size, size))))
    return "      - {class: RectTransform, id: %s, fields: {%s}}\n" % (id, fields)


def marker(id, name, father, place, turned, comment):
    """A marker: a view over its pointer, avatar and frame pictures, hidden
    until a user is shown."""
    lines = "      # %s\n" % comment
    parts = ["%s%s" % (id, part[0]) for part in PARTS]
    lines += ("      - {class: GameObject, id: %s, fields: {m_Name: %s, m_IsActive: false, "
              "m_Component: [{first: 224, second: %sRect}, {first: 114, second: %sView}]}}\n" %
              (id, name, id, id))
    lines += rect(id + "Rect", id, father, [p + "Rect" for p in parts], (0.5, 0.5), place,
                  MARKER_SIZE)
    lines += ("      - {class: MonoBehaviour, id: %sView, fields: {m_GameObject: %s, "
              "m_Enabled: 1, m_Script: userPictureScript, AvatarImage: %sAvatarImage, "
              "DefaultSprite: markerNobodySprite, FrameImage: %sFrameImage, "
              "Pointer: %sPointerImage}}\n" % (id, id, id, id, id))
    for (part, sprite, size, pivot, at), object in zip(PARTS, parts):
        lines += ("      - {class: GameObject, id: %s, fields: {m_Name: %s, m_IsActive: true, "
                  "m_Component: [{first: 224, second: %sRect}, {first: 222, second: %sRenderer}, "
                  "{first: 114, second: %sImage}]}}\n" % (object, part, object, object, object))
        lines += rect(object + "Rect", object, id + "Rect", [], pivot, at, size,
                      TURNED if part == "Pointer" and turned else None)
        lines += ("      - {class: CanvasRenderer, id: %sRenderer, fields: {m_GameObject: %s}}\n" %
                  (object, object))
        lines += ("      - {class: MonoBehaviour, id: %sImage, fields: {m_GameObject: %s, "
                  "m_Enabled: 1, m_Script: imageScript, m_Color: [1, 1, 1, 1], m_Sprite: %s}}\n" %
                  (object, object, sprite))
    return lines


def description():
    text = HEAD
    for id, name, x, y, size in SPRITES:
        text += SPRITE.format(id=id, name=name, x=x, y=y, size=size, units=UNITS,
                              half=number(size / 2 / UNITS), cx=number(x + size / 2),
                              cy=number(y + size / 2))
    text += marker("listPlayerMarker", "PlayerMarker", None, (0, 0), False,
                   "The player's marker, the list's decorations 1 and 2: placed where a "
                   "spot's marker in use was.")
    for row, count in ROWS:
        for offset in range(count):
            spot = "%sSpot%d" % (row, offset)
            for kind, place in PLACES.items():
                text += marker("%sMarker%s" % (spot, kind), "Marker" + kind, spot + "Rect", place,
                               kind == "A", "%s's marker %s." % (spot, kind))
    return text


pngfile.write_png(os.path.join(HERE, "marker.png"), WIDTH, HEIGHT, pixel)
with open(os.path.join(HERE, "markers.yaml"), "w") as f:
    f.write(description())
