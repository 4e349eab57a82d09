/*
 * Welds in place with a chained hash table over the positions. The indices are checked first, then
 * one pass compacts the positions and fills remap, and only after that are the indices rewritten
 * through remap. For positions A, B, A, C remap becomes 0, 1, 0, 2 and three vertices stay, so an
 * index of 3 turns into 2.
 */
#include "Runtime/GameCode/VertexWelding.h"

#include <cstring>

#include "Foundation/Utilities/Logging.h"

namespace
{
inline uint32_t HashBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Equal positions must hash alike. The only bits in which equal floats differ
// are the sign bits of +0 and −0; odd multiples of bit 31 stay in bit 31, which
// the mask drops.
inline uint32_t HashPosition(const Vector3f& p)
{
    uint32_t k = (HashBits(p.x) + 11u * HashBits(p.y) - 17u * HashBits(p.z)) & 0x7fffffff;
    // Folds the high bits down, because the bucket mask looks at the low bits only.
    return k ^ (k >> 12) ^ (k >> 22);
}
}  // namespace

bool WeldVertices(dynamic_array<Vector3f>& positions, dynamic_array<uint16_t>& indices,
                  dynamic_array<uint16_t>& remap)
{
    const size_t count = positions.size();
    TAVIX_FAIL_IF(count > kMaxWeldVertices,
                  FormatString("Cannot weld %zu vertices: 16-bit indices reach only %u", count,
                               kMaxWeldVertices)
                      .c_str(),
                  false);
    // Runs before the first write, so a refusal leaves every array untouched; it also keeps
    // remap[index] below within bounds.
    for (uint16_t index : indices)
    {
        TAVIX_FAIL_IF(index >= count,
                      FormatString("Cannot weld vertices: index %u is out of range (%zu vertices)",
                                   unsigned(index), count)
                          .c_str(),
                      false);
    }

    remap.resize_uninitialized(count);
    if (count == 0)
        return false;

    // Bucket heads, then one chain link per kept vertex; -1 is empty.
    uint32_t bucketCount = 1;
    // A power of two lets a mask pick the bucket: 5 vertices get 8 buckets.
    while (bucketCount < count)
        bucketCount <<= 1;
    const size_t tableSize = (bucketCount + count) * sizeof(int32_t);
    int32_t* heads = static_cast<int32_t*>(TAVIX_MALLOC(kMemTempAlloc, tableSize));
    int32_t* links = heads + bucketCount;
    // Bytes of 0xFF make each int32_t -1, the empty mark.
    std::memset(heads, 0xFF, tableSize);

    Vector3f* p = positions.data();
    int32_t kept = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const Vector3f v = p[i];
        int32_t& head = heads[HashPosition(v) & (bucketCount - 1)];
        int32_t f = head;
        while (f != -1 && !(p[f].x == v.x && p[f].y == v.y && p[f].z == v.z))
            f = links[f];
        if (f != -1)
        {
            remap[i] = uint16_t(f);
            continue;
        }
        remap[i] = uint16_t(kept);
        // kept never exceeds i, so this overwrites only slots that were already read.
        p[kept] = v;
        links[kept] = head;
        head = kept;
        ++kept;
    }
    TAVIX_FREE(kMemTempAlloc, heads);

    if (size_t(kept) == count)
        return false;
    positions.resize_uninitialized(size_t(kept));
    for (uint16_t& index : indices)
        index = remap[index];
    return true;
}
