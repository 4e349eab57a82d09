#!/usr/bin/env python3
"""Writes the terrain sample's generated parts beside this script: terrain.yaml
(the terrain data: a 65 x 65 heightmap from a formula with each patch's error
and height range, two texture layers and their control texture, and two trees
of one mesh-tree prefab standing on the ground, with the prefab, its mesh and
material), the pictures it names (grass.png, rock.png, control.png) and the
sample's terrain shaders (the first and add passes of material type 1,
"Diffuse", which the distant base map draws with, the three detail shaders,
and the trees' three: the mesh tree's, its imposter variant and the
billboard tree shader).

    python3 Tools/DataBuilder/Samples/terrain/terrain.py
"""

import math
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
from pngfile import write_png  # noqa: E402

LEVELS = 2
SIDE = (16 << LEVELS) + 1  # samples along x and z
SCALE = (0.5, 8.0, 0.5)  # metres per sample along x and z; the height range
MAX_HEIGHT = 32766
CONTROL = 64  # control texture side


def height(u, v):
    """The ground height at (u, v) of 0..1 across the terrain, 0..1 of the range."""
    ridge = (0.5 + 0.5 * math.sin(3.0 * u + 1.0)) * (0.6 + 0.4 * math.cos(2.5 * v))
    ripple = 0.08 * math.sin(9.0 * u) * math.sin(7.0 * v)
    return min(max(0.15 + 0.55 * ridge + ripple, 0.0), 1.0)


def sample(x, z):
    return int(round(height(x / (SIDE - 1), z / (SIDE - 1)) * MAX_HEIGHT))


HEIGHTS = [[sample(x, z) for z in range(SIDE)] for x in range(SIDE)]


def patch_error(px, pz, level):
    """The largest height difference (in metres) between the samples of a patch
    and the patch drawn at its level: 17 x 17 vertices, every 2^level-th sample,
    triangles split as the patch strips split them (bilinear is close enough
    for a bound, and the finer patches' errors are folded in by the caller)."""
    step = 1 << level
    x0, z0 = px * 16 * step, pz * 16 * step
    worst = 0.0
    for x in range(x0, x0 + 16 * step + 1):
        for z in range(z0, z0 + 16 * step + 1):
            gx, gz = (x - x0) / step, (z - z0) / step
            ix, iz = min(int(gx), 15), min(int(gz), 15)
            fx, fz = gx - ix, gz - iz
            ax, az = x0 + ix * step, z0 + iz * step
            h00 = HEIGHTS[ax][az]
            h10 = HEIGHTS[ax + step][az]
            h01 = HEIGHTS[ax][az + step]
            h11 = HEIGHTS[ax + step][az + step]
            drawn = (h00 * (1 - fx) * (1 - fz) + h10 * fx * (1 - fz) + h01 * (1 - fx) * fz +
                     h11 * fx * fz)
            worst = max(worst, abs(drawn - HEIGHTS[x][z]))
    return worst / MAX_HEIGHT * SCALE[1]


def patches():
    """(errors, min/max pairs) of every patch: levels 0 up, rows of z, then x."""
    errors, ranges = [], []
    finer = {}
    for level in range(LEVELS + 1):
        count = 1 << (LEVELS - level)
        span = 16 << level
        for pz in range(count):
            for px in range(count):
                error = 0.0 if level == 0 else patch_error(px, pz, level)
                if level > 0:
                    for cx, cz in ((2 * px, 2 * pz), (2 * px + 1, 2 * pz), (2 * px, 2 * pz + 1),
                                   (2 * px + 1, 2 * pz + 1)):
                        error = max(error, finer[(level - 1, cx, cz)])
                finer[(level, px, pz)] = error
                values = [HEIGHTS[x][z] for x in range(px * span, (px + 1) * span + 1)
                          for z in range(pz * span, (pz + 1) * span + 1)]
                errors.append(error)
                ranges += [min(values) / MAX_HEIGHT, max(values) / MAX_HEIGHT]
    return errors, ranges


