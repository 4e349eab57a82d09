#!/usr/bin/env python3
"""Writes light-meshes.yaml: the deferred light pass's built-in light meshes
("icosphere.fbx", "icosahedron.fbx", "pyramid.fbx" at the built-in path IDs
10211 to 10213), positions and normals only. The spheres enclose the unit
sphere (every face at least 1 from the centre), the pyramid has its apex at
the origin and its base at z = 1 with corners (+-1, +-1), so that the pass's
scales make them enclose a light's range and a spot light's cone. Faces are
wound as the engine's meshes are (front faces seen from outside).

Usage: python3 make-light-meshes.py OUTPUT (a sample's description includes
the file it writes: ../hello/light-meshes.yaml for the hello sample)."""

import math
import struct
import sys


def normalize(v):
    length = math.sqrt(sum(c * c for c in v))
    return tuple(c / length for c in v)


def sub(a, b):
    return tuple(x - y for x, y in zip(a, b))


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def icosahedron():
    t = (1.0 + math.sqrt(5.0)) / 2.0
    points = [(-1, t, 0), (1, t, 0), (-1, -t, 0), (1, -t, 0), (0, -1, t), (0, 1, t),
              (0, -1, -t), (0, 1, -t), (t, 0, -1), (t, 0, 1), (-t, 0, -1), (-t, 0, 1)]
    faces = [(0, 11, 5), (0, 5, 1), (0, 1, 7), (0, 7, 10), (0, 10, 11), (1, 5, 9), (5, 11, 4),
             (11, 10, 2), (10, 7, 6), (7, 1, 8), (3, 9, 4), (3, 4, 2), (3, 2, 6), (3, 6, 8),
             (3, 8, 9), (4, 9, 5), (2, 4, 11), (6, 2, 10), (8, 6, 7), (9, 8, 1)]
    return [normalize(p) for p in points], faces


def subdivide(points, faces):
    points = list(points)
    middles = {}

    def middle(a, b):
        key = (min(a, b), max(a, b))
        if key not in middles:
            points.append(normalize(tuple((x + y) / 2 for x, y in zip(points[a], points[b]))))
            middles[key] = len(points) - 1
        return middles[key]

    result = []
    for a, b, c in faces:
        ab, bc, ca = middle(a, b), middle(b, c), middle(c, a)
        result += [(a, ab, ca), (b, bc, ab), (c, ca, bc), (ab, bc, ca)]
    return points, result


def enclosing(points, faces):
    """Scales the unit-sphere points so that every face plane is at least 1 away."""
    nearest = min(abs(dot(normalize(cross(sub(points[b], points[a]), sub(points[c], points[a]))),
                          points[a])) for a, b, c in faces)
    scale = 1.0 / nearest * 1.0001
    return [tuple(c * scale for c in p) for p in points]


def wound(points, faces, inside):
    """Front faces as the engine draws them: (v1 - v0) x (v2 - v0) points outwards."""
    result = []
    for a, b, c in faces:
        centre = tuple((points[a][i] + points[b][i] + points[c][i]) / 3 - inside[i] for i in range(3))
        n = cross(sub(points[b], points[a]), sub(points[c], points[a]))
        result.append((a, b, c) if dot(n, centre) > 0 else (a, c, b))
    return result


def mesh(name, path_id, points, faces, normals):
    vertex_bytes = b''.join(struct.pack('<6f', *p, *n) for p, n in zip(points, normals))
    index_bytes = b''.join(struct.pack('<3H', *f) for f in faces)
    low = [min(p[i] for p in points) for i in range(3)]
    high = [max(p[i] for p in points) for i in range(3)]
    centre = [round((l + h) / 2, 6) + 0.0 for l, h in zip(low, high)]
    extent = [round((h - l) / 2, 6) for l, h in zip(low, high)]
    aabb = '{m_Center: [%s], m_Extent: [%s]}' % (', '.join('%g' % c for c in centre),
                                                 ', '.join('%g' % e for e in extent))

    def byte_list(data, indent):
        rows = [', '.join(str(b) for b in data[i:i + 24]) for i in range(0, len(data), 24)]
        return ('[' + (',\n' + ' ' * indent).join(rows) + ']')

    return f'''      - class: Mesh
        pathID: {path_id}
        fields:
          m_Name: {name}
          m_SubMeshes:
            - firstByte: 0
              indexCount: {len(faces) * 3}
              topology: 0
              firstVertex: 0
              vertexCount: {len(points)}
              localAABB: {aabb}
          m_IsReadable: true
          m_IndexBuffer: {byte_list(index_bytes, 26)}
          m_VertexData:
            m_CurrentChannels: 3
            m_VertexCount: {len(points)}
            # Stream 0: position (3 floats) at 0, normal (3 floats) at 12.
            m_Channels:
              - [0, 0, 0, 3]
              - [0, 12, 0, 3]
              - [0, 0, 0, 0]
              - [0, 0, 0, 0]
              - [0, 0, 0, 0]
              - [0, 0, 0, 0]
              - [0, 0, 0, 0]
              - [0, 0, 0, 0]
            m_DataSize: {byte_list(vertex_bytes, 25)}
          m_LocalAABB: {aabb}
'''


def main():
    objects = []
    points, faces = icosahedron()
    sphere_points, sphere_faces = subdivide(*subdivide(points, faces))
    for name, path_id, (p, f) in [('icosphere', 10211, (sphere_points, sphere_faces)),
                                  ('icosahedron', 10212, (points, faces))]:
        scaled = enclosing(p, f)
        objects.append(mesh(name, path_id, scaled, wound(scaled, f, (0, 0, 0)),
                            [normalize(q) for q in scaled]))
    apex = (0.0, 0.0, 0.0)
    base = [(-1.0, -1.0, 1.0), (1.0, -1.0, 1.0), (1.0, 1.0, 1.0), (-1.0, 1.0, 1.0)]
    pyramid = [apex] + base
    pyramid_faces = [(0, 1, 2), (0, 2, 3), (0, 3, 4), (0, 4, 1), (1, 2, 3), (1, 3, 4)]
    objects.append(mesh('pyramid', 10213, pyramid, wound(pyramid, pyramid_faces, (0, 0, 0.5)),
                        [normalize(p) if p != apex else (0.0, 0.0, -1.0) for p in pyramid]))
    with open(sys.argv[1], 'w') as out:
        out.write('# The deferred light pass\'s light meshes in the built-in resources, written\n'
                  '# by ../BuiltinMeshes/make-light-meshes.py (run it again rather than\n'
                  '# editing this file).\n'
                  'files:\n'
                  '  - path: library/tavix default resources\n'
                  '    file: tavix default resources\n'
                  '    objects:\n')
        out.write(''.join(objects))


main()
