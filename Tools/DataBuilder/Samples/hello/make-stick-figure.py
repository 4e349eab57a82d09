#!/usr/bin/env python3
"""Writes stick-figure.yaml: the hello sample's humanoid stick figure in its
first scene. A game object "Figure" with an animator holds the 24 human bones
as a hierarchy below it ("Hips", "Hips/LeftUpperLeg", ...), each with a child
"Box" drawn by a mesh renderer along the bone. Its human avatar is given
field by field: one skeleton (the figure's root and the 24 bones, in a T-pose
in the plane facing the camera) serves as avatar and human skeleton, every
bone's joint frame turned so that its x axis runs along the bone and its
z axis toward the camera, limits of one radian. The controller's one layer
plays a two-second muscle clip on the whole body: the arms swing, the legs
step, the spine, neck and head sway.

Usage: python3 make-stick-figure.py OUTPUT (the hello description includes
stick-figure.yaml beside it)."""

import math
import struct
import sys
import zlib

SCALE = 1.3
# name, parent bone (-1: the figure's root), offset from the parent, the end of
# the bone's box relative to the bone.
BONES = [
    ("Hips", -1, (0, 1.0, 0), (0, 0.1, 0)),
    ("LeftUpperLeg", 0, (-0.1, -0.05, 0), (0, -0.45, 0)),
    ("RightUpperLeg", 0, (0.1, -0.05, 0), (0, -0.45, 0)),
    ("LeftLowerLeg", 1, (0, -0.45, 0), (0, -0.45, 0)),
    ("RightLowerLeg", 2, (0, -0.45, 0), (0, -0.45, 0)),
    ("LeftFoot", 3, (0, -0.45, 0), (-0.02, -0.05, 0)),
    ("RightFoot", 4, (0, -0.45, 0), (0.02, -0.05, 0)),
    ("Spine", 0, (0, 0.1, 0), (0, 0.2, 0)),
    ("Chest", 7, (0, 0.2, 0), (0, 0.25, 0)),
    ("Neck", 8, (0, 0.25, 0), (0, 0.1, 0)),
    ("Head", 9, (0, 0.1, 0), (0, 0.22, 0)),
    ("LeftShoulder", 8, (-0.05, 0.2, 0), (-0.1, 0, 0)),
    ("RightShoulder", 8, (0.05, 0.2, 0), (0.1, 0, 0)),
    ("LeftUpperArm", 11, (-0.1, 0, 0), (-0.28, 0, 0)),
    ("RightUpperArm", 12, (0.1, 0, 0), (0.28, 0, 0)),
    ("LeftLowerArm", 13, (-0.28, 0, 0), (-0.25, 0, 0)),
    ("RightLowerArm", 14, (0.28, 0, 0), (0.25, 0, 0)),
    ("LeftHand", 15, (-0.25, 0, 0), (-0.1, 0, 0)),
    ("RightHand", 16, (0.25, 0, 0), (0.1, 0, 0)),
    ("LeftToes", 5, (-0.02, -0.05, 0.1), (-0.06, 0, 0)),
    ("RightToes", 6, (0.02, -0.05, 0.1), (0.06, 0, 0)),
    ("LeftEye", 10, (-0.04, 0.13, 0.08), (0.03, 0, 0)),
    ("RightEye", 10, (0.04, 0.13, 0.08), (-0.03, 0, 0)),
    ("Jaw", 10, (0, 0.03, 0.06), (0, 0.04, 0)),
]
THICKNESS = 0.07
# Wider boxes: the hips, spine, chest and head.
WIDE = {"Hips": 0.12, "Spine": 0.12, "Chest": 0.14, "Head": 0.16}
# Default masses of the 24 bones (their sum is 82.5).
MASS = [12, 10, 10, 4, 4, 0.8, 0.8, 2.5, 24, 1, 4, 0.5, 0.5, 2, 2, 1.5, 1.5, 0.5, 0.5,
        0.2, 0.2, 0, 0, 0]
