#pragma once
// TerrainRenderer: draws the heightmap of one terrain for one camera. So far it
// holds what the heightmap's neighbour-aware queries read: the renderers of the
// adjacent terrains for the same camera and its terrain data.

#include "Runtime/BaseClasses/PPtr.h"

class TerrainData;

class TerrainRenderer
{
public:
    // The neighbours in stored order.
    enum Neighbor
    {
        kNeighborTop = 0,     // +Z
        kNeighborRight = 1,   // +X
        kNeighborBottom = 2,  // -Z
        kNeighborLeft = 3,    // -X
        kNeighborCount
    };

    explicit TerrainRenderer(PPtr<TerrainData> terrainData) : m_TerrainData(terrainData) {}
    TerrainRenderer(const TerrainRenderer&) = delete;
    TerrainRenderer& operator=(const TerrainRenderer&) = delete;

    // Any may be null; none is owned.
    void SetNeighbors(TerrainRenderer* left, TerrainRenderer* top, TerrainRenderer* right,
                      TerrainRenderer* bottom)
    {
        m_Neighbors[kNeighborLeft] = left;
        m_Neighbors[kNeighborTop] = top;
        m_Neighbors[kNeighborRight] = right;
        m_Neighbors[kNeighborBottom] = bottom;
    }
    TerrainRenderer* GetNeighbor(Neighbor which) const { return m_Neighbors[which]; }
    PPtr<TerrainData> GetTerrainData() const { return m_TerrainData; }

private:
    TerrainRenderer* m_Neighbors[kNeighborCount] = {};
    PPtr<TerrainData> m_TerrainData;
};
