#include "Runtime/Shaders/PassRenderState.h"

#include <cstring>

namespace Shadron
{
PackedStateValue PackedStateValue::Literal(float value)
{
    uint32_t raw;
    memcpy(&raw, &value, sizeof(raw));
    return {(uint64_t(0xFFFFFFFFu) << 32) | raw};
}

PackedStateValue PackedStateValue::Named(int property)
{
    return {uint64_t(uint32_t(property)) << 32};
}

float PackedStateValue::GetLiteral() const
{
    uint32_t raw = uint32_t(bits);
    float value;
    memcpy(&value, &raw, sizeof(value));
    return value;
}

namespace
{
PackedStateVector LiteralVector(float x, float y, float z, float w)
{
    return {{PackedStateValue::Literal(x), PackedStateValue::Literal(y), PackedStateValue::Literal(z),
             PackedStateValue::Literal(w)},
            -1};
}

void SetDefaultStencil(PackedStateValue (&ops)[4])
{
    ops[0] = PackedStateValue::Literal(8);
    for (int i = 1; i < 4; ++i)
        ops[i] = PackedStateValue::Literal(0);
}
}  // namespace

PassRenderState::PassRenderState()
{
    const PackedStateValue zero = PackedStateValue::Literal(0);
    for (PackedStateValue* value : {&alphaTestRef, &shininess, &stencilRef, &fogStart, &srcBlend, &dstBlend,
                                    &srcBlendAlpha, &dstBlendAlpha, &blendOp, &blendOpAlpha, &colorMask, &alphaTest,
                                    &alphaToMask, &zWrite, &zTest, &cull, &offsetUnits, &offsetFactor})
        *value = zero;
    fogEnd = fogDensity = PackedStateValue::Literal(1);
    for (PackedStateVector* vector : {&color, &diffuse, &ambient, &specular, &emission})
        *vector = LiteralVector(0, 0, 0, 1);
    fogColor = LiteralVector(0, 0, 0, 0);
    stencilReadMask = stencilWriteMask = PackedStateValue::Literal(255);
    SetDefaultStencil(stencilOps);
    SetDefaultStencil(stencilOpsFront);
    SetDefaultStencil(stencilOpsBack);
}
}  // namespace Shadron
