/*
 * Builds the mesh of a sprite image, plain, sliced, tiled or partly filled, and decides whether a
 * pointer hits a pixel that is opaque enough. Setters mark the graphic dirty when a value really
 * changes; OnFillVBO then picks the builder by image type. The sliced and tiled builders and the
 * hit test share FitBordersToRect, so that hits follow the borders as drawn. The sliced and filled
 * builders work in static arrays common to all images: EnsureScratch has to come before their use,
 * and their content lasts for one build.
 */
#include "ScriptInterface/UI/Image.h"

#include <cmath>

#include "Foundation/Math/Rounding.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "ScriptInterface/ScriptingAPI/Debug.h"
#include "ScriptInterface/ScriptingAPI/ManagedChecks.h"
#include "ScriptInterface/ScriptingAPI/Mathf.h"
#include "ScriptInterface/ScriptingAPI/Object.h"
#include "ScriptInterface/ScriptingAPI/RectTransform.h"
#include "ScriptInterface/ScriptingAPI/RectTransformUtility.h"
#include "ScriptInterface/ScriptingAPI/SerializationAttributes.h"
#include "ScriptInterface/ScriptingAPI/Sprite.h"
#include "ScriptInterface/ScriptingAPI/Texture.h"
#include "ScriptInterface/UI/ComponentAttributes.h"
#include "ScriptInterface/UI/PropertySetter.h"

