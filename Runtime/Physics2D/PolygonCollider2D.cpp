/*
 * Turns the stored paths into Box2D polygon fixtures. Create gets the body and the
 * collider-to-body matrix, DecomposePaths maps the paths and cuts them into convex shapes, and
 * CreateFixtures attaches those to the body. The reset methods and SetRegularPolygon only replace
 * the paths unless a rebuild is asked for. Box2D accepts neither tiny edges nor slivers, so close
 * points are welded both before and after the cutting, and pieces that still fail the shape tests
 * are dropped.
 */
#include "Runtime/Physics2D/PolygonCollider2D.h"

#include <box2d/b2_polygon_shape.h>

#include <cmath>

#include "Foundation/Math/AABB.h"
#include "Foundation/Utilities/StackOrTempArray.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/Physics2D/ConvexDecomposition2D.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(PolygonCollider2D);
TAVIX_IMPLEMENT_TRANSFER(PolygonCollider2D);

namespace
{
// Mapped points this close (squared) to the one kept before them merge.
constexpr float kPolygonWeld = 2.5e-5f;
}  // namespace

void PolygonCollider2D::InitializeClass()
{
    RegisterRenamedField("PolygonCollider2D", "m_Poly", "m_Points");
}

PolygonCollider2D::PolygonCollider2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : Collider2D(label, mode)
{
}

template <class TransferFunction>
void PolygonCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Points, "m_Points", kFieldReadOnly);
}

