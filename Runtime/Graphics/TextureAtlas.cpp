// Packing textures into one atlas: a binary split of the atlas area per
// attempt, the atlas growing (then its sources shrinking) until all fit;
// DXT sources copied block by block, everything else blitted level by level.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "Foundation/Utilities/Logging.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"

namespace
{
// Ends a search that might otherwise never finish: sources with a side under 5 pixels are not
// shrunk any further, so too many of them could fail to fit forever.
constexpr int kMaxShrinkRounds = 100;

// A node of the split: a leaf is free or used; an inner node has two children.
struct AtlasNode
{
    // Both children are created together, so testing `left` is enough to recognise an inner node.
    // Each node owns its subtree.
    std::unique_ptr<AtlasNode> left, right;
    float x = 0, y = 0, width = 0, height = 0;
    bool used = false;

    void Reset(float newWidth, float newHeight)
    {
        // Destroys the whole tree, so leaf pointers from an earlier attempt dangle until Insert
        // hands out new ones.
        left.reset();
        right.reset();
        x = y = 0;
        width = newWidth;
        height = newHeight;
        used = false;
    }
    // The leaf that takes a w x h rectangle (plus padding), or null. With
    // alignTo4 the splits fall on multiples of 4 pixels.
    static AtlasNode* Insert(AtlasNode& node, bool alignTo4, int w, int h, float padding);
};

int RoundUpTo4(int value)
{
    // 5 becomes 8, and 8 stays 8.
    return (value + 3) & ~3;
}

AtlasNode* AtlasNode::Insert(AtlasNode& node, bool alignTo4, int w, int h, float padding)
{
    if (node.left != nullptr)
    {
        if (AtlasNode* placed = Insert(*node.left, alignTo4, w, h, padding))
            return placed;
        return Insert(*node.right, alignTo4, w, h, padding);
    }
    // The leaf must hold the rectangle and its padding; the half pixel absorbs float error. With
    // padding 2 a leaf 66 wide takes 64 (64.5 against 64) but not 65.
    if (node.used || node.width - padding + 0.5f < float(w) ||
        node.height - padding + 0.5f < float(h))
        return nullptr;
    const float dw = node.width - float(w), dh = node.height - float(h);
    // A leaf is taken whole when the spare space on both axes is at most twice the padding, or
    // under 4 pixels with alignTo4, where a further split could not yield a whole block. With
    // padding 2, a 64 x 64 source takes a 68 x 67 leaf.
    if ((2 * padding >= dw && 2 * padding >= dh) || (alignTo4 && dw < 4 && dh < 4))
    {
        node.used = true;
        return &node;
    }
    node.left = std::make_unique<AtlasNode>();
    node.right = std::make_unique<AtlasNode>();
    AtlasNode& l = *node.left;
    AtlasNode& r = *node.right;
    // The cut goes across the axis with more spare room, which keeps the remainder in one large
    // piece. Placing 64 x 32 without padding in 128 x 128 leaves 64 and 96 spare, so the height is
    // cut: 128 x 32 on the left, 128 x 96 on the right.
    if (dw > dh)
    {
        // The right child starts at the rounded position while the left one keeps its unrounded
        // width. For w = 30 and padding 1 the left is 31 wide, the right starts at offset 32, and
        // the pixel between belongs to neither.
        int split = int(float(w) + padding);
        if (alignTo4)
            split = RoundUpTo4(split);
        l.x = node.x, l.y = node.y, l.width = float(w) + padding, l.height = node.height;
        r.x = node.x + float(split), r.y = node.y;
        // Measured back from the parent's far edge, so the pixels lost to rounding come off the
        // right child.
        r.width = node.x + node.width - r.x, r.height = node.height;
    }
    else
    {
        int split = int(float(h) + padding);
        if (alignTo4)
            split = RoundUpTo4(split);
        l.x = node.x, l.y = node.y, l.width = node.width, l.height = float(h) + padding;
        r.x = node.x, r.y = node.y + float(split);
        r.width = node.width, r.height = node.y + node.height - r.y;
    }
    // The left child now matches the rectangle plus padding on the axis just cut, so at most one
    // more cut, on the other axis, comes before the leaf is taken.
    return Insert(l, alignTo4, w, h, padding);
}

int CeilPowerOfTwo(int64_t value)
{
    // 100 becomes 128, and 0 or a negative value becomes 1; without the clamp a negative value
    // would turn into a huge unsigned one.
    return int(std::bit_ceil(uint64_t(std::max<int64_t>(value, 1))));
}

// A view of one level of uncompressed pixel data, or false.
bool ReadLevelView(const Texture2D& texture, int level, ImageReference& view)
{
    const SharedTextureData* data = texture.GetPixelData();
    // On false the view is left untouched. FillByBlitting then goes through ExtractImage instead.
    if (data == nullptr || IsCompressedTextureFormat(data->GetFormat()) ||
        data->GetDataSize() == 0 || level >= data->CountMipmaps())
        return false;
    const int width = MipLevelSize(data->GetWidth(), level);
    const int height = MipLevelSize(data->GetHeight(), level);
    const int format = data->GetFormat();
    // The view points into the texture's own pixels, not a copy. The const_cast serves the
    // constructor; the caller uses the view as a blit source and must not write through it.
    view =
        ImageReference(width, height, TextureRowBytes(width, format), format,
                       const_cast<uint8_t*>(data->GetImageData(0) + data->MipLevelOffset(level)));
    return true;
}

struct Packed
{
    Texture2D* texture;
    // The size to be placed, which starts as the source's size and drops when the source is halved
    // or shrunk to fit.
    int width, height;
    // Points into the split tree, so it is valid until the root is reset or destroyed.
    AtlasNode* leaf = nullptr;
};

// Copy mode 1 or 2: the sources' blocks copied into place, level by level
// while the place stays on whole blocks.
void FillByBlocks(Texture2D& atlas, const std::vector<Packed*>& order)
{
    SharedTextureData& atlasData = *atlas.GetPixelData();
    const int atlasFormat = atlasData.GetFormat();
    // A DXT block covers 4 x 4 pixels, in 8 bytes for DXT1 and 16 for DXT5, the two formats an
    // atlas has in this mode.
    const int blockBytes = atlasFormat == kTexFormatDXT1 ? 8 : 16;
    const int64_t atlasBytes = atlasData.GetDataSize();
    for (const Packed* packed : order)
    {
        const Texture2D& source = *packed->texture;
        const SharedTextureData* sourceData = source.GetPixelData();
        // A source without pixel data is reported and skipped; its place keeps the zeros the atlas
        // was cleared to.
        if (sourceData == nullptr)
        {
            ErrorString(FormatString("Could not read texture data for texture '%s'. Make sure "
                                     "that Read/Write access is enabled in the texture importer "
                                     "advanced settings\n",
                                     source.GetName())
                            .c_str());
            continue;
        }
        const int sourceFormat = sourceData->GetFormat();
        const int levels = std::min(source.CountDataMipmaps(), atlas.CountDataMipmaps());
        int x = int(packed->leaf->x), y = int(packed->leaf->y);
        int leafWidth = int(packed->leaf->width), leafHeight = int(packed->leaf->height);
        int J = atlasData.GetWidth(), I = atlasData.GetHeight();
        int w = sourceData->GetWidth(), h = sourceData->GetHeight();
        const uint8_t* from = sourceData->GetImageData(0);
        int64_t levelStart = 0;
        for (int k = 0;; ++k)
        {
            // The source's blocks must land inside this level of the atlas.
            const int64_t rowBytes = int64_t(blockBytes) * ((J + 3) / 4);
            const int64_t levelEnd = levelStart + CalculateImageSize(J, I, atlasFormat);
            // Counts whole blocks before the place. In a DXT1 atlas 64 wide, x = 16 and y = 8 give
            // (2 * 16 + 4) * 8 = 288 bytes.
            const int64_t start = levelStart + (int64_t(y / 4) * (J / 4) + x / 4) * blockBytes;
            // The end of the last block row written, not of the full atlas row. Continuing the
            // example, a 32 x 16 source ends at 288 + 128 * 3 + 64 = 736.
            const int64_t end =
                start + rowBytes * (((h + 3) / 4) - 1) + int64_t(blockBytes) * ((w + 3) / 4);
            // The column test is needed besides the byte test: blocks running past the right edge
            // would wrap into the next row and still lie inside the level.
            if (x / 4 + (w + 3) / 4 > (J + 3) / 4 || end > levelEnd || levelEnd > atlasBytes)
                break;
            uint8_t* to = atlasData.GetData() + start;
            // The formats differ when a DXT1 source goes into a DXT5 atlas, since a DXT5 source
            // rules out copy mode 1. Its 8-byte blocks are then expanded to 16 bytes.
            if (sourceFormat == atlasFormat)
                CopyBlockImageWithPadding(atlasFormat, from, w, h, to, J, I, false);
            else
                ExpandDXT1ToOpaqueAlphaBlocks(from, w, h, to, J);
            // The next level is copied only if the halved position is again a multiple of 4 and
            // the halved leaf still holds a block. x = 24 goes on to 12, but 12 would give 6, so
            // the copying stops there.
            if ((x / 2) % 4 != 0 || (y / 2) % 4 != 0 || leafWidth < 8 || leafHeight < 8 ||
                k + 1 >= levels)
                break;
            from += CalculateImageSize(w, h, sourceFormat);
            levelStart = levelEnd;
            x /= 2, y /= 2, leafWidth /= 2, leafHeight /= 2;
            // A level under 4 pixels still occupies a full block, so the sizes stop at 4.
            J = std::max(J / 2, 4), I = std::max(I / 2, 4);
            w = std::max(w / 2, 4), h = std::max(h / 2, 4);
        }
    }
}

// Copy mode 0: each source level blitted into its rectangle of the same
// level of the atlas, through an RGBA32 copy where the source gives no view.
void FillByBlitting(Texture2D& atlas, const std::vector<Packed*>& order, int padding)
{
    // Shared by all sources and given a new size for each level that needs it.
    ImageBuffer scratch;
    for (const Packed* packed : order)
    {
        const Texture2D& source = *packed->texture;
        const int levels = std::min(source.CountDataMipmaps(), atlas.CountDataMipmaps());
        int x = int(packed->leaf->x), y = int(packed->leaf->y);
        // A leaf may be wider than its source by up to twice the padding, so the blit is limited
        // to the packed width. A 68-pixel leaf with padding 2 and a 64-pixel source gives min(66,
        // 64) = 64.
        int width = std::min(std::max(int(packed->leaf->width) - padding, 1), packed->width);
        int height = std::min(std::max(int(packed->leaf->height) - padding, 1), packed->height);
        int packedWidth = packed->width, packedHeight = packed->height;
        for (int k = 0; k < levels; ++k)
        {
            ImageReference level;
            // Halving takes small places down to 0 while levels remain; nothing is drawn into
            // those levels.
            if (width > 0 && height > 0 && atlas.GetWriteImageReference(level, 0, k))
            {
                const ImageReference target = level.ClipImage(x, y, width, height);
                ImageReference from;
                if (!ReadLevelView(source, k, from))
                {
                    // Zeroed first: sources that cannot be decoded stay black.
                    scratch.Reformat(packedWidth, packedHeight, kTexFormatRGBA32);
                    std::memset(scratch.GetImageData(), 0,
                                size_t(scratch.GetRowBytes()) * size_t(packedHeight));
                    // Used for compressed sources, for those without pixel data and for levels a
                    // source lacks. The scratch image has the packed size of this level, which
                    // never falls below 1 pixel.
                    source.ExtractImage(scratch, 0);
                    from = scratch;
                }
                // A plain copy needs equal sizes. They differ when the source was reduced to fit,
                // such as 100 pixels packed as 75.
                const bool sameSize =
                    from.GetWidth() == target.GetWidth() && from.GetHeight() == target.GetHeight();
                target.BlitImage(from, sameSize ? kBlitModeCopy : kBlitModeBilinear);
            }
            x /= 2, y /= 2, width /= 2, height /= 2;
            packedWidth = std::max(packedWidth / 2, 1),
            packedHeight = std::max(packedHeight / 2, 1);
        }
    }
}
}  // namespace

