/*
 * Carries the texture calls of scripts to the engine's textures. The managed methods go through
 * InternalCall, and the functions in TextureInternalCalls do the engine side, finding the engine
 * object with EngineSelf. A Texture2D constructor has to succeed first, because it creates the
 * engine texture and connects it to the managed object that the later calls start from. The
 * metadata blocks at the end register the names under which scripts find the classes and methods.
 */
#include "Runtime/ScriptingAPI/Texture.h"

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/ScriptingAPI/EngineObjectAccess.h"
#include "Runtime/ScriptingAPI/InternalCalls.h"

namespace TavixEngine
{
namespace
{
// Shared by both size setters. Raising a managed exception does not come back to the caller, hence
// the noreturn mark.
[[noreturn]] void RaiseSizeFixed()
{
    RaiseManagedException("System", "Exception",
                          "Setting the size is not implemented for textures of this kind");
}
}  // namespace

int32_t Texture::get_width()
{
    return InternalCall(Texture_Internal_GetWidth)(this);
}

// The value is ignored. The setter is virtual, so a derived class can still offer a size that
// changes.
void Texture::set_width(int32_t)
{
    RaiseSizeFixed();
}

int32_t Texture::get_height()
{
    return InternalCall(Texture_Internal_GetHeight)(this);
}

void Texture::set_height(int32_t)
{
    RaiseSizeFixed();
}

// The engine side fills the vector through a reference, as it does for other struct results here.
Vector2 Texture::get_texelSize()
{
    Vector2 value{};
    InternalCall(Texture_INTERNAL_get_texelSize)(this, value);
    return value;
}

void Texture::set_filterMode(FilterMode mode)
{
    InternalCall(Texture_set_filterMode)(this, mode);
}

void Texture::set_anisoLevel(int32_t level)
{
    InternalCall(Texture_set_anisoLevel)(this, level);
}

void Texture::set_wrapMode(TextureWrapMode mode)
{
    InternalCall(Texture_set_wrapMode)(this, mode);
}

// The trailing true, false and 0 are mipmap, linear and nativeTexture. As linear is false,
// creation also sets the stored colour space to 1.
void Texture2D::ctor(int32_t width, int32_t height)
{
    Internal_Create(this, width, height, TextureFormat::ARGB32, true, false, 0);
}

void Texture2D::ctor(int32_t width, int32_t height, TextureFormat format, bool mipmap, bool linear)
{
    Internal_Create(this, width, height, format, mipmap, linear, 0);
}

void Texture2D::Internal_Create(Texture2D* self, int32_t width, int32_t height,
                                TextureFormat format, bool mipmap, bool linear,
                                intptr_t nativeTexture)
{
    InternalCall(Texture2D_Internal_Create)(self, width, height, format, mipmap, linear,
                                            nativeTexture);
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable)
{
    InternalCall(Texture2D_Apply)(this, updateMipmaps, makeNoLongerReadable);
}

bool Texture2D::LoadImage(System::ArrayOf<uint8_t>* data)
{
    return InternalCall(Texture2D_LoadImage)(this, data);
}

namespace TextureInternalCalls
{
int32_t Internal_GetWidth(Texture* texture)
{
    return EngineSelf<::Texture>(texture).GetDataWidth();
}

int32_t Internal_GetHeight(Texture* texture)
{
    return EngineSelf<::Texture>(texture).GetDataHeight();
}

void INTERNAL_get_texelSize(Texture* self, Vector2& value)
{
    const ::Texture& texture = EngineSelf<::Texture>(self);
    value.x = texture.GetTexelSizeX();
    value.y = texture.GetTexelSizeY();
}

// The mode crosses as its bare number, Trilinear as 2, so the managed enum values have to stay
// equal to the engine's.
void set_filterMode(Texture* self, FilterMode mode)
{
    EngineSelf<::Texture>(self).SetFilterMode(int(mode));
}

void set_anisoLevel(Texture* self, int32_t level)
{
    EngineSelf<::Texture>(self).SetAnisoLevel(level);
}

void set_wrapMode(Texture* self, TextureWrapMode mode)
{
    EngineSelf<::Texture>(self).SetWrapMode(int(mode));
}

// Builds the engine texture completely before the managed object learns of it: create, Reset,
// InitTexture, colour space, connect, and OnAfterLoad last. When InitTexture refuses the size or
// format, the managed object is left unconnected by this call.
void Texture2D_Internal_Create(Texture2D* self, int32_t width, int32_t height, TextureFormat format,
                               bool mipmap, bool linear, intptr_t nativeTexture)
{
    auto* texture = static_cast<::Texture2D*>(
        CreateObjectFromClassID(ClassID(Texture2D), 0, kMemBaseObject, kCreateObjectDefault));
    texture->Reset();
    if (!texture->InitTexture(width, height, int(format), mipmap ? ::Texture2D::kMipmapMask : 0, 1,
                              nativeTexture))
    {
        // Nothing else refers to the texture yet, so it must be destroyed before the exception
        // leaves the function, or it would leak.
        DestroySingleObject(texture);
        RaiseTavixException("Failed to create texture because of invalid parameters.");
    }
    // Set ahead of OnAfterLoad, so that the finished texture already has its colour space when
    // that runs.
    if (!linear)
        texture->SetStoredColorSpace(1);
    ConnectScriptingObject(self, texture);
    texture->OnAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

void Texture2D_Apply(Texture2D* self, bool updateMipmaps, bool makeNoLongerReadable)
{
    ::Texture2D& texture = EngineSelf<::Texture2D>(self);
    // Checked before any work is done; raising ends the call, so ApplyFromScript is reached with a
    // readable texture only.
    if (!texture.IsReadable())
        RaiseTavixException(
            "Texture '%s' is not readable, the texture memory can not be accessed from scripts. "
            "You can make the texture readable in the Texture Import Settings.",
            texture.GetName());
    texture.ApplyFromScript(updateMipmaps, makeNoLongerReadable);
}

bool Texture2D_LoadImage(Texture2D* self, System::ArrayOf<uint8_t>* data)
{
    ::Texture2D& texture = EngineSelf<::Texture2D>(self);
    const int format = texture.GetTextureFormat();
    // Textures whose format code lies from DXT1 to DXT5 pass 2, the others 0. A DXT5 texture, code
    // 12, gives 2, and an ARGB32 one, code 5, gives 0.
    const int compress = format >= kTexFormatDXT1 && format <= kTexFormatDXT5 ? 2 : 0;
    // A null array becomes a null pointer with size 0 and is not dereferenced here; the engine's
    // LoadImage decides the result.
    const uint8_t* bytes = data != nullptr ? data->Data() : nullptr;
    const size_t size = data != nullptr ? size_t(data->get_Length()) : 0;
    return texture.LoadImage(bytes, size, compress, false);
}
}  // namespace TextureInternalCalls
}  // namespace TavixEngine

namespace TavixEngine
{
TAVIX_MANAGED_ENUM_METADATA(FilterMode, "TavixEngine", "TavixEngine", "FilterMode");
TAVIX_MANAGED_ENUM_METADATA(TextureWrapMode, "TavixEngine", "TavixEngine", "TextureWrapMode");
TAVIX_MANAGED_ENUM_METADATA(TextureFormat, "TavixEngine", "TavixEngine", "TextureFormat");
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_METADATA(TavixEngine::Texture, "TavixEngine", "TavixEngine", "Texture")
{
    using T = TavixEngine::Texture;
    b.Method("get_width", &T::get_width);
    b.Method("set_width", &T::set_width);
    b.Method("get_height", &T::get_height);
    b.Method("set_height", &T::set_height);
    b.Method("get_texelSize", &T::get_texelSize);
    b.Method("set_filterMode", &T::set_filterMode);
    b.Method("set_anisoLevel", &T::set_anisoLevel);
    b.Method("set_wrapMode", &T::set_wrapMode);
}

TAVIX_MANAGED_CLASS_METADATA(TavixEngine::Texture2D, "TavixEngine", "TavixEngine", "Texture2D")
{
    using T = TavixEngine::Texture2D;
    // The cast picks one overload, as &T::ctor alone would be ambiguous. Both constructors share
    // the name ".ctor" and differ by signature.
    b.Method(".ctor", static_cast<void (T::*)(int32_t, int32_t)>(&T::ctor));
    b.Method(".ctor",
             static_cast<void (T::*)(int32_t, int32_t, TavixEngine::TextureFormat, bool, bool)>(
                 &T::ctor));
    // Binds the inline form without arguments, which itself calls the two-argument one with true
    // and false.
    b.Method("Apply", static_cast<void (T::*)()>(&T::Apply));
    b.Method("Apply", static_cast<void (T::*)(bool, bool)>(&T::Apply));
    b.Method("LoadImage", &T::LoadImage);
}
