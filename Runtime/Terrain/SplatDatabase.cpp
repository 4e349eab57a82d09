/*
 * Bakes the splat layers of a terrain into two small textures, a base map and a metallic or
 * specular map, and creates missing alpha textures. GenerateBaseMap resolves the textures, gathers
 * one weight byte per layer and control texel, samples each weighted layer in fixed point and
 * blends row by row. It can run on the loading thread; the results then have no instance ID, and
 * the getters hide them until FinishBaseMap runs from AfterLoad on the main thread. Changed
 * settings only set m_BaseMapDirty, and UpdateBaseMapIfDirty does the work later.
 */
#include "Runtime/Terrain/SplatDatabase.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "Foundation/Math/ColorSpace.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/ObjectTypes/HideFlags.h"
#include "Runtime/Terrain/TerrainData.h"

namespace
{
constexpr int kFractionBits = 16;
constexpr float kFixedOne = 65536.0f;

// The texture behind a reference; on the loading thread through the lookup
// that also finds objects still waiting for the main thread.
Texture2D* ResolveTexture(const PPtr<Texture2D>& texture, bool threaded)
{
    if (!threaded)
        return texture.Deref();
    Object* object =
        InstanceIDToObjectThreadSafe(texture.GetInstanceID(), kInstanceIDLookupThreadSafe);
    // The ID may name an object of another class, so the class is checked before the cast. Null
    // tells GenerateBaseMap that the reference is not ready.
    if (object == nullptr || !IsDerivedFromClassID(object->GetClassID(), ClassID(Texture2D)))
        return nullptr;
    return static_cast<Texture2D*>(object);
}

// A float of the sampler as a whole number: NaN gives 0 and values beyond
// ±2^62 saturate, so that every conversion is defined; the caller wraps it.
int64_t SaturatingToInt(float value)
{
    // 2^62 is exact as a float. The largest int64_t is not: it would round up to 2^63, which no
    // longer converts.
    constexpr float kLimit = 4611686018427387904.0f;  // 2^62
    if (!(value == value))
        return 0;
    return int64_t(std::clamp(value, -kLimit, kLimit));
}

// One baked texture of side × side RGBA32 texels with mips: made (without an
// instance ID) when missing, kept when it already is one, else re-initialised.
bool PrepareBakedTexture(Texture2D*& texture, int side)
{
    if (texture == nullptr)
    {
        // Without an instance ID the texture is still unfinished; FinishBaseMap assigns one and
        // the getters test for it.
        texture = TAVIX_NEW(Texture2D, kMemTerrain)(kMemTerrain, kCreateObjectFromNonMainThread);
        Object::SetCachedClassID(texture);
        texture->Reset();
    }
    else if (texture->GetDataWidth() == side && texture->GetDataHeight() == side &&
             texture->GetTextureFormat() == kTexFormatRGBA32 && texture->HasMipMap() &&
             texture->GetPixelData() != nullptr)
    {
        // The pixels are about to be overwritten in place, so data shared with another holder has
        // to be separated first, on this path as after InitTexture.
        texture->UnshareTextureData();
        return true;
    }
    if (side < 0 ||
        !texture->InitTexture(side, side, kTexFormatRGBA32, Texture2D::kMipmapMask, 1) ||
        texture->GetPixelData() == nullptr)
        return false;
    texture->UnshareTextureData();
    return true;
}

ColorRGBA32* TopLevel(Texture2D& texture)
{
    return reinterpret_cast<ColorRGBA32*>(texture.GetPixelData()->GetImageData(0));
}

// What a layer reads: one mip level of its texture, walked in 16.16 fixed
// point with power-of-two wrap masks.
struct LayerSampler
{
    dynamic_array<ColorRGBA32> texels{kMemTempAlloc};
    const ColorRGBA32* data = nullptr;  // texels, or the texture's own level
    int width = 1;
    // Positions carry the texel in the upper 16 bits and the fraction in the lower 16. A width of
    // 64 gives the mask 64 × 65536 − 1 = 0x3FFFFF, and adding a step and masking wraps from texel
    // 63 to 0 without a division.
    uint32_t stepX = 0, stepY = 0, maskX = 0, maskY = 0, startX = 0, y = 0, x = 0;

