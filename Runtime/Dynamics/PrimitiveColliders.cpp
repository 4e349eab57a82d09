/*
 * Builds the kit geometry of boxes, spheres and capsules from a few local numbers multiplied by
 * the transform's world scale. Setters change a field and then signal the base collider, while
 * Create makes a new shape and ScaleChanged swaps the geometry of the one in m_Shape. Both take
 * their measurements from the same GetGlobal... method, so a rebuilt shape and a rescaled one
 * agree. Scale never enters the shape's frame: GetTransformMatrix gives position and rotation
 * only. A collider may have no shape, so code that touches m_Shape tests it first.
 */
#include "Runtime/Dynamics/PrimitiveColliders.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "Runtime/Dynamics/KitVectors.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(BoxCollider);
TAVIX_IMPLEMENT_TRANSFER(BoxCollider);
TAVIX_IMPLEMENT_CLASS(SphereCollider);
TAVIX_IMPLEMENT_TRANSFER(SphereCollider);
TAVIX_IMPLEMENT_CLASS(CapsuleCollider);
TAVIX_IMPLEMENT_TRANSFER(CapsuleCollider);

namespace
{
// Floors for the finished geometry: the first for box half extents, the second for radii and
// capsule lengths. A zero size or zero scale therefore still gives a positive measurement.
constexpr float kFloatEpsilon = 1.1920929e-7f;
constexpr float kMinimumSize = 0.00001f;

// At least `floor`; a NaN becomes the floor too.
float AtLeast(float value, float floor)
{
    return value > floor ? value : floor;
}

// An index other than 0 or 1 reads z, so callers pass an index already clamped or wrapped to 0..2.
float AxisOf(const Vector3f& v, int axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// Components keep their sign, so a mirrored transform gives negative values and callers must take
// absolute values before using them as lengths.
Vector3f ScaleOf(const Collider& collider, const Vector3f& extraScale)
{
    const Vector3f s = collider.GetGameObject().GetTransform()->GetWorldScaleLossy();
    return Vector3f(s.x * extraScale.x, s.y * extraScale.y, s.z * extraScale.z);
}

// The center goes through TransformPoint, so it follows the transform's scale even though the
// resulting matrix is given only a translation and a rotation.
Matrix4x4f FrameAt(const Transform& transform, const Vector3f& center, const Quaternionf& axis)
{
    Matrix4x4f matrix;
    matrix.SetTR(transform.TransformPoint(center), transform.GetRotation() * axis);
    return matrix;
}

const Vector3f kUnitScale(1, 1, 1);
}  // namespace

// ---- BoxCollider

BoxCollider::BoxCollider(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
}

template <class TransferFunction>
void BoxCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        // Data older than version 2 holds half extents in place of a size. The local starts at
        // half the current size, so a value left untouched by the read converts back to the same
        // size; stored extents of (1, 2, 3) become a size of (2, 4, 6).
        if (!transfer.IsStoredVersion(2))
        {
            Vector3f extents(m_Size.x * 0.5f, m_Size.y * 0.5f, m_Size.z * 0.5f);
            transfer.Transfer(extents, "m_Extents", kFieldVectorOrColor);
            m_Size = Vector3f(extents.x * 2, extents.y * 2, extents.z * 2);
            transfer.Transfer(m_Center, "m_Center", kFieldVectorOrColor);
            // Leaves before the current layout is read, since this branch has already taken both
            // fields.
            return;
        }
    }
    transfer.Transfer(m_Size, "m_Size", kFieldScript | kFieldVectorOrColor);
    transfer.Transfer(m_Center, "m_Center", kFieldVectorOrColor);
}

void BoxCollider::Reset()
{
    Super::Reset();
    m_Center = Vector3f(0, 0, 0);
    m_Size = Vector3f(1, 1, 1);
}

