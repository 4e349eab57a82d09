// The mesh particle emitter: systematic, random-vertex and triangle modes,
// the transform's scale on positions and normals, meshes it cannot use, the
// draws each mode takes, and its stored form.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ParticleSystem/Legacy/MeshParticleEmitter.h"
#include "Runtime/ParticleSystem/Legacy/Tests/LegacyParticleTestSupport.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"

using namespace LegacyParticles;

namespace
{
// Emits particles from small hand-made meshes and checks where they start, how fast they move and
// how many random numbers they cost. Tests build a mesh with NewMesh and an emitter with
// NewMeshEmitter, then mostly call AddParticles directly; the test of unusable surfaces runs a
// whole frame so that the animator takes part. The inherited SetUp reseeds the generators, which
// makes the random modes repeatable and lets MeshDraws count draws from a known start.
class MeshParticleEmitterTest : public LegacyParticleTest
{
protected:
    void TearDown() override
    {
        // The base class destroys the game objects first, so the emitters are gone before the
        // meshes they point at.
        LegacyParticleTest::TearDown();
        for (int id : m_MeshIDs)
            if (Object* mesh = Object::IDToPointer(id))
                DestroySingleObject(mesh);
    }

    // A quiet mesh emitter at rest, with an animator when asked.
    MeshParticleEmitter& NewMeshEmitter(Mesh* mesh, bool animator = false)
    {
        // The animator is the last name, so passing a count of 2 leaves it out.
        const char* components[] = {"Transform", "MeshParticleEmitter", "ParticleAnimator"};
        GameObject& gameObject =
            CreateGameObjectWithHideFlags("Mesh effect", true, 0, components, animator ? 3 : 2);
        m_IDs.push_back(gameObject.GetInstanceID());
        auto& emitter = *static_cast<MeshParticleEmitter*>(
            gameObject.QueryComponentExactClass(ClassID(MeshParticleEmitter)));
        // May be null, which is the "no mesh" case below.
        emitter.m_Mesh = mesh;
        emitter.m_Emit = false;
        return emitter;
    }
    Mesh& NewMesh(const std::vector<Vector3f>& vertices, const std::vector<int32_t>& triangles,
                  const std::vector<Vector3f>& normals = {})
    {
        auto* mesh = static_cast<Mesh*>(
            CreateObjectFromClassID(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
        // An ID is kept rather than a pointer, so that TearDown can skip a mesh that is already
        // gone.
        m_MeshIDs.push_back(mesh->GetInstanceID());
        mesh->SetVertices(vertices.data(), uint32_t(vertices.size()));
        // Without normals the call is skipped, and the mesh is built from positions and triangles
        // alone.
        if (!normals.empty())
            mesh->SetNormals(normals.data(), uint32_t(normals.size()));
        mesh->SetSubMeshCount(1, false);
        mesh->SetTrianglesChecked(triangles.data(), uint32_t(triangles.size()), 0);
        return *mesh;
    }
    // Draws of the mesh generator since its seed.
    static int MeshDraws()
    {
        ParticleRandom fresh(4);
        for (int n = 0; n < 10000; ++n, fresh.Get())
            if (std::memcmp(&fresh.State(), &GetGenerator(kMeshGenerator).State(),
                            sizeof(ParticleRand)) == 0)
                return n;
        return -1;
    }

    std::vector<int> m_MeshIDs;
};

const std::vector<Vector3f> kCorners = {{1, 0, 0}, {0, 2, 0}, {0, 0, 3}, {4, 4, 4}};

TEST_F(MeshParticleEmitterTest, SystematicModeWalksTheVerticesAcrossFrames)
{
    MeshParticleEmitter& emitter = NewMeshEmitter(&NewMesh(kCorners, {0, 1, 2, 1, 2, 3}));
    emitter.m_Systematic = true;
    emitter.AddParticles(6, 60.0f);
    // Six particles on four vertices wrap once and leave the index at 6 - 4 = 2. The next call
    // must go on with vertex 2 instead of starting over.
    EXPECT_EQ(emitter.GetSystematicIndex(), 2);
    emitter.AddParticles(3, 60.0f);
    const int expected[] = {0, 1, 2, 3, 0, 1, 2, 3, 0};
    ASSERT_EQ(emitter.GetParticles().size(), 9u);
    for (size_t i = 0; i < 9; ++i)
        EXPECT_EQ(emitter.GetParticles()[i].position, kCorners[size_t(expected[i])]) << i;
    // The upper bound is the largest coordinate per axis among the vertices used, here those of
    // the last corner.
    EXPECT_EQ(emitter.GetSharedInfo().boundsMax, Vector3f(4, 4, 4));
}

// Scaled (2, 1, 1), the spread doubles along x in both spaces, and the normal
// speed follows the scaled surface's normals: (1, 1, 0) becomes (0.5, 1, 0).
TEST_F(MeshParticleEmitterTest, TheTransformsScaleShapesPositionsAndNormals)
{
    const float r = 1.0f / std::sqrt(2.0f);
    Mesh& mesh =
        NewMesh({{1, 1, 0}, {-1, 1, 0}, {0, 0, 1}}, {0, 1, 2}, {{r, r, 0}, {-r, r, 0}, {0, 0, 1}});
    for (bool world : {true, false})
    {
        MeshParticleEmitter& emitter = NewMeshEmitter(&mesh);
        emitter.useWorldSpace = world;
        emitter.m_Systematic = true;
        // Equal limits leave no random spread, so the speed along the normal is exactly 1.
        emitter.m_MinNormalVelocity = emitter.m_MaxNormalVelocity = 1.0f;
        emitter.GetGameObject().GetTransform()->SetLocalScale(Vector3f(2.0f, 1.0f, 1.0f));
        emitter.AddParticles(2, 60.0f);
        const ParticleArray& p = emitter.GetParticles();
        ASSERT_EQ(p.size(), 2u);
        // The object stands unrotated at the origin, so world and local results agree only if the
        // local ones carry the scale as well.
        EXPECT_EQ(p[0].position, Vector3f(2, 1, 0)) << world;
        EXPECT_EQ(p[1].position, Vector3f(-2, 1, 0)) << world;
        // The normal (0.5, 1, 0) has length √1.25 and must be normalized again, which gives a
        // velocity of about (0.447, 0.894, 0).
        const float n = 1.0f / std::sqrt(1.25f);
        EXPECT_NEAR(p[0].velocity.x, 0.5f * n, 1e-5f) << world;
        EXPECT_NEAR(p[0].velocity.y, n, 1e-5f) << world;
        EXPECT_NEAR(p[1].velocity.x, -0.5f * n, 1e-5f) << world;
    }
}

TEST_F(MeshParticleEmitterTest, TrianglePointsLieOnTheirTriangles)
{
    Mesh& mesh = NewMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}, {6, 5, 5}, {5, 6, 5}},
                         {0, 1, 2, 3, 4, 5});
    MeshParticleEmitter& emitter = NewMeshEmitter(&mesh);
    emitter.m_InterpolateTriangles = true;
    emitter.AddParticles(100, 60.0f);
    int onSecond = 0;
    for (const Particle& p : emitter.GetParticles())
    {
        // The second triangle is the first one moved by (5, 5, 5), so z alone tells them apart.
        // Moving its points back lets both share the same checks.
        const bool second = p.position.z > 2.0f;
        onSecond += second;
        const Vector3f q = second ? p.position - Vector3f(5, 5, 5) : p.position;
        EXPECT_NEAR(q.z, 0.0f, 1e-5f);
        EXPECT_GE(q.x, -1e-5f);
        EXPECT_GE(q.y, -1e-5f);
        // The slanted edge is x + y = 1; a point beyond it would have left the triangle.
        EXPECT_LE(q.x + q.y, 1.0f + 1e-5f);
    }
    // Loose limits around an even split of 100 points. They show that both triangles are picked,
    // not an exact distribution.
    EXPECT_GT(onSecond, 20);
    EXPECT_LT(onSecond, 80);
}

