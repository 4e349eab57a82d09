// Mesh colliders: the mesh's shared cooked mesh under a mesh scale against a
// baked copy, what extraction refuses, the deferred errors of concave set-ups,
// hulls within the vertex limit, mesh hits, and the cooked bytes' stream.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Dynamics/MemoryStream.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/Tests/DynamicsTestSupport.h"
#include "Runtime/Graphics/MeshFilter.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Testing/LogCapture.h"

using namespace dynamicstest;

namespace
{
using Indices = std::vector<uint16_t>;
using SubMeshes = std::vector<std::pair<int, Indices>>;

// A square of side 2 in the y = 0 plane; its first triangle is degenerate, so
// the cooked triangles 0 and 1 stand for source triangles 1 and 2.
const std::vector<Vector3f> kSquare = {{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}};
// Both real triangles wind so that they face +y: for 0, 1, 2 the edges (0, 0, 2) and (2, 0, 2)
// have the cross product (0, 4, 0). That is the side the downward rays and sweeps of the hit test
// come from.
const Indices kSquareTriangles = {0, 0, 1, 0, 1, 2, 0, 2, 3};

class MeshColliderTest : public PhysicsModuleTest
{
protected:
    Mesh& Square() { return NewMesh("Square", kSquare, {{kPrimitiveTriangles, kSquareTriangles}}); }
    // Assigns the mesh last, so the scale and the convex flag already stand when the collider gets
    // something to cook. The object's name "Collider" is part of the hierarchy path in an expected
    // error below, so renaming it breaks that test.
    MeshCollider& Collide(Mesh& mesh, const Vector3f& position, const Vector3f& scale,
                          bool convex = false, bool withBody = false)
    {
        // With a body asked for, "Rigidbody" comes before "MeshCollider" in the list, so the body
        // is named ahead of the collider that has to take it into account.
        GameObject& gameObject = withBody
                                     ? Make("Collider", position, {"Rigidbody", "MeshCollider"})
                                     : Make("Collider", position, {"MeshCollider"});
        gameObject.GetTransform()->SetLocalScale(scale);
        auto& collider = Get<MeshCollider>(gameObject);
        collider.SetConvex(convex);
        collider.SetSharedMesh(&mesh);
        return collider;
    }
    // Dereferences the shape without a check, so a caller must already know that there is one. A
    // refused mesh or a pending error leaves GetShape() null.
    static const physics3d::Geometry& GeometryOf(const Collider& collider)
    {
        return collider.GetShape()->getGeometry();
    }
};

// Sharing is judged by address, not by equal contents: a collider shares when its geometry points
// at the very mesh that the collision data caches.
TEST_F(MeshColliderTest, ScaledCollidersShareTheMeshsCookedMeshAndMirroredOnesBake)
{
    Mesh& mesh = Square();
    struct Case
    {
        Vector3f scale;
        bool shared;
        // The scale expected in the geometry, which is not always the transform's.
        Vector3f meshScale;
    };
    // Positive scales, even uneven ones such as (2, 3, 4), travel in the geometry's mesh scale
    // over unchanged vertices. The negative x is worked into the vertices of a copy instead, so
    // that geometry is left with (1, 1, 1).
    const Case cases[] = {
        {{1, 1, 1}, true, {1, 1, 1}},
        {{2, 3, 4}, true, {2, 3, 4}},
        {{-1, 1, 1}, false, {1, 1, 1}},
    };
    std::vector<MeshCollider*> colliders;
    for (const Case& c : cases)
        colliders.push_back(&Collide(mesh, Vector3f(0, 0, 0), c.scale));
    auto* cache =
        static_cast<physics3d::TriangleMesh*>(mesh.GetCollisionData().GetCachedTriangleMesh());
    ASSERT_NE(cache, nullptr);
    for (size_t i = 0; i < colliders.size(); ++i)
    {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        ASSERT_NE(colliders[i]->GetShape(), nullptr);
        const physics3d::Geometry& geometry = GeometryOf(*colliders[i]);
        EXPECT_EQ(geometry.type, physics3d::kGeometryTriangleMesh);
        EXPECT_EQ(colliders[i]->GetSharedPhysicsMesh(), c.shared);
        // The pointer and the flag from GetSharedPhysicsMesh() have to tell the same story, for
        // the mirrored collider as well, where both say no.
        EXPECT_EQ(geometry.triangleMesh == cache, c.shared);
        EXPECT_EQ(geometry.meshScale.x, c.meshScale.x);
        EXPECT_EQ(geometry.meshScale.y, c.meshScale.y);
        EXPECT_EQ(geometry.meshScale.z, c.meshScale.z);
    }
    // The mesh's own reference and the two sharing shapes.
    EXPECT_EQ(cache->getReferenceCount(), 3u);

    // The mirrored copy: x negated and each triangle wound the other way.
    physics3d::TriangleMesh* copy = GeometryOf(*colliders[2]).triangleMesh;
    // Only the mirrored collider's shape holds the copy, so the copy's life ends with that shape.
    EXPECT_EQ(copy->getReferenceCount(), 1u);
    ASSERT_EQ(copy->getNbTriangles(), cache->getNbTriangles());
    const uint32_t* mine = copy->getTriangles();
    const uint32_t* theirs = cache->getTriangles();
    // Negating x alone would turn a triangle's face around: the edges (0, 0, 2) and (-2, 0, 2)
    // give (0, -4, 0). Swapping the second and third corner brings it back to +y, hence 0, 2, 1
    // against the cache's 0, 1, 2.
    EXPECT_EQ(mine[0], theirs[0]);
    EXPECT_EQ(mine[1], theirs[2]);
    EXPECT_EQ(mine[2], theirs[1]);
    EXPECT_EQ(copy->getVertices()[0].x, -cache->getVertices()[0].x);

    // Releasing the mirrored collider frees its copy, not the mesh's.
    DestroyObjectImmediate(&colliders[2]->GetGameObject());
    // The mirrored collider's object was made last, so the last entry of the fixture's list is the
    // one just destroyed. It has to go, or the list would still name a dead object.
    m_Objects.pop_back();
    EXPECT_EQ(mesh.GetCollisionData().GetCachedTriangleMesh(), cache);
    EXPECT_EQ(cache->getReferenceCount(), 3u);
}

TEST_F(MeshColliderTest, ResetTakesTheMeshFiltersMesh)
{
    Mesh& mesh = Square();
    GameObject& gameObject = Make("Filtered", Vector3f(0, 0, 0), {"MeshFilter", "MeshCollider"});
    Get<MeshFilter>(gameObject).SetSharedMesh(&mesh);
    auto& collider = Get<MeshCollider>(gameObject);
    // Moved off the value that Reset is expected to give, so that the check on GetConvex() proves
    // something.
    collider.SetConvex(true);
    // The collider was never given a mesh here. Reset finds it through the MeshFilter on the same
    // game object, and a shape follows without a further call.
    collider.Reset();
    EXPECT_EQ(collider.GetSharedMesh().GetInstanceID(), mesh.GetInstanceID());
    EXPECT_FALSE(collider.GetConvex());
    ASSERT_NE(collider.GetShape(), nullptr);
}

TEST_F(MeshColliderTest, ExtractionTakesTrianglesAndStripsAndRefusesTheRest)
{
    // Five vertices serve the three topologies. Read as a strip, n indices give n - 2 triangles,
    // so the five indices 0 to 4 cook to 3.
    const std::vector<Vector3f> strip = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}, {2, 0, 0}};
    struct Case
    {
        int topology;
        Indices indices;
        // Null means that the mesh is accepted; otherwise it is the whole text expected in the
        // log.
        const char* error;
        uint32_t triangles;
    };
    // The two refusals differ in more than the type's name: the one for quads also carries the
    // hint about the import settings, which the one for lines must not have.
    const Case cases[] = {
        {kPrimitiveTriangleStrip, {0, 1, 2, 3, 4}, nullptr, 3},
        {kPrimitiveQuads,
         {0, 1, 3, 2},
         "Failed to extract collision data: Submesh 0 uses unsupported primitive type \"Quads\". "
         "Please use either \"TriangleStrip\" or \"Triangles\". Please make sure you have "
         "unchecked \"Keep Quads\" on your model's Import Settings. Mesh asset path \"\" Mesh "
         "name \"Shape\"",
         0},
        {kPrimitiveLines,
         {0, 1, 1, 2},
         "Failed to extract collision data: Submesh 0 uses unsupported primitive type \"Lines\". "
         "Please use either \"TriangleStrip\" or \"Triangles\". Mesh asset path \"\" Mesh name "
         "\"Shape\"",
         0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.topology);
        Mesh& mesh = NewMesh("Shape", strip, {{c.topology, c.indices}});
        // Announced before the collider is set up, because this error is logged at once. It does
        // not wait for a step as the concave set-ups' errors do.
        if (c.error != nullptr)
            TestLog::ExpectError(c.error);
        MeshCollider& collider = Collide(mesh, Vector3f(0, 0, 0), Vector3f(1, 1, 1));
        // One check for both outcomes: a shape exists exactly when no error is expected. It is an
        // assertion because the next lines read the shape's geometry.
        ASSERT_EQ(collider.GetShape() != nullptr, c.error == nullptr);
        if (c.error == nullptr)
        {
            EXPECT_EQ(GeometryOf(collider).triangleMesh->getNbTriangles(), c.triangles);
        }
    }
}

