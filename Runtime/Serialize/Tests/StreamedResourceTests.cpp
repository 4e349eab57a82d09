/*
 * Checks equality of streamed resources by comparing one base resource with variants that differ
 * in a single field, using both == and !=.
 */
#include <gtest/gtest.h>

#include "Runtime/Serialize/StreamedResource.h"

namespace
{
StreamedResource Resource(const char* source, uint64_t offset, uint64_t size)
{
    StreamedResource resource;
    resource.m_Source = source;
    resource.m_Offset = offset;
    resource.m_Size = size;
    return resource;
}

// The sound manager finds a loaded sound by comparing resources: every field counts.
TEST(StreamedResource, EqualOnlyWhenSourceOffsetAndSizeAllMatch)
{
    const StreamedResource base = Resource("sharedassets0.resource", 4096, 1 << 20);
    // The case with 2^32 added to the offset has the same low 32 bits as the base, so it fails if
    // offsets are ever compared in 32 bits.
    struct Case
    {
        StreamedResource other;
        bool equal;
    } cases[] = {
        {Resource("sharedassets0.resource", 4096, 1 << 20), true},
        {Resource("sharedassets0.resource", 4097, 1 << 20), false},
        {Resource("sharedassets0.resource", 4096, (1 << 20) + 1), false},
        {Resource("sharedassets1.resource", 4096, 1 << 20), false},
        {Resource("", 4096, 1 << 20), false},
        {Resource("sharedassets0.resource", 4096 + (uint64_t(1) << 32), 1 << 20), false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(base == c.other, c.equal) << c.other.m_Source << " " << c.other.m_Offset;
        // Tested separately because != may be written on its own and could drift away from ==.
        EXPECT_EQ(base != c.other, !c.equal);
    }
    StreamedResource empty;
    EXPECT_EQ(empty, Resource("", 0, 0));
}
}  // namespace
