/*
 * Open builds things in dependency order: the caches folder, the context, the device with its
 * offscreen display, then the quad buffer and its declaration. A step that fails goes through
 * Fail, which marks the benchmark skipped, so the caller only has to return. The destructor takes
 * things down in reverse: buffer, device, context, folder. A scene that derives from this struct
 * can release its own objects through the device, because its destructor runs first.
 */
#pragma once
// A GLES device on a headless OpenGL ES 3 context with an 8 x 4 display and 8
// quads of 2 x 2 pixels side by side (positions only), for the device's draw
// benchmarks. Its caches folder is a scratch folder removed at the end.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/Logging.h"
#include "Platform/GLContext/GLESContextGlue.h"
#include "Platform/Host/HostFolders.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxGLES/GfxDeviceGLES.h"

struct BenchmarkDevice
{
    static constexpr int kQuads = 8;
    static constexpr int kDisplayWidth = 8;
    static constexpr int kDisplayHeight = 4;

    GfxDeviceGLES* device = nullptr;
    VertexBuffer* quads = nullptr;
    VertexDeclaration* declaration = nullptr;
    std::string caches;

    // False, with the benchmark skipped, when there is no device.
    bool Open(benchmark::State& state)
    {
        // mkdtemp replaces the six X characters in place, so this has to be a writable array and
        // not a pointer to a literal.
        char folder[] = "/tmp/TavixDeviceBenchXXXXXX";
        if (mkdtemp(folder) == nullptr)
            return Fail(state, "no scratch folder");
        caches = folder;
        HostSetFolder(kHostCachesFolder, caches.c_str());
        if (!CreateHeadlessMainGLESContext(kEAGLRenderingAPIOpenGLES3))
            return Fail(state, "no OpenGL ES context");
        SetConsolePrintCallback([](ConsoleKind, const char*, va_list) { return 0; });
        device = CreateGfxDeviceGLES(kGLContextLevelESHighest);
        SetConsolePrintCallback(nullptr);
        if (device == nullptr || !device->CreateOffscreenDisplay(kDisplayWidth, kDisplayHeight))
            return Fail(state, "no device");
        SetGfxDevice(device);

        float vertices[kQuads * 4 * 3];
        for (int q = 0; q < kQuads; ++q)
            for (int v = 0; v < 4; ++v)
            {
                float* p = vertices + (q * 4 + v) * 3;
                // Bit 0 of v picks the right edge and bit 1 the upper one, which is triangle strip
                // order. Quad 5 is column 1, row 1: x from -0.5 to 0, y from 0 to 1, or 2 x 2
                // pixels of the 8 x 4 display.
                p[0] = -1.0f + 0.5f * float((q % 4) + (v & 1));
                p[1] = -1.0f + 1.0f * float((q / 4) + (v >> 1));
                p[2] = 0.0f;
            }
        quads = device->CreateVertexBuffer();
        device->UpdateVertexBuffer(quads, kGfxBufferStatic, kGfxBufferModeImmutable,
                                   sizeof(vertices), vertices, 0);
        VertexChannelsLayout layout;
        layout.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
        declaration = device->GetVertexDeclaration(layout);
        return true;
    }

    bool Fail(benchmark::State& state, const char* reason)
    {
        state.SkipWithError(reason);
        return false;
    }

    ~BenchmarkDevice()
    {
        if (device != nullptr)
        {
            // The buffer is deleted through the device, so it has to go first.
            device->DeleteVertexBuffer(quads);
            SetGfxDevice(nullptr);
            TAVIX_DELETE(device, kMemGfxDevice);
        }
        DestroyMainGLESContext();
        HostSetFolder(kHostCachesFolder, nullptr);
        if (!caches.empty())
            std::filesystem::remove_all(caches);
    }
};
