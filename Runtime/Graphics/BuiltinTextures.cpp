/*
 * Builds a fixed set of small textures in code and publishes them to the renderer.
 * CreateBuiltinTextures fills them through per-texel functions or colour arrays, stores each
 * instance ID in s_Textures, records the defaults per texture dimension and then binds the
 * device's slots from the stored IDs. The getters and the binding step turn IDs back into objects
 * on demand, so no texture pointer is kept here. CleanupBuiltinTextures destroys the set and
 * resets the shared state, after which creation can run again.
 */
#include "Runtime/Graphics/BuiltinTextures.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "Foundation/Math/Color.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/ObjectTypes/HideFlags.h"
#include "Runtime/ObjectTypes/PPtr.h"
#include "Runtime/Shaders/DefaultTextures.h"

namespace
{
// The values index s_Textures and kBuiltinCount sizes it, so a new texture goes before that last
// entry.
enum BuiltinTexture
{
    kWhite,
    kBlack,
    kBlackCube,
    kAttenuation,
    kHalo,
    kDither2D,
    kDither3D,
    kRandomRotation,
    kNormalMap,
    kRed,
    kGrey,
    kGrayscaleRamp,
    kRoughness,
    kDefault2D,
    kDefault3D,
    kDefaultCube,
    kBuiltinCount
};

constexpr int kFormat16 = 9;  // one 16-bit channel
constexpr float kTwoPi = 6.28318530717958647692f;

// Instance IDs; 0 marks a slot without a texture, as for the two 3D entries on a device without 3D
// textures.
int s_Textures[kBuiltinCount] = {};
bool s_Created = false;

// The random rotation texture's xorshift-128 state, seeded with 0.
struct XorShift128
{
    // The four words must not all be zero, or Next would return 0 for ever.
    uint32_t x = 0, y = 1, z = 0x6C078966u, w = 0x714ACB3Fu;
    uint32_t Next()
    {
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }
};
XorShift128 s_Random;

// Clamps, then rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128. The clamp comes first because
// converting an out-of-range float to uint8_t is undefined.
uint8_t Quantize8(float value)
{
    if (value < 0.0f)
        return 0;
    if (value > 1.0f)
        return 255;
    return uint8_t(value * 255.0f + 0.5f);
}

// A single-channel texel of 16 bits (format 9) or 8.
void WriteChannel(uint8_t* texel, int format, float value)
{
    if (format == kFormat16)
    {
        // Rounds to nearest and stores the low byte first: 0.5 gives 32768, written as 0x00, 0x80.
        // Nothing is clamped here, so callers must pass 0 to 1.
        const auto v = uint16_t(value * 65535.0f + 0.5f);
        texel[0] = uint8_t(v & 0xFF);
        texel[1] = uint8_t(v >> 8);
    }
    else
        texel[0] = uint8_t(value * 255.0f + 0.5f);
}

void WriteRGBA(uint8_t* texel, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    texel[0] = r;
    texel[1] = g;
    texel[2] = b;
    texel[3] = a;
}

using FillFunc = BuiltinTexturePixelFunc;

// The slot says where Make2D files the ID, so the order of recipes does not decide it.
struct Texture2DRecipe
{
    BuiltinTexture slot;
    const char* name;
    int width, height, format;
    bool sRGB, mips, clamp;
    FillFunc fill;
};

// One colour in every texel.
template <uint8_t R, uint8_t G, uint8_t B, uint8_t A>
void FillSolid(uint8_t* t, int, int, int, int, int)
{
    WriteRGBA(t, R, G, B, A);
}
// The column number is the value, which fits a byte only because the ramp is 256 texels wide.
void FillRamp(uint8_t* t, int x, int, int, int, int)
{
    const auto v = uint8_t(x);
    WriteRGBA(t, v, v, v, v);
}

// Stores the rotation matrix (c, -s, s, c) of a random angle, each entry moved from -1..1 to 0..1;
// angle 0 gives 255, 128, 128, 255. One number is drawn from s_Random per texel, so the result
// depends on the order in which texels are filled.
void FillRandomRotation(uint8_t* t, int, int, int, int, int)
{
    const uint32_t w = s_Random.Next();
    // The low 23 bits times 2 to the power -23 give a fraction of a turn from 0 to just under 1.
    const float angle = float(w & 0x7FFFFFu) * 1.1920930e-7f * kTwoPi;
    const float c = std::cos(angle), s = std::sin(angle);
    WriteRGBA(t, Quantize8(0.5f * c + 0.5f), Quantize8(0.5f - 0.5f * s), Quantize8(0.5f * s + 0.5f),
              Quantize8(0.5f * c + 0.5f));
}

// Falls from 255 at the centre with the squared distance. At 64 by 64 the centre is texel 32, so x
// = 48, y = 32 gives u = 0.5, r2 = 0.25 and 191; the corners lie outside the circle and get 0.
void FillHalo(uint8_t* t, int x, int y, int width, int height, int)
{
    const int hw = width / 2, hh = height / 2;
    const float u = float(x - hw) / float(hw), v = float(y - hh) / float(hh);
    const float r2 = u * u + v * v;
    t[0] = r2 > 1.0f ? 0 : uint8_t((1.0f - r2) * 255.0f + 0.5f);
}

// The argument runs from 0 to 1023/1024 and never reaches 1. WriteChannel does not clamp, so the
// attenuation must stay within 0 to 1.
void FillAttenuation(uint8_t* t, int x, int, int width, int, int format)
{
    WriteChannel(t, format, LightAttenuation(float(x) / float(width)));
}

// Linear to sRGB: a straight segment near zero, a power curve above it, and the ends pinned to 0
// and 1. An input of 0.5 gives about 0.735.
float EncodeSRGB(float v)
{
    if (v <= 0.0f)
        return 0.0f;
    if (v <= 0.0031308f)
        return v * 12.92f;
    if (v < 1.0f)
        return 1.055f * std::pow(v, 0.41666f) - 0.055f;
    return 1.0f;
}

void FillRoughness(uint8_t* t, int x, int y, int width, int height, int format)
{
    const float nh = std::pow(float(x) / float(width - 1), 0.25f);
    const float r = float(y) / (float(height) - 0.5f);
    // The argument stays between 0.03 and 0.998, so the logarithm is never 0 and the division is
    // finite. Squaring drops the negative sign: row 0 gives l of about -3460 and a power of about
    // 3 million.
    const float l = 10.0f / std::log2(0.968f * (1.0f - r) + 0.03f);
    const float power = 0.25f * l * l;
    float value = (power + 2.0f) / kTwoPi * std::pow(nh, power) / 445.72195f;
    value = EncodeSRGB(std::fmin(std::fmax(value, 0.0f), 1.0f));
    // In the last column nh is 1, so the power function does not lower the peak there and small r
    // is faded by hand: rows 0 to 3 of 64 are scaled by 0, 0.31, 0.63 and 0.94.
    if (r <= 0.05f && x == width - 1)
        value *= r / 0.05f;
    WriteChannel(t, format, value);
}

// Layer L of the dither mask occupies rows 4L to 4L + 3.
constexpr uint8_t kDitherOrder[16] = {0, 9, 3, 9, 9, 4, 9, 7, 2, 9, 1, 9, 9, 6, 9, 5};

// Eight texels have ranks 0 to 7 and the other eight, a checkerboard, share 9. Layers below 8
// light the lowest ranks; from layer 8 the checkerboard is on and ranks join from 7 downwards.
// Layer 3 lights 3 texels, layer 8 lights 9 and layer 15 all 16.
uint8_t DitherTexel(int layer, int texel)
{
    const int order = kDitherOrder[texel];
    const bool on = layer < 8 ? order < layer : order >= 15 - layer;
    return on ? 255 : 0;
}

// Row 13, column 2 is layer 3, texel 6. The arithmetic needs a texture 4 texels wide.
void FillDither(uint8_t* t, int x, int y, int, int, int)
{
    t[0] = DitherTexel(y / 4, (y % 4) * 4 + x);
}

Texture2D* Make2D(const Texture2DRecipe& recipe)
{
    Texture2D* texture =
        CreateBuiltinTexture2D(recipe.name, recipe.width, recipe.height, recipe.format, recipe.fill,
                               recipe.sRGB, recipe.mips);
    if (recipe.clamp)
        texture->SetWrapMode(1);
    s_Textures[recipe.slot] = texture->GetInstanceID();
    return texture;
}

// Six faces of one value; the texel directions do not matter for these.
Cubemap* MakeCube(const char* name, uint8_t value)
{
    Cubemap* cube = CreateBuiltinCubemap(AwakeMode(4), kMemTexture);
    cube->SetHideFlags(kHideFlagHideAndDontSave);
    cube->InitTexture(1, 1, kTexFormatRGBA32, 0, Cubemap::kFaceCount);
    cube->SetStoredColorSpaceNoApply(1);
    cube->SetName(name);
    cube->GetSettings().m_Aniso = 0;
    if (SharedTextureData* data = cube->GetPixelData())
        for (int i = 0; i < Cubemap::kFaceCount; ++i)
            WriteRGBA(data->GetImageData(i), value, value, value, value);
    cube->UploadWithoutMipRebuild();
    cube->SetWrapMode(1);
    return cube;
}

// The count covers the whole volume: 1 for the default, 4 * 4 * 16 = 256 for the dither mask.
// Apply comes after SetPixels so that it works on the final pixels.
Texture3D* Make3D(const char* name, int width, int height, int depth, int format, bool sRGB,
                  const ColorRGBA* colors, int count)
{
    auto* texture = static_cast<Texture3D*>(
        CreateObjectFromClassID(ClassID(Texture3D), 0, kMemTexture, kCreateObjectDefault));
    texture->Reset();
    texture->OnAfterLoad(AwakeMode(4));
    texture->SetHideFlags(kHideFlagHideAndDontSave);
    texture->InitTexture(width, height, depth, format, false);
    if (sRGB)
        texture->SetStoredColorSpaceNoApply(1);
    texture->SetName(name);
    texture->GetSettings().m_Aniso = 0;
    texture->SetPixels(count, colors, 0);
    texture->Apply(false);
    return texture;
}

template <class T>
T* Resolve(BuiltinTexture slot)
{
    return PPtr<T>(s_Textures[slot]);
}

// A missing texture yields the empty ID, so callers need no null check of their own.
TextureID IDOf(Texture* texture)
{
    return texture != nullptr ? texture->GetTextureID() : TextureID();
}
}  // namespace

