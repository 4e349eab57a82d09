// The shape module's mesh shape: particles from a mesh's vertices, edges and
// triangles, tinted by its vertex colours, following the mesh's changes.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/ParticleSystem/Tests/ParticleRenderTestSupport.h"

namespace
{
// Checks how the shape module takes start points, directions and colours from a mesh. Each test
// builds a mesh, hands it to a system through MeshSystem, then calls Start, which fills a store
// with white particles at the origin moving along z and runs the module over them. What the test
// reads back is the module's work, and a value still as Start wrote it shows that the mesh
// supplied nothing. Some tests change, destroy or rewrite the mesh between these calls, so their
// order is part of what is tested.
enum Placement
{
    kVertices = 0,
    kEdges = 1,
    kTriangles = 2
};

class MeshEmissionTest : public ParticleDrawTest
{
protected:
    // A system emitting from the mesh.
    ParticleSystem& MeshSystem(Mesh* mesh, int placement)
    {
        ParticleSystem& system = NewSystem();
        ShapeModule& shape = system.GetShapeModule();
        shape.SetEnabled(true);
        shape.SetType(kShapeMesh);
        shape.SetPlacementMode(placement);
        shape.SetMesh(mesh);
        // Comes after the setters so that the mesh and placement are already in place when the
        // module wakes.
        shape.AwakeFromLoad(system.GetSettings());
        return system;
    }
    // count new particles at the emitter, leaving along z at speed 1, white.
    static void Start(ParticleSystem& system, ParticleSystemParticles& p, size_t count)
    {
        // Resizes and then rewrites position, velocity and colour, so one store can go through
        // several calls with different counts.
        p.SetUsedSize(count);
        for (size_t i = 0; i < count; ++i)
        {
            p.position[i] = Vector3f(0.0f, 0.0f, 0.0f);
            p.velocity[i] = Vector3f(0.0f, 0.0f, 1.0f);
            p.color[i] = ColorRGBA32(255, 255, 255, 255);
        }
        Matrix4x4f emitter;
        emitter.SetIdentity();
        system.GetShapeModule().Start(system.GetState(), p, emitter, 0);
    }
    // Two triangles of equal area making the unit square.
    Mesh& UnitSquare()
    {
        // The shared diagonal is y = x: the first triangle lies below it and the second above,
        // which lets tests tell them apart by comparing y with x.
        return NewMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 1, 2, 0, 2, 3});
    }
};

TEST_F(MeshEmissionTest, VertexColoursTintParticlesInEveryPlacement)
{
    for (bool red : {true, false})
        for (int placement : {kVertices, kEdges, kTriangles})
        {
            Mesh& mesh = UnitSquare();
            // Without red the mesh gets no colours, and the white from Start must come through
            // unchanged.
            if (red)
            {
                const std::vector<ColorRGBA32> colors(4, ColorRGBA32(255, 0, 0, 255));
                mesh.SetColors32(colors.data(), 4);
            }
            ParticleSystem& system = MeshSystem(&mesh, placement);
            ParticleSystemParticles p;
            Start(system, p, 50);
            for (size_t i = 0; i < 50; ++i)
                ASSERT_EQ(p.color[i],
                          red ? ColorRGBA32(255, 0, 0, 255) : ColorRGBA32(255, 255, 255, 255))
                    << red << " " << placement << " " << i;
        }
}

TEST_F(MeshEmissionTest, EqualTrianglesReceiveEqualShares)
{
    ParticleSystem& system = MeshSystem(&UnitSquare(), kTriangles);
    ParticleSystemParticles p;
    const size_t count = 4000;
    Start(system, p, count);
    size_t below = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const Vector3f& q = p.position[i];
        ASSERT_TRUE(q.x >= -1e-5f && q.x <= 1.0f + 1e-5f && q.y >= -1e-5f && q.y <= 1.0f + 1e-5f)
            << i;
        // Below the diagonal means the first triangle, so this counts its share.
        below += q.y < q.x;
    }
    // Half each; 200 is more than six standard deviations of 4000 even draws.
    EXPECT_NEAR(double(below), 2000.0, 200.0);
}

// For the triangle 0, 1, 2 these are the edges 0-2 and 1-2. The edge 0-1, along y = 0, must
// receive nothing.
TEST_F(MeshEmissionTest, EdgesAreTheFirstThirdAndSecondThirdOnly)
{
    ParticleSystem& system =
        MeshSystem(&NewMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}), kEdges);
    ParticleSystemParticles p;
    Start(system, p, 400);
    size_t firstThird = 0, secondThird = 0;
    for (size_t i = 0; i < 400; ++i)
    {
        const Vector3f& q = p.position[i];
        const bool onFirstThird = std::fabs(q.x) < 1e-5f;                // x = 0
        const bool onSecondThird = std::fabs(q.x + q.y - 1.0f) < 1e-5f;  // x + y = 1
        ASSERT_TRUE(onFirstThird || onSecondThird) << q.x << " " << q.y;
        firstThird += onFirstThird;
        secondThird += onSecondThird;
    }
    // A quarter of the 400 draws is a loose floor: it holds for an even split as well as for one
    // by edge length, 1 against about 1.41.
    EXPECT_GT(firstThird, 100u);
    EXPECT_GT(secondThird, 100u);
}

