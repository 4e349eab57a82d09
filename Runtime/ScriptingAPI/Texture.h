#pragma once
// TavixEngine.Texture and TavixEngine.Texture2D: textures as scripts make and
// configure them. Sizes are read through the virtual properties; textures of
// these classes cannot be resized through them.

#include "Runtime/ScriptingAPI/Object.h"
#include "Runtime/ScriptingAPI/Vector.h"

namespace TavixEngine
{
enum class FilterMode : int32_t
{
    Point = 0,
    Bilinear = 1,
    Trilinear = 2,
};
TAVIX_MANAGED_ENUM(FilterMode)

enum class TextureWrapMode : int32_t
{
    Repeat = 0,
    Clamp = 1,
};
TAVIX_MANAGED_ENUM(TextureWrapMode)

// The codes of the engine's texture formats (the common ones named).
enum class TextureFormat : int32_t
{
    Alpha8 = 1,
    ARGB4444 = 2,
    RGB24 = 3,
    RGBA32 = 4,
    ARGB32 = 5,
    RGB565 = 7,
    DXT1 = 10,
    DXT5 = 12,
    RGBA4444 = 13,
    BGRA32 = 14,
};
TAVIX_MANAGED_ENUM(TextureFormat)

class Texture : public Object
{
    TAVIX_MANAGED_CLASS(Texture, Object)

    virtual int32_t get_width();
    // Always throws: the size of these textures is fixed.
    virtual void set_width(int32_t value);
    virtual int32_t get_height();
    virtual void set_height(int32_t value);

    Vector2 get_texelSize();
    void set_filterMode(FilterMode mode);
    void set_anisoLevel(int32_t level);
    void set_wrapMode(TextureWrapMode mode);
};

class Texture2D : public Texture
{
    TAVIX_MANAGED_CLASS(Texture2D, Texture)

    // ARGB32 with mipmaps, in sRGB.
    void ctor(int32_t width, int32_t height);
    void ctor(int32_t width, int32_t height, TextureFormat format, bool mipmap, bool linear);

    // Rebuilds the mipmaps, uploads and keeps the texture readable.
    void Apply() { Apply(true, false); }
    void Apply(bool updateMipmaps, bool makeNoLongerReadable);
    // PNG or JPEG bytes; anything else gives the 8 x 8 placeholder.
    bool LoadImage(System::ArrayOf<uint8_t>* data);

    static void Internal_Create(Texture2D* self, int32_t width, int32_t height,
                                TextureFormat format, bool mipmap, bool linear,
                                intptr_t nativeTexture);
};

namespace TextureInternalCalls
{
int32_t Internal_GetWidth(Texture* texture);
int32_t Internal_GetHeight(Texture* texture);
void INTERNAL_get_texelSize(Texture* self, Vector2& value);
void set_filterMode(Texture* self, FilterMode mode);
void set_anisoLevel(Texture* self, int32_t level);
void set_wrapMode(Texture* self, TextureWrapMode mode);

void Texture2D_Internal_Create(Texture2D* self, int32_t width, int32_t height, TextureFormat format,
                               bool mipmap, bool linear, intptr_t nativeTexture);
void Texture2D_Apply(Texture2D* self, bool updateMipmaps, bool makeNoLongerReadable);
bool Texture2D_LoadImage(Texture2D* self, System::ArrayOf<uint8_t>* data);
}  // namespace TextureInternalCalls
}  // namespace TavixEngine
