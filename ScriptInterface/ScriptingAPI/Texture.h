/*
 * Declares the script-facing side of the engine's textures: a common base, 2D textures and render
 * textures, with the codes they take. Script classes hold the member functions, while
 * TextureInternalCalls holds free functions that receive the script object as their first argument
 * and do the engine's part. The X-macro lists pair script-visible names with C++ functions, so a
 * changed signature has to be changed in its list as well. On a 2D texture, pixel writes come
 * first and Apply then uploads them; render textures are either constructed or borrowed from a
 * pool and given back.
 */
#pragma once
// TavixEngine.Texture and TavixEngine.Texture2D: textures as scripts make and
// configure them. Sizes are read through the virtual properties; textures of
// these classes cannot be resized through them.

#include "Kits/ClassLibrary/SystemArray.h"
#include "ScriptInterface/ScriptingAPI/Color.h"
#include "ScriptInterface/ScriptingAPI/Object.h"
#include "ScriptInterface/ScriptingAPI/Vector.h"

namespace TavixEngine
{
// The numbers cross to the engine as plain int32_t codes, so they are written out: adding or
// reordering names must not shift an existing value.
enum class FilterMode : int32_t
{
    // Takes the nearest texel without blending, so magnified texels show as hard squares.
    Point = 0,
    // Blends the four nearest texels within one mip level.
    Bilinear = 1,
    // Also blends between two neighbouring mip levels, so on a texture without mipmaps it looks
    // the same as Bilinear.
    Trilinear = 2,
};
TAVIX_MANAGED_ENUM(FilterMode)

enum class TextureWrapMode : int32_t
{
    // Keeps the fractional part of a coordinate: 1.25 samples at 0.25, and -0.25 at 0.75.
    Repeat = 0,
    // Holds coordinates to the range 0 to 1, so 1.25 samples the edge texel.
    Clamp = 1,
};
TAVIX_MANAGED_ENUM(TextureWrapMode)

// The codes of the engine's texture formats (the common ones named).
enum class TextureFormat : int32_t
{
    Alpha8 = 1,
    // Four bits a channel make 2 bytes a pixel, half of what ARGB32 takes.
    ARGB4444 = 2,
    RGB24 = 3,
    RGBA32 = 4,
    // As large as RGBA32 at 4 bytes a pixel, but with another channel order, so raw bytes of the
    // two are not interchangeable.
    ARGB32 = 5,
    // The codes have gaps, here from 5 to 7, so a loop from the first to the last value would meet
    // numbers that have no name.
    RGB565 = 7,
    // Block compressed: 4 x 4 pixels take 8 bytes, so a 256 x 256 level is 64 x 64 blocks, or
    // 32768 bytes.
    DXT1 = 10,
    // Uses 16 bytes a block because alpha is stored as well, twice the size of DXT1.
    DXT5 = 12,
    RGBA4444 = 13,
    BGRA32 = 14,
};
TAVIX_MANAGED_ENUM(TextureFormat)

// The codes of render texture formats (the common ones named).
enum class RenderTextureFormat : int32_t
{
    // These codes are numbered apart from TextureFormat and must not be cast from it: ARGB32 is 0
    // here and 5 there, and TextureFormat's RGBA32 (4) would turn into RGB565.
    ARGB32 = 0,
    Depth = 1,
    // Four 16-bit floats, 8 bytes a pixel, so values above 1 survive.
    ARGBHalf = 2,
    Shadowmap = 3,
    RGB565 = 4,
    // This is the format 7 that the short GetTemporary overloads fall back to.
    Default = 7,
    DefaultHDR = 9,
};
TAVIX_MANAGED_ENUM(RenderTextureFormat)

// How a render texture reads and writes colours: by the project's colour
// space, linear, or sRGB.
enum class RenderTextureReadWrite : int32_t
{
    Default = 0,
    Linear = 1,
    // Texels are decoded to linear when sampled and encoded again when written, so blending in a
    // shader works on linear values.
    sRGB = 2,
};
TAVIX_MANAGED_ENUM(RenderTextureReadWrite)

#define RENDER_BUFFER_MEMBERS(X)                                                                   \
    X(Field, int32_t, m_RenderTextureInstanceID, kScriptingFieldPublic)                            \
    X(Field, intptr_t, m_BufferPtr, kScriptingFieldPublic)

// One surface of a render texture, as scripts hand it back to the engine.
struct RenderBuffer
{
    // The fields are named just in the list above, as type, name and visibility. The engine fills
    // the struct through a reference, so their order and types matter on both sides.
    TAVIX_MANAGED_STRUCT(RenderBuffer)

