// Compressing meshes at each level, rebuilding them, refusing vectors that do
// not describe one mesh, and the compressed mesh's stored form.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Mesh/CompressedMesh.h"
#include "Runtime/Mesh/Tests/MeshTestSupport.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Testing/MemoryLimit.h"

namespace
{
using CompressedMeshTest = MeshTest;

std::vector<uint32_t> Unpacked(const PackedBitVector& vector)
{
    // The array is sized first because UnpackInts gets a bare pointer and no length.
    std::vector<uint32_t> values(vector.GetItemCount());
    vector.UnpackInts(values.data());
    return values;
}

void MakeSkinned(Mesh& mesh, const std::vector<BoneInfluence>& skin)
{
    // The positions set the vertex count that the weights must match; their values do not matter
    // to the skinning tests.
    std::vector<Vector3f> positions(skin.size(), Vector3f(0, 0, 0));
    mesh.SetVertices(positions.data(), uint32_t(positions.size()));
    mesh.SetBoneWeights(skin.data(), uint32_t(skin.size()));
}

TEST_F(CompressedMeshTest, FloatsPackToCodesOverTheirRange)
{
    PackedBitVector vector(PackedBitVector::kFloatForm);
    const float values[3] = {0.0f, 0.5f, 1.0f};
    // The values are read as one float every 4 bytes, three times. With 8 bits the range 0 to 1
    // maps to 0 to 255, and 0.5 lands on 127.5, which is expected to round up to 128.
    vector.PackFloats(values, 1, 4, 3, 8, false);
    ASSERT_EQ(vector.GetBitSize(), 8);
    EXPECT_EQ(std::vector<uint8_t>(vector.GetData().begin(), vector.GetData().end()),
              (std::vector<uint8_t>{0, 128, 255}));
}

TEST_F(CompressedMeshTest, TextureCoordinateBitsFollowTheirRange)
{
    struct Row
    {
        float range;
        int bits;
    };
    // The bit size grows with the range so that the step stays about the same: 4 / 2^18 and 0.25 /
    // 2^14 are both 1 / 65536.
    for (const Row& row : {Row{4.0f, 18}, Row{0.25f, 14}})
    {
        Mesh& mesh = *NewMesh();
        mesh.SetVertices(kQuadVertices, 4);
        // A single non-zero coordinate makes the range of all packed values exactly row.range.
        const Vector2f uv[4] = {{0, 0}, {row.range, 0}, {0, 0}, {0, 0}};
        mesh.SetUVChannel(0, uv, 4);
        CompressedMesh compressed;
        compressed.Compress(mesh, GetMeshCompressionBitSizes(1));
        EXPECT_EQ(compressed.m_UV.GetBitSize(), row.bits) << row.range;
        EXPECT_EQ(compressed.m_UVInfo, 0x5u);
    }
}

TEST_F(CompressedMeshTest, WeightsPackAsFiveBitCodesThatSumTo31)
{
    struct Row
    {
        BoneInfluence influence;
        std::vector<uint32_t> codes;
        std::vector<uint32_t> bones;
        float unpacked[4];
    };
    // Codes are stored until they reach 31 or three are written. Weights 0.4, 0.3, 0.2 give 12, 9
    // and 6; the fourth is not stored but implied as 31 - 27 = 4, though its bone index is. A full
    // first weight stores the one code 31 and one bone. Two halves would be 15.5 each and come out
    // as 15 and 16, so that the sum holds.
    const Row rows[] = {
        {{{0.5f, 0.5f, 0.0f, 0.0f}, {3, 4, 0, 0}}, {15, 16}, {3, 4}, {15 / 31.f, 16 / 31.f, 0, 0}},
        {{{0.4f, 0.3f, 0.2f, 0.1f}, {1, 2, 3, 4}},
         {12, 9, 6},
         {1, 2, 3, 4},
         {12 / 31.f, 9 / 31.f, 6 / 31.f, 4 / 31.f}},
        {{{1.0f, 0.0f, 0.0f, 0.0f}, {7, 0, 0, 0}}, {31}, {7}, {1, 0, 0, 0}},
    };
    for (const Row& row : rows)
    {
        Mesh& mesh = *NewMesh();
        MakeSkinned(mesh, {row.influence});
        CompressedMesh compressed;
        compressed.Compress(mesh, GetMeshCompressionBitSizes(2));
        EXPECT_EQ(Unpacked(compressed.m_Weights), row.codes);
        EXPECT_EQ(Unpacked(compressed.m_BoneIndices), row.bones);

        Mesh& back = *NewMesh();
        ASSERT_TRUE(compressed.Decompress(back));
        ASSERT_TRUE(back.HasBoneWeights());
        const BoneInfluence& got = back.GetSharedMeshData().skin[0];
        for (int k = 0; k < 4; ++k)
        {
            // Each weight comes back as its code over 31, so 0.5 returns as 15 / 31 or 16 / 31 and
            // not as the value that was set.
            EXPECT_FLOAT_EQ(got.weight[k], row.unpacked[k]) << k;
            // Slots with no stored bone must come back as bone 0, not as leftover data.
            EXPECT_EQ(got.boneIndex[k], k < int(row.bones.size()) ? int(row.bones[k]) : 0) << k;
        }
    }
}

TEST_F(CompressedMeshTest, ANormalOutsideTheUnitCircleIsRenormalised)
{
    Mesh& mesh = *NewMesh();
    mesh.SetVertices(kQuadVertices, 1);
    // The squares of x and y sum to 1.28, which leaves nothing for z. Dividing by the square root
    // of 1.28, about 1.1314, turns 0.8 into the expected 0.7071.
    const Vector3f normal(0.8f, 0.8f, 0.0f);
    mesh.SetNormals(&normal, 1);
    CompressedMesh compressed;
    compressed.Compress(mesh, GetMeshCompressionBitSizes(1));
    Mesh& back = *NewMesh();
    ASSERT_TRUE(compressed.Decompress(back));
    Vector3f got;
    std::vector<float> view(3);
    StrideIterator<Vector3f> normals =
        back.GetChannelIterator<Vector3f>(kShaderChannelNormal, kChannelFormatFloat, 3);
    ASSERT_FALSE(normals.IsNull());
    got = normals[0];
    EXPECT_NEAR(got.x, 0.7071f, 1e-4);
    EXPECT_NEAR(got.y, 0.7071f, 1e-4);
    EXPECT_EQ(std::fabs(got.z), 0.0f);
}

TEST_F(CompressedMeshTest, ColoursStayBytesInsideTheUnitRangeAndBecomeFloatsOutside)
{
    // One component at 1.5 is enough to switch the format of the whole channel, for both vertices.
    for (float red : {0.5f, 1.5f})
    {
        Mesh& mesh = *NewMesh();
        mesh.SetVertices(kQuadVertices, 2);
        const ColorRGBA colors[2] = {{red, 0, 0, 1}, {0, 1, 0, 1}};
        mesh.SetColors(colors, 2);
        CompressedMesh compressed;
        compressed.Compress(mesh, GetMeshCompressionBitSizes(1));
        Mesh& back = *NewMesh();
        ASSERT_TRUE(compressed.Decompress(back));
        const ChannelInfo& info = back.GetVertexData().GetChannel(kShaderChannelColor);
        EXPECT_EQ(info.format, red > 1 ? kChannelFormatFloat : kChannelFormatColor) << red;
        ColorRGBA got[2];
        back.GetColors(got);
        // The tolerance follows the range being coded: colours up to 1.5 are allowed an error 1.5
        // times as large as colours up to 1.
        EXPECT_NEAR(got[0].r, red, red > 1 ? 1.5 / 255 : 1.0 / 255) << red;
    }
}

TEST_F(CompressedMeshTest, ARoundTripStaysWithinOneStepAtEveryLevel)
{
    const uint32_t n = 50;
    std::vector<Vector3f> positions, normals;
    std::vector<Vector4f> tangents;
    std::vector<Vector2f> uv;
    std::vector<ColorRGBA> colors;
    std::vector<int32_t> triangles;
    for (uint32_t v = 0; v < n; ++v)
    {
        const float a = float(v) * 0.37f;
        positions.push_back(Vector3f(std::sin(a) * 3, std::cos(a * 1.3f), float(v) * 0.1f));
        // The normals have unit length, as 0.6 squared plus 0.8 squared is 1, so none needs
        // renormalising and the step bound below applies to x and y. The sign of z alternates
        // because it has to survive on its own.
        normals.push_back(Vector3f(std::cos(a) * 0.6f, std::sin(a) * 0.6f, v % 2 ? 0.8f : -0.8f));
        // The tangents have unit length too, and w is -1 at every third vertex, so both handedness
        // values occur with both normal signs.
        tangents.push_back(Vector4f(0.0f, std::cos(a), std::sin(a), v % 3 ? 1.0f : -1.0f));
        uv.push_back(Vector2f(std::fmod(a, 1.0f), float(v) / n));
        colors.push_back(ColorRGBA(float(v) / n, 0.5f, 1.0f - float(v) / n, 1.0f));
        // Each vertex but the last two starts a triangle, which makes 48 triangles and 144
        // indices.
        if (v + 2 < n)
            triangles.insert(triangles.end(), {int32_t(v), int32_t(v + 1), int32_t(v + 2)});
    }
    Mesh& mesh = *NewMesh();
    mesh.SetVertices(positions.data(), n);
    mesh.SetNormals(normals.data(), n);
    mesh.SetTangents(tangents.data(), n);
    mesh.SetUVChannel(0, uv.data(), n);
    mesh.SetColors(colors.data(), n);
    ASSERT_TRUE(mesh.SetTrianglesChecked(triangles.data(), uint32_t(triangles.size()), 0));

    for (int level = 1; level <= 3; ++level)
    {
        // Each level compresses the same source into a fresh mesh, so errors do not add up from
        // one level to the next.
        const MeshCompressionBitSizes bits = GetMeshCompressionBitSizes(level);
        CompressedMesh compressed;
        compressed.Compress(mesh, bits);
        EXPECT_TRUE(compressed.IsConsistent());
        Mesh& back = *NewMesh();
        ASSERT_TRUE(compressed.Decompress(back));
        ASSERT_EQ(back.GetVertexCount(), n);
        EXPECT_EQ(back.GetChannelMask(), mesh.GetChannelMask());
        const dynamic_array<uint8_t>& indexBytes = back.GetSharedMeshData().indexBuffer;
        // Indices come back as 16-bit values, two bytes each, so 144 indices take 288 bytes.
        ASSERT_EQ(indexBytes.size(), triangles.size() * 2);
        const uint16_t* got = reinterpret_cast<const uint16_t*>(indexBytes.data());
        // Indices must match exactly at every level; only the float channels may lose precision.
        EXPECT_TRUE(std::equal(triangles.begin(), triangles.end(), got)) << level;

        std::vector<Vector3f> p(n);
        back.ExtractVertexArray(p.data());
        // A code of b bits has 2^b - 1 steps between its lowest and highest value. All three axes
        // share one range, so the widest spread sets the step for each of them.
        const float positionStep =
            compressed.m_Vertices.GetRange() / float((1 << bits.vertices) - 1);
        // Direction components run from -1 to 1, hence a range of 2.
        const float directionStep = 2.0f / float((1 << bits.normals) - 1);
        std::vector<ColorRGBA> c(n);
        back.GetColors(c.data());
        std::vector<float> uvBack(2 * n);
        back.CopyUVChannelAsFloats(0, uvBack.data(), 2);
        StrideIterator<Vector3f> normalsBack =
            back.GetChannelIterator<Vector3f>(kShaderChannelNormal, kChannelFormatFloat, 3);
        StrideIterator<Vector4f> tangentsBack =
            back.GetChannelIterator<Vector4f>(kShaderChannelTangent, kChannelFormatFloat, 4);
        // The bit size is read from the compressed mesh instead of the level's table because it
        // also depends on the range of the coordinates.
        const float uvStep =
            compressed.m_UV.GetRange() / float((1u << compressed.m_UV.GetBitSize()) - 1);
        for (uint32_t v = 0; v < n; ++v)
        {
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(p[v][k], positions[v][k], positionStep) << level << " " << v;
            EXPECT_NEAR(normalsBack[v].x, normals[v].x, directionStep);
            EXPECT_NEAR(normalsBack[v].y, normals[v].y, directionStep);
            // For z just the sign is compared, while x and y are held to the step bound.
            EXPECT_EQ(normalsBack[v].z > 0, normals[v].z > 0);
            EXPECT_NEAR(tangentsBack[v].y, tangents[v].y, directionStep);
            EXPECT_EQ(tangentsBack[v].w, tangents[v].w);
            EXPECT_NEAR(uvBack[2 * v], uv[v].x, uvStep);
            // Two errors add up here: one step of the packed code, and one step of the byte format
            // in which the rebuilt mesh keeps colours within 0 to 1.
            EXPECT_NEAR(c[v].r, colors[v].r, 1.0f / float((1 << bits.colors) - 1) + 1.0f / 255);
        }
    }
}

TEST_F(CompressedMeshTest, VectorsThatDoNotDescribeOneMeshChangeNothing)
{
    Mesh& source = *NewMesh();
    // The first vertex packs to the codes 15 and 16 with bones 0 and 1, the second to the code 31
    // with bone 1. The intact mesh therefore holds three weight codes and three bone indices, and
    // the rows below take some away.
    MakeSkinned(source, {{{0.5f, 0.5f, 0, 0}, {0, 1, 0, 0}}, {{1, 0, 0, 0}, {1, 0, 0, 0}}});
    const int32_t triangle[] = {0, 1, 1};
    ASSERT_TRUE(source.SetTrianglesChecked(triangle, 3, 0));
    CompressedMesh good;
    good.Compress(source, GetMeshCompressionBitSizes(2));
    // Without this check a source that was already inconsistent would let every row below pass for
    // the wrong reason.
    ASSERT_TRUE(good.IsConsistent());

    auto packed = [](const std::vector<uint32_t>& values)
    {
        PackedBitVector vector(PackedBitVector::kIntegerForm);
        vector.PackInts(values.data(), int(values.size()));
        return vector;
    };
    struct Row
    {
        const char* what;
        std::function<void(CompressedMesh&)> damage;
    };
    // Each row spoils one member of an otherwise consistent mesh, so a refusal can be traced to
    // that member. Six zero-bit indices need no data bytes, so only a limit on their count can
    // refuse them. The 0x5 row sets the info word that a mesh with one texture-coordinate set
    // gets, on a source that was given no coordinates.
    const Row rows[] = {
        {"seven vertex items",
         [](CompressedMesh& c)
         {
             // Positions take three floats a vertex, and seven is not a multiple of three.
             const float seven[7] = {0, 1, 2, 3, 4, 5, 6};
             c.m_Vertices.PackFloats(seven, 7, 28, 1, 16, false);
         }},
        {"weights one vertex short",
         [&](CompressedMesh& c) {
             c.m_Weights = packed({15, 16});
         }},
        {"bone indices one short",
         [&](CompressedMesh& c) {
             c.m_BoneIndices = packed({0, 1});
         }},
        {"an index equal to the vertex count",
         [&](CompressedMesh& c)
         {
             // The source has two vertices, so 1 is the highest valid index and 2 is the first one
             // out of range.
             const uint16_t indices[3] = {0, 1, 2};
             c.m_Triangles.PackIndices(indices, 3);
         }},
        {"an index equal to the vertex count among many",
         [&](CompressedMesh& c)
         {
             // The bad index is the sixth of 24 and the rest are 0, so a check of just the first
             // or last few indices would miss it.
             uint16_t indices[24] = {};
             indices[5] = 2;
             c.m_Triangles.PackIndices(indices, 24);
         }},
        {"zero-bit indices past one triangle", [&](CompressedMesh& c)
         { c.m_Triangles.SetStored(6, 0, dynamic_array<uint8_t>(kMemTempAlloc)); }},
        {"uv items of no set", [&](CompressedMesh& c) { c.m_UVInfo = 0x5; }},
        {"data shorter than its items",
         [&](CompressedMesh& c)
         {
             // Three items of 8 bits need three bytes, and one is given.
             dynamic_array<uint8_t> one(kMemTempAlloc);
             one.push_back(0);
             c.m_Triangles.SetStored(3, 8, one);
         }},
    };
    for (const Row& row : rows)
    {
        // Every row starts from its own copy of the good mesh, so damage does not carry over.
        CompressedMesh damaged = good;
        row.damage(damaged);
        EXPECT_FALSE(damaged.IsConsistent()) << row.what;
        Mesh& mesh = *NewMesh();
        // The target already has four vertices and the source has two, so a Decompress that began
        // writing before it refused would show up in the vertex count below.
        mesh.SetVertices(kQuadVertices, 4);
        // The error is announced before the call that logs it.
        TestLog::ExpectError("Corrupt compressed mesh");
        EXPECT_FALSE(damaged.Decompress(mesh)) << row.what;
        EXPECT_EQ(mesh.GetVertexCount(), 4u) << row.what;
        EXPECT_FALSE(mesh.HasBoneWeights()) << row.what;
    }
}

TEST_F(CompressedMeshTest, AStoredWeightCountPastThreeAVertexIsRefusedBeforeItSizesMemory)
{
    Mesh& source = *NewMesh();
    MakeSkinned(source, {{{0.5f, 0.5f, 0, 0}, {0, 1, 0, 0}}, {{1, 0, 0, 0}, {1, 0, 0, 0}}});
    CompressedMesh damaged;
    damaged.Compress(source, GetMeshCompressionBitSizes(2));
    // Zero-bit codes take no stored bytes, whatever their count: unpacked,
    // these would take 16 GB.
    damaged.m_Weights.SetStored(0xFFFFFFFFu, 0, dynamic_array<uint8_t>(kMemTempAlloc));
    // The check gets 256 MB, a 64th of what unpacking would take, so it has to refuse on the count
    // alone. Two vertices can have at most six weight codes.
    EXPECT_TRUE(PassesWithinMemory(size_t(256) << 20, [&] { return !damaged.IsConsistent(); }));
    Mesh& mesh = *NewMesh();
    TestLog::ExpectError("Corrupt compressed mesh");
    EXPECT_FALSE(damaged.Decompress(mesh));
    EXPECT_FALSE(mesh.HasBoneWeights());
}

TEST_F(CompressedMeshTest, ZeroBitIndicesPastOneTriangleAreRefusedBeforeTheySizeMemory)
{
    Mesh& source = *NewMesh();
    // With a single vertex the highest index is 0, which needs no bits at all.
    source.SetVertices(kQuadVertices, 1);
    const int32_t triangle[] = {0, 0, 0};
    ASSERT_TRUE(source.SetTrianglesChecked(triangle, 3, 0));
    CompressedMesh one;
    one.Compress(source, GetMeshCompressionBitSizes(2));
    // One triangle in zero bits is a valid mesh and must stay accepted; the limit may refuse only
    // what goes beyond it.
    ASSERT_EQ(one.m_Triangles.GetBitSize(), 0);
    ASSERT_TRUE(one.IsConsistent());
    // 2^26 indices in no bytes: 128 MB unpacked, twice over with the check.
    CompressedMesh damaged = one;
    // Everything but the index count stays as in the accepted mesh. The 64 MB allowed below is
    // half of one unpacked copy, so unpacking first cannot pass.
    damaged.m_Triangles.SetStored(1u << 26, 0, dynamic_array<uint8_t>(kMemTempAlloc));
    EXPECT_TRUE(PassesWithinMemory(size_t(64) << 20, [&] { return !damaged.IsConsistent(); }));
    Mesh& mesh = *NewMesh();
    TestLog::ExpectError("Corrupt compressed mesh");
    EXPECT_FALSE(damaged.Decompress(mesh));
}

TEST_F(CompressedMeshTest, SixteenBitIndicesComeBackExactly)
{
    Mesh& source = *NewMesh();
    // The highest index, 65534, needs all 16 bits. The last position differs from the others so
    // that the positions have a range other than zero.
    std::vector<Vector3f> positions(65535, Vector3f(0, 0, 0));
    positions.back() = Vector3f(1, 1, 1);
    source.SetVertices(positions.data(), uint32_t(positions.size()));
    std::vector<int32_t> triangles;
    // Indices above 2 count down, so 32768 gives 32768, 32767, 32766 and crosses the point where a
    // signed 16-bit value would turn negative. 0, 1 and 2 are repeated instead, which keeps every
    // index from going below zero.
    for (int32_t index : {0, 1, 32767, 32768, 65534, 65533, 2, 40000, 7})
        for (int32_t k = 0; k < 3; ++k)
            triangles.push_back(index - k * (index > 2 ? 1 : 0));
    ASSERT_TRUE(source.SetTrianglesChecked(triangles.data(), uint32_t(triangles.size()), 0));
    CompressedMesh compressed;
    compressed.Compress(source, GetMeshCompressionBitSizes(2));
    // This makes sure that the comparison below really exercises the 16-bit width.
    ASSERT_EQ(compressed.m_Triangles.GetBitSize(), 16);

    Mesh& back = *NewMesh();
    ASSERT_TRUE(compressed.Decompress(back));
    // The sub-meshes are not part of the compressed form: the index buffers compare.
    auto indices = [](const Mesh& mesh)
    {
        const dynamic_array<uint8_t>& bytes = mesh.GetSharedMeshData().indexBuffer;
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    };
    EXPECT_EQ(indices(back), indices(source));
}

// A mesh of every channel from integers alone, so that its floats are the
// same on every machine: normals and tangents partly outside the unit circle,
// either sign of z, and colours above 1 when asked.
Mesh& MakeEveryChannel(Mesh* mesh, uint32_t n, bool brightColours)
{
    // The seed is fixed and the state wraps modulo 2^32. Adding, removing or moving a draw changes
    // the values after it, and with them the expected hashes.
    uint32_t state = 12345;
    auto next = [&state](uint32_t range)
    {
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short cycles, so the lowest eight are
        // dropped before the remainder is taken. The result lies in 0 to range - 1.
        return (state >> 8) % range;
    };
    // For 200 steps the draw runs from 0 to 400 and the result from -1.25 to 1.25; a draw of 300
    // gives 100 / 200 * 1.25 = 0.625.
    auto signedUnit = [&](uint32_t steps)
    { return (float(next(2 * steps + 1)) - float(steps)) / float(steps) * 1.25f; };
    std::vector<Vector3f> positions, normals;
    std::vector<Vector4f> tangents;
    std::vector<Vector2f> uv0, uv1;
    std::vector<ColorRGBA> colours;
    std::vector<BoneInfluence> skin;
    for (uint32_t v = 0; v < n; ++v)
    {
        // The divisors are powers of two, so the coordinates are exact in a float. x runs from
        // -250 to 249.875, y from 0 to 24, and z is zero or negative down to just above -1024.
        positions.push_back(
            Vector3f(float(next(4000)) / 8 - 250, float(v % 97) / 4, -float(next(1 << 20)) / 1024));
        normals.push_back(Vector3f(signedUnit(200), signedUnit(200), v % 3 ? 0.5f : -0.5f));
        tangents.push_back(
            Vector4f(signedUnit(100), signedUnit(100), v % 5 ? -0.5f : 0.5f, v % 2 ? 1.0f : -1.0f));
        uv0.push_back(Vector2f(float(next(1000)) / 1000, float(v) / float(n)));
        uv1.push_back(Vector2f(float(next(64)) / 16, -float(next(64)) / 64));
        // One blue value of 1.5, at the fourth vertex, is enough to put the whole colour channel
        // outside the unit range.
        colours.push_back(ColorRGBA(float(next(256)) / 255, float(v % 7) / 6,
                                    brightColours && v == 3 ? 1.5f : 0.25f, 1.0f));
        // The four weights sum to exactly 1, as all are multiples of 1/64: a first weight of 0.5
        // is followed by 0.25, 0.125 and 0.125. A draw of 16 gives a single full weight, and a
        // draw of 0 leaves the first slot empty.
        const float first = float(next(17)) / 16;
        skin.push_back({{first, (1 - first) / 2, (1 - first) / 4, (1 - first) / 4},
                        {int32_t(next(60)), int32_t(next(60)), 7, int32_t(v % 60)}});
    }
    std::vector<int32_t> triangles;
    // The first triangle names the three highest vertices, so the index bit width depends on n and
    // not on the draws.
    for (uint32_t i = 0; i < 3 * n; ++i)
        triangles.push_back(int32_t(i < 3 ? n - 1 - i : next(n)));
    mesh->SetVertices(positions.data(), n);
    mesh->SetNormals(normals.data(), n);
    mesh->SetTangents(tangents.data(), n);
    mesh->SetUVChannel(0, uv0.data(), n);
    mesh->SetUVChannel(1, uv1.data(), n);
    mesh->SetColors(colours.data(), n);
    mesh->SetBoneWeights(skin.data(), n);
    // EXPECT is used because the ASSERT macros return without a value, which a function returning
    // a reference cannot do.
    EXPECT_TRUE(mesh->SetTrianglesChecked(triangles.data(), uint32_t(triangles.size()), 0));
    return *mesh;
}

// FNV-1a over every channel's values, the indices and the bone weights.
uint64_t HashOfMesh(const Mesh& mesh)
{
    uint64_t hash = 14695981039346656037ull;
    auto add = [&hash](const uint8_t* bytes, size_t size)
    {
        for (size_t i = 0; i < size; ++i)
            hash = (hash ^ bytes[i]) * 1099511628211ull;
    };
    const VertexData& data = mesh.GetVertexData();
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        if ((data.GetChannelMask() & (1u << channel)) == 0)
            continue;
        const ChannelInfo& info = data.GetChannel(channel);
        const VertexStream& stream = data.GetStream(info.stream);
        // The walk goes channel by channel and skips by the stride, so bytes between the channels'
        // values do not reach the hash.
        const uint8_t* at = data.GetDataPtr() + stream.offset + info.offset;
        const size_t size = size_t(info.dimension) * GetVertexChannelFormatSize(info.format);
        for (uint32_t v = 0; v < data.GetVertexCount(); ++v, at += stream.stride)
            add(at, size);
    }
    const SharedMeshData& shared = mesh.GetSharedMeshData();
    add(shared.indexBuffer.data(), shared.indexBuffer.size());
    // The skin is hashed as raw structs, so a change to the layout of BoneInfluence would change
    // the hashes as well.
    add(reinterpret_cast<const uint8_t*>(shared.skin.data()),
        shared.skin.size() * sizeof(BoneInfluence));
    return hash;
}

