#pragma once
// Polygon2D: the point paths that make a 2D polygon's shape, each an array of
// points. A new list holds one square path, (-1, -1), (-1, 1), (1, 1), (1, -1).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Foundation/Math/Vector2.h"
#include "Foundation/Utilities/DynamicArray.h"

class Sprite;

class Polygon2D
{
public:
    using Path = dynamic_array<Vector2f>;

    Polygon2D();

    size_t GetPathCount() const { return m_Paths.size(); }
    const Path& GetPath(size_t index) const { return m_Paths[index]; }
    Path& GetPath(size_t index) { return m_Paths[index]; }
    // The number of points of every path together.
    size_t GetTotalPointCount() const;

    // The list becomes one path holding copies of the points.
    void SetPoints(const Vector2f* points, size_t count);
    // New paths are empty; paths past the count are freed.
    void SetPathCount(size_t count);
    void Clear() { m_Paths.clear(); }

    // The paths become the sprite's traced outline (no paths when it cannot be
    // traced), each point moved by the offset.
    void GenerateFromSprite(Sprite& sprite, const Vector2f& offset, uint32_t alphaTolerance,
                            uint32_t holeDetection, float detail);

    // Stored as "m_Paths": an array of paths, each an array of points.
    static const char* GetTypeString() { return "Polygon2D"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Paths, "m_Paths");
    }

private:
    std::vector<Path> m_Paths;
};

namespace Physics2D
{
// Path `index` becomes a copy of the points; index 0 of an empty list makes the
// first path. Any other index outside the list is an error and changes nothing.
void SetPolygonPath(Polygon2D& polygon, int index, const Polygon2D::Path& points);
}  // namespace Physics2D
