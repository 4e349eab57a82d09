// 10,000 vertices (position and normal) skinned with two bones each: on the
// GPU by transform feedback (pose upload, the pass, reading the result back)
// beside the engine's CPU kernel on the same vertices, on Mesa's software
// renderer.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/GLES/BenchmarkDevice.h"
#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/VectorKernels.h"
#include "Runtime/GfxGLES/DrawBufferGLES.h"
#include "Runtime/GfxGLES/TransformFeedbackSkinningGLES.h"

namespace
{
constexpr int kVertices = 10000;
constexpr int kBones = 32;
// Six floats of 4 bytes: three for the position, three for the normal.
constexpr size_t kVertexBytes = 24;

// Both benchmarks build their data here. It depends only on the loop indices, so they skin
// identical vertices with identical bones.
struct SkinningInput
{
    std::vector<float> vertices;  // position, normal
    std::vector<BoneInfluence2> influences;
    std::vector<Matrix4x4f> bones;

    SkinningInput() : vertices(size_t(kVertices) * 6), influences(kVertices), bones(kBones)
    {
        for (int v = 0; v < kVertices; ++v)
        {
            float* p = &vertices[size_t(v) * 6];
            const float t = float(v) * 0.01f;
            p[0] = std::sin(t);
            p[1] = std::cos(t * 0.7f);
            p[2] = t * 0.001f;
            // The normal (0, 0.6, 0.8) has length 1, since 0.36 + 0.64 = 1.
            p[3] = 0.0f;
            p[4] = 0.6f;
            p[5] = 0.8f;
            // The weights add up to 1. Vertex 5 uses bones 5 and 38 % 32 = 6. The two indices
            // differ by 6v + 3 before wrapping, an odd number, so they never name the same bone.
            influences[size_t(v)] = {{0.25f, 0.75f}, {v % kBones, (v * 7 + 3) % kBones}};
        }
        for (int b = 0; b < kBones; ++b)
        {
            Matrix4x4f& m = bones[size_t(b)];
            m.SetIdentity();
            // Each bone turns about the z axis by 0.1 radian times its index and moves by that
            // index along x. Bone 0 is therefore the identity, and bone 31 turns by 3.1 radians
            // and moves by 31.
            const float angle = 0.1f * float(b);
            m.Get(0, 0) = std::cos(angle);
            m.Get(0, 1) = -std::sin(angle);
            m.Get(1, 0) = std::sin(angle);
            m.Get(1, 1) = std::cos(angle);
            m.Get(0, 3) = float(b);
        }
    }
};

// The buffers and the pass description are made once, outside the timing. An iteration uploads the
// pose, runs the pass and copies the result back to memory, so its output ends up where the CPU
// kernel leaves its own.
void BM_Skinning2BonesPN_TransformFeedback(benchmark::State& state)
{
    BenchmarkDevice bench;
    if (!bench.Open(state))
        return;
    GfxDeviceGLES& device = *bench.device;
    SkinningInput input;
    VertexBuffer* mesh = device.CreateVertexBuffer();
    // Four bytes per float: 60,000 floats make 240,000 bytes, the same as 10,000 vertices of 24
    // bytes.
    device.UpdateVertexBuffer(mesh, kGfxBufferStatic, kGfxBufferModeImmutable,
                              input.vertices.size() * 4, input.vertices.data(), 0);
    VertexBuffer* skin = device.CreateVertexBuffer();
    device.UpdateVertexBuffer(skin, kGfxBufferStatic, kGfxBufferModeImmutable,
                              input.influences.size() * sizeof(BoneInfluence2),
                              input.influences.data(), 0);
    VertexBuffer* destination = device.CreateVertexBuffer();
    // Only the size is given, with no initial data, because the skinning pass writes the contents.
    device.UpdateVertexBuffer(destination, kGfxBufferWrittenByGPU, kGfxBufferModeImmutable,
                              size_t(kVertices) * kVertexBytes, nullptr, 0);
    GPUSkinPoseBuffer* pose = device.CreateGPUSkinPoseBuffer();
    if (pose == nullptr)
    {
        state.SkipWithError("no transform feedback");
        return;
    }
    std::vector<uint8_t> result(size_t(kVertices) * kVertexBytes);
    GPUSkinningInfo info;
    info.source.buffer = mesh;
    info.source.stride = kVertexBytes;
    info.skinBuffer = skin;
    info.poseBuffer = pose;
    info.destination = destination;
    info.vertexCount = kVertices;
    // Has to agree with the BoneInfluence2 records in the skin buffer, which hold two weights and
    // two indices.
    info.bonesPerVertex = 2;
    // Position and normal together make up the 24 bytes on which the stride, the destination and
    // the result are sized.
    info.channelMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal);
    info.flush = true;
    DataBufferGLES* target = static_cast<VertexBufferGLES*>(destination)->GetDataBuffer();
    for (auto _ : state)
    {
        device.UpdateSkinPoseBuffer(pose, input.bones.data(), kBones);
        device.SkinOnGPU(info);
        // Reading needs the finished output, so the iteration includes the pass itself and not
        // just the queuing of it.
        const void* mapped = target->Map(0, int(result.size()), GL_MAP_READ_BIT);
        if (mapped != nullptr)
            memcpy(result.data(), mapped, result.size());
        target->Unmap();
        // Keeps the compiler from dropping the copy, whose result is not used otherwise.
        benchmark::DoNotOptimize(result.data());
    }
    // These go while the device is alive; bench destroys it at the end of the function.
    device.DeleteGPUSkinPoseBuffer(pose);
    device.DeleteVertexBuffer(destination);
    device.DeleteVertexBuffer(skin);
    device.DeleteVertexBuffer(mesh);
    state.SetItemsProcessed(int64_t(state.iterations()) * kVertices);
}
BENCHMARK(BM_Skinning2BonesPN_TransformFeedback)->Unit(benchmark::kMicrosecond);

// Needs neither a context nor a device: the kernel works on plain memory.
void BM_Skinning2BonesPN_CpuKernel(benchmark::State& state)
{
    SkinningInput input;
    std::vector<uint8_t> result(size_t(kVertices) * kVertexBytes);
    const auto* src = reinterpret_cast<const uint8_t*>(input.vertices.data());
    for (auto _ : state)
    {
        // The kernel takes the source as a byte range. Input and output have the same layout, so
        // the size of the result also marks the end of the source.
        SkinVertices2BonesPN(input.bones.data(), src, src + result.size(), input.influences.data(),
                             result.data());
        benchmark::DoNotOptimize(result.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kVertices);
}
BENCHMARK(BM_Skinning2BonesPN_CpuKernel)->Unit(benchmark::kMicrosecond);

TAVIX_BENCHMARK_COMPARE("BM_Skinning2BonesPN_TransformFeedback", "BM_Skinning2BonesPN_CpuKernel");
}  // namespace