void PolygonCollider2D::Reset()
{
    Super::Reset();
    SetRegularPolygon(5, false, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
}

void PolygonCollider2D::ResetFromContext()
{
    GameObject& gameObject = GetGameObject();
    if (auto* renderer = static_cast<SpriteRenderer*>(
            gameObject.QueryComponentExactClass(ClassID(SpriteRenderer))))
        if (Sprite* sprite = renderer->GetSprite())
        {
            m_Points.GenerateFromSprite(*sprite, Vector2f(0.0f, 0.0f), 200, 1, 0.25f);
            // A sprite that gives no outline leaves the list empty, and the renderer's bounds are
            // tried next.
            if (m_Points.GetPathCount() > 0)
                return;
        }
    AABB bounds;
    if (gameObject.GetRendererBounds(bounds))
    {
        float radius = std::max(bounds.m_Extent.x, bounds.m_Extent.y);
        // Written as a negated test so that a NaN radius is replaced as well as a zero one.
        if (!(radius > 0.0f))
            radius = 1.0f;
        SetRegularPolygon(5, false, Vector2f(radius, radius),
                          Vector2f(bounds.m_Center.x, bounds.m_Center.y));
        return;
    }
    SetRegularPolygon(5, false, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
}

void PolygonCollider2D::SetRegularPolygon(int count, bool rebuild, const Vector2f& radii,
                                          const Vector2f& centre)
{
    StackOrTempArray<Vector2f, 64> points(count);
    // The angle is measured from straight up, hence sine for x and cosine for y. Four points with
    // radii 1 around the origin come out as (0, 1), (1, 0), (0, -1), (-1, 0).
    const float step = 6.2831855f / float(count);
    float angle = 0.0f;
    for (int i = 0; i < count; ++i, angle += step)
        points.data()[i] =
            Vector2f(std::sin(angle) * radii.x + centre.x, std::cos(angle) * radii.y + centre.y);
    // A count of zero stores one empty path, for which Create makes no shapes.
    m_Points.SetPoints(points.data(), size_t(count > 0 ? count : 0));
    if (rebuild)
        Recreate(true, nullptr);
}

void PolygonCollider2D::Create(const Rigidbody2D* ignore)
{
    if (m_Points.GetPathCount() == 0 || m_Points.GetPath(0).size() < 3)
        return;
    Matrix4x4f matrix;
    // Has to come before DecomposePaths, which needs the matrix filled in here.
    b2Body* body = BeginShapes(ignore, matrix);
    if (body == nullptr)
        return;
    PolygonShapes2D shapes;
    if (!DecomposePaths(matrix, shapes))
        return;
    // The pointers are collected once the shapes are complete, because a growing vector could move
    // them. Both arrays must outlive the CreateFixtures call.
    StackOrTempArray<const b2Shape*, 64> list(int(shapes.size()));
    for (size_t i = 0; i < shapes.size(); ++i)
        list.data()[i] = &shapes[i];
    b2FixtureDef definition;
    CreateFixtures(matrix, definition, *body, list.data(), shapes.size());
}

bool PolygonCollider2D::DecomposePaths(const Matrix4x4f& m, PolygonShapes2D& shapes) const
{
    shapes.clear();
    // The mapped points of every path, one after another.
    dynamic_array<b2Vec2> contours(kMemTempAlloc);
    dynamic_array<int> sizes(kMemTempAlloc);
    contours.reserve(m_Points.GetTotalPointCount());
    for (size_t p = 0; p < m_Points.GetPathCount(); ++p)
    {
        const Polygon2D::Path& path = m_Points.GetPath(p);
        if (path.size() < 3)
            continue;
        // Remembers where this path begins, so that a bad point can take back all the points
        // already added for it.
        const size_t start = contours.size();
        for (const Vector2f& point : path)
        {
            const float x = point.x + m_Offset.x, y = point.y + m_Offset.y;
            const b2Vec2 q = MapShapePoint(m, x, y);
            // Depth plays no part in the flat shape but counts in the range test below, whose
            // limit of 1e12 on the squared length means 1000000 units from the body's origin.
            const float z = m.Get(2, 0) * x + m.Get(2, 1) * y + m.Get(2, 3);
            // A point far away or not finite leaves the whole path out (a
            // NaN or an infinity makes the sum of squares fail the test).
            if (!(q.x * q.x + q.y * q.y + z * z <= 1e12f))
            {
                contours.resize_uninitialized(start);
                break;
            }
            // The squared limit of 2.5e-5 is a distance of 0.005. The last point is not compared
            // with the first one here.
            if (contours.size() == start || b2DistanceSquared(q, contours.back()) > kPolygonWeld)
                contours.push_back(q);
        }
        // A path left out above still records a size of 0, and welding may leave a path with one
        // or two points, so the decomposition receives such sizes too.
        sizes.push_back(int(contours.size() - start));
    }
    if (sizes.empty())
        return false;

    ConvexPieces2D pieces;
    DecomposeOddRule(contours.data(), sizes.data(), int(sizes.size()), b2_maxPolygonVertices,
                     pieces);
    if (pieces.sizes.empty())
        return false;
    shapes.reserve(pieces.sizes.size());
    const b2Vec2* corner = pieces.vertices.data();
    for (const int size : pieces.sizes)
    {
        b2Vec2 kept[b2_maxPolygonVertices];
        int k = 0;
        for (int i = 0; i < size && i < b2_maxPolygonVertices; ++i)
            if (k == 0 || b2DistanceSquared(corner[i], kept[k - 1]) > kPolygonWeld)
                kept[k++] = corner[i];
        // Moves on by the full size of the piece, before any skip, so that a dropped piece does
        // not shift the corners of the next one.
        corner += size;
        if (k < 3 || !IsBuildablePolygonShape(kept, k))
            continue;
        shapes.emplace_back();
        b2PolygonShape& shape = shapes.back();
        shape.Set(kept, k);
        if (IsValidPolygonShape(shape.m_vertices, shape.m_count))
            continue;
        // Box2D keeps corners within 0.05 of each other that the test welds,
        // in its own order, and the test's pick of them can leave a sliver:
        // built again from the corners the test kept in the piece's order
        // (a buildable piece's hull), only the sliver's area goes.
        b2Vec2 welded[b2_maxPolygonVertices];
        const int w = WeldPolygonPoints(kept, k, welded);
        if (!IsBuildablePolygonShape(welded, w))
        {
            shapes.pop_back();
            continue;
        }
        shape.Set(welded, w);
        if (!IsValidPolygonShape(shape.m_vertices, shape.m_count))
            shapes.pop_back();
    }
    return !shapes.empty();
}
