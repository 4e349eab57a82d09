/*
 * Keeps one chain of vertex indices per hash bucket, linked through m_Next from m_Heads, so that
 * searching and adding touch only a few buckets.
 */
#include "Runtime/NavMeshCarving/VertexWelder.h"

VertexWelder::VertexWelder(dynamic_array<Vector3f>& vertices, int bucketCount, float tolerance,
                           MemLabelIdentifier label)
    : m_Tolerance(tolerance), m_CellSize(10.0f * tolerance), m_Vertices(vertices), m_Next(label),
      m_Heads(size_t(bucketCount), label)
{
    for (int& head : m_Heads)
        head = -1;
}

int VertexWelder::FindOrAdd(const Vector3f& p)
{
    const float tol = m_Tolerance;
    const float tol2 = tol * tol;
    // Cells are ten tolerances wide, so this range spans at most two per axis. With tolerance
    // 0.01, x = 0.1001 searches cells 0 and 1.
    for (int z = Cell(p.z - tol); z <= Cell(p.z + tol); ++z)
        for (int y = Cell(p.y - tol); y <= Cell(p.y + tol); ++y)
            for (int x = Cell(p.x - tol); x <= Cell(p.x + tol); ++x)
                for (int v = m_Heads[Bucket(x, y, z)]; v != -1; v = m_Next[v])
                    if (SqrMagnitude(m_Vertices[v] - p) < tol2)
                        return v;
    return Add(p);
}

int VertexWelder::Add(const Vector3f& p)
{
    const int index = int(m_Vertices.size());
    m_Vertices.push_back(p);
    // A reference, so that the new vertex takes over as head after linking to the old one.
    int& head = m_Heads[Bucket(Cell(p.x), Cell(p.y), Cell(p.z))];
    m_Next.push_back(head);
    head = index;
    return index;
}