TEST_F(MeshColliderTest, VerticesAtOnePlaceWeldWhateverTheirNormals)
{
    // A square made of two triangles that share no vertex.
    const std::vector<Vector3f> apart = {{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1},
                                         {-1, 0, -1}, {1, 0, 1},  {1, 0, -1}};
    // Vertices 3 and 4 repeat the places of 0 and 2, so six vertices stand at four places.
    Mesh& mesh = NewMesh("Apart", apart, {{kPrimitiveTriangles, {0, 1, 2, 3, 4, 5}}});
    const std::vector<Vector3f> normals = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0},
                                           {1, 0, 0}, {1, 0, 0}, {1, 0, 0}};
    // The repeated vertices get different normals, +y in one triangle and +x in the other. Welding
    // that compared normals too would keep six vertices instead of four. They are set before the
    // collider is made, so they are there when the mesh is cooked.
    mesh.SetNormals(normals.data(), uint32_t(normals.size()));
    MeshCollider& collider = Collide(mesh, Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    ASSERT_NE(collider.GetShape(), nullptr);
    const physics3d::TriangleMesh& cooked = *GeometryOf(collider).triangleMesh;
    EXPECT_EQ(cooked.getNbVertices(), 4u);
    // Welding merges corners, not triangles, so both triangles survive it.
    EXPECT_EQ(cooked.getNbTriangles(), 2u);
}