def noise(x, y, seed):
    n = (x * 374761393 + y * 668265263 + seed * 982451653) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return (n & 0xFF) / 255.0


def grass(x, y):
    t = noise(x, y, 1)
    return (int(60 + 40 * t), int(120 + 60 * t), int(40 + 20 * t), 255)


def rock(x, y):
    t = noise(x, y, 2)
    g = int(110 + 60 * t)
    return (g, int(g * 0.95), int(g * 0.9), 255)


def control(x, y):
    """Rock where the ground is high or steep, grass elsewhere (row 0 at the top)."""
    u, v = x / (CONTROL - 1), 1.0 - y / (CONTROL - 1)
    d = 1.0 / (CONTROL - 1)
    slope = math.hypot(height(min(u + d, 1), v) - height(max(u - d, 0), v),
                       height(u, min(v + d, 1)) - height(u, max(v - d, 0))) * SCALE[1] / (
                           2 * d * (SIDE - 1) * SCALE[0])
    w = min(max((height(u, v) - 0.55) * 5.0 + (slope - 0.35) * 2.0, 0.0), 1.0)
    rock_weight = int(round(255 * w))
    return (255 - rock_weight, rock_weight, 0, 0)


def numbers(values, per_line, form):
    lines = []
    for i in range(0, len(values), per_line):
        lines.append("            " + ", ".join(form(v) for v in values[i:i + per_line]) + ",")
    lines[-1] = lines[-1][:-1]
    return "\n".join(lines)


# The ground's light: the main directional light's colour times the cosine to
# the normal, over a constant ambient.
LIGHT = "vec3(0.35) + _LightColor0.rgb * max(dot(normalize(NORMAL), _WorldSpaceLightPos0.xyz), 0.0)"

SPLAT_UNIFORMS = """uniform sampler2D _Control;
uniform sampler2D _Splat0;
uniform sampler2D _Splat1;
uniform sampler2D _Splat2;
uniform sampler2D _Splat3;
uniform highp vec4 _Splat0_ST;
uniform highp vec4 _Splat1_ST;
uniform highp vec4 _Splat2_ST;
uniform highp vec4 _Splat3_ST;"""

SPLAT_COLOUR = """mediump vec4 c = TEX(_Control, UV);
    mediump vec3 albedo = c.r * TEX(_Splat0, UV * _Splat0_ST.xy + _Splat0_ST.zw).rgb
        + c.g * TEX(_Splat1, UV * _Splat1_ST.xy + _Splat1_ST.zw).rgb
        + c.b * TEX(_Splat2, UV * _Splat2_ST.xy + _Splat2_ST.zw).rgb
        + c.a * TEX(_Splat3, UV * _Splat3_ST.xy + _Splat3_ST.zw).rgb;"""

MAIN_UNIFORMS = """uniform sampler2D _MainTex;
uniform highp vec4 _MainTex_ST;
uniform mediump vec4 _Color;"""

MAIN_COLOUR = """mediump vec3 albedo = TEX(_MainTex, UV * _MainTex_ST.xy + _MainTex_ST.zw).rgb * _Color.rgb;"""


