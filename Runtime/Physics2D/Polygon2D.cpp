/*
 * Fills and resizes the list of point paths, from raw points, from a sprite's outline or one path
 * at a time. Nothing here checks whether a path is a usable polygon: empty and very short paths
 * can be stored, and the user of the list must cope with them.
 */
#include "Runtime/Physics2D/Polygon2D.h"

#include <utility>

#include "Foundation/Allocator/MemoryLabels.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/Graphics/Sprite.h"

Polygon2D::Polygon2D()
{
    const Vector2f square[] = {Vector2f(-1, -1), Vector2f(-1, 1), Vector2f(1, 1), Vector2f(1, -1)};
    SetPoints(square, 4);
}

size_t Polygon2D::GetTotalPointCount() const
{
    size_t count = 0;
    for (const Path& path : m_Paths)
        count += path.size();
    return count;
}

void Polygon2D::SetPoints(const Vector2f* points, size_t count)
{
    // Copied first: the points may be one of the paths being freed.
    Path path(kMemPhysics2D);
    path.assign(points, points + count);
    m_Paths.clear();
    // A count of zero still adds a path, so the list then holds one empty path rather than none.
    m_Paths.push_back(std::move(path));
}

void Polygon2D::SetPathCount(size_t count)
{
    if (count <= m_Paths.size())
    {
        m_Paths.resize(count);
        return;
    }
    m_Paths.reserve(count);
    // Built one by one so that each new path gets the physics memory label, which a plain resize
    // would not pass on.
    while (m_Paths.size() < count)
        m_Paths.emplace_back(kMemPhysics2D);
}

void Polygon2D::GenerateFromSprite(Sprite& sprite, const Vector2f& offset, uint32_t alphaTolerance,
                                   uint32_t holeDetection, float detail)
{
    m_Paths.clear();
    std::vector<std::vector<Vector2f>> outline;
    if (sprite.GenerateOutline(alphaTolerance, holeDetection, outline, 0, detail) !=
        kSpriteShapeBuilt)
        return;
    SetPathCount(outline.size());
    const bool moved = offset.x != 0.0f || offset.y != 0.0f;
    for (size_t i = 0; i < outline.size(); ++i)
    {
        Path& path = m_Paths[i];
        path.assign(outline[i].data(), outline[i].data() + outline[i].size());
        if (moved)
            for (Vector2f& point : path)
                point = point + offset;
    }
}

namespace Physics2D
{
void SetPolygonPath(Polygon2D& polygon, int index, const Polygon2D::Path& points)
{
    if (index == 0 && polygon.GetPathCount() == 0)
        polygon.SetPathCount(1);
    TAVIX_FAIL_IF(index < 0 || size_t(index) >= polygon.GetPathCount(),
                  "Failed setting path. Index is out of bounds.");
    // Taken after SetPathCount, since growing the list can move the paths in memory. The points
    // may be this very path, and it is then left alone instead of being assigned from its own
    // storage.
    Polygon2D::Path& path = polygon.GetPath(size_t(index));
    if (&path != &points)
        path.assign(points.data(), points.data() + points.size());
}
}  // namespace Physics2D
