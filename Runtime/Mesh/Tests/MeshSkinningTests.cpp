// Deforming vertices from a skinning record: blend-shape frames and their
// fractions, and bone skinning in every layout and bone count.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshSkinning.h"

namespace
{
// A record comes from AllocateSkinningRecord and has to go back through FreeSkinningRecord, so the
// unique_ptr must carry this deleter rather than use plain delete.
struct RecordDeleter
{
    void operator()(SkinningRecord* record) const { FreeSkinningRecord(record); }
};
using RecordPointer = std::unique_ptr<SkinningRecord, RecordDeleter>;

// Three channels' worth of shapes moving vertex 0 of a position-only mesh:
// shape s by 10^s along x.
BlendShapeData ShapesOfFrames(const std::vector<std::vector<float>>& channelFrames)
{
    BlendShapeData data(kMemTempAlloc);
    for (const std::vector<float>& frames : channelFrames)
    {
        BlendShapeChannel channel;
        // Taken before this channel's shapes are added, so it is the index of its first frame:
        // three channels of one frame each get 0, 1 and 2.
        channel.frameIndex = int32_t(data.shapes.size());
        channel.frameCount = int32_t(frames.size());
        data.channels.push_back(channel);
        for (float full : frames)
        {
            // The size before the push is the index of the shape being added, which gives 1, 10,
            // 100. With distinct powers of ten, the x that comes out tells which shapes were
            // applied and by what fraction.
            const float delta = std::pow(10.0f, float(data.shapes.size()));
            data.shapes.push_back({uint32_t(data.vertices.size()), 1, false, false});
            data.vertices.push_back(
                {Vector3f(delta, 0, 0), Vector3f(0, 0, 0), Vector3f(0, 0, 0), 0});
            // Runs parallel to the shapes: entry s is the weight at which shape s applies in full.
            data.fullWeights.push_back(full);
        }
    }
    return data;
}

// Vertex 0 starts at the origin, so the x returned is the weighted sum of the shape deltas alone.
// No shape names vertex 1, which has to come through unchanged.
float DeformedX(const BlendShapeData& data, const std::vector<float>& weights)
{
    const Vector3f source[2] = {Vector3f(0, 0, 0), Vector3f(5, 5, 5)};
    Vector3f destination[2] = {};
    const int active =
        GetActiveBlendShapeCount(weights.data(), int(weights.size()), int(data.channels.size()));
    // The record's weight array is sized by the active count, and the copy below writes exactly
    // that many weights.
    RecordPointer record(AllocateSkinningRecord(0, active));
    record->source = reinterpret_cast<const uint8_t*>(source);
    record->destination = reinterpret_cast<uint8_t*>(destination);
    record->sourceStride = record->destinationStride = sizeof(Vector3f);
    record->vertexCount = 2;
    record->blendShapeCount = active;
    // The record keeps only a pointer, so the shape data has to live until the deformation is
    // done.
    record->blendShapeData = &data;
    std::copy(weights.begin(), weights.begin() + active, record->blendShapeWeights);
    DeformSkinnedVertices(*record);
    EXPECT_EQ(destination[1], source[1]);
    return destination[0].x;
}

TEST(MeshSkinning, BlendShapeFramesApplyByTheirFullWeights)
{
    struct Row
    {
        const char* what;
        std::vector<std::vector<float>> frames;
        std::vector<float> weights;
        float x;  // shape s moves by 10^s
    };
    // A weight of 75 between frames at 50 and 100 is (75 - 50) / (100 - 50) = 0.5 of the way, so
    // half of each shape applies: 0.5 + 5. Below the first frame the fraction is 25 / 50 of that
    // shape alone, and past the last one it stays at 1. Two equal full weights, or one of zero,
    // leave a span of zero that must not be divided by.
    const Row rows[] = {
        {"only the third of three channels", {{100}, {100}, {100}}, {0, 0, 50}, 50.0f},
        {"between two frames", {{50, 100}}, {75}, 0.5f + 5.0f},
        {"below the first frame", {{50, 100}}, {25}, 0.5f},
        {"one frame past its full weight", {{100}}, {150}, 1.0f},
        {"past the last of two frames", {{50, 100}}, {150}, 10.0f},
        {"two frames of one full weight", {{100, 100}}, {100}, 10.0f},
        {"a zero full weight", {{0}}, {30}, 1.0f},
        {"a weight at the epsilon", {{100}}, {0.0001f}, 0.0f},
    };
    for (const Row& row : rows)
    {
        const BlendShapeData data = ShapesOfFrames(row.frames);
        const float x = DeformedX(data, row.weights);
        EXPECT_FLOAT_EQ(x, row.x) << row.what;
        EXPECT_FALSE(std::isnan(x)) << row.what;
    }
    // The count is a length, not a tally of non-zero weights: the weight at index 2 makes it 3
    // although the two before it are zero. When the numbers of weights and channels differ, either
    // way round, it is 0 and no shape applies.
    const float weights[3] = {0, 0, 50};
    EXPECT_EQ(GetActiveBlendShapeCount(weights, 3, 3), 3);
    EXPECT_EQ(GetActiveBlendShapeCount(weights, 3, 2), 0);
    EXPECT_EQ(GetActiveBlendShapeCount(weights, 2, 3), 0);
}

// Get takes the row and then the column, so the translation fills column 3 and the uniform scale
// the diagonal.
Matrix4x4f Bone(float scale, const Vector3f& translation)
{
    Matrix4x4f m;
    m.SetIdentity();
    for (int i = 0; i < 3; ++i)
        m.Get(i, i) = scale;
    m.Get(0, 3) = translation.x;
    m.Get(1, 3) = translation.y;
    m.Get(2, 3) = translation.z;
    return m;
}

TEST(MeshSkinning, BonesBlendAllTheirTermsInEveryLayout)
{
    // Bone 0 doubles and moves by (2, 0, 0), bone 1 moves by (0, 2, 0): half
    // of each moves the origin by (1, 1, 0) and scales directions by 1.5.
    const Matrix4x4f bones[2] = {Bone(2, Vector3f(2, 0, 0)), Bone(1, Vector3f(0, 2, 0))};
    struct Row
    {
        int bonesPerVertex;
        bool normals, tangents;
        int stride;  // 12, 24, 40 packed; others carry more channels
    };
    // Stride 32: a colour and a half of a texture coordinate after the normal;
    // 44: a colour after the tangent.
    const Row rows[] = {{4, true, false, 24}, {4, true, false, 32},  {2, true, true, 40},
                        {2, true, true, 44},  {4, false, false, 12}, {4, false, true, 40},
                        {1, true, true, 40}};
    // The last two terms have zero weight and point at bone 0, so they must add nothing to the
    // result.
    const BoneInfluence four = {{0.5f, 0.5f, 0, 0}, {0, 1, 0, 0}};
    const BoneInfluence2 two = {{0.5f, 0.5f}, {0, 1}};
    // A single influence is a bare bone index with no weight: bone 1 applies in full, giving a
    // move of (0, 2, 0) and a scale of 1.
    const int32_t one = 1;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.bonesPerVertex << " bones, stride " << row.stride);
        // The source bytes run from 0x40 to at most 0x6B at stride 44, so a destination byte still
        // holding 0xCD was never written and fails the comparison at the end.
        std::vector<uint8_t> source(size_t(row.stride)), destination(size_t(row.stride), 0xCD);
        for (size_t b = 0; b < source.size(); ++b)
            source[b] = uint8_t(0x40 + b);  // the bytes of channels not deformed
        // The offsets are the same in every row, even at stride 12 where they lie past the vertex.
        // Only the hasNormals and hasTangents flags keep them from being used there.
        const int normalOffset = 12, tangentOffset = 24;
        const Vector3f position(0, 0, 0), normal(0, 0, 1);
        const float tangent[4] = {1, 0, 0, -1};
        std::memcpy(source.data(), &position, 12);
        if (row.normals)
            std::memcpy(source.data() + normalOffset, &normal, 12);
        if (row.tangents)
            std::memcpy(source.data() + tangentOffset, tangent, 16);

