// The forms of a mesh's bone weights, their device buffers, the bone-index
// check and the per-bone bounds.

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "Runtime/Mesh/Tests/MeshTestSupport.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
using MeshSkinData = MeshTest;

constexpr char kIndexMessage[] = "Bone influences index is not within the number of bones.";

Matrix4x4f Shift(float x)
{
    Matrix4x4f m;
    m.SetIdentity();
    // Row 0, column 3 holds the x translation.
    m.Get(0, 3) = x;
    return m;
}

// One vertex per influence at (i, 0, 0), and bones bind poses shifting x by 10 × bone.
void MakeSkin(Mesh& mesh, const std::vector<BoneInfluence>& skin, int bones)
{
    std::vector<Vector3f> positions;
    for (size_t i = 0; i < skin.size(); ++i)
        positions.push_back(Vector3f(float(i), 0, 0));
    mesh.SetVertices(positions.data(), uint32_t(positions.size()));
    mesh.SetBoneWeights(skin.data(), uint32_t(skin.size()));
    std::vector<Matrix4x4f> poses;
    // Four bones shift by 0, 10, 20 and 30, so the x of a box tells which bone's space it is in.
    for (int b = 0; b < bones; ++b)
        poses.push_back(Shift(10.0f * float(b)));
    mesh.SetBindposes(poses.data(), uint32_t(poses.size()));
}

// Minimum at +infinity and maximum at -infinity is a box no point was added to. Only x is looked
// at.
bool IsEmpty(const MinMaxAABB& box)
{
    return box.m_Min.x == std::numeric_limits<float>::infinity() &&
           box.m_Max.x == -std::numeric_limits<float>::infinity();
}

TEST_F(MeshSkinData, EachBindPoseGetsTheBoxOfTheVerticesItWeights)
{
    Mesh& mesh = *NewMesh();
    MakeSkin(mesh,
             {{{1, 0, 0, 0}, {0, 0, 0, 0}},
              {{0.5f, 0.5f, 0, 0}, {1, 2, 0, 0}},
              {{1, 0, 0, 0}, {2, 99, 0, 0}},
              {{1, 0, 0, 0}, {0, 0, 0, 0}}},
             4);
    // The weight-0 slot naming bone 99 fails the check, but not the bounds of 100 bones.
    EXPECT_FALSE(mesh.BoneIndicesInRange(4));
    // 100 is the smallest bone count that takes in index 99.
    EXPECT_TRUE(mesh.BoneIndicesInRange(100));

    // The same skin with 99 replaced by 3. Bone 3 is now a valid index but is named only with
    // weight 0, so its box must stay empty.
    std::vector<BoneInfluence> skin = {{{1, 0, 0, 0}, {0, 0, 0, 0}},
                                       {{0.5f, 0.5f, 0, 0}, {1, 2, 0, 0}},
                                       {{1, 0, 0, 0}, {2, 3, 0, 0}},
                                       {{1, 0, 0, 0}, {0, 0, 0, 0}}};
    Mesh& skinned = *NewMesh();
    MakeSkin(skinned, skin, 4);
    const dynamic_array<MinMaxAABB>& boxes = skinned.GetCachedBonesBounds();
    ASSERT_EQ(boxes.size(), 4u);
    // Bone 0: vertices 0 and 3 (x 0 and 3); bone 1: vertex 1 shifted by 10;
    // bone 2: vertices 1 and 2 shifted by 20; bone 3 weights nothing.
    EXPECT_EQ(boxes[0].m_Min, Vector3f(0, 0, 0));
    EXPECT_EQ(boxes[0].m_Max, Vector3f(3, 0, 0));
    EXPECT_EQ(boxes[1].m_Min, Vector3f(11, 0, 0));
    EXPECT_EQ(boxes[1].m_Max, Vector3f(11, 0, 0));
    // Vertex 1 at 1 + 20 and vertex 2 at 2 + 20. Vertex 1 counts for both of its bones, and its
    // weight of 0.5 does not scale its position.
    EXPECT_EQ(boxes[2].m_Min, Vector3f(21, 0, 0));
    EXPECT_EQ(boxes[2].m_Max, Vector3f(22, 0, 0));
    EXPECT_TRUE(IsEmpty(boxes[3]));

    // Computed once; new vertices drop them.
    EXPECT_EQ(skinned.GetCachedBonesBounds().data(), boxes.data());
    // With all four vertices at x 5, bone 0's minimum has to move from 0 to 5; an old box would
    // show at once.
    std::vector<Vector3f> moved(4, Vector3f(5, 0, 0));
    skinned.SetVertices(moved.data(), 4);
    const dynamic_array<MinMaxAABB>& again = skinned.GetCachedBonesBounds();
    ASSERT_EQ(again.size(), 4u);
    EXPECT_EQ(again[0].m_Min, Vector3f(5, 0, 0));
}

TEST_F(MeshSkinData, IndicesOutsideTheBindPosesGiveTheMessageAndNoBoxes)
{
    Mesh& mesh = *NewMesh();
    // Index 3 is the first one outside three bind poses. Its weight is 0, which does not excuse
    // it.
    MakeSkin(mesh, {{{1, 0, 0, 0}, {0, 1, 2, 3}}}, 3);
    TestLog::ExpectError(kIndexMessage);
    EXPECT_TRUE(mesh.GetCachedBonesBounds().empty());
    // The message is expected a second time because a failed attempt is not remembered: each call
    // checks again.
    TestLog::ExpectError(kIndexMessage);
    EXPECT_TRUE(mesh.GetCachedBonesBounds().empty());

    Mesh& negative = *NewMesh();
    MakeSkin(negative, {{{1, 0, 0, 0}, {0, -1, 0, 0}}}, 3);
    EXPECT_FALSE(negative.BoneIndicesInRange(3));
    // A negative index is out of range for any number of bones.
    EXPECT_FALSE(negative.BoneIndicesInRange(1000));
}