void BoxCollider::ResetFromContext()
{
    AABB bounds;
    if (GetGameObjectPtr() != nullptr && GetGameObject().GetRendererBounds(bounds))
    {
        // m_Extent is a half size, hence the doubling: an extent of 1.5 gives a size of 3. Going
        // through the setters lets an existing shape hear of the change.
        SetSize(bounds.m_Extent * 2.0f);
        SetCenter(bounds.m_Center);
        return;
    }
    SetSize(Vector3f(1, 1, 1));
    SetCenter(Vector3f(0, 0, 0));
}

void BoxCollider::OnAfterLoad(AwakeMode awakeMode)
{
    // Loading writes the fields without the setters, so a shape that already exists must be given
    // the new size and center here. Without a shape there is nothing to refresh.
    if (m_Shape != nullptr)
    {
        ScaleChanged();
        TransformChanged(kColliderCenterChanged);
    }
    Super::OnAfterLoad(awakeMode);
}

// With scale (2, -1, 0), size (1, 4, 1) and an extra scale of one, the result is (1, 2,
// 1.1920929e-7): the mirrored axis turns positive and the flat one gets the floor.
Vector3f BoxCollider::GetGlobalExtents(const Vector3f& extraScale) const
{
    const Vector3f s = ScaleOf(*this, extraScale);
    return Vector3f(AtLeast(std::fabs(s.x * m_Size.x * 0.5f), kFloatEpsilon),
                    AtLeast(std::fabs(s.y * m_Size.y * 0.5f), kFloatEpsilon),
                    AtLeast(std::fabs(s.z * m_Size.z * 0.5f), kFloatEpsilon));
}

// Cleanup comes first so that a repeated call replaces the earlier shape. The ignore body is
// handed on to FinalizeCreate.
void BoxCollider::Create(Rigidbody* ignore)
{
    Cleanup();
    const Vector3f h = GetGlobalExtents(kUnitScale);
    FinalizeCreate(physics3d::Geometry::Box(KitVector(h)), ignore);
}

// Replaces the geometry in place, so the shape object and whatever is attached to it stay.
void BoxCollider::ScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    const Vector3f h = GetGlobalExtents(kUnitScale);
    m_Shape->setGeometry(physics3d::Geometry::Box(KitVector(h)));
}

Matrix4x4f BoxCollider::GetTransformMatrix(const Transform& transform) const
{
    return FrameAt(transform, m_Center, Quaternionf(0, 0, 0, 1));
}

void BoxCollider::SetSize(const Vector3f& size)
{
    // Exact comparison: setting the same size again causes no SizeChanged work.
    if (m_Size == size)
        return;
    m_Size = size;
    SizeChanged();
}

void BoxCollider::SetCenter(const Vector3f& center)
{
    if (m_Center == center)
        return;
    m_Center = center;
    CenterChanged();
}

// ---- SphereCollider

SphereCollider::SphereCollider(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

// Version 2 is declared, but the same fields are transferred for every stored version.
template <class TransferFunction>
void SphereCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Radius, "m_Radius", kFieldScript);
    transfer.Transfer(m_Center, "m_Center", kFieldVectorOrColor);
}

void SphereCollider::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Center = Vector3f(0, 0, 0);
}

void SphereCollider::ResetFromContext()
{
    AABB bounds;
    if (GetGameObjectPtr() != nullptr && GetGameObject().GetRendererBounds(bounds))
    {
        const Vector3f& e = bounds.m_Extent;
        // Takes the largest half extent, so extents of (1, 2, 0.5) give a radius of 2. The sphere
        // reaches the farthest face, though corners of the bounds may stick out.
        SetRadius(std::max({e.x, e.y, e.z}));
        SetCenter(bounds.m_Center);
        return;
    }
    SetRadius(0.5f);
    SetCenter(Vector3f(0, 0, 0));
}

void SphereCollider::OnAfterLoad(AwakeMode awakeMode)
{
    if (m_Shape != nullptr)
    {
        ScaleChanged();
        TransformChanged(kColliderCenterChanged);
    }
    Super::OnAfterLoad(awakeMode);
}