        RecordPointer record(AllocateSkinningRecord(2, 0));
        std::copy(bones, bones + 2, record->boneMatrices);
        record->boneCount = 2;
        record->bonesPerVertex = row.bonesPerVertex;
        // The pointer is untyped, so bonesPerVertex alone says how it is read; the two must be
        // chosen together.
        record->boneInfluences = row.bonesPerVertex == 4   ? static_cast<const void*>(&four)
                                 : row.bonesPerVertex == 2 ? static_cast<const void*>(&two)
                                                           : static_cast<const void*>(&one);
        record->source = source.data();
        record->destination = destination.data();
        record->sourceStride = record->destinationStride = row.stride;
        record->normalOffset = normalOffset;
        record->tangentOffset = tangentOffset;
        record->hasNormals = row.normals;
        record->hasTangents = row.tangents;
        record->vertexCount = 1;
        DeformSkinnedVertices(*record);

        Vector3f moved, turned;
        std::memcpy(&moved, destination.data(), 12);
        const float scale = row.bonesPerVertex == 1 ? 1.0f : 1.5f;
        EXPECT_EQ(moved, row.bonesPerVertex == 1 ? Vector3f(0, 2, 0) : Vector3f(1, 1, 0));
        if (row.normals)
        {
            std::memcpy(&turned, destination.data() + normalOffset, 12);
            EXPECT_EQ(turned, Vector3f(0, 0, scale));  // not renormalised
        }
        // Tangents are deformed only along with normals. The row with tangents but no normals is
        // covered by the byte comparison below.
        if (row.tangents && row.normals)
        {
            float got[4];
            std::memcpy(got, destination.data() + tangentOffset, 16);
            EXPECT_EQ(got[0], scale);
            // The fourth component is carried over as it was, not scaled by 1.5 like the other
            // three.
            EXPECT_EQ(got[3], -1.0f);
        }
        // Everything else, a tangent without normals included, is the source's.
        const size_t deformed = !row.normals ? 12 : !row.tangents ? 24 : 36;
        // With normals and tangents the deformed part ends at 36, not 40, because the tangent's
        // fourth float occupies bytes 36 to 39 and is copied.
        for (size_t b = deformed; b < source.size(); ++b)
            EXPECT_EQ(destination[b], source[b]) << "byte " << b;
    }
}

TEST(MeshSkinning, WithoutShapesOrBonesTheSourceIsCopied)
{
    const Vector3f source[3] = {Vector3f(1, 2, 3), Vector3f(4, 5, 6), Vector3f(7, 8, 9)};
    Vector3f destination[3] = {};
    Vector3f mapped[3] = {};
    RecordPointer record(AllocateSkinningRecord(0, 0));
    record->source = reinterpret_cast<const uint8_t*>(source);
    record->destination = reinterpret_cast<uint8_t*>(destination);
    // When set, the override receives the vertices and the destination is left alone, hence the
    // zeros expected there.
    record->outputOverride = mapped;
    record->sourceStride = record->destinationStride = 12;
    record->vertexCount = 3;
    DeformSkinnedVertices(*record);
    EXPECT_EQ(mapped[2], source[2]);
    EXPECT_EQ(destination[2], Vector3f(0, 0, 0));  // the override replaced it
}
}  // namespace
