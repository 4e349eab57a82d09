/*
 * Implements script textures in two layers. The members of Texture, Texture2D and RenderTexture
 * fill in default arguments and forward through InternalCall; the functions in
 * TextureInternalCalls find the engine object and do the work. Reading, writing and applying
 * pixels pass through ReadableSelf, which raises an exception when scripts may not touch the
 * texture's memory. Creation follows one order for both kinds: make the engine object, reset it,
 * connect it to the script object, then call OnAfterLoad. The registrations at the end make the
 * enums and classes known to the scripting runtime.
 */
#include "ScriptInterface/ScriptingAPI/Texture.h"

#include <algorithm>

#include "Foundation/Math/Color.h"
#include "Foundation/Math/ColorSpace.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"

namespace TavixEngine
{
namespace
{
// Shared by the two size setters of the base class. RenderTexture has setters of its own, which do
// change the size.
[[noreturn]] void RaiseSizeFixed()
{
    RaiseManagedException("System", "Exception",
                          "Setting the size is not implemented for textures of this kind");
}

// A side of a whole level: the size shifted by the level (count modulo 32),
// at least 1.
int32_t LevelSide(int32_t size, int32_t mipLevel)
{
    // A side of 256 at level 3 gives 32, and at level 10 the shift gives 0, which is raised to 1.
    // The mask keeps the shift defined for any level: 33 counts as 1 and gives 128.
    return std::max(size >> (mipLevel & 31), 1);
}

// SetPixels and GetPixels hand arrays of Color to the engine as arrays of ColorRGBA without
// converting them, so both must have the same size.
static_assert(sizeof(Color) == sizeof(ColorRGBA));
}  // namespace

int32_t Texture::get_width()
{
    return InternalCall(Texture_Internal_GetWidth)(this);
}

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

Vector2 Texture::get_texelSize()
{
    // Zeroed first, then filled by reference, since the internal call returns nothing.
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

void Texture2D::ctor(int32_t width, int32_t height)
{
    // The short form means ARGB32 with mipmaps, not linear, and no native texture to wrap.
    Internal_Create(this, width, height, TextureFormat::ARGB32, true, false, 0);
}

void Texture2D::ctor(int32_t width, int32_t height, TextureFormat format, bool mipmap, bool linear)
{
    Internal_Create(this, width, height, format, mipmap, linear, 0);
}

// Both constructors meet here. The engine's texture is made and tied to self behind the internal
// call, so the script object is not usable as a texture before this returns.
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

void Texture2D::SetPixel(int32_t x, int32_t y, Color color)
{
    InternalCall(Texture2D_INTERNAL_CALL_SetPixel)(this, x, y, color);
}

void Texture2D::SetPixels(System::ArrayOf<Color>* colors, int32_t mipLevel)
{
    // Covers the whole level from its origin: for a 256 by 64 texture at level 2 the block is 64
    // by 16, so 1024 colours are wanted.
    SetPixels(0, 0, LevelSide(get_width(), mipLevel), LevelSide(get_height(), mipLevel), colors,
              mipLevel);
}

void Texture2D::SetPixels(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight,
                          System::ArrayOf<Color>* colors, int32_t mipLevel)
{
    InternalCall(Texture2D_SetPixels)(this, x, y, blockWidth, blockHeight, colors, mipLevel);
}

System::ArrayOf<Color>* Texture2D::GetPixels(int32_t mipLevel)
{
    // Works out the same block as the whole-level SetPixels, so an array read here fits when
    // written back to the same level.
    return GetPixels(0, 0, LevelSide(get_width(), mipLevel), LevelSide(get_height(), mipLevel),
                     mipLevel);
}

System::ArrayOf<Color>* Texture2D::GetPixels(int32_t x, int32_t y, int32_t blockWidth,
                                             int32_t blockHeight)
{
    return GetPixels(x, y, blockWidth, blockHeight, 0);
}

System::ArrayOf<Color>* Texture2D::GetPixels(int32_t x, int32_t y, int32_t blockWidth,
                                             int32_t blockHeight, int32_t mipLevel)
{
    return InternalCall(Texture2D_GetPixels)(this, x, y, blockWidth, blockHeight, mipLevel);
}

Color Texture2D::GetPixelBilinear(float u, float v)
{
    return InternalCall(Texture2D_GetPixelBilinear)(this, u, v);
}

void RenderTexture::ctor(int32_t width, int32_t height, int32_t depth, RenderTextureFormat format)
{
    // Has to come first: it creates the engine object and connects it to this one, and each setter
    // below looks that object up.
    InternalCall(RenderTexture_Internal_CreateRenderTexture)(this);
    InternalCall(RenderTexture_Internal_SetWidth)(this, width);
    InternalCall(RenderTexture_Internal_SetHeight)(this, height);
    set_depth(depth);
    set_format(format);
    // The engine's colour space is what the quality settings report.
    InternalCall(RenderTexture_Internal_SetSRGBReadWrite)(this, GetActiveColorSpace() ==
                                                                    kLinearColorSpace);
}

void RenderTexture::ctor(int32_t width, int32_t height, int32_t depth)
{
    // Uses the default format and leaves the rest, colour space included, to the full constructor.
    ctor(width, height, depth, RenderTextureFormat::Default);
}

int32_t RenderTexture::get_width()
{
    // Has its own internal call, because a render texture reports GetWidth where the base class
    // reports GetDataWidth.
    return InternalCall(RenderTexture_Internal_GetWidth)(this);
}

void RenderTexture::set_width(int32_t value)
{
    InternalCall(RenderTexture_Internal_SetWidth)(this, value);
}

int32_t RenderTexture::get_height()
{
    return InternalCall(RenderTexture_Internal_GetHeight)(this);
}

void RenderTexture::set_height(int32_t value)
{
    InternalCall(RenderTexture_Internal_SetHeight)(this, value);
}

void RenderTexture::set_depth(int32_t bits)
{
    // Takes a number of bits, which the engine side turns into a depth format.
    InternalCall(RenderTexture_set_depth)(this, bits);
}

RenderTextureFormat RenderTexture::get_format()
{
    return InternalCall(RenderTexture_get_format)(this);
}

void RenderTexture::set_format(RenderTextureFormat format)
{
    InternalCall(RenderTexture_set_format)(this, format);
}

void RenderTexture::DiscardContents()
{
    InternalCall(RenderTexture_INTERNAL_CALL_DiscardContents)(this);
}

void RenderTexture::DiscardContents(bool color, bool depth)
{
    // Lets the caller choose the parts to discard; the form without arguments goes to a separate
    // engine call.
    InternalCall(RenderTexture_DiscardContents)(this, color, depth);
}

void RenderTexture::MarkRestoreExpected()
{
    InternalCall(RenderTexture_INTERNAL_CALL_MarkRestoreExpected)(this);
}

RenderBuffer RenderTexture::get_colorBuffer()
{
    // Starts out zeroed, and stays so when the engine's render texture is gone.
    RenderBuffer buffer{};
    InternalCall(RenderTexture_GetColorBuffer)(this, buffer);
    return buffer;
}

RenderBuffer RenderTexture::get_depthBuffer()
{
    RenderBuffer buffer{};
    InternalCall(RenderTexture_GetDepthBuffer)(this, buffer);
    return buffer;
}

RenderTexture* RenderTexture::GetTemporary(int32_t width, int32_t height)
{
    // The short forms add one default after another: GetTemporary(256, 128) ends as depth 0,
    // default format, default read-write mode and an antiAliasing of 1.
    return GetTemporary(width, height, 0, RenderTextureFormat::Default);
}

RenderTexture* RenderTexture::GetTemporary(int32_t width, int32_t height, int32_t depthBuffer)
{
    return GetTemporary(width, height, depthBuffer, RenderTextureFormat::Default);
}

RenderTexture* RenderTexture::GetTemporary(int32_t width, int32_t height, int32_t depthBuffer,
                                           RenderTextureFormat format)
{
    return GetTemporary(width, height, depthBuffer, format, RenderTextureReadWrite::Default, 1);
}

RenderTexture* RenderTexture::GetTemporary(int32_t width, int32_t height, int32_t depthBuffer,
                                           RenderTextureFormat format,
                                           RenderTextureReadWrite readWrite, int32_t antiAliasing)
{
    // Static, so there is no self to pass. The result can be null, when the engine has no pool of
    // temporary textures.
    return InternalCall(RenderTexture_GetTemporary)(width, height, depthBuffer, format, readWrite,
                                                    antiAliasing);
}

void RenderTexture::ReleaseTemporary(RenderTexture* texture)
{
    InternalCall(RenderTexture_ReleaseTemporary)(texture);
}

Texture2D* Texture2D::get_whiteTexture()
{
    return InternalCall(Texture2D_get_whiteTexture)();
}

void RenderTexture::set_active(RenderTexture* texture)
{
    InternalCall(RenderTexture_set_active)(texture);
}

namespace TextureInternalCalls
{
namespace
{
// Pixel calls of scripts need a readable texture.
::Texture2D& ReadableSelf(Texture2D* self)
{
    ::Texture2D& texture = EngineSelf<::Texture2D>(self);
    // The check comes before any pixel is touched, and the exception carries the texture's name so
    // that the script's author can find the asset. Callers use the returned reference without
    // testing it again.
    if (!texture.IsReadable())
        RaiseTavixException(
            "Texture '%s' is not readable, the texture memory can not be accessed from scripts. "
            "You can make the texture readable in the Texture Import Settings.",
            texture.GetName());
    return texture;
}

// The render texture of a managed one, or null for null or a destroyed one.
::RenderTexture* EngineRenderTextureOrNull(RenderTexture* texture)
{
    // Unlike EngineSelf, this is for calls where having no texture is a valid argument. The cast
    // is unchecked and relies on the parameter's type.
    return static_cast<::RenderTexture*>(ScriptingObjectGetEnginePtr(texture));
}

void FillRenderBuffer(RenderTexture* self, RenderBuffer& buffer, bool color)
{
    // Cleared before anything else, so a null or destroyed texture leaves a buffer of zeros and
    // not the caller's old content.
    buffer = RenderBuffer{};
    ::RenderTexture* texture = EngineRenderTextureOrNull(self);
    if (texture == nullptr)
        return;
    // The surface handles are read after Create, so that a texture which has only been described
    // so far has surfaces to hand out.
    texture->Create();
    buffer.m_RenderTextureInstanceID = texture->GetInstanceID();
    // The handle is kept as a plain integer beside the instance ID. A RenderBuffer therefore does
    // not keep its texture alive, and must not be used after the texture is gone.
    buffer.m_BufferPtr = reinterpret_cast<intptr_t>(color ? texture->GetColorSurfaceHandle()
                                                          : texture->GetDepthSurfaceHandle());
}
}  // namespace

int32_t Internal_GetWidth(Texture* texture)
{
    // The base class reports the size of the texture's data.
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

void Texture2D_Internal_Create(Texture2D* self, int32_t width, int32_t height, TextureFormat format,
                               bool mipmap, bool linear, intptr_t nativeTexture)
{
    // The base pointer may be cast because the class ID asked for is that of Texture2D.
    auto* texture = static_cast<::Texture2D*>(
        CreateObjectFromClassID(ClassID(Texture2D), 0, kMemBaseObject, kCreateObjectDefault));
    texture->Reset();
    // The mipmap flag becomes a mask for the engine: the mask when mipmaps are wanted, otherwise
    // 0. A false result means the engine refused the size, format or native texture.
    if (!texture->InitTexture(width, height, int(format), mipmap ? ::Texture2D::kMipmapMask : 0, 1,
                              nativeTexture))
    {
        // Nothing else owns the texture yet, so it has to be destroyed before the exception leaves
        // this function, or it would leak. The script object has not been connected at this point
        // and never refers to the destroyed texture.
        DestroySingleObject(texture);
        RaiseTavixException("Failed to create texture because of invalid parameters.");
    }
    // The flag is inverted here: a texture not declared linear has its stored colour space set to
    // 1, and a linear one keeps what the set-up gave it.
    if (!linear)
        texture->SetStoredColorSpace(1);
    // Connected only once the set-up has succeeded, and before OnAfterLoad, so the engine finishes
    // loading an object that already has its script side.
    ConnectScriptingObject(self, texture);
    texture->OnAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

void Texture2D_Apply(Texture2D* self, bool updateMipmaps, bool makeNoLongerReadable)
{
    ReadableSelf(self).ApplyFromScript(updateMipmaps, makeNoLongerReadable);
}

void Texture2D_INTERNAL_CALL_SetPixel(Texture2D* self, int32_t x, int32_t y, Color& color)
{
    // The managed colour is rebuilt channel by channel, so a single pixel does not depend on the
    // two colour types sharing a layout.
    ReadableSelf(self).SetPixel(0, x, y, ColorRGBA(color.r, color.g, color.b, color.a));
}

Color Texture2D_GetPixelBilinear(Texture2D* self, float u, float v)
{
    const ColorRGBA color = ReadableSelf(self).GetPixelBilinear(0, u, v);
    return Color{color.r, color.g, color.b, color.a};
}

void Texture2D_SetPixels(Texture2D* self, int32_t x, int32_t y, int32_t blockWidth,
                         int32_t blockHeight, System::ArrayOf<Color>* colors, int32_t mipLevel)
{
    ::Texture2D& texture = ReadableSelf(self);
    // A null array is passed on as a count of 0 with a null pointer. The count goes along with the
    // block size, so the engine knows how many colours it may read.
    const int count = colors != nullptr ? int(colors->get_Length()) : 0;
    texture.SetPixels(x, y, blockWidth, blockHeight, count,
                      colors != nullptr ? reinterpret_cast<const ColorRGBA*>(colors->Data())
                                        : nullptr,
                      mipLevel, 0);
}

System::ArrayOf<Color>* Texture2D_GetPixels(Texture2D* self, int32_t x, int32_t y,
                                            int32_t blockWidth, int32_t blockHeight,
                                            int32_t mipLevel)
{
    ::Texture2D& texture = ReadableSelf(self);
    // Multiplied in 64 bits: 65536 by 65536 is 4294967296, which would wrap to 0 in 32 bits and
    // give an empty array for a huge block. A negative side counts as 0, so two negative sides
    // cannot multiply into a positive count.
    const int64_t count = int64_t(std::max(blockWidth, 0)) * int64_t(std::max(blockHeight, 0));
    // A managed array has a 32-bit length, so a larger count raises the managed overflow exception
    // before any memory is asked for.
    if (count > INT32_MAX)
        RaiseManagedException("System", "OverflowException",
                              "Arithmetic operation resulted in an overflow.");
    // Allocated at its full size first, because the engine writes the colours straight into the
    // array's memory.
    auto* colors = System::ArrayOf<Color>::New(int32_t(count));
    texture.GetPixels(x, y, blockWidth, blockHeight, mipLevel,
                      reinterpret_cast<ColorRGBA*>(colors->Data()), 0);
    return colors;
}

void RenderTexture_Internal_CreateRenderTexture(RenderTexture* self)
{
    // No size or format is given yet: the script constructor sets them through the calls that
    // follow, once the two objects are connected.
    auto* texture = static_cast<::RenderTexture*>(
        CreateObjectFromClassID(ClassID(RenderTexture), 0, kMemBaseObject, kCreateObjectDefault));
    texture->SetSurfaceHint(true);
    texture->Reset();
    // From here on EngineSelf can find the texture, which the constructor's remaining calls depend
    // on.
    ConnectScriptingObject(self, texture);
    texture->OnAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

int32_t RenderTexture_Internal_GetWidth(RenderTexture* self)
{
    return EngineSelf<::RenderTexture>(self).GetWidth();
}

void RenderTexture_Internal_SetWidth(RenderTexture* self, int32_t width)
{
    EngineSelf<::RenderTexture>(self).SetWidth(width);
}

int32_t RenderTexture_Internal_GetHeight(RenderTexture* self)
{
    return EngineSelf<::RenderTexture>(self).GetHeight();
}

void RenderTexture_Internal_SetHeight(RenderTexture* self, int32_t height)
{
    EngineSelf<::RenderTexture>(self).SetHeight(height);
}

void RenderTexture_Internal_SetSRGBReadWrite(RenderTexture* self, bool sRGB)
{
    EngineSelf<::RenderTexture>(self).SetSRGBReadWrite(sRGB);
}

void RenderTexture_set_depth(RenderTexture* self, int32_t bits)
{
    // Goes through the same conversion as GetTemporary, so a given number of bits means the same
    // depth format in both.
    EngineSelf<::RenderTexture>(self).SetDepthFormat(DepthFormatFromBits(bits));
}

RenderTextureFormat RenderTexture_get_format(RenderTexture* self)
{
    // A plain cast in both directions, so the script enum and the engine's colour format have to
    // use the same numbers.
    return RenderTextureFormat(EngineSelf<::RenderTexture>(self).GetColorFormat());
}

void RenderTexture_set_format(RenderTexture* self, RenderTextureFormat format)
{
    EngineSelf<::RenderTexture>(self).SetColorFormat(int(format));
}

void RenderTexture_INTERNAL_CALL_DiscardContents(RenderTexture* self)
{
    EngineSelf<::RenderTexture>(self).DiscardContents();
}

void RenderTexture_DiscardContents(RenderTexture* self, bool color, bool depth)
{
    EngineSelf<::RenderTexture>(self).DiscardContentsParts(color, depth);
}

void RenderTexture_INTERNAL_CALL_MarkRestoreExpected(RenderTexture* self)
{
    EngineSelf<::RenderTexture>(self).MarkRestoreExpected();
}

void RenderTexture_GetColorBuffer(RenderTexture* self, RenderBuffer& buffer)
{
    // The last argument chooses the surface: true for colour, false for depth.
    FillRenderBuffer(self, buffer, true);
}

void RenderTexture_GetDepthBuffer(RenderTexture* self, RenderBuffer& buffer)
{
    FillRenderBuffer(self, buffer, false);
}

RenderTexture* RenderTexture_GetTemporary(int32_t width, int32_t height, int32_t depthBuffer,
                                          RenderTextureFormat format,
                                          RenderTextureReadWrite readWrite, int32_t antiAliasing)
{
    // The pool may be absent, in which case the script receives null and no exception.
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    if (pool == nullptr)
        return nullptr;
    // The texture comes from the pool and should go back through ReleaseTemporary when the script
    // has finished with it. The depth is converted from bits first, while the format and
    // read-write mode pass as plain numbers.
    return ManagedOf<RenderTexture>(pool->GetTempBuffer(
        width, height, DepthFormatFromBits(depthBuffer), int(format),
        TempRenderTexturePool::kFlagDiscardContents, int(readWrite), antiAliasing));
}

void RenderTexture_ReleaseTemporary(RenderTexture* texture)
{
    // Does nothing when there is no pool. A null or destroyed texture reaches the pool as a null
    // pointer.
    if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
        pool->ReleaseTempBuffer(EngineRenderTextureOrNull(texture));
}

Texture2D* Texture2D_get_whiteTexture()
{
    return ManagedOf<Texture2D>(GetWhiteTexture());
}

// Null is a valid argument and is passed to the engine as a null render texture.
void RenderTexture_set_active(RenderTexture* texture)
{
    ::RenderTexture::SetActive(EngineRenderTextureOrNull(texture), 0, -1, 0);
}

bool Texture2D_LoadImage(Texture2D* self, System::ArrayOf<uint8_t>* data)
{
    ::Texture2D& texture = EngineSelf<::Texture2D>(self);
    // Read before loading, because the texture's present format decides how the new image is
    // treated.
    const int format = texture.GetTextureFormat();
    // A range test, so any format numbered between DXT1 and DXT5 counts as compressed too. Those
    // ask LoadImage for mode 2, all others for mode 0.
    const int compress = format >= kTexFormatDXT1 && format <= kTexFormatDXT5 ? 2 : 0;
    // A null array becomes a null pointer with size 0, so the engine decides the outcome and its
    // answer is what the script gets.
    const uint8_t* bytes = data != nullptr ? data->Data() : nullptr;
    const size_t size = data != nullptr ? size_t(data->get_Length()) : 0;
    return texture.LoadImage(bytes, size, compress, false);
}
}  // namespace TextureInternalCalls
}  // namespace TavixEngine

namespace TavixEngine
{
// The enums are described to the runtime under the names scripts use, apart from the class
// registrations below.
TAVIX_MANAGED_ENUM_METADATA(FilterMode, "TavixEngine", "TavixEngine", "FilterMode");
TAVIX_MANAGED_ENUM_METADATA(TextureWrapMode, "TavixEngine", "TavixEngine", "TextureWrapMode");
TAVIX_MANAGED_ENUM_METADATA(TextureFormat, "TavixEngine", "TavixEngine", "TextureFormat");
TAVIX_MANAGED_ENUM_METADATA(RenderTextureFormat, "TavixEngine", "TavixEngine",
                            "RenderTextureFormat");
TAVIX_MANAGED_ENUM_METADATA(RenderTextureReadWrite, "TavixEngine", "TavixEngine",
                            "RenderTextureReadWrite");
}  // namespace TavixEngine

// RenderBuffer is registered like the classes, since scripts receive it by value from
// get_colorBuffer and get_depthBuffer.
TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::RenderBuffer, "TavixEngine", "TavixEngine",
                                 "RenderBuffer", RENDER_BUFFER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::Texture, "TavixEngine", "TavixEngine", "Texture",
                                 TEXTURE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::Texture2D, "TavixEngine", "TavixEngine", "Texture2D",
                                 TEXTURE2_D_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::RenderTexture, "TavixEngine", "TavixEngine",
                                 "RenderTexture", RENDER_TEXTURE_MEMBERS);
