/*
 * Builds and maintains the mesh of a sprite and derives its bounds, padding and texture
 * coordinates. Initialize makes either a quad or a tight polygon, the latter through
 * BuildSpriteShape, which crops the texture's pixels, traces them and converts the result to local
 * units. Both ways also produce uvTransform, and RefreshUVs later combines it with the texture's
 * device size to fill in the uv values. The uvDirty flag connects these steps: building a mesh or
 * invalidating all sprites sets it, and a successful refresh clears it.
 */
#include "Runtime/Graphics/Sprite.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "Foundation/Math/Color.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/SpriteOutline.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(Sprite);

namespace
{
// Indices are 16-bit.
constexpr size_t kMaxSpriteVertices = 65536;
constexpr int kMaxShapeExtrude = 32;

// The texture's device size; false without a texture.
bool TextureDeviceSize(const PPtr<Texture2D>& reference, float& width, float& height)
{
    // On failure width and height are left unset, so callers have to test the result before using
    // them.
    const Texture2D* texture = reference;
    if (texture == nullptr)
        return false;
    width = float(texture->GetGPUWidth());
    height = float(texture->GetGPUHeight());
    return true;
}
}  // namespace

template <class TransferFunction>
void SpriteVertex::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(pos, "pos", kFieldVectorOrColor);
    // Only version 1 stored the uv; it is recomputed after load anyway.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
        transfer.Transfer(uv, "uv", kFieldVectorOrColor);
}

SpriteRenderData::SpriteRenderData() : vertices(kMemSprites), indices(kMemSprites)
{
}

template <class TransferFunction>
void SpriteRenderData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(texture, "texture");
    transfer.Transfer(vertices, "vertices");
    transfer.Transfer(indices, "indices");
    // The 16-bit indices can end off a four-byte boundary, as 3 indices take 6 bytes, so the
    // stream is realigned before the fields that follow.
    transfer.Align();
    transfer.Transfer(textureRect, "textureRect");
    transfer.Transfer(textureRectOffset, "textureRectOffset", kFieldVectorOrColor);
    transfer.Transfer(settingsRaw, "settingsRaw");
    transfer.Transfer(uvTransform, "uvTransform", kFieldVectorOrColor);
}

Sprite::Sprite(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
}

Sprite::~Sprite() = default;

template <class TransferFunction>
void Sprite::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Rect, "m_Rect");
    transfer.Transfer(m_Offset, "m_Offset", kFieldVectorOrColor);
    transfer.Transfer(m_Border, "m_Border", kFieldVectorOrColor);
    transfer.Transfer(m_PixelsToUnits, "m_PixelsToUnits");
    transfer.Transfer(m_Extrude, "m_Extrude");
    transfer.Transfer(m_RD, "m_RD");
    transfer.Align();
}
TAVIX_IMPLEMENT_TRANSFER(Sprite);