bool Texture2D::PackTextures(Texture2D& atlas, int maxAtlasSize, int count,
                             Texture2D* const* textures, Rectf* rects, int padding, bool upload,
                             bool makeNoLongerReadable)
{
    const int maxSize = std::min(maxAtlasSize, GetGraphicsCaps().maxTextureSize);
    std::vector<Texture2D*> unique;
    // -1 marks null entries, whose rectangles stay empty.
    std::vector<int> indices(size_t(std::max(count, 0)), -1);
    for (int i = 0; i < count; ++i)
    {
        rects[i] = Rectf(0, 0, 0, 0);
        if (textures[i] == nullptr)
            continue;
        auto found = std::find(unique.begin(), unique.end(), textures[i]);
        // Taken before push_back, which may invalidate `found`. For a new texture the distance to
        // the end is the index it is about to get, so the inputs A, B, A yield 0, 1, 0 and A is
        // packed once.
        indices[size_t(i)] = int(found - unique.begin());
        if (found == unique.end())
            unique.push_back(textures[i]);
    }
    if (!unique.empty())
    {
        std::vector<Rectf> uniqueRects(unique.size());
        // The results follow the order of `unique`, so they are collected separately and then
        // spread over the callers' entries. On failure the caller's rectangles remain the empty
        // ones set above.
        if (!PackTexturesInternal(atlas, maxSize, int(unique.size()), unique.data(),
                                  uniqueRects.data(), padding, false))
            return false;
        for (int i = 0; i < count; ++i)
            if (indices[size_t(i)] >= 0)
                rects[i] = uniqueRects[size_t(indices[size_t(i)])];
    }
    if (upload)
        UpdateMipsAndUpload(atlas, makeNoLongerReadable);
    return true;
}

