/*
 * Computes the bounds of a segment list and tests one segment's spanned box against others.
 */
#include "Runtime/GameCode/RaycastSegments.h"

MinMaxAABB SegmentListBounds(const RaycastSegment* segments, size_t count)
{
    MinMaxAABB bounds;
    bounds.Init();
    for (size_t i = 0; i < count; ++i)
    {
        bounds.Encapsulate(segments[i].start);
        bounds.Encapsulate(segments[i].end);
    }
    return bounds;
}

bool SegmentBoxOverlapsAny(const RaycastSegment& segment, const AABB* boxes, int count)
{
    // Centre and half size: (4, 0, 0) to (0, 2, 0) gives (2, 1, 0) for both, as Abs drops the
    // direction.
    AABB spanned((segment.start + segment.end) * 0.5f, Abs(segment.end - segment.start) * 0.5f);
    for (int i = 0; i < count; ++i)
        if (IntersectAABBAABB(spanned, boxes[i]))
            return true;
    return false;
}