TEST_F(MeshSkinData, BlendShapesGrowTheBoxesByTheirCorners)
{
    Mesh& mesh = *NewMesh();
    MakeSkin(mesh, {{{1, 0, 0, 0}, {0, 0, 0, 0}}, {{1, 0, 0, 0}, {1, 0, 0, 0}}}, 2);
    // Added before the bounds are first asked for, so they are computed with the blend shape in
    // place.
    mesh.GetBlendShapeData().vertices.push_back(
        {Vector3f(0, 2, -1), Vector3f(0, 0, 0), Vector3f(0, 0, 0), 1});
    const dynamic_array<MinMaxAABB>& boxes = mesh.GetCachedBonesBounds();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].m_Min, Vector3f(0, 0, 0));
    // Vertex 1 lies at x 1 + 10 = 11 in bone 1's space. The offset (0, 2, -1) takes it to (11, 2,
    // -1), and the box holds both ends. Vertex 0 has no offset, so bone 0's minimum stays at the
    // origin.
    EXPECT_EQ(boxes[1].m_Min, Vector3f(11, 0, -1));
    EXPECT_EQ(boxes[1].m_Max, Vector3f(11, 2, 0));
}

TEST_F(MeshSkinData, TheTwoAndOneBoneFormsComeFromTheFirstBones)
{
    Mesh& mesh = *NewMesh();
    MakeSkin(mesh, {{{0.6f, 0.2f, 0.2f, 0}, {5, 6, 7, 0}}, {{0, 0, 1, 0}, {1, 2, 3, 0}}}, 8);
    const BoneInfluence2* two = static_cast<const BoneInfluence2*>(mesh.GetBoneWeights(2));
    ASSERT_NE(two, nullptr);
    // The first two weights are scaled to add up to 1: 0.6 / 0.8 and 0.2 / 0.8. The third is
    // dropped.
    EXPECT_FLOAT_EQ(two[0].weight[0], 0.75f);
    EXPECT_FLOAT_EQ(two[0].weight[1], 0.25f);
    EXPECT_EQ(two[0].index[1], 6);
    // First two weights 0: the first bone takes all of it instead of NaN.
    EXPECT_EQ(two[1].weight[0], 1.0f);
    EXPECT_EQ(two[1].weight[1], 0.0f);
    const int32_t* one = static_cast<const int32_t*>(mesh.GetBoneWeights(1));
    ASSERT_NE(one, nullptr);
    // The one-bone form takes the index in the first slot, even though this vertex has all its
    // weight in the third.
    EXPECT_EQ(one[1], 1);
    // The four-bone form is the stored skin itself, not a copy. Three bones is not a form and
    // gives null.
    EXPECT_EQ(mesh.GetBoneWeights(4), mesh.GetSharedMeshData().skin.data());
    EXPECT_EQ(mesh.GetBoneWeights(3), nullptr);

    Mesh& plain = *NewMesh();
    plain.SetVertices(kQuadVertices, 4);
    // A mesh without bone weights gives null here, not an empty array.
    EXPECT_EQ(plain.GetBoneWeights(4), nullptr);
    EXPECT_EQ(plain.GetBoneWeights(2), nullptr);
}

TEST_F(MeshSkinData, BoneWeightBuffersAreMadeOnceWithTheirFormsBytes)
{
    Mesh& mesh = *NewMesh();
    MakeSkin(
        mesh,
        {{{1, 0, 0, 0}, {0, 0, 0, 0}}, {{1, 0, 0, 0}, {0, 0, 0, 0}}, {{1, 0, 0, 0}, {0, 0, 0, 0}}},
        1);
    const int32_t triangle[] = {0, 1, 2};
    ASSERT_TRUE(mesh.SetTrianglesChecked(triangle, 3, 0));
    // Uploaded first, and the record is cleared in the loop, so the mesh's own buffer updates are
    // not counted.
    mesh.UploadToGfxDevice();
    struct Row
    {
        int bones;
        int bytesPerVertex;
    };
    // Four floats and four indices take 32 bytes, two of each take 16, and the one-bone form is a
    // single 32-bit index. For three vertices the updates are 96, 48 and 12 bytes.
    for (const Row& row : {Row{4, 32}, Row{2, 16}, Row{1, 4}})
    {
        m_Device.ClearCalls();
        VertexBuffer* buffer = mesh.GetBoneWeightsBuffer(row.bones);
        ASSERT_NE(buffer, nullptr);
        const auto updates = m_Device.GetCalls("UpdateVertexBuffer");
        ASSERT_EQ(updates.size(), 1u) << row.bones;
        // The separators around the size keep 12 from matching inside a longer number.
        EXPECT_NE(std::string(updates[0].c_str())
                      .find(", 0, 0, " + std::to_string(3 * row.bytesPerVertex) + ","),
                  std::string::npos)
            << updates[0].c_str();
        m_Device.ClearCalls();
        // The second request has to return the same buffer without another update.
        EXPECT_EQ(mesh.GetBoneWeightsBuffer(row.bones), buffer);
        EXPECT_TRUE(m_Device.GetCalls("UpdateVertexBuffer").empty());
    }
    EXPECT_EQ(mesh.GetBoneWeightsBuffer(3), nullptr);
}
}  // namespace
