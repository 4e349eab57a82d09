/*
 * Places one connection in the navigation mesh for a pair of transforms and keeps it in step with
 * them. Registering only marks the link pending; the manager's UpdateConnection then runs
 * UpdatePositions, which removes the old connection and creates a new one. The reference, zero
 * when there is no connection, and the recorded end points and radius are the shared state:
 * CreateConnection writes them and EndpointsMoved measures against them.
 */
#include "Runtime/NavMesh/OffMeshLink.h"

#include <limits>
#include <type_traits>

#include "Runtime/NavMesh/NavMeshAreas.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(OffMeshLink);
TAVIX_IMPLEMENT_TRANSFER(OffMeshLink);

namespace
{
// An infinite recorded point is farther than any finite radius from a finite position, so a link
// that has recorded nothing yet counts as moved once both ends are set.
constexpr float kUnrecorded = std::numeric_limits<float>::infinity();
// Area 1 is "Not Walkable".
constexpr uint32_t kNotWalkableArea = 1;
}  // namespace

OffMeshLink::OffMeshLink(MemLabelIdentifier label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_ConnectionRef(0), m_EndPoint(kUnrecorded, kUnrecorded, kUnrecorded),
      m_StartPoint(kUnrecorded, kUnrecorded, kUnrecorded), m_Radius(0.5f), m_CostOverride(-1.0f),
      m_AreaIndex(0), m_RegistryIndex(-1), m_AutoUpdatePositions(false), m_RebuildPending(false),
      m_BiDirectional(true), m_Activated(true)
{
}

template <class TransferFunction>
void OffMeshLink::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    bool areaRead = false;
    // Only the type tree reader can meet an older layout. Version 2 stored the area under another
    // name, and areaRead keeps it from being read a second time.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
        if (transfer.IsStoredVersion(2))
        {
            transfer.Transfer(m_AreaIndex, "m_NavMeshLayer");
            areaRead = true;
        }
    if (!areaRead)
        transfer.Transfer(m_AreaIndex, "m_AreaIndex");
    transfer.Transfer(m_Start, "m_Start");
    transfer.Transfer(m_End, "m_End");
    transfer.Transfer(m_CostOverride, "m_CostOverride");
    transfer.Align();
    transfer.Transfer(m_BiDirectional, "m_BiDirectional");
    transfer.Transfer(m_Activated, "m_Activated");
    transfer.Transfer(m_AutoUpdatePositions, "m_AutoUpdatePositions");
}

void OffMeshLink::OnAfterLoad(AwakeMode awakeMode)
{
    Super::OnAfterLoad(awakeMode);
    UpdatePositions();
}

void OffMeshLink::AddToManager()
{
    // An index other than -1 means the link is registered already, so a repeated call neither
    // registers it twice nor asks for a rebuild.
    if (m_RegistryIndex != -1)
        return;
    if (NavMeshManager* manager = GetNavMeshManager())
        manager->RegisterOffMeshLink(*this, m_RegistryIndex);
    m_RebuildPending = true;
}

void OffMeshLink::RemoveFromManager()
{
    RemoveConnection();
    if (m_RegistryIndex != -1)
        if (NavMeshManager* manager = GetNavMeshManager())
            manager->UnregisterOffMeshLink(m_RegistryIndex);
}

void OffMeshLink::RemoveConnection()
{
    if (m_ConnectionRef == 0)
        return;
    if (NavMeshManager* manager = GetNavMeshManager())
        manager->RemoveOffMeshConnection(m_ConnectionRef);
    m_ConnectionRef = 0;
}

void OffMeshLink::UpdatePositions()
{
    // Returning here leaves m_RebuildPending set, so a pending rebuild is tried again by later
    // updates.
    if (!IsGameObjectActive() || !GetEnabled())
        return;
    // The old connection must go first, because CreateConnection overwrites the only reference to
    // it.
    RemoveConnection();
    CreateConnection();
    m_RebuildPending = false;
}

void OffMeshLink::CreateConnection()
{
    const Transform* end = m_End;
    const Transform* start = m_Start;
    // Area 32 or more has no cost entry and no flag bit: no connection either.
    if (end == nullptr || start == nullptr || m_AreaIndex == kNotWalkableArea ||
        m_AreaIndex >= uint32_t(NavMeshAreas::kAreaCount))
        return;
    const Vector3f startPosition = start->GetPosition();
    const Vector3f endPosition = end->GetPosition();
    NavMeshManager* manager = GetNavMeshManager();
    if (manager != nullptr)
        m_ConnectionRef =
            manager->AddOffMeshConnection(startPosition, endPosition, GetInstanceID(),
                                          m_BiDirectional ? 1 : 0, uint8_t(m_AreaIndex & 0xFF));
    // After UpdatePositions has zeroed the reference, a nonzero value can only have come from the
    // manager, so the pointer is not null here.
    if (m_ConnectionRef != 0)
    {
        manager->SetOffMeshConnectionCostOverride(m_ConnectionRef, m_CostOverride);
        manager->SetOffMeshConnectionActive(m_ConnectionRef, m_Activated);
        manager->GetOffMeshConnectionEnds(m_ConnectionRef, m_StartPoint, m_EndPoint, m_Radius);
        return;
    }
    // Without a connection the transforms' own positions are recorded, so automatic updating tries
    // again only after an end has moved beyond the radius.
    m_StartPoint = startPosition;
    m_EndPoint = endPosition;
}

bool OffMeshLink::EndpointsMoved() const
{
    const Transform* start = m_Start;
    const Transform* end = m_End;
    if (start == nullptr || end == nullptr)
        return false;
    // Squared lengths avoid a square root. With radius 0.5 the limit is 0.25: a move of 0.6 gives
    // 0.36 and counts, a move of exactly 0.5 does not.
    const float r2 = m_Radius * m_Radius;
    return SqrMagnitude(start->GetPosition() - m_StartPoint) > r2 ||
           SqrMagnitude(end->GetPosition() - m_EndPoint) > r2;
}

void OffMeshLink::UpdateConnection()
{
    if (m_RebuildPending || (m_AutoUpdatePositions && EndpointsMoved()))
        UpdatePositions();
}

void OffMeshLink::SetStart(Transform* start)
{
    m_Start = start;
}

void OffMeshLink::SetEnd(Transform* end)
{
    m_End = end;
}