def program(uniforms, colour):
    """The GLES and GLES3 programs of a lit pass over position, normal and uv."""
    gles = f"""#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute mediump vec3 _glesNormal;
attribute highp vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
varying mediump vec3 xlv_NORMAL;
varying highp vec2 xlv_TEXCOORD0;
void main() {{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_NORMAL = (_Object2World * vec4(_glesNormal, 0.0)).xyz;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
}}
#endif
#ifdef FRAGMENT
{uniforms}
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
varying mediump vec3 xlv_NORMAL;
varying highp vec2 xlv_TEXCOORD0;
void main() {{
    {colour}
    gl_FragColor = vec4(albedo * ({LIGHT}), 1.0);
}}
#endif
""".replace("TEX(", "texture2D(").replace("UV", "xlv_TEXCOORD0").replace("NORMAL)", "xlv_NORMAL)")
    gles3 = f"""#ifdef VERTEX
#version 300 es
in highp vec4 in_POSITION0;
in mediump vec3 in_NORMAL0;
in highp vec4 in_TEXCOORD0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
out mediump vec3 vs_NORMAL;
out highp vec2 vs_TEXCOORD0;
void main() {{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_NORMAL = (_Object2World * vec4(in_NORMAL0, 0.0)).xyz;
    vs_TEXCOORD0 = in_TEXCOORD0.xy;
}}
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
{uniforms}
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
in mediump vec3 vs_NORMAL;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
void main() {{
    {colour}
    SV_Target0 = vec4(albedo * ({LIGHT}), 1.0);
}}
#endif
""".replace("TEX(", "texture(").replace("UV", "vs_TEXCOORD0").replace("NORMAL)", "vs_NORMAL)")
    binds = """Bind "vertex" Vertex
                    Bind "normal" Normal
                    Bind "texcoord" TexCoord0"""
    return f"""            Program "vp" {{
                SubProgram "gles " {{
                    {binds}
                    "!!GLES
{gles}"
                }}
                SubProgram "gles3 " {{
                    {binds}
                    "!!GLES3
{gles3}"
                }}
            }}
            Program "fp" {{
                SubProgram "gles " {{ "!!GLES" }}
                SubProgram "gles3 " {{ "!!GLES3" }}
            }}"""


SPLAT_PROPERTIES = """        _Control ("Control", 2D) = "black" {}
        _Splat0 ("Layer 0", 2D) = "white" {}
        _Splat1 ("Layer 1", 2D) = "white" {}
        _Splat2 ("Layer 2", 2D) = "white" {}
        _Splat3 ("Layer 3", 2D) = "white" {}
        _MainTex ("Base map", 2D) = "white" {}
        _Color ("Colour", Color) = (1, 1, 1, 1)"""


def shader(comment, name, properties, tags, state, uniforms, colour, tail):
    return f"""// Generated by terrain.py beside it: do not edit.
// {comment}
Shader "{name}" {{
    Properties {{
{properties}
    }}
    SubShader {{
        Tags {{ {tags} }}
        Pass {{
            Tags {{ "LightMode"="ForwardBase" }}
{state}{program(uniforms, colour)}
        }}
    }}
{tail}}}
"""


def write_shaders():
    first = shader("The ground's first pass: four layers blended by the control texture, lit.",
                   "Nature/Terrain/Diffuse", SPLAT_PROPERTIES,
                   '"SplatCount"="4" "Queue"="Geometry-100" "RenderType"="Opaque"', "",
                   SPLAT_UNIFORMS, SPLAT_COLOUR,
                   '    Dependency "AddPassShader" = "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass"\n'
                   '    Dependency "BaseMapShader" = "Diffuse"\n')
    add = shader("The ground's further passes: four more layers each, added.",
                 "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass", SPLAT_PROPERTIES,
                 '"SplatCount"="4" "Queue"="Geometry-99" "IgnoreProjector"="True" "RenderType"="Opaque"',
                 "            ZWrite Off\n            Blend One One\n", SPLAT_UNIFORMS, SPLAT_COLOUR,
                 "    Fallback Off\n")
    diffuse = shader("A lit texture times a colour: the distant ground's base map and the fallbacks.",
                     "Diffuse", """        _MainTex ("Base", 2D) = "white" {}
        _Color ("Colour", Color) = (1, 1, 1, 1)""", '"RenderType"="Opaque"', "", MAIN_UNIFORMS,
                     MAIN_COLOUR, "    Fallback Off\n")
    files = [("TerrainDiffuse.shader", first), ("TerrainDiffuseAddPass.shader", add),
             ("Diffuse.shader", diffuse)]
    # The sample places no details: the detail renderer's three shaders are the
    # lit texture, under their names.
    for file, name in (("DetailBillboard.shader",
                        "Hidden/TerrainEngine/Details/BillboardWavingDoublePass"),
                       ("DetailVertexLit.shader", "Hidden/TerrainEngine/Details/Vertexlit"),
                       ("DetailGrass.shader", "Hidden/TerrainEngine/Details/WavingDoublePass")):
        files.append((file, shader("What the terrain's details would draw with (the sample has none).",
                                   name, """        _MainTex ("Base", 2D) = "white" {}
        _Color ("Colour", Color) = (1, 1, 1, 1)
        _Cutoff ("Cutoff", Float) = 0.5""", '"RenderType"="Opaque"', "", MAIN_UNIFORMS,
                                   MAIN_COLOUR, "    Fallback Off\n")))
    files += tree_shaders()
    for file, text in files:
        with open(os.path.join(HERE, file), "w") as f:
            f.write(text)


