#pragma once
// TavixEngine.Texture3D: volume textures as scripts make them, fill them with
// colours and apply them.

#include "ScriptInterface/ScriptingAPI/Color.h"
#include "ScriptInterface/ScriptingAPI/Texture.h"

namespace TavixEngine
{
#define TEXTURE3_D_MEMBERS(X)                                                                      \
    X(Constructor)                                                                                 \
    X(Methods, SetPixels, Apply)

class Texture3D : public Texture
{
    TAVIX_MANAGED_CLASS(Texture3D, Texture)

    void ctor(int32_t width, int32_t height, int32_t depth, TextureFormat format, bool mipmap);

    // Level 0 from width x height x depth colours.
    void SetPixels(System::ArrayOf<Color>* colors);
    // Rebuilds the mipmaps and uploads.
    void Apply();

    static void Internal_Create(Texture3D* self, int32_t width, int32_t height, int32_t depth,
                                TextureFormat format, bool mipmap);

    TAVIX_MANAGED_MEMBERS(TEXTURE3_D_MEMBERS)
};

namespace TextureInternalCalls
{
void Texture3D_Internal_Create(Texture3D* self, int32_t width, int32_t height, int32_t depth,
                               TextureFormat format, bool mipmap);
void Texture3D_SetPixels(Texture3D* self, System::ArrayOf<Color>* colors, int32_t mipLevel);
void Texture3D_Apply(Texture3D* self, bool updateMipmaps);
}  // namespace TextureInternalCalls
}  // namespace TavixEngine