// A sphere cannot be stretched per axis, so the largest absolute scale applies to all of it:
// radius 0.5 under scale (1, -3, 2) gives 1.5.
float SphereCollider::GetGlobalRadius(const Vector3f& extraScale) const
{
    const Vector3f s = ScaleOf(*this, extraScale);
    const float largest = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    return AtLeast(std::fabs(m_Radius * largest), kMinimumSize);
}

Vector3f SphereCollider::GetGlobalCenter() const
{
    return GetGameObject().GetTransform()->TransformPoint(m_Center);
}

void SphereCollider::Create(Rigidbody* ignore)
{
    Cleanup();
    FinalizeCreate(physics3d::Geometry::Sphere(GetGlobalRadius(kUnitScale)), ignore);
}

void SphereCollider::ScaleChanged()
{
    if (m_Shape != nullptr)
        m_Shape->setGeometry(physics3d::Geometry::Sphere(GetGlobalRadius(kUnitScale)));
}

// Rotation does not matter for a sphere, so the box is the world center plus the radius on each
// axis. Without a shape the base class answers.
AABB SphereCollider::GetBounds() const
{
    if (m_Shape == nullptr)
        return Super::GetBounds();
    const float r = GetGlobalRadius(kUnitScale);
    return AABB(GetGlobalCenter(), Vector3f(r, r, r));
}

Matrix4x4f SphereCollider::GetTransformMatrix(const Transform& transform) const
{
    return FrameAt(transform, m_Center, Quaternionf(0, 0, 0, 1));
}

void SphereCollider::SetRadius(float radius)
{
    if (m_Radius == radius)
        return;
    m_Radius = radius;
    SizeChanged();
}

void SphereCollider::SetCenter(const Vector3f& center)
{
    if (m_Center == center)
        return;
    m_Center = center;
    CenterChanged();
}

// ---- CapsuleCollider

CapsuleCollider::CapsuleCollider(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

template <class TransferFunction>
void CapsuleCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Radius, "m_Radius", kFieldScript);
    transfer.Transfer(m_Height, "m_Height", kFieldScript);
    transfer.Transfer(m_Direction, "m_Direction");
    transfer.Transfer(m_Center, "m_Center", kFieldVectorOrColor);
}

void CapsuleCollider::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Height = 1.0f;
    m_Direction = 1;
    m_Center = Vector3f(0, 0, 0);
}

void CapsuleCollider::ResetFromContext()
{
    AABB bounds;
    if (GetGameObjectPtr() != nullptr && GetGameObject().GetRendererBounds(bounds))
    {
        const Vector3f& e = bounds.m_Extent;
        // Fits a capsule standing along y: extents of (1, 2, 0.5) give radius 1 and height 4, the
        // height counting both caps.
        SetRadius(std::max(e.x, e.z));
        SetHeight(e.y * 2.0f);
        SetCenter(bounds.m_Center);
    }
    else
    {
        SetRadius(0.5f);
        SetHeight(1.0f);
        SetCenter(Vector3f(0, 0, 0));
    }
    m_Direction = 1;
    if (m_Shape != nullptr)
        TransformChanged(kColliderGeometryChanged);
}

void CapsuleCollider::OnAfterLoad(AwakeMode awakeMode)
{
    if (m_Shape != nullptr)
    {
        ScaleChanged();
        TransformChanged(kColliderGeometryChanged);
    }
    Super::OnAfterLoad(awakeMode);
}

// 0.70710677 is the sine and cosine of 45 degrees, half of the quarter turn wanted. Direction 1
// turns x onto -y and direction 2 turns x onto -z; the sign is harmless because a capsule is the
// same from both ends.
Quaternionf CapsuleCollider::AxisRotation(int direction)
{
    if (direction == 1)
        return Quaternionf(0, 0, -0.70710677f, 0.70710677f);
    if (direction == 2)
        return Quaternionf(0, 0.70710677f, 0, 0.70710677f);
    return Quaternionf(0, 0, 0, 1);
}