namespace TavixEngine::UI
{
// The first pair holds the four grid lines of a sliced image, the second pair the four corners of
// a filled part, each as positions and texture coordinates.
Image::Points* Image::vertexScratch = nullptr;
Image::Points* Image::uvScratch = nullptr;
Image::Points* Image::fillPositions = nullptr;
Image::Points* Image::fillUVs = nullptr;

namespace
{
using Sprites::DataUtility;

constexpr float kDefaultPixelsPerUnit = 100.0f;
constexpr float kSpritelessTileSize = 100.0f;
// Bounds both the tile arrays on the stack and the mesh: the centre has at most 100 * 100 quads.
constexpr int32_t kMaxTilesPerAxis = 100;
// Fills below this draw nothing, and CutRadially also uses it to tell when a part is practically
// full.
constexpr float kLeastFill = 0.001f;
// A quarter of a circle in radians, the angle that a full radial part covers.
constexpr float kQuarterTurn = 1.5707964f;
constexpr char kUnreadableTextureStart[] =
    "An image with a hit alpha threshold below 1 samples its sprite's texture, which is not "
    "readable: ";
constexpr char kUnreadableTextureEnd[] =
    " Make the texture readable, or raise the threshold to 1 to hit the whole rectangle.";

bool Exists(TavixEngine::Object* object)
{
    return TavixEngine::Object::op_Implicit(object);
}

Vector4 Divided(Vector4 v, float divisor)
{
    return Vector4{v.x / divisor, v.y / divisor, v.z / divisor, v.w / divisor};
}

// The share of a side of that many whole pixels from its start to the offset;
// a side of no pixels spans the whole rectangle.
float PaddingFraction(float offset, float pixels, float fallback)
{
    // The fallback is 0 for a near side and 1 for a far side, which avoids dividing by zero.
    return pixels == 0.0f ? fallback : offset / pixels;
}

// One row or column of tiles: its extent and its far texture coordinate,
// short of the inner edge when the tile is clipped.
struct TileSpan
{
    float from;
    float to;
    float uvTo;
};

// Tiles of step from min while they start below max, at most the per-axis
// limit; the last one clipped to max.
int32_t TileSpans(float min, float max, float step, float uvFrom, float uvTo,
                  TileSpan (&spans)[kMaxTilesPerAxis])
{
    int32_t count = 0;
    // From 0 to 250 in steps of 100 gives 0-100, 100-200 and 200-250, the last with its texture
    // coordinate halfway. An empty range gives no tiles, and a step of zero or less is stopped by
    // the count limit.
    for (float from = min; from < max && count < kMaxTilesPerAxis; ++count)
    {
        const float to = from + step;
        if (to > max)
            spans[count] = {from, max, uvFrom + (uvTo - uvFrom) * (max - from) / (to - from)};
        else
            spans[count] = {from, to, uvTo};
        from = to;
    }
    return count;
}

// Corner x of a filled sub-quad: corners 0 and 1 on the left, 2 and 3 on the right.
void SetSubQuad(Image::Points* points, Vector4 bounds, float x0, float x1, float y0, float y1)
{
    Image::Points& p = *points;
    // The bounds are left, bottom, right, top. Corners run from lower left to upper left, upper
    // right and lower right; CutCorner relies on this order.
    p[0].x = p[1].x = Mathf::Lerp(bounds.x, bounds.z, x0);
    p[2].x = p[3].x = Mathf::Lerp(bounds.x, bounds.z, x1);
    p[0].y = p[3].y = Mathf::Lerp(bounds.y, bounds.w, y0);
    p[1].y = p[2].y = Mathf::Lerp(bounds.y, bounds.w, y1);
}
}  // namespace

void Image::ctor()
{
    m_FillKind = FillKind::Radial360;
    m_FillFraction = 1.0f;
    m_Clockwise = true;
    m_DrawCenter = true;
    // At 1 the hit test accepts the whole rectangle without sampling the texture.
    m_HitAlphaThreshold = 1.0f;
    MaskableGraphic::ctor();
}

void Image::EnsureScratch()
{
    // The four arrays are made together, so one test covers them all.
    if (vertexScratch != nullptr)
        return;
    vertexScratch = Points::New(4);
    uvScratch = Points::New(4);
    fillPositions = Points::New(4);
    fillUVs = Points::New(4);
}

void Image::set_sprite(Sprite* value)
{
    // Another sprite can change the texture and the preferred size as well as the mesh, so
    // everything is marked; the shape setters below mark just the vertices.
    if (PropertySetter::SetReference(m_Sprite, value))
        SetAllDirty();
}

Sprite* Image::get_overrideSprite()
{
    return Exists(m_OverrideSprite) ? m_OverrideSprite : m_Sprite;
}

void Image::set_overrideSprite(Sprite* value)
{
    if (PropertySetter::SetReference(m_OverrideSprite, value))
        SetAllDirty();
}

void Image::set_imageType(ImageType value)
{
    if (PropertySetter::SetValue(m_ImageType, value))
        SetVerticesDirty();
}

void Image::set_keepAspect(bool value)
{
    if (PropertySetter::SetValue(m_KeepAspect, value))
        SetVerticesDirty();
}

void Image::set_drawCenter(bool value)
{
    if (PropertySetter::SetValue(m_DrawCenter, value))
        SetVerticesDirty();
}

void Image::set_fillKind(FillKind value)
{
    if (!PropertySetter::SetValue(m_FillKind, value))
        return;
    SetVerticesDirty();
    // The meaning of a start depends on the kind: 3 is a valid corner for a radial fill, while a
    // horizontal one knows just 0 and 1. The start therefore returns to 0 with each change of
    // kind.
    m_FillStart = 0;
}

void Image::set_fillFraction(float value)
{
    // Clamped before the comparison, so going from 1 to 1.5 changes nothing and marks nothing
    // dirty.
    if (PropertySetter::SetValue(m_FillFraction, Mathf::Clamp01(value)))
        SetVerticesDirty();
}

void Image::set_clockwise(bool value)
{
    if (PropertySetter::SetValue(m_Clockwise, value))
        SetVerticesDirty();
}

void Image::set_fillStart(int32_t value)
{
    if (PropertySetter::SetValue(m_FillStart, value))
        SetVerticesDirty();
}

float Image::get_pixelsPerUnit()
{
    // The density comes from m_Sprite even while an override is shown. A sprite of 200 on a canvas
    // with a reference of 100 gives 2, so 64 sprite pixels cover 32 units.
    const float spritePixels =
        Exists(m_Sprite) ? m_Sprite->get_pixelsPerUnit() : kDefaultPixelsPerUnit;
    Canvas* c = get_canvas();
    const float referencePixels =
        Exists(c) ? c->get_referencePixelsPerUnit() : kDefaultPixelsPerUnit;
    return spritePixels / referencePixels;
}

bool Image::get_hasBorder()
{
    Sprite* active = get_overrideSprite();
    // The squared length is above zero as soon as one of the four sides has a border.
    return Exists(active) && active->get_border().get_sqrMagnitude() > 0.0f;
}

Texture* Image::get_mainTexture()
{
    Sprite* active = get_overrideSprite();
    if (!Exists(active))
        return Graphic::get_mainTexture();
    return active->get_texture();
}

void Image::SetNativeSize()
{
    Sprite* active = get_overrideSprite();
    if (!Exists(active))
        return;
    const Rect size = active->get_rect();
    const float pixelsPerUnit = get_pixelsPerUnit();
    RectTransform* rect = get_rectTransform();
    // With both anchors at one point, sizeDelta is the size itself: 100 sprite pixels at 2 pixels
    // per unit become 50.
    rect->set_anchorMax(rect->get_anchorMin());
    rect->set_sizeDelta(Vector2{size.m_Width / pixelsPerUnit, size.m_Height / pixelsPerUnit});
    SetAllDirty();
}

void Image::OnAfterDeserialize()
{
    // Stored data does not pass through the setters, so starts outside 0..1 for straight fills, or
    // 0..3 for radial ones, are put back to 0 here.
    if (m_FillStart < 0)
        m_FillStart = 0;
    else if ((m_FillKind == FillKind::Horizontal || m_FillKind == FillKind::Vertical) &&
             m_FillStart > 1)
        m_FillStart = 0;
    else if (m_FillStart > 3)
        m_FillStart = 0;
    m_FillFraction = Mathf::Clamp01(m_FillFraction);
}

float Image::get_preferredWidth()
{
    Sprite* active = get_overrideSprite();
    if (!Exists(active))
        return 0.0f;
    // Sliced and tiled images can shrink or repeat their middle, so they ask for the sprite's
    // minimum size instead of its full one.
    if (m_ImageType == ImageType::Sliced || m_ImageType == ImageType::Tiled)
        return DataUtility::GetMinSize(active).x / get_pixelsPerUnit();
    return active->get_rect().m_Width / get_pixelsPerUnit();
}

float Image::get_preferredHeight()
{
    Sprite* active = get_overrideSprite();
    if (!Exists(active))
        return 0.0f;
    if (m_ImageType == ImageType::Sliced || m_ImageType == ImageType::Tiled)
        return DataUtility::GetMinSize(active).y / get_pixelsPerUnit();
    return active->get_rect().m_Height / get_pixelsPerUnit();
}

void Image::OnFillVBO(VertexList* vbo)
{
    // Without a sprite the image type is ignored and the base class draws the graphic.
    if (!Exists(get_overrideSprite()))
    {
        Graphic::OnFillVBO(vbo);
        return;
    }
    switch (m_ImageType)
    {
        case ImageType::Simple:
            BuildSimpleMesh(vbo, m_KeepAspect);
            break;
        case ImageType::Sliced:
            BuildSlicedMesh(vbo);
            break;
        case ImageType::Tiled:
            BuildTiledMesh(vbo);
            break;
        case ImageType::Filled:
            BuildFilledMesh(vbo, m_KeepAspect);
            break;
    }
}

// Returns left, bottom, right and top of the area to draw, leaving out the sprite's transparent
// padding. A sprite 100 wide with padding of 10 on the left and 20 on the right spans 0.1 to 0.8,
// which is 20 to 160 in a rectangle 200 wide.
Vector4 Image::GetDrawRect(bool keepAspect)
{
    Sprite* active = get_overrideSprite();
    Vector4 padding{0.0f, 0.0f, 0.0f, 0.0f};
    Vector2 size{0.0f, 0.0f};
    if (Exists(active))
    {
        padding = DataUtility::GetPadding(active);
        const Rect spriteRect = active->get_rect();
        size = Vector2{spriteRect.m_Width, spriteRect.m_Height};
    }
    Rect r = GetPixelAdjustedRect();
    const float w = RoundHalfAwayFromZero(size.x);
    const float h = RoundHalfAwayFromZero(size.y);
    const Vector4 v{PaddingFraction(padding.x, w, 0.0f), PaddingFraction(padding.y, h, 0.0f),
                    PaddingFraction(w - padding.z, w, 1.0f),
                    PaddingFraction(h - padding.w, h, 1.0f)};
    // Shrinks the side that is too long and shares the freed space by the pivot. A 2:1 sprite in a
    // 100 by 100 rectangle gets a height of 50, and with a pivot of 0.5 the bottom moves up by 25.
    if (keepAspect && size.get_sqrMagnitude() > 0.0f)
    {
        const float spriteRatio = size.x / size.y;
        const float rectRatio = r.m_Width / r.m_Height;
        const Vector2 pivot = get_rectTransform()->get_pivot();
        if (spriteRatio > rectRatio)
        {
            const float oldHeight = r.m_Height;
            r.m_Height = r.m_Width * (1.0f / spriteRatio);
            r.m_YMin += (oldHeight - r.m_Height) * pivot.y;
        }
        else
        {
            const float oldWidth = r.m_Width;
            r.m_Width = r.m_Height * spriteRatio;
            r.m_XMin += (oldWidth - r.m_Width) * pivot.x;
        }
    }
    return Vector4{r.m_XMin + r.m_Width * v.x, r.m_YMin + r.m_Height * v.y,
                   r.m_XMin + r.m_Width * v.z, r.m_YMin + r.m_Height * v.w};
}

void Image::BuildSimpleMesh(VertexList* vbo, bool keepAspect)
{
    Sprite* active = get_overrideSprite();
    const Vector4 d = GetDrawRect(keepAspect);
    const Vector4 o = Exists(active) ? DataUtility::GetOuterUV(active) : Vector4::get_zero();
    AddQuad(vbo, Color32::FromColor(m_Color), Vector2{d.x, d.y}, Vector2{d.z, d.w},
            Vector2{o.x, o.y}, Vector2{o.z, o.w});
}

Vector4 Image::FitBordersToRect(Vector4 border, Rect rect)
{
    // Borders that do not fit are scaled to meet exactly: 30 and 30 in a width of 40 become 20 and
    // 20. The axes are handled separately, and the test for zero keeps the division valid.
    const float width = border.x + border.z;
    if (width != 0.0f && rect.m_Width < width)
    {
        const float scale = rect.m_Width / width;
        border.x *= scale;
        border.z *= scale;
    }
    const float height = border.y + border.w;
    if (height != 0.0f && rect.m_Height < height)
    {
        const float scale = rect.m_Height / height;
        border.y *= scale;
        border.w *= scale;
    }
    return border;
}

void Image::BuildSlicedMesh(VertexList* vbo)
{
    // Without borders there is nothing to slice, so one quad is stretched over the rectangle, with
    // keepAspect left out.
    if (!get_hasBorder())
    {
        BuildSimpleMesh(vbo, false);
        return;
    }
    Sprite* active = get_overrideSprite();
    const Vector4 outer = DataUtility::GetOuterUV(active);
    const Vector4 inner = DataUtility::GetInnerUV(active);
    const Vector4 padding = DataUtility::GetPadding(active);
    const Vector4 border = active->get_border();
    const Rect r = GetPixelAdjustedRect();
    const float pixelsPerUnit = get_pixelsPerUnit();
    // Converted to canvas units before fitting, since the rectangle is measured in those.
    const Vector4 b = FitBordersToRect(Divided(border, pixelsPerUnit), r);
    const Vector4 p = Divided(padding, pixelsPerUnit);

    EnsureScratch();
    Points& pos = *vertexScratch;
    Points& uv = *uvScratch;
    // The x values of the four points are the vertical grid lines and their y values the
    // horizontal ones. A width of 200 with borders of 20 and no padding gives lines at 0, 20, 180
    // and 200.
    pos[0] = Vector2{p.x, p.y};
    pos[3] = Vector2{r.m_Width - p.z, r.m_Height - p.w};
    pos[1] = Vector2{b.x, b.y};
    pos[2] = Vector2{r.m_Width - b.z, r.m_Height - b.w};
    // The lines were measured from the corner of the rectangle; this moves them to where the
    // rectangle lies.
    for (Vector2& corner : pos)
    {
        corner.x += r.m_XMin;
        corner.y += r.m_YMin;
    }
    uv[0] = Vector2{outer.x, outer.y};
    uv[1] = Vector2{inner.x, inner.y};
    uv[2] = Vector2{inner.z, inner.w};
    uv[3] = Vector2{outer.z, outer.w};

    const Color32 color = Color32::FromColor(m_Color);
    for (int32_t i = 0; i < 3; ++i)
        for (int32_t j = 0; j < 3; ++j)
        {
            // Cell (1, 1) is the middle one; the eight border cells are drawn regardless.
            if (!m_DrawCenter && i == 1 && j == 1)
                continue;
            AddQuad(vbo, color, Vector2{pos[i].x, pos[j].y}, Vector2{pos[i + 1].x, pos[j + 1].y},
                    Vector2{uv[i].x, uv[j].y}, Vector2{uv[i + 1].x, uv[j + 1].y});
        }
}

void Image::BuildTiledMesh(VertexList* vbo)
{
    Sprite* active = get_overrideSprite();
    Vector4 outer = Vector4::get_zero(), inner = Vector4::get_zero(), border = Vector4::get_zero();
    Vector2 size{kSpritelessTileSize, kSpritelessTileSize};
    if (Exists(active))
    {
        outer = DataUtility::GetOuterUV(active);
        inner = DataUtility::GetInnerUV(active);
        border = active->get_border();
        const Rect spriteRect = active->get_rect();
        size = Vector2{spriteRect.m_Width, spriteRect.m_Height};
    }
    const Rect r = GetPixelAdjustedRect();
    const float pixelsPerUnit = get_pixelsPerUnit();
    // A tile is the sprite without its borders: 100 pixels with borders of 10 at 1 pixel per unit
    // repeat every 80 units.
    float tileWidth = (size.x - border.x - border.z) / pixelsPerUnit;
    float tileHeight = (size.y - border.y - border.w) / pixelsPerUnit;
    const Vector4 b = FitBordersToRect(Divided(border, pixelsPerUnit), r);
    const float xMin = b.x, xMax = r.m_Width - b.z;
    const float yMin = b.y, yMax = r.m_Height - b.w;
    // When one axis would need more than the limit, both tile sizes are enlarged to fit exactly
    // 100 times. An inner width of 20000 with tiles of 80 would need 250, so they grow to 200.
    // This also replaces a tile width of 0 when there is space to cover.
    if (xMax - xMin > tileWidth * kMaxTilesPerAxis || yMax - yMin > tileHeight * kMaxTilesPerAxis)
    {
        tileWidth = (xMax - xMin) / kMaxTilesPerAxis;
        tileHeight = (yMax - yMin) / kMaxTilesPerAxis;
    }

    TileSpan rows[kMaxTilesPerAxis], columns[kMaxTilesPerAxis];
    // The spans are worked out once and used for both centre and edges, so the seams line up.
    const int32_t rowCount = TileSpans(yMin, yMax, tileHeight, inner.y, inner.w, rows);
    const int32_t columnCount = TileSpans(xMin, xMax, tileWidth, inner.x, inner.z, columns);

    const Color32 color = Color32::FromColor(m_Color);
    const float x0 = r.m_XMin, y0 = r.m_YMin;
    // Takes positions measured from the rectangle's lower left corner and adds its offset.
    auto quad = [&](float left, float bottom, float right, float top, Vector2 uvMin, Vector2 uvMax)
    {
        AddQuad(vbo, color, Vector2{x0 + left, y0 + bottom}, Vector2{x0 + right, y0 + top}, uvMin,
                uvMax);
    };

    if (m_DrawCenter)
        for (int32_t row = 0; row < rowCount; ++row)
        {
            const TileSpan& y = rows[row];
            for (int32_t column = 0; column < columnCount; ++column)
            {
                const TileSpan& x = columns[column];
                quad(x.from, y.from, x.to, y.to, Vector2{inner.x, inner.y},
                     Vector2{x.uvTo, y.uvTo});
            }
        }
    if (!get_hasBorder())
        return;
    // The left and right borders repeat with the rows, the lower and upper ones with the columns,
    // and each corner is drawn once.
    for (int32_t row = 0; row < rowCount; ++row)
    {
        const TileSpan& y = rows[row];
        quad(0.0f, y.from, xMin, y.to, Vector2{outer.x, inner.y}, Vector2{inner.x, y.uvTo});
        quad(xMax, y.from, r.m_Width, y.to, Vector2{inner.z, inner.y}, Vector2{outer.z, y.uvTo});
    }
    for (int32_t column = 0; column < columnCount; ++column)
    {
        const TileSpan& x = columns[column];
        quad(x.from, 0.0f, x.to, yMin, Vector2{inner.x, outer.y}, Vector2{x.uvTo, inner.y});
        quad(x.from, yMax, x.to, r.m_Height, Vector2{inner.x, inner.w}, Vector2{x.uvTo, outer.w});
    }
    quad(0.0f, 0.0f, xMin, yMin, Vector2{outer.x, outer.y}, Vector2{inner.x, inner.y});
    quad(xMax, 0.0f, r.m_Width, yMin, Vector2{inner.z, outer.y}, Vector2{outer.z, inner.y});
    quad(0.0f, yMax, xMin, r.m_Height, Vector2{outer.x, inner.w}, Vector2{inner.x, outer.w});
    quad(xMax, yMax, r.m_Width, r.m_Height, Vector2{inner.z, inner.w}, Vector2{outer.z, outer.w});
}

namespace
{
// A corner 0..3 of any start (the start is not validated when set): the value
// modulo 4, also for negative starts.
int32_t Corner(int32_t value)
{
    // The remainder keeps the sign of the value in C++, so 4 is added and the remainder taken
    // again: -1 becomes 3, and 5 becomes 1.
    return ((value % 4) + 4) % 4;
}
}  // namespace

void Image::BuildFilledMesh(VertexList* vbo, bool keepAspect)
{
    if (m_FillFraction < kLeastFill)
        return;
    Sprite* active = get_overrideSprite();
    Vector4 d = GetDrawRect(keepAspect);
    Vector4 t = Exists(active) ? DataUtility::GetOuterUV(active) : Vector4::get_zero();
    if (m_FillKind == FillKind::Horizontal)
    {
        // Positions and texture coordinates are cut by the same share, so the picture is cropped
        // and not squeezed. A quarter of 0 to 200 from start 1 leaves 150 to 200, with the last
        // quarter of the texture.
        const float f = (d.z - d.x) * m_FillFraction;
        const float e = (t.z - t.x) * m_FillFraction;
        if (m_FillStart == 1)
        {
            d.x = d.z - f;
            t.x = t.z - e;
        }
        else
        {
            d.z = d.x + f;
            t.z = t.x + e;
        }
    }
    else if (m_FillKind == FillKind::Vertical)
    {
        const float f = (d.w - d.y) * m_FillFraction;
        const float e = (t.w - t.y) * m_FillFraction;
        if (m_FillStart == 1)
        {
            d.y = d.w - f;
            t.y = t.w - e;
        }
        else
        {
            d.w = d.y + f;
            t.w = t.y + e;
        }
    }

    EnsureScratch();
    // The uncut quad, which is what straight fills, complete fills and the 90 degree fill work
    // from.
    SetSubQuad(fillPositions, d, 0.0f, 1.0f, 0.0f, 1.0f);
    SetSubQuad(fillUVs, t, 0.0f, 1.0f, 0.0f, 1.0f);

    UIVertex vertex = UIVertex::defaultVertex;
    vertex.color = Color32::FromColor(m_Color);
    // Adds whatever the two fill arrays hold now, so SetSubQuad or a cut has to have written them
    // before.
    auto emit = [&]
    {
        for (int32_t i = 0; i < 4; ++i)
        {
            const Vector2 position = (*fillPositions)[i];
            vertex.position = Vector3{position.x, position.y, 0.0f};
            vertex.uv0 = (*fillUVs)[i];
            vbo->Add(vertex);
        }
    };
    // Takes one part of the whole area, cuts it about the given corner and adds it unless its
    // amount is too small. Amounts beyond 0..1 are expected and clamped here.
    auto cut = [&](float x0, float x1, float y0, float y1, float amount, int32_t corner)
    {
        SetSubQuad(fillPositions, d, x0, x1, y0, y1);
        SetSubQuad(fillUVs, t, x0, x1, y0, y1);
        if (CutRadially(fillPositions, fillUVs, Mathf::Clamp01(amount), m_Clockwise, corner))
            emit();
    };

    const float fraction = m_FillFraction;
    // A complete radial fill is one quad instead of two or four parts.
    if (fraction >= 1.0f)
    {
        emit();
        return;
    }
    switch (m_FillKind)
    {
        case FillKind::Radial90:
            if (CutRadially(fillPositions, fillUVs, fraction, m_Clockwise, Corner(m_FillStart)))
                emit();
            return;
        case FillKind::Radial180:
            // Each half covers half of the fill. At 0.75 clockwise, side 0 gets 1.5, which is
            // clamped to full, and side 1 gets 0.5.
            for (int32_t side = 0; side < 2; ++side)
            {
                const int32_t even = m_FillStart > 1 ? 1 : 0;
                const bool first = side == even;
                const float amount = fraction * 2.0f - float(m_Clockwise ? side : 1 - side);
                // The corner is the one both halves share at the middle of an edge: for start 0
                // the left half turns about corner 3, its lower right, and the right half about
                // corner 0, its lower left.
                const int32_t corner = Corner(side + m_FillStart + 3);
                // Starts 0 and 2 split the area into left and right, the others into lower and
                // upper.
                if (m_FillStart == 0 || m_FillStart == 2)
                    cut(first ? 0.0f : 0.5f, first ? 0.5f : 1.0f, 0.0f, 1.0f, amount, corner);
                else
                    cut(0.0f, 1.0f, first ? 0.5f : 0.0f, first ? 1.0f : 0.5f, amount, corner);
            }
            return;
        case FillKind::Radial360:
            // Quadrants run clockwise from the lower left, and k is a quadrant's turn in the
            // clockwise sweep. At 0.625 clockwise from start 0 the amounts are 2.5, 1.5, 0.5 and
            // -0.5: two full quadrants, a half one and none.
            for (int32_t quadrant = 0; quadrant < 4; ++quadrant)
            {
                const bool left = quadrant < 2;
                const bool bottom = quadrant == 0 || quadrant == 3;
                const int32_t k = Corner(quadrant + m_FillStart);
                const float amount = fraction * 4.0f - float(m_Clockwise ? k : 3 - k);
                // The corner opposite to the quadrant's own number is the one at the centre:
                // quadrant 0, at the lower left, turns about its upper right corner 2.
                cut(left ? 0.0f : 0.5f, left ? 0.5f : 1.0f, bottom ? 0.0f : 0.5f,
                    bottom ? 0.5f : 1.0f, amount, (quadrant + 2) % 4);
            }
            return;
        // Straight fills were already cut to size above.
        default:
            emit();
            return;
    }
}

// Cuts a quad to the wedge swept about one corner; false means that nothing is left to draw and
// the arrays are unchanged.
bool Image::CutRadially(Points* positions, Points* uvs, float amount, bool clockwise,
                        int32_t corner)
{
    if (amount < kLeastFill)
        return false;
    // The angle is measured from the horizontal side at the corner. Clockwise sweeps about even
    // corners, and counterclockwise ones about odd corners, start at the vertical side, so the
    // angle of their moving edge is the rest of the quarter turn.
    const bool invert = clockwise != ((corner % 2) != 0);
    // A practically full part needs no cut; an inverted one continues with an angle near zero,
    // which hardly moves its corners.
    if (!invert && amount > 1.0f - kLeastFill)
        return true;
    float angle = Mathf::Clamp01(amount);
    if (invert)
        angle = 1.0f - angle;
    angle *= kQuarterTurn;
    const float cos = Mathf::Cos(angle);
    const float sin = Mathf::Sin(angle);
    // The same sine and cosine go to positions and texture coordinates, so the texture stays in
    // place while the wedge grows.
    CutCorner(positions, cos, sin, invert, corner);
    CutCorner(uvs, cos, sin, invert, corner);
    return true;
}

void Image::CutCorner(Points* points, float cos, float sin, bool invert, int32_t corner)
{
    Points& p = *points;
    const int32_t i0 = corner;
    const int32_t i1 = (corner + 1) % 4;
    const int32_t i2 = (corner + 2) % 4;
    const int32_t i3 = (corner + 3) % 4;
    if ((corner & 1) == 1)
    {
        if (sin > cos)
        {
            cos /= sin;
            sin = 1.0f;
            if (invert)
            {
                // The line leaves through the far horizontal side, so the wedge is a triangle;
                // moving two corners to the same point lets it still be stored as four.
                p[i1].x = Mathf::Lerp(p[i0].x, p[i2].x, cos);
                p[i2].x = p[i1].x;
            }
        }
        else if (cos > sin)
        {
            sin /= cos;
            cos = 1.0f;
            if (!invert)
            {
                p[i2].y = Mathf::Lerp(p[i0].y, p[i2].y, sin);
                p[i3].y = p[i2].y;
            }
        }
        else
        {
            // Exactly on the diagonal the line ends in the opposite corner, so a single corner has
            // to move.
            cos = 1.0f;
            sin = 1.0f;
        }
        // Reads the coordinate of p[i2] that the branches above did not change, so this still
        // interpolates to the quad's original side.
        if (!invert)
            p[i3].x = Mathf::Lerp(p[i0].x, p[i2].x, cos);
        else
            p[i1].y = Mathf::Lerp(p[i0].y, p[i2].y, sin);
    }
    else
    {
        // The same cut for corners 0 and 2. Here i1 lies above or below the pivot instead of
        // beside it, so i1 and i3 exchange their parts.
        if (cos > sin)
        {
            sin /= cos;
            cos = 1.0f;
            if (!invert)
            {
                p[i1].y = Mathf::Lerp(p[i0].y, p[i2].y, sin);
                p[i2].y = p[i1].y;
            }
        }
        else if (sin > cos)
        {
            cos /= sin;
            sin = 1.0f;
            if (invert)
            {
                p[i2].x = Mathf::Lerp(p[i0].x, p[i2].x, cos);
                p[i3].x = p[i2].x;
            }
        }
        else
        {
            cos = 1.0f;
            sin = 1.0f;
        }
        if (invert)
            p[i3].y = Mathf::Lerp(p[i0].y, p[i2].y, sin);
        else
            p[i1].x = Mathf::Lerp(p[i0].x, p[i2].x, cos);
    }
}

bool Image::IsRaycastLocationValid(Vector2 screenPoint, Camera* eventCamera)
{
    if (m_HitAlphaThreshold >= 1.0f)
        return true;
    Sprite* active = get_overrideSprite();
    // Without a main sprite there is no rectangle to map the point onto.
    if (!Exists(active) || !Exists(m_Sprite))
        return true;
    RectTransform* rt = get_rectTransform();
    Vector2 local{0.0f, 0.0f};
    RectTransformUtility::ScreenPointToLocalInRectangle(rt, screenPoint, eventCamera, local);
    const Rect r = GetPixelAdjustedRect();
    const Vector2 pivot = rt->get_pivot();
    // The local point is relative to the pivot; this makes it relative to the lower left corner.
    // With a pivot of 0.5 and a width of 200, -100 becomes 0.
    local.x += pivot.x * r.m_Width;
    local.y += pivot.y * r.m_Height;
    const Vector2 p = MapToSprite(local, r);

    const Rect t = active->get_textureRect();
    Texture2D* texture = active->get_texture();
    // A sprite whose texture is gone (destroyed, or missing from its file) has
    // nothing to sample: the scripts see the null reference they would read.
    if (texture == nullptr)
        ThrowManagedException(New<System::NullReferenceException>());
    // From sprite pixels to the sprite's place in the texture and then to 0..1: pixel 16 of a
    // sprite at 64 in a texture 256 wide gives 80 / 256 = 0.3125.
    const float u =
        Mathf::Lerp(t.m_XMin, t.m_XMin + t.m_Width, p.x / t.m_Width) / float(texture->get_width());
    const float v = Mathf::Lerp(t.m_YMin, t.m_YMin + t.m_Height, p.y / t.m_Height) /
                    float(texture->get_height());
    try
    {
        // An alpha equal to the threshold counts as a hit.
        return texture->GetPixelBilinear(u, v).a >= m_HitAlphaThreshold;
    }
    catch (const ScriptingThrownException& thrown)
    {
        // Only an engine exception is taken as an unreadable texture and turned into a logged
        // error with a hit on the whole rectangle; any other is passed on unchanged.
        if (As<TavixException>(thrown.GetException()) == nullptr)
            throw;
        using System::String;
        String* text = String::Concat(String::New(kUnreadableTextureStart),
                                      thrown.GetException()->get_Message());
        Debug::LogError(String::Concat(text, String::New(kUnreadableTextureEnd)), this);
        return true;
    }
}

// Undoes what the image type did to the sprite: turns a point measured from the rectangle's corner
// into one in sprite pixels.
Vector2 Image::MapToSprite(Vector2 point, Rect rect)
{
    const Rect s = m_Sprite->get_rect();
    // One quad is stretched evenly, so 50 in a width of 200 is pixel 16 of a sprite 64 wide.
    if (m_ImageType == ImageType::Simple || m_ImageType == ImageType::Filled)
        return Vector2{point.x * s.m_Width / rect.m_Width, point.y * s.m_Height / rect.m_Height};
    const Vector4 border = m_Sprite->get_border();
    const Vector4 a = FitBordersToRect(Divided(border, get_pixelsPerUnit()), rect);
    const float rectSize[2] = {rect.m_Width, rect.m_Height};
    const float spriteSize[2] = {s.m_Width, s.m_Height};
    float* coordinate[2] = {&point.x, &point.y};
    for (int32_t i = 0; i < 2; ++i)
    {
        float& c = *coordinate[i];
        // Items i and i + 2 are the near and far borders of an axis, left and right or bottom and
        // top, here as fitted to the rectangle; the next pair holds them in sprite pixels.
        const float first = a.get_Item(i), second = a.get_Item(i + 2);
        const float borderFirst = border.get_Item(i), borderSecond = border.get_Item(i + 2);
        // Within the near border the coordinate is used as it stands.
        if (c <= first)
            continue;
        if (rectSize[i] - c <= second)
        {
            // Keeps the distance to the far edge: 190 in a width of 200 becomes 54 in a sprite of
            // 64, 10 from the end in both.
            c -= rectSize[i] - spriteSize[i];
            continue;
        }
        if (m_ImageType == ImageType::Sliced)
        {
            // The stretched middle maps evenly between the borders: with borders of 10, 100 in a
            // width of 200 lies halfway and gives 32 in a sprite of 64.
            const float t = Mathf::InverseLerp(first, rectSize[i] - second, c);
            c = Mathf::Lerp(borderFirst, spriteSize[i] - borderSecond, t);
            continue;
        }
        // Borders that fill the sprite leave no middle to repeat.
        const float middle = spriteSize[i] - borderFirst - borderSecond;
        // A tiled middle repeats: with borders of 10 and a sprite of 64 the middle is 44, so 100
        // gives 90, wraps to 2 and lands on 12.
        c = middle == 0.0f ? borderFirst : Mathf::Repeat(c - first, middle) + borderFirst;
    }
    return point;
}

TAVIX_MANAGED_ENUM_METADATA(ImageType, "TavixEngine.UI", "TavixEngine.UI", "ImageType");
TAVIX_MANAGED_ENUM_METADATA(FillKind, "TavixEngine.UI", "TavixEngine.UI", "FillKind");
}  // namespace TavixEngine::UI

using namespace TavixEngine::UI;

namespace
{
constexpr char kMenuPath[] = "UI/Image";
constexpr char kFormerSpriteName[] = "m_Frame";
// Ties the former name to the field that now holds the sprite.
const FormerFieldName s_FormerSpriteName(kFormerSpriteName, "m_Sprite");
}  // namespace

TAVIX_MANAGED_CLASS_REGISTRATION(Image, "TavixEngine.UI", "TavixEngine.UI", "Image", IMAGE_MEMBERS);
