/*
 * Checks how MeshCollisionData caches the physics shapes of a mesh, using a fake physics module
 * that writes each create and release call into a list of strings. The fixture installs the fake
 * through SetIPhysics before a test and puts the earlier module back afterwards, so the cache
 * reaches it through the global slot. The tests compare the recorded calls, with their order and
 * handle numbers, with what creation on request, prebaking and release are meant to cause. One
 * test leaves the fixture out and runs with an empty slot.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Foundation/Math/Matrix4x4.h"
#include "Runtime/ObjectModel/IPhysics.h"
#include "Runtime/ObjectModel/MeshCollisionData.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/Testing/NullPhysics.h"

namespace
{
// Records every call; shapes are numbered handles.
class RecordingPhysics : public NullPhysics
{
public:
    std::vector<std::string> calls;
    const Mesh* lastMesh = nullptr;
    bool identityTransform = true;
    bool failCreation = false;
    // Counts up from 256, so the decimal text in the release entries shows which creation a handle
    // came from.
    uintptr_t nextHandle = 0x100;

    void* CreatePhysicsMesh(Mesh& mesh, PhysicsMeshKind kind, const Matrix4x4f& transform,
                            int flags) override
    {
        calls.push_back((kind == kPhysicsTriangleMesh ? "create triangle " : "create convex ") +
                        std::to_string(flags));
        lastMesh = &mesh;
        // Stays false once one transform was not the identity, so a single check at the end covers
        // earlier calls too.
        identityTransform = identityTransform && transform.IsIdentity(0.0f);
        // A failed call is already in the list but uses up no handle.
        if (failCreation)
            return nullptr;
        return reinterpret_cast<void*>(nextHandle++);
    }
    void ReleaseTriangleMesh(void* triangleMesh) override
    {
        calls.push_back("release triangle " +
                        std::to_string(reinterpret_cast<uintptr_t>(triangleMesh)));
    }
    void ReleaseConvexMesh(void* convexMesh) override
    {
        calls.push_back("release convex " +
                        std::to_string(reinterpret_cast<uintptr_t>(convexMesh)));
    }
};

using Calls = std::vector<std::string>;

class MeshCollisionDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Previous = GetIPhysics();
        // The cache objects live inside the test bodies, so their destructors run before TearDown
        // and still release through this recorder.
        SetIPhysics(&physics);
    }
    void TearDown() override { SetIPhysics(m_Previous); }

    RecordingPhysics physics;
    // The cache hands the mesh on without looking into it.
    alignas(16) unsigned char m_MeshStorage[16] = {};
    Mesh& mesh = *reinterpret_cast<Mesh*>(m_MeshStorage);

private:
    IPhysics* m_Previous = nullptr;
};

TEST_F(MeshCollisionDataTest, EachShapeIsCreatedOnceOnFirstRequest)
{
    MeshCollisionData data;
    void* triangles = data.GetTriangleMesh(mesh);
    EXPECT_EQ(data.GetTriangleMesh(mesh), triangles);
    void* convex = data.GetConvexMesh(mesh);
    EXPECT_EQ(data.GetConvexMesh(mesh), convex);
    EXPECT_NE(triangles, convex);
    EXPECT_EQ(physics.calls, (Calls{"create triangle 0", "create convex 0"}));
    EXPECT_EQ(physics.lastMesh, &mesh);
    EXPECT_TRUE(physics.identityTransform);
}

// A null result must not be cached: both requests reach the physics module, which gives two calls.
TEST_F(MeshCollisionDataTest, FailedCreationIsTriedAgain)
{
    MeshCollisionData data;
    physics.failCreation = true;
    EXPECT_EQ(data.GetTriangleMesh(mesh), nullptr);
    physics.failCreation = false;
    EXPECT_NE(data.GetTriangleMesh(mesh), nullptr);
    EXPECT_EQ(physics.calls.size(), 2u);
}

// haveTriangles makes the triangle mesh before Prebake, so asking for both shapes then creates
// just the convex one. The last case sets bits 1 and 8, which ask for neither shape.
TEST_F(MeshCollisionDataTest, PrebakeMakesWhatTheBakeBitsAskFor)
{
    struct Case
    {
        uint32_t bits;
        bool haveTriangles;
        Calls expected;
    } cases[] = {
        {0, false, {}},
        {kMeshBakeTriangleMesh, false, {"create triangle 0"}},
        {kMeshBakeConvexMesh, false, {"create convex 0"}},
        {kMeshBakeTriangleMesh | kMeshBakeConvexMesh,
         false,
         {"create triangle 0", "create convex 0"}},
        {kMeshBakeTriangleMesh | kMeshBakeConvexMesh, true, {"create convex 0"}},
        {1 | 8, false, {}},
    };
    for (const Case& c : cases)
    {
        MeshCollisionData data;
        if (c.haveTriangles)
            data.GetTriangleMesh(mesh);
        physics.calls.clear();
        data.Prebake(mesh, c.bits);
        EXPECT_EQ(physics.calls, c.expected) << c.bits;
        data.Release();
    }
}

TEST_F(MeshCollisionDataTest, ChangesAreFlaggedOnlyOnceAShapeExists)
{
    MeshCollisionData data;
    data.MarkChanged();
    EXPECT_FALSE(data.HasChanged());
    data.GetConvexMesh(mesh);
    data.MarkChanged();
    EXPECT_TRUE(data.HasChanged());
}

// The convex mesh is made first here, so the expected order comes from Release itself and not from
// the order of creation. The second Release finds both pointers cleared and adds no call.
TEST_F(MeshCollisionDataTest, ReleaseFreesTrianglesThenConvexOnce)
{
    {
        MeshCollisionData data;
        data.GetConvexMesh(mesh);    // handle 256
        data.GetTriangleMesh(mesh);  // handle 257
        physics.calls.clear();
        data.Release();
        EXPECT_EQ(physics.calls, (Calls{"release triangle 257", "release convex 256"}));
        EXPECT_EQ(data.GetCachedTriangleMesh(), nullptr);
        EXPECT_EQ(data.GetCachedConvexMesh(), nullptr);
        data.Release();
        EXPECT_EQ(physics.calls.size(), 2u);

        data.GetTriangleMesh(mesh);  // handle 258, released by the destructor
        physics.calls.clear();
    }
    EXPECT_EQ(physics.calls, (Calls{"release triangle 258"}));

    physics.calls.clear();
    {
        MeshCollisionData untouched;
        untouched.Release();
    }
    EXPECT_TRUE(physics.calls.empty());
}

// Works without the fixture, since the slot has to be null. It is restored by hand at the end
// because the whole process shares it.
TEST(MeshCollisionData, WithoutAPhysicsModuleNothingIsMade)
{
    IPhysics* previous = GetIPhysics();
    SetIPhysics(nullptr);
    alignas(16) unsigned char storage[16] = {};
    Mesh& mesh = *reinterpret_cast<Mesh*>(storage);
    MeshCollisionData data;
    EXPECT_EQ(data.GetTriangleMesh(mesh), nullptr);
    EXPECT_EQ(data.GetConvexMesh(mesh), nullptr);
    data.Prebake(mesh, kMeshBakeTriangleMesh | kMeshBakeConvexMesh);
    data.MarkChanged();
    EXPECT_FALSE(data.HasChanged());
    SetIPhysics(previous);
}
}  // namespace
