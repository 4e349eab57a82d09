// The GL layer's binding caches beside the same state changes issued straight
// to GL, on Mesa's software renderer: the draw loop of a frame, with the
// repeats a real frame has (textures, programs and index buffers shared by
// neighbouring draws).

#include <benchmark/benchmark.h>

#include <memory>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/GLES/BenchmarkGLContext.h"
#include "Foundation/Utilities/Logging.h"
#include "Platform/GLContext/EAGLContext.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxGLES/GLCalls.h"
#include "Runtime/GfxGLES/GLContextSet.h"

namespace
{
constexpr int kDraws = 1000;

// A context with a few objects, destroyed with everything in it.
struct Scene : BenchmarkGLContext
{
    // Made after Open and reset before Close, so it lives only while the context does.
    std::unique_ptr<GLContextSet> contexts;
    GLuint textures[4] = {};
    GLuint buffers[2] = {};
    GLuint programs[2] = {};

    // On false the benchmark is already marked skipped, by Open or by the link check below; the
    // destructor still cleans up what was made.
    bool Create(benchmark::State& state)
    {
        if (!Open(state))
            return false;
        contexts = std::make_unique<GLContextSet>(kGLContextLevelES30, kGLContextLevelES30);
        contexts->MakeCurrent(gl, GLContextSet::kMasterKey);
        glGenTextures(4, textures);
        glGenBuffers(2, buffers);
        // Both programs have the same source but are separate GL objects, so going from one to the
        // other is a real program change.
        for (GLuint& program : programs)
        {
            uint32_t vertex = gl.CompileShader(
                kGLShaderVertex, "#version 300 es\nvoid main() { gl_Position = vec4(0.0); }\n");
            uint32_t fragment = gl.CompileShader(
                kGLShaderFragment, "#version 300 es\nprecision mediump float;\nout vec4 c;\n"
                                   "void main() { c = vec4(1.0); }\n");
            program = gl.CreateProgramWithShaders(vertex, 0, 0, 0, fragment);
            gl.LinkProgram(program);
            bool linked =
                gl.CheckShader(vertex) && gl.CheckShader(fragment) && gl.CheckProgram(program);
            // The shaders are deleted before the result is tested, so neither outcome leaves them
            // behind. They are needed for the checks above, so the deletion can't move up.
            gl.DeleteShader(vertex);
            gl.DeleteShader(fragment);
            if (!linked)
            {
                state.SkipWithError("the benchmark's program does not link");
                return false;
            }
        }
        return true;
    }

    ~Scene()
    {
        // With no context there are no objects to delete and nothing to issue GL calls on.
        if (context == nullptr)
            return;
        // GL only marks a program for deletion while it is current, so it is unbound before the
        // loop below deletes it.
        gl.UseProgram(0, false);
        glDeleteTextures(4, textures);
        glDeleteBuffers(2, buffers);
        // A Create that stopped early leaves later entries at 0, a name glDeleteProgram ignores.
        for (GLuint program : programs)
            if (program != kGLInvalidName)
                glDeleteProgram(program);
        contexts.reset();
        Close();
    }
};

// Draw i: textures i/4 and i/8 on units 0 and 1, program i/16, index buffer
// i/32, culling on for all.
void BM_GLCalls_DrawLoopState(benchmark::State& state)
{
    Scene scene;
    if (!scene.Create(state))
        return;
    GLCalls& gl = scene.gl;
    for (auto _ : state)
    {
        for (int i = 0; i < kDraws; ++i)
        {
            // The divisors set how often each binding differs from the draw before. Draw 37 uses
            // textures 1 (37 / 4 = 9, 9 % 4) and 0 (37 / 8 = 4, 4 % 4), program 0 and index buffer
            // 1. Unit 0 therefore gets a new texture on every 4th draw and repeats its binding on
            // the other three.
            gl.BindTextureUnit(0, scene.textures[(i / 4) % 4], kGLTexDim2D);
            gl.BindTextureUnit(1, scene.textures[(i / 8) % 4], kGLTexDim2D);
            gl.UseProgram(scene.programs[(i / 16) % 2], false);
            gl.BindElementBuffer(scene.buffers[(i / 32) % 2]);
            gl.SetCullMode(kCullBack);
        }
    }
    // Outside the timed loop: the figure is the cost of issuing the calls, and nothing is drawn.
    glFinish();
    state.SetItemsProcessed(int64_t(state.iterations()) * kDraws);
}
BENCHMARK(BM_GLCalls_DrawLoopState);

// Uses the same indices as the loop above, so both ask for the same state on each draw. Here
// repeats reach GL too: eight calls a draw, 8000 an iteration.
void BM_DirectGL_DrawLoopState(benchmark::State& state)
{
    Scene scene;
    if (!scene.Create(state))
        return;
    for (auto _ : state)
    {
        for (int i = 0; i < kDraws; ++i)
        {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, scene.textures[(i / 4) % 4]);
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, scene.textures[(i / 8) % 4]);
            glUseProgram(scene.programs[(i / 16) % 2]);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, scene.buffers[(i / 32) % 2]);
            glCullFace(GL_BACK);
            glEnable(GL_CULL_FACE);
        }
    }
    glFinish();
    state.SetItemsProcessed(int64_t(state.iterations()) * kDraws);
}
BENCHMARK(BM_DirectGL_DrawLoopState);

// The strings are the function names, under which BENCHMARK registers the two, so a renamed
// function needs its string changed as well.
TAVIX_BENCHMARK_COMPARE("BM_GLCalls_DrawLoopState", "BM_DirectGL_DrawLoopState");
}  // namespace
