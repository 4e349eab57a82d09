// The heightmap: patch addressing and bounds, heights and normals (also across
// adjacent terrains), interpolation, patch vertices, and the physics height
// field with its users.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/IPhysics.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainRenderer.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"
#include "Runtime/Testing/NullPhysics.h"

using namespace terraintest;

namespace
{
// Checks heightmaps against values worked out separately from the same stored samples. Read turns
// a StoredHeightmap into a TerrainData and keeps it for TearDown to destroy, so a test that
// destroys one itself has to take it out of m_Data. Sample and ExpectedNormal recompute the
// heights and normals that the heightmap must reproduce. The height field tests use a recording
// physics module, which makes itself the current module in its constructor, clears it in its
// destructor and hands out numbered fields, so that its log shows the order of creations and
// releases.
class HeightmapTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (TerrainData* data : m_Data)
            DestroyObjectImmediate(data);
    }
    TerrainData& Read(const StoredHeightmap& stored)
    {
        TerrainData* data = ReadTerrainData(TerrainBytes(stored));
        m_Data.push_back(data);
        return *data;
    }
    std::vector<TerrainData*> m_Data;
};

float Sample(const StoredHeightmap& h, int x, int y)
{
    // Coordinates outside the grid take the nearest border sample. Samples lie x by x with y
    // running fastest, and 32766 stands for the full scale.y: 16383 at a scale of 100 gives 50.
    x = std::clamp(x, 0, h.width - 1);
    y = std::clamp(y, 0, h.height - 1);
    return float(h.heights[size_t(x) * size_t(h.height) + size_t(y)]) * h.scale.y / 32766.0f;
}

TEST_F(HeightmapTest, PatchIndicesRunLevelByLevelRowByRow)
{
    const Heightmap& five =
        Read(MakeHeightmap(5, [](int, int) { return int16_t(0); })).GetHeightmap();
    const Heightmap& zero =
        Read(MakeHeightmap(0, [](int, int) { return int16_t(0); })).GetHeightmap();
    struct Case
    {
        const Heightmap& heightmap;
        int x, y, level, index;
    };
    // Level 0 of the larger map has 32 * 32 patches, so (31, 31) is 31 * 32 + 31 = 1023 and level
    // 1 starts at 1024. There, with 16 a row, (1, 2) is 1024 + 2 * 16 + 1 = 1057. Level 5 comes
    // after 1024 + 256 + 64 + 16 + 4 = 1364 patches.
    const Case cases[] = {
        {zero, 0, 0, 0, 0},    {five, 0, 0, 0, 0},    {five, 31, 31, 0, 1023},
        {five, 0, 0, 1, 1024}, {five, 1, 2, 1, 1057}, {five, 0, 0, 5, 1364},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.heightmap.GetPatchIndex(c.x, c.y, c.level), c.index)
            << c.x << " " << c.y << " " << c.level;
    // The samples are flat, so these errors come from the stored data and not from the heights:
    // half a unit per level here.
    EXPECT_EQ(five.GetMaximumHeightError(1, 2, 1), 0.5f);
    EXPECT_EQ(five.GetMaximumHeightError(0, 0, 5), 2.5f);
}

TEST_F(HeightmapTest, BoundsSpanThePatchAndAFlatOneKeepsSomeHeight)
{
    const Vector3f scale(2.0f, 100.0f, 3.0f);
    const Heightmap& flat = Read(MakeHeightmap(
                                     1, [](int, int) { return int16_t(16383); }, scale))
                                .GetHeightmap();
    // Patch (1, 0) of level 0 is 16 cells wide: 16 * 2 = 32 m in x and 16 * 3 = 48 m in z.
    const AABB box = flat.GetBounds(1, 0, 0);
    EXPECT_EQ(box.m_Center.x, 48.0f);  // X from 32 to 64
    EXPECT_EQ(box.m_Extent.x, 16.0f);
    EXPECT_EQ(box.m_Center.z, 24.0f);  // Z from 0 to 48
    EXPECT_EQ(box.m_Extent.z, 24.0f);
    EXPECT_FLOAT_EQ(box.m_Center.y, 16383.0f / 32766.0f * 100.0f);
    // A flat patch would have no height at all; the extent is held at this minimum, so the box
    // keeps some volume.
    EXPECT_EQ(box.m_Extent.y, 0.0001f);

    const Heightmap& ramp = Read(MakeHeightmap(
                                     1, [](int x, int) { return int16_t(x * 100); }, scale))
                                .GetHeightmap();
    // The highest sample is 32 * 100 = 3200, about 9.77 m, and the extent is half of that. GetSize
    // below reports the full scale of 100 instead of the height reached.
    const AABB root = ramp.GetBounds();
    EXPECT_EQ(root.m_Extent.x, 32.0f);
    EXPECT_FLOAT_EQ(root.m_Extent.y, 3200.0f / 32766.0f * 100.0f * 0.5f);
    EXPECT_EQ(ramp.GetSize(), Vector3f(64.0f, 100.0f, 96.0f));
}

