// Cloth: the particles a skinned mesh welds into, the coefficients and
// settings with their corrections, colliders, constraints against the
// skinned pose, the life cycle with its blend and the read-back into the
// renderer's vertices.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Kits/Physics3DKit/Cloth.h"
#include "Runtime/Dynamics/Cloth.h"
#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Tests/DynamicsTestSupport.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/Graphics/SkinnedMeshRenderer.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
struct ClothVertex
{
    // Position and normal lie side by side in one record. The cloth reaches both through a pointer
    // to the first vertex and the size of the record as stride.
    Vector3f position;
    Vector3f normal;
};

class ClothTest : public dynamicstest::PhysicsModuleTest
{
protected:
    // Hides the base fixture's function of the same name, fixing the mesh's name and its single
    // triangle list.
    Mesh& NewMesh(const std::vector<Vector3f>& positions, const std::vector<uint16_t>& indices)
    {
        Mesh& mesh =
            PhysicsModuleTest::NewMesh("Cloth", positions, {{kPrimitiveTriangles, indices}});
        mesh.RecalculateBounds();
        return mesh;
    }
    // An n × n grid of shared vertices, spacing apart in the x-z plane.
    Mesh& Grid(int n, float spacing)
    {
        std::vector<Vector3f> positions;
        std::vector<uint16_t> indices;
        for (int z = 0; z < n; ++z)
            for (int x = 0; x < n; ++x)
                positions.push_back(Vector3f(x * spacing, 0, z * spacing));
        for (int z = 0; z + 1 < n; ++z)
            for (int x = 0; x + 1 < n; ++x)
            {
                // For n = 3 and the cell at x = 1, z = 1 this gives a = 4, b = 5, c = 7 and d = 8.
                // The order a, c, b makes the face normals point up. Indices have 16 bits, so n
                // can be 256 at most.
                const uint16_t a = uint16_t(z * n + x), b = uint16_t(a + 1), c = uint16_t(a + n),
                               d = uint16_t(c + 1);
                indices.insert(indices.end(), {a, c, b, b, c, d});
            }
        return NewMesh(positions, indices);
    }

    // A game object whose skinned mesh renderer shows the mesh, and its cloth.
    Cloth& MakeCloth(Mesh& mesh, const Vector3f& position = Vector3f(0, 0, 0),
                     const Vector3f& scale = Vector3f(1, 1, 1))
    {
        // The transform and the mesh are set before the cloth is added, because adding it builds
        // the particles from them at once. Each call also points m_Renderer at the new renderer,
        // so Skin serves the cloth made last.
        GameObject& gameObject = Make("Cloth", position, {"SkinnedMeshRenderer"});
        gameObject.GetTransform()->SetLocalScale(scale);
        m_Renderer = &Get<SkinnedMeshRenderer>(gameObject);
        m_Renderer->SetMesh(&mesh);
        Cloth* cloth =
            static_cast<Cloth*>(AddComponentWithoutChecks(gameObject, ClassID(Cloth), nullptr));
        return *cloth;
    }

    // What the renderer hands its cloth: the mesh's positions through the
    // root's scale, with normals up.
    void Skin(Cloth& cloth)
    {
        Mesh& mesh = *m_Renderer->GetMesh();
        // Only the scale is applied. Position and rotation of the root stay out, which keeps the
        // vertices in the cloth's own frame. The mesh needs at least one vertex, as the address of
        // the first is taken below.
        const Vector3f scale = m_Renderer->GetActualRootBone()->GetWorldScaleLossy();
        m_Vertices.resize(mesh.GetVertexCount());
        std::vector<Vector3f> positions(mesh.GetVertexCount());
        mesh.ExtractVertexArray(positions.data());
        for (size_t i = 0; i < positions.size(); ++i)
            m_Vertices[i] = {Scale(positions[i], scale), Vector3f(0, 1, 0)};
        // The cloth keeps these pointers until the next cloth step and writes its result through
        // them. m_Vertices must therefore not be resized or destroyed between this call and
        // UpdateCloth.
        cloth.ApplySkinnedInput(&m_Vertices[0].position, &m_Vertices[0].normal, nullptr,
                                sizeof(ClothVertex));
    }

