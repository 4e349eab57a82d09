#pragma once
// A headless OpenGL ES 3 context with the GL layer initialised on it, for the
// GL benchmarks, its state reset; Close leaves no context and no active layer behind.

#include <benchmark/benchmark.h>

#include "Foundation/Utilities/Logging.h"
#include "Platform/GLContext/EAGLContext.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxGLES/GLCalls.h"

struct BenchmarkGLContext
{
    EAGLContext* context = nullptr;
    GraphicsCaps caps;
    GLCalls gl;

    // False, with the benchmark skipped, when no context can be made.
    bool Open(benchmark::State& state)
    {
        context = EAGLContextCreate(kEAGLRenderingAPIOpenGLES3, nullptr);
        if (context == nullptr || !EAGLContextSetCurrent(context))
        {
            state.SkipWithError("no OpenGL ES context");
            return false;
        }
        // The detection prints the renderer and its extensions: not here.
        SetConsolePrintCallback([](ConsoleKind, const char*, va_list) { return 0; });
        gl.Init(kGLContextLevelES30, kGLContextLevelES30, caps);
        SetConsolePrintCallback(nullptr);
        gl.ResetState(0);
        return true;
    }

    void Close()
    {
        if (context == nullptr)
            return;
        EAGLContextDestroy(context);
        context = nullptr;
        gActiveGLESCaps = nullptr;
        ActiveGLCalls = nullptr;
    }
};
