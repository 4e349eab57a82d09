#pragma once
// NavMeshData: one baked navigation mesh as an asset: the tile blocks, the
// bake settings they were made with, the height meshes and terrains that give
// the exact ground height, and the off-mesh links the bake generated. The
// mesh uses the tile blocks in place while the asset is loaded.

#include <cstdint>
#include <vector>

#include "Foundation/Math/Vector3.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/NavMeshCrowd/HeightMeshQuery.h"
#include "Runtime/NavMeshRuntime/NavMesh.h"
#include "Runtime/ObjectModel/NamedObject.h"

// One tile block in the mesh runtime's layout; empty when the tile has none.
struct NavMeshTileData
{
    static const char* GetTypeString() { return "NavMeshTileData"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    dynamic_array<uint8_t> m_MeshData{kMemDynamicArray};
};

// An off-mesh link the bake generated; bit 0 of m_LinkDirection makes it
// two-way.
struct AutoOffMeshLinkData
{
    static const char* GetTypeString() { return "AutoOffMeshLinkData"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    Vector3f m_Start;
    Vector3f m_End;
    float m_Radius;
    uint16_t m_LinkType;
    uint8_t m_Area;
    uint8_t m_LinkDirection;
};

class NavMeshData : public NamedObject
{
    TAVIX_DECLARE_OBJECT_CLASS(NavMeshData, NamedObject)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit NavMeshData(MemLabelIdentifier label, ObjectCreationMode mode);

    // Every surface loaded from this asset is unloaded first.
    void CleanupBeforeDestroy() override;

    // The manager reads these while it loads the data.
    NavMeshParams m_NavMeshParams;
    std::vector<NavMeshTileData> m_NavMeshTiles;
    std::vector<HeightmapData> m_Heightmaps;
    std::vector<HeightMeshData> m_HeightMeshes;
    std::vector<AutoOffMeshLinkData> m_OffMeshLinks;

protected:
    ~NavMeshData() override = default;
};
