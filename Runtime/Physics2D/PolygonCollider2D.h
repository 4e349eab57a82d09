#pragma once
// PolygonCollider2D: a collider whose outline is a set of closed point paths
// (a sprite's traced outline, say), which may be concave, overlap and hold
// holes. The paths are tessellated under the odd winding rule (overlaps
// cancel, holes stay empty) and merged into convex pieces of at most 8
// vertices, one Box2D polygon fixture each.

#include <vector>

#include "Foundation/Utilities/STLAllocator.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Polygon2D.h"

class b2PolygonShape;

// Shapes made for fixtures, which copy them: temporary memory.
using PolygonShapes2D = std::vector<b2PolygonShape, stl_allocator<b2PolygonShape, kMemTempAlloc>>;

class PolygonCollider2D : public Collider2D
{
    TAVIX_DECLARE_OBJECT_CLASS(PolygonCollider2D, Collider2D)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit PolygonCollider2D(MemLabelIdentifier label, ObjectCreationMode mode);

    // Stored data of the class calls the paths "m_Poly" too.
    static void InitializeClass();
    static void CleanupClass() {}

    // A regular pentagon of radius 1.
    void Reset() override;
    // The sprite's outline, else a pentagon fitted to the renderer's bounds.
    void ResetFromContext() override;
    void Create(const Rigidbody2D* ignore) override;

    virtual Polygon2D& GetPaths() { return m_Points; }
    // Rebuilds after the paths were changed through GetPaths.
    void RefreshShape() { Recreate(true, nullptr); }
    // One path of n points around the centre, the first straight above it,
    // running clockwise.
    void SetRegularPolygon(int count, bool rebuild, const Vector2f& radii, const Vector2f& centre);

    // The convex pieces of the paths mapped by the collider-to-body matrix
    // (with the offset): false when there are none.
    bool DecomposePaths(const Matrix4x4f& matrix, PolygonShapes2D& shapes) const;

protected:
    ~PolygonCollider2D() override = default;

private:
    Polygon2D m_Points;
};
