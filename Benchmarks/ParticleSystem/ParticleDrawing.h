#pragma once
// What the particle drawing benchmarks share: a null device whose dynamic
// buffer hands out one block of memory for every chunk and draws nothing
// (current while it exists), and the view they draw through.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Foundation/Math/Matrix3x3.h"
#include "Foundation/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"

// Hands out one buffer for every chunk; draws nothing.
class MemoryVBO : public DynamicVBO
{
public:
    bool ReserveChunk(uint32_t stride, uint32_t maxVertices, uint32_t, int32_t, void** vertices,
                      void**) override
    {
        m_Bytes.resize(size_t(stride) * maxVertices);
        *vertices = m_Bytes.data();
        return true;
    }
    void CommitChunk(uint32_t, uint32_t) override {}
    void DrawCommittedChunk(const ChannelAssigns*, VertexDeclaration*) override
    {
        benchmark::DoNotOptimize(m_Bytes.data());
    }

private:
    std::vector<uint8_t> m_Bytes;
};

class MemoryDevice : public NullGfxDevice
{
public:
    MemoryDevice() : m_Previous(IsGfxDevice() ? &GetGfxDevice() : nullptr) { SetGfxDevice(this); }
    ~MemoryDevice() override
    {
        ReleaseDynamicVBO();
        SetGfxDevice(m_Previous);
    }
    DynamicVBO* CreateDynamicVBO() override { return new MemoryVBO; }

private:
    GfxDevice* m_Previous;
};

// A turned view ten units back.
inline Matrix4x4f ParticleBenchmarkView()
{
    Matrix3x3f rotation;
    rotation.SetAxisAngle(Normalize(Vector3f(0.3f, 1.0f, 0.2f)), 0.6f);
    Matrix4x4f view(rotation);
    view[14] = -10.0f;
    return view;
}