Texture2D* CreateBuiltinTexture2D(const char* name, int width, int height, int format,
                                  BuiltinTexturePixelFunc fill, bool sRGB, bool mips)
{
    auto* texture = static_cast<Texture2D*>(
        CreateObjectFromClassID(ClassID(Texture2D), 0, kMemTexture, kCreateObjectDefault));
    texture->SetHideFlags(kHideFlagHideAndDontSave);
    texture->Reset();
    texture->InitTexture(width, height, format, mips ? Texture2D::kMipmapMask : 0, 1);
    texture->SetStoredColorSpaceNoApply(sRGB ? 1 : 0);
    if (name != nullptr)
        texture->SetName(name);
    texture->GetSettings().m_Aniso = 0;
    texture->UnshareTextureData();
    // Level 0 of image 0, written directly: the 16-bit formats have no image
    // operations.
    if (SharedTextureData* data = texture->GetPixelData())
    {
        // The pointer advances by this size, so fill must write that many bytes per texel: 4 for
        // RGBA32, 1 for Alpha8.
        const int bytes = TextureFormatBytesPerPixel(format);
        uint8_t* texel = data->GetImageData(0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x, texel += bytes)
                fill(texel, x, y, width, height, format);
    }
    // The smaller levels derive from level 0, so this has to follow the fill.
    if (mips)
        texture->Apply();
    else
        texture->UploadWithoutMipRebuild();
    return texture;
}