# The trees: a brown trunk and an eight-sided green cone, 5 m high, 3 m across.
TREE_HEIGHT = 5.0
CROWN_RADIUS = 1.5
# (x, z) in metres on the terrain: one near the camera, one far up the hill.
TREES = [(12.0, 5.0), (22.0, 29.0)]


def ground(x, z):
    """The heightmap's height fraction at (x, z) metres, bilinear between samples
    (the tree's normalised y)."""
    gx, gz = x / SCALE[0], z / SCALE[2]
    ix, iz = min(int(gx), SIDE - 2), min(int(gz), SIDE - 2)
    fx, fz = gx - ix, gz - iz
    h = (HEIGHTS[ix][iz] * (1 - fx) * (1 - fz) + HEIGHTS[ix + 1][iz] * fx * (1 - fz) +
         HEIGHTS[ix][iz + 1] * (1 - fx) * fz + HEIGHTS[ix + 1][iz + 1] * fx * fz)
    return h / MAX_HEIGHT


def tree_mesh():
    """Flat-shaded triangles: (position, normal, colour) per vertex, and indices."""
    vertices, indices = [], []

    def face(points, colour):
        a, b, c = points[0], points[1], points[2]
        u = [b[i] - a[i] for i in range(3)]
        v = [c[i] - a[i] for i in range(3)]
        n = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]]
        length = math.sqrt(sum(k * k for k in n))
        n = [k / length for k in n]
        first = len(vertices)
        for p in points:
            vertices.append((p, n, colour))
        for k in range(1, len(points) - 1):
            indices.extend([first, first + k, first + k + 1])

    trunk, bark = 0.15, (110, 75, 40, 255)
    corners = [(-trunk, -trunk), (trunk, -trunk), (trunk, trunk), (-trunk, trunk)]
    for k in range(4):
        (x0, z0), (x1, z1) = corners[k], corners[(k + 1) % 4]
        face([(x0, 0.0, z0), (x0, 1.5, z0), (x1, 1.5, z1), (x1, 0.0, z1)], bark)
    leaves, sides = (50, 120, 45, 255), 8
    rim = [(CROWN_RADIUS * math.cos(2 * math.pi * k / sides), 1.0,
            CROWN_RADIUS * math.sin(2 * math.pi * k / sides)) for k in range(sides)]
    top = (0.0, TREE_HEIGHT, 0.0)
    for k in range(sides):
        face([rim[k], top, rim[(k + 1) % sides]], leaves)
    face(list(reversed(rim)), (40, 95, 35, 255))
    return vertices, indices