TEST_F(MeshColliderTest, ConcaveSetUpsWaitForTheStepWithTheirError)
{
    Mesh& mesh = Square();
    // Not convex and with a Rigidbody that is still non-kinematic: the combination that gets no
    // shape.
    MeshCollider& collider = Collide(mesh, Vector3f(0, 0, 0), Vector3f(1, 1, 1), false, true);
    EXPECT_EQ(collider.GetShape(), nullptr);
    // The set-up itself logs nothing. The error is kept on the collider, which leaves room to
    // correct the set-up before the next step.
    ASSERT_NE(collider.GetPendingMessage(), nullptr);
    TestLog::ExpectError(
        "Non-convex MeshCollider with non-kinematic Rigidbody is no longer supported in Tavix "
        "5.\nIf you want to use a non-convex mesh either make the Rigidbody kinematic or remove "
        "the Rigidbody component. Scene hierarchy path \"Collider\", Mesh asset path \"\" Mesh "
        "name \"Square\"");
    // The step logs the kept message and clears it.
    m_Manager->SimulateFixedStep(0.02f);
    EXPECT_EQ(collider.GetPendingMessage(), nullptr);
    m_Manager->SimulateFixedStep(0.02f);  // logged once only

    Get<Rigidbody>(collider.GetGameObject()).SetIsKinematic(true);
    // The rebuild is asked for explicitly after the body has become kinematic, and with the cause
    // gone the same concave mesh gets its triangle mesh shape.
    collider.ReCreate();
    ASSERT_NE(collider.GetShape(), nullptr);
    EXPECT_EQ(GeometryOf(collider).type, physics3d::kGeometryTriangleMesh);
}

