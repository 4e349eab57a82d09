/*
 * Turns a size and the inherited offset into four corners, maps them into the body's frame and
 * hands them to the base as a single Box2D polygon. CheckConsistency and SetSize keep each side at
 * 0.0001 or more. SetSize then asks the base to rebuild, which comes back here through Create,
 * while the two resets only change the fields. Corners that Box2D could not build from give no
 * fixture.
 */
#include "Runtime/Physics2D/BoxCollider2D.h"

#include <box2d/b2_polygon_shape.h>

#include <cmath>
#include <type_traits>

#include "Foundation/Math/AABB.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(BoxCollider2D);
TAVIX_IMPLEMENT_TRANSFER(BoxCollider2D);

namespace
{
constexpr float kMinimumSide = 0.0001f;

Vector2f AtLeastMinimum(const Vector2f& size)
{
    return Vector2f(size.x > kMinimumSide ? size.x : kMinimumSide,
                    size.y > kMinimumSide ? size.y : kMinimumSide);
}
}  // namespace

BoxCollider2D::BoxCollider2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : Collider2D(label, mode), m_Size(1.0f, 1.0f)
{
}

template <class TransferFunction>
void BoxCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Size, "m_Size", kFieldVectorOrColor);
    // Runs after Super::Transfer, so that an offset stored under the old name replaces the one the
    // base has just transferred. The constexpr test keeps the helper from being instantiated for
    // other transfer types.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
        TransferOffsetOfVersionOne(transfer);
}

void BoxCollider2D::CheckConsistency()
{
    Super::CheckConsistency();
    // Tested before the clamp, which would turn a NaN side into 0.0001. One bad side resets both,
    // so (NaN, 3) becomes (1, 1), while (5, 0) becomes (5, 0.0001).
    if (!std::isfinite(m_Size.x) || !std::isfinite(m_Size.y))
        m_Size = Vector2f(1.0f, 1.0f);
    else
        m_Size = AtLeastMinimum(m_Size);
}

void BoxCollider2D::Reset()
{
    Super::Reset();
    m_Size = Vector2f(1.0f, 1.0f);
}

void BoxCollider2D::ResetFromContext()
{
    AABB bounds;
    if (!GetGameObject().GetRendererBounds(bounds))
        return;
    m_Size = Vector2f(2.0f * bounds.m_Extent.x, 2.0f * bounds.m_Extent.y);
    m_Offset = Vector2f(bounds.m_Center.x, bounds.m_Center.y);
}

void BoxCollider2D::SetSize(const Vector2f& size)
{
    const Vector2f d = size - m_Size;
    if (d.x * d.x + d.y * d.y <= kShapeTolerance2D * kShapeTolerance2D)
        return;
    m_Size = AtLeastMinimum(size);
    Recreate(true, nullptr);
}

void BoxCollider2D::Create(const Rigidbody2D* ignore)
{
    Matrix4x4f matrix;
    b2Body* body = BeginShapes(ignore, matrix);
    if (body == nullptr)
        return;
    const Vector2f& o = m_Offset;
    const Vector2f h(0.5f * m_Size.x, 0.5f * m_Size.y);
    const b2Vec2 corners[4] = {
        MapShapePoint(matrix, o.x - h.x, o.y - h.y), MapShapePoint(matrix, o.x + h.x, o.y - h.y),
        MapShapePoint(matrix, o.x + h.x, o.y + h.y), MapShapePoint(matrix, o.x - h.x, o.y + h.y)};
    // Must come before Set, which aborts on points without a usable hull. An unscaled box of
    // (0.04, 1) stops here: its corners weld in pairs and only two points remain.
    if (!IsBuildablePolygonShape(corners, 4))
        return;
    b2PolygonShape shape;
    shape.Set(corners, 4);
    b2FixtureDef definition;
    definition.shape = &shape;
    CreateFixtures(matrix, definition, *body);
}