    TAVIX_MANAGED_MEMBERS(RENDER_BUFFER_MEMBERS)
};

// None of these names is overloaded, so the plain Methods form can take their addresses without a
// cast.
#define TEXTURE_MEMBERS(X)                                                                         \
    X(Methods, get_width, set_width, get_height, set_height, get_texelSize, set_filterMode,        \
      set_anisoLevel, set_wrapMode)

// The size accessors are virtual because a render texture answers them differently; the sampling
// settings are shared by the derived classes as they stand.
class Texture : public Object
{
    TAVIX_MANAGED_CLASS(Texture, Object)

    virtual int32_t get_width();
    // Always throws: the size of these textures is fixed.
    virtual void set_width(int32_t value);
    virtual int32_t get_height();
    // Overridden together with set_width in RenderTexture, so through a Texture pointer the
    // outcome depends on the object's real class.
    virtual void set_height(int32_t value);

    // Returned by value here, while the internal call behind it writes its result through a
    // Vector2 reference.
    Vector2 get_texelSize();
    // This class has setters but no getters for filter, anisotropy and wrap mode, so a caller that
    // wants to restore an old setting must remember it.
    void set_filterMode(FilterMode mode);
    void set_anisoLevel(int32_t level);
    void set_wrapMode(TextureWrapMode mode);

    TAVIX_MANAGED_MEMBERS(TEXTURE_MEMBERS)
};

// Overloaded names need MethodAs with a static_cast, because the bare address of such a function
// is ambiguous. The commas of a signature sit inside parentheses, which keeps the cast a single
// macro argument. Constructors are ordinary functions called ctor, since C++ gives no address for
// a real constructor, and are listed under the runtime's name for them, ".ctor". A new overload
// needs its own entry.
#define TEXTURE2_D_MEMBERS(X)                                                                      \
    X(MethodAs, ".ctor", static_cast<void (Texture2D::*)(int32_t, int32_t)>(&Texture2D::ctor))     \
    X(MethodAs, ".ctor",                                                                           \
      static_cast<void (Texture2D::*)(int32_t, int32_t, TavixEngine::TextureFormat, bool, bool)>(  \
          &Texture2D::ctor))                                                                       \
    X(MethodAs, "Apply", static_cast<void (Texture2D::*)()>(&Texture2D::Apply))                    \
    X(MethodAs, "Apply", static_cast<void (Texture2D::*)(bool, bool)>(&Texture2D::Apply))          \
    X(Methods, LoadImage, SetPixel)                                                                \
    X(MethodAs, "SetPixels",                                                                       \
      static_cast<void (Texture2D::*)(System::ArrayOf<TavixEngine::Color>*)>(                      \
          &Texture2D::SetPixels))                                                                  \
    X(MethodAs, "SetPixels",                                                                       \
      static_cast<void (Texture2D::*)(System::ArrayOf<TavixEngine::Color>*, int32_t)>(             \
          &Texture2D::SetPixels))                                                                  \
    X(MethodAs, "SetPixels",                                                                       \
      static_cast<void (Texture2D::*)(int32_t, int32_t, int32_t, int32_t,                          \
                                      System::ArrayOf<TavixEngine::Color>*, int32_t)>(             \
          &Texture2D::SetPixels))                                                                  \
    X(MethodAs, "GetPixels",                                                                       \
      static_cast<System::ArrayOf<TavixEngine::Color>* (Texture2D::*)()>(&Texture2D::GetPixels))   \
    X(MethodAs, "GetPixels",                                                                       \
      static_cast<System::ArrayOf<TavixEngine::Color>* (Texture2D::*)(int32_t)>(                   \
          &Texture2D::GetPixels))                                                                  \
    X(MethodAs, "GetPixels",                                                                       \
      static_cast<System::ArrayOf<TavixEngine::Color>* (                                           \
          Texture2D::*)(int32_t, int32_t, int32_t, int32_t)>(&Texture2D::GetPixels))               \
    X(MethodAs, "GetPixels",                                                                       \
      static_cast<System::ArrayOf<TavixEngine::Color>* (                                           \
          Texture2D::*)(int32_t, int32_t, int32_t, int32_t, int32_t)>(&Texture2D::GetPixels))      \
    X(Methods, GetPixelBilinear, get_whiteTexture)

// Adds pixel access to Texture. The shorter inline overloads forward to the longer ones with level
// 0 or default flags, so a change in the longer form reaches them too.
class Texture2D : public Texture
{
    TAVIX_MANAGED_CLASS(Texture2D, Texture)

