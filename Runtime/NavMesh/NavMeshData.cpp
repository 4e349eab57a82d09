/*
 * Stores a baked navigation mesh asset and ties its end of life to the manager.
 * NavMeshData::Transfer hands its lists and settings to the transfer object, and the small
 * Transfer templates above it describe the list elements. The same templates serve reading and
 * writing; tile blocks alone get extra work, when they are read in the other byte order. Before an
 * asset is destroyed, the manager unloads the surfaces made from it.
 */
#include "Runtime/NavMesh/NavMeshData.h"

#include "Foundation/Utilities/Logging.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/NavMeshRuntime/NavMeshTileData.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TransferHelpers.h"

TAVIX_IMPLEMENT_CLASS(NavMeshData);
TAVIX_IMPLEMENT_TRANSFER(NavMeshData);

namespace
{
// The bake settings by reference: the mesh runtime declares them plain.
struct StoredParams
{
    NavMeshParams& p;

    // Gives the name of the wrapped settings type, so the wrapper itself does not show up in the
    // type name.
    static const char* GetTypeString() { return "NavMeshParams"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(p.tileSize, "tileSize");
        transfer.Transfer(p.walkableHeight, "walkableHeight");
        transfer.Transfer(p.walkableRadius, "walkableRadius");
        transfer.Transfer(p.walkableClimb, "walkableClimb");
        transfer.Transfer(p.cellSize, "cellSize");
    }
};
}  // namespace

template <class TransferFunction>
void NavMeshTileData::Transfer(TransferFunction& transfer)
{
    TransferAlignedBytes(transfer, m_MeshData, "m_MeshData");
    // A block of the other byte order arrives as opaque bytes: its header
    // first, since the arrays are converted by a native header's counts. A
    // failed step leaves the bytes as they were read.
    if constexpr (TransferFunction::IsReading())
        if (transfer.IsSwapping() && !m_MeshData.empty())
        {
            // An empty block never gets here: it has no header to convert, and taking the address
            // of element 0 needs at least one byte.
            const int size = int(m_MeshData.size());
            if (!dtNavMeshHeaderSwapEndian(&m_MeshData[0], size))
                ErrorString("!dtNavMeshHeaderSwapEndian (&data[0])");
            if (!dtNavMeshDataSwapEndian(&m_MeshData[0], size))
                ErrorString("!dtNavMeshDataSwapEndian (&data[0], data.size ())");
        }
}

template <class TransferFunction>
void AutoOffMeshLinkData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Start, "m_Start", kFieldVectorOrColor);
    transfer.Transfer(m_End, "m_End", kFieldVectorOrColor);
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_LinkType, "m_LinkType");
    transfer.Transfer(m_Area, "m_Area");
    transfer.Transfer(m_LinkDirection, "m_LinkDirection");
}

template <class TransferFunction>
void HeightmapData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(position, "position", kFieldVectorOrColor);
    transfer.Transfer(terrainData, "terrainData");
}

template <class TransferFunction>
void HeightMeshBVNode::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(min, "min", kFieldVectorOrColor);
    transfer.Transfer(max, "max", kFieldVectorOrColor);
    transfer.Transfer(i, "i");
    transfer.Transfer(n, "n");
}

template <class TransferFunction>
void HeightMeshData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Vertices, "m_Vertices");
    transfer.Transfer(m_Indices, "m_Indices");
    TransferBox(transfer, m_Bounds, "m_Bounds");
    transfer.Transfer(m_Nodes, "m_Nodes");
}

// The settings are value-initialised, so a new asset starts with zeros and not with indeterminate
// floats.
NavMeshData::NavMeshData(MemLabelIdentifier label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_NavMeshParams()
{
}

void NavMeshData::CleanupBeforeDestroy()
{
    // Must come before the base cleanup and the destruction of the tile list, because the mesh
    // works inside the blocks held there. With no manager there is no mesh to detach from, and the
    // step is skipped.
    if (NavMeshManager* manager = GetNavMeshManager())
        manager->UnloadNavMeshData(*this);
    Super::CleanupBeforeDestroy();
}

template <class TransferFunction>
void NavMeshData::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_NavMeshTiles, "m_NavMeshTiles");
    // The wrapper holds only a reference, so a read through this short-lived local lands directly
    // in m_NavMeshParams.
    StoredParams params{m_NavMeshParams};
    transfer.Transfer(params, "m_NavMeshParams");
    transfer.Transfer(m_Heightmaps, "m_Heightmaps");
    transfer.Transfer(m_HeightMeshes, "m_HeightMeshes");
    transfer.Transfer(m_OffMeshLinks, "m_OffMeshLinks");
}
