// Polygon colliders: the regular polygon and its stored form with the former
// field name, the convex pieces of their paths (checked by their invariants:
// convex, at most 8 corners, each a valid Box2D polygon, the odd-rule area,
// empty holes and overlaps), the paths left out, the same pieces on every
// run, and the outline taken from a sprite or the renderer's bounds.

#include <gtest/gtest.h>

#include <box2d/b2_body.h>
#include <box2d/b2_polygon_shape.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Graphics/Tests/TextureTestSupport.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Physics2D/ConvexDecomposition2D.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/Tests/Physics2DTestSupport.h"

namespace
{
using Path = std::vector<Vector2f>;

// Runs counter-clockwise from (x0, y0). Swapping the second and fourth corners reverses the
// direction but keeps the start: a clockwise unit square is (0, 0), (0, 1), (1, 1), (1, 0).
Path Square(float x0, float y0, float x1, float y1, bool clockwise = false)
{
    Path path = {Vector2f(x0, y0), Vector2f(x1, y0), Vector2f(x1, y1), Vector2f(x0, y1)};
    if (clockwise)
        std::swap(path[1], path[3]);
    return path;
}

// Half the sum of the cross products of neighbouring corners, positive when they run
// counter-clockwise. For the unit square at the origin the products are 0, 1, 1 and 0, so the area
// is 1.
float PieceArea(const b2PolygonShape& shape)
{
    float area = 0.0f;
    for (int i = 0; i < shape.m_count; ++i)
        area += b2Cross(shape.m_vertices[i], shape.m_vertices[(i + 1) % shape.m_count]);
    return 0.5f * area;
}

class PolygonCollider2DTest : public Physics2DScene
{
protected:
    // Whatever paths the component gets when it is added are replaced, so an empty list gives a
    // collider with no path and no fixture.
    PolygonCollider2D& NewCollider(const std::vector<Path>& paths)
    {
        GameObject& gameObject = NewGameObject();
        auto& collider = *static_cast<PolygonCollider2D*>(
            AddComponent(gameObject, ClassID(PolygonCollider2D), nullptr));
        SetPaths(collider, paths);
        return collider;
    }
    static void SetPaths(PolygonCollider2D& collider, const std::vector<Path>& paths)
    {
        Polygon2D& polygon = collider.GetPaths();
        polygon.SetPathCount(paths.size());
        for (size_t i = 0; i < paths.size(); ++i)
            polygon.GetPath(i).assign(paths[i].data(), paths[i].data() + paths[i].size());
        // The paths were written straight into the polygon; the fixtures follow only once the
        // shape is refreshed.
        collider.RefreshShape();
    }
    // The pieces of the collider's fixtures, each checked on its own.
    static std::vector<const b2PolygonShape*> Pieces(const PolygonCollider2D& collider)
    {
        // The pointers belong to the collider's fixtures and must not be used after its shape is
        // rebuilt. Failed checks here are recorded without stopping, because gtest's ASSERT macros
        // need a function that returns void.
        std::vector<const b2PolygonShape*> pieces;
        for (const b2Fixture* fixture : collider.GetFixtures())
        {
            const auto* shape = static_cast<const b2PolygonShape*>(fixture->GetShape());
            EXPECT_LE(shape->m_count, 8);
            EXPECT_TRUE(IsValidPolygonShape(shape->m_vertices, shape->m_count));
            for (int i = 0; i < shape->m_count; ++i)  // convex, counter-clockwise
            {
                const b2Vec2& a = shape->m_vertices[i];
                const b2Vec2& b = shape->m_vertices[(i + 1) % shape->m_count];
                const b2Vec2& c = shape->m_vertices[(i + 2) % shape->m_count];
                // Two successive edges must turn left or go straight on. The small negative limit
                // lets rounding pass at corners that are almost collinear.
                EXPECT_GE(b2Cross(b - a, c - b), -1e-6f);
            }
            pieces.push_back(shape);
        }
        return pieces;
    }
    // Every piece should be counter-clockwise, so the areas add up without cancelling. A gap
    // between pieces makes the total too small and an overlap makes it too large.
    static float TotalArea(const std::vector<const b2PolygonShape*>& pieces)
    {
        float area = 0.0f;
        for (const b2PolygonShape* piece : pieces)
            area += PieceArea(*piece);
        return area;
    }
    static bool Covers(const PolygonCollider2D& collider, float x, float y)
    {
        return collider.OverlapPoint(Vector2f(x, y));
    }
};

// Corner 0 lies straight above the centre by the polygon's height, and the others follow
// clockwise.
TEST_F(PolygonCollider2DTest, RegularPolygonsStartAboveTheCentreAndRunClockwise)
{
    PolygonCollider2D& collider = NewCollider({});
    collider.Reset();
    ASSERT_EQ(collider.GetPaths().GetPathCount(), 1u);
    ASSERT_EQ(collider.GetPaths().GetPath(0).size(), 5u);
    EXPECT_EQ(collider.GetPaths().GetPath(0)[0], Vector2f(0, 1));

    // With size (2, 1) and centre (1, 1) the top corner is (1, 1 + 1) = (1, 2) and the next one,
    // to the right, is (1 + 2, 1) = (3, 1). The size is thus a half extent along each axis. The
    // results pass through sines and cosines, hence the tolerance.
    collider.SetRegularPolygon(4, false, Vector2f(2, 1), Vector2f(1, 1));
    const Polygon2D::Path& square = collider.GetPaths().GetPath(0);
    const Vector2f expected[] = {Vector2f(1, 2), Vector2f(3, 1), Vector2f(1, 0), Vector2f(-1, 1)};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(square[i].x, expected[i].x, 1e-6f) << i;
        EXPECT_NEAR(square[i].y, expected[i].y, 1e-6f) << i;
    }
    EXPECT_TRUE(collider.GetFixtures().empty());  // no rebuild asked
    // The second argument asks for the rebuild, so fixtures exist from here on.
    collider.SetRegularPolygon(5, true, Vector2f(1, 1), Vector2f(0, 0));
    // The pentagon is one convex piece.
    const std::vector<const b2PolygonShape*> pieces = Pieces(collider);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0]->m_count, 5);
}