void Sprite::Initialize(Texture2D* texture, const Rectf& rect, const Vector2f& pivot,
                        uint32_t extrude, uint32_t meshType, const Vector4f& border,
                        float pixelsToUnits)
{
    m_Rect = rect;
    // The pivot is a fraction of the rectangle and the offset is its distance in pixels from the
    // centre. For a 64 x 32 rectangle, pivot (0.5, 0.5) gives (0, 0) and pivot (0, 0) gives (-32,
    // -16).
    m_Offset = Vector2f(rect.x + rect.width * pivot.x - (rect.x + rect.width * 0.5f),
                        rect.y + rect.height * pivot.y - (rect.y + rect.height * 0.5f));
    m_PixelsToUnits = pixelsToUnits;
    m_Extrude = extrude;
    m_Border = border;
    m_RD.texture = PPtr<Texture2D>(texture);

    // The outline is traced from pixels, so besides the size limit a tight mesh needs a texture
    // whose pixel data is present. Otherwise the quad below is used.
    const bool tight = meshType == kSpriteMeshTypeTight && rect.width >= kMinTightSize &&
                       rect.height >= kMinTightSize && texture != nullptr &&
                       texture->GetPixelData() != nullptr;
    SpriteShapeResult shape = kSpriteShapeFailed;
    if (tight)
    {
        Rectf tightRect(0, 0, 0, 0);
        // Alpha tolerance 0 with hole detection on. The detail of -1 is negative, so
        // SpriteShapeDetail hands it to the outline builder unchanged.
        shape = BuildSpriteShape(
            texture, m_Rect, m_Offset, 0, 1, extrude, pixelsToUnits, -1.0f,
            {nullptr, &m_RD.vertices, &m_RD.indices, &tightRect, &m_RD.uvTransform});
        if (shape != kSpriteShapeTooManyPoints)
        {
            // The tight rectangle is measured from the corner of the crop. For a sprite at (100,
            // 50), a tight rectangle at (4, 6) lies at (104, 56) in the texture.
            m_RD.textureRect = Rectf(tightRect.x + rect.x, tightRect.y + rect.y, tightRect.width,
                                     tightRect.height);
            m_RD.settingsRaw |= SpriteRenderData::kMeshTypeTightBit;
        }
        else
        {
            WarningStringObject(
                FormatString("Sprite '%s': the tight mesh needs more than %d vertices; a "
                             "rectangle is used instead.",
                             GetName(), int(kMaxSpriteVertices))
                    .c_str(),
                GetInstanceID());
        }
    }
    if (!tight || shape == kSpriteShapeTooManyPoints)
    {
        GenerateQuad();
        m_RD.textureRect = m_Rect;
        // The bit records the mesh type asked for, not the one built: a tight sprite that is too
        // small gets a quad but keeps the bit. It is cleared first so that an earlier value does
        // not linger, and the packing bits are preserved.
        m_RD.settingsRaw =
            (m_RD.settingsRaw & ~uint32_t(SpriteRenderData::kMeshTypeTightBit)) |
            ((meshType & 1u) != 0 ? uint32_t(SpriteRenderData::kMeshTypeTightBit) : 0u);
    }
    // Taken after both branches, since either may have set textureRect. GetPadding and GetInnerUV
    // rely on this offset matching it.
    m_RD.textureRectOffset = Vector2f(m_RD.textureRect.x - rect.x, m_RD.textureRect.y - rect.y);
    m_RD.uvDirty = true;
}

void Sprite::GenerateQuad()
{
    const float w = m_Rect.width, h = m_Rect.height;
    const float ox = m_Offset.x, oy = m_Offset.y;
    const float p = m_PixelsToUnits;
    m_RD.vertices.resize_uninitialized(4);
    // The pivot becomes the local origin. A 64 x 32 rectangle with offset (-32, -16) at 100 pixels
    // per unit spans x from 0 to 0.64 and y from 0 to 0.32.
    const float left = (-w / 2 - ox) / p, right = (w / 2 - ox) / p;
    const float top = (h / 2 - oy) / p, bottom = (-h / 2 - oy) / p;
    m_RD.vertices[0] = {Vector3f(left, top, 0), Vector2f(0, 0)};
    m_RD.vertices[1] = {Vector3f(right, top, 0), Vector2f(0, 0)};
    m_RD.vertices[2] = {Vector3f(left, bottom, 0), Vector2f(0, 0)};
    m_RD.vertices[3] = {Vector3f(right, bottom, 0), Vector2f(0, 0)};
    // Two triangles sharing the edge between vertices 1 and 2, both clockwise with y pointing up.
    static const uint16_t kQuadIndices[6] = {0, 1, 2, 2, 1, 3};
    m_RD.indices.assign(kQuadIndices, kQuadIndices + 6);
    // The inverse of the positions above. With the same numbers and m_Rect.x = 10, x = 0 maps to
    // pixel 10 and x = 0.64 to pixel 74, the two edges of the rectangle.
    m_RD.uvTransform = Vector4f(p, m_Rect.x + w / 2 + ox, p, m_Rect.y + h / 2 + oy);
}