// For radius 0.5, height 2, direction 1 and scale (1, 2, 3), the full height is 4, the radius is
// 0.5 * 3 = 1.5 and the cylinder is 4 - 3 = 1. When the caps use up the whole height, the cylinder
// shrinks to the floor and the capsule is almost a sphere.
void CapsuleCollider::GetGlobalCapsule(const Vector3f& extraScale, float& radius,
                                       float& cylinderLength) const
{
    const Vector3f s = ScaleOf(*this, extraScale);
    // The stored direction is not range checked, so it is clamped before it serves as an axis
    // index.
    const int d = std::clamp(m_Direction, 0, 2);
    const float h = AtLeast(std::fabs(m_Height * AxisOf(s, d)), kMinimumSize);
    // The modulo picks the two axes across the capsule: for d = 2 these are 0 and 1. The larger
    // scale wins, as the cross-section must stay round.
    const float r =
        m_Radius * std::max(std::fabs(AxisOf(s, (d + 1) % 3)), std::fabs(AxisOf(s, (d + 2) % 3)));
    cylinderLength = AtLeast(h - 2.0f * r, kMinimumSize);
    radius = AtLeast(r, kMinimumSize);
}

Matrix4x4f CapsuleCollider::GetGlobalMatrix() const
{
    return GetTransformMatrix(*GetGameObject().GetTransform());
}

void CapsuleCollider::Create(Rigidbody* ignore)
{
    Cleanup();
    float radius = 0, length = 0;
    GetGlobalCapsule(kUnitScale, radius, length);
    // The kit takes half the cylinder length, without the caps.
    FinalizeCreate(physics3d::Geometry::Capsule(radius, length * 0.5f), ignore);
}

void CapsuleCollider::ScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    float radius = 0, length = 0;
    GetGlobalCapsule(kUnitScale, radius, length);
    m_Shape->setGeometry(physics3d::Geometry::Capsule(radius, length * 0.5f));
}

// A capsule is a sphere swept along a segment, so its box is the rotated half segment, made
// positive per axis, plus the radius. Upright with radius 0.5 and cylinder length 1, the half
// sizes are (0.5, 1, 0.5). The length already contains the scale, so the axis is only turned as a
// direction.
AABB CapsuleCollider::GetBounds() const
{
    if (m_Shape == nullptr)
        return Super::GetBounds();
    float radius = 0, length = 0;
    GetGlobalCapsule(kUnitScale, radius, length);
    const Transform& transform = *GetGameObject().GetTransform();
    Vector3f axis(0, 0, 0);
    const int d = std::clamp(m_Direction, 0, 2);
    (d == 0 ? axis.x : d == 1 ? axis.y : axis.z) = length * 0.5f;
    const Vector3f w = transform.TransformDirection(axis);
    return AABB(
        transform.TransformPoint(m_Center),
        Vector3f(radius + std::fabs(w.x), radius + std::fabs(w.y), radius + std::fabs(w.z)));
}

Matrix4x4f CapsuleCollider::GetTransformMatrix(const Transform& transform) const
{
    return FrameAt(transform, m_Center, AxisRotation(m_Direction));
}

void CapsuleCollider::SetRadius(float radius)
{
    if (m_Radius == radius)
        return;
    m_Radius = radius;
    SizeChanged();
}

void CapsuleCollider::SetHeight(float height)
{
    if (m_Height == height)
        return;
    m_Height = height;
    SizeChanged();
}

// The direction decides both which scales apply and how the shape is turned, so an existing shape
// needs new geometry and a new pose. Without a shape the stored value waits for Create.
void CapsuleCollider::SetDirection(int direction)
{
    if (m_Direction == direction)
        return;
    m_Direction = direction;
    if (m_Shape == nullptr)
        return;
    ScaleChanged();
    TransformChanged(kColliderGeometryChanged);
}

void CapsuleCollider::SetCenter(const Vector3f& center)
{
    if (m_Center == center)
        return;
    m_Center = center;
    CenterChanged();
}
