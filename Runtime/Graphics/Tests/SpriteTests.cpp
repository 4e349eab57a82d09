// Sprites: their quad and tight meshes, texture coordinates against the
// device size, bounds, padding and UVs, the stored form and its checks.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>

#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/Tests/TextureTestSupport.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// Exercises sprites from creation to destruction: mesh building, coordinate conversion, bounds,
// outline tracing, stored bytes and the checks made on load. Most tests build a sprite with
// MakeSprite, which runs Initialize and then OnAfterLoad, and compare the render data with numbers
// worked out by hand. Tests of stored data start from an empty NewSprite instead, read bytes made
// by BuildQuadForm into it and run OnAfterLoad themselves, so that they can look at the state
// before and after that step. The fixture keeps the sprites made through these helpers and
// destroys them before the base class tears down.
class SpriteTest : public TextureTest
{
protected:
    void TearDown() override
    {
        // A sprite in this list must still be alive here, so a test that destroys its own sprite
        // has to allocate it without NewSprite.
        for (Sprite* sprite : m_Sprites)
            DestroySingleObject(sprite);
        TextureTest::TearDown();
    }

    // Returns an object with neither Initialize nor OnAfterLoad run on it, which is what the tests
    // that read stored bytes need.
    Sprite& NewSprite()
    {
        m_Sprites.push_back(NewObjectOfClass<Sprite>());
        return *m_Sprites.back();
    }
    // Border comes before extrude here but after the mesh type in Initialize, so take care when
    // passing arguments on. The fixed 100 pixels per unit makes a rectangle 100 pixels wide one
    // unit wide, and the expected positions in these tests rely on it.
    Sprite& MakeSprite(Texture2D* texture, const Rectf& rect, const Vector2f& pivot,
                       uint32_t meshType = kSpriteMeshTypeFullRect, const Vector4f& border = {},
                       uint32_t extrude = 0)
    {
        Sprite& sprite = NewSprite();
        sprite.Initialize(texture, rect, pivot, extrude, meshType, border, 100.0f);
        // Texture coordinates are settled by this step; the reload test below repeats the same
        // call to clear uvDirty.
        sprite.OnAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        return sprite;
    }

    std::vector<Sprite*> m_Sprites;
};

void ExpectVertex(const SpriteVertex& vertex, float x, float y)
{
    // x and y come from divisions and get the few-ulp tolerance of EXPECT_FLOAT_EQ, while z must
    // be exactly zero.
    EXPECT_FLOAT_EQ(vertex.pos.x, x);
    EXPECT_FLOAT_EQ(vertex.pos.y, y);
    EXPECT_EQ(vertex.pos.z, 0.0f);
}

// An RGBA32 texture, transparent but for an opaque disc.
Texture2D& FillDisc(Texture2D& texture, float centerX, float centerY, float radius)
{
    // The offsets below assume four bytes per pixel and rows without padding, so only an
    // uncompressed RGBA32 texture may be passed, and its pixel data must not have been released.
    uint8_t* pixels = texture.GetPixelData()->GetData();
    const int width = texture.GetDataWidth();
    for (int y = 0; y < texture.GetDataHeight(); ++y)
        for (int x = 0; x < width; ++x)
        {
            // Distance is measured from the pixel's centre. With centre 32 and radius 20, pixel 12
            // in row 31 has its centre at 12.5 and is inside (19.5² + 0.5² = 380.5, at most 400),
            // while pixel 11 is outside (20.5² alone is 420.25).
            const float dx = float(x) + 0.5f - centerX, dy = float(y) + 0.5f - centerY;
            const bool inside = dx * dx + dy * dy <= radius * radius;
            uint8_t* pixel = pixels + (size_t(y) * width + x) * 4;
            // Colour is white inside and outside the disc, so alpha alone can shape a mesh or an
            // outline.
            pixel[0] = pixel[1] = pixel[2] = 255;
            pixel[3] = inside ? 255 : 0;
        }
    return texture;
}