// The rule is kept from both sides: a concave collider does not become a trigger, and a trigger
// does not become concave. Each refused setter logs at once and leaves the old state standing.
TEST_F(MeshColliderTest, OnlyAConvexColliderIsATrigger)
{
    Mesh& mesh = Square();
    MeshCollider& concave = Collide(mesh, Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    TestLog::ExpectError("Triggers on concave MeshColliders are not supported");
    concave.SetIsTrigger(true);
    EXPECT_FALSE(concave.GetIsTrigger());

    MeshCollider& convex = Collide(mesh, Vector3f(5, 0, 0), Vector3f(1, 1, 1), true);
    convex.SetIsTrigger(true);
    EXPECT_TRUE(convex.GetIsTrigger());
    TestLog::ExpectError("Triggers on concave MeshColliders are not supported");
    // The collider is a trigger by now, so this call is the one refused. It stays convex and keeps
    // its hull, as the geometry type below confirms.
    convex.SetConvex(false);
    EXPECT_TRUE(convex.GetConvex());
    ASSERT_NE(convex.GetShape(), nullptr);
    EXPECT_EQ(GeometryOf(convex).type, physics3d::kGeometryConvexMesh);
}

TEST_F(MeshColliderTest, AHullKeepsAtMostTheVertexLimit)
{
    // 300 points spread over a unit sphere, every one on the hull.
    std::vector<Vector3f> points;
    Indices triangles;
    for (int i = 0; i < 300; ++i)
    {
        // Cuts the height into 300 equal steps and takes the middle of each, from about 0.9967 at
        // i = 0 to about -0.9967 at i = 299. No point falls on a pole, so r below stays above
        // zero.
        const float y = 1.0f - 2.0f * (float(i) + 0.5f) / 300.0f;
        // The radius of the circle at height y, which puts the point at distance 1 from the
        // centre.
        const float r = std::sqrt(1.0f - y * y);
        const float angle = 2.3999632f * float(i);
        points.emplace_back(r * std::cos(angle), y, r * std::sin(angle));
        triangles.push_back(uint16_t(i));
    }
    // 300 indices already make 100 whole triangles, so this adds nothing for now. With another
    // number of points it fills up the last triangle.
    while (triangles.size() % 3 != 0)
        triangles.push_back(0);
    Mesh& mesh = NewMesh("Ball", points, {{kPrimitiveTriangles, triangles}});
    MeshCollider& collider = Collide(mesh, Vector3f(0, 0, 0), Vector3f(1, 1, 1), true);
    ASSERT_NE(collider.GetShape(), nullptr);
    const physics3d::ConvexMesh& hull = *GeometryOf(collider).convexMesh;
    EXPECT_LE(hull.getNbVertices(), 256u);
    // The lower bound catches a reduction that throws away far more of the 300 points than the
    // limit of 256 demands.
    EXPECT_GE(hull.getNbVertices(), 200u);
    for (uint32_t i = 0; i < hull.getNbVertices(); ++i)
    {
        const physics3d::Vec3& v = hull.getVertices()[i];
        // The vertices that are left still lie on the sphere, so the reduction may drop points but
        // not move them inwards or outwards.
        EXPECT_NEAR(v.x * v.x + v.y * v.y + v.z * v.z, 1.0f, 1e-4f);
    }
    // Still round: a ray from any side stops close to the sphere.
    RaycastHitRecord hit;
    ASSERT_TRUE(
        m_Manager->RaycastClosest(Vector3f(-5, 0.1f, 0.2f), Vector3f(1, 0, 0), 10.0f, -1, hit));
    // At y = 0.1 and z = 0.2 the sphere's surface is at x = -sqrt(0.95), about -0.975, so the ray
    // from x = -5 travels about 4.025. The tolerance leaves about as much again for the flat
    // faces, which lie slightly inside the sphere.
    EXPECT_NEAR(hit.distance, 4.0f, 0.05f);
}

TEST_F(MeshColliderTest, AMeshHitNamesTheSourceTriangle)
{
    Mesh& mesh = Square();
    MeshCollider& collider = Collide(mesh, Vector3f(0, 0, 0), Vector3f(2, 1, 2));
    struct Case
    {
        Vector3f origin;
        // Counted in the source mesh's triangles, so it is 1 or 2 and not 0.
        int triangle;
    };
    // In world space the square spans -2..2; source triangle 1 lies where x < z.
    const Case cases[] = {{{-1, 1, 1}, 1}, {{1, 1, -1}, 2}, {{0.5f, 1, -1.5f}, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.triangle);
        RaycastHitRecord hit;
        ASSERT_TRUE(m_Manager->RaycastClosest(c.origin, Vector3f(0, -1, 0), 10.0f, -1, hit));
        EXPECT_EQ(hit.collider, &collider);
        // The cooked mesh lost the degenerate triangle 0, so a hit on cooked triangle 0 has to be
        // reported as 1 and one on cooked triangle 1 as 2.
        EXPECT_EQ(hit.triangleIndex, c.triangle);
        EXPECT_NEAR(hit.distance, 1.0f, 1e-4f);
        // The (u, v) of the hit rebuild it from the cooked triangle's corners.
        const physics3d::TriangleMesh& cooked = *GeometryOf(collider).triangleMesh;
        // Goes back from the source triangle to the cooked one, whose corners are read below.
        const uint32_t face = c.triangle == 1 ? 0 : 1;
        Vector3f corner[3];
        for (int k = 0; k < 3; ++k)
        {
            const physics3d::Vec3& v = cooked.getVertices()[cooked.getTriangles()[3 * face + k]];
            // The shared cooked mesh is unscaled, so the collider's scale (2, 1, 2) is applied by
            // hand to compare with the world-space hit point.
            corner[k] = Vector3f(2 * v.x, v.y, 2 * v.z);
        }
        // u weighs the second corner and v the third. With the corners in source order, (-2, 0,
        // -2), (-2, 0, 2) and (2, 0, 2), the hit at x = -1, z = 1 has u = 0.5 and v = 0.25.
        const Vector3f rebuilt = corner[0] + (corner[1] - corner[0]) * hit.textureCoord.x +
                                 (corner[2] - corner[0]) * hit.textureCoord.y;
        EXPECT_NEAR(rebuilt.x, hit.point.x, 1e-4f);
        EXPECT_NEAR(rebuilt.z, hit.point.z, 1e-4f);
        EXPECT_GE(hit.textureCoord.x, 0.0f);
        EXPECT_GE(hit.textureCoord.y, 0.0f);

        // A sphere swept down stops its radius above the same triangle.
        RaycastHitRecord swept;
        ASSERT_TRUE(m_Manager->CapsuleCast(c.origin, c.origin, 0.25f, Vector3f(0, -1, 0), 10.0f, -1,
                                           swept));
        // Both ends of the capsule are the same point, which makes it a sphere. Its centre starts
        // 1 above the square and stops at 1 - 0.25 = 0.75.
        EXPECT_NEAR(swept.distance, 0.75f, 2e-3f);
        EXPECT_EQ(swept.triangleIndex, c.triangle);
    }
}

TEST_F(MeshColliderTest, CookedBytesMakeTheSameMeshAgainAndDamagedOnesNone)
{
    Mesh& mesh = Square();
    for (PhysicsMeshKind kind : {kPhysicsTriangleMesh, kPhysicsConvexMesh})
    {
        SCOPED_TRACE(int(kind));
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        ASSERT_TRUE(m_Module.CookMesh(mesh, kind, 7, bytes));
        ASSERT_FALSE(bytes.empty());
        // The result is an untyped pointer, so the kind passed here also decides the cast and the
        // release function below. The two must not be mixed.
        void* made = m_Module.CreateMeshFromMemory(kind, bytes.data(), bytes.size());
        ASSERT_NE(made, nullptr);
        if (kind == kPhysicsTriangleMesh)
        {
            EXPECT_EQ(static_cast<physics3d::TriangleMesh*>(made)->getNbTriangles(), 2u);
            m_Module.ReleaseTriangleMesh(made);
        }
        else
        {
            // The four corners of the square are its hull as well.
            EXPECT_EQ(static_cast<physics3d::ConvexMesh*>(made)->getNbVertices(), 4u);
            m_Module.ReleaseConvexMesh(made);
        }
        // Cut short, or with a vertex index past the vertices.
        const char* expected = kind == kPhysicsTriangleMesh
                                   ? "createTriangleMesh: the data are not a cooked mesh"
                                   : "createConvexMesh: the data are not a cooked mesh";
        TestLog::ExpectError(expected);
        EXPECT_EQ(m_Module.CreateMeshFromMemory(kind, bytes.data(), bytes.size() - 1), nullptr);
        if (kind == kPhysicsTriangleMesh)
        {
            // Offset 64: 16 bytes precede the four vertices of 12 bytes each. Valid indices run
            // from 0 to 3, so 9 points past them. The length is whole again, so the refusal comes
            // from the index and not from a missing byte.
            bytes[16 + 4 * 12] = 9;  // the first index
            TestLog::ExpectError(expected);
            EXPECT_EQ(m_Module.CreateMeshFromMemory(kind, bytes.data(), bytes.size()), nullptr);
        }
    }
    // No data at all gives null too, but no error is announced for it, unlike for damaged bytes.
    EXPECT_EQ(m_Module.CreateMeshFromMemory(kPhysicsTriangleMesh, nullptr, 0), nullptr);
}

TEST(MemoryStreamTest, GrowsAsWrittenAndReadsWhatIsThere)
{
    // Without a buffer to wrap, the stream keeps a growing one of its own.
    MemoryStream written(nullptr, 0);
    std::vector<uint8_t> big(5000, 7);
    EXPECT_EQ(written.write(big.data(), 10), 10u);
    EXPECT_EQ(written.GetCapacity(), 4096u);
    EXPECT_EQ(written.write(big.data(), 5000), 5000u);
    // 10 + 5000 bytes do not fit into 4096, and the capacity grows by twice the length of the
    // write: 4096 + 10000 = 14096.
    EXPECT_EQ(written.GetCapacity(), 4096u + 10000u);
    EXPECT_EQ(written.GetWriteLength(), 5010u);
    std::vector<uint8_t> back(6000, 0);
    // Reading starts at the first byte although writing ended at 5010, so the two positions are
    // separate. A request for more than is there returns what is left, and after that 0.
    EXPECT_EQ(written.read(back.data(), 6000), 5010u);
    EXPECT_EQ(written.read(back.data(), 1), 0u);

    const uint8_t bytes[] = {1, 2, 3};
    MemoryStream wrapped(bytes, 3);
    uint8_t two[2] = {};
    EXPECT_EQ(wrapped.read(two, 2), 2u);
    EXPECT_EQ(two[1], 2);
    EXPECT_EQ(wrapped.read(two, 2), 1u);
    EXPECT_EQ(two[0], 3);
    // The wrapped bytes are used in place and not copied, so they have to outlive the stream.
    EXPECT_EQ(wrapped.GetData(), bytes);
}
}  // namespace

