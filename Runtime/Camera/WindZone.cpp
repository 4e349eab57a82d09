/*
 * Computes the wind that zones give at a box and keeps the circular list which the sums walk. Each
 * zone carries its own list node, and AddToManager and RemoveFromManager link and unlink it around
 * a head that belongs to no zone. GetWindAtPosition adds the pulsed ComputeWind results for the
 * current time, while SumWindZonesForTrees picks zones by mode and adds the steady direction and
 * strength from GetTreeWindDirection. Both paths use the same falloff to decide whether a
 * spherical zone reaches the box, but ComputeWind alone also scales by it.
 */
#include "Runtime/Camera/WindZone.h"

#include <cmath>

#include "Foundation/Math/AABB.h"
#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(WindZone);

namespace
{
constexpr float kPi = 3.1415927f;

BehaviourListNode* s_WindZones = nullptr;

void CreateWindZoneList(void*)
{
    // The head has a null owner, so a walk must stop at it and never read its owner.
    s_WindZones = TAVIX_NEW(BehaviourListNode, kMemDefault)(nullptr);
    s_WindZones->MakeEmptyHead();
}

// Unlinks every zone still listed before the head goes.
void DestroyWindZoneList(void*)
{
    if (s_WindZones == nullptr)
        return;
    // Unlinking the first node moves the next one up, so the loop ends when the head points to
    // itself. The nodes are members of their zones and are not freed here; a zone that outlives
    // the list must not keep links to the deleted head.
    while (s_WindZones->next != s_WindZones)
        s_WindZones->next->Unlink();
    s_WindZones->prev = s_WindZones->next = nullptr;
    TAVIX_DELETE(s_WindZones, kMemDefault);
    s_WindZones = nullptr;
}

InitCleanupRegistration s_WindZoneList(&CreateWindZoneList, &DestroyWindZoneList);

// The box's centre raised by a quarter of its height.
Vector3f SamplePoint(const AABB& box)
{
    const Vector3f& c = box.m_Center;
    float height = (c.y + box.m_Extent.y) - (c.y - box.m_Extent.y);
    return Vector3f(c.x, c.y + height / 4.0f, c.z);
}

// 1 − d² / r² of the zone's position against the box.
float SphericalFalloff(const Vector3f& position, float radius, const AABB& box)
{
    // This is 1 when the zone is inside the box, 0 at exactly the radius and negative beyond it;
    // distance 5 with radius 10 gives 0.75. A zero radius divides by zero, so callers must test
    // the result before using it.
    return 1.0f - CalculateSqrDistancePointAABB(position, box) / (radius * radius);
}
}  // namespace

BehaviourListNode& GetWindZones()
{
    // Covers a call made while no list exists, such as one before the registered creation has run.
    if (s_WindZones == nullptr)
        CreateWindZoneList(nullptr);
    return *s_WindZones;
}

WindZone::WindZone(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
}

// The order of these calls is the stored order, which the stored-form test checks byte by byte.
// The list node is left out because it is link state of the running program.
template <class TransferFunction>
void WindZone::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Mode, "m_Mode");
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_WindMain, "m_WindMain");
    transfer.Transfer(m_WindTurbulence, "m_WindTurbulence");
    transfer.Transfer(m_WindPulseMagnitude, "m_WindPulseMagnitude");
    transfer.Transfer(m_WindPulseFrequency, "m_WindPulseFrequency");
}
TAVIX_IMPLEMENT_TRANSFER(WindZone);

void WindZone::AddToManager()
{
    // Unlinking first lets a zone that is already listed be added again: it moves to the tail
    // instead of being linked twice. In a circular list, the place before the head is the tail.
    m_Node.Unlink();
    m_Node.InsertBefore(GetWindZones());
}

void WindZone::RemoveFromManager()
{
    m_Node.Unlink();
}

Vector3f WindZone::GetPosition() const
{
    return GetGameObject().GetTransform()->GetPosition();
}

Vector3f WindZone::GetForward() const
{
    return Normalize(
        GetGameObject().GetTransform()->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f)));
}

Vector4f WindZone::ComputeWind(const AABB& box, float time) const
{
    // Boxes apart in x or z pulse out of step, by 1 radian for 10 units along one axis; height has
    // no effect. At the default frequency of 0.01 the fastest cosine repeats every 200 time units.
    const float phase =
        time * kPi * m_WindPulseFrequency + 0.1f * box.m_Center.x + 0.1f * box.m_Center.z;
    // The scaled cosine sum stays within ±0.999, so the pulse swings around 1 by at most the
    // magnitude: the default 0.5 peaks at 1.4995. A magnitude such as 2 can make it negative,
    // which reverses the wind.
    const float pulse =
        m_WindPulseMagnitude *
            ((std::cos(phase) + std::cos(0.375f * phase) + std::cos(0.05f * phase)) * 0.333f) +
        1.0f;
    if (m_Mode != kWindZoneDirectional)
    {
        const Vector3f position = GetPosition();
        const float a = SphericalFalloff(position, m_Radius, box);
        // Written as a negated comparison so that NaN, from a zero radius with the zone inside the
        // box, also ends here; a <= 0 would let it through.
        if (!(a > 0.0f))
            return Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
        const Vector3f direction = Normalize(SamplePoint(box) - position);
        const float k = pulse * a;
        return Vector4f(k * (direction.x * m_WindMain), k * (direction.y * m_WindMain),
                        k * (direction.z * m_WindMain), k * m_WindTurbulence);
    }
    const Vector3f wind = (GetForward() * m_WindMain) * pulse;
    return Vector4f(wind.x, wind.y, wind.z, pulse * m_WindTurbulence);
}

// On false neither output is written, so the caller must not read them.
bool WindZone::GetTreeWindDirection(const AABB& box, Vector3f& direction, float& weight) const
{
    if (m_Mode != kWindZoneDirectional)
    {
        const Vector3f position = GetPosition();
        if (!(SphericalFalloff(position, m_Radius, box) > 0.0f))
            return false;
        direction = Normalize(SamplePoint(box) - position);
    }
    else
    {
        direction = GetForward();
    }
    // The weight is the bare main strength, without falloff or pulse: a tree near the edge of a
    // spherical zone gets as much as one at its middle.
    weight = m_WindMain;
    return true;
}

Vector4f GetWindAtPosition(const BehaviourListNode& zones, const AABB& box)
{
    const TimeManager& time = GetTimeManager();
    const float t = float(time.GetCurTime() + time.GetLevelOffset());
    Vector4f sum(0.0f, 0.0f, 0.0f, 0.0f);
    for (const BehaviourListNode* node = zones.next; node != &zones; node = node->next)
    {
        const Vector4f wind = static_cast<const WindZone*>(node->owner)->ComputeWind(box, t);
        sum.x += wind.x;
        sum.y += wind.y;
        sum.z += wind.z;
        sum.w += wind.w;
    }
    return sum;
}

Vector3f SumWindZonesForTrees(const AABB& box, int mode)
{
    const BehaviourListNode& zones = GetWindZones();
    Vector3f sum(0.0f, 0.0f, 0.0f);
    for (const BehaviourListNode* node = zones.next; node != &zones; node = node->next)
    {
        const WindZone& zone = *static_cast<const WindZone*>(node->owner);
        Vector3f direction;
        float weight;
        // The test order matters: direction and weight hold values only after GetTreeWindDirection
        // has returned true.
        if (zone.GetMode() == mode && zone.GetTreeWindDirection(box, direction, weight))
            sum += direction * weight;
    }
    return sum;
}
