/*
 * Keeps one crowd agent in step with the transform of its game object. Parameter changes pass
 * through CheckConsistency and GetAgentParameters into the crowd, and UpdateTransform brings the
 * simulated position and a smoothed heading back. Moves made by other code arrive through
 * OnTransformChanged and go the opposite way, into the crowd. m_CrowdHandle ties the methods
 * together: -1 means that there is no crowd agent, and the methods that would reach one then do
 * nothing or only update the stored fields.
 */
#include "Runtime/NavMesh/NavMeshAgent.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Foundation/Math/AABB.h"
#include "Foundation/Math/Rotations.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/NavMesh/NavMeshAreas.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/NavMeshCrowd/Crowd.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/MessageIdentifier.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(NavMeshAgent);
TAVIX_IMPLEMENT_TRANSFER(NavMeshAgent);

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kMinimumSize = 1e-5f;
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

void OnTransformChangedMessage(Object* receiver, int, MessageData& data)
{
    static_cast<NavMeshAgent*>(receiver)->OnTransformChanged(data.GetData<int>());
}

// value when greater than minimum, else minimum (NaN included).
float AtLeast(float value, float minimum)
{
    return value > minimum ? value : minimum;
}

// Null when there is no manager or it has no crowd, so callers test the result even while they
// hold a handle.
dtCrowd* CrowdOf()
{
    NavMeshManager* manager = GetNavMeshManager();
    return manager != nullptr ? manager->GetCrowd() : nullptr;
}
}  // namespace

void NavMeshAgent::InitializeClass()
{
    RegisterMessageHandler(ClassID(NavMeshAgent), kOnTransformChanged, &OnTransformChangedMessage,
                           kMessageParameterInt);
}

// The handles and the two update flags are set here and not in Reset, so resetting an agent that
// is in the crowd does not lose its crowd handle or registry index.
NavMeshAgent::NavMeshAgent(MemLabelIdentifier label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_CrowdHandle(-1), m_RegistryIndex(-1), m_UpdatePosition(true),
      m_UpdateRotation(true)
{
    Reset();
}

// The handles, the heading and the update flags are runtime state and are not stored. Names and
// order are the stored layout, including the one name without the m_ prefix, so changing either
// affects data already saved.
template <class TransferFunction>
void NavMeshAgent::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_Speed, "m_Speed");
    transfer.Transfer(m_Acceleration, "m_Acceleration");
    transfer.Transfer(m_AvoidancePriority, "avoidancePriority");
    transfer.Transfer(m_AngularSpeed, "m_AngularSpeed");
    transfer.Transfer(m_StoppingDistance, "m_StoppingDistance");
    transfer.Transfer(m_AutoTraverseOffMeshLink, "m_AutoTraverseOffMeshLink");
    transfer.Transfer(m_AutoBraking, "m_AutoBraking");
    transfer.Transfer(m_AutoRepath, "m_AutoRepath");
    // The three flags before this take a byte each; the padding puts the next float back on an
    // aligned offset.
    transfer.Align();
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_BaseOffset, "m_BaseOffset");
    transfer.Transfer(m_WalkableMask, "m_WalkableMask");
    transfer.Transfer(m_ObstacleAvoidanceType, "m_ObstacleAvoidanceType");
}

void NavMeshAgent::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Height = 2.0f;
    m_BaseOffset = 0.0f;
    m_Speed = 3.5f;
    m_AngularSpeed = 120.0f;
    // Infinity marks the heading as unknown, and UpdateRotation then reads the yaw from the
    // transform before it turns.
    m_Heading = kInfinity;
    m_Acceleration = 8.0f;
    m_StoppingDistance = 0.0f;
    m_ObstacleAvoidanceType = 4;
    m_WalkableMask = 0xFFFFFFFFu;
    m_AvoidancePriority = 50;
    m_AutoTraverseOffMeshLink = true;
    m_AutoBraking = true;
    m_AutoRepath = true;
}

void NavMeshAgent::CheckConsistency()
{
    Super::CheckConsistency();
    // GetAgentParameters stores 99 minus this value in an unsigned char, so the range keeps that
    // subtraction from wrapping.
    m_AvoidancePriority = std::clamp(m_AvoidancePriority, 0, 99);
    // A stored type outside the five parameter sets would index past them.
    m_ObstacleAvoidanceType = std::clamp(m_ObstacleAvoidanceType, 0, kAvoidanceTypeCount - 1);
    m_Speed = std::clamp(m_Speed, 0.0f, 1e15f);  // a NaN speed stays NaN
    m_StoppingDistance = AtLeast(m_StoppingDistance, 0.0f);
    m_Acceleration = AtLeast(m_Acceleration, 0.0f);
    m_AngularSpeed = AtLeast(m_AngularSpeed, 0.0f);
    m_Height = AtLeast(m_Height, kMinimumSize);
    m_Radius = AtLeast(m_Radius, kMinimumSize);
}