    // One frame: the late update, the skinned input and the cloth step.
    void Frame(Cloth& cloth, double dt)
    {
        // The order matters: the time manager reads the clock, the late update prepares the
        // cloth's settings for this frame, and the step needs fresh skinned input to have
        // somewhere to write. After the call m_Vertices holds the simulated vertices, no longer
        // the skinned ones.
        m_Clock.Advance(dt);
        m_Time->Update();
        cloth.LateUpdate();
        Skin(cloth);
        m_Manager->UpdateCloth();
    }
    void Run(Cloth& cloth, double seconds, double dt = 1.0 / 30.0)
    {
        // The small margin absorbs the rounding of the summed steps. Half a second at 1/30 gives
        // 15 frames, where a sum just below 0.5 could otherwise add one more.
        for (double t = 0; t < seconds - 1e-9; t += dt)
            Frame(cloth, dt);
    }

    static float Distance(const Vector3f& a, const Vector3f& b) { return Magnitude(a - b); }

    SkinnedMeshRenderer* m_Renderer = nullptr;
    std::vector<ClothVertex> m_Vertices;
    // Declared before the time manager, so the virtual clock is in place when the manager is built
    // and outlives it.
    ScopedVirtualClock m_Clock;
    ScopedManager<TimeManager> m_Time{kTimeManagerSlot};
};

// Vertices on one spot share a particle, numbered by first appearance: vertices 3 and 5 join 1 and
// 2, and vertex 4 becomes particle 3. The triangle 3, 5, 4 thus turns into 1, 2, 3. The last
// triangle becomes 4, 4, 5 and is dropped, yet its two spots stay as particles, which makes six in
// all.
TEST_F(ClothTest, AMeshWeldsIntoParticlesWithoutItsDegenerateTrianglesAndUnconstrained)
{
    // A quad of two triangles with six separate vertices, and a triangle
    // whose first two corners sit on one spot.
    const std::vector<Vector3f> positions = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1},
                                             {0, 0, 1}, {3, 0, 0}, {3, 0, 0}, {3, 0, 1}};
    Cloth& cloth = MakeCloth(NewMesh(positions, {0, 2, 1, 3, 5, 4, 6, 7, 8}));
    ASSERT_NE(cloth.GetKitCloth(), nullptr);
    EXPECT_EQ(cloth.GetParticleCount(), 6u);
    const std::vector<uint16_t> triangles(cloth.GetIndices().begin(), cloth.GetIndices().end());
    EXPECT_EQ(triangles, (std::vector<uint16_t>{0, 2, 1, 1, 2, 3}));
    ASSERT_EQ(cloth.GetCoefficients().size(), 6u);
    for (const ClothConstrainCoefficients& c : cloth.GetCoefficients())
    {
        EXPECT_EQ(c.maxDistance, kClothUnconstrained);
        EXPECT_EQ(c.collisionSphereDistance, kClothUnconstrained);
    }
    EXPECT_FALSE(cloth.HasFixedParticles());
    // Tethers tie particles to fixed ones. With none fixed, their stiffness is zero.
    EXPECT_EQ(cloth.GetKitCloth()->getTetherStiffness(), 0.0f);
    EXPECT_EQ(m_Renderer->GetCloth(), &cloth);
    // Bounds of the particles in the world.
    EXPECT_EQ(cloth.GetBounds().m_Center, Vector3f(1.5f, 0, 0.5f));
}

