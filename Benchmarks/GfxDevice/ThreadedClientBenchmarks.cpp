// The threaded client writing a draw-heavy command mix (per draw: world
// matrix, blend state, texture, draw) into its ring while a reader thread
// consumes it, beside a single-producer single-consumer queue moving the same
// bytes per draw between the same two threads. Items are commands.

#include <benchmark/benchmark.h>
#include <readerwriterqueue/readerwriterqueue.h>

#include <thread>

#include "Benchmarks/BenchmarkCompare.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/ThreadedPayloads.h"

namespace
{
// The main thread issues draws and a reader thread takes them off, once through the client's own
// command ring and once through a queue of whole records. A fresh reader is started and joined in
// each iteration, so both timings include that cost. The reader adds what it reads to a checksum
// that the main thread uses only after the last join. Writer and reader agree on the count and
// order of commands by construction alone: nothing in the stream is checked.
constexpr int kDraws = 20000;
constexpr int kCommandsPerDraw = 4;

// What one draw of the mix puts in the stream, as one record.
struct DrawCommands
{
    // Each command's ID is followed by its data, in the order ConsumeDraw reads them from the
    // ring. One stream and one range suffice because each draw passes one of each.
    uint32_t worldID;
    float world[16];
    uint32_t blendID;
    const void* blend;
    float alphaRef;
    uint32_t textureID;
    SetTexturePayload texture;
    uint32_t drawID;
    DrawBuffersPayload draw;
    VertexStreamSource stream;
    DrawBuffersRange range;
};

// The buffer pointers are made-up addresses, used as values; neither reader follows them.
struct DrawInputs
{
    Matrix4x4f world;
    ChannelAssigns channels;
    VertexStreamSource stream = {reinterpret_cast<VertexBuffer*>(uintptr_t(0x1000)), 32, 0};
    DrawBuffersRange range = {kPrimitiveTriangles, 0, 36, 0, 0, 24, 0};
    IndexBuffer* indices = reinterpret_cast<IndexBuffer*>(uintptr_t(0x2000));