def tree_yaml():
    vertices, indices = tree_mesh()
    data = b"".join(struct.pack("<6f4B", *p, *n, *c) for p, n, c in vertices)
    index_bytes = b"".join(struct.pack("<H", i) for i in indices)
    box = f"{{m_Center: [0, {TREE_HEIGHT / 2}, 0], m_Extent: [{CROWN_RADIUS}, {TREE_HEIGHT / 2}, {CROWN_RADIUS}]}}"
    instances = "\n".join(
        f"              - {{position: [{x / (SCALE[0] * (SIDE - 1)):.6f}, {ground(x, z):.6f}, "
        f"{z / (SCALE[2] * (SIDE - 1)):.6f}], widthScale: 1, heightScale: 1, rotation: 0, "
        f"color: {{rgba: 4294967295}}, lightmapColor: {{rgba: 4294967295}}, index: 0}}"
        for x, z in TREES)
    return f"""          m_DetailDatabase:
            m_TreePrototypes:
              - {{prefab: treePrefab, bendFactor: 1}}
            m_TreeInstances:
{instances}
      # The trees' prefab, kept inactive in the asset file.
      - class: GameObject
        id: treePrefab
        fields:
          m_Name: Sample Tree
          m_IsActive: false
          m_Component:
            - {{first: 4, second: treeTransform}}
            - {{first: 33, second: treeFilter}}
            - {{first: 23, second: treeRenderer}}
      - class: Transform
        id: treeTransform
        fields:
          m_GameObject: treePrefab
      - class: MeshFilter
        id: treeFilter
        fields:
          m_GameObject: treePrefab
          m_Mesh: treeMesh
      - class: MeshRenderer
        id: treeRenderer
        fields:
          m_GameObject: treePrefab
          m_Enabled: true
          m_Materials: [treeMaterial]
      - class: Material
        id: treeMaterial
        fields:
          m_Name: Sample Tree Leaves
          m_Shader: treeShader
          m_SavedProperties:
            m_Colors:
              - first: {{name: _Color}}
                second: [1, 1, 1, 1]
      - class: Mesh
        id: treeMesh
        fields:
          m_Name: Sample Tree
          m_SubMeshes:
            - firstByte: 0
              indexCount: {len(indices)}
              topology: 0
              firstVertex: 0
              vertexCount: {len(vertices)}
              localAABB: {box}
          m_IsReadable: true
          m_IndexBuffer: [
{numbers(list(index_bytes), 24, str)}
          ]
          m_VertexData:
            m_CurrentChannels: 7
            m_VertexCount: {len(vertices)}
            # Stream 0: position (3 floats) at 0, normal (3 floats) at 12,
            # colour (4 bytes) at 24.
            m_Channels:
              - [0, 0, 0, 3]
              - [0, 12, 0, 3]
              - [0, 24, 2, 4]
              - [0, 0, 0, 0]
              - [0, 0, 0, 0]
              - [0, 0, 0, 0]
              - [0, 0, 0, 0]
              - [0, 0, 0, 0]
            m_DataSize: [
{numbers(list(data), 28, str)}
            ]
          m_LocalAABB: {box}
"""


# The trees' light: an ambient term and the first tree light (the terrain's
# first directional light) by the cosine to the normal.
TREE_LIGHT = ("vec3(0.4) + _TerrainTreeLightColors0.rgb * "
              "max(dot(normalize(NORMAL), _TerrainTreeLightDirections0.xyz), 0.0)")


def glsl(attributes, uniforms, vertex, varyings, fragment):
    """The GLES and GLES3 subprograms of one pass. Attributes are (name, GLES
    attribute, GLES3 input, bind channel, bind name) rows; in the bodies
    IN_<name> reads an attribute, OUT_<name> / VAR_<name> the varyings, and
    TEX( samples a texture."""
    def text(three):
        lines = []
        if three:
            lines.append("#version 300 es")
        for name, gles, gles3, _, _ in attributes:
            lines.append(f"{'in' if three else 'attribute'} highp vec4 {gles3 if three else gles};")
        lines += ["uniform highp mat4 glstate_matrix_mvp;", uniforms]
        for kind, name in varyings:
            lines.append(f"{'out' if three else 'varying'} {kind} vs_{name};")
        lines.append(f"void main() {{\n{vertex}\n}}")
        body = "\n".join(lines)
        for name, gles, gles3, _, _ in attributes:
            body = body.replace(f"IN_{name}", gles3 if three else gles)
        frag = ["#version 300 es", "precision mediump float;"] if three else []
        frag.append(uniforms)
        for kind, name in varyings:
            frag.append(f"{'in' if three else 'varying'} {kind} vs_{name};")
        if three:
            frag.append("layout(location = 0) out mediump vec4 SV_Target0;")
        frag.append(f"void main() {{\n{fragment}\n}}")
        fbody = "\n".join(frag).replace("gl_FragColor", "SV_Target0" if three else "gl_FragColor")
        fbody = fbody.replace("TEX(", "texture(" if three else "texture2D(")
        program = f"#ifdef VERTEX\n{body}\n#endif\n#ifdef FRAGMENT\n{fbody}\n#endif\n"
        return program.replace("OUT_", "vs_").replace("VAR_", "vs_")

    binds = "\n                    ".join(f'Bind "{bind}" {channel}'
                                         for _, _, _, channel, bind in attributes)
    return f"""            Program "vp" {{
                SubProgram "gles " {{
                    {binds}
                    "!!GLES
{text(False)}"
                }}
                SubProgram "gles3 " {{
                    {binds}
                    "!!GLES3
{text(True)}"
                }}
            }}
            Program "fp" {{
                SubProgram "gles " {{ "!!GLES" }}
                SubProgram "gles3 " {{ "!!GLES3" }}
            }}"""