// Only a stored collider can be concave and a trigger at once: the setters
// refuse it, so its error waits for the step like the moving body's.
TEST_F(MeshColliderTest, AStoredConcaveTriggerWaitsForTheStepWithItsError)
{
    Mesh& mesh = Square();
    // Builds the stored form by hand, field by field in stored order, with the trigger flag as the
    // one thing that varies. A change to the collider's stored fields has to be followed here.
    auto form = [&](bool trigger)
    {
        ByteBuilder b;
        b.Reference(0, 0).Reference(0, 0);  // game object, material
        b.U8(trigger ? 1 : 0).U8(1).Align();
        b.U8(0).Align();  // concave
        b.Reference(mesh.GetInstanceID(), 0);
        return b.Get();
    };
    MeshCollider* stored = NewObjectOfClass<MeshCollider>();
    stored->SetSharedMesh(&mesh);
    // Checks the hand-built layout against what a real collider writes. Only then is it worth
    // feeding the trigger variant, which no setter could produce, to the reader.
    EXPECT_EQ(WriteObjectStream(*stored), form(false));
    DestroySingleObject(stored);

    MeshCollider* loaded = NewObjectOfClass<MeshCollider>();
    // The reader has to use up exactly the bytes given; a different count would mean that the
    // fields have slipped.
    ASSERT_EQ(ReadObjectStream<BinaryReadTransfer>(form(true), *loaded), form(true).size());
    EXPECT_TRUE(loaded->GetIsTrigger());
    EXPECT_FALSE(loaded->GetConvex());
    GameObject& gameObject = Make("Stored", Vector3f(0, 0, 0), {});
    // Attached before OnAfterLoad, so the collider already has a game object when its set-up is
    // judged, and the message can name the path "Stored".
    gameObject.AttachComponentAndNotify(*loaded);
    loaded->OnAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(loaded->GetShape(), nullptr);
    ASSERT_NE(loaded->GetPendingMessage(), nullptr);
    TestLog::ExpectError(
        "Non-convex MeshCollider cannot be used as a trigger in Tavix 5.\nIf you want to use this "
        "mesh as a trigger you have to make the MeshCollider convex. Scene hierarchy path "
        "\"Stored\", Mesh asset path \"\" Mesh name \"Square\"");
    m_Manager->SimulateFixedStep(0.02f);
    EXPECT_EQ(loaded->GetPendingMessage(), nullptr);
    m_Manager->SimulateFixedStep(0.02f);  // logged once only
}