// The point is outside when it lies to the left of one edge and to the right of another. Only
// mixed signs reject it, so the test works for both winding orders, and the 1e-6 margin keeps
// points on a shared edge from falling between two triangles.
bool InsideTriangle(const Vector2f& p, const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    // Twice the signed area of the triangle u, v, q: positive when q lies left of the line from u
    // to v, with y pointing up.
    auto cross = [](const Vector3f& u, const Vector3f& v, const Vector2f& q)
    { return (v.x - u.x) * (q.y - u.y) - (v.y - u.y) * (q.x - u.x); };
    const float d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
    const bool negative = d1 < -1e-6f || d2 < -1e-6f || d3 < -1e-6f;
    const bool positive = d1 > 1e-6f || d2 > 1e-6f || d3 > 1e-6f;
    return !(negative && positive);
}
}  // namespace

TEST_F(SpriteTest, QuadOfARectangleAroundItsPivot)
{
    Texture2D& texture = NewTexture(256, 256, kTexFormatRGBA32, false);
    Sprite& sprite = MakeSprite(&texture, Rectf(10, 20, 100, 50), Vector2f(0.5f, 0.5f));
    const SpriteRenderData& data = sprite.GetRenderData();
    ASSERT_EQ(data.vertices.size(), 4u);
    // 100 x 50 pixels at 100 per unit is 1 x 0.5 units, centred on the pivot. The order is top
    // left, top right, bottom left, bottom right, and the index list below depends on it.
    ExpectVertex(data.vertices[0], -0.5f, 0.25f);
    ExpectVertex(data.vertices[1], 0.5f, 0.25f);
    ExpectVertex(data.vertices[2], -0.5f, -0.25f);
    ExpectVertex(data.vertices[3], 0.5f, -0.25f);
    EXPECT_EQ(std::vector<uint16_t>(data.indices.begin(), data.indices.end()),
              (std::vector<uint16_t>{0, 1, 2, 2, 1, 3}));
    // The layout is x scale, x offset, y scale, y offset, taking a local position to texture
    // pixels. The offsets are the pivot in texture pixels: 10 + 50 = 60 and 20 + 25 = 45. Vertex 0
    // gives -0.5 * 100 + 60 = 10 and 0.25 * 100 + 45 = 70, the pixel its UV is checked against
    // next.
    EXPECT_EQ(data.uvTransform, Vector4f(100, 60, 100, 45));
    EXPECT_FLOAT_EQ(data.vertices[0].uv.x, 10.0f / 256);
    EXPECT_FLOAT_EQ(data.vertices[0].uv.y, 70.0f / 256);
    EXPECT_FLOAT_EQ(data.vertices[3].uv.x, 110.0f / 256);
    EXPECT_FLOAT_EQ(data.vertices[3].uv.y, 20.0f / 256);
    EXPECT_EQ(data.textureRect, Rectf(10, 20, 100, 50));
    EXPECT_EQ(data.textureRectOffset, Vector2f(0, 0));
    EXPECT_EQ(data.GetMeshType(), 0u);
    EXPECT_FALSE(data.uvDirty);

    Sprite& corner = MakeSprite(&texture, Rectf(10, 20, 100, 50), Vector2f(0, 0));
    // The offset is the pivot measured in pixels from the rectangle's centre: (0 - 0.5) * 100 =
    // -50 and (0 - 0.5) * 50 = -25.
    EXPECT_EQ(corner.GetOffset(), Vector2f(-50, -25));
    ExpectVertex(corner.GetRenderData().vertices[0], 0.0f, 0.5f);
    // Bounds follow the pivot: with the pivot in the lower left corner the centre moves to half
    // the size. The depth extent is 0.1 although the mesh is flat.
    const AABB bounds = corner.GetBounds();
    EXPECT_FLOAT_EQ(bounds.m_Center.x, 0.5f);
    EXPECT_FLOAT_EQ(bounds.m_Center.y, 0.25f);
    EXPECT_EQ(bounds.m_Center.z, 0.0f);
    EXPECT_FLOAT_EQ(bounds.m_Extent.x, 0.5f);
    EXPECT_FLOAT_EQ(bounds.m_Extent.y, 0.25f);
    EXPECT_FLOAT_EQ(bounds.m_Extent.z, 0.1f);
}