// Treats the upper corner of the bounds as half the size, which fits bounds centred on the pivot.
// A corner of (0.5, 1, 0.3) gives radius 0.5, height 2 and base offset 1, which puts the foot
// point at the bottom of the box. Without bounds the defaults 0.5, 2 and 0 apply.
void NavMeshAgent::ResetFromContext()
{
    Super::ResetFromContext();
    AABB bounds;
    Vector3f max(0.0f, 0.0f, 0.0f);
    const bool sized = GetGameObjectPtr() != nullptr && GetGameObject().GetRendererBounds(bounds);
    if (sized)
        max = bounds.GetMax();
    m_Radius = sized ? std::max(max.x, max.z) : 0.5f;
    m_Height = sized ? 2.0f * max.y : 2.0f;
    // Clamps the new sizes too, so flat bounds with a zero extent end at the minimum size.
    UpdateActiveAgentParameters();
    SetBaseOffset(sized ? max.y : 0.0f);
}

void NavMeshAgent::OnAfterLoad(AwakeMode awakeMode)
{
    Super::OnAfterLoad(awakeMode);
    UpdateActiveAgentParameters();
}

// The registry entry does not depend on the crowd: an agent that finds no mesh here stays
// registered and can join later through AddToCrowdIfMissing.
void NavMeshAgent::AddToManager()
{
    if (NavMeshManager* manager = GetNavMeshManager())
        manager->RegisterAgent(*this, m_RegistryIndex);
    AddToCrowd();
}

void NavMeshAgent::RemoveFromManager()
{
    RemoveFromCrowd();
    if (NavMeshManager* manager = GetNavMeshManager())
        manager->UnregisterAgent(m_RegistryIndex);
}

Transform& NavMeshAgent::GetAgentTransform() const
{
    return *GetGameObject().GetTransform();
}

Vector3f NavMeshAgent::GetFootPoint() const
{
    return GetAgentTransform().TransformPoint(Vector3f(0.0f, -m_BaseOffset, 0.0f));
}

// Overwrites m_CrowdHandle without looking at it, so the caller must know that the agent is not in
// the crowd yet. On failure the handle stays or becomes -1.
void NavMeshAgent::AddToCrowd()
{
    if (!GetEnabled())
        return;
    NavMeshManager* manager = GetNavMeshManager();
    if (manager == nullptr || manager->GetNavMesh() == nullptr || manager->GetCrowd() == nullptr)
    {
        WarningString("Failed to create agent because there is no valid NavMesh");
        return;
    }
    dtCrowd& crowd = *manager->GetCrowd();
    dtCrowdAgentParams params;
    GetAgentParameters(params);
    m_CrowdHandle = crowd.addAgent(GetFootPoint().GetPtr(), params);
    if (m_CrowdHandle == -1)
    {
        WarningStringObject("Failed to create agent because it is not close enough to the NavMesh",
                            GetInstanceID());
        return;
    }
    // The transform may have turned while the agent was out of the crowd, so the old heading is
    // dropped.
    m_Heading = kInfinity;
    float costs[NavMeshAreas::kAreaCount];
    NavMeshAreas* areas = GetNavMeshAreasPtr();
    // Without the area manager each area costs 1, which leaves path lengths unweighted. This class
    // hands over the costs only when joining.
    for (int i = 0; i < NavMeshAreas::kAreaCount; ++i)
        costs[i] = areas != nullptr ? areas->GetAreaCost(i) : 1.0f;
    crowd.setAgentAreaCosts(m_CrowdHandle, costs, NavMeshAreas::kAreaCount);
}

void NavMeshAgent::AddToCrowdIfMissing()
{
    if (m_CrowdHandle == -1)
        AddToCrowd();
}

void NavMeshAgent::RemoveFromCrowd()
{
    if (m_CrowdHandle == -1)
        return;
    if (dtCrowd* crowd = CrowdOf())
        crowd->removeAgent(m_CrowdHandle);
    // Cleared even when the crowd is already gone, since the handle means nothing without it.
    m_CrowdHandle = -1;
}

