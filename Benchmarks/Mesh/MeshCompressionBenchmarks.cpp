// A 65,535-vertex mesh with positions, normals, two texture-coordinate sets
// and colours rebuilt from its level-2 compressed form, beside the native
// read of the same mesh stored uncompressed, whose vertex block, indices and
// arrays are block copies. Items are vertices.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/Core/BenchmarkClasses.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Mesh/CompressedMesh.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/ObjectStreams.h"
#include "Runtime/Serialize/StreamedBinaryRead.h"

namespace
{
const int kGridColumns = 255;
const int kGridRows = 257;
const int kGridVertices = kGridColumns * kGridRows;

Mesh* NewMesh()
{
    // The mesh starts without geometry and belongs to the caller, which must end it with
    // DestroySingleObject.
    return static_cast<Mesh*>(
        CreateObjectFromClassID(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
}

// A waved grid with every channel the compressed form packs but tangents.
Mesh* NewGridMesh()
{
    std::vector<Vector3f> positions, normals;
    std::vector<Vector2f> uv0, uv1;
    std::vector<ColorRGBA32> colors;
    std::vector<int32_t> triangles;
    for (int r = 0; r < kGridRows; ++r)
        for (int c = 0; c < kGridColumns; ++c)
        {
            // The sine stays within -1 and 1 and serves both as the height and as the source of
            // the blue channel.
            const float wave = std::sin(float(c + r) * 0.1f);
            positions.push_back(Vector3f(float(c), wave, float(r)));
            const Vector3f n(-0.1f * std::cos(float(c + r) * 0.1f), 1.0f, 0.0f);
            // The y component is 1 before scaling, so the length is at least 1 and the division
            // cannot meet zero.
            normals.push_back(n / Magnitude(n));
            uv0.push_back(Vector2f(float(c) / kGridColumns, float(r) / kGridRows));
            // The second set repeats every 16 vertices in steps of 1/16, from 0 to 15/16, whereas
            // the first rises once across the whole grid.
            uv1.push_back(Vector2f(float(c % 16) / 16, float(r % 16) / 16));
            // wave * 100 + 128 lies between 28 and 228 and so fits a byte. The column ends at 254,
            // but the row reaches 256, which wraps to 0 in the last row.
            colors.push_back(ColorRGBA32(uint8_t(c), uint8_t(r), uint8_t(wave * 100 + 128), 255));
        }
    for (int r = 0; r + 1 < kGridRows; ++r)
        for (int c = 0; c + 1 < kGridColumns; ++c)
        {
            // Corners of one cell: a and b on this row, d and e below them on the next. The two
            // triangles share the edge b-d.
            const int32_t a = r * kGridColumns + c, b = a + 1, d = a + kGridColumns, e = d + 1;
            for (int32_t index : {a, d, b, b, d, e})
                triangles.push_back(index);
        }
    Mesh* mesh = NewMesh();
    mesh->SetVertices(positions.data(), kGridVertices);
    mesh->SetNormals(normals.data(), kGridVertices);
    mesh->SetUVChannel(0, uv0.data(), kGridVertices);
    mesh->SetUVChannel(1, uv1.data(), kGridVertices);
    mesh->SetColors32(colors.data(), kGridVertices);
    mesh->SetTrianglesChecked(triangles.data(), uint32_t(triangles.size()), 0);
    return mesh;
}

void BM_CompressedMeshDecompressLevel2(benchmark::State& state)
{
    EnsureClassesRegistered();
    NullGfxDevice device;
    SetGfxDevice(&device);
    Mesh* source = NewGridMesh();
    CompressedMesh compressed;
    // Compression happens once, outside the timing. The source mesh is then destroyed, so the loop
    // works from the compressed data alone.
    compressed.Compress(*source, GetMeshCompressionBitSizes(2));
    DestroySingleObject(source);
    // One target serves all iterations, so from the second one on the mesh being filled already
    // holds the previous result.
    Mesh* target = NewMesh();
    for (auto _ : state)
    {
        // A refused mesh marks the run as failed, so that the time of an early return is not
        // reported as a decompression time.
        if (!compressed.Decompress(*target))
            state.SkipWithError("the compressed mesh was refused");
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kGridVertices);
    DestroySingleObject(target);
    SetGfxDevice(nullptr);
}
BENCHMARK(BM_CompressedMeshDecompressLevel2)->Unit(benchmark::kMicrosecond);

void BM_UncompressedMeshNativeRead(benchmark::State& state)
{
    EnsureClassesRegistered();
    NullGfxDevice device;
    SetGfxDevice(&device);
    Mesh* source = NewGridMesh();
    // The stored form in one block, as a file's cache holds it.
    std::vector<uint8_t> block = WriteObjectToBytes(*source);
    // The length is taken before the padding is added, because both the read range and the check
    // after it count only the stored bytes.
    const size_t size = block.size();
    // Four spare bytes follow the stored data. Resizing may move the buffer, so its address is
    // taken only afterwards.
    block.resize(size + 4);
    DestroySingleObject(source);
    uint8_t* blocks[] = {block.data()};
    // The cache sees a single block whose size includes the padding, so the whole object lies in
    // block 0 and no read crosses into another block.
    MemoryCacherReadBlocks cache(blocks, int(size), block.size());
    Mesh* target = NewMesh();
    for (auto _ : state)
    {
        // Each iteration needs a new transfer, with its reader set back to offset 0, since the
        // previous one has consumed the data.
        BinaryReadTransfer transfer(kNoTransferOptions, kMemBaseObject);
        transfer.GetCachedReader().InitRead(cache, 0, size);
        target->VirtualTransfer(transfer);
        // The end position must equal the stored length. Any other value means the mesh read too
        // little or too much, and its time would not be comparable.
        if (transfer.GetCachedReader().EndRead() != size)
            state.SkipWithError("the stored mesh did not read whole");
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kGridVertices);
    // As in the other benchmark, the mesh is destroyed before the device is withdrawn.
    DestroySingleObject(target);
    SetGfxDevice(nullptr);
}
BENCHMARK(BM_UncompressedMeshNativeRead)->Unit(benchmark::kMicrosecond);

TAVIX_BENCHMARK_COMPARE("BM_CompressedMeshDecompressLevel2", "BM_UncompressedMeshNativeRead");
}  // namespace