TEST_F(SpriteTest, TightRequestsThatCannotBeMetGiveTheQuadMarkedTight)
{
    Texture2D& texture = FillDisc(NewTexture(64, 64, kTexFormatRGBA32, false), 32, 32, 20);
    Texture2D& withoutPixels = NewTexture(64, 64, kTexFormatRGBA32, false);
    // Size and format stay valid but there is no alpha left to trace, which separates the third
    // case below from the first two.
    withoutPixels.ReleaseData();
    struct Case
    {
        Texture2D* texture;
        Rectf rect;
    } cases[] = {
        {&texture, Rectf(0, 0, 31, 64)},
        {&texture, Rectf(0, 0, 64, 31.5f)},
        {&withoutPixels, Rectf(0, 0, 64, 64)},
    };
    for (const Case& c : cases)
    {
        Sprite& sprite = MakeSprite(c.texture, c.rect, Vector2f(0.5f, 0.5f), kSpriteMeshTypeTight);
        EXPECT_EQ(sprite.GetRenderData().vertices.size(), 4u);
        // Comparing the whole word shows that the tight bit survives the fallback and that no
        // other bit is set. A tight mesh type therefore does not prove that the mesh is tight.
        EXPECT_EQ(sprite.GetRenderData().settingsRaw,
                  uint32_t(SpriteRenderData::kMeshTypeTightBit));
        EXPECT_EQ(sprite.GetRenderData().textureRect, c.rect);
    }
}

TEST_F(SpriteTest, TightMeshOfADiscCoversItsPixelsInsideItsRectangle)
{
    // Width and height differ, so swapping them in a row offset or a UV division gives wrong
    // results instead of passing unnoticed.
    Texture2D& texture = FillDisc(NewTexture(96, 64, kTexFormatRGBA32, false), 40, 30, 14);
    // Starting at x = 8 keeps positions relative to the rectangle apart from positions in the
    // texture; the pivot of 0.25 then falls on texture pixel 8 + 0.25 * 64 = 24.
    const Rectf rect(8, 0, 64, 64);
    Sprite& sprite = MakeSprite(&texture, rect, Vector2f(0.25f, 0.5f), kSpriteMeshTypeTight);
    const SpriteRenderData& data = sprite.GetRenderData();
    EXPECT_EQ(data.GetMeshType(), 1u);
    // These assertions stop the test at the first bad value, because the loops below index the
    // vertices without further checks.
    ASSERT_GE(data.vertices.size(), 3u);
    ASSERT_EQ(data.indices.size() % 3, 0u);
    for (uint16_t index : data.indices)
        ASSERT_LT(index, data.vertices.size());

    // The tight rectangle holds the disc (pixels 26..54 x 16..44) and every vertex.
    const Rectf& tight = data.textureRect;
    EXPECT_LE(tight.x, 26.0f);
    EXPECT_LE(tight.y, 16.0f);
    EXPECT_GE(tight.x + tight.width, 54.0f);
    EXPECT_GE(tight.y + tight.height, 44.0f);
    // The disc is 28 pixels wide, so the mesh may have some slack, but a fallback to the full 64
    // pixel rectangle fails here.
    EXPECT_LT(tight.width, 40.0f);
    EXPECT_EQ(data.textureRectOffset, Vector2f(tight.x - rect.x, tight.y - rect.y));
    const Vector4f& t = data.uvTransform;
    for (const SpriteVertex& vertex : data.vertices)
    {
        // Positions are taken back to texture pixels with the sprite's own transform, so this also
        // shows that the transform agrees with the vertices. The 0.001 pixel margins below absorb
        // the rounding of the round trip.
        const float px = vertex.pos.x * t.x + t.y, py = vertex.pos.y * t.z + t.w;
        EXPECT_GE(px, tight.x - 0.001f);
        EXPECT_LE(px, tight.x + tight.width + 0.001f);
        EXPECT_GE(py, tight.y - 0.001f);
        EXPECT_LE(py, tight.y + tight.height + 0.001f);
        // UVs are divided by the size of the texture, not by that of the sprite's rectangle.
        EXPECT_FLOAT_EQ(vertex.uv.x, px / 96);
        EXPECT_FLOAT_EQ(vertex.uv.y, py / 64);
    }
    // Every opaque pixel's centre, in local units, lies in some triangle, and
    // every triangle turns the same way round as the quad's.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x)
        {
            // Byte 3 of a pixel is its alpha, and FillDisc writes only 0 or 255 there.
            if (texture.GetPixelData()->GetData()[(size_t(y) * 96 + x) * 4 + 3] == 0)
                continue;
            // This inverts the pixel transform above: subtract the offset, then divide by the
            // scale. With the pivot on pixel 24, the centre of pixel 40 is at (40.5 - 24) / 100 =
            // 0.165 units.
            const Vector2f local(((float(x) + 0.5f) - t.y) / t.x, ((float(y) + 0.5f) - t.w) / t.z);
            bool covered = false;
            for (size_t i = 0; i < data.indices.size() && !covered; i += 3)
                covered = InsideTriangle(local, data.vertices[data.indices[i]].pos,
                                         data.vertices[data.indices[i + 1]].pos,
                                         data.vertices[data.indices[i + 2]].pos);
            EXPECT_TRUE(covered) << "pixel " << x << ", " << y;
        }
    for (size_t i = 0; i < data.indices.size(); i += 3)
    {
        const Vector3f& a = data.vertices[data.indices[i]].pos;
        const Vector3f& b = data.vertices[data.indices[i + 1]].pos;
        const Vector3f& c = data.vertices[data.indices[i + 2]].pos;
        // Negative means clockwise with y up, as in the quad: its triangle 0, 1, 2 gives 1 * -0.5
        // - 0 * 0 = -0.5. Requiring strictly less than zero also rejects triangles without area,
        // which InsideTriangle could take as covering a point.
        EXPECT_LT((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x), 0.0f)
            << "triangle " << i / 3;
    }
    // Bounds come from the rectangle, not from the tight mesh.
    EXPECT_FLOAT_EQ(sprite.GetBounds().m_Extent.x, 0.32f);
}