Cubemap* CreateBuiltinCubemap(AwakeMode mode, MemLabelIdentifier label)
{
    auto* cube = static_cast<Cubemap*>(
        CreateObjectFromClassID(ClassID(Cubemap), 0, label, kCreateObjectDefault));
    cube->Reset();
    cube->OnAfterLoad(mode);
    return cube;
}

void CreateBuiltinTextures()
{
    if (s_Created)
        return;
    s_Created = true;
    const GraphicsCaps& caps = GetGraphicsCaps();
    // The attenuation and roughness tables take 16 bits where the device supports them, as 8 bits
    // allow only 256 steps; WriteChannel follows the format chosen here.
    const int singleChannel = caps.supportsTextureFormat[kFormat16] ? kFormat16 : kTexFormatAlpha8;

    const Texture2DRecipe first[] = {
        {kNormalMap, "TavixNormalMap", 4, 4, kTexFormatRGBA32, false, false, false,
         FillSolid<127, 127, 255, 127>},
        {kWhite, "TavixWhite", 4, 4, kTexFormatRGBA32, true, false, false,
         FillSolid<255, 255, 255, 255>},
        {kBlack, "TavixBlack", 4, 4, kTexFormatRGBA32, true, false, false, FillSolid<0, 0, 0, 0>},
        {kRandomRotation, "TavixRandomRotation", 16, 16, kTexFormatRGBA32, false, false, false,
         FillRandomRotation},
        {kRed, "TavixRed", 4, 4, kTexFormatRGBA32, true, true, false, FillSolid<255, 0, 0, 0>},
        {kGrey, "TavixGrey", 4, 4, kTexFormatRGBA32, true, false, false,
         FillSolid<127, 127, 127, 127>},
        {kGrayscaleRamp, "TavixGrayscaleRamp", 256, 2, kTexFormatRGBA32, false, false, true,
         FillRamp},
        {kHalo, "TavixHalo", 64, 64, kTexFormatAlpha8, false, false, true, FillHalo},
        {kAttenuation, "TavixAttenuation", 1024, 1, singleChannel, false, false, true,
         FillAttenuation},
    };
    for (const Texture2DRecipe& recipe : first)
        Make2D(recipe);

    s_Textures[kBlackCube] = MakeCube("TavixBlackCube", 0)->GetInstanceID();
    Texture2D* default2D = Make2D({kDefault2D, "TavixDefault2D", 16, 16, kTexFormatRGBA32, true,
                                   false, false, FillSolid<128, 128, 128, 128>});
    // Stays null without 3D texture support, and the 3D default is then recorded as the empty ID.
    Texture3D* default3D = nullptr;
    if (caps.supports3DTextures)
    {
        const ColorRGBA grey(128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f);
        default3D = Make3D("TavixDefault3D", 1, 1, 1, kTexFormatRGBA32, true, &grey, 1);
        s_Textures[kDefault3D] = default3D->GetInstanceID();
    }
    Cubemap* defaultCube = MakeCube("TavixDefaultCube", 128);
    s_Textures[kDefaultCube] = defaultCube->GetInstanceID();

    Texture2D* dither = Make2D(
        {kDither2D, "TavixDitherMask2D", 4, 64, kTexFormatAlpha8, false, false, false, FillDither});
    dither->SetFilterMode(0);
    dither->SetAnisoLevel(0);
    if (caps.supports3DTextures)
    {
        ColorRGBA colors[256];
        // The same masks as in the 2D version, with the layer as depth slice: i = 54 is layer 3,
        // texel 6.
        for (int i = 0; i < 256; ++i)
            colors[i] = ColorRGBA(0.0f, 0.0f, 0.0f, DitherTexel(i / 16, i % 16) / 255.0f);
        Texture3D* dither3D =
            Make3D("TavixDitherMask3D", 4, 4, 16, kTexFormatAlpha8, false, colors, 256);
        dither3D->SetFilterMode(0);
        dither3D->SetAnisoLevel(0);
        s_Textures[kDither3D] = dither3D->GetInstanceID();
    }
    Make2D({kRoughness, "TavixNHxRoughness", 256, 64, singleChannel, false, false, true,
            FillRoughness});

    SetDefaultTextureIDForDimension(kTexDim2D, IDOf(default2D));
    SetDefaultTextureIDForDimension(kTexDimAny, IDOf(default2D));
    SetDefaultTextureIDForDimension(kTexDim3D, IDOf(default3D));
    SetDefaultTextureIDForDimension(kTexDimCube, IDOf(defaultCube));
    // Binding reads s_Textures, so it waits until the last texture is stored.
    BindBuiltinTextures();
}

