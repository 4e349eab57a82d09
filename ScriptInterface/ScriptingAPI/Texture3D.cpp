/*
 * Creates engine volume textures for script objects and passes colours and Apply requests on to
 * them. Script methods go through internal calls to the functions in TextureInternalCalls, which
 * work on ::Texture3D, the engine class of the same name. The constructor has to connect the two
 * objects before SetPixels or Apply can reach the engine's one.
 */
#include "ScriptInterface/ScriptingAPI/Texture3D.h"

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Graphics/Texture3D.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"

namespace TavixEngine
{
void Texture3D::ctor(int32_t width, int32_t height, int32_t depth, TextureFormat format,
                     bool mipmap)
{
    Internal_Create(this, width, height, depth, format, mipmap);
}

void Texture3D::SetPixels(System::ArrayOf<Color>* colors)
{
    InternalCall(Texture3D_SetPixels)(this, colors, 0);
}

void Texture3D::Apply()
{
    InternalCall(Texture3D_Apply)(this, true);
}

void Texture3D::Internal_Create(Texture3D* self, int32_t width, int32_t height, int32_t depth,
                                TextureFormat format, bool mipmap)
{
    InternalCall(Texture3D_Internal_Create)(self, width, height, depth, format, mipmap);
}

namespace TextureInternalCalls
{
void Texture3D_Internal_Create(Texture3D* self, int32_t width, int32_t height, int32_t depth,
                               TextureFormat format, bool mipmap)
{
    // The leading :: is needed, since inside this namespace the bare name means the script class.
    auto* texture = static_cast<::Texture3D*>(
        CreateObjectFromClassID(ClassID(Texture3D), 0, kMemBaseObject, kCreateObjectDefault));
    texture->Reset();
    if (!texture->InitTexture(width, height, depth, int(format), mipmap))
    {
        // Not left behind, as 2D textures are not.
        DestroySingleObject(texture);
        RaiseTavixException("Failed to create texture because of invalid parameters.");
    }
    // Connected after InitTexture has succeeded, so self is never tied to a texture that was
    // destroyed.
    ConnectScriptingObject(self, texture);
    texture->OnAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

void Texture3D_SetPixels(Texture3D* self, System::ArrayOf<Color>* colors, int32_t mipLevel)
{
    // A null array becomes count 0 with a null pointer. The cast below relies on Color and
    // ColorRGBA having the same layout.
    const int count = colors != nullptr ? int(colors->get_Length()) : 0;
    EngineSelf<::Texture3D>(self).SetPixels(
        count, colors != nullptr ? reinterpret_cast<const ColorRGBA*>(colors->Data()) : nullptr,
        mipLevel);
}

void Texture3D_Apply(Texture3D* self, bool updateMipmaps)
{
    EngineSelf<::Texture3D>(self).Apply(updateMipmaps);
}
}  // namespace TextureInternalCalls
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::Texture3D, "TavixEngine", "TavixEngine", "Texture3D",
                                 TEXTURE3_D_MEMBERS);
