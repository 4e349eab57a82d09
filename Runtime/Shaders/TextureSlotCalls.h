#pragma once
// What texture slots, property sheets and materials ask of the textures that
// the graphics library (TavixGraphics, Runtime/Graphics/Texture.cpp) defines
// over the shaders: an object as a texture, a texture's device values, and the
// list of slots that show it. Installed at start-up by every executable with
// textures; an unfilled table fails naming the entry.

#include "Foundation/CallTable/CallTable.h"
#include "Foundation/Math/Vector4.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class Object;
class Texture;
namespace Shadron
{
class TexEnv;
}  // namespace Shadron

struct TextureSlotCalls
{
    // Null when the object is null or not a texture.
    Texture* (*fromObject)(Object* object);
    int (*instanceID)(const Texture& texture);
    TextureID (*textureID)(const Texture& texture);
    int (*dimension)(const Texture& texture);
    float (*uvScaleX)(const Texture& texture);
    float (*uvScaleY)(const Texture& texture);
    float (*mipBias)(const Texture& texture);
    Vector4f (*texelSize)(const Texture& texture);
    Vector4f (*decodeValues)(const Texture& texture);
    // The texture keeps the slot in its list of slots that show it.
    void (*addSlot)(Texture& texture, Shadron::TexEnv& slot);
    void (*removeSlot)(Texture& texture, Shadron::TexEnv& slot);
};
extern constinit CallTable<TextureSlotCalls> g_TextureSlotCalls;
