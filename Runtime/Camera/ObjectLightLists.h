#pragma once
// The per-object light lists of a camera: for every visible node, the
// realtime lights that reach it, each with an importance, most important
// first. Computed by one job per range of nodes and merged by a combine step
// into two flat arrays: the lights of node i are pairs[offsets[i]] up to
// pairs[offsets[i + 1]].

#include "Runtime/Camera/CameraCulling.h"

// Does nothing when there are no nodes or no lights. Otherwise decides which
// nodes need a list, schedules the jobs with the combine step on fence and
// returns at once; nodes, lights and the materials stay unchanged and the
// result arrays untouched until the fence is waited for. Writes each node's
// litByOffscreenLights.
void PrepareObjectLightLists(JobFence& fence, int renderingPath, dynamic_array<VisibleNode>& nodes,
                             const ActiveLights& lights, dynamic_array<LightPair>& pairs,
                             dynamic_array<int>& offsets);