TEST_F(CompressedMeshTest, DecompressedMeshesKeepTheirExactBytes)
{
    // The hashes pin the rebuilt values bit for bit, so even a change of rounding within the
    // allowed step fails here. Each vertex count runs all three levels with colours up to 1, and
    // level 2 again with a brighter one.
    struct Row
    {
        uint32_t vertices;
        int level;
        bool brightColours;
        uint64_t hash;
    };
    // 1,003 vertices take 10-bit indices, 40,001 take 16-bit ones.
    const Row rows[] = {
        {1003, 1, false, 0xdedc6fd6ebeca7c4},  {1003, 2, false, 0x69b49c7633e546ac},
        {1003, 3, false, 0x25b75e1bfcb10066},  {1003, 2, true, 0x74aa14eab21d30eb},
        {40001, 1, false, 0xd4ff82d78686a58e}, {40001, 2, false, 0x85cd5b9784a6471e},
        {40001, 3, false, 0xa2745d492e3bb094}, {40001, 2, true, 0xbc0b5f3f5aeec8bc},
    };
    for (const Row& row : rows)
    {
        Mesh& source = MakeEveryChannel(NewMesh(), row.vertices, row.brightColours);
        CompressedMesh compressed;
        compressed.Compress(source, GetMeshCompressionBitSizes(row.level));
        Mesh& back = *NewMesh();
        ASSERT_TRUE(compressed.Decompress(back));
        // On failure the message ends with the hash found, in the hexadecimal form of the table;
        // the row's own numbers are printed before std::hex and stay decimal.
        EXPECT_EQ(HashOfMesh(back), row.hash)
            << row.vertices << " vertices, level " << row.level << ", bright " << row.brightColours
            << std::hex << ": 0x" << HashOfMesh(back);
    }
}

