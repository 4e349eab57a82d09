#!/usr/bin/env python3
"""Writes strip.yaml: the hello sample's skinned strip, a mesh of 2 x 0.5
units along x from the origin in four quads (ten vertices), its positions in
stream 0 (which skinning rewrites) and its colours, orange at the root to sky
blue at the tip, in stream 1. Bone 0 sits at the origin and bone 1 at x = 1:
the first two columns follow bone 0, the middle one both halves, the last two
bone 1. Run it from this folder; it writes beside itself."""

import os
import struct

COLUMNS = 5
ROOT = (255, 128, 0)
TIP = (0, 200, 255)

positions, colours, weights = [], [], []
for i in range(COLUMNS):
    x = 0.5 * i
    t = i / (COLUMNS - 1)
    colour = tuple(round(a + (b - a) * t) for a, b in zip(ROOT, TIP)) + (255,)
    for y in (-0.25, 0.25):
        positions.append((x, y, 0.0))
        colours.append(colour)
        weights.append(([1, 0], [0, 0]) if x < 1 else ([0.5, 0.5], [0, 1]) if x == 1 else
                       ([1, 0], [1, 0]))
indices = []
for i in range(COLUMNS - 1):
    a, b, c, d = 2 * i, 2 * i + 2, 2 * i + 3, 2 * i + 1
    indices += [a, b, c, a, c, d]

stream0 = b"".join(struct.pack("<3f", *p) for p in positions)
stream1 = b"".join(bytes(c) for c in colours)
data = stream0 + bytes((16 - len(stream0) % 16) % 16) + stream1


def numbers(values, per_line, indent):
    lines = [", ".join(str(v) for v in values[k:k + per_line])
             for k in range(0, len(values), per_line)]
    return ("[" + (",\n" + " " * (indent + 1)).join(lines) + "]")


out = f"""# The hello sample's skinned strip, written by make-strip.py (run it again
# rather than editing this file).
files:
  - path: mainData
    objects:
      - class: Mesh
        id: stripMesh
        fields:
          m_Name: Strip
          m_SubMeshes:
            - firstByte: 0
              indexCount: {len(indices)}
              topology: 0
              firstVertex: 0
              vertexCount: {len(positions)}
              localAABB: {{m_Center: [1, 0, 0], m_Extent: [1, 0.25, 0]}}
          # Bone 0 at the origin, bone 1 at x = 1 (rows of the inverse matrices).
          m_BindPose:
            - [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]
            - [1, 0, 0, -1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]
          m_IsReadable: true
          m_IndexBuffer: {numbers(list(struct.pack("<%dH" % len(indices), *indices)), 24, 25)}
          # Per vertex: four weights, then four bone indices.
          m_Skin:
"""
for (w, b) in weights:
    out += f"            - [{w[0]}, {w[1]}, 0, 0, {b[0]}, {b[1]}, 0, 0]\n"
out += f"""          m_VertexData:
            m_CurrentChannels: 5
            m_VertexCount: {len(positions)}
            # Stream 0: position (3 floats); stream 1, from byte {len(stream0) + (16 - len(stream0) % 16) % 16}: colour (4 bytes).
            m_Channels:
              - [0, 0, 0, 3]
              - [0, 0, 0, 0]
              - [1, 0, 2, 4]
              - [0, 0, 0, 0]
              - [0, 0, 0, 0]
              - [0, 0, 0, 0]
              - [0, 0, 0, 0]
              - [0, 0, 0, 0]
            m_DataSize: {numbers(list(data), 16, 24)}
          m_LocalAABB: {{m_Center: [1, 0, 0], m_Extent: [1, 0.25, 0]}}
"""
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "strip.yaml"), "w") as f:
    f.write(out)