TEST(SpriteShape, ExtrudeAndDetailAsTheGeneratorGetsThem)
{
    // The result is held between 1 and 32. The last value has its top bit set and would turn
    // negative if it were converted to int before clamping, giving 1 instead of 32.
    const std::pair<uint32_t, int> extrudes[] = {{0, 1},   {1, 1},   {5, 5},
                                                 {32, 32}, {40, 32}, {0x80000000u, 32}};
    for (auto [given, used] : extrudes)
        EXPECT_EQ(SpriteShapeExtrude(given), used) << given;
    // From 0 upwards the value is turned round as one minus detail, and anything above 1 gives 0:
    // 0.3 becomes 0.7 and 1.5 becomes 0. The negative value -1 passes through unchanged instead of
    // becoming 2.
    const std::pair<float, float> details[] = {
        {0.3f, 0.7f}, {1.5f, 0.0f}, {-1.0f, -1.0f}, {0.0f, 1.0f}, {1.0f, 0.0f}};
    for (auto [given, used] : details)
        EXPECT_FLOAT_EQ(SpriteShapeDetail(given), used) << given;
}

TEST(SpriteShape, RectanglesClampToWholePixelsOfTheTexture)
{
    // Lower edges round down and upper edges round up, so partly covered pixels count: 1.5 to 11.5
    // becomes 1 to 12. An upper edge one pixel too far is pulled back, as 10 + 54.5 = 64.5 rounds
    // to 65 and is cut to 64, but 66 is refused. A negative origin is refused even at -0.5.
    struct Case
    {
        Rectf rect;
        bool accepted;
        // The zero defaults let refused cases leave out their corners.
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    } cases[] = {
        {Rectf(0, 0, 64, 32), true, 0, 0, 64, 32},
        {Rectf(1.5f, 2.25f, 10, 10), true, 1, 2, 12, 13},
        {Rectf(10, 0, 54.5f, 32), true, 10, 0, 64, 32},  // one pixel past the right edge
        {Rectf(10, 0, 56, 32), false},
        {Rectf(0, 0.5f, 8, 32), true, 0, 0, 8, 32},
        {Rectf(-0.5f, 0, 8, 8), false},
        {Rectf(0, -1, 8, 8), false},
    };
    for (const Case& c : cases)
    {
        int x0, y0, x1, y1;
        const bool accepted = ClampSpriteRectToTexture(c.rect, 64, 32, x0, y0, x1, y1);
        EXPECT_EQ(accepted, c.accepted) << c.rect.x << ", " << c.rect.width;
        // The corners are compared only when both sides accept, since on refusal they may never
        // have been written.
        if (accepted && c.accepted)
        {
            EXPECT_EQ((std::array<int, 4>{x0, y0, x1, y1}),
                      (std::array<int, 4>{c.x0, c.y0, c.x1, c.y1}));
        }
    }
}