void NavMeshAgent::UpdateActiveAgentParameters()
{
    // Runs before the handle test, so the stored values are clamped for an agent outside the crowd
    // as well.
    CheckConsistency();
    if (m_CrowdHandle == -1)
        return;
    if (dtCrowd* crowd = CrowdOf())
    {
        dtCrowdAgentParams params;
        GetAgentParameters(params);
        crowd->updateAgentParameters(m_CrowdHandle, params);
    }
}

// Turns the stored local sizes into world sizes; without a transform the scale counts as 1.
void NavMeshAgent::GetAgentParameters(dtCrowdAgentParams& params) const
{
    Vector3f scale(1.0f, 1.0f, 1.0f);
    if (GetGameObjectPtr() != nullptr && GetGameObject().GetTransform() != nullptr)
        scale = GetAgentTransform().GetWorldScaleLossy();
    // The crowd takes a single radius, so the wider horizontal axis decides: radius 0.5 under
    // scale (2, 1, -3) gives 1.5. The absolute value handles mirrored objects, and the minimum
    // keeps a zero scale from giving a zero radius.
    params.radius =
        std::max(m_Radius * std::max(std::fabs(scale.x), std::fabs(scale.z)), kMinimumSize);
    params.height = std::max(m_Height * std::fabs(scale.y), kMinimumSize);
    params.maxAcceleration = m_Acceleration;
    params.maxSpeed = m_Speed;
    params.stoppingDistance = m_StoppingDistance;
    params.walkableMask = m_WalkableMask;
    // The order is reversed for the crowd: 0 becomes 99, the default 50 becomes 49 and 99 becomes
    // 0.
    params.priority = static_cast<unsigned char>(99 - m_AvoidancePriority);
    // Type 0 switches avoidance off through the missing flag; the type itself is still passed on
    // below.
    params.updateFlags = static_cast<unsigned char>(
        (m_ObstacleAvoidanceType != 0 ? DT_CROWD_OBSTACLE_AVOIDANCE : 0) |
        (m_AutoTraverseOffMeshLink ? DT_CROWD_AUTO_TRAVERSE_OFFMESH_LINK : 0) |
        (m_AutoBraking ? DT_CROWD_AUTO_BRAKING : 0) | (m_AutoRepath ? DT_CROWD_AUTO_REPATH : 0));
    params.obstacleAvoidanceType = static_cast<unsigned char>(m_ObstacleAvoidanceType);
}

// Writing without notification matters here: a notification would come back through
// OnTransformChanged, move the crowd agent again and discard the heading. The returned mask lets
// the caller announce the change instead. A null transform and mask 0 mean that nothing was
// written.
int NavMeshAgent::UpdateTransform(float dt, Transform*& used)
{
    used = nullptr;
    const dtCrowd* crowd = CrowdOf();
    if (m_CrowdHandle == -1 || crowd == nullptr)
        return 0;
    Transform& transform = GetAgentTransform();
    used = &transform;
    int mask = 0;
    if (m_UpdatePosition)
    {
        const float* npos = crowd->getAgent(m_CrowdHandle)->npos;
        const Vector3f target(npos[0], npos[1], npos[2]);
        const Vector3f position = transform.GetPosition();
        // The crowd position is that of the foot point, so the pivot is set off from it by the
        // current distance between the two. With base offset 1, scale 1 and an upright object, a
        // crowd height of 0 puts the pivot at height 1.
        transform.SetPositionWithoutNotification(target - (GetFootPoint() - position));
        mask |= kPositionChanged;
    }
    if (m_UpdateRotation)
    {
        UpdateRotation(transform, dt);
        mask |= kRotationChanged;
    }
    return mask;
}

