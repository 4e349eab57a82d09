/*
 * Runs GLConstantBufferSet on a real context and checks how buffers are found, when they are
 * uploaded and which writes are accepted. Write marks a buffer dirty when its bytes change and
 * Upload sends them to GL, so the tests compare the GL contents only after an Upload.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxGLES/GLConstantBufferSet.h"
#include "Runtime/GfxGLES/Tests/GLCallCounter.h"
#include "Runtime/GfxGLES/Tests/GLESTestContext.h"

namespace
{
class GLConstantBufferSetTest : public GLESTest
{
protected:
    // The GL buffer's contents.
    std::vector<uint8_t> Contents(uint32_t buffer, uint32_t size)
    {
        // Stays all zero if the mapping fails, so the caller gets a vector of the expected size in
        // either case.
        std::vector<uint8_t> bytes(size);
        const void* mapped = gl.MapBufferRange(buffer, kGLBufferUniform, 0, size, GL_MAP_READ_BIT);
        EXPECT_NE(mapped, nullptr);
        if (mapped != nullptr)
            memcpy(bytes.data(), mapped, size);
        gl.UnmapBuffer(buffer);
        return bytes;
    }
};

TEST_F(GLConstantBufferSetTest, NameAndSizePairsAreKeptApart)
{
    GLConstantBufferSet set(gl);
    // Pairs that a key of name | size << 16 in 32 bits would fold together.
    struct Pair
    {
        int nameID;
        uint32_t size;
    };
    // In such a key {0, 17} and {65536, 16} would both become 0x110000, and the size 65536 would
    // be shifted out to 0.
    const Pair pairs[] = {{7, 16}, {7, 32}, {0, 65536}, {0, 17}, {65536, 16}, {0, 16}};
    for (const Pair& pair : pairs)
        set.Add(pair.nameID, pair.size);
    set.Add(7, 16);  // again: nothing new
    ASSERT_EQ(set.Count(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(set.Find(pairs[i].nameID, -1, pairs[i].size), i);
    EXPECT_EQ(set.Find(7, -1, 48), -1);
    // Passing 3 instead of -1 also records it as the binding of the buffer found.
    EXPECT_EQ(set.Find(7, 3, 32), 1);
    EXPECT_EQ(set.Binding(1), 3);
    set.ResetBindings();
    EXPECT_EQ(set.Binding(1), -1);
}

TEST_F(GLConstantBufferSetTest, OnlyChangedValuesAreUploaded)
{
    GLConstantBufferSet set(gl);
    set.Add(1, 16);
    // A reference to the live count, so later checks see new calls; installed after Add so that
    // counting starts at the first Upload.
    int& subData = CountCalls<&GLEntryPoints::glBufferSubData>(gl.gl);
    set.Upload();
    EXPECT_EQ(subData, 1);  // a new buffer starts dirty

    const uint32_t value = 0x11223344;
    EXPECT_TRUE(set.Write(0, 4, &value, 4));
    EXPECT_TRUE(set.IsDirty(0));
    set.Upload();
    EXPECT_EQ(subData, 2);
    // Equal bytes are accepted but leave the buffer clean.
    EXPECT_TRUE(set.Write(0, 4, &value, 4));
    EXPECT_FALSE(set.IsDirty(0));
    set.Upload();
    EXPECT_EQ(subData, 2);

    std::vector<uint8_t> expected(16, 0);
    memcpy(expected.data() + 4, &value, 4);
    EXPECT_EQ(Contents(set.GLBuffer(0), 16), expected);
}

TEST_F(GLConstantBufferSetTest, WritesPastTheEndAreRefused)
{
    GLConstantBufferSet set(gl);
    set.Add(1, 16);
    set.Upload();
    const uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    struct Case
    {
        int index;
        uint32_t offset, size;
        bool written;
    };
    // What counts is offset + size against 16: 8 + 8 just fits, 12 + 8 = 20 does not, and an empty
    // write at 16 is accepted. Indices 1 and -1 name no buffer.
    const Case cases[] = {
        {0, 8, 8, true},  {0, 12, 8, false}, {0, 16, 1, false}, {0, 0xFFFFFFF0u, 8, false},
        {0, 16, 0, true}, {1, 0, 4, false},  {-1, 0, 4, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.index << " " << c.offset << "+" << c.size);
        EXPECT_EQ(set.Write(c.index, c.offset, bytes, c.size), c.written);
    }
    set.Upload();
    std::vector<uint8_t> expected(16, 0);
    memcpy(expected.data() + 8, bytes, 8);
    EXPECT_EQ(Contents(set.GLBuffer(0), 16), expected);
}
}  // namespace