TEST_F(SpriteTest, BorderGivesInnerUVsAndMinimumSize)
{
    Texture2D& texture = NewTexture(256, 128, kTexFormatRGBA32, false);
    // The border runs left, bottom, right, top, and its four different values expose any swapped
    // sides.
    Sprite& sprite = MakeSprite(&texture, Rectf(16, 32, 64, 48), Vector2f(0.5f, 0.5f),
                                kSpriteMeshTypeFullRect, Vector4f(4, 6, 8, 10));
    EXPECT_EQ(sprite.GetPadding(), Vector4f(0, 0, 0, 0));
    // Opposite borders add up: 4 + 8 = 12 across and 6 + 10 = 16 up.
    EXPECT_EQ(sprite.GetMinSize(), Vector2f(12, 16));
    // Outer UVs are the rectangle's minimum and maximum corners over the texture size: 16 + 64 =
    // 80 of 256 and 32 + 48 = 80 of 128.
    const Vector4f outer = sprite.GetOuterUV();
    EXPECT_FLOAT_EQ(outer.x, 16.0f / 256);
    EXPECT_FLOAT_EQ(outer.y, 32.0f / 128);
    EXPECT_FLOAT_EQ(outer.z, 80.0f / 256);
    EXPECT_FLOAT_EQ(outer.w, 80.0f / 128);
    // Inner UVs move each edge inwards by its border, in pixels: 16 + 4 = 20, 32 + 6 = 38, 80 - 8
    // = 72 and 80 - 10 = 70.
    const Vector4f inner = sprite.GetInnerUV();
    EXPECT_FLOAT_EQ(inner.x, 20.0f / 256);
    EXPECT_FLOAT_EQ(inner.y, 38.0f / 128);
    EXPECT_FLOAT_EQ(inner.z, 72.0f / 256);
    EXPECT_FLOAT_EQ(inner.w, 70.0f / 128);

    // Without its texture: the whole range, and the coordinates stay dirty.
    Sprite& orphan = MakeSprite(nullptr, Rectf(0, 0, 8, 8), Vector2f(0, 0));
    EXPECT_EQ(orphan.GetOuterUV(), Vector4f(0, 0, 1, 1));
    EXPECT_EQ(orphan.GetInnerUV(), Vector4f(0, 0, 1, 1));
    EXPECT_TRUE(orphan.GetRenderData().uvDirty);
}

TEST_F(SpriteTest, ReloadedTexturesMarkCoordinatesDirtyUntilTheNextLoad)
{
    Texture2D& texture = NewTexture(64, 64, kTexFormatRGBA32, false);
    Sprite& sprite = MakeSprite(&texture, Rectf(0, 0, 32, 32), Vector2f(0, 0));
    // A copy of the top right corner's UV, which is (0.5, 0.5) here and so cannot be confused with
    // a value reset to zero.
    const Vector2f before = sprite.GetRenderData().vertices[1].uv;
    Texture::ReloadAll(true, true, false, true);
    // The reload only raises the flag; the old coordinates stay in place until OnAfterLoad runs
    // again.
    EXPECT_TRUE(sprite.GetRenderData().uvDirty);
    EXPECT_EQ(sprite.GetRenderData().vertices[1].uv, before);
    sprite.OnAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    EXPECT_FALSE(sprite.GetRenderData().uvDirty);
    // Changing the limit has to raise the flag as well, without the test asking for a reload.
    Texture::SetMasterTextureLimit(1, false);
    EXPECT_TRUE(sprite.GetRenderData().uvDirty);
}