    // The texel at the position, then one step along the row.
    ColorRGBA32 Next()
    {
        const ColorRGBA32 texel =
            data[size_t(y >> kFractionBits) * size_t(width) + (x >> kFractionBits)];
        x = (x + stepX) & maskX;
        return texel;
    }
};

void ReportMissingSplatTexture(int layer, int ownerID)
{
    ErrorStringObject(FormatString("TerrainData is missing splat texture %d.", layer).c_str(),
                      ownerID);
}

// Picks the mip level whose texels come closest to those of the baked map, then sets the walk over
// it. With 64 tiles across 1024 baked texels a tile gets 16 × 16 texels; a 256 × 256 texture then
// has ratio 65536 / 256 = 256, level 4, a 16 × 16 mip and a step of 64 × 16 / 1024 = 1 texel. A
// terrain of size 0 is allowed: divisions give infinity or NaN, which SaturatingToInt turns into
// usable numbers, and the steps become 0.
void SetUpSampler(LayerSampler& sampler, const SplatPrototype& splat, Texture2D* texture, int layer,
                  int side, const Vector3f& terrainSize, bool smoothness, int ownerID)
{
    // A tile size that is not positive is one tile across the terrain.
    const float tileX = splat.tileSize.x > 0.0f ? splat.tileSize.x : terrainSize.x;
    const float tileZ = splat.tileSize.y > 0.0f ? splat.tileSize.y : terrainSize.z;
    const float tilesX = terrainSize.x / tileX;
    const float tilesZ = terrainSize.z / tileZ;
    int width = 1, height = 1;
    if (texture == nullptr)
    {
        ReportMissingSplatTexture(layer, ownerID);
        // A single white texel stands in, so the layer still takes part in the blend by its
        // weight.
        sampler.texels.resize_initialized(1, ColorRGBA32(255, 255, 255, 255));
    }
    else
    {
        // The upper bound keeps px × pz at 2^60 or less, within int64_t; the lower bound of 1
        // keeps the division below defined.
        constexpr int64_t kMaxTexelsPerTile = int64_t(1) << 30;
        const int64_t px =
            std::clamp<int64_t>(SaturatingToInt(float(side) / tilesX), 1, kMaxTexelsPerTile);
        const int64_t pz =
            std::clamp<int64_t>(SaturatingToInt(float(side) / tilesZ), 1, kMaxTexelsPerTile);
        const int64_t ratio =
            int64_t(texture->GetDataWidth()) * texture->GetDataHeight() / (px * pz);
        // trunc(0.5 × log2(ratio)) in whole numbers.
        int level = ratio > 0 ? (int(std::bit_width(uint64_t(ratio))) - 1) / 2 : 0;
        level = std::clamp(level, 0, std::max(texture->CountDataMipmaps() - 1, 0));
        const int format = texture->GetTextureFormat();
        const int minimum = TextureFormatMinimumMipSize(format);
        // Deep levels of block formats do not shrink below the format's minimum, so the buffer
        // size has to follow it.
        width = std::max(texture->GetDataWidth() >> level, minimum);
        height = std::max(texture->GetDataHeight() >> level, minimum);
        const SharedTextureData* pixels = texture->GetPixelData();
        // Reading in place needs the stored level to have exactly the size computed above, since
        // the walk uses width as its row length. The pointer is borrowed, so the texture's pixels
        // must stay put until the blend is done.
        if (format == kTexFormatRGBA32 && pixels != nullptr && level < pixels->CountMipmaps() &&
            MipLevelSize(pixels->GetWidth(), level) == width &&
            MipLevelSize(pixels->GetHeight(), level) == height)
        {
            // Already the texels read: sampled where they are.
            sampler.data = reinterpret_cast<const ColorRGBA32*>(pixels->GetImageData(0) +
                                                                pixels->MipLevelOffset(level));
        }
        else
        {
            sampler.texels.resize_initialized(size_t(width) * size_t(height),
                                              ColorRGBA32(0, 0, 0, 0));
            if (!texture->GetPixels32(level, sampler.texels.data(), int(sampler.texels.size())))
            {
                // A partly filled buffer is cleared again, so a failed read adds no colour.
                std::fill(sampler.texels.begin(), sampler.texels.end(), ColorRGBA32(0, 0, 0, 0));
                ErrorStringObject("Failed to get pixels of splat texture", ownerID);
            }
            // Only a format without alpha takes the layer's smoothness, for example 0.5 becomes
            // 127. The in-place branch needs no such step because RGBA32 has an alpha channel.
            if (smoothness && !TextureFormatHasAlpha(format))
            {
                const uint8_t alpha = uint8_t(std::clamp(splat.smoothness, 0.0f, 1.0f) * 255.0f);
                for (ColorRGBA32& texel : sampler.texels)
                    texel.a = alpha;
            }
        }
    }
    if (sampler.data == nullptr)
        sampler.data = sampler.texels.data();
    sampler.width = width;
    // The product may wrap to 0 at a size of 65536; minus one that is still the full 32-bit mask.
    sampler.maskX = uint32_t(width) * 65536u - 1u;
    sampler.maskY = uint32_t(height) * 65536u - 1u;
    const float sideF = float(side);
    sampler.stepX =
        uint32_t(SaturatingToInt(tilesX * float(width) / sideF * kFixedOne)) & sampler.maskX;
    sampler.stepY =
        uint32_t(SaturatingToInt(tilesZ * float(height) / sideF * kFixedOne)) & sampler.maskY;
    // The offset divided by the tile size is the part of the texture to skip. Negative offsets
    // wrap through the cast and the mask: −0.25 of a width of 64 is −16 texels, which becomes
    // texel 48.
    sampler.startX = uint32_t(SaturatingToInt(tilesX * splat.tileOffset.x / terrainSize.x *
                                              float(width) * kFixedOne)) &
                     sampler.maskX;
    const uint32_t startY = uint32_t(
        SaturatingToInt(tilesZ * splat.tileOffset.y / terrainSize.z * float(height) * kFixedOne));
    // The half step puts the sample in the middle of the baked texel. It is added here for y,
    // which runs on through the whole bake, but at the start of each row for x, which begins
    // again.
    sampler.y = (startY + sampler.stepY / 2) & sampler.maskY;
}

static_assert(std::endian::native == std::endian::little, "texels are read as r | g << 8 | ...");
// Layers the byte blend sums in 16-bit lanes: each adds at most 255.
constexpr int kMaxByteBlendLayers = 256;

// (texel × weight) >> 8 of each channel, added two channels a word: red and
// blue in the 16-bit lanes of one, green and alpha of the other.
inline void AddByteBlend(uint32_t& redBlue, uint32_t& greenAlpha, uint32_t texel, uint32_t weight)
{
    redBlue += (((texel & 0x00FF00FFu) * weight) >> 8) & 0x00FF00FFu;
    greenAlpha += ((((texel >> 8) & 0x00FF00FFu) * weight) >> 8) & 0x00FF00FFu;
}

inline ColorRGBA32 PackByteBlend(uint32_t redBlue, uint32_t greenAlpha)
{
    // Weights of a texel may add up to more than 255, so each lane saturates instead of wrapping.
    auto lane = [](uint32_t sum) { return uint8_t(std::min(sum, 255u)); };
    return ColorRGBA32(lane(redBlue & 0xFFFFu), lane(greenAlpha & 0xFFFFu), lane(redBlue >> 16),
                       lane(greenAlpha >> 16));
}

// The byte blend of the layers' texels (texel(k) for layer k) under their
// weights, summed 256 layers at a time so that no lane overflows.
template <class Texel>
ColorRGBA32 ByteBlend(int layers, Texel texel, const uint8_t* weights)
{
    uint32_t redBlue = 0, greenAlpha = 0;
    const int first = std::min(layers, kMaxByteBlendLayers);
    for (int k = 0; k < first; ++k)
        AddByteBlend(redBlue, greenAlpha, texel(k), weights[k]);
    ColorRGBA32 sum = PackByteBlend(redBlue, greenAlpha);
    // Later runs carry the sum so far (at most 255 a lane) beside 255 more layers.
    for (int start = first; start < layers; start += kMaxByteBlendLayers - 1)
    {
        redBlue = sum.r | uint32_t(sum.b) << 16;
        greenAlpha = sum.g | uint32_t(sum.a) << 16;
        for (int k = start; k < std::min(layers, start + kMaxByteBlendLayers - 1); ++k)
            AddByteBlend(redBlue, greenAlpha, texel(k), weights[k]);
        sum = PackByteBlend(redBlue, greenAlpha);
    }
    return sum;
}

// One row of the byte blend of N layers, their walks held in locals.
template <int N>
void ByteBlendRow(ColorRGBA32* out, int side, const LayerSampler* samplers,
                  const uint8_t* controlRow, uint32_t controlStep)
{
    const ColorRGBA32* rows[N];
    uint32_t x[N], step[N], mask[N];
    for (int k = 0; k < N; ++k)
    {
        const LayerSampler& s = samplers[k];
        rows[k] = s.data + size_t(s.y >> kFractionBits) * size_t(s.width);
        x[k] = (s.startX + s.stepX / 2) & s.maskX;
        step[k] = s.stepX;
        mask[k] = s.maskX;
    }
    uint32_t controlX = 0;
    for (int i = 0; i < side; ++i, controlX += controlStep)
    {
        // The control weight is the nearest one at or before the position, with no filtering
        // between control texels.
        const uint8_t* w = controlRow + size_t(controlX >> kFractionBits) * N;
        uint32_t redBlue = 0, greenAlpha = 0;
        // Unrolled, so that every layer's walk stays in registers.
#pragma GCC unroll 8
        for (int k = 0; k < N; ++k)
        {
            AddByteBlend(redBlue, greenAlpha, rows[k][x[k] >> kFractionBits].AsUInt32(), w[k]);
            x[k] = (x[k] + step[k]) & mask[k];
        }
        out[i] = PackByteBlend(redBlue, greenAlpha);
    }
}

// One row of any layer count: the byte blend, or in linear space the square
// root of the weighted sum of squares, in floats.
template <bool Linear>
void AnyBlendRow(ColorRGBA32* out, int side, LayerSampler* samplers, int layers,
                 const uint8_t* controlRow, uint32_t controlStep)
{
    // A function-local static is initialised once even if two threads arrive together, which
    // matters as the bake may run on the loading thread.
    static const auto squares = []
    {
        std::array<float, 256> table{};
        for (int i = 0; i < 256; ++i)
            table[size_t(i)] = (float(i) / 255.0f) * (float(i) / 255.0f);
        return table;
    }();
    // Each row begins again at the layer's start column; Next has moved x along the previous row.
    for (int k = 0; k < layers; ++k)
        samplers[k].x = (samplers[k].startX + samplers[k].stepX / 2) & samplers[k].maskX;
    uint32_t controlX = 0;
    for (int i = 0; i < side; ++i, controlX += controlStep)
    {
        const uint8_t* w = controlRow + size_t(controlX >> kFractionBits) * size_t(layers);
        if constexpr (Linear)
        {
            float r = 0, g = 0, b = 0, a = 0;
            for (int k = 0; k < layers; ++k)
            {
                const ColorRGBA32 t = samplers[k].Next();
                const float weight = float(w[k]) / 255.0f;
                r += weight * squares[t.r];
                g += weight * squares[t.g];
                b += weight * squares[t.b];
                a += weight * squares[t.a];
            }
            auto channel = [](float sum)
            { return uint8_t(std::min(std::sqrt(sum) * 255.0f, 255.0f)); };
            out[i] = ColorRGBA32(channel(r), channel(g), channel(b), channel(a));
        }
        else
        {
            out[i] = ByteBlend(
                layers, [&](int k) { return samplers[k].Next().AsUInt32(); }, w);
        }
    }
}

// The base map's texels, row by row; every layer's row advances by its step
// after each.
void BlendBaseMap(ColorRGBA32* out, int side, LayerSampler* samplers, int layers,
                  const uint8_t* weights, int weightSide, bool linear)
{
    using Row = void (*)(ColorRGBA32*, int, const LayerSampler*, const uint8_t*, uint32_t);
    static constexpr Row kRows[] = {nullptr,          &ByteBlendRow<1>, &ByteBlendRow<2>,
                                    &ByteBlendRow<3>, &ByteBlendRow<4>, &ByteBlendRow<5>,
                                    &ByteBlendRow<6>, &ByteBlendRow<7>, &ByteBlendRow<8>};
    // One to eight layers outside linear blending use the unrolled rows. More layers, or linear
    // blending, take the general row.
    const Row row = !linear && layers < int(std::size(kRows)) ? kRows[layers] : nullptr;
    // Weights at 512 for a bake of 1024 give a step of 32768, so two baked texels share each
    // weight. Rounding down keeps the last position below weightSide. The side must not be 0.
    const uint32_t controlStep = (uint32_t(weightSide) << kFractionBits) / uint32_t(side);
    uint32_t controlY = 0;
    for (int y = 0; y < side; ++y, controlY += controlStep, out += side)
    {
        const uint8_t* controlRow =
            weights + size_t(controlY >> kFractionBits) * size_t(weightSide) * size_t(layers);
        if (row != nullptr)
            row(out, side, samplers, controlRow, controlStep);
        else if (linear)
            AnyBlendRow<true>(out, side, samplers, layers, controlRow, controlStep);
        else
            AnyBlendRow<false>(out, side, samplers, layers, controlRow, controlStep);
        for (int k = 0; k < layers; ++k)
            samplers[k].y = (samplers[k].y + samplers[k].stepY) & samplers[k].maskY;
    }
}
}  // namespace

