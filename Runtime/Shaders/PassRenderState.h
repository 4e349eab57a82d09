#pragma once
// The render state of a pass: depth, blend, cull, depth bias, stencil and the
// fixed-function values. Any value is a literal or names a shader property,
// so one pass renders differently per material.

#include <cstdint>
#include <vector>

#include "Runtime/Utilities/STLAllocator.h"

namespace Shadron
{
// Low 32 bits the literal float (0 when named), high 32 bits the property
// name ID (-1 when literal).
struct PackedStateValue
{
    uint64_t bits;

    static PackedStateValue Literal(float value);
    static PackedStateValue Named(int property);
    float GetLiteral() const;
    int GetProperty() const { return int(int32_t(uint32_t(bits >> 32))); }
    bool IsLiteral() const { return GetProperty() == -1; }
};

// Four values, or (vectorProperty not -1) one vector property with the four
// values literal 0.
struct PackedStateVector
{
    PackedStateValue values[4];
    int vectorProperty;
};

class Program;

enum ProgramType : int
{
    kProgramVertex = 1,
    kProgramFragment = 2,
    kProgramGeometry = 3,
    kProgramHull = 4,
    kProgramDomain = 5,
    kProgramTypeCount = 6,  // slot 0 stays empty
};

class PassRenderState
{
public:
    PassRenderState();

    PackedStateValue alphaTestRef, shininess;
    PackedStateVector color;
    PackedStateVector diffuse, ambient, specular, emission;
    PackedStateValue stencilRef;
    bool lighting = false;
    bool separateSpecular = false;
    PackedStateValue fogStart, fogEnd, fogDensity;
    PackedStateVector fogColor;
    int fogMode = 0;  // -1: the scene's fog mode
    int colorMaterial = 0;
    Program* programs[kProgramTypeCount] = {};
    bool programFailed = false;
    bool dynamicState = false;
    PackedStateValue srcBlend, dstBlend, srcBlendAlpha, dstBlendAlpha, blendOp, blendOpAlpha;
    PackedStateValue colorMask, alphaTest, alphaToMask;
    PackedStateValue zWrite, zTest;
    PackedStateValue cull, offsetUnits, offsetFactor;
    PackedStateValue stencilReadMask, stencilWriteMask;
    // comp, pass, fail, zFail
    PackedStateValue stencilOps[4], stencilOpsFront[4], stencilOpsBack[4];
    int passSetting = -1;
};
}  // namespace Shadron
