#pragma once
// Two box routines of the batched raycast of the raycast interface.

#include <cstddef>
#include <cstdint>

#include "Foundation/Math/AABB.h"

struct RaycastSegment
{
    uint32_t word;  // the caller's own
    Vector3f start;
    Vector3f end;
};

// The smallest and largest coordinate per axis over both end points of every
// segment; no segments give the box from +infinity to -infinity.
MinMaxAABB SegmentListBounds(const RaycastSegment* segments, size_t count);

// Whether the box spanned by the segment's end points overlaps any of the
// boxes (touching counts), tested in order.
bool SegmentBoxOverlapsAny(const RaycastSegment& segment, const AABB* boxes, int count);