// A maximum distance of 0 fixes a particle. With all nine fixed there is nothing to simulate, so
// the cloth has no kit object until one of them is freed.
TEST_F(ClothTest, AllFixedParticlesMakeNoKitClothAndOutOfRangeSettingsAreCorrected)
{
    Cloth& cloth = MakeCloth(Grid(3, 1.0f));
    for (ClothConstrainCoefficients& c : cloth.GetCoefficients())
        c.maxDistance = 0.0f;
    cloth.Initialize();
    EXPECT_EQ(cloth.GetKitCloth(), nullptr);
    bool logged = false;
    // The message is searched for among all the reports, whatever else has been logged beside it.
    for (const TestLog::Report& report : TestLog::Reports())
        logged |= report.message ==
                  "All cloth particles are fixed so the Cloth component is not initialized";
    EXPECT_TRUE(logged);

    cloth.GetCoefficients()[8].maxDistance = 1.0f;
    cloth.Initialize();
    ASSERT_NE(cloth.GetKitCloth(), nullptr);
    EXPECT_TRUE(cloth.HasFixedParticles());
    // Eight particles are still fixed, so the tethers are switched on.
    EXPECT_EQ(cloth.GetKitCloth()->getTetherStiffness(), 1.0f);

    TestLog::ExpectError("value must be greater than or equal to 1");
    // Each setter corrects a bad value, reports it once and passes the corrected value to both the
    // component and the kit.
    cloth.SetSolverFrequency(0);
    EXPECT_EQ(cloth.GetSolverFrequency(), 1u);
    EXPECT_EQ(cloth.GetKitCloth()->getSolverFrequency(), 1.0f);
    TestLog::ExpectError("value must be smaller than or equal to 1");
    cloth.SetDamping(1.5f);
    EXPECT_EQ(cloth.GetDamping(), 1.0f);
    EXPECT_EQ(cloth.GetKitCloth()->getDampingCoefficient().x, 1.0f);
    TestLog::ExpectError("value must be greater than 0");
    // Zero itself is outside the range here, so there is no nearest valid value to fall back on,
    // and the stiffness becomes 1.
    cloth.SetStretchingStiffness(0.0f);
    EXPECT_EQ(cloth.GetStretchingStiffness(), 1.0f);
    EXPECT_EQ(cloth.GetKitCloth()->getStretchConfig(1).stiffness, 1.0f);
    TestLog::ExpectError("value must be greater than or equal to 0");
    cloth.SetSleepThreshold(-1.0f);
    EXPECT_EQ(cloth.GetKitCloth()->getSleepLinearVelocity(), 0.0f);
    // Corrected values are not reported again.
    cloth.ApplyProperties();
}

// The two cases differ. Without a renderer, initialization reports an error. With a renderer that
// has no mesh, the cloth merely stays without a kit object, and the renderer still knows it.
TEST_F(ClothTest, WithoutARendererOrMeshThereIsNoCloth)
{
    GameObject& bare = Make("Bare", Vector3f(0, 0, 0), {});
    // Adding a component loads it twice, so the error comes twice.
    TestLog::ExpectError("Cannot initialize Cloth: Missing SkinnedMeshRenderer component");
    TestLog::ExpectError("Cannot initialize Cloth: Missing SkinnedMeshRenderer component");
    auto* alone = static_cast<Cloth*>(AddComponentWithoutChecks(bare, ClassID(Cloth), nullptr));
    EXPECT_EQ(alone->GetKitCloth(), nullptr);
    GameObject& empty = Make("Empty", Vector3f(0, 0, 0), {"SkinnedMeshRenderer", "Cloth"});
    EXPECT_EQ(Get<Cloth>(empty).GetKitCloth(), nullptr);
    EXPECT_EQ(Get<SkinnedMeshRenderer>(empty).GetCloth(), &Get<Cloth>(empty));
}

