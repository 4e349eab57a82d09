/*
 * Builds a single Box2D circle from a radius and the inherited offset. The centre goes through the
 * collider-to-body matrix, but the radius is scaled separately, because a Box2D circle cannot be
 * stretched or skewed. Each path that sets the radius from outside data clamps it, and Create
 * clamps once more after scaling. Fixtures are made and recorded by the base's CreateFixtures.
 */
#include "Runtime/Physics2D/CircleCollider2D.h"

#include <box2d/b2_circle_shape.h>

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "Foundation/Math/AABB.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(CircleCollider2D);
TAVIX_IMPLEMENT_TRANSFER(CircleCollider2D);

namespace
{
// NaN, which no clamp catches, takes the default radius.
float ClampedRadius(float radius)
{
    // Infinity becomes 1000000, and zero or a negative radius becomes 0.0001.
    return std::isnan(radius) ? 0.5f : std::clamp(radius, 0.0001f, 1000000.0f);
}
}  // namespace

CircleCollider2D::CircleCollider2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : Collider2D(label, mode), m_Radius(0.5f)
{
}

template <class TransferFunction>
void CircleCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Radius, "m_Radius");
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
        TransferOffsetOfVersionOne(transfer);
}

void CircleCollider2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Radius = ClampedRadius(m_Radius);
}

void CircleCollider2D::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
}

void CircleCollider2D::ResetFromContext()
{
    AABB bounds;
    if (!GetGameObject().GetRendererBounds(bounds))
        return;
    // The larger half-extent makes the circle span the longer side: extents of (2, 1) give a
    // radius of 2.
    m_Radius = ClampedRadius(std::max(bounds.m_Extent.x, bounds.m_Extent.y));
    m_Offset = Vector2f(bounds.m_Center.x, bounds.m_Center.y);
}

void CircleCollider2D::SetRadius(float radius)
{
    if (std::fabs(radius - m_Radius) <= 0.000001f)
        return;
    m_Radius = ClampedRadius(radius);
    // Without fixtures there is nothing to replace; the next Create reads the stored radius.
    if (!GetFixtures().empty())
        Recreate(true, nullptr);
}

void CircleCollider2D::Create(const Rigidbody2D* ignore)
{
    Matrix4x4f matrix;
    b2Body* body = BeginShapes(ignore, matrix);
    if (body == nullptr)
        return;
    const Vector3f scale = GetGameObject().GetTransform()->GetWorldScaleLossy();
    // Absolute values keep a mirrored transform from giving a negative radius: 0.5 under a scale
    // of (-3, 2) becomes 1.5. The second clamp is needed because scaling can leave the range, as a
    // zero scale does.
    const float radius = ClampedRadius(m_Radius * std::max(std::fabs(scale.x), std::fabs(scale.y)));
    b2CircleShape shape;
    shape.m_p = MapShapePoint(matrix, m_Offset.x, m_Offset.y);
    shape.m_radius = radius;
    b2FixtureDef definition;
    definition.shape = &shape;
    CreateFixtures(matrix, definition, *body);
}
