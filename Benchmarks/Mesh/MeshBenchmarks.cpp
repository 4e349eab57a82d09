// A mesh rebuilt by code every frame: new positions, normals recomputed and
// the vertices uploaded (to the null device, whose buffers are CPU memory),
// beside a plain loop that computes the same normals into the same
// interleaved layout and a memcpy of the same bytes. Items are vertices.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/Core/BenchmarkClasses.h"
#include "Foundation/Math/Vector3.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Mesh/Mesh.h"

namespace
{
// A grid of 255 × 257 = 65,535 vertices, two triangles per cell, gently waved.
const int kColumns = 255;
// Vertex indices run from 0 to 65,534, so each still fits in 16 bits.
const int kRows = 257;
const int kVertices = kColumns * kRows;

struct Grid
{
    // Positions are sized up front because the loop below assigns by index, while triangles starts
    // empty and grows by push_back.
    Grid() : positions(kVertices)
    {
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c)
                positions[r * kColumns + c] =
                    Vector3f(float(c), std::sin(float(c + r) * 0.1f), float(r));
        // Both loops stop one short of the edge because a cell needs a vertex to its right and one
        // in the next row. That gives 254 x 256 = 65,024 cells, 130,048 triangles and 390,144
        // indices.
        for (int r = 0; r + 1 < kRows; ++r)
            for (int c = 0; c + 1 < kColumns; ++c)
            {
                // For the first cell a = 0, b = 1, d = 255 and e = 256, so the triangles are (0,
                // 255, 1) and (1, 255, 256). They share the edge b-d and wind the same way, which
                // keeps their face normals on the same side of the grid.
                const int32_t a = r * kColumns + c, b = a + 1, d = a + kColumns, e = d + 1;
                for (int32_t index : {a, d, b, b, d, e})
                    triangles.push_back(index);
            }
    }
    std::vector<Vector3f> positions;
    std::vector<int32_t> triangles;
};

const Grid& TheGrid()
{
    // Built on the first call and then shared read-only by both benchmarks, which fetch it before
    // their timed loops so that its construction is not measured.
    static const Grid grid;
    return grid;
}

void BM_MeshSetVerticesNormalsUpload(benchmark::State& state)
{
    EnsureClassesRegistered();
    NullGfxDevice device;
    SetGfxDevice(&device);
    const Grid& grid = TheGrid();
    auto* mesh = static_cast<Mesh*>(
        CreateObjectFromClassID(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
    mesh->SetVertices(grid.positions.data(), kVertices);
    // The triangles are set once; the loop replaces only positions, and the normals are derived
    // from these indices.
    mesh->SetTrianglesChecked(grid.triangles.data(), uint32_t(grid.triangles.size()), 0);
    for (auto _ : state)
    {
        // The order matters: normals are computed from the positions just set, and the upload then
        // sends both.
        mesh->SetVertices(grid.positions.data(), kVertices);
        mesh->RecalculateNormals();
        mesh->UploadToGfxDevice();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
    // The mesh goes while its device is still the current one, and the global pointer is cleared
    // before the local device leaves scope.
    DestroySingleObject(mesh);
    SetGfxDevice(nullptr);
}
BENCHMARK(BM_MeshSetVerticesNormalsUpload)->Unit(benchmark::kMicrosecond);

void BM_PlainNormalsAndMemcpy(benchmark::State& state)
{
    struct Vertex
    {
        Vector3f position;
        Vector3f normal;
    };
    const Grid& grid = TheGrid();
    std::vector<Vertex> vertices(kVertices);
    // A second block of the same size stands for the device buffer, so the copy has a real
    // destination.
    std::vector<Vertex> uploaded(kVertices);
    const size_t triangleCount = grid.triangles.size() / 3;
    for (auto _ : state)
    {
        for (int v = 0; v < kVertices; ++v)
        {
            vertices[v].position = grid.positions[v];
            // Normals are accumulated with += below, so without this reset each iteration would
            // add to the last one's unit normals.
            vertices[v].normal = Vector3f(0, 0, 0);
        }
        for (size_t t = 0; t < triangleCount; ++t)
        {
            const int32_t* index = &grid.triangles[3 * t];
            const Vector3f p0 = vertices[index[0]].position;
            // The cross product is left unnormalised. Its length is twice the triangle's area, so
            // larger triangles weigh more in a vertex's normal.
            const Vector3f face =
                Cross(vertices[index[1]].position - p0, vertices[index[2]].position - p0);
            vertices[index[0]].normal += face;
            vertices[index[1]].normal += face;
            vertices[index[2]].normal += face;
        }
        for (Vertex& vertex : vertices)
        {
            const float squared = SqrMagnitude(vertex.normal);
            // A vertex whose face normals sum to zero keeps a zero normal instead of dividing by
            // zero.
            if (squared != 0.0f)
                vertex.normal *= 1.0f / std::sqrt(squared);
        }
        std::memcpy(uploaded.data(), vertices.data(), sizeof(Vertex) * kVertices);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_PlainNormalsAndMemcpy)->Unit(benchmark::kMicrosecond);

TAVIX_BENCHMARK_COMPARE("BM_MeshSetVerticesNormalsUpload", "BM_PlainNormalsAndMemcpy");
}  // namespace