# Muscles the clip moves (the z lane of each bone's frame turns it in the
# picture's plane): muscle index, amplitude, phase in turns.
MOTION = [
    (0, 0.15, 0.0),    # spine
    (6, 0.2, 0.25),    # neck
    (9, 0.3, 0.5),     # head
    (18, 0.35, 0.0),   # left upper leg
    (26, 0.35, 0.5),   # right upper leg
    (21, 0.4, 0.25),   # left lower leg
    (29, 0.4, 0.75),   # right lower leg
    (36, 0.8, 0.5),    # left arm
    (45, 0.8, 0.0),    # right arm
    (39, 0.6, 0.75),   # left forearm
    (48, 0.6, 0.25),   # right forearm
]
SAMPLE_RATE = 30
FRAMES = 61  # two seconds
ROOT_CURVES, MUSCLE_CURVES, CURVE_COUNT = 7, 42, 134
COLOUR = (40, 48, 120, 255)


def crc(text):
    return zlib.crc32(text.encode())


def scaled(v):
    return tuple(SCALE * c for c in v)


def z_rotation(angle):
    return (0.0, 0.0, math.sin(angle / 2), math.cos(angle / 2))


def paths():
    result = []
    for name, parent, _, _ in BONES:
        result.append(name if parent == -1 else result[parent] + "/" + name)
    return result


def fmt(v):
    return "[" + ", ".join(("%.7g" % c) for c in v) + "]"


def xform(t=(0, 0, 0), q=(0, 0, 0, 1)):
    return "{t: %s, q: %s, s: [1, 1, 1, 1]}" % (fmt(tuple(t) + (0,)), fmt(q))


def skeleton(lines, indent, ids):
    pad = " " * indent
    lines.append(pad + "data:")
    lines.append(pad + "  m_Node:")
    lines.append(pad + "    - {m_ParentId: -1, m_AxesId: -1}")
    for i, (_, parent, _, _) in enumerate(BONES):
        lines.append(pad + "    - {m_ParentId: %d, m_AxesId: %d}" % (parent + 1, i))
    lines.append(pad + "  m_ID: [%s]" % ", ".join(str(i) for i in ids))
    lines.append(pad + "  m_AxesArray:")
    for name, parent, offset, end in BONES:
        # The frame's x axis along the bone in the picture's plane.
        angle = math.atan2(end[1], end[0]) if (end[0] or end[1]) else 0.0
        q = fmt(z_rotation(angle))
        length = SCALE * math.sqrt(sum(c * c for c in end))
        lines.append(pad + "    - {m_PreQ: %s, m_PostQ: %s, m_Sgn: [1, 1, 1, 1]," % (q, q))
        lines.append(pad + "       m_Limit: {m_Min: [-1, -1, -1, 0], m_Max: [1, 1, 1, 0]},")
        lines.append(pad + "       m_Length: %.7g, m_Type: 1}" % length)


def pose(lines, indent):
    pad = " " * indent
    lines.append(pad + "data:")
    lines.append(pad + "  m_X:")
    lines.append(pad + "    - " + xform())
    for _, _, offset, _ in BONES:
        lines.append(pad + "    - " + xform(scaled(offset)))


def mesh_bytes():
    data = []
    for x, y in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
        data += list(struct.pack("<fff", x, y, 0)) + list(COLOUR)
    return data