POSITION = ("POSITION", "_glesVertex", "in_POSITION0", "Vertex", "vertex")
NORMAL_IN = ("NORMAL", "_glesNormal", "in_NORMAL0", "Normal", "normal")
COLOR = ("COLOR", "_glesColor", "in_COLOR0", "Color", "color")
UV0 = ("UV0", "_glesMultiTexCoord0", "in_TEXCOORD0", "TexCoord0", "texcoord")
UV1 = ("UV1", "_glesMultiTexCoord1", "in_TEXCOORD1", "TexCoord1", "texcoord1")

TREE_UNIFORMS = """uniform mediump vec4 _Color;
uniform highp vec4 _TerrainTreeLightDirections0;
uniform mediump vec4 _TerrainTreeLightColors0;"""


def tree_shaders():
    mesh = glsl([POSITION, NORMAL_IN, COLOR], TREE_UNIFORMS + """
uniform highp mat4 _TerrainEngineBendTree;
uniform highp vec4 _TreeInstanceScale;
uniform highp vec4 _SquashPlaneNormal;
uniform highp float _SquashAmount;
uniform mediump vec4 _TreeInstanceColor;""", """    highp vec3 p = (_TerrainEngineBendTree * vec4(IN_POSITION.xyz * _TreeInstanceScale.xyz, 1.0)).xyz;
    // Flattened towards the plane through the tree across the view.
    highp vec3 n = _SquashPlaneNormal.xyz;
    p = mix(p - dot(p, n) * n, p, _SquashAmount);
    gl_Position = glstate_matrix_mvp * vec4(p, 1.0);
    OUT_NORMAL = IN_NORMAL.xyz;
    OUT_COLOR = IN_COLOR * _Color * _TreeInstanceColor;""",
                [("mediump vec3", "NORMAL"), ("mediump vec4", "COLOR")],
                f"    gl_FragColor = vec4(VAR_COLOR.rgb * ({TREE_LIGHT.replace('NORMAL)', 'VAR_NORMAL)')}), 1.0);")
    imposter = glsl([POSITION, NORMAL_IN, COLOR], TREE_UNIFORMS, """    gl_Position = glstate_matrix_mvp * vec4(IN_POSITION.xyz, 1.0);
    OUT_NORMAL = IN_NORMAL.xyz;
    OUT_COLOR = IN_COLOR * _Color;""", [("mediump vec3", "NORMAL"), ("mediump vec4", "COLOR")],
                    f"    gl_FragColor = vec4(VAR_COLOR.rgb * ({TREE_LIGHT.replace('NORMAL)', 'VAR_NORMAL)')}), 1.0);")
    billboard = glsl([POSITION, COLOR, UV0, UV1], """uniform sampler2D _MainTex;
uniform highp vec4 _TreeBillboardCameraPos;""", """    // Turned about the vertical towards the camera; the corners' offsets
    // across and up, the imposter's picture from its rectangle.
    highp vec3 toCamera = _TreeBillboardCameraPos.xyz - IN_POSITION.xyz;
    highp vec3 across = normalize(vec3(-toCamera.z, 0.0, toCamera.x));
    highp vec3 p = IN_POSITION.xyz + across * IN_UV1.x + vec3(0.0, IN_UV1.y, 0.0);
    gl_Position = glstate_matrix_mvp * vec4(p, 1.0);
    OUT_UV = vec2(IN_UV0.x, IN_UV0.y > 0.0 ? 1.0 : 0.0);
    OUT_COLOR = IN_COLOR;""", [("mediump vec2", "UV"), ("mediump vec4", "COLOR")],
                     """    mediump vec4 c = TEX(_MainTex, VAR_UV);
    if (c.a < 0.5)
        discard;
    gl_FragColor = vec4(c.rgb * VAR_COLOR.rgb, 1.0);""")

    def wrap(comment, name, properties, program, tail):
        return f"""// Generated by terrain.py beside it: do not edit.
// {comment}
Shader "{name}" {{
    Properties {{
{properties}
    }}
    SubShader {{
        Tags {{ "RenderType"="Opaque" }}
        Pass {{
            Tags {{ "LightMode"="ForwardBase" }}
            Cull Off
{program}
        }}
    }}
{tail}}}
"""
    colour = '        _Color ("Colour", Color) = (1, 1, 1, 1)'
    return [
        ("TreeLeaves.shader", wrap(
            "A mesh tree: bent and scaled by the terrain's values per tree, lit by the tree light.",
            "Nature/Soft Occlusion Leaves", colour, mesh,
            '    Dependency "BillboardShader" = "Hidden/TerrainEngine/Soft Occlusion Leaves Imposter"\n'
            "    Fallback Off\n")),
        ("TreeLeavesImposter.shader", wrap(
            "A mesh tree drawn into the imposter texture: unbent, opaque.",
            "Hidden/TerrainEngine/Soft Occlusion Leaves Imposter", colour, imposter,
            "    Fallback Off\n")),
        ("TreeBillboard.shader", wrap(
            "Distant trees: camera-facing quads cut out of the imposter texture.",
            "Hidden/TerrainEngine/BillboardTree", '        _MainTex ("Imposter", 2D) = "white" {}',
            billboard, "    Fallback Off\n")),
    ]