TEST_F(PolygonCollider2DTest, StoredFormNestsThePathsAndReadsTheFormerName)
{
    // This collider has no GameObject and is not in the scene's list, so the test destroys it
    // itself at the end.
    PolygonCollider2D& collider = *NewObjectOfClass<PolygonCollider2D>();
    collider.Reset();
    const Vector2f triangle[] = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1)};
    const Vector2f line[] = {Vector2f(1, 2), Vector2f(3, 4)};
    collider.GetPaths().SetPoints(triangle, 3);
    // The count is raised after SetPoints, which would leave one path only; in the other order the
    // second path would be lost again.
    collider.GetPaths().SetPathCount(2);
    collider.GetPaths().GetPath(1).assign(line, line + 2);
    const Build build = [](ByteBuilder& b)
    {
        b.Reference(0, 0).U8(1).Align();
        b.Reference(0, 0).U8(0).U8(0).Align().F32(0.0f).F32(0.0f);
        // The number of paths comes first, then each path as its own point count and its x, y
        // pairs: 2 paths, the first with 3 points, the second with 2.
        b.U32(2).U32(3).F32(0).F32(0).F32(1).F32(0).F32(0).F32(1);
        b.U32(2).F32(1).F32(2).F32(3).F32(4);
    };
    // Looking at the last point of each path catches a count or a pair read out of step, which the
    // sizes alone might not show.
    const auto check = [](PolygonCollider2D& read)
    {
        Polygon2D& paths = read.GetPaths();
        ASSERT_EQ(paths.GetPathCount(), 2u);
        ASSERT_EQ(paths.GetPath(0).size(), 3u);
        EXPECT_EQ(paths.GetPath(0)[2], Vector2f(0, 1));
        ASSERT_EQ(paths.GetPath(1).size(), 2u);
        EXPECT_EQ(paths.GetPath(1)[1], Vector2f(3, 4));
    };
    CheckReadInEveryBackend<PolygonCollider2D>(collider, build, check);

    // Stored under the former name.
    TypeTree tree;
    GenerateObjectTypeTree(collider, tree, kNoTransferOptions);
    // Only the name in the type tree changes; the bytes and the expected result stay the same, so
    // the second read succeeds only if the former name is matched to the field.
    for (int i = 0; i < tree.GetNodeCount(); ++i)
        if (std::strcmp(tree.GetFieldName(i), "m_Points") == 0)
            tree.SetFieldName(i, "m_Poly");
    CheckReadInEveryBackend<PolygonCollider2D>(collider, build, check, &tree);
    ExpectReviewedTypeTree(collider, "PolygonCollider2D.txt");
    DestroySingleObject(&collider);
}