namespace
{
// The built-in slots and the texture each shows.
struct SlotBinding
{
    int slot;
    BuiltinTexture texture;
};
// Slots may share a texture: both spellings of grey and of the ramp do, and the lightmap slots
// show black. Halo and attenuation have no slot and are reached through their getters.
constexpr SlotBinding kSlotBindings[] = {
    {kShaderTexWhite, kWhite},
    {kShaderTexBlack, kBlack},
    {kShaderTexRed, kRed},
    {kShaderTexGray, kGrey},
    {kShaderTexGrey, kGrey},
    {kShaderTexGrayscaleRamp, kGrayscaleRamp},
    {kShaderTexGreyscaleRamp, kGrayscaleRamp},
    {kShaderTexBump, kNormalMap},
    {kShaderTexBlackCube, kBlackCube},
    {kShaderTexLegacyLightmap, kBlack},
    {kShaderTexLightmap, kBlack},
    {kShaderTexLightmapInd, kBlack},
    {kShaderTexDynamicLightmap, kBlack},
    {kShaderTexDynamicDirectionality, kBlack},
    {kShaderTexDynamicNormal, kBlack},
    {kShaderTexDitherMaskLOD, kDither3D},
    {kShaderTexDitherMaskLOD2D, kDither2D},
    {kShaderTexRandomRotation16, kRandomRotation},
    {kShaderTexNHxRoughness, kRoughness},
    {kShaderTexSpecCube0, kBlackCube},
};

// The device's built-in vector of the slot's name with the suffix, or -1.
int SlotVector(int slot, const char* suffix)
{
    const std::string name = std::string(BuiltinParamNames::GetTextureName(slot)) + suffix;
    int index = -1;
    return BuiltinParamNames::FindVector(name.c_str(), index) ? index : -1;
}
}  // namespace