TEST_F(CompressedMeshTest, AnEmptyFloatVectorIsTwentyBytes)
{
    PackedBitVector vector(PackedBitVector::kFloatForm);
    ByteBuilder expected;
    // Four fields of 4 bytes and one single byte make 17 bytes, and the alignment pads them to 20.
    expected.U32(0).F32(0).F32(0).U32(0).U8(0).Align();
    EXPECT_EQ(WriteValue(vector), expected.Get());
    EXPECT_EQ(WriteValue(vector).size(), 20u);
}

// A compressed mesh stored before float colours existed.
struct StoredWithoutColors
{
    CompressedMesh mesh;
    // The type string is that of the real class, so the tree presents itself as a compressed mesh
    // although it lists three fields.
    static const char* GetTypeString() { return "CompressedMesh"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(mesh.m_Vertices, "m_Vertices");
        transfer.Transfer(mesh.m_BoneIndices, "m_BoneIndices");
        transfer.Transfer(mesh.m_UVInfo, "m_UVInfo");
    }
};

TEST_F(CompressedMeshTest, AStoredTreeWithoutFloatColoursLeavesThemEmpty)
{
    StoredWithoutColors old;
    const float values[3] = {1, 2, 3};
    old.mesh.m_Vertices.PackFloats(values, 3, 12, 1, 16, false);
    old.mesh.m_UVInfo = 0;
    TypeTree tree;
    // The tree comes from the reduced struct, so reading sees a description in which the float
    // colours do not occur.
    Generate(old, kNoTransferOptions, tree);
    const Bytes bytes = WriteValue(old);
    CompressedMesh read;
    ASSERT_TRUE(ReadMatched(tree, bytes, read));
    // The positions must arrive, which shows that the empty colours below come from the absent
    // field and not from a read that did nothing.
    EXPECT_EQ(read.m_Vertices.GetItemCount(), 3u);
    EXPECT_EQ(read.m_FloatColors.GetItemCount(), 0u);
    EXPECT_TRUE(read.m_FloatColors.GetData().empty());
}
}  // namespace