    // ARGB32 with mipmaps, in sRGB.
    void ctor(int32_t width, int32_t height);
    // The linear flag has the opposite sense of the sRGB flag used for render textures: pass true
    // for data such as normal maps, which must not be decoded as colours.
    void ctor(int32_t width, int32_t height, TextureFormat format, bool mipmap, bool linear);

    // Rebuilds the mipmaps, uploads and keeps the texture readable.
    void Apply() { Apply(true, false); }
    // Pass false for updateMipmaps when levels above 0 were filled by hand, since a rebuild
    // replaces them. After makeNoLongerReadable the pixel calls raise, so that has to be the last
    // Apply on a texture still being edited.
    void Apply(bool updateMipmaps, bool makeNoLongerReadable);
    // PNG or JPEG bytes; anything else gives the 8 x 8 placeholder.
    bool LoadImage(System::ArrayOf<uint8_t>* data);

    // Pixel access; an unreadable texture raises TavixException. Whole
    // levels are the texture's size shifted by the level (modulo 32), at
    // least 1.
    void SetPixel(int32_t x, int32_t y, Color color);
    void SetPixels(System::ArrayOf<Color>* colors) { SetPixels(colors, 0); }
    // A 256 x 64 texture has 32 x 8 = 256 colours at level 3 and 2 x 1 at level 7, where 64 >> 7
    // is 0 and is raised to 1. Level 32 shifts by 0 and so means the full size again.
    void SetPixels(System::ArrayOf<Color>* colors, int32_t mipLevel);
    // The caller gives the rectangle, so the array has to match the block and not the level: a 4 x
    // 2 block takes 8 colours.
    void SetPixels(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight,
                   System::ArrayOf<Color>* colors, int32_t mipLevel);
    System::ArrayOf<Color>* GetPixels() { return GetPixels(0); }
    // The level sets the size of the result by the same shift as in SetPixels: level 1 of a 64 x
    // 32 texture gives 32 x 16 = 512 colours.
    System::ArrayOf<Color>* GetPixels(int32_t mipLevel);
    System::ArrayOf<Color>* GetPixels(int32_t x, int32_t y, int32_t blockWidth,
                                      int32_t blockHeight);
    // The level is the fifth number here, whereas in SetPixels the colour array stands between the
    // block size and the level.
    System::ArrayOf<Color>* GetPixels(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight,
                                      int32_t mipLevel);
    // Takes fractions of the texture's size rather than texel indices, so one pair of coordinates
    // works for textures of different sizes.
    Color GetPixelBilinear(float u, float v);