// Works from the stored IDs alone, so it can run again without remaking the textures; without a
// device it does nothing.
void BindBuiltinTextures()
{
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    for (const SlotBinding& binding : kSlotBindings)
        device.GetBuiltinTexture(binding.slot)
            .SetBuiltinTexture(Resolve<Texture>(binding.texture), nullptr,
                               SlotVector(binding.slot, "_TexelSize"), nullptr,
                               SlotVector(binding.slot, "_HDR"));
}

void CleanupBuiltinTextures()
{
    for (int& id : s_Textures)
    {
        // Passes over slots that resolve to nothing, such as a 3D texture that was not made.
        if (Object* texture = PPtr<Object>(id))
            DestroySingleObject(texture);
        id = 0;
    }
    for (int dimension : {kTexDim2D, kTexDim3D, kTexDimCube, kTexDimAny})
        SetDefaultTextureIDForDimension(dimension, 0);
    s_Random = XorShift128();
    // While this stays true, CreateBuiltinTextures returns at once.
    s_Created = false;
}

Texture2D* GetWhiteTexture()
{
    return Resolve<Texture2D>(kWhite);
}

Texture2D* GetBlackTexture()
{
    return Resolve<Texture2D>(kBlack);
}

Texture2D* GetAttenuationTexture()
{
    return Resolve<Texture2D>(kAttenuation);
}

Texture2D* GetHaloTexture()
{
    return Resolve<Texture2D>(kHalo);
}

Cubemap* GetBlackCubeTexture()
{
    return Resolve<Cubemap>(kBlackCube);
}

TextureID GetBlackTextureID()
{
    return IDOf(GetBlackTexture());
}

TextureID GetBlackCubeTextureID()
{
    return IDOf(GetBlackCubeTexture());
}
