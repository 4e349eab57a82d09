// Small draws through the GLES device with a GLSL program, beside the same GL
// calls made straight: each draw changes a vector value, every 4th the blend
// state and every 8th the texture, and draws a 2 x 2-pixel quad.

#include <benchmark/benchmark.h>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/GLES/BenchmarkDevice.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxGLES/DrawBufferGLES.h"
#include "Runtime/GfxGLES/GfxDeviceGLES.h"
#include "Runtime/GfxGLES/GlslGpuProgramGLES.h"
#include "Runtime/Image/TextureFormat.h"

namespace
{
constexpr int kDraws = 10000;
constexpr int kQuads = BenchmarkDevice::kQuads;

// One text holds both stages, each inside its own #ifdef. The quads supply three floats for the
// vec4 position and GL fills in w as 1. The lookup coordinate is constant, which is enough for
// textures of a single texel. The names _Color and _MainTex are looked up again by the benchmarks
// below.
const char kProgram[] = "!!GLES3"
                        "#ifdef VERTEX\n#version 300 es\n"
                        "in highp vec4 in_POSITION0;\n"
                        "void main() { gl_Position = in_POSITION0; }\n"
                        "#endif\n"
                        "#ifdef FRAGMENT\n#version 300 es\n"
                        "precision mediump float;\n"
                        "uniform vec4 _Color;\n"
                        "uniform lowp sampler2D _MainTex;\n"
                        "layout(location = 0) out vec4 SV_Target0;\n"
                        "void main() { SV_Target0 = texture(_MainTex, vec2(0.5)) * _Color; }\n"
                        "#endif\n";

// The benchmark device with the program, two textures and two blend states.
struct DeviceScene : BenchmarkDevice
{
    GpuProgram* program = nullptr;
    // Filled when the program is created. Its parameters and channels are what the device
    // benchmark draws with, so it has to stay alive until the draws are done.
    GpuProgramCreateOutput output;
    // The output holds a pointer to this set, so the two belong to the same scene object.
    UsedNameSet names;
    TextureID textures[2] = {};
    const DeviceBlendState* blends[2] = {};

    bool Create(benchmark::State& state)
    {
        if (!Open(state))
            return false;
        // Set before the call below, which receives the output with the pointer in it.
        output.usedNames = &names;
        program = device->CreateGpuProgram(kProgram, output);
        if (program == nullptr || !program->IsSupported())
            return Fail(state, "the program does not build");

        // One RGBA texel per texture, 4 bytes each: opaque white and an opaque mid grey.
        const uint8_t texels[2][4] = {{255, 255, 255, 255}, {128, 128, 128, 255}};
        for (int i = 0; i < 2; ++i)
        {
            textures[i] = device->CreateTextureID();
            device->UploadTexture2D(textures[i], kTexDim2D, texels[i], 4, 1, 1, kTexFormatRGBA32, 1,
                                    0, 0);
        }
        // The first state keeps the defaults, and its counterpart in the direct GL loop is
        // blending switched off. The second changes just the two colour factors, matched there by
        // GL_SRC_ALPHA and GL_ONE_MINUS_SRC_ALPHA.
        GfxBlendState blend;
        blends[0] = device->CreateBlendState(blend);
        blend.srcBlend = kBlendSrcAlpha;
        blend.dstBlend = kBlendOneMinusSrcAlpha;
        blends[1] = device->CreateBlendState(blend);
        return true;
    }