TEST_F(HeightmapTest, HeightsAreClampedAndInterpolatedOnTheCellsDiagonal)
{
    const StoredHeightmap stored =
        MakeHeightmap(0, [](int x, int y) { return int16_t(x * 100 + y * 7); }, {1, 50, 1});
    const Heightmap& h = Read(stored).GetHeightmap();
    EXPECT_EQ(h.GetHeight(3, 4), Sample(stored, 3, 4));
    EXPECT_EQ(h.GetHeight(-5, 40), Sample(stored, 0, 16));
    // Interpolation takes fractions of the whole side, so 1 falls on sample 16, the last one,
    // which has no cell after it to read from.
    EXPECT_EQ(h.GetInterpolatedHeight(1.0f, 1.0f), Sample(stored, 16, 16));
    EXPECT_EQ(h.GetInterpolatedHeight(0.0f, 0.0f), Sample(stored, 0, 0));
}

TEST_F(HeightmapTest, EqualFractionsInterpolateThroughTheSecondTriangle)
{
    // Samples whose two paths round apart at tx = ty = 0.5 in cell (1, 1).
    const StoredHeightmap stored = MakeHeightmap(0,
                                                 [](int x, int y)
                                                 {
                                                     if (x == 1 && y == 1)
                                                         return int16_t(25027);
                                                     if (x == 2 && y == 1)
                                                         return int16_t(2067);
                                                     if (x == 1 && y == 2)
                                                         return int16_t(8358);
                                                     if (x == 2 && y == 2)
                                                         return int16_t(3863);
                                                     return int16_t(0);
                                                 });
    const Heightmap& h = Read(stored).GetHeightmap();
    // The cell's two triangles share the diagonal from h00 to h11. On it both paths are equal in
    // exact arithmetic, and only rounding tells which one the heightmap took.
    const float h00 = Sample(stored, 1, 1), h10 = Sample(stored, 2, 1);
    const float h01 = Sample(stored, 1, 2), h11 = Sample(stored, 2, 2);
    const float t = 0.5f;
    const float first = h00 + t * (h10 - h00) + t * (h11 - h10);
    const float second = h00 + t * (h01 - h00) + t * (h11 - h01);
    // Guards the choice of samples: if both paths rounded alike, the next check could not tell
    // them apart.
    ASSERT_NE(first, second);
    EXPECT_EQ(h.GetInterpolatedHeight(1.5f / 16.0f, 1.5f / 16.0f), second);
    // Here tx = 0.75 is above ty = 0.25, so the path goes by h10. Dividing by 16 is exact in
    // binary, which lets the results be compared without a tolerance.
    EXPECT_EQ(h.GetInterpolatedHeight(1.75f / 16.0f, 1.25f / 16.0f),
              h00 + 0.75f * (h10 - h00) + 0.25f * (h11 - h10));
}

