// A 64 KB dynamic vertex buffer rewritten every frame through the device's
// buffers (pooled GL buffers, mapped with invalidation) beside the plain GL
// way of respecifying one buffer each frame, on Mesa's software renderer.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/GLES/BenchmarkGLContext.h"
#include "Runtime/GfxGLES/DataBufferGLES.h"
#include "Runtime/GfxGLES/DrawBufferGLES.h"

namespace
{
constexpr size_t kBytes = 64 * 1024;

struct BufferContext : BenchmarkGLContext
{
    std::vector<uint8_t> vertices = std::vector<uint8_t>(kBytes, 0x3C);

    ~BufferContext()
    {
        if (context == nullptr)
            return;
        glFinish();
        DataBufferPoolGLES::Get().DeleteAll();
        Close();
    }
};

void BM_DeviceBuffer_Dynamic64KB(benchmark::State& state)
{
    BufferContext frame;
    if (!frame.Open(state))
        return;
    {
        VertexBufferGLES buffer;
        buffer.Update(kGfxBufferDynamic, kGfxBufferModeDynamic, kBytes, nullptr);
        for (auto _ : state)
        {
            void* memory = buffer.BeginWrite(0, 0);
            memcpy(memory, frame.vertices.data(), kBytes);
            buffer.EndWrite(kBytes);
            // The frame's draw reads it; the frame ends.
            buffer.GetDataBuffer()->MarkGPUUse();
            DataBufferPoolGLES::Get().NextFrame();
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(BM_DeviceBuffer_Dynamic64KB)->Unit(benchmark::kMicrosecond);

void BM_DirectGL_Dynamic64KB(benchmark::State& state)
{
    BufferContext frame;
    if (!frame.Open(state))
        return;
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    for (auto _ : state)
        glBufferData(GL_ARRAY_BUFFER, kBytes, frame.vertices.data(), GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDeleteBuffers(1, &buffer);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(BM_DirectGL_Dynamic64KB)->Unit(benchmark::kMicrosecond);

TAVIX_BENCHMARK_COMPARE("BM_DeviceBuffer_Dynamic64KB", "BM_DirectGL_Dynamic64KB");
}  // namespace