// Every distinct sphere is listed once, and a pair of two different spheres adds a cone between
// them. A missing or repeated second sphere leaves a single sphere without a cone. A capsule
// brings two spheres of its own and one cone.
TEST_F(ClothTest, SpherePairsAndCapsulesBecomeCollisionSpheresAndCones)
{
    GameObject& a = Make("A", Vector3f(0, -1, 0), {"SphereCollider"});
    GameObject& b = Make("B", Vector3f(2, -1, 0), {"SphereCollider"});
    GameObject& c = Make("C", Vector3f(0, -3, 0), {"CapsuleCollider"});
    Get<SphereCollider>(b).SetRadius(0.25f);
    Cloth& cloth = MakeCloth(Grid(3, 1.0f), Vector3f(0, 1, 0));
    SphereCollider* first = &Get<SphereCollider>(a);
    SphereCollider* second = &Get<SphereCollider>(b);
    const struct
    {
        const char* name;
        std::vector<Cloth::SpherePair> pairs;
        bool capsule;
        size_t spheres;
        uint32_t cones;
    } cases[] = {
        {"missing second", {{first, nullptr}}, false, 1, 0},
        {"same twice", {{first, first}}, false, 1, 0},
        {"a pair", {{first, second}}, false, 2, 1},
        {"a pair and its first again", {{first, second}, {second, first}}, false, 2, 2},
        {"a capsule", {}, true, 2, 1},
        {"a pair and a capsule", {{first, second}}, true, 4, 2},
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.name);
        // The lists are replaced in each case and read by Initialize. The last case's colliders
        // remain in place for the checks after the loop.
        cloth.GetSphereColliders().assign(k.pairs.begin(), k.pairs.end());
        cloth.GetCapsuleColliders().clear();
        if (k.capsule)
            cloth.GetCapsuleColliders().push_back(&Get<CapsuleCollider>(c));
        cloth.Initialize();
        ASSERT_NE(cloth.GetKitCloth(), nullptr);
        EXPECT_EQ(cloth.GetCollisionSpheres().size(), k.spheres);
        EXPECT_EQ(cloth.GetKitCloth()->getNbCollisionSpheres(), k.spheres);
        EXPECT_EQ(cloth.GetKitCloth()->getNbCollisionCapsules(), k.cones);
    }
    // In the cloth's frame (the root at y = 1): the pair's spheres, then the
    // capsule's two ends along its y axis (height 1, radius 0.5: no cylinder).
    const dynamic_array<Vector4f>& spheres = cloth.GetCollisionSpheres();
    // The sphere at world height -1 lies 2 below the root at height 1. The capsule at -3 becomes
    // -4 in the same way, and both its ends fall on that point because its straight part has no
    // length. They still count as two spheres.
    EXPECT_EQ(spheres[0], Vector4f(0, -2, 0, 0.5f));
    EXPECT_EQ(spheres[1], Vector4f(2, -2, 0, 0.25f));
    EXPECT_NEAR(spheres[2].y, -4.0f, 1e-5f);
    EXPECT_NEAR(spheres[3].y, -4.0f, 1e-5f);
}

// The sheet is 10 * 0.15 = 1.5 wide and centred over the ball, whose top at -0.6 + 0.5 = -0.1 is
// just below it. Neither the cloth's root nor its scale shifts anything, so the world centre of
// the ball can be compared with the vertices directly.
TEST_F(ClothTest, AFallingClothDrapesOverASphereCollider)
{
    GameObject& ball = Make("Ball", Vector3f(0.75f, -0.6f, 0.75f), {"SphereCollider"});
    Cloth& cloth = MakeCloth(Grid(11, 0.15f));
    cloth.GetSphereColliders().push_back({&Get<SphereCollider>(ball), nullptr});
    cloth.Initialize();
    Run(cloth, 2.0);
    const Vector3f centre(0.75f, -0.6f, 0.75f);
    int below = 0;
    for (const ClothVertex& v : m_Vertices)
    {
        // One percent of the radius is allowed for penetration, so a vertex may come as near as
        // 0.495.
        EXPECT_GE(Distance(v.position, centre), 0.5f * 0.99f);
        below += v.position.y < centre.y ? 1 : 0;
    }
    // Vertices below the centre show that the sheet hangs down around the ball and does not just
    // rest on top.
    EXPECT_GT(below, 10);
}

// The maximum distance is given in unscaled units: 0.1 at a root scale of 2 allows 0.2 in the
// cloth's frame. The skinned pose is scaled by the same factor before distances are taken.
TEST_F(ClothTest, MotionConstraintsHoldTheParticlesNearTheSkinnedPoseAtTheRootsScale)
{
    Cloth& cloth = MakeCloth(Grid(5, 0.25f), Vector3f(0, 0, 0), Vector3f(2, 2, 2));
    for (ClothConstrainCoefficients& c : cloth.GetCoefficients())
        c.maxDistance = 0.1f;
    cloth.Initialize();
    cloth.SetExternalAcceleration(Vector3f(300, 100, -200));
    Run(cloth, 1.0);
    std::vector<Vector3f> skinned(25);
    m_Renderer->GetMesh()->ExtractVertexArray(skinned.data());
    float farthest = 0.0f;
    for (size_t i = 0; i < skinned.size(); ++i)
    {
        const float d = Distance(m_Vertices[i].position, skinned[i] * 2.0f);
        EXPECT_LE(d, 0.1f * 2.0f + 1e-3f) << i;
        farthest = std::max(farthest, d);
    }
    // Reaching beyond 0.15 also shows that the limit was scaled, since an unscaled one would have
    // stopped the particles at 0.1.
    EXPECT_GT(farthest, 0.15f);  // the wind did push
}