TEST_F(MeshParticleEmitterTest, StripsSkipTrianglesWithTwoEqualIndices)
{
    Mesh& mesh = NewMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {9, 9, 9}}, {0, 1, 2});
    // The strip 0 0 1 2 2 2: only (0, 1, 2) at positions 1..3 has three indices.
    mesh.SetIndices(nullptr, 6, 0, kPrimitiveTriangleStrip, kMeshIndicesTrusted);
    const uint16_t strip[6] = {0, 0, 1, 2, 2, 2};
    // The strip is written straight into the index buffer as 16-bit values, after SetIndices made
    // room for six with a null source.
    std::memcpy(mesh.GetSubMeshIndexPointer(0), strip, sizeof(strip));
    MeshParticleEmitter& emitter = NewMeshEmitter(&mesh);
    emitter.m_InterpolateTriangles = true;
    emitter.AddParticles(50, 60.0f);
    for (const Particle& p : emitter.GetParticles())
    {
        // Vertex 3 at (9, 9, 9) is not in the strip, so a point drawn toward it would break this
        // limit.
        EXPECT_LE(p.position.x + p.position.y, 1.0f + 1e-5f);
        // A started particle gets the frame's time plus 0.001 on top of its start energy. A
        // zero-filled one would fail here, so this also proves that each particle found a
        // triangle.
        EXPECT_EQ(p.energy, p.startEnergy + m_Time->GetDeltaTime() + 0.001f);
    }
}

