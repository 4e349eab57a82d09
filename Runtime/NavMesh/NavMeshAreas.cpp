/*
 * Stores the table of area names and costs and answers cost lookups by area index. Reset fills in
 * the built-in entries, Transfer reads or writes the table as a list, and the two functions at the
 * end fetch the single instance from the manager context.
 */
#include "Runtime/NavMesh/NavMeshAreas.h"

#include <vector>

#include "Foundation/Utilities/Logging.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(NavMeshAreas);
TAVIX_IMPLEMENT_TRANSFER(NavMeshAreas);

NavMeshAreas::NavMeshAreas(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
}

template <class TransferFunction>
void NavMeshAreas::NavMeshAreaData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(name, "name");
    transfer.Transfer(cost, "cost");
}

template <class TransferFunction>
void NavMeshAreas::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    // Goes through a vector filled from the current table, so a write always emits all 32 entries.
    std::vector<NavMeshAreaData> areas(m_Areas, m_Areas + kAreaCount);
    transfer.Transfer(areas, "areas", kFieldScript);
    // A shorter stored table keeps the entries it does not hold; entries
    // beyond the 32nd are ignored.
    if constexpr (TransferFunction::IsReading())
        for (size_t i = 0; i < areas.size() && i < size_t(kAreaCount); ++i)
            m_Areas[i] = areas[i];
    // Tables that call the first area "Default" get its present name.
    if (m_Areas[0].name == "Default")
        m_Areas[0].name = "Walkable";
}

void NavMeshAreas::Reset()
{
    Super::Reset();
    for (NavMeshAreaData& area : m_Areas)
        area.cost = 1.0f;
    m_Areas[0].name = "Walkable";
    m_Areas[1].name = "Not Walkable";
    m_Areas[2].name = "Jump";
    m_Areas[2].cost = 2.0f;
}

float NavMeshAreas::GetAreaCost(int index) const
{
    // The unsigned comparison catches negative indices too, since -1 turns into the largest
    // unsigned value.
    TAVIX_FAIL_IF(unsigned(index) >= unsigned(kAreaCount), "Index out of bounds", 0.0f);
    return m_Areas[index].cost;
}

NavMeshAreas& GetNavMeshAreas()
{
    return *static_cast<NavMeshAreas*>(GetManagerFromContext(kNavMeshAreasSlot));
}

// For callers that can run without the manager and test for null.
NavMeshAreas* GetNavMeshAreasPtr()
{
    return static_cast<NavMeshAreas*>(GetManagerPtrFromContext(kNavMeshAreasSlot));
}