def main():
    write_shaders()
    write_png(os.path.join(HERE, "grass.png"), 32, 32, grass)
    write_png(os.path.join(HERE, "rock.png"), 32, 32, rock)
    write_png(os.path.join(HERE, "control.png"), CONTROL, CONTROL, control)
    errors, ranges = patches()
    heights = [HEIGHTS[x][z] for x in range(SIDE) for z in range(SIDE)]
    text = f"""# Generated by terrain.py beside it: do not edit.
files:
  - path: sharedassets0.assets
    objects:
      - class: TerrainData
        id: terrainData
        fields:
          m_Name: Hillside
          m_SplatDatabase:
            m_Splats:
              - {{texture: grassTexture, tileSize: [4, 4], tileOffset: [0, 0]}}
              - {{texture: rockTexture, tileSize: [3, 3], tileOffset: [0, 0]}}
            m_AlphaTextures: [controlTexture]
            m_AlphamapResolution: {CONTROL}
            m_BaseMapResolution: 64
          m_Heightmap:
            m_Width: {SIDE}
            m_Height: {SIDE}
            m_Levels: {LEVELS}
            m_Thickness: 1
            m_Scale: [{SCALE[0]}, {SCALE[1]}, {SCALE[2]}]
            m_Heights: [
{numbers(heights, 20, str)}
            ]
            m_PrecomputedError: [
{numbers(errors, 6, lambda e: f"{e:.6f}")}
            ]
            m_MinMaxPatchHeights: [
{numbers(ranges, 6, lambda h: f"{h:.6f}")}
            ]
{tree_yaml()}"""
    with open(os.path.join(HERE, "terrain.yaml"), "w") as f:
        f.write(text)


if __name__ == "__main__":
    main()
