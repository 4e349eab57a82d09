// The CPU vertex writers of sprites and batching beside a plain C++ loop
// using glm that writes the same vertices into the same memory, in one run;
// the device's dynamic batching of meshes also beside the bare transform
// kernel. Items are vertices.

#define GLM_FORCE_INTRINSICS
#include <glm/glm.hpp>

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/Quaternion.h"
#include "Foundation/Math/Rotations.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/TransformVertices.h"

namespace
{
// Each group of benchmarks builds its input from fixed random seeds, so the device or kernel
// writer and the glm loop beside it work on the same matrices and vertices. Buffers, matrices and
// glm copies are prepared before the timed loop, which then overwrites the same output in each
// iteration. The sprite and mesh groups run twice, without and with normals, and are compared
// argument by argument because the vertex size differs. The dynamic batch group writes into the
// device's own vertex buffer instead of a vector.
std::vector<Matrix4x4f> RandomTransforms(int count, uint32_t seed)
{
    std::mt19937 engine(seed);
    std::uniform_real_distribution<float> d(-2.0f, 2.0f);
    std::vector<Matrix4x4f> matrices(static_cast<size_t>(count));
    for (Matrix4x4f& m : matrices)
        m.SetTRS(Vector3f(d(engine), d(engine), d(engine)),
                 EulerToQuaternion(Vector3f(d(engine), d(engine), d(engine))),
                 Vector3f(1.5f, 1.0f, 0.5f));
    return matrices;
}

// Copies the 16 floats as they lie, without transposing, so both types must store the matrix
// column by column.
glm::mat4 ToGlm(const Matrix4x4f& m)
{
    glm::mat4 g;
    std::memcpy(&g, m.m_Data, sizeof(m.m_Data));
    return g;
}

// Sprites: 2000 quads of 4 vertices (position, uv) and 6 indices, each quad
// with its own matrix, written as one dynamic batch. Argument 0: 24-byte
// vertices; 1: with normals, 36 bytes.
const int kQuads = 2000;
// Each row is x, y, z, u, v: a unit square centred on the origin in the z = 0 plane, going round
// from the lower left corner.
const float kQuad[4][5] = {
    {-0.5f, -0.5f, 0, 0, 0}, {-0.5f, 0.5f, 0, 0, 1}, {0.5f, 0.5f, 0, 1, 1}, {0.5f, -0.5f, 0, 1, 0}};
// Two triangles that share the diagonal between corners 0 and 2.
const uint16_t kQuadIndices[6] = {0, 1, 2, 2, 3, 0};
const uint32_t kColor = 0xFF8040C0u;

// A vertex is 12 bytes of position, 12 of normal if asked for, 4 of colour and 8 of uv, giving 24
// or 36. vertexSize must stay declared before vertices, because members are initialised in
// declaration order and the buffer's size is worked out from it.
struct SpriteBatch
{
    explicit SpriteBatch(bool normals)
        : vertexSize(normals ? 36 : 24), matrices(RandomTransforms(kQuads, 3)),
          vertices(size_t(kQuads) * 4 * vertexSize), indices(size_t(kQuads) * 6)
    {
    }
    size_t vertexSize;
    std::vector<Matrix4x4f> matrices;
    std::vector<uint8_t> vertices;
    std::vector<uint16_t> indices;
};

void BM_WriteSpriteVertices(benchmark::State& state)
{
    bool normals = state.range(0) != 0;
    SpriteBatch batch(normals);
    NullGfxDevice device;
    // Bit 1 is the normal's: 0x0F has it and 0x0D leaves it out.
    uint32_t mask = normals ? 0x0F : 0x0D;
    for (auto _ : state)
    {
        // Each quad gets its own slice of both buffers and the number of its first vertex. With
        // 24-byte vertices, quad 10 starts at byte 960, at index 60 and at vertex 40.
        for (int q = 0; q < kQuads; ++q)
            device.WriteSpriteVertices(batch.vertices.data() + size_t(q) * 4 * batch.vertexSize,
                                       batch.indices.data() + q * 6, mask, batch.matrices[q], kQuad,
                                       4, kQuadIndices, 6, kColor, uint32_t(q * 4));
        // Letting the pointers escape keeps the compiler from dropping writes that nothing reads.
        benchmark::DoNotOptimize(batch.vertices.data());
        benchmark::DoNotOptimize(batch.indices.data());
    }
    state.SetItemsProcessed(state.iterations() * kQuads * 4);
}
BENCHMARK(BM_WriteSpriteVertices)->Arg(0)->Arg(1);

void BM_WriteSpriteVertices_Glm(benchmark::State& state)
{
    bool normals = state.range(0) != 0;
    SpriteBatch batch(normals);
    std::vector<glm::mat4> matrices;
    // Converted ahead of the loop, so the copying isn't counted against glm.
    for (const Matrix4x4f& m : batch.matrices)
        matrices.push_back(ToGlm(m));
    for (auto _ : state)
    {
        uint8_t* out = batch.vertices.data();
        uint16_t* indices = batch.indices.data();
        for (int q = 0; q < kQuads; ++q)
        {
            const glm::mat4& m = matrices[size_t(q)];
            // The quad faces -z, and (0, 0, -1) taken through the matrix is its third column
            // negated. One value serves all four corners. It isn't normalised: with the z scale of
            // 0.5 its length is 0.5.
            glm::vec3 normal = -glm::vec3(m[2]);
            for (const float* v : kQuad)
            {
                glm::vec4 p = m * glm::vec4(v[0], v[1], v[2], 1.0f);
                // Takes x, y and z of the four-component result and leaves w behind.
                std::memcpy(out, &p, 12);
                out += 12;
                if (normals)
                {
                    std::memcpy(out, &normal, 12);
                    out += 12;
                }
                std::memcpy(out, &kColor, 4);
                // The uv are elements 3 and 4 of the row, written after the 4 colour bytes; the
                // step of 12 below covers both.
                std::memcpy(out + 4, v + 3, 8);
                out += 12;
            }
            // Raises the indices by the vertices of the quads before: quad 1 gets 4, 5, 6, 6, 7,
            // 4. The highest is 7,999, well within 16 bits.
            for (int i = 0; i < 6; ++i)
                *indices++ = uint16_t(kQuadIndices[i] + q * 4);
        }
        benchmark::DoNotOptimize(batch.vertices.data());
        benchmark::DoNotOptimize(batch.indices.data());
    }
    state.SetItemsProcessed(state.iterations() * kQuads * 4);
}
BENCHMARK(BM_WriteSpriteVertices_Glm)->Arg(0)->Arg(1);

TAVIX_BENCHMARK_COMPARE("BM_WriteSpriteVertices/0", "BM_WriteSpriteVertices_Glm/0");
TAVIX_BENCHMARK_COMPARE("BM_WriteSpriteVertices/1", "BM_WriteSpriteVertices_Glm/1");

// Batching: 64 meshes of 300 vertices (position, normal, uv: 32 bytes), each
// with its own matrix, into one packed run. Argument 0: position and uv
// (20 bytes out); 1: position, normal and uv (32 bytes out).
const int kMeshes = 64;
const int kMeshVertices = 300;
const int kMeshStride = 32;

// All 64 meshes read the same 9,600 source bytes and differ only in their matrix, while each has
// its own part of the output: 384,000 bytes in all without normals, 614,400 with them. outSize is
// declared first because the size of out depends on it.
struct MeshBatch
{
    explicit MeshBatch(bool normals)
        : outSize(normals ? 32 : 20), matrices(RandomTransforms(kMeshes, 7)),
          source(size_t(kMeshVertices) * kMeshStride),
          out(size_t(kMeshes) * kMeshVertices * outSize)
    {
        std::mt19937 engine(11);
        std::uniform_real_distribution<float> d(-10.0f, 10.0f);
        // Fills position, normal and uv alike, one float at a time. The normals are therefore not
        // unit length, which the plain matrix products here don't need.
        for (size_t i = 0; i < source.size(); i += 4)
        {
            float value = d(engine);
            std::memcpy(source.data() + i, &value, 4);
        }
    }
    size_t outSize;
    std::vector<Matrix4x4f> matrices;
    std::vector<uint8_t> source;
    std::vector<uint8_t> out;
};

void BM_TransformVerticesStrided(benchmark::State& state)
{
    bool normals = state.range(0) != 0;
    MeshBatch batch(normals);
    for (auto _ : state)
    {
        // The normal's offset in the source is 12, or -1 to leave it out. The 8 bytes at offset 24
        // are the uv, carried over unchanged. At 20 bytes per vertex, mesh 2 is written from byte
        // 12,000.
        for (int m = 0; m < kMeshes; ++m)
            TransformVerticesStrided(batch.out.data() + size_t(m) * kMeshVertices * batch.outSize,
                                     batch.matrices[size_t(m)], kMeshVertices, batch.source.data(),
                                     normals ? 12 : -1, -1, kMeshStride, batch.source.data() + 24,
                                     8, kMeshStride, 0);
        benchmark::DoNotOptimize(batch.out.data());
    }
    state.SetItemsProcessed(state.iterations() * kMeshes * kMeshVertices);
}
BENCHMARK(BM_TransformVerticesStrided)->Arg(0)->Arg(1);

void BM_TransformVerticesStrided_Glm(benchmark::State& state)
{
    bool normals = state.range(0) != 0;
    MeshBatch batch(normals);
    std::vector<glm::mat4> matrices;
    for (const Matrix4x4f& m : batch.matrices)
        matrices.push_back(ToGlm(m));
    for (auto _ : state)
    {
        uint8_t* out = batch.out.data();
        for (int m = 0; m < kMeshes; ++m)
        {
            const glm::mat4& matrix = matrices[size_t(m)];
            // The upper 3x3 part has no translation, which must not move a normal. The result is
            // not renormalised.
            glm::mat3 linear(matrix);
            const uint8_t* v = batch.source.data();
            // The source step stays 32 bytes even without normals; bytes 12 to 23 are then
            // skipped, and only the output gets shorter.
            for (int i = 0; i < kMeshVertices; ++i, v += kMeshStride)
            {
                glm::vec3 position;
                std::memcpy(&position, v, 12);
                glm::vec4 p = matrix * glm::vec4(position, 1.0f);
                std::memcpy(out, &p, 12);
                out += 12;
                if (normals)
                {
                    glm::vec3 normal;
                    std::memcpy(&normal, v + 12, 12);
                    glm::vec3 n = linear * normal;
                    std::memcpy(out, &n, 12);
                    out += 12;
                }
                std::memcpy(out, v + 24, 8);
                out += 8;
            }
        }
        benchmark::DoNotOptimize(batch.out.data());
    }
    state.SetItemsProcessed(state.iterations() * kMeshes * kMeshVertices);
}
BENCHMARK(BM_TransformVerticesStrided_Glm)->Arg(0)->Arg(1);

TAVIX_BENCHMARK_COMPARE("BM_TransformVerticesStrided/0", "BM_TransformVerticesStrided_Glm/0");
TAVIX_BENCHMARK_COMPARE("BM_TransformVerticesStrided/1", "BM_TransformVerticesStrided_Glm/1");
// Dynamic batching: 32 meshes of 300 vertices (position and normal, 24 bytes)
// and 900 indices, each with its own matrix, through the device's batch into
// its dynamic vertex buffer; beside the transform kernel and a glm loop that
// write the same vertices and offset indices into the same chunk.
const int kBatchMeshes = 32;
// The batch totals 9,600 vertices and 28,800 indices. The highest raised index is 31 × 300 + 299 =
// 9,599, so 16 bits are enough.
const int kBatchVertices = 300;
const int kBatchIndices = 900;

// The input shared by the three dynamic batching benchmarks. source.data points into this object's
// own vertices, so a copied batch would still read the original's vector, and vertices must not be
// resized after construction.
struct DynamicBatch
{
    DynamicBatch() : matrices(RandomTransforms(kBatchMeshes, 5)), vertices(kBatchVertices * 6)
    {
        std::mt19937 engine(13);
        std::uniform_real_distribution<float> d(-1.0f, 1.0f);
        for (float& f : vertices)
            f = d(engine);
        // Steps through the vertices out of order: 0, 7, 14, and so on, wrapping to 1 at i = 43.
        // As 7 and 300 share no factor, the 900 indices name each vertex exactly three times.
        for (int i = 0; i < kBatchIndices; ++i)
            indices.push_back(uint16_t((i * 7) % kBatchVertices));
        source.data = reinterpret_cast<const uint8_t*>(vertices.data());
        // Both channels lie in stream 0, the position at byte 0 and the normal at byte 12, each
        // three floats, which makes the stride of 24.
        source.channels.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
        source.channels.channels[kShaderChannelNormal] = {0, 12, kChannelFormatFloat, 3};
        source.streamStrides[0] = 24;
    }
    // Asks for room for the whole batch at once, with mask 0x3 for position and normal. False
    // means no batch was begun, so no mesh may be added.
    bool Begin(NullGfxDevice& device)
    {
        return device.BeginDynamicBatching(&channels, 0x3, 24, nullptr,
                                           kBatchMeshes * kBatchVertices,
                                           kBatchMeshes * kBatchIndices, kPrimitiveTriangles);
    }
    // Mesh m's indices, raised by the vertices before it.
    uint16_t* WriteIndices(uint16_t* out, int m) const
    {
        // Mesh 2 has an offset of 600, so its index 7 becomes 607. The returned pointer is where
        // the next mesh's indices go.
        uint16_t offset = uint16_t(m * kBatchVertices);
        for (uint16_t index : indices)
            *out++ = uint16_t(index + offset);
        return out;
    }
    std::vector<Matrix4x4f> matrices;
    std::vector<float> vertices;
    std::vector<uint16_t> indices;
    BatchVertexSource source;
    ChannelAssigns channels;
};

void BM_DynamicBatchMesh(benchmark::State& state)
{
    DynamicBatch batch;
    NullGfxDevice device;
    for (auto _ : state)
    {
        if (!batch.Begin(device))
        {
            // SkipWithError only records the failure; the loop has to be left by hand.
            state.SkipWithError("no chunk");
            break;
        }
        // Each mesh passes the same index list, numbered from 0, whereas the two loops below raise
        // it themselves through WriteIndices.
        for (int m = 0; m < kBatchMeshes; ++m)
            device.DynamicBatchMesh(batch.matrices[size_t(m)], batch.source, 0, kBatchVertices,
                                    batch.indices.data(), kBatchIndices, 0);
        // Ends the batch within the iteration, so the next Begin starts a new one. The cost of
        // both calls is part of the timing.
        device.EndDynamicBatching(0);
    }
    state.SetItemsProcessed(state.iterations() * kBatchMeshes * kBatchVertices);
}
BENCHMARK(BM_DynamicBatchMesh);

// The chunk of the device's dynamic vertex buffer that a batch writes.
struct BatchChunk
{
    // Reserves as much as DynamicBatch::Begin asks for, but once, ahead of the timed loop. The
    // memory belongs to the device, so the device must outlive the use of these pointers.
    explicit BatchChunk(NullGfxDevice& device)
    {
        device.GetDynamicVBO().ReserveChunk(24, kBatchMeshes * kBatchVertices,
                                            kBatchMeshes * kBatchIndices, kPrimitiveTriangles,
                                            &vertices, &indices);
    }
    void* vertices = nullptr;
    void* indices = nullptr;
};

void BM_DynamicBatchMesh_Kernel(benchmark::State& state)
{
    DynamicBatch batch;
    NullGfxDevice device;
    BatchChunk chunk(device);
    for (auto _ : state)
    {
        // Both write positions go back to the start of the chunk, so each iteration overwrites the
        // last.
        auto* out = static_cast<uint8_t*>(chunk.vertices);
        auto* indexOut = static_cast<uint16_t*>(chunk.indices);
        for (int m = 0; m < kBatchMeshes; ++m)
        {
            indexOut = batch.WriteIndices(indexOut, m);
            // Position at 0 and normal at 12 are the whole 24-byte vertex, so there is no block of
            // other data to carry over: its pointer, size and stride are empty.
            TransformVerticesStrided(out, batch.matrices[size_t(m)], kBatchVertices,
                                     batch.source.data, 12, -1, 24, nullptr, 0, 0, 0);
            out += kBatchVertices * 24;
        }
        benchmark::DoNotOptimize(chunk.vertices);
        benchmark::DoNotOptimize(chunk.indices);
    }
    state.SetItemsProcessed(state.iterations() * kBatchMeshes * kBatchVertices);
}
BENCHMARK(BM_DynamicBatchMesh_Kernel);

void BM_DynamicBatchMesh_Glm(benchmark::State& state)
{
    DynamicBatch batch;
    NullGfxDevice device;
    BatchChunk chunk(device);
    std::vector<glm::mat4> matrices;
    for (const Matrix4x4f& m : batch.matrices)
        matrices.push_back(ToGlm(m));
    for (auto _ : state)
    {
        auto* out = static_cast<uint8_t*>(chunk.vertices);
        auto* indexOut = static_cast<uint16_t*>(chunk.indices);
        for (int m = 0; m < kBatchMeshes; ++m)
        {
            indexOut = batch.WriteIndices(indexOut, m);
            const glm::mat4& matrix = matrices[size_t(m)];
            // Normals take the 3x3 part alone, as in the strided glm loop, so translation doesn't
            // reach them.
            glm::mat3 linear(matrix);
            const float* v = batch.vertices.data();
            // Six floats are one 24-byte vertex, so source and output advance by the same amount.
            for (int i = 0; i < kBatchVertices; ++i, v += 6)
            {
                glm::vec4 p = matrix * glm::vec4(v[0], v[1], v[2], 1.0f);
                glm::vec3 n = linear * glm::vec3(v[3], v[4], v[5]);
                std::memcpy(out, &p, 12);
                std::memcpy(out + 12, &n, 12);
                out += 24;
            }
        }
        benchmark::DoNotOptimize(chunk.vertices);
        benchmark::DoNotOptimize(chunk.indices);
    }
    state.SetItemsProcessed(state.iterations() * kBatchMeshes * kBatchVertices);
}
BENCHMARK(BM_DynamicBatchMesh_Glm);

// Beside the kernel, the difference is what the device's batch adds around the transform; beside
// glm, it is the whole path against a plain loop.
TAVIX_BENCHMARK_COMPARE("BM_DynamicBatchMesh", "BM_DynamicBatchMesh_Kernel");
TAVIX_BENCHMARK_COMPARE("BM_DynamicBatchMesh", "BM_DynamicBatchMesh_Glm");
}  // namespace