int SplatDatabase::OwnerID() const
{
    return m_TerrainData != nullptr ? m_TerrainData->GetInstanceID() : 0;
}

// One texture carries the weights of four layers, so 5 layers need 2. Existing textures are kept
// and the list never shrinks. Only references that no longer resolve are replaced, and each new
// texture makes the base map stale.
void SplatDatabase::EnsureAlphaTextures()
{
    const size_t needed = (m_Splats.size() + 3) / 4;
    if (m_AlphaTextures.size() < needed)
        m_AlphaTextures.resize(needed);
    for (size_t i = 0; i < needed; ++i)
    {
        if (m_AlphaTextures[i].Deref() != nullptr)
            continue;
        auto* texture = static_cast<Texture2D*>(
            CreateObjectFromClassID(ClassID(Texture2D), 0, kMemTerrain, kCreateObjectDefault));
        texture->Reset();
        texture->OnAfterLoad(kDefaultAwakeFromLoad);
        const int side = m_AlphamapResolution;
        // ARGB32 stores alpha first, which is why the fill below puts layer 0's full weight in the
        // second byte.
        texture->InitTexture(side, side, kTexFormatARGB32, Texture2D::kMipmapMask, 1);
        texture->SetWrapMode(1);
        ImageReference image;
        texture->UnshareTextureData();
        if (texture->GetWriteImageReference(image, 0, 0))
        {
            // A, R, G, B: the first texture gives layer 0 the whole terrain.
            const uint8_t texel[4] = {0, uint8_t(i == 0 ? 255 : 0), 0, 0};
            for (int y = 0; y < image.GetHeight(); ++y)
            {
                uint8_t* row = image.GetRowPtr(y);
                for (int x = 0; x < image.GetWidth(); ++x)
                    std::memcpy(row + x * 4, texel, 4);
            }
            texture->Apply();
        }
        else
        {
            ErrorStringObject("Unable to retrieve image reference", OwnerID());
        }
        texture->SetName(FormatString("SplatAlpha %u", unsigned(m_AlphaTextures.size())).c_str());
        m_AlphaTextures[i] = PPtr<Texture2D>(texture);
        m_BaseMapDirty = true;
    }
}

