/*
 * Reduces fixed-function state to keys, orders those keys for the program caches, unpacks combiner
 * words and writes the built-in values that go with the state. The key holds what tells generated
 * programs apart, while colours, shininess and fog distances go to the device's built-in vectors
 * and so can change without a new key. A key starts from AllOnes, and FillFixedFunctionLighting
 * then sets its light fields and returns the lighting flags for the caller to store. The three
 * orders differ only in the fields they compare before the combiner words.
 */
#include "Runtime/GfxDevice/FixedFunctionKey.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Foundation/Utilities/Logging.h"
#include "Runtime/GfxDevice/GfxDevice.h"

namespace
{
// -1, 0 or 1 as a is below, equal to or above b.
template <typename T>
int Compare(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The combiner words of the units in use, colour then alpha per unit. The
// unit counts are equal here: every order compares them first.
int CompareCombiners(const FixedFunctionKey& a, const FixedFunctionKey& b)
{
    // The count can exceed the arrays: a key fresh from AllOnes holds 255, which is cut to 4 here.
    const int units = std::min<int>(a.textureUnitCount, kFFMaxTextureUnits);
    for (int i = 0; i < units; ++i)
    {
        if (int c = Compare(a.colorCombiners[i], b.colorCombiners[i]))
            return c;
        if (int c = Compare(a.alphaCombiners[i], b.alphaCombiners[i]))
            return c;
    }
    return 0;
}
}  // namespace

FixedFunctionKey FixedFunctionKey::AllOnes()
{
    FixedFunctionKey key;
    // The signed fields become -1 and the counts 255. The fill covers padding too, so two fresh
    // keys match byte for byte.
    memset(&key, 0xFF, sizeof(key));
    // With all bits set, IsCubeMapUnit would answer true for units that nobody has filled in.
    key.cubeMapUnits = 0;
    return key;
}

bool FixedFunctionProgramOrder::operator()(const FixedFunctionKey& a,
                                           const FixedFunctionKey& b) const
{
    // The first field that differs decides. Equal keys fall through and give false both ways
    // round, which is how an ordered container recognises the same program.
    for (int c : {Compare(a.lightTypes, b.lightTypes), Compare(a.cubeMapUnits, b.cubeMapUnits),
                  Compare(a.textureUnitCount, b.textureUnitCount),
                  Compare(a.lightCount, b.lightCount), Compare(a.fogMode, b.fogMode),
                  Compare(a.alphaTest, b.alphaTest), Compare(a.flags, b.flags)})
        if (c != 0)
            return c < 0;
    return CompareCombiners(a, b) < 0;
}

bool FixedFunctionVertexOrder::operator()(const FixedFunctionKey& a,
                                          const FixedFunctionKey& b) const
{
    // The alpha test is left out, so keys that differ only in it share one vertex entry.
    for (int c :
         {Compare(a.lightTypes, b.lightTypes), Compare(a.cubeMapUnits, b.cubeMapUnits),
          Compare(a.textureUnitCount, b.textureUnitCount), Compare(a.lightCount, b.lightCount),
          Compare(a.fogMode, b.fogMode), Compare(a.flags, b.flags)})
        if (c != 0)
            return c < 0;
    return CompareCombiners(a, b) < 0;
}

bool FixedFunctionFragmentOrder::operator()(const FixedFunctionKey& a,
                                            const FixedFunctionKey& b) const
{
    // Lights and flags are left out: keys that differ only in them share one fragment entry. A
    // field that starts to affect the fragment text must be added here, or the cache would return
    // a program made for another key.
    for (int c :
         {Compare(a.cubeMapUnits, b.cubeMapUnits), Compare(a.textureUnitCount, b.textureUnitCount),
          Compare(a.fogMode, b.fogMode), Compare(a.alphaTest, b.alphaTest)})
        if (c != 0)
            return c < 0;
    return CompareCombiners(a, b) < 0;
}

void TextureCombiner::Decode(uint32_t word, int& operation, int sources[3], int operands[3],
                             int& scale)
{
    operands[0] = int((word >> 18) & 0x3F);
    sources[0] = int((word >> 16) & 3);
    operands[1] = int((word >> 2) & 0x3F);
    sources[1] = int(word & 3);
    scale = int(word >> 24);
    // Bit 15 takes the operation byte apart: bits 8-9 are the third source, 11-12 its operand and
    // 13-14 choose the operation. A byte of 0x89 gives source 1, operand (0x22 & 6) | 1 = 3 and
    // interpolate. The forced low bit keeps the third operand odd, which is an alpha operand.
    if (word & 0x8000)
    {
        sources[2] = int((word >> 8) & 3);
        operands[2] = int(((word >> 10) & 6) | 1);
        operation = (word & 0x6000) != 0 ? kOpMultiplyAdd : kOpInterpolate;
    }
    else
    {
        operation = int((word >> 8) & 0xFF);
        sources[2] = 0;
        operands[2] = 0;
    }
}

void FixedFunctionState::SetMaterial(const ColorRGBA& ambientColor, const ColorRGBA& diffuseColor,
                                     const ColorRGBA& specularColor, const ColorRGBA& emissionColor,
                                     float shininessFraction)
{
    ambient = ambientColor;
    diffuse = diffuseColor;
    specular = specularColor;
    emission = emissionColor;
    // Diffuse alone keeps the alpha it was given.
    ambient.a = specular.a = emission.a = 1.0f;
    shininess = 128.0f * std::clamp(shininessFraction, 0.0f, 1.0f);
}

uint8_t FillFixedFunctionLighting(const FixedFunctionState& state, FixedFunctionKey& key)
{
    // Set before the early return, so an unlit key has no lights even if it was used for a lit
    // draw before.
    key.lightCount = 0;
    if (!state.lighting)
        return 0;
    uint8_t flags = kFFLighting;
    const int lights = std::clamp(state.lightCount, 0, int(kFFMaxLights));
    key.lightCount = uint8_t(lights);
    bool allDirectional = true;
    for (int i = 0; i < lights; ++i)
    {
        const uint32_t type = uint32_t(state.lightTypes[i]) & 0xF;
        // Replaces one light's four bits and leaves the others. On a key from AllOnes, a point
        // light (2) followed by a directional one (1) gives 0xFFFFFF12. The orders compare the
        // whole word, so the bits of unused lights count as well.
        key.lightTypes = (key.lightTypes & ~(0xFu << (i * 4))) | (type << (i * 4));
        allDirectional = allDirectional && type == kLightDirectional;
    }
    // Also set when lighting is on with no lights, as the loop then never clears it.
    if (allDirectional)
        flags |= kFFAllLightsDirectional;
    if (state.separateSpecular)
        flags |= kFFSpecular;
    switch (state.colorMaterial)
    {
        case 0:
            break;
        case 1:
            flags |= kFFColorMaterialEmission;
            break;
        case 2:
            flags |= kFFColorMaterialAmbientDiffuse;
            break;
        default:
            ErrorString("Unsupported color material mode");
            break;
    }
    return flags;
}

namespace
{
Vector4f ToVector(const ColorRGBA& color)
{
    return Vector4f(color.r, color.g, color.b, color.a);
}
}  // namespace

void WriteFixedFunctionLightingValues(GfxDevice& device, const FixedFunctionState& state)
{
    if (!state.lighting)
        return;
    device.GetBuiltinVector(kShaderVecGlesFrontMaterialEmission) = ToVector(state.emission);
    device.GetBuiltinVector(kShaderVecGlesFrontMaterialAmbient) = ToVector(state.ambient);
    device.GetBuiltinVector(kShaderVecGlesFrontMaterialDiffuse) = ToVector(state.diffuse);
    device.GetBuiltinVector(kShaderVecGlesFrontMaterialSpecular) = ToVector(state.specular);
    device.GetBuiltinVector(kShaderVecGlesFrontMaterialShininess) =
        Vector4f(state.shininess, state.shininess, state.shininess, state.shininess);
    const int lights = std::clamp(state.lightCount, 0, int(kMaxSupportedVertexLights));
    for (int i = 0; i < lights; ++i)
    {
        // The halved colour goes to a separate slot, so the source stays whole and a second call
        // does not halve it again. Both sets of slots must be numbered consecutively for the + i
        // to work.
        const Vector4f& color = device.GetBuiltinVector(kShaderVecLightColor0 + i);
        device.GetBuiltinVector(kShaderVecGlesLightColor0 + i) =
            Vector4f(color.x * 0.5f, color.y * 0.5f, color.z * 0.5f, color.w * 0.5f);
    }
}

void WriteFixedFunctionFogValues(GfxDevice& device, const GfxFogParams& fog)
{
    if (fog.mode < 1)
        return;
    device.GetBuiltinVector(kShaderVecGlesFogColor) =
        Vector4f(fog.color[0], fog.color[1], fog.color[2], fog.color[3]);
    float z = 0.0f, w = 0.0f;
    const float range = fog.end - fog.start;
    // Linear fog only, and only when the division is well away from zero; otherwise z and w stay
    // 0. With start 10 and end 110, z is -0.01 and w is 1.1, so z * d + w is 1 at distance 10 and
    // 0 at 110.
    if (fog.mode == 1 && std::fabs(range) > 0.0001f)
    {
        z = -1.0f / range;
        w = fog.end / range;
    }
    device.GetBuiltinVector(kShaderVecGlesFogParams) =
        Vector4f(fog.density * 1.2011224f, fog.density * 1.442695f, z, w);
}