    DrawInputs()
    {
        world.SetIdentity();
        channels.Bind(kShaderChannelVertex, kVertexInputPosition);
    }
};

// Reads one draw's commands at the sizes and alignments they were written.
uint32_t ConsumeDraw(CommandStreamBuffer& stream)
{
    // Each read moves the position on, so the calls must mirror the writer exactly; one wrong size
    // or alignment would shift all that follow.
    uint32_t sum = stream.ReadValue();
    sum += *static_cast<const uint32_t*>(stream.GetReadDataPointer(64, 1));
    sum += stream.ReadValue();
    // The blend state's pointer is passed over unused, but the call is still needed to reach the
    // alpha reference after it.
    stream.GetReadDataPointer(8, 8);
    sum += stream.ReadValue();
    sum += stream.ReadValue();
    sum += static_cast<const SetTexturePayload*>(
               stream.GetReadDataPointer(sizeof(SetTexturePayload), 8))
               ->unit;
    sum += stream.ReadValue();
    sum += static_cast<const DrawBuffersPayload*>(
               stream.GetReadDataPointer(sizeof(DrawBuffersPayload), 8))
               ->rangeCount;
    stream.GetReadDataPointer(sizeof(VertexStreamSource), 8);
    sum +=
        static_cast<const DrawBuffersRange*>(stream.GetReadDataPointer(sizeof(DrawBuffersRange), 1))
            ->indexCount;
    // Released last, because the pointers above look into the ring, where released space can be
    // written again.
    stream.ReadReleaseData();
    return sum;
}

void BM_ThreadedClientCommands(benchmark::State& state)
{
    GfxDeviceClient client(true, true);
    // Creating the state also puts a command in the ring. It is read off below, before a reader
    // starts, or the first ConsumeDraw would take it for the start of a draw.
    const DeviceBlendState* blend = client.CreateBlendState(GfxBlendState());
    CommandStreamBuffer& queue = client.GetMainQueue();
    queue.ReadValue();  // the state's creation
    queue.GetReadDataPointer(8, 8);
    queue.ReadReleaseData();
    DrawInputs inputs;
    uint32_t checksum = 0;
    for (auto _ : state)
    {
        std::thread reader(
            [&]
            {
                for (int i = 0; i < kDraws; ++i)
                    checksum += ConsumeDraw(queue);
            });
        for (int i = 0; i < kDraws; ++i)
        {
            // World and blend repeat the same values for each draw, yet ConsumeDraw expects all
            // four commands each time, in this order.
            client.SetWorldMatrix(inputs.world);
            client.SetBlendState(blend, 0.5f);
            client.SetTexture(kShaderFragment, 0, 0, TextureID(i), kTexDim2D, 0.0f);
            client.DrawBuffers(inputs.indices, &inputs.stream, 1, &inputs.range, 1, nullptr,
                               &inputs.channels);
        }
        // The join makes the plain checksum readable here and leaves the ring empty for the next
        // iteration.
        reader.join();
    }
    benchmark::DoNotOptimize(checksum);
    state.SetItemsProcessed(int64_t(state.iterations()) * kDraws * kCommandsPerDraw);
}
// Wall time is measured because half the work is on the reader thread; this also adds "/real_time"
// to the name used in the comparison.
BENCHMARK(BM_ThreadedClientCommands)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ReaderWriterQueueCommands(benchmark::State& state)
{
    // Starts with room for about as many bytes as the client's ring. When it is full, enqueue
    // allocates more instead of waiting for the reader.
    moodycamel::BlockingReaderWriterQueue<DrawCommands> queue(kThreadedMainQueueSize /
                                                              sizeof(DrawCommands));
    DrawInputs inputs;
    const void* blend = &inputs;
    uint32_t checksum = 0;
    for (auto _ : state)
    {
        std::thread reader(
            [&]
            {
                DrawCommands commands;
                for (int i = 0; i < kDraws; ++i)
                {
                    queue.wait_dequeue(commands);
                    // Touches each command once. The matrix element is converted to 1 here, while
                    // ConsumeDraw adds its raw bits, so the two checksums are not meant to agree.
                    checksum += commands.worldID + uint32_t(commands.world[0]) + commands.blendID +
                                commands.textureID + uint32_t(commands.texture.unit) +
                                commands.drawID + uint32_t(commands.draw.rangeCount) +
                                commands.range.indexCount;
                }
            });
        for (int i = 0; i < kDraws; ++i)
        {
            DrawCommands commands;
            commands.worldID = kGfxCmdSetWorldMatrix;
            std::memcpy(commands.world, inputs.world.GetPtr(), sizeof(commands.world));
            commands.blendID = kGfxCmdSetBlendState;
            commands.blend = blend;
            commands.alphaRef = 0.5f;
            commands.textureID = kGfxCmdSetTexture;
            commands.texture =
                SetTexturePayload{kShaderFragment, 0, 0, 0, TextureID(i), kTexDim2D, 0.0f};
            commands.drawID = kGfxCmdDrawBuffers;
            commands.draw = DrawBuffersPayload{inputs.indices, 1, 1, nullptr, inputs.channels, 1};
            commands.stream = inputs.stream;
            commands.range = inputs.range;
            // The whole record is copied in, so the local one can be rebuilt for the next draw.
            queue.enqueue(commands);
        }
        reader.join();
    }
    benchmark::DoNotOptimize(checksum);
    state.SetItemsProcessed(int64_t(state.iterations()) * kDraws * kCommandsPerDraw);
}
BENCHMARK(BM_ReaderWriterQueueCommands)->UseRealTime()->Unit(benchmark::kMillisecond);

TAVIX_BENCHMARK_COMPARE("BM_ThreadedClientCommands/real_time",
                        "BM_ReaderWriterQueueCommands/real_time");
}  // namespace