// Order matters: textures are resolved before anything is changed, so the threaded early return
// leaves the old maps and the dirty flag as they were. With no base map yet, AfterLoad then bakes
// on the main thread.
void SplatDatabase::GenerateBaseMap(bool threaded)
{
    const int layers = int(m_Splats.size());
    const int ownerID = OwnerID();
    dynamic_array<Texture2D*> layerTextures(kMemTempAlloc);
    layerTextures.resize_initialized(size_t(layers), nullptr);
    for (int k = 0; k < layers; ++k)
        layerTextures[size_t(k)] = ResolveTexture(m_Splats[size_t(k)].texture, threaded);
    dynamic_array<Texture2D*> controls(kMemTempAlloc);
    controls.resize_initialized(m_AlphaTextures.size(), nullptr);
    for (size_t j = 0; j < m_AlphaTextures.size(); ++j)
        controls[j] = ResolveTexture(m_AlphaTextures[j], threaded);
    // The loading thread leaves a bake with unfinished references to the main thread.
    if (threaded &&
        (std::find(layerTextures.begin(), layerTextures.end(), nullptr) != layerTextures.end() ||
         std::find(controls.begin(), controls.end(), nullptr) != controls.end()))
        return;

    // Control weights: one byte per layer for each control texel.
    for (size_t j = 0; j < controls.size(); ++j)
    {
        Texture2D* control = controls[j];
        if (control == nullptr)
        {
            ErrorStringObject(FormatString("splatdatabase alphamap %d is null", int(j)).c_str(),
                              ownerID);
            continue;
        }
        if (control->GetDataWidth() == m_AlphamapResolution)
            continue;
        // The first control texture decides the resolution and overrides the stored setting. Later
        // ones of another size are reported and contribute no weights.
        if (j == 0)
        {
            WarningStringObject(
                FormatString("splatdatabase alphamap %d texture size doesn't match alphamap "
                             "resolution setting: please resave the terrain asset.",
                             int(j))
                    .c_str(),
                ownerID);
            m_AlphamapResolution = control->GetDataWidth();
        }
        else
        {
            ErrorStringObject(FormatString("splatdatabase alphamap %d texture size doesn't match "
                                           "to other alphamap textures.",
                                           int(j))
                                  .c_str(),
                              ownerID);
        }
    }
    const int R = m_AlphamapResolution;
    // Weights come from control textures of R x R texels. Without one (or at a
    // resolution no texture can have) every weight is 0, read from one texel.
    const bool anyControl = R >= 1 && R <= Texture2D::kMaxTextureSize &&
                            std::any_of(controls.begin(), controls.end(),
                                        [R](Texture2D* control) {
                                            return control != nullptr &&
                                                   control->GetDataWidth() == R &&
                                                   control->GetDataHeight() == R;
                                        });
    const int weightSide = anyControl ? R : 1;
    const size_t controlTexels = size_t(weightSide) * size_t(weightSide);
    // Each control texture weighs 4 layers; the layers past them add nothing
    // to either map, so they are left out of the weights and the blends (with
    // no control texture, the 4 layers a first one would weigh are kept).
    const int weighted = int(std::min(size_t(layers), std::max<size_t>(controls.size(), 1) * 4));
    dynamic_array<uint8_t> weights(kMemTempAlloc);
    // The weight of layer k at control texel t lies at t × weighted + k, so a blend reads the
    // weights of one texel next to each other. They are zeroed because controls skipped below
    // never write theirs.
    weights.resize_uninitialized(controlTexels * size_t(weighted));
    if (!weights.empty())
        std::memset(weights.data(), 0, weights.size());
    dynamic_array<ColorRGBA32> controlPixels(kMemTempAlloc);
    for (size_t j = 0; j < controls.size(); ++j)
    {
        Texture2D* control = controls[j];
        if (control == nullptr || control->GetDataWidth() != R || control->GetDataHeight() != R ||
            weightSide != R)
        {
            ErrorStringObject(FormatString("splatdatabase alphamap %d is invalid", int(j)).c_str(),
                              ownerID);
            continue;
        }
        // A surplus control texture has no layers left to weigh.
        if (int(j) * 4 >= weighted)
            continue;
        // The r, g, b, a bytes of each texel: read in place from the usual
        // formats, else from a 32-bit RGBA copy.
        const SharedTextureData* pixels = control->GetPixelData();
        const int format = control->GetTextureFormat();
        const uint8_t* texels = nullptr;
        int channel[4] = {0, 1, 2, 3};
        if (pixels != nullptr && (format == kTexFormatRGBA32 || format == kTexFormatARGB32) &&
            pixels->GetWidth() == R && pixels->GetHeight() == R)
        {
            texels = pixels->GetImageData(0);
            if (format == kTexFormatARGB32)
                channel[0] = 1, channel[1] = 2, channel[2] = 3, channel[3] = 0;
        }
        else
        {
            controlPixels.resize_uninitialized(controlTexels);
            if (!control->GetPixels32(0, controlPixels.data(), int(controlTexels)))
                continue;
            texels = reinterpret_cast<const uint8_t*>(controlPixels.data());
        }
        // The last texture may serve fewer than four layers: with 5 layers the second one starts
        // at 4 and writes one byte. Copying four bytes there would run into the next texel's
        // weights.
        const int first = int(j) * 4, count = std::min(4, weighted - first);
        if (count == 4 && channel[0] == 0)
        {
            for (size_t t = 0; t < controlTexels; ++t)
                std::memcpy(weights.data() + t * size_t(weighted) + size_t(first), texels + t * 4,
                            4);
            continue;
        }
        if (count == 4)
        {
            // A, R, G, B bytes: the word turned by one byte.
            for (size_t t = 0; t < controlTexels; ++t)
            {
                uint32_t word;
                std::memcpy(&word, texels + t * 4, 4);
                // Read on a little-endian machine the word is A | R << 8 | G << 16 | B << 24; the
                // turn moves A to the top and leaves bytes R, G, B, A in memory.
                word = std::rotr(word, 8);
                std::memcpy(weights.data() + t * size_t(weighted) + size_t(first), &word, 4);
            }
            continue;
        }
        for (size_t t = 0; t < controlTexels; ++t)
        {
            uint8_t* to = weights.data() + t * size_t(weighted) + size_t(first);
            for (int c = 0; c < count; ++c)
                to[c] = texels[t * 4 + size_t(channel[c])];
        }
    }

    const int V = m_BaseMapResolution;
    // At most a quarter of the base map's side, and no finer than the weights: 1024 with weights
    // of 512 gives 256.
    const int M = std::min(R, V / 4);
    TAVIX_FAIL_IF_OBJECT(!PrepareBakedTexture(m_BaseMap, V) ||
                             !PrepareBakedTexture(m_MetallicMap, M),
                         "Unable to create base map", ownerID);

    bool anySRGB = false;
    for (Texture2D* texture : layerTextures)
        anySRGB = anySRGB || (texture != nullptr && texture->GetStoredColorSpace() == 1);
    const int activeColorSpace = GetActiveColorSpace();
    // One sRGB layer is enough to mark the whole base map as sRGB. It also decides, with the
    // active colour space, whether the blend below is linear.
    m_BaseMap->SetStoredColorSpaceNoApply(anySRGB ? 1 : 0);
    ColorRGBA32* base = TopLevel(*m_BaseMap);
    if (layers == 0)
    {
        // A terrain without layers gets a plain white base map.
        if (V > 0)
            std::memset(base, 255, size_t(V) * size_t(V) * 4);
    }
    else if (V > 0)
    {
        const Vector3f terrainSize =
            m_TerrainData != nullptr ? m_TerrainData->GetHeightmap().GetSize() : Vector3f(0, 0, 0);
        std::vector<LayerSampler> samplers;
        // Sized once before any set-up, since a sampler's data may point into its own texels.
        samplers.resize(size_t(weighted));
        for (int k = 0; k < weighted; ++k)
            SetUpSampler(samplers[size_t(k)], m_Splats[size_t(k)], layerTextures[size_t(k)], k, V,
                         terrainSize, m_MaterialRequiresSmoothness, ownerID);
        // Layers without weights are not sampled, but a missing texture among them is still
        // reported.
        for (int k = weighted; k < layers; ++k)
            if (layerTextures[size_t(k)] == nullptr)
                ReportMissingSplatTexture(k, ownerID);
        BlendBaseMap(base, V, samplers.data(), weighted, weights.data(), weightSide,
                     anySRGB && activeColorSpace == kLinearColorSpace);
    }

    // The metallic/specular map: the layers' values blended in bytes.
    dynamic_array<ColorRGBA32> values(kMemTempAlloc);
    values.resize_uninitialized(size_t(weighted));
    for (int k = 0; k < weighted; ++k)
    {
        const Vector4f& v = m_Splats[size_t(k)].specularMetallic;
        const ColorRGBA value = m_MaterialRequiresMetallic ? ColorRGBA(v.w, v.w, v.w, 1.0f)
                                                           : ColorRGBA(v.x, v.y, v.z, v.w);
        ConvertColorToColor32(values[size_t(k)], value);
        // Overrides the alpha set above in both modes, so the blended alpha depends on the weights
        // alone and not on v.w.
        values[size_t(k)].a = 255;
    }
    ColorRGBA32* metallic = TopLevel(*m_MetallicMap);
    for (int y = 0; y < M; ++y)
    {
        // The product is taken in 64 bits to avoid overflow. With weights of 512 and M = 256, row
        // 3 reads control row 6.
        const size_t controlRow = size_t(int64_t(y) * weightSide / M) * size_t(weightSide);
        for (int x = 0; x < M; ++x, ++metallic)
        {
            const uint8_t* w = weights.data() + (controlRow + size_t(int64_t(x) * weightSide / M)) *
                                                    size_t(weighted);
            *metallic = ByteBlend(
                weighted, [&](int k) { return values[size_t(k)].AsUInt32(); }, w);
        }
    }

    // The blends wrote only the top level, so the smaller ones are derived now, before
    // FinishBaseMap passes the textures on.
    m_BaseMap->RebuildMipMap();
    m_MetallicMap->RebuildMipMap();
    if (!threaded)
        FinishBaseMap();
    // Recorded only at the end of a bake; GetBaseMap compares it with the active space to notice a
    // switch.
    m_ColorSpace = activeColorSpace;
    m_BaseMapDirty = false;
}

