#pragma once
// The fixed-function state of a draw reduced to a key (lighting, fog, alpha
// test, texture combiners), the key orders of the generated-program caches,
// and the packed texture combiner word with its decoder.

#include <cstdint>

#include "Foundation/Math/Color.h"

// Flag bits of a fixed-function key.
enum FixedFunctionFlags : uint8_t
{
    kFFLighting = 0x01,
    kFFSpecular = 0x02,
    kFFAllLightsDirectional = 0x04,
    kFFNoVertexColor = 0x08,
    kFFColorMaterialAmbientDiffuse = 0x10,
    kFFColorMaterialEmission = 0x20,
    kFFHasNormals = 0x80,  // never set on OpenGL ES
};

enum
{
    kFFMaxTextureUnits = 4,
    kFFMaxLights = 8,
};

struct FixedFunctionKey
{
    uint32_t colorCombiners[kFFMaxTextureUnits];
    uint32_t alphaCombiners[kFFMaxTextureUnits];
    uint32_t lightTypes;  // 4 bits a light: 0 spot, 1 directional, 2 point
    uint8_t textureUnitCount;
    uint8_t lightCount;
    uint8_t cubeMapUnits;  // bit i: unit i samples a cube map
    int8_t fogMode;        // 0 none, 1 linear, 2 exp, 3 exp2
    int8_t alphaTest;      // 0 none, else the compare function 1-7
    uint8_t flags;

    // Every field all ones but the cube map units: the start of a device's
    // key, so that parts a key does not use compare equal.
    static FixedFunctionKey AllOnes();

    int LightType(int light) const { return int((lightTypes >> (light * 4)) & 0xF); }
    bool IsCubeMapUnit(int unit) const { return (cubeMapUnits >> unit) & 1; }
};

// Lexicographic orders over the fields each cache tells keys apart by; the
// combiner words of units at or above the unit count take no part.
struct FixedFunctionProgramOrder
{
    bool operator()(const FixedFunctionKey& a, const FixedFunctionKey& b) const;
};
struct FixedFunctionVertexOrder
{
    bool operator()(const FixedFunctionKey& a, const FixedFunctionKey& b) const;
};
struct FixedFunctionFragmentOrder
{
    bool operator()(const FixedFunctionKey& a, const FixedFunctionKey& b) const;
};

// The fixed-function state a device keeps between draws.
struct FixedFunctionState
{
    bool lighting = false;
    bool separateSpecular = false;
    int colorMaterial = 0;  // 0 none, 1 emission, 2 ambient and diffuse
    int lightCount = 0;
    int lightTypes[kFFMaxLights] = {};
    ColorRGBA ambient{0.0f, 0.0f, 0.0f, 1.0f};
    ColorRGBA diffuse{1.0f, 1.0f, 1.0f, 1.0f};
    ColorRGBA specular{0.0f, 0.0f, 0.0f, 1.0f};
    ColorRGBA emission{0.0f, 0.0f, 0.0f, 1.0f};
    float shininess = 0.0f;
    ColorRGBA color{1.0f, 1.0f, 1.0f, 1.0f};
    uint32_t lightmapStages = 0;  // bit i: stage i takes the lightmap scale and offset

    void SetLighting(bool on, bool specular, int colorMaterialMode)
    {
        lighting = on;
        separateSpecular = specular;
        colorMaterial = colorMaterialMode;
    }
    // Ambient, specular and emission are opaque; the shininess (0..1) is
    // clamped and scaled to 0..128.
    void SetMaterial(const ColorRGBA& ambientColor, const ColorRGBA& diffuseColor,
                     const ColorRGBA& specularColor, const ColorRGBA& emissionColor,
                     float shininessFraction);
};

class GfxDevice;
struct GfxFogParams;

// The key's lighting part of the state (light count and types); answers the
// lighting flags. An unknown colour material mode is reported and sets no bit.
uint8_t FillFixedFunctionLighting(const FixedFunctionState& state, FixedFunctionKey& key);
// Built-in values of the state: the material and the halved light colours
// when lighting is on.
void WriteFixedFunctionLightingValues(GfxDevice& device, const FixedFunctionState& state);
// "_glesFogColor" and "_glesFogParams" when fog is on.
void WriteFixedFunctionFogValues(GfxDevice& device, const GfxFogParams& fog);

// A texture combiner word: bits 0-1 source and 2-7 operand of argument 1,
// 8-15 operation, 16-17 source and 18-23 operand of argument 0, 24-31 the
// scale. With bit 15 set the word combines three arguments.
namespace TextureCombiner
{
// Sources.
enum
{
    kSourcePrevious = 0,
    kSourceTexture = 1,
    kSourceConstant = 2,
    kSourcePrimaryColor = 3,
};
// Operations.
enum
{
    kOpReplace = 0,
    kOpModulate = 1,
    kOpAdd = 2,
    kOpSubtract = 4,
    kOpInterpolate = 5,
    kOpMultiplyAdd = 8,
};

struct Decoded
{
    int operation;
    int sources[3];
    int operands[3];
    int scale;
};

void Decode(uint32_t word, int& operation, int sources[3], int operands[3], int& scale);
inline Decoded Decode(uint32_t word)
{
    Decoded decoded;
    Decode(word, decoded.operation, decoded.sources, decoded.operands, decoded.scale);
    return decoded;
}
}  // namespace TextureCombiner
