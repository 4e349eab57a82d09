#include "Runtime/Physics2D/EdgeCollider2D.h"

#include <box2d/b2_edge_shape.h>

#include <cmath>
#include <vector>

#include "Foundation/Math/AABB.h"
#include "Foundation/Utilities/StackOrTempArray.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(EdgeCollider2D);
TAVIX_IMPLEMENT_TRANSFER(EdgeCollider2D);

namespace
{
// Mapped points this close (squared) to the one kept before them are dropped.
constexpr float kEdgeWeld = 5.0249997e-5f;
// Points kept on the stack (count * 8 + 23 below 2000 bytes).
constexpr int kStackPoints = 247;

void SetDefaultPoints(dynamic_array<Vector2f>& points)
{
    const Vector2f line[] = {Vector2f(-0.5f, 0.0f), Vector2f(0.5f, 0.0f)};
    points.assign(line, line + 2);
}
}  // namespace

EdgeCollider2D::EdgeCollider2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : Collider2D(label, mode), m_Points(kMemPhysics2D)
{
    SetDefaultPoints(m_Points);
}

template <class TransferFunction>
void EdgeCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Points, "m_Points", kFieldReadOnly);
}

void EdgeCollider2D::Reset()
{
    Super::Reset();
    SetDefaultPoints(m_Points);
}

void EdgeCollider2D::ResetFromContext()
{
    AABB bounds;
    if (!GetGameObject().GetRendererBounds(bounds))
        return;
    const Vector3f& c = bounds.m_Center;
    const Vector3f& e = bounds.m_Extent;
    if (e.x < kEdgeWeld)
    {
        SetDefaultPoints(m_Points);
        return;
    }
    const Vector2f line[] = {Vector2f(c.x - e.x, c.y), Vector2f(c.x + e.x, c.y)};
    m_Points.assign(line, line + 2);
    Recreate(true, nullptr);
}

void EdgeCollider2D::Create(const Rigidbody2D* ignore)
{
    if (m_Points.size() < 2)
        return;
    Matrix4x4f matrix;
    b2Body* body = BeginShapes(ignore, matrix);
    if (body == nullptr)
        return;

    const int count = int(m_Points.size());
    StackOrTempArray<b2Vec2, kStackPoints> buffer(count);
    b2Vec2* kept = buffer.data();
    int k = 0;
    for (const Vector2f& point : m_Points)
    {
        const b2Vec2 q = MapShapePoint(matrix, point.x + m_Offset.x, point.y + m_Offset.y);
        // A point at infinity would make the pose of a body resting on its
        // edge NaN: it is dropped as a welded one is.
        if (!std::isfinite(q.x) || !std::isfinite(q.y))
            continue;
        if (k == 0 || b2DistanceSquared(q, kept[k - 1]) > kEdgeWeld)
            kept[k++] = q;
    }
    if (k < 2)
        return;

    // One two-sided edge per pair: the library's chains are one-sided.
    std::vector<b2EdgeShape> edges(size_t(k - 1));
    std::vector<const b2Shape*> shapes(size_t(k - 1));
    for (int i = 0; i + 1 < k; ++i)
    {
        edges[i].SetTwoSided(kept[i], kept[i + 1]);
        shapes[i] = &edges[i];
    }
    b2FixtureDef definition;
    CreateFixtures(matrix, definition, *body, shapes.data(), shapes.size());
}