TEST_F(SpriteTest, OutlineOfUnreadablePixelsIsReported)
{
    Texture2D& texture = FillDisc(NewTexture(64, 64, kTexFormatRGBA32, false), 32, 32, 20);
    // This sprite has a full-rectangle mesh, so a round outline can only come from the pixels.
    Sprite& sprite = MakeSprite(&texture, Rectf(0, 0, 64, 64), Vector2f(0.5f, 0.5f));
    std::vector<std::vector<Vector2f>> paths;
    ASSERT_EQ(sprite.GenerateOutline(0, 1, paths, 0, 0.5f), kSpriteShapeBuilt);
    ASSERT_EQ(paths.size(), 1u);
    // The disc's radius of 20 pixels is 0.2 units and its centre is the pivot, so 0.25 leaves 5
    // pixels of slack. The quad's corners, about 0.45 away, would fail.
    for (const Vector2f& point : paths[0])
        EXPECT_LE(std::hypot(point.x, point.y), 0.25f);

    texture.ReleaseData();
    // Emptied first, so that the final check shows the failed call added nothing.
    paths.clear();
    // The expectation has to be in place before the call that logs the error.
    TestLog::ExpectError("Sprite outline generation failed - could not read texture pixel data. "
                         "Did you forget to make the texture readable?");
    EXPECT_EQ(sprite.GenerateOutline(0, 1, paths, -1, 0.5f), kSpriteShapeFailed);
    EXPECT_TRUE(paths.empty());
}

TEST_F(SpriteTest, DestroyingWaitsForItsFenceAndTellsItsUsers)
{
    // Counts each notification separately, so the test can tell a mesh change from a bounds
    // change.
    struct User : MeshRenderUser
    {
        void OnMeshBoundsChanged() override { ++bounds; }
        void OnMeshChanged() override { ++changed; }
        int bounds = 0, changed = 0;
    } user;
    MeshUserNode node(&user);
    // Allocated directly and not through NewSprite, because TearDown would otherwise destroy it a
    // second time.
    Sprite* sprite = NewObjectOfClass<Sprite>();
    sprite->GetUsers().Link(node);
    sprite->SetWorkerFence(7);
    // Drops the calls recorded so far, leaving only those made by the destruction to be compared.
    m_Device.ClearCalls();
    DestroySingleObject(sprite);
    EXPECT_EQ(m_Device.GetCalls("WaitOnCommandFence"),
              RecordingGfxDevice::CallList{"WaitOnCommandFence(7)"});
    // Users hear of the lost mesh exactly once and get no separate bounds message. Their node must
    // also come out of the list, which goes away with the sprite.
    EXPECT_EQ(user.changed, 1);
    EXPECT_EQ(user.bounds, 0);
    EXPECT_FALSE(node.IsLinked());
}

namespace
{
// The stored form of a quad sprite on a texture of instance ID textureID.
void BuildQuadForm(ByteBuilder& b, int32_t textureID, bool withUV)
{
    // Takes 8 bytes, four for the length and four for the characters. The index test below cuts
    // this stream at a fixed byte offset, so a change to the name or to a field before the indices
    // must be matched there.
    b.String("tile");
    b.F32(10).F32(20).F32(100).F32(50);  // m_Rect
    b.F32(0).F32(0);                     // m_Offset
    b.F32(4).F32(6).F32(8).F32(10);      // m_Border
    b.F32(100).U32(2);                   // m_PixelsToUnits, m_Extrude
    b.Reference(textureID, 0);
    // The same corners that Initialize computes for this rectangle with a centred pivot, in the
    // same order.
    const float corners[4][2] = {{-0.5f, 0.25f}, {0.5f, 0.25f}, {-0.5f, -0.25f}, {0.5f, -0.25f}};
    b.U32(4);
    for (const auto& corner : corners)
    {
        b.F32(corner[0]).F32(corner[1]).F32(0);
        // No corner of this quad has 0.75 as a coordinate, so a loaded vertex shows whether its UV
        // was read or recomputed.
        if (withUV)
            b.F32(0.75f).F32(0.75f);
    }
    // A 4 byte count and six 2 byte indices make 16 bytes, the length the index test skips.
    b.U32(6).U16(0).U16(1).U16(2).U16(2).U16(1).U16(3).Align();
    b.F32(10).F32(20).F32(100).F32(50);  // textureRect
    b.F32(0).F32(0);                     // textureRectOffset
    b.U32(0x15);                         // settingsRaw
    b.F32(100).F32(60).F32(100).F32(45);
}
}  // namespace

