// 65,535 vertices with positions, normals and tangents skinned by 32 bones at
// 1, 2 and 4 bones per vertex through a skinning record, beside a plain loop
// that blends the same matrices and transforms the same memory. Items are
// vertices.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshSkinning.h"

namespace
{
const int kSkinnedVertices = 65535;
const int kBones = 32;

// The layout is packed floats: position at byte 0, normal at 12, tangent at 24, 40 bytes in all.
// The offsets given to the skinning record depend on this order.
struct SkinnedVertex
{
    Vector3f position;
    Vector3f normal;
    Vector4f tangent;
};

struct SkinningInput
{
    SkinningInput() : vertices(kSkinnedVertices), output(kSkinnedVertices)
    {
        for (int b = 0; b < kBones; ++b)
        {
            Matrix4x4f m;
            m.SetIdentity();
            // Bone 0 is the identity, and each further bone turns 0.2 radians more, up to 6.2 for
            // bone 31, just short of a full turn.
            const float angle = float(b) * 0.2f;
            // These four elements form a rotation about the z axis; the third row and column stay
            // as in the identity.
            m.Get(0, 0) = std::cos(angle);
            m.Get(0, 1) = -std::sin(angle);
            m.Get(1, 0) = std::sin(angle);
            m.Get(1, 1) = std::cos(angle);
            // The fourth column holds the translation, so bone b also moves its vertices b units
            // along x.
            m.Get(0, 3) = float(b);
            bones.push_back(m);
        }
        for (int v = 0; v < kSkinnedVertices; ++v)
        {
            const float a = float(v) * 0.01f;
            vertices[v] = {Vector3f(std::sin(a), std::cos(a), a), Vector3f(0, 0, 1),
                           Vector4f(1, 0, 0, 1)};
            // Consecutive vertices start at consecutive bones, and the modulo wraps the rest:
            // vertex 31 uses bones 31, 0, 1 and 2.
            const int32_t b = v % kBones;
            // The weights of a vertex sum to 1 here and in the two-bone list, so a blend stays an
            // average of its matrices.
            four.push_back({{0.4f, 0.3f, 0.2f, 0.1f},
                            {b, (b + 1) % kBones, (b + 2) % kBones, (b + 3) % kBones}});
            two.push_back({{0.6f, 0.4f}, {b, (b + 1) % kBones}});
            // With a single bone there is no weight to store, so this list holds bare indices.
            one.push_back(b);
        }
    }
    // The three lists have different element types, hence the untyped pointer. The caller must
    // pass on the same count with it, since that is what tells a reader how to step through the
    // data. A count other than 4 or 2 gets the one-bone list.
    const void* Influences(int bonesPerVertex) const
    {
        return bonesPerVertex == 4   ? static_cast<const void*>(four.data())
               : bonesPerVertex == 2 ? static_cast<const void*>(two.data())
                                     : static_cast<const void*>(one.data());
    }
    std::vector<Matrix4x4f> bones;
    std::vector<SkinnedVertex> vertices;
    std::vector<SkinnedVertex> output;
    std::vector<BoneInfluence> four;
    std::vector<BoneInfluence2> two;
    std::vector<int32_t> one;
};

SkinningInput& TheInput()
{
    // Shared by both benchmarks and not const, because each writes its results into output. The
    // vertices themselves are only read, so every run starts from the same data.
    static SkinningInput input;
    return input;
}

void BM_DeformSkinnedVertices(benchmark::State& state)
{
    SkinningInput& input = TheInput();
    const int bonesPerVertex = int(state.range(0));
    // The record is allocated for kBones matrices, which the next line copies in; it must go back
    // through FreeSkinningRecord.
    SkinningRecord* record = AllocateSkinningRecord(kBones, 0);
    std::copy(input.bones.begin(), input.bones.end(), record->boneMatrices);
    record->boneCount = kBones;
    record->bonesPerVertex = bonesPerVertex;
    // Influences, source and destination point into the shared input, which is static and
    // therefore outlives the record.
    record->boneInfluences = input.Influences(bonesPerVertex);
    record->source = reinterpret_cast<const uint8_t*>(input.vertices.data());
    record->destination = reinterpret_cast<uint8_t*>(input.output.data());
    record->sourceStride = record->destinationStride = sizeof(SkinnedVertex);
    // Byte offsets within SkinnedVertex: 12 for the position, then 12 more for the normal. They
    // must change together with that struct.
    record->normalOffset = 12;
    record->tangentOffset = 24;
    record->hasNormals = 1;
    record->hasTangents = 1;
    record->vertexCount = kSkinnedVertices;
    for (auto _ : state)
    {
        DeformSkinnedVertices(*record);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSkinnedVertices);
    FreeSkinningRecord(record);
}
BENCHMARK(BM_DeformSkinnedVertices)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond);

