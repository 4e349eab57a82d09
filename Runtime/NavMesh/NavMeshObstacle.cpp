/*
 * Turns transform changes into what the manager reads each frame: a moving or stationary state,
 * and a carving version that grows when the shape must be cut again. Transform messages only set
 * bits in m_ChangeFlags; UpdateState later measures the real difference with HasMoved against a
 * stored transform. StoreTransform takes a new reference and clears the bits. Loading,
 * registration and a refit set the forced bit, which skips the measurement. The geometry getters
 * read the live transform, so they need a game object.
 */
#include "Runtime/NavMesh/NavMeshObstacle.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "Foundation/Math/AABB.h"
#include "Foundation/Math/Matrix3x3.h"
#include "Foundation/Math/Rotations.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/NavMeshCrowd/ObstacleShapes.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/MessageIdentifier.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(NavMeshObstacle);
TAVIX_IMPLEMENT_TRANSFER(NavMeshObstacle);

namespace
{
constexpr float kMinimumExtent = 1e-5f;
// Floor for both thresholds in UpdateState. With a move threshold of 0, any rounding difference
// would otherwise count as movement.
constexpr float kMinimumThreshold = 1e-5f;

void ObstacleTransformChangedMessage(Object* receiver, int, MessageData& data)
{
    static_cast<NavMeshObstacle*>(receiver)->OnTransformChanged(data.GetData<int>());
}

void ObstacleVelocityChangeMessage(Object* receiver, int, MessageData& data)
{
    static_cast<NavMeshObstacle*>(receiver)->OnDidVelocityChange(*data.GetData<Vector3f*>());
}

// value when greater than minimum, else minimum (NaN included).
float ObstacleAtLeast(float value, float minimum)
{
    return value > minimum ? value : minimum;
}

// To the nearest thousandth.
float SnapToThousandth(float value)
{
    // Adding 0.5 before the floor gives the nearest step for negative values too: 0.1236 becomes
    // floor(124.1), so 0.124, and -0.1236 becomes floor(-123.1), so -0.124.
    return std::floor(value / 0.001f + 0.5f) * 0.001f;
}

Vector3f SnapToThousandth(const Vector3f& v)
{
    return Vector3f(SnapToThousandth(v.x), SnapToThousandth(v.y), SnapToThousandth(v.z));
}
}  // namespace

void NavMeshObstacle::InitializeClass()
{
    RegisterMessageHandler(ClassID(NavMeshObstacle), kOnTransformChanged,
                           &ObstacleTransformChangedMessage, kMessageParameterInt);
    RegisterMessageHandler(ClassID(NavMeshObstacle), kOnDidVelocityChange,
                           &ObstacleVelocityChangeMessage, kMessageParameterVelocityChange);
}