TEST_F(HeightmapTest, NeighborsLendTheirSamplesAcrossTheBorder)
{
    const StoredHeightmap own = MakeHeightmap(0, [](int x, int y) { return int16_t(x + 100 * y); });
    const StoredHeightmap other =
        MakeHeightmap(0, [](int x, int y) { return int16_t(5000 + x + 100 * y); });
    TerrainData& centre = Read(own);
    TerrainData& left = Read(other);
    TerrainData& right = Read(other);
    TerrainData& bottom = Read(other);
    TerrainData& top = Read(other);
    TerrainRenderer centreRenderer(&centre), leftRenderer(&left), rightRenderer(&right),
        bottomRenderer(&bottom), topRenderer(&top), dataless(PPtr<TerrainData>(0));
    // The order is left, top, right, bottom.
    centreRenderer.SetNeighbors(&leftRenderer, &topRenderer, &rightRenderer, &bottomRenderer);
    const Heightmap& h = centre.GetHeightmap();
    struct Case
    {
        int x, y;
        float expected;
    };
    // Adjacent terrains share their border samples: sample 16 of the left one is sample 0 here. So
    // -1 reads the left terrain's 15, raw 5000 + 15 + 300 = 5315 at y = 3, and 17 reads the right
    // terrain's 1.
    const Case cases[] = {
        {-1, 3, Sample(other, 15, 3)},  {17, 3, Sample(other, 1, 3)},
        {4, -1, Sample(other, 4, 15)},  {4, 17, Sample(other, 4, 1)},
        {-1, -1, Sample(other, 15, 0)},  // the left neighbour has no bottom one: clamped there
        {5, 6, Sample(own, 5, 6)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(h.GetHeightRespectingNeighbors(c.x, c.y, &centreRenderer), c.expected)
            << c.x << " " << c.y;

    TerrainRenderer alone(&centre);
    // A neighbour without terrain data counts as no neighbour, and so does a null renderer below:
    // both fall back to the clamped own sample.
    alone.SetNeighbors(&dataless, nullptr, nullptr, nullptr);
    EXPECT_EQ(h.GetHeightRespectingNeighbors(-1, 3, &alone), Sample(own, 0, 3));
    EXPECT_EQ(h.GetHeightRespectingNeighbors(-1, 3, nullptr), Sample(own, 0, 3));
}

TEST_F(HeightmapTest, AFlatHeightmapIsLevelEverywhere)
{
    const Heightmap& h =
        Read(MakeHeightmap(1, [](int, int) { return int16_t(1234); }, {2, 30, 5})).GetHeightmap();
    for (int x : {-1, 0, 7, 32, 33})
        for (int y : {-1, 0, 16, 32})
        {
            // Zero gradients leave 8 / sqrt(64) = 1 exactly, so the comparison needs no tolerance,
            // even at the coordinates outside the 33 samples.
            EXPECT_EQ(h.CalculateNormalSobel(x, y), Vector3f(0, 1, 0));
            EXPECT_EQ(h.CalculateNormalSobelRespectingNeighbors(x, y, nullptr), Vector3f(0, 1, 0));
        }
    for (float u : {0.0f, 0.3f, 1.0f})
        EXPECT_EQ(h.GetInterpolatedNormal(u, 0.7f), Vector3f(0, 1, 0));
}

// The Sobel normal at a sample, from the clamped samples.
Vector3f ExpectedNormal(const StoredHeightmap& s, int x, int y)
{
    auto h = [&](int i, int j) { return Sample(s, i, j); };
    // The weights 1, 2, 1 sum to 4 and the two sides lie two samples apart, so a steady slope
    // comes out as 8 times its rise per sample. The upward component is therefore 8 as well, and
    // 64 is its square below: a slope of 1 gives (-8, 8), a normal at 45 degrees. At a border one
    // side is clamped and the slope counts half.
    float gx = h(x + 1, y - 1) + 2 * h(x + 1, y) + h(x + 1, y + 1) - h(x - 1, y - 1) -
               2 * h(x - 1, y) - h(x - 1, y + 1);
    float gz = h(x - 1, y + 1) + 2 * h(x, y + 1) + h(x + 1, y + 1) - h(x - 1, y - 1) -
               2 * h(x, y - 1) - h(x + 1, y - 1);
    gx /= s.scale.x;
    gz /= s.scale.z;
    const float length = std::sqrt(gx * gx + 64 + gz * gz);
    return Vector3f(-gx / length, 8 / length, -gz / length);
}

TEST_F(HeightmapTest, PatchVerticesFollowTheSamplesAtEveryPatchCorner)
{
    const StoredHeightmap stored =
        MakeHeightmap(1, [](int x, int y) { return int16_t(x * 300 + y * y * 20); }, {2, 40, 3});
    const Heightmap& h = Read(stored).GetHeightmap();
    // The attributes are interleaved, with a gap after the position, so the fill only lands right
    // if it steps by the strides it is given.
    struct Vertex
    {
        Vector3f position;
        float pad;
        Vector3f normal;
        Vector2f uv;
    };
    std::vector<Vertex> vertices(289);
    for (int level = 0; level <= 1; ++level)
        for (int y = 0; y < (2 >> level); ++y)
            for (int x = 0; x < (2 >> level); ++x)
            {
                h.FillPatchVertices(&vertices[0].position, sizeof(Vertex), &vertices[0].normal,
                                    sizeof(Vertex), &vertices[0].uv, sizeof(Vertex), x, y, level,
                                    nullptr);
                for (int i : {0, 16})
                    for (int j : {0, 16})
                    {
                        SCOPED_TRACE(testing::Message()
                                     << x << " " << y << " " << level << " " << i << " " << j);
                        const Vertex& v = vertices[size_t(i * 17 + j)];
                        // A vertex step covers 1 << level samples: patch 0 of level 1 at i = 16
                        // gives sample 32, the same border as patch 1 of level 0 at i = 16.
                        const int sx = (x * 16 + i) << level, sy = (y * 16 + j) << level;
                        EXPECT_FLOAT_EQ(v.position.x, float(sx) * 2);
                        EXPECT_FLOAT_EQ(v.position.y, Sample(stored, sx, sy));
                        EXPECT_FLOAT_EQ(v.position.z, float(sy) * 3);
                        EXPECT_FLOAT_EQ(v.uv.x, float(sx) / 32);
                        EXPECT_FLOAT_EQ(v.uv.y, float(sy) / 32);
                        // The expected normal uses the samples one step away at both levels, so a
                        // coarse patch has to take its normals from the full grid.
                        const Vector3f n = ExpectedNormal(stored, sx, sy);
                        EXPECT_FLOAT_EQ(v.normal.x, n.x);
                        EXPECT_FLOAT_EQ(v.normal.y, n.y);
                        EXPECT_FLOAT_EQ(v.normal.z, n.z);
                    }
            }
}

// A physics module that records the height fields asked of it.
class RecordingPhysics : public NullPhysics
{
public:
    RecordingPhysics() { SetIPhysics(this); }
    ~RecordingPhysics() override { SetIPhysics(nullptr); }

    void* CreateHeightField(const PhysicsHeightFieldDescription& description) override
    {
        last = description;
        // The samples are copied out, because the pointer kept in last need not stay valid after
        // the call.
        const auto* first = static_cast<const PhysicsHeightFieldSample*>(description.samples);
        samples.assign(first, first + size_t(description.rows) * description.columns);
        aligned = reinterpret_cast<uintptr_t>(description.samples) % 16 == 0;
        // Handles count up from 1, so a field made here is not null and its release can be matched
        // to its creation.
        calls.push_back("create " + std::to_string(++made));
        return reinterpret_cast<void*>(uintptr_t(made));
    }
    void ReleaseHeightField(void* heightField) override
    {
        calls.push_back("release " + std::to_string(reinterpret_cast<uintptr_t>(heightField)));
    }

    PhysicsHeightFieldDescription last;
    std::vector<PhysicsHeightFieldSample> samples;
    bool aligned = false;
    std::vector<std::string> calls;
    int made = 0;
};

// A kit whose own release stays callable after its module is gone.
std::vector<uintptr_t> s_KitReleases;
class KitReleasePhysics : public RecordingPhysics
{
public:
    HeightFieldRelease GetHeightFieldRelease() const override
    {
        // It captures nothing and writes to a global list instead of a member, so it can still run
        // after the module is destroyed.
        return [](void* heightField) { s_KitReleases.push_back(uintptr_t(heightField)); };
    }
};

class CountingUser : public HeightmapUser
{
public:
    void RecreateHeightFieldShape() override { ++recreated; }
    // The node links the user into the heightmap's list, which is how UpdatePhysics reaches
    // RecreateHeightFieldShape.
    HeightmapUserNode node{this};
    int recreated = 0;
};

TEST_F(HeightmapTest, TheHeightFieldHoldsTheSamplesInTheKitsLayout)
{
    StoredHeightmap stored = MakeHeightmap(0, [](int x, int y) { return int16_t(x * 1000 + y); });
    stored.thickness = 2.5f;
    TerrainData& data = Read(stored);
    Heightmap& h = data.GetHeightmap();
    {
        RecordingPhysics physics;
        EXPECT_EQ(h.GetHeightField(), reinterpret_cast<void*>(1));
        EXPECT_EQ(h.GetHeightField(), reinterpret_cast<void*>(1));  // made once
        EXPECT_EQ(physics.last.rows, 17u);
        EXPECT_EQ(physics.last.columns, 17u);
        EXPECT_EQ(physics.last.format, 1);
        EXPECT_EQ(physics.last.sampleStride, 4u);
        EXPECT_EQ(physics.last.thickness, -2.5f);
        EXPECT_EQ(physics.last.convexEdgeThreshold, 4.0f);
        EXPECT_EQ(physics.last.flags, 0u);
        EXPECT_TRUE(physics.aligned);
        ASSERT_EQ(physics.samples.size(), 289u);
        for (int x = 0; x < 17; ++x)
            for (int y = 0; y < 17; ++y)
            {
                const PhysicsHeightFieldSample& s = physics.samples[size_t(x * 17 + y)];
                EXPECT_EQ(s.height, x * 1000 + y);
                EXPECT_EQ(s.materialIndex0, 0x80);
                EXPECT_EQ(s.materialIndex1, 0);
            }
        uint8_t bytes[4];
        // Sample 18 is (1, 1). Its raw bytes are compared as well, because a reader that steps by
        // a stride of 4 depends on the memory layout and not on the field names.
        std::memcpy(bytes, &physics.samples[18], 4);
        EXPECT_EQ(bytes[2], 0x80);
        EXPECT_EQ(bytes[3], 0);

        CountingUser a, b;
        h.GetUsers().Link(a.node);
        h.GetUsers().Link(b.node);
        // The old field is released before the new one is made, and the linked users are asked to
        // rebuild their shapes.
        h.UpdatePhysics();
        EXPECT_EQ(physics.calls, (std::vector<std::string>{"create 1", "release 1", "create 2"}));
        EXPECT_EQ(a.recreated, 1);
        EXPECT_EQ(b.recreated, 1);
        // One user leaves by itself and the other stays linked, to show that destroying the
        // heightmap unlinks it.
        a.node.Unlink();
        physics.calls.clear();
        DestroyObjectImmediate(&data);
        m_Data.clear();
        EXPECT_EQ(physics.calls, (std::vector<std::string>{"release 2"}));
        EXPECT_FALSE(b.node.IsLinked());
    }
}

TEST_F(HeightmapTest, WithoutAPhysicsModuleTheHeightFieldStays)
{
    Heightmap& h = Read(MakeHeightmap(0, [](int, int) { return int16_t(5); })).GetHeightmap();
    CountingUser user;
    h.GetUsers().Link(user.node);
    h.UpdatePhysics();  // nothing to make it with; the user is still asked
    EXPECT_EQ(h.GetHeightField(), nullptr);
    EXPECT_EQ(user.recreated, 1);

    auto* physics = new RecordingPhysics;
    void* field = h.GetHeightField();
    SetIPhysics(nullptr);
    // With no module there is nothing to replace the field with, so it is kept instead of
    // released; the log checked below still has only one creation.
    h.CreateHeightField();
    EXPECT_EQ(h.GetHeightField(), field);
    SetIPhysics(physics);
    EXPECT_EQ(physics->calls, (std::vector<std::string>{"create 1"}));
    h.CreateHeightField();
    EXPECT_EQ(physics->calls, (std::vector<std::string>{"create 1", "release 1", "create 2"}));
    // Destroyed while the module is current and not yet deleted, so the second field can still be
    // released through it.
    DestroyObjectImmediate(m_Data.back());
    m_Data.pop_back();
    delete physics;
}
// A terrain data destroyed after the physics module still gives its height
// field back, through the kit's release that came with it.
TEST_F(HeightmapTest, AHeightFieldThatOutlivesItsModuleIsStillReleased)
{
    TerrainData& data = Read(MakeHeightmap(0, [](int, int) { return int16_t(5); }));
    s_KitReleases.clear();
    std::vector<std::string> moduleCalls;
    {
        KitReleasePhysics physics;
        EXPECT_EQ(data.GetHeightmap().GetHeightField(), reinterpret_cast<void*>(1));
        // The second creation releases field 1 through the kit's function, so the module's own log
        // shows two creations and no release.
        data.GetHeightmap().CreateHeightField();
        EXPECT_EQ(s_KitReleases, std::vector<uintptr_t>{1});
        moduleCalls = physics.calls;
    }
    EXPECT_EQ(moduleCalls, (std::vector<std::string>{"create 1", "create 2"}));
    // No module is current any more; the release function kept with the field gives back field 2.
    DestroyObjectImmediate(&data);
    m_Data.pop_back();
    EXPECT_EQ(s_KitReleases, (std::vector<uintptr_t>{1, 2}));
}
}  // namespace