// The main-thread half of a bake, run straight after GenerateBaseMap(false) or later from
// AfterLoad for a threaded one. The identity, hide flags and wrap mode are set up just once, while
// OnAfterLoad follows each bake.
void SplatDatabase::FinishBaseMap()
{
    if (m_BaseMap == nullptr || m_MetallicMap == nullptr)
        return;
    if (m_BaseMap->GetInstanceID() == 0)
    {
        for (Texture2D* texture : {m_BaseMap, m_MetallicMap})
        {
            if (texture->GetInstanceID() == 0)
                Object::AssignNewInstanceID(texture);
            texture->SetHideFlags(kHideFlagHideAndDontSave);
            texture->SetWrapMode(1);
        }
    }
    m_BaseMap->OnAfterLoad(kDefaultAwakeFromLoad);
    m_MetallicMap->OnAfterLoad(kDefaultAwakeFromLoad);
}

// A base map with no instance ID was baked on the loading thread and only needs finishing. None at
// all, or one finished earlier, means a full bake. Alpha textures come first because the bake
// reads its weights from them.
void SplatDatabase::AfterLoad()
{
    EnsureAlphaTextures();
    if (m_BaseMap == nullptr || m_BaseMap->GetInstanceID() != 0)
        GenerateBaseMap(false);
    else
        FinishBaseMap();
}