NavMeshObstacle::NavMeshObstacle(MemLabelIdentifier label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_RegistryIndex(-1), m_Velocity(0.0f, 0.0f, 0.0f),
      m_StoredPosition(0.0f, 0.0f, 0.0f), m_StoredRotation(0.0f, 0.0f, 0.0f, 1.0f),
      m_StoredScale(1.0f, 1.0f, 1.0f), m_StoredSize(0.0f), m_ChangeFlags(kChangeForced),
      m_Moving(0), m_StationaryTime(0.0f), m_CarvingVersion(0)
{
    // Fills the serialized fields that the initializer list leaves out; inside a constructor the
    // call resolves to this class's Reset.
    Reset();
}

template <class TransferFunction>
void NavMeshObstacle::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Shape, "m_Shape");
    transfer.Transfer(m_Extents, "m_Extents", kFieldVectorOrColor);
    transfer.Transfer(m_MoveThreshold, "m_MoveThreshold");
    transfer.Transfer(m_Carve, "m_Carve");
    transfer.Transfer(m_CarveOnlyStationary, "m_CarveOnlyStationary");
    transfer.Align();
    transfer.Transfer(m_Center, "m_Center", kFieldVectorOrColor);
    transfer.Transfer(m_TimeToStationary, "m_TimeToStationary");
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        // Version 1 kept a capsule's radius and height, version 2 a size.
        if (transfer.IsStoredVersion(1))
        {
            float radius = 0.5f;
            float height = 2.0f;
            transfer.Transfer(radius, "m_Radius");
            transfer.Transfer(height, "m_Height");
            // Half the height goes into both the extents and the centre, so the shape stands on
            // the object's origin: height 2 gives extents y 1 and centre y 1, spanning 0 to 2.
            m_Extents = Vector3f(radius, height * 0.5f, radius);
            m_Center.y = height * 0.5f;
            m_Shape = kObstacleShapeCapsule;
            // Replaces the true set by Reset, so an upgraded obstacle stays with carving while it
            // moves.
            m_CarveOnlyStationary = false;
        }
        else if (transfer.IsStoredVersion(2))
        {
            Vector3f size = m_Extents * 2.0f;
            transfer.Transfer(size, "m_Size", kFieldVectorOrColor);
            if (m_Shape == kObstacleShapeBox)
                m_Extents = size * 0.5f;
            else if (m_Shape == kObstacleShapeCapsule)
            {
                // Only y is halved here, because x and z already hold the radius: size (0.5, 2,
                // 0.5) becomes extents (0.5, 1, 0.5) with centre y 1.
                m_Extents = Vector3f(size.x, size.y * 0.5f, size.z);
                m_Center.y = size.y * 0.5f;
            }
            m_CarveOnlyStationary = false;
        }
    }
}

void NavMeshObstacle::Reset()
{
    Super::Reset();
    m_Shape = kObstacleShapeBox;
    m_Extents = Vector3f(0.5f, 1.0f, 0.5f);
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
    m_TimeToStationary = 0.5f;
    m_MoveThreshold = 0.1f;
    m_Carve = false;
    m_CarveOnlyStationary = true;
}

void NavMeshObstacle::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_Shape != kObstacleShapeBox)
        m_Shape = kObstacleShapeCapsule;
    // Each axis is limited on its own: (0, 1, -2) becomes (1e-5, 1, 1e-5).
    m_Extents = Vector3f(ObstacleAtLeast(m_Extents.x, kMinimumExtent),
                         ObstacleAtLeast(m_Extents.y, kMinimumExtent),
                         ObstacleAtLeast(m_Extents.z, kMinimumExtent));
    m_MoveThreshold = ObstacleAtLeast(m_MoveThreshold, 0.0f);
    m_TimeToStationary = ObstacleAtLeast(m_TimeToStationary, 0.0f);
}

void NavMeshObstacle::ResetFromContext()
{
    Super::ResetFromContext();
    TAVIX_FAIL_IF_OBJECT(m_Shape != kObstacleShapeBox && m_Shape != kObstacleShapeCapsule,
                         "Unknown NavMeshObstacle shape", GetInstanceID());
    AABB bounds;
    const bool sized = GetGameObjectPtr() != nullptr && GetGameObject().GetRendererBounds(bounds);
    if (!sized)
    {
        // Without renderer bounds the fallback is a unit cube, or a capsule of radius 0.5 and
        // height 2.
        m_Center = Vector3f(0.0f, 0.0f, 0.0f);
        m_Extents =
            m_Shape == kObstacleShapeBox ? Vector3f(0.5f, 0.5f, 0.5f) : Vector3f(0.5f, 1.0f, 0.5f);
    }
    else if (m_Shape == kObstacleShapeBox)
    {
        m_Center = SnapToThousandth(bounds.m_Center);
        m_Extents = SnapToThousandth(bounds.m_Extent);
    }
    else
    {
        const Vector3f& e = bounds.m_Extent;
        // The wider horizontal side sets the radius, so half sizes (0.3, 1, 0.7) give extents
        // (0.7, 1, 0.7).
        const float radius =
            SnapToThousandth(std::max(SnapToThousandth(e.x), SnapToThousandth(e.z)));
        m_Center = SnapToThousandth(bounds.m_Center);
        m_Extents = Vector3f(radius, SnapToThousandth(SnapToThousandth(e.y)), radius);
    }
    // The transform did not change, so only the forced bit makes the next UpdateState raise the
    // carving version for the new shape.
    m_ChangeFlags |= kChangeForced;
}