// The weighted sum of a vertex's bone matrices, element by element.
template <int kBonesPerVertex>
Matrix4x4f Blend(const SkinningInput& input, int v)
{
    // A single bone has no weight, so its matrix is returned as it stands.
    if constexpr (kBonesPerVertex == 1)
        return input.bones[input.one[v]];
    else
    {
        Matrix4x4f m;
        const float* weights = kBonesPerVertex == 2 ? input.two[v].weight : input.four[v].weight;
        const int32_t* indices =
            kBonesPerVertex == 2 ? input.two[v].index : input.four[v].boneIndex;
        const float* b0 = input.bones[indices[0]].m_Data;
        const float* b1 = input.bones[indices[1]].m_Data;
        // For vertex 0 with two bones the x translation becomes 0 * 0.6 + 1 * 0.4 = 0.4.
        for (int e = 0; e < 16; ++e)
            m.m_Data[e] = b0[e] * weights[0] + b1[e] * weights[1];
        // Decided at compile time, so the two-bone version never reads indices 2 and 3, which its
        // entries lack. With four bones, vertex 0 gets an x translation of 0.3 * 1 + 0.2 * 2 + 0.1
        // * 3 = 1.0.
        if constexpr (kBonesPerVertex == 4)
        {
            const float* b2 = input.bones[indices[2]].m_Data;
            const float* b3 = input.bones[indices[3]].m_Data;
            for (int e = 0; e < 16; ++e)
                m.m_Data[e] += b2[e] * weights[2] + b3[e] * weights[3];
        }
        return m;
    }
}

template <int kBonesPerVertex>
void PlainSkinning(SkinningInput& input)
{
    for (int v = 0; v < kSkinnedVertices; ++v)
    {
        const Matrix4x4f m = Blend<kBonesPerVertex>(input, v);
        const SkinnedVertex& in = input.vertices[v];
        SkinnedVertex& out = input.output[v];
        // Positions take the point form of the product, while normals and tangents, being
        // directions, take the vector form.
        out.position = m.MultiplyPoint3(in.position);
        out.normal = m.MultiplyVector3(in.normal);
        const Vector3f tangent =
            m.MultiplyVector3(Vector3f(in.tangent.x, in.tangent.y, in.tangent.z));
        // Only x, y and z are transformed; w is carried over unchanged.
        out.tangent = Vector4f(tangent.x, tangent.y, tangent.z, in.tangent.w);
    }
}

void BM_PlainSkinningLoop(benchmark::State& state)
{
    SkinningInput& input = TheInput();
    const int bonesPerVertex = int(state.range(0));
    for (auto _ : state)
    {
        // The bone count is chosen once per pass rather than per vertex, so the inner loop carries
        // no such branch. Anything but 1 or 2 runs the four-bone version.
        if (bonesPerVertex == 1)
            PlainSkinning<1>(input);
        else if (bonesPerVertex == 2)
            PlainSkinning<2>(input);
        else
            PlainSkinning<4>(input);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSkinnedVertices);
}
BENCHMARK(BM_PlainSkinningLoop)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond);

// The suffix is the argument that the library appends to a benchmark's name, so each bone count is
// compared with its own plain loop.
TAVIX_BENCHMARK_COMPARE("BM_DeformSkinnedVertices/1", "BM_PlainSkinningLoop/1");
TAVIX_BENCHMARK_COMPARE("BM_DeformSkinnedVertices/2", "BM_PlainSkinningLoop/2");
TAVIX_BENCHMARK_COMPARE("BM_DeformSkinnedVertices/4", "BM_PlainSkinningLoop/4");
}  // namespace
