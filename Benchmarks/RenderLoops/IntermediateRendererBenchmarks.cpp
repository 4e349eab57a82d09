// A frame of 10,000 one-frame mesh renderers made by AddMeshIntermediateRenderer
// from their pool, listed in the renderer scene and deleted at the end of the
// frame, beside the same construction, listing and deletion with the general
// allocator. The benchmark main prints the ratio.

#include <benchmark/benchmark.h>

#include <new>

#include "Benchmarks/BenchmarkCompare.h"
#include "Foundation/Allocator/MemoryManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Graphics/IntermediateRenderer.h"

namespace
{
constexpr int kRenderersPerFrame = 10000;

// The same renderer in general-allocator memory.
class HeapMeshIntermediateRenderer final : public MeshIntermediateRenderer
{
public:
    MemoryPool* GetOwningPool() const override { return nullptr; }
};

Matrix4x4f Identity()
{
    Matrix4x4f matrix;
    matrix.SetIdentity();
    return matrix;
}

void BM_OneFrameRenderers_Pooled(benchmark::State& state)
{
    const Matrix4x4f matrix = Identity();
    for (auto _ : state)
    {
        for (int i = 0; i < kRenderersPerFrame; ++i)
            AddMeshIntermediateRenderer(matrix, nullptr, PPtr<Material>(), i % 32, 0, false, 0,
                                        nullptr);
        GetRendererScene().ClearIntermediateRenderers();
    }
    state.SetItemsProcessed(state.iterations() * kRenderersPerFrame);
}

void BM_OneFrameRenderers_GeneralAllocator(benchmark::State& state)
{
    const Matrix4x4f matrix = Identity();
    for (auto _ : state)
    {
        for (int i = 0; i < kRenderersPerFrame; ++i)
        {
            void* memory = AllocateWithLabel(sizeof(HeapMeshIntermediateRenderer),
                                             alignof(HeapMeshIntermediateRenderer), kMemRenderer, 0,
                                             __FILE__, __LINE__);
            auto* renderer = new (memory) HeapMeshIntermediateRenderer();
            renderer->Initialize(matrix, nullptr, AABB::zero, PPtr<Material>(), i % 32, 0, false,
                                 0);
            AddIntermediateRenderer(*renderer, nullptr);
        }
        GetRendererScene().ClearIntermediateRenderers();
    }
    state.SetItemsProcessed(state.iterations() * kRenderersPerFrame);
}

BENCHMARK(BM_OneFrameRenderers_Pooled);
BENCHMARK(BM_OneFrameRenderers_GeneralAllocator);
TAVIX_BENCHMARK_COMPARE("BM_OneFrameRenderers_Pooled", "BM_OneFrameRenderers_GeneralAllocator");
}  // namespace