TEST_F(PolygonCollider2DTest, PiecesAreConvexAndCoverTheOddRuleArea)
{
    std::vector<Path> concave;  // a 12-point star
    {
        Path star;
        for (int i = 0; i < 12; ++i)
        {
            // Twelve steps of this angle make one full turn. Even points are tips at radius 2 and
            // odd ones are notches at radius 1, so every second corner is concave.
            const float angle = 0.5235988f * float(i), radius = i % 2 == 0 ? 2.0f : 1.0f;
            star.emplace_back(radius * std::cos(angle), radius * std::sin(angle));
        }
        concave.push_back(star);
    }
    // The number of pieces is a lower bound, since the same area can be cut in several ways. An
    // area of 0 means that this loop does not check it; the star's is checked after the loop.
    struct Case
    {
        const char* name;
        std::vector<Path> paths;
        float area;
        int minimumPieces;
        std::vector<Vector2f> inside, outside;
    };
    // A point counts as covered when an odd number of paths enclose it. The ring has 16 - 4 = 12,
    // whichever way its hole runs, and the overlapping squares 4 + 4 - 2 * 1 = 6, as their shared
    // unit is empty. In the welded case the point at 1.004 merges into (1, 0) and leaves a
    // triangle of 0.5; kept, it would give 0.502, which the tolerance of 1e-4 rejects.
    const Case cases[] = {
        {"ring",
         {Square(0, 0, 4, 4), Square(1, 1, 3, 3)},
         12.0f,
         4,
         {Vector2f(0.5f, 2)},
         {Vector2f(2, 2)}},
        {"ring, inner clockwise",
         {Square(0, 0, 4, 4), Square(1, 1, 3, 3, true)},
         12.0f,
         4,
         {Vector2f(3.5f, 3.5f)},
         {Vector2f(2, 2.5f)}},
        {"overlapping squares",
         {Square(0, 0, 2, 2), Square(1, 1, 3, 3)},
         6.0f,
         2,
         {Vector2f(0.5f, 0.5f), Vector2f(2.5f, 2.5f)},
         {Vector2f(1.5f, 1.5f)}},
        {"concave star",
         concave,
         0.0f,
         2,
         {Vector2f(0, 0), Vector2f(1.8f, 0)},
         {Vector2f(1.2f, 0.7f)}},
        {"a later path of two points is skipped",
         {Square(0, 0, 1, 1), {Vector2f(5, 5), Vector2f(6, 6)}},
         1.0f,
         1,
         {},
         {}},
        {"a far point leaves its path out",
         {Square(0, 0, 1, 1), {Vector2f(5, 5), Vector2f(1e7f, 0), Vector2f(5, 6)}},
         1.0f,
         1,
         {},
         {}},
        {"a NaN point leaves its path out",
         {{Vector2f(5, 5), Vector2f(kNaN, 0), Vector2f(5, 6)}, Square(0, 0, 1, 1)},
         1.0f,
         1,
         {},
         {}},
        {"welded points",
         {{Vector2f(0, 0), Vector2f(1, 0), Vector2f(1.004f, 0), Vector2f(1, 1)}},
         0.5f,
         1,
         {},
         {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PolygonCollider2D& collider = NewCollider(c.paths);
        const std::vector<const b2PolygonShape*> pieces = Pieces(collider);
        EXPECT_GE(int(pieces.size()), c.minimumPieces);
        if (c.area > 0.0f)
        {
            EXPECT_NEAR(TotalArea(pieces), c.area, 1e-4f);
        }
        for (const Vector2f& p : c.inside)
            EXPECT_TRUE(Covers(collider, p.x, p.y)) << p.x << ", " << p.y;
        for (const Vector2f& p : c.outside)
            EXPECT_FALSE(Covers(collider, p.x, p.y)) << p.x << ", " << p.y;
    }
    // The star's area: twelve triangles of the centre and two neighbours.
    PolygonCollider2D& star = NewCollider(concave);
    // Each triangle has sides 2 and 1 with 30 degrees between them: 0.5 * 2 * 1 * 0.5 = 0.5, so
    // twelve give 6.
    EXPECT_NEAR(TotalArea(Pieces(star)), 12.0f * 0.5f * 2.0f * 1.0f * 0.5f, 1e-4f);

    // A first path of fewer than 3 points builds nothing at all.
    PolygonCollider2D& none = NewCollider({{Vector2f(0, 0), Vector2f(1, 1)}, Square(0, 0, 1, 1)});
    // The valid square behind it does not help. The rule is about the first path's number of
    // points: the NaN case above also starts with an unusable path, but one of 3 points, and its
    // square is still built.
    EXPECT_TRUE(none.GetFixtures().empty());
}

// Pieces on which Box2D would abort are left out. Both paths are crossing
// loops of whole-number points: stretched, one gives a sliver of three
// collinear corners far from the origin, where an area summed about the origin
// is all rounding; skewed, the other gives a piece with two corners within
// 0.05 (one corner to the validity test) whose four corners Box2D's gift wrap
// goes round for ever.
TEST_F(PolygonCollider2DTest, PiecesBox2DCannotBuildAreLeftOut)
{
    Matrix4x4f stretch, skew;
    stretch.SetScale(Vector3f(3.0f, 0.5f, 1.0f));
    // Only one entry off the diagonal is set next, so the others must already be those of the
    // identity.
    skew.SetIdentity();
    skew.Get(0, 1) = 0.75f;
    const Path stretched = {Vector2f(-6, 12), Vector2f(-1, -5), Vector2f(9, 9),   Vector2f(-6, 9),
                            Vector2f(6, 0),   Vector2f(-2, 1),  Vector2f(-3, 10), Vector2f(12, 7),
                            Vector2f(0, -6),  Vector2f(-3, 11), Vector2f(1, -1),  Vector2f(-6, 12),
                            Vector2f(6, -4),  Vector2f(-2, 3),  Vector2f(-5, 9),  Vector2f(-2, 6),
                            Vector2f(11, 6),  Vector2f(-6, 10), Vector2f(-2, -2), Vector2f(8, -1)};
    const Path skewed = {
        Vector2f(0, 11),  Vector2f(9, -7), Vector2f(13, -1), Vector2f(2, 7),   Vector2f(6, -7),
        Vector2f(10, 4),  Vector2f(4, 3),  Vector2f(9, -7),  Vector2f(-3, 10), Vector2f(-1, -3),
        Vector2f(11, 6),  Vector2f(4, -1), Vector2f(7, 11),  Vector2f(5, -2),  Vector2f(9, 2),
        Vector2f(5, 0),   Vector2f(4, -7), Vector2f(11, 3),  Vector2f(-6, -4), Vector2f(12, 2),
        Vector2f(11, -3), Vector2f(1, -4), Vector2f(13, 11), Vector2f(12, -1), Vector2f(-3, -7)};
    const std::pair<const Path*, const Matrix4x4f*> cases[] = {{&stretched, &stretch},
                                                               {&skewed, &skew}};
    for (const auto& [path, matrix] : cases)
    {
        PolygonCollider2D& collider = NewCollider({*path});
        PolygonShapes2D shapes;
        // The matrix is handed in directly, so the pieces are cut from the transformed points
        // without moving the object. The result is true although some pieces are left out: it does
        // not promise that the shapes cover the whole area. Returning at all is part of the check,
        // as the hull of the skewed piece would never finish.
        EXPECT_TRUE(collider.DecomposePaths(*matrix, shapes));
        for (const b2PolygonShape& shape : shapes)
            EXPECT_TRUE(IsValidPolygonShape(shape.m_vertices, shape.m_count));
    }
}

// A thin quad whose two middle corners lie within 0.05 of each other, one of
// them a hair above the long edge: the validity test keeps whichever comes
// first, and Box2D's hull order puts the hair first, a sliver of no area. The
// pieces kept are those the test accepts in the order Box2D stores them; each
// start and direction of the path is tried.
TEST_F(PolygonCollider2DTest, EveryPieceBuiltIsOneTheValidityTestAccepts)
{
    Matrix4x4f identity;
    identity.SetIdentity();
    // Counter-clockwise, with middle corners about 0.03 apart. The triangle below the long edge
    // has 0.5 * 1 * 0.03 = 0.015; the one above it has only about 5e-8.
    const Path quad = {Vector2f(0, 0), Vector2f(0.5f, -0.03f), Vector2f(1, 0),
                       Vector2f(0.5f, 1e-7f)};
    for (int start = 0; start < 4; ++start)
        for (int direction : {1, -1})
        {
            SCOPED_TRACE(testing::Message() << "start " << start << " direction " << direction);
            Path path;
            // Adding 8 keeps the index from going negative, where % would give a negative
            // remainder: start 0, direction -1 and i = 3 give (0 - 3 + 8) % 4 = 1, so that path
            // visits 0, 3, 2, 1.
            for (int i = 0; i < 4; ++i)
                path.push_back(quad[size_t((start + direction * i + 8) % 4)]);
            PolygonCollider2D& collider = NewCollider({path});
            PolygonShapes2D shapes;
            EXPECT_TRUE(collider.DecomposePaths(identity, shapes));
            float area = 0.0f;
            for (const b2PolygonShape& shape : shapes)
            {
                EXPECT_TRUE(IsValidPolygonShape(shape.m_vertices, shape.m_count));
                b2MassData mass;
                // At density 1 the mass equals the area, here computed by Box2D from the corners
                // as it stores them.
                shape.ComputeMass(&mass, 1.0f);
                area += mass.mass;
            }
            // The tolerance hides the sliver but not the loss of the real triangle, which would
            // bring the sum to 0.
            EXPECT_NEAR(area, 0.015f, 1e-4f);  // the quad's, less the sliver
        }
}

// Compares the order of the pieces, the order of their corners and every bit of the coordinates,
// which is stricter than comparing floats: 0 and -0 would differ.
TEST_F(PolygonCollider2DTest, TheSamePathsGiveTheSamePieces)
{
    std::vector<Path> paths = {Square(0, 0, 4, 4), Square(1, 1, 3, 3), Square(2, -1, 5, 2)};
    std::vector<std::vector<uint8_t>> runs;
    for (int run = 0; run < 2; ++run)
    {
        PolygonCollider2D& collider = NewCollider(paths);
        std::vector<uint8_t> bytes;
        for (const b2PolygonShape* piece : Pieces(collider))
        {
            const auto* first = reinterpret_cast<const uint8_t*>(piece->m_vertices);
            // Only the first m_count corners are taken; the array has a fixed size and the entries
            // after them are not part of the shape.
            bytes.insert(bytes.end(), first, first + sizeof(b2Vec2) * size_t(piece->m_count));
        }
        runs.push_back(bytes);
    }
    // Two runs without any piece would also be equal, so an empty result is ruled out first.
    EXPECT_FALSE(runs[0].empty());
    EXPECT_EQ(runs[0], runs[1]);
}

// Adds textures, sprites and a renderer to the collider scene. They need a graphics device, so a
// test device stands in from SetUp until the end of TearDown.
class PolygonCollider2DContextTest : public PolygonCollider2DTest
{
protected:
    void SetUp() override
    {
        m_Previous = GetGfxDevicePtr();
        SetGfxDevice(&m_Device);
    }
    void TearDown() override
    {
        // The order matters: the objects go first, newest first, while the sprites their renderers
        // show still exist. The sprites and textures follow, and the previous device returns only
        // when nothing made under the test device is left.
        for (auto it = m_Roots.rbegin(); it != m_Roots.rend(); ++it)
            DestroyObjectImmediate(*it);
        // The list must not keep pointers to objects already destroyed.
        m_Roots.clear();
        Renderer::UpdateDirtyRenderers();
        for (Object* object : m_Assets)
            DestroySingleObject(object);
        SetGfxDevice(m_Previous);
    }

    // A sprite of a 64 x 64 texture whose pixels inside the disc are opaque.
    Sprite& NewSprite(float radius)
    {
        auto* texture = static_cast<Texture2D*>(
            CreateObjectFromClassID(ClassID(Texture2D), 0, kMemBaseObject, kCreateObjectDefault));
        // Listed as soon as it exists, so that TearDown frees it even if a later step fails.
        m_Assets.push_back(texture);
        EXPECT_TRUE(texture->InitTexture(64, 64, kTexFormatRGBA32, 0, 1, 0));
        uint8_t* pixels = texture->GetPixelData()->GetData();
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
            {
                // Distances run from pixel centres to the middle of the texture at (32, 32). The
                // nearest centres are 0.5 away on both axes, a squared distance of 0.5, so radius
                // 0 leaves no pixel opaque.
                const float dx = float(x) + 0.5f - 32, dy = float(y) + 0.5f - 32;
                uint8_t* pixel = pixels + (size_t(y) * 64 + x) * 4;
                pixel[0] = pixel[1] = pixel[2] = 255;
                pixel[3] = dx * dx + dy * dy <= radius * radius ? 255 : 0;
            }
        Sprite* sprite = NewObjectOfClass<Sprite>();
        m_Assets.push_back(sprite);
        sprite->Initialize(texture, Rectf(0, 0, 64, 64), Vector2f(0.5f, 0.5f), 0,
                           kSpriteMeshTypeFullRect, Vector4f(0, 0, 0, 0), 100.0f);
        sprite->OnAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        return *sprite;
    }
    PolygonCollider2D& AddToSpriteObject(Sprite& sprite)
    {
        const char* components[] = {"Transform", "SpriteRenderer"};
        GameObject& gameObject = CreateGameObjectWithHideFlags("S", true, 0, components, 2);
        m_Roots.push_back(&gameObject);
        // The sprite must be set before the collider is added, because the collider takes its
        // paths from the renderer at that moment.
        static_cast<SpriteRenderer*>(gameObject.QueryComponentExactClass(ClassID(SpriteRenderer)))
            ->SetSprite(&sprite);
        return *static_cast<PolygonCollider2D*>(
            AddComponent(gameObject, ClassID(PolygonCollider2D), nullptr));
    }

    TextureTestDevice m_Device;
    GfxDevice* m_Previous = nullptr;
    std::vector<Object*> m_Assets;
};

TEST_F(PolygonCollider2DContextTest, AddedToASpriteItTakesTheOutlineElseTheBounds)
{
    Sprite& disc = NewSprite(20);
    std::vector<std::vector<Vector2f>> outline;
    // The settings match those the collider uses when it is added; the exact comparison of the
    // points below depends on that.
    ASSERT_EQ(disc.GenerateOutline(200, 1, outline, 0, 0.25f), kSpriteShapeBuilt);
    PolygonCollider2D& traced = AddToSpriteObject(disc);
    ASSERT_EQ(traced.GetPaths().GetPathCount(), outline.size());
    const Polygon2D::Path& path = traced.GetPaths().GetPath(0);
    EXPECT_EQ(std::vector<Vector2f>(path.begin(), path.end()), outline[0]);
    EXPECT_FALSE(traced.GetFixtures().empty());

    // A sprite with no opaque pixel: a pentagon fitted to the sprite's bounds
    // (64 pixels at 100 a unit around the centre).
    PolygonCollider2D& fitted = AddToSpriteObject(NewSprite(0));
    ASSERT_EQ(fitted.GetPaths().GetPathCount(), 1u);
    ASSERT_EQ(fitted.GetPaths().GetPath(0).size(), 5u);
    // The first corner is the top one, as for every regular polygon here: half of 64 / 100 above
    // the centre, which is 0.32.
    EXPECT_NEAR(fitted.GetPaths().GetPath(0)[0].y, 0.32f, 1e-6f);
    EXPECT_NEAR(fitted.GetPaths().GetPath(0)[0].x, 0.0f, 1e-6f);
}
}  // namespace
