// A frame's 1024 x 1024 RGBA texture upload through the device's upload path
// (storage and the level walk) beside the same GL calls made directly, on
// Mesa's software renderer.

#include <benchmark/benchmark.h>

#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/GLES/BenchmarkGLContext.h"
#include "Foundation/Utilities/Logging.h"
#include "Platform/GLContext/EAGLContext.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxGLES/GLCalls.h"
#include "Runtime/GfxGLES/TextureUploadGLES.h"
#include "Runtime/Image/TextureFormat.h"

namespace
{
constexpr int kSize = 1024;

struct UploadContext : BenchmarkGLContext
{
    // 1024 x 1024 texels of 4 bytes make 4,194,304 bytes, also the amount counted per iteration.
    // Both benchmarks only read them.
    std::vector<uint8_t> pixels = std::vector<uint8_t>(size_t(kSize) * kSize * 4, 0x5A);

    // Waits for outstanding GL work before the context goes away. Close does nothing when there is
    // no context, so it needs no test of its own.
    ~UploadContext()
    {
        if (context != nullptr)
            glFinish();
        Close();
    }
};

// Each iteration creates, fills and deletes a texture, so the time includes allocating storage as
// well as copying the pixels.
void BM_DeviceUpload_Texture1024RGBA(benchmark::State& state)
{
    UploadContext upload;
    if (!upload.Open(state))
        return;
    for (auto _ : state)
    {
        uint32_t texture = upload.gl.GenTexture(kGLTexDim2D);
        UploadTexture2DGLES(upload.gl, texture, kTexFormatRGBA32, upload.pixels.data(),
                            int64_t(upload.pixels.size()), kSize, kSize, 1, 0);
        // Deleting inside the loop keeps the 4 MB textures from piling up over the iterations.
        upload.gl.DeleteTexture(texture);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(upload.pixels.size()));
}
BENCHMARK(BM_DeviceUpload_Texture1024RGBA)->Unit(benchmark::kMicrosecond);

void BM_DirectGL_Texture1024RGBA(benchmark::State& state)
{
    UploadContext upload;
    if (!upload.Open(state))
        return;
    for (auto _ : state)
    {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // Storage made this way is immutable and can't be specified again, which is why each
        // iteration needs a new texture.
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, kSize, kSize);
        // GL's default minification filter uses mipmaps, and this texture has a single level.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE,
                        upload.pixels.data());
        // Leaves the unit unbound at the end of each iteration, before the name is deleted.
        glBindTexture(GL_TEXTURE_2D, 0);
        glDeleteTextures(1, &texture);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(upload.pixels.size()));
}
BENCHMARK(BM_DirectGL_Texture1024RGBA)->Unit(benchmark::kMicrosecond);

TAVIX_BENCHMARK_COMPARE("BM_DeviceUpload_Texture1024RGBA", "BM_DirectGL_Texture1024RGBA");
}  // namespace