void Sprite::OnAfterLoad(AwakeMode mode)
{
    Super::OnAfterLoad(mode);
    // A stored mesh whose indices leave its vertices would make every draw
    // read outside them.
    const size_t vertexCount = m_RD.vertices.size();
    // An empty mesh passes, as zero indices are a multiple of three and there is none to be out of
    // range.
    const bool valid = m_RD.indices.size() % 3 == 0 &&
                       std::all_of(m_RD.indices.begin(), m_RD.indices.end(),
                                   [vertexCount](uint16_t index) { return index < vertexCount; });
    if (!valid)
    {
        ErrorStringObject(
            FormatString("Sprite '%s' has %u indices that do not form triangles of its %u "
                         "vertices; its mesh is dropped.",
                         GetName(), unsigned(m_RD.indices.size()), unsigned(vertexCount))
                .c_str(),
            GetInstanceID());
        // Both arrays go together, so no index is left that refers to a missing vertex.
        m_RD.vertices.clear_dealloc();
        m_RD.indices.clear_dealloc();
    }
    RefreshUVs(false);
}

void Sprite::RefreshUVs(bool force)
{
    if (!m_RD.uvDirty && !force)
        return;
    float width, height;
    // Returning with the flag still set lets a later call do the work once the texture is there.
    if (!TextureDeviceSize(m_RD.texture, width, height))
        return;
    const Vector4f& t = m_RD.uvTransform;
    // The transform gives texture pixels and the division normalises them. With scale 100 and
    // offset 10, x = 0.64 is pixel 74, which is u = 0.578 on a texture 128 pixels wide.
    for (SpriteVertex& vertex : m_RD.vertices)
        vertex.uv =
            Vector2f((vertex.pos.x * t.x + t.y) / width, (vertex.pos.y * t.z + t.w) / height);
    m_RD.uvDirty = false;
}

void Sprite::InvalidateAllUVs()
{
    dynamic_array<Object*, alignof(Object*)> sprites(kMemTempAlloc);
    Object::FindAllDerivedObjects(ClassID(Sprite), &sprites, false);
    // Nothing is recomputed here; the coordinates stay as they are until RefreshUVs next runs on
    // the sprite.
    for (Object* object : sprites)
        static_cast<Sprite*>(object)->m_RD.uvDirty = true;
}

void Sprite::CleanupBeforeDestroy()
{
    Super::CleanupBeforeDestroy();
    // A batched draw may still be reading the vertices and indices, so destruction must not go on
    // before the fence has passed. The flag skips the wait when no fence was set.
    if (m_FencePending)
    {
        GetGfxDevice().WaitOnCommandFence(m_WorkerFence);
        m_FencePending = false;
    }
    m_Users.NotifyAndUnlinkAll(kMeshUserMeshChanged);
}

AABB Sprite::GetBounds() const
{
    const float p = m_PixelsToUnits;
    const float w = m_Rect.width, h = m_Rect.height;
    // The same edges as in GenerateQuad, turned into a centre and half sizes. An x range from 0 to
    // 0.64 gives centre 0.32 and half size 0.32. The absolute values keep the half sizes from
    // going negative if pixels per unit is negative.
    const float x0 = -w / (2 * p) - m_Offset.x / p, x1 = w / (2 * p) - m_Offset.x / p;
    const float y0 = -h / (2 * p) - m_Offset.y / p, y1 = h / (2 * p) - m_Offset.y / p;
    return AABB(Vector3f((x0 + x1) / 2, (y0 + y1) / 2, 0),
                Vector3f(std::fabs(x1 - x0) / 2, std::fabs(y1 - y0) / 2, 0.1f));
}

Vector4f Sprite::GetPadding() const
{
    const Rectf& tr = m_RD.textureRect;
    const Vector2f& to = m_RD.textureRectOffset;
    // For a 64 x 32 rectangle with a 40 x 20 textureRect at offset (4, 6), the right margin is 64
    // - 44 = 20 and the top margin is 32 - 26 = 6.
    return Vector4f(to.x, to.y, m_Rect.width - (to.x + tr.width),
                    m_Rect.height - (to.y + tr.height));
}

Vector4f Sprite::GetOuterUV() const
{
    float w, h;
    if (!TextureDeviceSize(m_RD.texture, w, h))
        return Vector4f(0, 0, 1, 1);
    const Rectf& tr = m_RD.textureRect;
    return Vector4f(tr.x / w, tr.y / h, (tr.x + tr.width) / w, (tr.y + tr.height) / h);
}