    // Runs before the base destructor, so the device that owns these objects still exists here.
    ~DeviceScene()
    {
        // Still null when Open failed before it had a device; then there is nothing to release.
        if (device == nullptr)
            return;
        device->DestroyGpuProgram(program);
        output.Destroy();
        for (TextureID texture : textures)
            device->DeleteTexture(texture);
    }
};

// Gives 256 steps from 0 to 1 and starts over: draw 0 gives 0, draw 255 gives 1, draw 256 gives 0
// again. Neighbouring draws always differ, so no colour change is a repeat.
float Shade(int draw)
{
    return float(draw & 255) / 255.0f;
}

// The program and its full set of values are handed over once, before timing. Inside the loop a
// pass with a single entry replaces _Color alone, so the timed work is the device's handling of
// small changes and draws.
void BM_DeviceDraw_SmallDrawsWithState(benchmark::State& state)
{
    DeviceScene scene;
    if (!scene.Create(state))
        return;
    GfxDeviceGLES& device = *scene.device;
    GpuProgramParameters& params = *scene.output.parameters;
    // The pass's values: _Color, then the texture's record.
    std::vector<uint8_t> values(size_t(params.ValueBytes()), 0);
    const float white[4] = {1, 1, 1, 1};
    memcpy(values.data(), white, sizeof(white));
    TextureBinding binding;
    binding.texture = scene.textures[0];
    binding.flags = kTexDim2D;
    // The record starts at byte 16, right after the four floats of _Color.
    memcpy(values.data() + 16, &binding, sizeof(binding));
    // Only element 0 of the three arrays is set; the other stages stay null.
    GpuProgram* programs[kShaderStageCount] = {scene.program};
    GpuProgramParameters* paramSets[kShaderStageCount] = {&params};
    const uint8_t* buffers[kShaderStageCount] = {values.data()};
    device.SetShadersThreadable(programs, paramSets, buffers);
    // Looked up once here, so that the loop can set the texture without searching the parameters.
    const int unit = params.GetTextureParams()[0].unit;

    GfxShaderPassValue color = {FastPropertyName::NameToIndex("_Color"), kShaderPassValueVector, 0,
                                0, 0};
    float value[4] = {1, 1, 1, 1};
    GfxShaderPassState pass;
    pass.values = &color;
    pass.count = 1;
    // The pass points at value and holds no copy of it, so writing value[0] in the loop is enough
    // to change the colour; value must outlive the pass.
    pass.buffer = reinterpret_cast<const uint32_t*>(value);
    VertexStreamSource stream{scene.quads, 12, 0};
    DrawBuffersRange range;
    range.topology = kPrimitiveTriangleStrip;
    range.vertexCount = 4;
    for (auto _ : state)
    {
        for (int i = 0; i < kDraws; ++i)
        {
            value[0] = Shade(i);
            device.SetShaders(pass);
            // Draws 0, 4, 8 and 12 take states 0, 1, 0, 1, which makes 2500 settings an iteration.
            // The last one, at draw 9996, uses state 1, so the next iteration starts with a change
            // again.
            if (i % 4 == 0)
                device.SetBlendState(scene.blends[(i / 4) & 1], 0.0f);
            if (i % 8 == 0)
                device.SetTexture(2, unit, unit, scene.textures[(i / 8) & 1], kTexDim2D, 0.0f);
            // Four vertices per quad: draw 11 takes quad 3, which starts at vertex 12.
            range.firstVertex = uint32_t(i % kQuads) * 4;
            device.DrawBuffers(nullptr, &stream, 1, &range, 1, scene.declaration,
                               scene.output.channels);
        }
        // Inside the timed loop, so an iteration covers the rendering as well as the issuing of
        // the draws.
        device.GL().gl.glFinish();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kDraws);
}
BENCHMARK(BM_DeviceDraw_SmallDrawsWithState)->Unit(benchmark::kMillisecond);

// The device still builds the scene, so both benchmarks use the same program, textures and vertex
// buffer. Their GL names are fetched here, the fixed state is set once, and the loop then talks to
// GL directly.
void BM_DirectGL_SmallDrawsWithState(benchmark::State& state)
{
    DeviceScene scene;
    if (!scene.Create(state))
        return;
    const GLuint program = static_cast<GlslGpuProgramGLES*>(scene.program)->GetGLProgram();
    // The device returns the GL name in the form of a pointer; going through uintptr_t makes the
    // narrowing to GLuint explicit.
    const GLuint textures[2] = {
        GLuint(uintptr_t(scene.device->GetNativeTexturePointer(scene.textures[0]))),
        GLuint(uintptr_t(scene.device->GetNativeTexturePointer(scene.textures[1])))};
    const GLuint buffer = static_cast<VertexBufferGLES*>(scene.quads)->GetGLBuffer();
    // The display's framebuffer, bound by the device's pre-draw step.
    scene.device->BeforeDrawCall();
    GLint framebuffer = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
    // Name 0 is the context's default framebuffer, not the display's, and drawing there would not
    // be comparable.
    if (framebuffer == 0)
    {
        state.SkipWithError("no display framebuffer");
        return;
    }
    glUseProgram(program);
    const GLint colorLocation = glGetUniformLocation(program, "_Color");
    // The sampler reads unit 0, and the same unit is made active below, so that the loop's
    // glBindTexture reaches it.
    glUniform1i(glGetUniformLocation(program, "_MainTex"), 0);
    glViewport(0, 0, 8, 4);
    // glVertexAttribPointer records the buffer bound at the time of the call, so the binding comes
    // first. The null pointer is then an offset of 0 into that buffer, and 12 is the size of one
    // position.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
    glActiveTexture(GL_TEXTURE0);
    float value[4] = {1, 1, 1, 1};
    for (auto _ : state)
    {
        for (int i = 0; i < kDraws; ++i)
        {
            value[0] = Shade(i);
            glUniform4fv(colorLocation, 1, value);
            // Same rhythm as the device loop: blocks of four draws alternate between blending off
            // and on, beginning with off at draw 0.
            if (i % 4 == 0)
            {
                if ((i / 4) & 1)
                {
                    glEnable(GL_BLEND);
                    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ZERO);
                }
                else
                    glDisable(GL_BLEND);
            }
            if (i % 8 == 0)
                glBindTexture(GL_TEXTURE_2D, textures[(i / 8) & 1]);
            glDrawArrays(GL_TRIANGLE_STRIP, (i % kQuads) * 4, 4);
        }
        glFinish();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kDraws);
}
BENCHMARK(BM_DirectGL_SmallDrawsWithState)->Unit(benchmark::kMillisecond);

TAVIX_BENCHMARK_COMPARE("BM_DeviceDraw_SmallDrawsWithState", "BM_DirectGL_SmallDrawsWithState");
}  // namespace