void NavMeshObstacle::OnAfterLoad(AwakeMode awakeMode)
{
    Super::OnAfterLoad(awakeMode);
    m_ChangeFlags |= kChangeForced;
}

void NavMeshObstacle::AddToManager()
{
    // The index is passed by reference for the manager to fill in, and the -1 test prevents a
    // second registry entry. The forced bit below is set even when nothing was registered.
    if (m_RegistryIndex == -1)
        if (NavMeshManager* manager = GetNavMeshManager())
            manager->RegisterObstacle(*this, m_RegistryIndex);
    m_ChangeFlags |= kChangeForced;
}

void NavMeshObstacle::RemoveFromManager()
{
    if (m_RegistryIndex != -1)
        if (NavMeshManager* manager = GetNavMeshManager())
            manager->UnregisterObstacle(m_RegistryIndex);
}

// Bits accumulate over several messages and stay set until StoreTransform; nothing is measured
// here, which keeps frequent transform messages cheap.
void NavMeshObstacle::OnTransformChanged(int mask)
{
    if ((mask & kPositionChanged) != 0)
        m_ChangeFlags |= kChangedPosition;
    if ((mask & kRotationChanged) != 0)
        m_ChangeFlags |= kChangedRotation;
    if ((mask & kScaleChanged) != 0)
        m_ChangeFlags |= kChangedScale;
}

const Transform& NavMeshObstacle::ObstacleTransform() const
{
    return *GetGameObject().GetTransform();
}

Vector3f NavMeshObstacle::GetScaledExtents() const
{
    // Abs keeps the extents positive under mirrored scales. A capsule with extents (0.5, 1, 0.5)
    // under scale (2, 1, -3) gets radius 1.5 and half height 1.
    const Vector3f s = Abs(ObstacleTransform().GetWorldScaleLossy());
    if (m_Shape != kObstacleShapeCapsule)
        return Vector3f(s.x * m_Extents.x, s.y * m_Extents.y, s.z * m_Extents.z);
    const float radius = m_Extents.x * std::max(s.x, s.z);
    return Vector3f(radius, s.y * m_Extents.y, radius);
}

void NavMeshObstacle::GetWorldCenterAndAxes(Vector3f& center, Vector3f& xAxis, Vector3f& yAxis,
                                            Vector3f& zAxis) const
{
    const Transform& transform = ObstacleTransform();
    // The centre goes through the full transform, scale included. The axes are the columns of the
    // rotation alone and stay unit length, because GetScaledExtents already carries the scale.
    center = transform.TransformPoint(m_Center);
    Matrix3x3f rotation;
    QuaternionToMatrix3x3(transform.GetRotation(), rotation);
    xAxis = Vector3f(rotation.Get(0, 0), rotation.Get(1, 0), rotation.Get(2, 0));
    yAxis = Vector3f(rotation.Get(0, 1), rotation.Get(1, 1), rotation.Get(2, 1));
    zAxis = Vector3f(rotation.Get(0, 2), rotation.Get(1, 2), rotation.Get(2, 2));
}

void NavMeshObstacle::GetCarveShape(CarveShape& shape) const
{
    shape.shape = m_Shape;
    shape.extents = GetScaledExtents();
    GetWorldCenterAndAxes(shape.center, shape.xAxis, shape.yAxis, shape.zAxis);
    // Half size of the axis-aligned box around the rotated shape. A capsule is round about its y
    // axis, so that axis alone is enough.
    const Vector3f half =
        m_Shape != kObstacleShapeCapsule
            ? BoxWorldExtents(shape.extents, shape.xAxis, shape.yAxis, shape.zAxis)
            : CapsuleWorldExtents(shape.extents, shape.yAxis);
    shape.bounds = MinMaxAABB(shape.center - half, shape.center + half);
}