Vector4f Sprite::GetInnerUV() const
{
    float w, h;
    if (!TextureDeviceSize(m_RD.texture, w, h))
        return Vector4f(0, 0, 1, 1);
    const Rectf& tr = m_RD.textureRect;
    const Vector2f& to = m_RD.textureRectOffset;
    const Vector4f padding = GetPadding();
    const Vector4f& b = m_Border;
    // Borders are measured from the edges of m_Rect but the coordinates start from textureRect, so
    // the margin already cut away is subtracted. A left border of 10 with a margin of 4 ends 6
    // pixels inside textureRect; a border smaller than its margin ends outside it.
    return Vector4f((tr.x + b.x - to.x) / w, (tr.y + b.y - to.y) / h,
                    (tr.x + tr.width - (b.z - padding.z)) / w,
                    (tr.y + tr.height - (b.w - padding.w)) / h);
}

SpriteShapeResult Sprite::GenerateOutline(uint32_t alphaTolerance, uint32_t holeDetection,
                                          std::vector<std::vector<Vector2f>>& paths, int extrude,
                                          float detail)
{
    const uint32_t used = extrude < 0 ? m_Extrude : uint32_t(extrude);
    SpriteShapeOutputs outputs;
    // With the other outputs left null, the sprite's own mesh, textureRect and uvTransform are not
    // touched.
    outputs.paths = &paths;
    return BuildSpriteShape(m_RD.texture, m_Rect, m_Offset, alphaTolerance, holeDetection, used,
                            m_PixelsToUnits, detail, outputs);
}

bool ClampSpriteRectToTexture(const Rectf& rect, int width, int height, int& x0, int& y0, int& x1,
                              int& y1)
{
    // Rounds outwards so that partly covered pixels are included. On a texture 64 wide, a right
    // edge of 64.5 rounds up to 65 and is clamped to 64, while 65.2 rounds up to 66 and is
    // refused. The outputs are written even when the result is false.
    x0 = int(std::floor(rect.x));
    y0 = int(std::floor(rect.y));
    x1 = int(std::ceil(rect.x + rect.width));
    y1 = int(std::ceil(rect.y + rect.height));
    if (x0 < 0 || y0 < 0 || x1 > width + 1 || y1 > height + 1)
        return false;
    x1 = std::min(x1, width);
    y1 = std::min(y1, height);
    return true;
}

int SpriteShapeExtrude(uint32_t extrude)
{
    // 0 becomes 1 and 50 becomes 32. The minimum is taken while the value is unsigned, so a huge
    // extrude cannot turn negative in the conversion to int.
    return extrude == 0 ? 1 : int(std::min<uint32_t>(extrude, kMaxShapeExtrude));
}

float SpriteShapeDetail(float detail)
{
    // Turns the scale round: 0 gives 1, 0.25 gives 0.75, and 1 or more gives 0. Negative values
    // pass through as they are.
    return detail >= 0 ? 1.0f - std::clamp(detail, 0.0f, 1.0f) : detail;
}

