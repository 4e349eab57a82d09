// Stored vertex data over untrusted bytes. The first byte picks the reader
// (0 native, 1 byte-swapped, 2 matched against the class's own type tree);
// the rest is the stored form. Whatever the bytes, every stream of the layout
// read must lie inside the block, and the operations that walk the vertices
// (byte swap, defaults, converting copies) stay inside it too: under the
// address sanitizer a step past the block stops the run.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Foundation/Utilities/Logging.h"
#include "Fuzz/FuzzBlocks.h"
#include "Fuzz/FuzzSeeds.h"
#include "Runtime/Mesh/VertexData.h"
#include "Runtime/Serialize/Tests/ByteBuilder.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace
{
int Quiet(ConsoleKind, const char*, va_list)
{
    return 0;
}

void Read(int reader, const uint8_t* data, size_t size, VertexData& vertices)
{
    FuzzBlocks blocks(data, size);
    if (reader == 2)
    {
        // Kept for the whole run: the runtime stops before static destructors would free it.
        static const TypeTree& s_Tree = *new TypeTree(
            []
            {
                TypeTree tree;
                MakeSeedTypeTree<VertexData>(tree);
                return tree;
            }());
        TypeTreeReadTransfer transfer(s_Tree, 0, size, 0, kMemTempAlloc);
        transfer.GetCachedReader().InitRead(blocks.GetCache(), 0, size);
        transfer.Transfer(vertices, "Base");
        transfer.GetCachedReader().EndRead();
        return;
    }
    auto read = [&](auto&& transfer)
    {
        transfer.GetCachedReader().InitRead(blocks.GetCache(), 0, size);
        transfer.Transfer(vertices, "Base");
        transfer.GetCachedReader().EndRead();
    };
    if (reader == 1)
        read(SwappedBinaryReadTransfer(0, kMemTempAlloc));
    else
        read(BinaryReadTransfer(0, kMemTempAlloc));
}

// The stored form of a small vertex data: count, vertices, entries, block.
Bytes Stored(bool bigEndian, uint32_t channels, uint32_t vertexCount,
             const std::vector<ChannelInfo>& entries, uint32_t blockSize)
{
    ByteBuilder out(bigEndian);
    out.U32(channels).U32(vertexCount).U32(uint32_t(entries.size()));
    for (const ChannelInfo& e : entries)
        out.U8(e.stream).U8(e.offset).U8(e.format).U8(e.dimension);
    out.U32(blockSize);
    for (uint32_t i = 0; i < blockSize; ++i)
        out.U8(uint8_t(i * 13));
    return out.Align().Get();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = (SetConsolePrintCallback(&Quiet), true);
    (void)quiet;
    if (size == 0)
        return 0;
    VertexData vertices;
    Read(data[0] % 3, data + 1, size - 1, vertices);

    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        const VertexStream& stream = vertices.GetStream(s);
        uint64_t end =
            uint64_t(stream.offset) + uint64_t(vertices.GetVertexCount()) * stream.stride;
        if (stream.stride != 0 && vertices.GetVertexCount() != 0 &&
            (vertices.GetDataPtr() == nullptr || end > vertices.GetDataSize()))
            __builtin_trap();
    }
    vertices.ByteSwapChannels();
    if (vertices.GetVertexCount() != 0 && vertices.GetDataPtr() != nullptr)
        vertices.FillChannelDefaults(0, 1, kShaderChannelsAll);
    // Every channel converted into the default formats, and a copy of the whole.
    VertexData converted;
    converted.Resize(vertices.GetVertexCount() != 0 && vertices.GetDataPtr() != nullptr
                         ? vertices.GetVertexCount()
                         : 0,
                     vertices.GetChannelMask(), 0, kVertexStreamsDefault, kDefaultChannelFormats);
    if (converted.GetDataPtr() != nullptr)
        CopyVertexChannels(converted.GetVertexCount(), converted.GetChannelMask(), vertices,
                           converted);
    VertexData copy(vertices, vertices.GetChannelMask());
    return 0;
}

// Each reader with the current, the six-entry and the older table, a block
// shorter than its layout, bad entries and a huge vertex count.
FuzzSeeds MakeFuzzSeeds()
{
    auto seed = [](const char* name, uint8_t reader, Bytes stored)
    {
        stored.insert(stored.begin(), reader);
        return FuzzSeed{name, stored};
    };
    std::vector<ChannelInfo> eight(8);
    eight[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    eight[kShaderChannelColor] = {0, 12, kChannelFormatColor, 4};
    eight[kShaderChannelTexCoord0] = {1, 0, kChannelFormatFloat16, 2};
    std::vector<ChannelInfo> six = {{0, 0, 0, 3},  {0, 12, 0, 3}, {0, 24, 2, 1},
                                    {0, 28, 0, 2}, {0, 0, 0, 0},  {0, 36, 0, 4}};
    std::vector<ChannelInfo> badStream = eight;
    badStream[kShaderChannelNormal] = {9, 0, 0, 3};
    std::vector<ChannelInfo> wideStride = eight;
    wideStride[kShaderChannelNormal] = {0, 0, 0, 200};
    return {
        seed("eight-native", 0, Stored(false, 0x0D, 3, eight, 64)),
        seed("eight-swapped", 1, Stored(true, 0x0D, 3, eight, 64)),
        seed("eight-type-tree", 2, Stored(false, 0x0D, 3, eight, 64)),
        seed("six-entries", 0, Stored(false, 0x8F, 2, six, 104)),
        seed("no-table", 1, Stored(true, 0x23, 2, {}, 80)),
        seed("short-block", 0, Stored(false, 0x0D, 3, eight, 40)),
        seed("bad-stream", 0, Stored(false, 0x0F, 1, badStream, 64)),
        seed("wide-stride", 2, Stored(false, 0x0F, 1, wideStride, 64)),
        seed("huge-count", 0, Stored(false, 0x0D, 0xFFFFFFFF, eight, 64)),
    };
}