void SplatDatabase::UpdateBaseMapIfDirty()
{
    if (m_BaseMapDirty)
        GenerateBaseMap(false);
}

Texture2D* SplatDatabase::GetBaseMap()
{
    // Only a changed colour space triggers a bake here, not the dirty flag; pending setting
    // changes need UpdateBaseMapIfDirty.
    if (m_ColorSpace != GetActiveColorSpace())
        GenerateBaseMap(false);
    return m_BaseMap != nullptr && m_BaseMap->GetInstanceID() != 0 ? m_BaseMap : nullptr;
}

// Returns what the last finished bake left and never starts one itself.
Texture2D* SplatDatabase::GetMetallicSpecularMap() const
{
    return m_MetallicMap != nullptr && m_MetallicMap->GetInstanceID() != 0 ? m_MetallicMap
                                                                           : nullptr;
}

Texture2D* SplatDatabase::GetAlphaTexture(int index) const
{
    if (index < 0 || size_t(index) >= m_AlphaTextures.size())
        return nullptr;
    return m_AlphaTextures[size_t(index)].Deref();
}

void SplatDatabase::SetMaterialRequiresMetallic(bool required)
{
    // Compared before the assignment, so setting the same value again costs no bake. The value
    // chooses between v.w and v.x, v.y, v.z as the layers' blended values.
    if (required != m_MaterialRequiresMetallic)
        m_BaseMapDirty = true;
    m_MaterialRequiresMetallic = required;
}

void SplatDatabase::SetMaterialRequiresSmoothness(bool required)
{
    // Matters to the bake through the alpha of layers whose texture format has none.
    if (required != m_MaterialRequiresSmoothness)
        m_BaseMapDirty = true;
    m_MaterialRequiresSmoothness = required;
}

void SplatDatabase::DestroyTextures()
{
    DestroySingleObject(m_BaseMap);
    DestroySingleObject(m_MetallicMap);
    // Cleared so that nothing reaches the destroyed objects and AfterLoad sees that it must bake
    // anew. The alpha textures are left alone.
    m_BaseMap = nullptr;
    m_MetallicMap = nullptr;
}