    // Static with the new object passed as self, so its parameters match the internal call one for
    // one. Neither ctor has a nativeTexture parameter, so scripts do not supply it there.
    static void Internal_Create(Texture2D* self, int32_t width, int32_t height,
                                TextureFormat format, bool mipmap, bool linear,
                                intptr_t nativeTexture);
    // The engine's built-in white texture.
    static Texture2D* get_whiteTexture();

    TAVIX_MANAGED_MEMBERS(TEXTURE2_D_MEMBERS)
};

// Static functions are cast to plain function pointers, "(*)", and instance methods to member
// pointers, "(RenderTexture::*)"; mixing them up does not compile. The size accessors are listed
// again because this class overrides them.
#define RENDER_TEXTURE_MEMBERS(X)                                                                  \
    X(MethodAs, ".ctor",                                                                           \
      static_cast<void (RenderTexture::*)(                                                         \
          int32_t, int32_t, int32_t, TavixEngine::RenderTextureFormat)>(&RenderTexture::ctor))     \
    X(MethodAs, ".ctor",                                                                           \
      static_cast<void (RenderTexture::*)(int32_t, int32_t, int32_t)>(&RenderTexture::ctor))       \
    X(Methods, get_width, set_width, get_height, set_height, set_depth, get_format, set_format)    \
    X(MethodAs, "DiscardContents",                                                                 \
      static_cast<void (RenderTexture::*)()>(&RenderTexture::DiscardContents))                     \
    X(MethodAs, "DiscardContents",                                                                 \
      static_cast<void (RenderTexture::*)(bool, bool)>(&RenderTexture::DiscardContents))           \
    X(Methods, MarkRestoreExpected, get_colorBuffer, get_depthBuffer, set_active)                  \
    X(MethodAs, "GetTemporary",                                                                    \
      static_cast<RenderTexture* (*)(int32_t, int32_t)>(&RenderTexture::GetTemporary))             \
    X(MethodAs, "GetTemporary",                                                                    \
      static_cast<RenderTexture* (*)(int32_t, int32_t, int32_t)>(&RenderTexture::GetTemporary))    \
    X(MethodAs, "GetTemporary",                                                                    \
      static_cast<RenderTexture* (*)(int32_t, int32_t, int32_t,                                    \
                                     TavixEngine::RenderTextureFormat)>(                           \
          &RenderTexture::GetTemporary))                                                           \
    X(MethodAs, "GetTemporary",                                                                    \
      static_cast<RenderTexture* (*)(int32_t, int32_t, int32_t, TavixEngine::RenderTextureFormat,  \
                                     TavixEngine::RenderTextureReadWrite, int32_t)>(               \
          &RenderTexture::GetTemporary))                                                           \
    X(Method, ReleaseTemporary)

// Unlike its base, this class accepts new sizes after construction. An object comes either from
// ctor or from GetTemporary, and one taken from the pool goes back through ReleaseTemporary.
class RenderTexture : public Texture
{
    TAVIX_MANAGED_CLASS(RenderTexture, Texture)

    // Size, depth bits and format, then sRGB when rendering is linear.
    void ctor(int32_t width, int32_t height, int32_t depth, RenderTextureFormat format);
    void ctor(int32_t width, int32_t height, int32_t depth);

    int32_t get_width() override;
    // Width and height change in separate calls, so going from 256 x 256 to 512 x 128 passes
    // through 512 x 256.
    void set_width(int32_t value) override;
    int32_t get_height() override;
    void set_height(int32_t value) override;
    // Depth means bits per pixel of the depth buffer, not a third dimension as in Texture3D.
    void set_depth(int32_t bits);
    RenderTextureFormat get_format();
    void set_format(RenderTextureFormat format);
    void DiscardContents();
    // Here depth is a flag that picks a surface: (true, false) gives up the colours and keeps the
    // depth values. Discarded contents are undefined until drawn again.
    void DiscardContents(bool color, bool depth);
    void MarkRestoreExpected();
    RenderBuffer get_colorBuffer();
    RenderBuffer get_depthBuffer();
    // Null: the back buffer.
    static void set_active(RenderTexture* texture);