// Meshes that give no vertex or triangle leave the particles zero-filled, and
// the animator drops them in the same frame; no mesh at all starts them at
// the emitter's origin.
TEST_F(MeshParticleEmitterTest, UnusableSurfacesLeaveParticlesThatDieAtOnce)
{
    Mesh& normalsOnly = NewMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    // Keeps the normal channel alone: the triangles still name vertices, but there are no
    // positions to read.
    normalsOnly.ResizeVertices(3, 1u << kShaderChannelNormal);
    Mesh& lines = NewMesh(kCorners, {0, 1, 2});
    lines.SetIndices(nullptr, 4, 0, kPrimitiveLines, kMeshIndicesTrusted);
    const uint16_t pairs[4] = {0, 1, 2, 3};
    std::memcpy(lines.GetSubMeshIndexPointer(0), pairs, sizeof(pairs));
    struct Case
    {
        const char* what;
        Mesh* mesh;
        bool triangles;
        bool zeroFilled;
    };
    const Case cases[] = {
        {"indices without vertices", &normalsOnly, false, true},
        {"lines in triangle mode", &lines, true, true},
        {"no mesh", nullptr, false, false},
    };
    for (const Case& c : cases)
    {
        MeshParticleEmitter& emitter = NewMeshEmitter(c.mesh, true);
        emitter.m_InterpolateTriangles = c.triangles;
        emitter.m_OneShot = true;
        emitter.m_Emit = true;
        emitter.minEmission = emitter.maxEmission = 5.0f;
        // Away from the origin, so that a start at the emitter can be told from a zero-filled
        // position.
        emitter.GetGameObject().GetTransform()->SetLocalPosition(Vector3f(7, 0, 0));
        Frame();
        if (c.zeroFilled)
        {
            EXPECT_TRUE(emitter.GetParticles().empty()) << c.what;
        }
        else
        {
            ASSERT_EQ(emitter.GetParticles().size(), 5u) << c.what;
            for (const Particle& p : emitter.GetParticles())
                EXPECT_EQ(p.position, Vector3f(7, 0, 0)) << c.what;
        }
        // Takes this emitter out of play before the next case runs its frame.
        emitter.GetGameObject().Deactivate(kNormalDeactivate);
    }
}

// Per particle: energy, two path draws, the normal speed, three for the random
// velocity, spin and size; a random vertex takes one more, a triangle three.
TEST_F(MeshParticleEmitterTest, EachModeTakesItsOwnNumberOfDraws)
{
    Mesh& mesh = NewMesh(kCorners, {0, 1, 2, 1, 2, 3});
    struct Case
    {
        bool systematic, triangles;
        int drawsPerParticle;
    };
    for (const Case& c : {Case{true, false, 9}, Case{false, false, 10}, Case{false, true, 12}})
    {
        // Starts the count at zero again for each mode.
        ReseedGenerator(kMeshGenerator);
        MeshParticleEmitter& emitter = NewMeshEmitter(&mesh);
        emitter.m_Systematic = c.systematic;
        emitter.m_InterpolateTriangles = c.triangles;
        emitter.AddParticles(7, 60.0f);
        // Seven particles take 63, 70 or 84 draws. The count matters because one draw more or less
        // would shift the random values of every later particle.
        EXPECT_EQ(MeshDraws(), 7 * c.drawsPerParticle) << c.drawsPerParticle;
    }
}

TEST_F(MeshParticleEmitterTest, StoredForm)
{
    Mesh& mesh = NewMesh(kCorners, {0, 1, 2});
    auto* emitter = NewObjectOfClass<MeshParticleEmitter>();
    emitter->Reset();
    emitter->m_Systematic = true;
    emitter->m_MaxNormalVelocity = 2.5f;
    emitter->m_Mesh = &mesh;
    // Copied out so that the lambda can compare the mesh reference by ID.
    const int meshID = mesh.GetInstanceID();
    CheckObjectStoredForm(*emitter,
                          [meshID](ByteBuilder& b)
                          {
                              b.Reference(0, 0).U8(1).U8(1).Align();
                              b.F32(0.1f).F32(0.1f).F32(3).F32(3).F32(50).F32(50);
                              for (int i = 0; i < 9; ++i)
                                  b.F32(0);
                              b.F32(0.05f).F32(0).F32(0).F32(0).F32(0).F32(0);
                              b.U8(0).U8(1).U8(0);
                              // The mesh emitter's own fields follow the shared ones: the triangle
                              // flag, the systematic flag, both normal speeds and the mesh.
                              b.U8(0).U8(1).Align().F32(0).F32(2.5f).Reference(meshID, 0);
                          });
    // This emitter has no game object and is in neither ID list, so it is destroyed here; the mesh
    // is left to TearDown.
    DestroySingleObject(emitter);
}
}  // namespace