// Disabling puts the kit cloth to sleep and detaches it from the renderer without destroying it.
// Enabling wakes it with a simulation weight of 0, which then rises by dt / 0.1: two frames of
// 0.05 s take it to 0.5 and on to 1.
TEST_F(ClothTest, ReenablingSleepsThenTeleportsAndBlendsIntoTheSimulation)
{
    Cloth& cloth = MakeCloth(Grid(4, 0.3f));
    cloth.GetCoefficients()[0].maxDistance = 0.0f;
    cloth.Initialize();
    Run(cloth, 0.5);
    EXPECT_EQ(cloth.GetSimulationWeight(), 1.0f);
    // Vertex 15 is the corner opposite the fixed particle 0, free to fall. Its depth of more than
    // 0.1 is what the teleport must undo.
    EXPECT_LT(m_Vertices[15].position.y, -0.1f);  // it fell

    cloth.SetEnabled(false);
    EXPECT_TRUE(cloth.GetKitCloth()->isSleeping());
    EXPECT_EQ(m_Renderer->GetCloth(), nullptr);
    cloth.SetEnabled(true);
    EXPECT_FALSE(cloth.GetKitCloth()->isSleeping());
    EXPECT_EQ(m_Renderer->GetCloth(), &cloth);
    EXPECT_EQ(cloth.GetSimulationWeight(), 0.0f);

    // The first frame at 20 frames a second: half way, from the skinned pose.
    Frame(cloth, 0.05);
    EXPECT_FLOAT_EQ(cloth.GetSimulationWeight(), 0.5f);
    const float y = m_Vertices[15].position.y;
    EXPECT_LT(y, 0.0f);
    // Had the cloth resumed from where it slept, this corner would be lower, even at half weight.
    // The small drop shows that it started again from the skinned pose.
    EXPECT_GT(y, -0.05f);
    Frame(cloth, 0.05);
    EXPECT_FLOAT_EQ(cloth.GetSimulationWeight(), 1.0f);
}

// Coefficients belong to particles by index, so those of a 9-particle cloth mean nothing for one
// with 16. The old fixed particle 0 must not carry over.
TEST_F(ClothTest, SwappingTheMeshRebuildsTheClothAndResetsTheCoefficients)
{
    Cloth& cloth = MakeCloth(Grid(3, 1.0f));
    cloth.GetCoefficients()[0].maxDistance = 0.0f;
    cloth.Initialize();
    EXPECT_TRUE(cloth.HasFixedParticles());
    m_Renderer->SetMesh(&Grid(4, 1.0f));
    // The checks follow the next skinned input, with Skin already sized for the new mesh's 16
    // vertices.
    Skin(cloth);
    ASSERT_NE(cloth.GetKitCloth(), nullptr);
    EXPECT_EQ(cloth.GetParticleCount(), 16u);
    ASSERT_EQ(cloth.GetCoefficients().size(), 16u);
    EXPECT_EQ(cloth.GetCoefficients()[0].maxDistance, kClothUnconstrained);
    EXPECT_FALSE(cloth.HasFixedParticles());
}