void NavMeshObstacle::StoreTransform()
{
    const Transform& transform = ObstacleTransform();
    m_StoredPosition = transform.GetPosition();
    m_StoredRotation = transform.GetRotation();
    m_StoredScale = transform.GetWorldScaleLossy();
    // Kept squared because HasMoved compares squared lengths.
    m_StoredSize = SqrMagnitude(GetScaledExtents());
    m_ChangeFlags = 0;
}

bool NavMeshObstacle::HasMoved(float threshold) const
{
    // A change too small to report leaves its bits and the stored transform alone, so slow drift
    // adds up across frames until it passes the threshold.
    if (m_ChangeFlags == 0)
        return false;
    if ((m_ChangeFlags & kChangeForced) != 0)
        return true;
    const Transform& transform = ObstacleTransform();
    const float t2 = threshold * threshold;
    if ((m_ChangeFlags & kChangedPosition) != 0 &&
        SqrMagnitude(transform.GetPosition() - m_StoredPosition) > t2)
        return true;
    if ((m_ChangeFlags & kChangedRotation) != 0)
    {
        // Angle times size approximates how far the surface travels. Extents (0.5, 1, 0.5) at unit
        // scale store 1.5, and the scale's squared length is 3, so a threshold of 0.1 is passed
        // when the angle exceeds about 0.047.
        const float angle = QuaternionAngle(m_StoredRotation, transform.GetRotation());
        if (angle * angle * m_StoredSize * SqrMagnitude(m_StoredScale) > t2)
            return true;
    }
    if ((m_ChangeFlags & kChangedScale) != 0 &&
        SqrMagnitude(m_StoredScale - transform.GetWorldScaleLossy()) * m_StoredSize > t2)
        return true;
    return false;
}

void NavMeshObstacle::UpdateState(float dt)
{
    // StoreTransform clears the bits, so HasMoved answers false further down and a forced change
    // raises the version only once in this update.
    if ((m_ChangeFlags & kChangeForced) != 0)
    {
        ++m_CarvingVersion;
        StoreTransform();
    }
    const float threshold = std::max(m_MoveThreshold, kMinimumThreshold);
    // Starting to move takes the full threshold, while staying in motion takes a tenth of it. With
    // 0.1, a resting obstacle must shift by more than 0.1, but a moving one restarts its wait
    // after more than 0.01.
    const float smallThreshold = std::max(m_MoveThreshold * 0.1f, kMinimumThreshold);
    if (!m_CarveOnlyStationary)
    {
        if (HasMoved(threshold))
        {
            ++m_CarvingVersion;
            StoreTransform();
        }
        // In this mode the obstacle never counts as moving; each move past the threshold just asks
        // for a new cut.
        m_Moving = 0;
        m_StationaryTime = 0.0f;
        return;
    }
    if (m_Moving != 0)
    {
        if (HasMoved(smallThreshold))
        {
            m_StationaryTime = 0.0f;
            StoreTransform();
            return;
        }
        // The wait must be exceeded, not just reached: with 0.5 seconds and a dt of 0.2, the third
        // quiet frame (0.6) ends the motion.
        m_StationaryTime += dt;
        if (m_StationaryTime > m_TimeToStationary)
        {
            m_Moving = 0;
            // Makes carving take the shape at its resting place. The transform is not stored here,
            // so any small leftover shift counts towards the next full threshold.
            ++m_CarvingVersion;
        }
    }
    else if (HasMoved(threshold))
    {
        m_Moving = 1;
        m_StationaryTime = 0.0f;
        ++m_CarvingVersion;
        StoreTransform();
    }
}