TEST_F(SpriteTest, StoredFormRoundTripsInEveryBackend)
{
    Texture2D& texture = NewTexture(256, 256, kTexFormatRGBA32, false);
    Sprite& sprite = MakeSprite(&texture, Rectf(10, 20, 100, 50), Vector2f(0.5f, 0.5f),
                                kSpriteMeshTypeFullRect, Vector4f(4, 6, 8, 10), 2);
    sprite.SetName("tile");
    // Set by hand after the mesh is built, so that the round trip carries more than the zero a
    // plain quad has.
    sprite.GetRenderData().settingsRaw = 0x15;
    // The current form has no UV in its vertices, hence the false.
    CheckObjectStoredForm(sprite, [&](ByteBuilder& b)
                          { BuildQuadForm(b, texture.GetInstanceID(), false); });

    TypeTree tree;
    GenerateObjectTypeTree(sprite, tree, kNoTransferOptions);
    uint32_t flags = 0;
    EXPECT_EQ(NodeAt(tree, "m_Rect"), "Rectf");
    EXPECT_EQ(NodeAt(tree, "m_Offset", &flags), "Vector2f");
    EXPECT_EQ(flags, kFieldVectorOrColor);
    EXPECT_EQ(NodeAt(tree, "m_RD", &flags), "SpriteRenderData");
    EXPECT_EQ(flags, kFieldAlignAfter | kFieldAnyChildAligned);
    EXPECT_EQ(NodeAt(tree, "m_RD.indices", &flags), "vector");
    EXPECT_EQ(flags, kFieldAlignAfter);
    EXPECT_EQ(NodeAt(tree, "m_RD.vertices.Array.data", &flags), "SpriteVertex");
    // UVs are left out of the stored vertices because loading recomputes them from the texture.
    EXPECT_EQ(NodeAt(tree, "m_RD.vertices.Array.data.uv"), "missing");
    EXPECT_EQ(NodeAt(tree, "m_RD.uvTransform", &flags), "Vector4f");
    EXPECT_EQ(flags, kFieldVectorOrColor);
    // The alignment of the index array has to be visible from the root as well as from m_RD.
    EXPECT_EQ(tree.GetNode(0).metaFlags & kFieldAnyChildAligned, uint32_t(kFieldAnyChildAligned));
}

TEST_F(SpriteTest, VersionOneVerticesWithUVLoadAndGetTheirUVRecomputed)
{
    Texture2D& texture = NewTexture(256, 256, kTexFormatRGBA32, false);
    // Serves only as the source of the current type tree; the bytes are read into another sprite.
    Sprite& sprite = MakeSprite(&texture, Rectf(10, 20, 100, 50), Vector2f(0.5f, 0.5f));
    TypeTree current;
    GenerateObjectTypeTree(sprite, current, kNoTransferOptions);
    // The stored tree of version 1: "uv" follows "pos" in every vertex.
    TypeTree stored;
    stored.GetNode(0) = current.GetNode(0);
    stored.SetTypeName(0, current.GetTypeName(0));
    stored.SetFieldName(0, current.GetFieldName(0));
    // The chain of ancestors of the next node, by level. Cutting it to a node's level leaves the
    // node's parent last: a node of level 1 leaves only the root.
    std::vector<int> parents = {0};
    auto copy = [&](const TypeTreeNode& node, const char* type, const char* name)
    {
        parents.resize(size_t(node.level));
        const int added = stored.AddChildNode(parents.back());
        stored.GetNode(added) = node;
        stored.SetTypeName(added, type);
        stored.SetFieldName(added, name);
        parents.push_back(added);
        return added;
    };
    for (int i = 1; i < current.GetNodeCount(); ++i)
    {
        // A copy, so the changes below do not reach the current tree.
        TypeTreeNode node = current.GetNode(i);
        const bool vertex = std::strcmp(current.GetTypeName(i), "SpriteVertex") == 0;
        // Twelve bytes of position and eight of UV make the 20 bytes of an old vertex.
        if (vertex)
            node.version = 1, node.byteSize = 20;
        copy(node, current.GetTypeName(i), current.GetFieldName(i));
        // Nodes are stored depth first as pos, x, y, z, so pos lies three before its z. The name
        // check on that node keeps out the z of Vector4f fields such as m_Border.
        const bool lastOfPos = std::strcmp(current.GetFieldName(i), "z") == 0 &&
                               std::strcmp(current.GetFieldName(i - 3), "pos") == 0;
        if (lastOfPos)
        {
            // Cloning the pos node gives uv the same level, which makes it a sibling of pos under
            // the vertex.
            TypeTreeNode uv = current.GetNode(i - 3);
            uv.byteSize = 8;
            copy(uv, "Vector2f", "uv");
            TypeTreeNode component = current.GetNode(i);
            copy(component, "float", "x");
            parents.pop_back();
            copy(component, "float", "y");
        }
    }
    // Confirms that the edited tree has the intended shape before bytes are read through it.
    ASSERT_EQ(NodeAt(stored, "m_RD.vertices.Array.data.uv.y"), "float");

    ByteBuilder bytes;
    BuildQuadForm(bytes, texture.GetInstanceID(), true);
    Sprite& loaded = NewSprite();
    // Consuming exactly all bytes shows that the old 20 byte stride was followed; a wrong stride
    // would misplace the fields after the vertices.
    EXPECT_EQ(ReadObjectByTypeTree(stored, bytes.Get(), loaded), bytes.Get().size());
    // Reading alone keeps the stored value; it is OnAfterLoad that replaces it with coordinates
    // from the texture.
    EXPECT_EQ(loaded.GetRenderData().vertices[0].uv, Vector2f(0.75f, 0.75f));
    loaded.OnAfterLoad(kDidLoadFromDisk);
    EXPECT_FLOAT_EQ(loaded.GetRenderData().vertices[0].uv.x, 10.0f / 256);
    EXPECT_FLOAT_EQ(loaded.GetRenderData().vertices[0].uv.y, 70.0f / 256);
}

