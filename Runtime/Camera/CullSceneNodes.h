#pragma once
// The node-culling jobs of a camera cull: each non-empty node list is split
// into ranges of at least 256 nodes; each range keeps the nodes that pass the
// layer mask, the frustum and the per-layer distance tests, and a combine step
// moves the survivors of all ranges together, in node order.

#include "Runtime/Threads/JobQueue.h"

struct CullingNodeList;
struct CullingOutput;
struct CullingParameters;

namespace CullSceneNodes
{
// Schedules the jobs over the lists (kCullingSourceCount of them) and returns
// the fence of the whole group in listGroupFence.
void ScheduleJobs(JobFence& listGroupFence, const CullingParameters& parameters,
                  const CullingNodeList* lists, CullingOutput* outputs);
int CountNonEmptyLists(const CullingNodeList* lists);

// The node tests over indices [start, start + count) of a list: the survivors
// are written to visible; their number is returned.
int CullRange(const CullingParameters& parameters, const CullingNodeList& list, int start, int count,
              int* visible);
}  // namespace CullSceneNodes