// Needs a live handle and crowd, which UpdateTransform has checked.
void NavMeshAgent::UpdateRotation(Transform& transform, float dt)
{
    if (m_Heading == kInfinity)
    {
        float yaw = QuaternionToEuler(transform.GetRotation()).y;
        // Wraps the yaw into one turn from 0 up to two pi, so -1.57 becomes about 4.71.
        yaw -= std::floor(yaw / kTwoPi) * kTwoPi;
        m_Heading = yaw;
    }
    const float* v = CrowdOf()->getAgent(m_CrowdHandle)->vel;
    const float s2 = v[0] * v[0] + v[2] * v[2];
    // The limit is on the squared speed, about 0.03 units per second. Below it the direction of
    // the velocity is mostly noise, so the heading is held.
    if (s2 > 0.001f)
    {
        // The x component comes first because yaw 0 faces along +z; a velocity along +x gives a
        // quarter turn.
        const float target = std::atan2(v[0], v[2]);
        float d = target - m_Heading;
        // Picks the shorter way round. From heading 6.0 to target 0.2 the difference of -5.8 wraps
        // to about 0.48, a small turn forward instead of almost a full one back.
        d -= std::floor(d / kTwoPi) * kTwoPi;
        if (d > kPi)
            d -= kTwoPi;
        // The turn slows as the remaining angle shrinks, and faster agents turn harder. At 120
        // degrees per second the cap is about 2.09 radians per second; with 0.5 radians left at
        // speed 3 the second term is 2.0 and wins.
        const float rate =
            std::min(m_AngularSpeed / 360.0f * 2.0f * kPi, std::fabs(d) * (std::sqrt(s2) + 1.0f));
        const float sign = d < 0.0f ? -1.0f : 1.0f;
        // Limiting the step to the remaining angle keeps a long frame from swinging past the
        // target.
        m_Heading += sign * std::min(rate * dt, std::fabs(d));
    }
    // The rotation is built from the yaw alone, so any pitch or roll of the transform is replaced.
    const float half = 0.5f * m_Heading;
    transform.SetRotationWithoutNotification(
        Quaternionf(0.0f, std::sin(half), 0.0f, std::cos(half)));
}

dtPolyRef NavMeshAgent::GetCurrentOffMeshConnection() const
{
    const dtCrowd* crowd = CrowdOf();
    if (m_CrowdHandle == -1 || crowd == nullptr)
        return 0;
    const dtCrowdAgentAnimation* animation = crowd->getAgentAnimation(m_CrowdHandle);
    return animation != nullptr ? animation->polyRef : 0;
}

void NavMeshAgent::SetCurrentOffMeshConnection(dtPolyRef ref)
{
    if (m_CrowdHandle == -1)
        return;
    if (dtCrowd* crowd = CrowdOf())
        crowd->setAgentOffMeshLink(m_CrowdHandle, ref);
}

// The crowd agent stays where it is and the transform moves, so that the new foot point lies on
// the agent. When position updates are off, only the field changes.
void NavMeshAgent::SetBaseOffset(float offset)
{
    m_BaseOffset = offset;
    const dtCrowd* crowd = CrowdOf();
    if (m_CrowdHandle == -1 || crowd == nullptr || !m_UpdatePosition)
        return;
    const float* npos = crowd->getAgent(m_CrowdHandle)->npos;
    Transform& transform = GetAgentTransform();
    transform.SetPositionForAlignedPoint(Vector3f(npos[0], npos[1], npos[2]),
                                         Vector3f(0.0f, -m_BaseOffset, 0.0f));
}

// Takes over changes made by other code: a move relocates the crowd agent, a turn makes
// UpdateRotation read the yaw anew, and a new scale changes the world radius and height.
void NavMeshAgent::OnTransformChanged(int mask)
{
    if (m_CrowdHandle == -1)
        return;
    if (m_UpdatePosition && (mask & kPositionChanged) != 0)
        if (dtCrowd* crowd = CrowdOf())
            crowd->moveAgent(m_CrowdHandle, GetFootPoint().GetPtr());
    if (m_UpdateRotation && (mask & kRotationChanged) != 0)
        m_Heading = kInfinity;
    if ((mask & kScaleChanged) != 0)
        UpdateActiveAgentParameters();
}

// Like the other setters, stores the raw value and leaves the clamping to the consistency pass; a
// radius of -1 ends as 0.00001.
void NavMeshAgent::SetRadius(float radius)
{
    m_Radius = radius;
    UpdateActiveAgentParameters();
}

void NavMeshAgent::SetHeight(float height)
{
    m_Height = height;
    UpdateActiveAgentParameters();
}

void NavMeshAgent::SetSpeed(float speed)
{
    m_Speed = speed;
    UpdateActiveAgentParameters();
}

void NavMeshAgent::SetAngularSpeed(float degreesPerSecond)
{
    m_AngularSpeed = degreesPerSecond;
    // The turning speed is not among the crowd's parameters, as only UpdateRotation uses it, so
    // clamping is enough.
    CheckConsistency();
}

void NavMeshAgent::SetAcceleration(float acceleration)
{
    m_Acceleration = acceleration;
    UpdateActiveAgentParameters();
}

void NavMeshAgent::SetAvoidancePriority(int priority)
{
    m_AvoidancePriority = priority;
    UpdateActiveAgentParameters();
}

void NavMeshAgent::SetObstacleAvoidanceType(int type)
{
    m_ObstacleAvoidanceType = type;
    UpdateActiveAgentParameters();
}