SpriteShapeResult BuildSpriteShape(Texture2D* texture, const Rectf& rect, const Vector2f& offset,
                                   uint32_t alphaTolerance, uint32_t holeDetection,
                                   uint32_t extrude, float pixelsToUnits, float detail,
                                   const SpriteShapeOutputs& outputs)
{
    if (texture == nullptr)
        return kSpriteShapeFailed;
    const int width = texture->GetDataWidth(), height = texture->GetDataHeight();
    int x0, y0, x1, y1;
    if (!ClampSpriteRectToTexture(rect, width, height, x0, y0, x1, y1))
        return kSpriteShapeFailed;
    const int cw = x1 - x0, ch = y1 - y0;
    // The clamped rectangle can still be empty, for example with zero width on a pixel boundary or
    // when it starts at the texture's right edge.
    if (cw <= 0 || ch <= 0)
        return kSpriteShapeFailed;

    // The crop is declared outside the inner block so that it outlives the copy of the whole
    // texture, which is released before the outline is built.
    dynamic_array<ColorRGBA32> crop(size_t(cw) * size_t(ch), kMemTempAlloc);
    {
        dynamic_array<ColorRGBA32> pixels(size_t(width) * size_t(height), kMemTempAlloc);
        TAVIX_FAIL_IF_OBJECT(!texture->GetPixels32(0, pixels.data(), int(pixels.size())),
                             "Sprite outline generation failed - could not read texture pixel "
                             "data. Did you forget to make the texture readable?",
                             texture->GetInstanceID(), kSpriteShapeFailed);
        // Rows are a full texture width apart in the source but packed in the crop. With width 256
        // and a corner at (100, 50), the first row starts at 50 * 256 + 100 = 12900.
        for (int row = 0; row < ch; ++row)
            std::copy_n(pixels.data() + size_t(y0 + row) * size_t(width) + size_t(x0), size_t(cw),
                        crop.data() + size_t(row) * size_t(cw));
    }

    SpriteOutlineBuilder builder;
    // The tolerance is limited to 255 before it is narrowed to a byte; 256 would otherwise wrap
    // round to 0.
    builder.Build(reinterpret_cast<const uint8_t*>(crop.data()), cw, ch,
                  uint8_t(std::min<uint32_t>(alphaTolerance, 255)), holeDetection != 0,
                  SpriteShapeExtrude(extrude), SpriteShapeDetail(detail), 1.0f);

    // Crop pixels to local units.
    const float p = pixelsToUnits;
    // k and l are the crop pixel that becomes the local origin, the pivot. For a whole-pixel
    // rectangle 64 wide with offset -32, k is 0, and crop pixel 64 lands at 0.64 at 100 pixels per
    // unit.
    const float k = float(cw) / 2 + offset.x - (rect.x - float(x0));
    const float l = float(ch) / 2 + offset.y - (rect.y - float(y0));
    auto toLocal = [&](float px, float py) { return Vector2f((px - k) / p, (py - l) / p); };

    if (outputs.vertices != nullptr)
    {
        std::vector<uint32_t> triangles;
        std::vector<Vector2f> points;
        builder.Triangulate(triangles, points);
        // Checked before any output is written, so the caller's arrays are intact when it falls
        // back to a quad. Exactly 65536 points still fit, as the highest index is then 65535.
        if (points.size() > kMaxSpriteVertices)
            return kSpriteShapeTooManyPoints;
        if (!triangles.empty())
        {
            outputs.vertices->clear();
            outputs.indices->clear();
            // Reversed end to end: every triangle turns the other way round.
            outputs.indices->reserve(triangles.size());
            // Indices 0, 1, 2, 2, 1, 3 become 3, 1, 2, 2, 1, 0. The limit on points above means
            // the narrowing to 16 bits loses nothing.
            for (auto index = triangles.rbegin(); index != triangles.rend(); ++index)
                outputs.indices->push_back(uint16_t(*index));
            outputs.vertices->reserve(points.size());
            for (const Vector2f& point : points)
            {
                const Vector2f local = toLocal(point.x, point.y);
                // The uv is a placeholder; RefreshUVs computes it from uvTransform.
                outputs.vertices->push_back({Vector3f(local.x, local.y, 0), Vector2f(0, 0)});
            }
        }
    }
    if (outputs.uvTransform != nullptr)
        *outputs.uvTransform = Vector4f(p, k + rect.x, p, l + rect.y);
    if (outputs.paths != nullptr)
    {
        outputs.paths->resize(size_t(builder.GetPathCount()));
        for (int i = 0; i < builder.GetPathCount(); ++i)
        {
            std::vector<Vector2f>& path = (*outputs.paths)[size_t(i)];
            // Resizing keeps the points of paths that were already in the caller's list, so they
            // are emptied before being refilled.
            path.clear();
            for (const OutlinePoint& point : builder.GetPath(i))
                path.push_back(toLocal(point.x, point.y));
        }
    }
    // Bounds from x = 3.4 with width 10.2 end at 13.6 and widen to 3 through 14, a width of 11.
    // When the builder has no bounds, the whole crop is reported.
    if (outputs.tightRect != nullptr)
    {
        Rectf bounds;
        if (builder.GetBounds(bounds))
        {
            // Whole pixels: the mesh's points are rounded to them, so the
            // rectangle holds every point.
            const float left = std::floor(bounds.x), bottom = std::floor(bounds.y);
            *outputs.tightRect = Rectf(left, bottom, std::ceil(bounds.x + bounds.width) - left,
                                       std::ceil(bounds.y + bounds.height) - bottom);
        }
        else
        {
            *outputs.tightRect = Rectf(0, 0, float(cw), float(ch));
        }
    }
    return kSpriteShapeBuilt;
}