    // Textures of the engine's temporary pool: format 7, default read/write
    // and one sample unless given.
    static RenderTexture* GetTemporary(int32_t width, int32_t height);
    static RenderTexture* GetTemporary(int32_t width, int32_t height, int32_t depthBuffer);
    static RenderTexture* GetTemporary(int32_t width, int32_t height, int32_t depthBuffer,
                                       RenderTextureFormat format);
    // The full form, with the arguments in the order of the internal call. antiAliasing counts
    // samples per pixel, so 1 means no multisampling.
    static RenderTexture* GetTemporary(int32_t width, int32_t height, int32_t depthBuffer,
                                       RenderTextureFormat format, RenderTextureReadWrite readWrite,
                                       int32_t antiAliasing);
    // The pool may hand the texture to a later GetTemporary, so the caller must drop its pointer
    // after this call.
    static void ReleaseTemporary(RenderTexture* texture);

    TAVIX_MANAGED_MEMBERS(RENDER_TEXTURE_MEMBERS)
};

namespace TextureInternalCalls
{
// Functions for the base class carry no class prefix; those for derived classes do, because
// Texture2D and Texture3D both have an Apply and a SetPixels in this one namespace.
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
// The colour comes by reference, while the member function takes it by value, so the reference can
// point at that function's own copy.
void Texture2D_INTERNAL_CALL_SetPixel(Texture2D* self, int32_t x, int32_t y, Color& color);
Color Texture2D_GetPixelBilinear(Texture2D* self, float u, float v);
// Takes a full rectangle, so a whole-level write has to be spelled out: level 1 of a 64 x 32
// texture is 0, 0, 32, 16.
void Texture2D_SetPixels(Texture2D* self, int32_t x, int32_t y, int32_t blockWidth,
                         int32_t blockHeight, System::ArrayOf<Color>* colors, int32_t mipLevel);
System::ArrayOf<Color>* Texture2D_GetPixels(Texture2D* self, int32_t x, int32_t y,
                                            int32_t blockWidth, int32_t blockHeight,
                                            int32_t mipLevel);

// Receives nothing but the object; size, depth and format follow through the setters below, which
// need the engine texture to exist first.
void RenderTexture_Internal_CreateRenderTexture(RenderTexture* self);
int32_t RenderTexture_Internal_GetWidth(RenderTexture* self);
void RenderTexture_Internal_SetWidth(RenderTexture* self, int32_t width);
int32_t RenderTexture_Internal_GetHeight(RenderTexture* self);
void RenderTexture_Internal_SetHeight(RenderTexture* self, int32_t height);
void RenderTexture_Internal_SetSRGBReadWrite(RenderTexture* self, bool sRGB);
void RenderTexture_set_depth(RenderTexture* self, int32_t bits);
RenderTextureFormat RenderTexture_get_format(RenderTexture* self);
void RenderTexture_set_format(RenderTexture* self, RenderTextureFormat format);
void RenderTexture_INTERNAL_CALL_DiscardContents(RenderTexture* self);
void RenderTexture_DiscardContents(RenderTexture* self, bool color, bool depth);
void RenderTexture_INTERNAL_CALL_MarkRestoreExpected(RenderTexture* self);
// The buffer is an output parameter, filled for the getter that returns it by value.
void RenderTexture_GetColorBuffer(RenderTexture* self, RenderBuffer& buffer);
void RenderTexture_GetDepthBuffer(RenderTexture* self, RenderBuffer& buffer);
void RenderTexture_set_active(RenderTexture* texture);
RenderTexture* RenderTexture_GetTemporary(int32_t width, int32_t height, int32_t depthBuffer,
                                          RenderTextureFormat format,
                                          RenderTextureReadWrite readWrite, int32_t antiAliasing);
void RenderTexture_ReleaseTemporary(RenderTexture* texture);
Texture2D* Texture2D_get_whiteTexture();
}  // namespace TextureInternalCalls
}  // namespace TavixEngine