def main(output):
    bone_paths = paths()
    ids = [0] + [crc(p) for p in bone_paths]
    count = len(BONES) + 1
    lines = [
        "# The hello sample's humanoid stick figure, written by make-stick-figure.py",
        "# (run it again rather than editing this file).",
        "files:",
        "  - path: mainData",
        "    objects:",
    ]
    objects = []

    def obj(cls, ident, fields):
        objects.append("      - class: %s" % cls)
        objects.append("        id: %s" % ident)
        objects.append("        fields:")
        for f in fields:
            objects.append("          " + f)

    def transform_children(index):
        return [("figureBone%dTransform" % j) for j, b in enumerate(BONES) if b[1] == index]

    obj("GameObject", "figure", [
        "m_Name: Figure", "m_IsActive: true",
        "m_Component: [{first: 4, second: figureTransform}, {first: 95, second: figureAnimator}]"])
    obj("Transform", "figureTransform", [
        "m_GameObject: figure", "m_LocalPosition: [0, 2.9, 0]",
        "m_Children: [%s]" % ", ".join(transform_children(-1))])
    obj("Animator", "figureAnimator", [
        "m_GameObject: figure", "m_Enabled: 1", "m_Avatar: figureAvatar",
        "m_Controller: figureController"])
    for i, (name, parent, offset, end) in enumerate(BONES):
        bone = "figureBone%d" % i
        box = "figureBox%d" % i
        obj("GameObject", bone, [
            "m_Name: %s" % name, "m_IsActive: true",
            "m_Component: [{first: 4, second: %sTransform}]" % bone])
        father = "figureTransform" if parent == -1 else "figureBone%dTransform" % parent
        obj("Transform", bone + "Transform", [
            "m_GameObject: %s" % bone, "m_Father: %s" % father,
            "m_LocalPosition: %s" % fmt(scaled(offset)),
            "m_Children: [%s]" % ", ".join(transform_children(i) + [box + "Transform"])])
        obj("GameObject", box, [
            "m_Name: Box", "m_IsActive: true",
            "m_Component: [{first: 4, second: %sTransform}, {first: 33, second: %sFilter}, "
            "{first: 23, second: %sRenderer}]" % (box, box, box)])
        length = SCALE * math.sqrt(end[0] ** 2 + end[1] ** 2)
        angle = math.atan2(end[1], end[0]) if length > 0 else 0.0
        thickness = WIDE.get(name, THICKNESS)
        half = max(length, SCALE * thickness) / 2
        obj("Transform", box + "Transform", [
            "m_GameObject: %s" % box, "m_Father: %sTransform" % bone,
            "m_LocalPosition: %s" % fmt(scaled((end[0] / 2, end[1] / 2, 0))),
            "m_LocalRotation: %s" % fmt(z_rotation(angle)),
            "m_LocalScale: %s" % fmt((half, SCALE * thickness / 2, 1))])
        obj("MeshFilter", box + "Filter", ["m_GameObject: %s" % box, "m_Mesh: figureBoxMesh"])
        obj("MeshRenderer", box + "Renderer", [
            "m_GameObject: %s" % box, "m_Enabled: true",
            "m_Materials: [spritesDefaultMaterial]"])

    lines += objects
    # The assets: the avatar, the controller, the clip and the boxes' mesh.
    lines += ["  - path: sharedassets0.assets", "    objects:"]
    objects = []
    # The avatar: one skeleton for the avatar and the human.
    objects.append("      - class: Avatar")
    objects.append("        id: figureAvatar")
    objects.append("        fields:")
    a = ["m_Name: Figure", "m_AvatarSize: 65536", "m_Avatar:", "  m_AvatarSkeleton:"]
    skeleton(a, 4, ids)
    a.append("  m_AvatarSkeletonPose:")
    pose(a, 4)
    a.append("  m_DefaultPose:")
    pose(a, 4)
    a.append("  m_Human:")
    a.append("    data:")
    a.append("      m_RootX: " + xform())
    a.append("      m_Skeleton:")
    skeleton(a, 8, ids)
    a.append("      m_SkeletonPose:")
    pose(a, 8)
    a.append("      m_HumanBoneIndex: [%s]" % ", ".join(str(i + 1) for i in range(len(BONES))))
    a.append("      m_HumanBoneMass: [%s]" % ", ".join("%.7g" % (m / 82.5) for m in MASS))
    a.append("      m_ColliderIndex: [%s]" % ", ".join("-1" for _ in BONES))
    a.append("      m_Scale: 1")
    a.append("      m_ArmTwist: 0.5")
    a.append("      m_ForeArmTwist: 0.5")
    a.append("      m_UpperLegTwist: 0.5")
    a.append("      m_LegTwist: 0.5")
    a.append("      m_ArmStretch: 0.05")
    a.append("      m_LegStretch: 0.05")
    a.append("      m_FeetSpacing: 0")
    a.append("  m_HumanSkeletonIndexArray: [%s]" % ", ".join(str(i) for i in range(count)))
    a.append("  m_HumanSkeletonReverseIndexArray: [%s]" % ", ".join(str(i) for i in range(count)))
    objects += ["          " + line for line in a]

    # The controller: one layer on the whole body, one looping state.
    walk, layer = crc("Walk"), crc("Base Layer")
    full = crc("Base Layer.Walk")
    objects += [
        "      - class: AnimatorController",
        "        id: figureController",
        "        fields:",
        "          m_Name: Figure",
        "          m_ControllerSize: 4096",
        "          m_Controller:",
        "            m_LayerArray:",
        "              - data:",
        "                  m_StateMachineIndex: 0",
        "                  m_Binding: %d" % layer,
        "                  m_BodyMask: {word0: 4294967295, word1: 134217727}",
        "                  m_DefaultWeight: 1",
        "                  m_IKPass: false",
        "            m_StateMachineArray:",
        "              - data:",
        "                  m_StateConstantArray:",
        "                    - data:",
        "                        m_BlendTreeConstantIndexArray: [0]",
        "                        m_LeafInfoArray: [{m_IDArray: [0], m_IndexOffset: 0}]",
        "                        m_BlendTreeConstantArray:",
        "                          - data:",
        "                              m_NodeArray:",
        "                                - data: {m_BlendEventID: 4294967295, "
        "m_BlendEventYID: 4294967295,",
        "                                         m_ClipID: 0, m_Duration: 1}",
        "                        m_NameID: %d" % walk,
        "                        m_PathID: %d" % full,
        "                        m_FullPathID: %d" % full,
        "                        m_Speed: 1",
        "                        m_WriteDefaultValues: true",
        "                        m_Loop: true",
        "                  m_DefaultState: 0",
        "                  m_MotionSetCount: 1",
        "          m_TOS:",
        "            %d: Base Layer" % layer,
        "            %d: Walk" % walk,
        "            %d: Base Layer.Walk" % full,
        "          m_AnimationClips: [figureWalk]",
    ]

    # The clip: the root at the centre of mass's height, the moving muscles.
    index = [-1] * CURVE_COUNT
    for i in range(7):
        index[ROOT_CURVES + i] = i
    for k, (muscle, _, _) in enumerate(MOTION):
        index[MUSCLE_CURVES + muscle] = 7 + k
    samples = []
    for f in range(FRAMES):
        turn = f / (FRAMES - 1)
        samples.append([0, SCALE * 1.05, 0, 0, 0, 0, 1] +
                       [amp * math.sin(2 * math.pi * (turn + phase)) for _, amp, phase in MOTION])
    objects += [
        "      - class: AnimationClip",
        "        id: figureWalk",
        "        fields:",
        "          m_Name: Figure walks",
        "          m_SampleRate: %d" % SAMPLE_RATE,
        "          m_MuscleClipSize: 8192",
        "          m_MuscleClip:",
        "            m_Clip:",
        "              data:",
        "                m_DenseClip:",
        "                  m_FrameCount: %d" % FRAMES,
        "                  m_CurveCount: %d" % (7 + len(MOTION)),
        "                  m_SampleRate: %d" % SAMPLE_RATE,
        "                  m_BeginTime: 0",
        "                  m_SampleArray: [",
    ]
    for k, row in enumerate(samples):
        objects.append("                    " + ", ".join("%.6g" % v for v in row) +
                       ("," if k + 1 < len(samples) else "]"))
    objects += [
        "            m_StartTime: 0",
        "            m_StopTime: %.7g" % ((FRAMES - 1) / SAMPLE_RATE),
        "            m_LoopTime: true",
        "            m_IndexArray: [%s]" % ", ".join(str(i) for i in index),
    ]
    lines += objects
    # The boxes' mesh: a quad of one colour from (-1, -1) to (1, 1).
    data = mesh_bytes()
    lines += [
        "      - class: Mesh",
        "        id: figureBoxMesh",
        "        fields:",
        "          m_Name: Figure box",
        "          m_SubMeshes:",
        "            - {firstByte: 0, indexCount: 6, topology: 0, firstVertex: 0, vertexCount: 4,",
        "               localAABB: {m_Center: [0, 0, 0], m_Extent: [1, 1, 0]}}",
        "          m_IsReadable: true",
        "          m_IndexBuffer: [0, 0, 1, 0, 2, 0, 0, 0, 2, 0, 3, 0]",
        "          m_VertexData:",
        "            m_CurrentChannels: 5",
        "            m_VertexCount: 4",
        "            m_Channels: [[0, 0, 0, 3], [0, 0, 0, 0], [0, 12, 2, 4], [0, 0, 0, 0],",
        "                         [0, 0, 0, 0], [0, 0, 0, 0], [0, 0, 0, 0], [0, 0, 0, 0]]",
        "            m_DataSize: [%s]" % ", ".join(str(b) for b in data),
        "          m_LocalAABB: {m_Center: [0, 0, 0], m_Extent: [1, 1, 0]}",
    ]
    with open(output, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main(sys.argv[1])