TEST_F(SpriteTest, StoredIndicesOutsideTheVerticesAreDroppedWithAnError)
{
    Texture2D& texture = NewTexture(256, 256, kTexFormatRGBA32, false);
    // The bad lists are an index one past the last vertex, a count not divisible by three, and the
    // largest 16 bit index.
    struct Case
    {
        std::vector<uint16_t> indices;
        bool valid;
    } cases[] = {
        {{0, 1, 2, 2, 1, 3}, true},
        {{0, 1, 2, 2, 1, 4}, false},
        {{0, 1, 2, 2, 1}, false},
        {{0, 1, 65535}, false},
    };
    for (const Case& c : cases)
    {
        ByteBuilder bytes;
        BuildQuadForm(bytes, texture.GetInstanceID(), false);
        StreamBytes stream = bytes.Get();
        // Replace the six stored indices (after the name, 48 bytes of fields,
        // the reference and the vertices).
        const size_t at = 8 + 48 + 12 + 4 + 4 * 12;
        // The new block has its own count and padding, since a list of five or three indices ends
        // off a four byte boundary.
        ByteBuilder tail;
        tail.U32(uint32_t(c.indices.size()));
        for (uint16_t index : c.indices)
            tail.U16(index);
        tail.Align();
        StreamBytes edited(stream.begin(), stream.begin() + at);
        edited.insert(edited.end(), tail.Get().begin(), tail.Get().end());
        // Skips the old block of 4 + 6 * 2 = 16 bytes and keeps the fields after it.
        edited.insert(edited.end(), stream.begin() + at + 16, stream.end());

        Sprite& sprite = NewSprite();
        // Reading accepts bad indices without complaint; the check belongs to OnAfterLoad, so the
        // error is expected only from there on.
        EXPECT_EQ(ReadObjectStream(edited, sprite), edited.size());
        if (!c.valid)
            TestLog::ExpectError(FormatString("Sprite 'tile' has %u indices that do not form "
                                              "triangles of its 4 vertices; its mesh is dropped.",
                                              unsigned(c.indices.size()))
                                     .c_str());
        sprite.OnAfterLoad(kDidLoadFromDisk);
        // Vertices go together with the indices, so no half-valid mesh is left behind.
        EXPECT_EQ(sprite.GetRenderData().indices.size(), c.valid ? 6u : 0u);
        EXPECT_EQ(sprite.GetRenderData().vertices.size(), c.valid ? 4u : 0u);
    }
}
