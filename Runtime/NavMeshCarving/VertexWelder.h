#pragma once
// VertexWelder: a spatial hash over a growing vertex array that finds a vertex
// within a tolerance of a position or appends the position. Cells are ten
// tolerances wide; the bucket count is a power of two.

#include "Foundation/Math/Vector3.h"
#include "Foundation/Utilities/DynamicArray.h"

class VertexWelder
{
public:
    VertexWelder(dynamic_array<Vector3f>& vertices, int bucketCount, float tolerance,
                 MemLabelIdentifier label);
    VertexWelder(const VertexWelder&) = delete;
    VertexWelder& operator=(const VertexWelder&) = delete;

    void Reserve(size_t vertexCount) { m_Next.reserve(vertexCount); }
    // The first vertex closer than the tolerance, else the position appended.
    int FindOrAdd(const Vector3f& position);
    // Appends without searching.
    int Add(const Vector3f& position);

private:
    int Cell(float coordinate) const { return int(coordinate / m_CellSize); }
    int Bucket(int x, int y, int z) const
    {
        const unsigned hash = unsigned(x) * 835u + unsigned(y) * 65u + unsigned(z) * 799u;
        return int(hash & unsigned(m_Heads.size() - 1));
    }

    float m_Tolerance;
    float m_CellSize;
    dynamic_array<Vector3f>& m_Vertices;
    dynamic_array<int> m_Next;
    dynamic_array<int> m_Heads;
};
