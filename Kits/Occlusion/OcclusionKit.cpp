/*
 * Answers every visibility question without reading its inputs: boxes pass, index lists keep their
 * contents and count, and the tome getters return zero or hand the given id back. LoadTome writes
 * null and reports unsupported data, and since no function dereferences a tome, null is a valid
 * argument throughout. Shadow blocks and occlusion buffers belong to the caller and are only
 * written here.
 */
#include "Kits/Occlusion/OcclusionKit.h"

#include <cstring>

namespace OcclusionKit
{
Status LoadTome(const void* bytes, size_t size, const Tome** out)
{
    (void)bytes;
    (void)size;
    *out = nullptr;
    return kStatusUnsupportedData;
}

void ReleaseTome(const Tome* tome)
{
    (void)tome;
}

size_t GetTomeSize(const Tome* tome)
{
    (void)tome;
    return 0;
}

int GetObjectCount(const Tome* tome)
{
    (void)tome;
    return 0;
}

int GetClusterCount(const Tome* tome)
{
    (void)tome;
    return 0;
}

int GetGateCount(const Tome* tome)
{
    (void)tome;
    return 0;
}

int GetObjectUserID(const Tome* tome, int object)
{
    (void)tome;
    return object;
}

int GetGateUserID(const Tome* tome, int gate)
{
    (void)tome;
    return gate;
}

size_t GetGateStateSize(const Tome* tome)
{
    // Rounds up to whole 32-bit words of four bytes: 0 gates need 0 bytes, while 33 would need 64
    // / 32 * 4 = 8.
    return (size_t(GetGateCount(tome)) + 31) / 32 * 4;
}

bool IsBoxVisible(const OcclusionBuffer& buffer, const Box& box)
{
    (void)buffer;
    (void)box;
    return true;
}

void CombineOcclusionBuffers(OcclusionBuffer& into, const OcclusionBuffer& from)
{
    // A bitwise OR, so buffers can be merged in any order and merging one twice changes nothing.
    into.reserved |= from.reserved;
}

void PrepareShadowCullingData(void* block, size_t size)
{
    std::memset(block, 0, size);
}

bool ShadowCullingDataPassesBox(const void* block, const Box& box)
{
    (void)block;
    (void)box;
    return true;
}

int QueryLights(const Tome* tome, const uint32_t* gateStates, const Box* lightBoxes,
                int32_t* indices, int count, const int32_t* clusters, int clusterCount)
{
    (void)tome;
    (void)gateStates;
    (void)lightBoxes;
    (void)indices;
    (void)clusters;
    (void)clusterCount;
    // Returning count with indices untouched keeps every light in its given order.
    return count;
}

int QueryStaticShadowCasters(const Tome* tome, const uint32_t* gateStates,
                             const void* shadowCullingData, int jobIndex, int32_t* indices,
                             int count)
{
    (void)tome;
    (void)gateStates;
    (void)shadowCullingData;
    (void)jobIndex;
    (void)indices;
    return count;
}

QueryResult QueryPortalVisibility(const Tome* tome, const uint32_t* gateStates, int flags,
                                  int jobIndex, int jobCount, float threshold)
{
    (void)tome;
    (void)gateStates;
    (void)flags;
    (void)jobIndex;
    (void)jobCount;
    (void)threshold;
    return kQueryNoData;
}
}  // namespace OcclusionKit
