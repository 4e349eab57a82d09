#pragma once
// The occlusion kit: loads baked visibility data (a tome) and answers
// visibility queries against it. Linux has no such kit; this one keeps no tome
// (it accepts no data) and answers every query with everything visible.
// Stateless; any thread.

#include <cstddef>
#include <cstdint>

namespace OcclusionKit
{
enum Status
{
    kStatusOk = 0,
    kStatusUnsupportedData = 1,
};

// What a portal visibility query found.
enum QueryResult
{
    kQueryOk = 0,
    // No visibility data to answer from: callers cull without occlusion.
    kQueryNoData = 5,
};

// Baked data; never made by this kit.
struct Tome;

struct Box
{
    float min[3];
    float max[3];
};

// A depth-like buffer boxes are tested in; this kit's occludes nothing.
struct OcclusionBuffer
{
    uint32_t reserved = 0;
};

// Rejects every block of bytes: *out stays null.
Status LoadTome(const void* bytes, size_t size, const Tome** out);
void ReleaseTome(const Tome* tome);
size_t GetTomeSize(const Tome* tome);
int GetObjectCount(const Tome* tome);
int GetClusterCount(const Tome* tome);
int GetGateCount(const Tome* tome);
int GetObjectUserID(const Tome* tome, int object);
int GetGateUserID(const Tome* tome, int gate);
// Bytes of the gate-state bit array of the tome.
size_t GetGateStateSize(const Tome* tome);

bool IsBoxVisible(const OcclusionBuffer& buffer, const Box& box);
void CombineOcclusionBuffers(OcclusionBuffer& into, const OcclusionBuffer& from);

// A light's shadow culling block: prepared to pass every box.
void PrepareShadowCullingData(void* block, size_t size);
bool ShadowCullingDataPassesBox(const void* block, const Box& box);

// The queries rewrite indices[0, count) in place with what they keep and
// return the new count; this kit keeps everything.
int QueryLights(const Tome* tome, const uint32_t* gateStates, const Box* lightBoxes,
                int32_t* indices, int count, const int32_t* clusters, int clusterCount);
int QueryStaticShadowCasters(const Tome* tome, const uint32_t* gateStates,
                             const void* shadowCullingData, int jobIndex, int32_t* indices,
                             int count);
QueryResult QueryPortalVisibility(const Tome* tome, const uint32_t* gateStates, int flags,
                                  int jobIndex, int jobCount, float threshold);
}  // namespace OcclusionKit