// Each axis gets its range times 1 - 2u, with u from 0 up to but not including 1. For the y range
// of 2, a draw of 0.25 gives 2 * 0.5 = 1.
TEST_F(ClothTest, TheRandomAccelerationDrawsFromTheSeededXorshift)
{
    Cloth& cloth = MakeCloth(Grid(3, 1.0f));
    cloth.SetRandomAcceleration(Vector3f(1, 2, 4));
    // With gravity off and no steady acceleration set, the kit's external acceleration is the
    // random part alone.
    cloth.SetUseGravity(false);
    // The generator from seed 1, written out here: find how far the unit's
    // has gone (other cloths drew before), then expect the next three draws.
    uint32_t s[4] = {1, 0, 0, 0};
    // Each further word of the state is derived from the one before it, with the 32-bit product
    // wrapping around.
    for (int i = 1; i < 4; ++i)
        s[i] = s[i - 1] * 1812433253u + 1;
    auto next = [&]()
    {
        const uint32_t t = s[0] ^ (s[0] << 11);
        s[0] = s[1], s[1] = s[2], s[2] = s[3];
        s[3] = s[3] ^ (s[3] >> 19) ^ t ^ (t >> 8);
        // The low 23 bits divided by 2 to the 23rd give a fraction that never reaches 1.
        return float(s[3] & 0x7fffff) / 8388608.0f;
    };
    const ClothRandom& unit = GetClothRandom();
    int drawn = 0;
    // All four words have to agree, as a single word can recur at another point of the sequence.
    // The bound ends the search if the state is never met.
    while (!(s[0] == unit.x && s[1] == unit.y && s[2] == unit.z && s[3] == unit.w))
    {
        next();
        ASSERT_LT(++drawn, 1000000);
    }
    // A braced list is evaluated from left to right, so the draws go to x, y and z in that order.
    // The search must be over before LateUpdate, which moves the shared generator on.
    const float u[3] = {next(), next(), next()};
    cloth.LateUpdate();
    const physics3d::Vec3 a = cloth.GetKitCloth()->getExternalAcceleration();
    EXPECT_FLOAT_EQ(a.x, 1.0f * (1.0f - 2.0f * u[0]));
    EXPECT_FLOAT_EQ(a.y, 2.0f * (1.0f - 2.0f * u[1]));
    EXPECT_FLOAT_EQ(a.z, 4.0f * (1.0f - 2.0f * u[2]));
}

// Vertices and particles share the cloth's frame, so they compare directly, while the bounds
// include the root's position: the grid's middle at x = 1 becomes 6 in the world. Vertex 4 is that
// middle, and as the sheet falls flat its height is also that of the bounds.
TEST_F(ClothTest, TheReadBackFillsTheRendererAndItsBoundsComeFromTheCloth)
{
    Cloth& cloth = MakeCloth(Grid(3, 1.0f), Vector3f(5, 0, 0));
    Run(cloth, 0.2);
    // Falling freely: every vertex the same way below its skinned place, and
    // the normals of the flat sheet up.
    for (const ClothVertex& v : m_Vertices)
    {
        EXPECT_LT(v.position.y, -0.05f);
        EXPECT_NEAR(v.normal.y, 1.0f, 1e-4f);
    }
    const physics3d::ClothParticle* p = cloth.GetKitCloth()->lockParticleData();
    EXPECT_EQ(m_Vertices[4].position, Vector3f(p[4].x, p[4].y, p[4].z));
    cloth.GetKitCloth()->unlockParticleData();
    EXPECT_NEAR(cloth.GetBounds().m_Center.x, 6.0f, 1e-4f);
    EXPECT_NEAR(cloth.GetBounds().m_Center.y, m_Vertices[4].position.y, 1e-4f);
    EXPECT_EQ(m_Module.GetClothWorldBounds(cloth).m_Center, cloth.GetBounds().m_Center);

    // A step without skinned input (the renderer not skinned, or gone) writes nothing.
    const std::vector<ClothVertex> before = m_Vertices;
    // This frame leaves out Skin, so the pointers from the last frame must no longer be written
    // through. The simulation itself goes on, which is why the kit's particle ends up below the
    // unchanged vertex.
    m_Clock.Advance(0.05);
    m_Time->Update();
    m_Manager->UpdateCloth();
    EXPECT_EQ(std::memcmp(before.data(), m_Vertices.data(), before.size() * sizeof(ClothVertex)),
              0);
    EXPECT_LT(cloth.GetKitCloth()->lockParticleData()[4].y, m_Vertices[4].position.y);  // it fell
    cloth.GetKitCloth()->unlockParticleData();
}
}  // namespace
