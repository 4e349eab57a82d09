#pragma once
// The fixed-function texture stages of a pass, as a device takes them.

#include <cstdint>

#include "Foundation/Math/Vector4.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

struct ShaderGlobalState;
namespace Shadron
{
class PropertySheet;
}

// One texture stage: its texture property, constant colour and combiner words.
struct TextureCombinerDesc
{
    int textureName = -1;  // property name ID
    uint32_t colorCombiner = 0x01010000;
    uint32_t alphaCombiner = 0x01050004;
    // The constant colour: the vector property when colorProperty is not -1,
    // else each component a literal or (componentProperty not -1) a float
    // property.
    float constantColor[4] = {};
    int componentProperty[4] = {-1, -1, -1, -1};
    int colorProperty = -1;
    bool hasConstantColor = false;
    bool usesLightmapMatrix = false;  // texture coordinates take the lightmap scale and offset
};

// A stage's resolved texture, as the device binds it.
struct TextureCombinerBinding : TextureBinding
{
};
static_assert(sizeof(TextureCombinerBinding) == 16);

// What CreateTextureCombiners answers: the pass's stages, not copied.
class TextureCombiners
{
public:
    int count = 0;
    const TextureCombinerDesc* stages = nullptr;
};

// What the first count stages take from the properties: each stage's texture
// binding, its texture scale and offset (x, y scale, then x, y offset), and
// its constant colour.
void ResolveTextureCombiners(const TextureCombinerDesc* stages, int count,
                             const Shadron::PropertySheet* props, const ShaderGlobalState* context,
                             TextureCombinerBinding* bindings, Vector4f* scaleOffsets,
                             Vector4f* colors);