TEST_F(MeshEmissionTest, VerticesSendParticlesAlongTheirNormals)
{
    Mesh& mesh = NewMesh({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}, {0, 1, 2});
    // The system gets the mesh before the normals exist, so the second half passes only if the
    // later change reaches it.
    ParticleSystem& system = MeshSystem(&mesh, kVertices);
    ParticleSystemParticles p;
    // Without normals: no direction, so no speed of their own.
    Start(system, p, 30);
    for (size_t i = 0; i < 30; ++i)
        ASSERT_EQ(p.velocity[i], Vector3f(0.0f, 0.0f, 0.0f)) << i;

    const Vector3f normals[3] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
    mesh.SetNormals(normals, 3);  // announced: the tables follow
    Start(system, p, 60);
    bool seen[3] = {false, false, false};
    for (size_t i = 0; i < 60; ++i)
    {
        // The corners are 2 apart along the axes, so a threshold of 1 names the vertex: (2, 0, 0)
        // gives 1, (0, 2, 0) gives 2 and the origin 0.
        const int vertex = p.position[i].x > 1.0f ? 1 : p.position[i].y > 1.0f ? 2 : 0;
        seen[vertex] = true;
        ExpectVectorNear(p.velocity[i], normals[vertex], std::to_string(i));
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}

TEST_F(MeshEmissionTest, ChangedAndDeletedMeshesMoveTheEmissionPoints)
{
    Mesh& mesh = UnitSquare();
    ParticleSystem& system = MeshSystem(&mesh, kTriangles);
    ParticleSystemParticles p;
    const Vector3f moved[4] = {{10, 0, 0}, {11, 0, 0}, {11, 1, 0}, {10, 1, 0}};
    // Set after the system took the mesh; points from the old square would have x of at most 1 and
    // fail the check for 10.
    mesh.SetVertices(moved, 4);
    Start(system, p, 50);
    for (size_t i = 0; i < 50; ++i)
        ASSERT_GE(p.position[i].x, 10.0f - 1e-4f) << i;

    // Gone: the emitter's position and forward direction.
    DestroySingleObject(&mesh);
    // The reference mesh is dead from here on, so only the system may be asked.
    EXPECT_EQ(system.GetShapeModule().GetResolvedMesh(), nullptr);
    Start(system, p, 10);
    for (size_t i = 0; i < 10; ++i)
    {
        EXPECT_EQ(p.position[i], Vector3f(0.0f, 0.0f, 0.0f));
        EXPECT_EQ(p.velocity[i], Vector3f(0.0f, 0.0f, 1.0f));
    }
}

TEST_F(MeshEmissionTest, TrianglesNamingMissingVerticesAreLeftOut)
{
    // The indices are replaced before any system is made, so each system below starts from the
    // damaged list.
    Mesh& mesh = UnitSquare();
    // Indices written as data: the second triangle names vertex 9 of 4.
    mesh.SetIndices(nullptr, 6, 0, kPrimitiveTriangles, kMeshIndicesTrusted);
    const uint16_t indices[6] = {0, 1, 2, 0, 9, 3};
    std::memcpy(mesh.GetSubMeshIndexPointer(0), indices, sizeof(indices));
    // With edges the whole triangle has to go: its edge 0-3 names two existing vertices, yet its
    // points at x = 0 with y up to 1 would break y <= x.
    for (int placement : {kEdges, kTriangles})
    {
        ParticleSystem& system = MeshSystem(&mesh, placement);
        ParticleSystemParticles p;
        Start(system, p, 200);
        for (size_t i = 0; i < 200; ++i)
            ASSERT_LE(p.position[i].y, p.position[i].x + 1e-5f) << i;  // first triangle only
    }
    // Nothing usable at all: particles keep the emitter's values.
    const uint16_t none[6] = {7, 8, 9, 9, 8, 7};
    std::memcpy(mesh.GetSubMeshIndexPointer(0), none, sizeof(none));
    // A new system is made after the rewrite, so it starts from indices that all lie past the last
    // vertex, 3.
    ParticleSystem& system = MeshSystem(&mesh, kTriangles);
    ParticleSystemParticles p;
    Start(system, p, 5);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(p.position[i], Vector3f(0.0f, 0.0f, 0.0f));
}
}  // namespace