bool Texture2D::PackTexturesInternal(Texture2D& atlas, int maxSize, int count,
                                     Texture2D* const* textures, Rectf* rects, int padding,
                                     bool forceMipmaps)
{
    const int max = std::max(maxSize, 8);
    std::vector<Packed> packed;
    int copyMode = 1;  // 1 all DXT1, 2 DXT1 and DXT5, 0 blitting
    bool all4444 = true, anyMips = false, allMips = true, halved = false;
    for (int i = 0; i < count; ++i)
    {
        Texture2D* texture = textures[i];
        Packed p{texture, texture->GetDataWidth(), texture->GetDataHeight()};
        // Each side is halved on its own until it fits, so the proportions can change: 5000 x 1000
        // with a limit of 2048 becomes 1250 x 1000.
        while (p.width > max && p.width > 4)
            p.width /= 2, halved = true;
        while (p.height > max && p.height > 4)
            p.height /= 2, halved = true;
        packed.push_back(p);
        // A texture without pixel data counts as ARGB32, which forces blitting for the entire
        // atlas.
        const int format =
            texture->GetPixelData() != nullptr ? texture->GetTextureFormat() : kTexFormatARGB32;
        // Mode 0 is final: no later source can bring block copying back. A DXT1 source leaves the
        // mode as it is.
        if (format == kTexFormatDXT5 && copyMode != 0)
            copyMode = 2;
        else if (format != kTexFormatDXT1 && format != kTexFormatDXT5)
            copyMode = 0;
        all4444 = all4444 && (format == kTexFormatARGB4444 || format == kTexFormatRGBA4444);
        anyMips = anyMips || texture->HasMipMap();
        allMips = allMips && texture->HasMipMap();
    }
    // Blocks cannot be rescaled, and a source without mips has no blocks for the atlas's smaller
    // levels.
    if (halved || (anyMips && !allMips))
        copyMode = 0;

    // These pointers refer to elements of `packed`, which must not grow from here on. `packed`
    // keeps the input order needed for `rects`, while `order` is sorted.
    std::vector<Packed*> order;
    for (Packed& p : packed)
        order.push_back(&p);
    // Large rectangles go first, while there is still unbroken space; small ones fill the gaps.
    // The products are 64-bit to avoid overflow.
    std::sort(order.begin(), order.end(),
              [](const Packed* a, const Packed* b)
              { return int64_t(a->width) * a->height > int64_t(b->width) * b->height; });

    int64_t total = 0;
    for (const Packed& p : packed)
        total += int64_t(p.width) * p.height;
    // The first guess is roughly square with at least the total area, unless the limit cuts it.
    // For 100 x 100 plus 50 x 50 the total is 12500, so W is 128 (from 111) and H is 128 (from
    // 97).
    int W = std::min(max, CeilPowerOfTwo(int64_t(std::sqrt(double(total)))));
    int H = std::min(max, CeilPowerOfTwo(total / W));
    AtlasNode root;
    for (int shrinks = 0;;)
    {
        // Each attempt places all sources afresh, because the leaves of a smaller atlas mean
        // nothing in a larger one.
        root.Reset(float(W), float(H));
        bool fits = true;
        for (Packed* p : order)
        {
            p->leaf = AtlasNode::Insert(root, copyMode != 0, p->width, p->height, float(padding));
            if (p->leaf == nullptr)
            {
                fits = false;
                break;
            }
        }
        if (fits)
            break;
        // With no room left to grow, the sources shrink to three quarters, 100 x 80 to 75 x 60,
        // and the atlas keeps its size. Scaled sources need blitting, so later attempts also drop
        // the alignment to 4.
        if (W == max && H == max)
        {
            for (Packed& p : packed)
                if (p.width >= 5 && p.height >= 5)
                    p.width = p.width * 3 / 4, p.height = p.height * 3 / 4;
            copyMode = 0;
            if (++shrinks >= kMaxShrinkRounds)
                return false;
        }
        // Doubling stops at the limit, which need not be a power of two.
        else if (W == max)
            H = std::min(H * 2, max);
        else if (H == max)
            W = std::min(W * 2, max);
        else if (W < H)
            W = std::min(W * 2, max);
        else
            H = std::min(H * 2, max);
    }

    for (int i = 0; i < count; ++i)
    {
        const Packed& p = packed[size_t(i)];
        const float x = p.leaf->x, y = p.leaf->y;
        // Rectangles are fractions of the atlas and leave out the padding. With W = 256, x = 64
        // and width 64, both the position and the width are 0.25.
        rects[i] = Rectf(x / float(W), y / float(H), (float(p.width) + x) / float(W) - x / float(W),
                         (float(p.height) + y) / float(H) - y / float(H));
    }

    const GraphicsCaps& caps = GetGraphicsCaps();
    // Stays ARGB32 for mixed sources. A 4444 format is chosen if all sources use one and the
    // device supports it, with ARGB4444 tried first.
    int format = kTexFormatARGB32;
    if (copyMode == 1)
        format = kTexFormatDXT1;
    else if (copyMode == 2)
        format = kTexFormatDXT5;
    else if (all4444 && caps.supportsTextureFormat[kTexFormatARGB4444])
        format = kTexFormatARGB4444;
    else if (all4444 && caps.supportsTextureFormat[kTexFormatRGBA4444])
        format = kTexFormatRGBA4444;
    const bool mips = forceMipmaps || anyMips;
    TAVIX_FAIL_IF(!atlas.InitTexture(W, H, format, mips ? kMipmapMask : 0, 1, 0) ||
                      atlas.GetPixelData() == nullptr,
                  "Unable to init atlas texture", false);
    // The reference to the pixel data is fetched after this call, so that it names the data the
    // atlas holds from then on.
    atlas.UnshareTextureData();
    SharedTextureData& data = *atlas.GetPixelData();
    // Padding, unused space and skipped sources are not written later, so they need a defined
    // value now.
    std::memset(data.GetData(), 0, data.GetDataSize());
    if (copyMode != 0)
        FillByBlocks(atlas, order);
    else
        FillByBlitting(atlas, order, padding);
    return true;
}

void Texture2D::UpdateMipsAndUpload(Texture2D& atlas, bool makeNoLongerReadable)
{
    // A compressed atlas keeps the levels that FillByBlocks copied. The null test comes first, so
    // the format is not asked for without pixel data.
    if (atlas.GetPixelData() == nullptr || !IsCompressedTextureFormat(atlas.GetTextureFormat()))
        atlas.RebuildMipMap();
    if (makeNoLongerReadable)
    {
        // Both flags change before OnAfterLoad, so it runs with the final readable state.
        atlas.m_IsReadable = false;
        atlas.m_ReadAllowed = false;
    }
    atlas.OnAfterLoad(kDefaultAwakeFromLoad);
}
