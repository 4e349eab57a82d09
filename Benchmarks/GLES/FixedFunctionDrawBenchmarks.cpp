// Small draws through the GLES device in fixed-function mode, the colour
// changed before every draw, beside the same draws made straight in GL with
// the device's generated program bound once.

#include <benchmark/benchmark.h>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/GLES/BenchmarkDevice.h"
#include "Runtime/GfxGLES/DrawBufferGLES.h"
#include "Runtime/GfxGLES/GfxDeviceGLES.h"

namespace
{
constexpr int kDraws = 10000;
constexpr int kQuads = BenchmarkDevice::kQuads;

// The benchmark device with identity matrices, its quads fed from positions
// only, so that the generated program takes its colour from the device's
// current colour.
struct FixedFunctionScene : BenchmarkDevice
{
    ChannelAssigns channels;

    bool Create(benchmark::State& state)
    {
        if (!Open(state))
            return false;
        Matrix4x4f identity;
        identity.SetIdentity();
        device->SetProjectionMatrix(identity);
        device->SetViewMatrix(identity);
        channels.Bind(kShaderChannelVertex, kVertexInputPosition);
        return true;
    }

    void Draw(int i)
    {
        VertexStreamSource stream{quads, 12, 0};
        DrawBuffersRange range;
        range.topology = kPrimitiveTriangleStrip;
        range.vertexCount = 4;
        range.firstVertex = uint32_t(i % kQuads) * 4;
        device->DrawBuffers(nullptr, &stream, 1, &range, 1, declaration, &channels);
    }
};

float Shade(int draw)
{
    return float(draw & 255) / 255.0f;
}

void BM_DeviceDraw_FixedFunctionColorPerDraw(benchmark::State& state)
{
    FixedFunctionScene scene;
    if (!scene.Create(state))
        return;
    GfxDeviceGLES& device = *scene.device;
    for (auto _ : state)
    {
        for (int i = 0; i < kDraws; ++i)
        {
            device.SetColor(ColorRGBA(Shade(i), 0.5f, 1.0f, 1.0f));
            scene.Draw(i);
        }
        device.GL().gl.glFinish();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kDraws);
}
BENCHMARK(BM_DeviceDraw_FixedFunctionColorPerDraw)->Unit(benchmark::kMillisecond);

void BM_DirectGL_FixedFunctionColorPerDraw(benchmark::State& state)
{
    FixedFunctionScene scene;
    if (!scene.Create(state))
        return;
    // One draw through the device builds the program, binds it with its
    // transform block and the display's framebuffer.
    scene.Draw(0);
    FixedFunctionKey key;
    scene.device->GetFixedFunctionKey(key);
    FixedFunctionProgramGLES* generated =
        scene.device->FixedFunctionPrograms().Lookup(*scene.device, key);
    if (generated == nullptr)
    {
        state.SkipWithError("the generated program does not build");
        return;
    }
    const GLuint program = generated->program;
    glUseProgram(program);
    const GLint colorLocation = glGetUniformLocation(program, "_glesFFColor");
    const GLuint buffer = static_cast<VertexBufferGLES*>(scene.quads)->GetGLBuffer();
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
    float value[4] = {1, 0.5f, 1, 1};
    for (auto _ : state)
    {
        for (int i = 0; i < kDraws; ++i)
        {
            value[0] = Shade(i);
            glUniform4fv(colorLocation, 1, value);
            glDrawArrays(GL_TRIANGLE_STRIP, (i % kQuads) * 4, 4);
        }
        glFinish();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kDraws);
}
BENCHMARK(BM_DirectGL_FixedFunctionColorPerDraw)->Unit(benchmark::kMillisecond);

TAVIX_BENCHMARK_COMPARE("BM_DeviceDraw_FixedFunctionColorPerDraw",
                        "BM_DirectGL_FixedFunctionColorPerDraw");
}  // namespace
