// The particle renderer on the recording device: its stored settings, the
// quad geometry of the four billboard modes (sides, stretch, normals, sheet
// cells, the size limit), sorting, shared chunks of batched renderers, child
// systems, the mesh cache and mesh particles.

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Foundation/Math/Matrix3x3.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ParticleSystem/Modules/UVModule.h"
#include "Runtime/ParticleSystem/Tests/ParticleRenderTestSupport.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Shaders/Material.h"

namespace
{
constexpr float kTolerance = 1e-4f;

float Distance(const Vector3f& a, const Vector3f& b)
{
    return Magnitude(a - b);
}

// A view that turns the world by angle radians about the axis.
Matrix4x4f TurnedView(const Vector3f& axis, float angle)
{
    // The axis may have any length but zero. The view has no translation, so the camera stays at
    // the origin.
    Matrix3x3f rotation;
    rotation.SetAxisAngle(Normalize(axis), angle);
    return Matrix4x4f(rotation);
}

class ParticleRendererTest : public ParticleDrawTest
{
protected:
    // Mesh particles of the meshes, in slot order.
    static void UseMeshes(ParticleSystemRenderer& renderer, std::initializer_list<Mesh*> meshes)
    {
        renderer.SetRenderMode(kParticleRenderMesh);
        int slot = 0;
        for (Mesh* mesh : meshes)
            renderer.SetMesh(slot++, mesh);
        // Drawing goes by the cached meshes, so the cache is built again once all slots are set.
        // Slots past the given meshes keep what they held.
        renderer.UpdateMeshCache();
    }
    // count particles with spread-out seeds.
    static std::vector<TestParticle> Seeded(size_t count)
    {
        std::vector<TestParticle> particles(count);
        // The product wraps modulo 2^32. The factor is odd, so different particles always get
        // different seeds: 0, 2654435761, then 1013904226 for i = 2.
        for (uint32_t i = 0; i < count; ++i)
            particles[i].seed = i * 2654435761u;
        return particles;
    }
};

TEST_F(ParticleRendererTest, NewRendererDrawsBillboardsWithItsDefaults)
{
    ParticleSystem& system = NewSystem();
    const ParticleSystemRendererData& data = RendererOf(system).GetData();
    EXPECT_EQ(data.renderMode, kParticleRenderBillboard);
    EXPECT_EQ(data.sortMode, kParticleSortNone);
    EXPECT_EQ(data.maxParticleSize, 0.5f);
    EXPECT_EQ(data.lengthScale, 2.0f);
    EXPECT_EQ(data.normalDirection, 1.0f);
    EXPECT_EQ(data.velocityScale, 0.0f);
    EXPECT_EQ(data.cameraVelocityScale, 0.0f);
    // Added from the system's context, with one empty material slot.
    EXPECT_EQ(RendererOf(system).GetMaterialCount(), 1);
    EXPECT_EQ(RendererOf(system).GetMaterialID(0), PPtr<Material>());
    // Billboards can share a chunk with other renderers; mesh particles cannot, as
    // MeshParticlesKeepTheirMeshForLife checks.
    EXPECT_TRUE(RendererOf(system).CanBatch());
}

TEST_F(ParticleRendererTest, AddingASystemAddsNoSecondRenderer)
{
    ParticleSystem& system = NewSystem();
    // Taken before the system is destroyed, because the reference to the system is dead
    // afterwards. The renderer stays on the game object, and the second system has to take it up
    // instead of adding another.
    GameObject& gameObject = system.GetGameObject();
    DestroyObjectImmediate(&system);
    EngineString error;
    ASSERT_NE(AddComponent(gameObject, ClassID(ParticleSystem), &error), nullptr);
    int renderers = 0;
    // Each comparison adds 0 or 1, so this counts the renderers among the components.
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        renderers += gameObject.GetComponentClassIDAtIndex(i) == ClassID(ParticleSystemRenderer);
    EXPECT_EQ(renderers, 1);
}

TEST_F(ParticleRendererTest, StoredValuesAreCheckedAfterReading)
{
    struct Case
    {
        float maxSize, normalDirection, expectedMaxSize, expectedNormalDirection;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The size has a lower bound of 0 and no upper one, so 3 stays 3. The normal direction is held
    // within 0 to 1: 1.5 becomes 1 and -0.5 becomes 0. NaN ends as 0 for both, which a plain pair
    // of comparisons would not ensure, since NaN fails each of them.
    for (const Case& c : {Case{-1.0f, 1.5f, 0.0f, 1.0f}, Case{nan, -0.5f, 0.0f, 0.0f},
                          Case{3.0f, 0.25f, 3.0f, 0.25f}, Case{0.5f, nan, 0.5f, 0.0f}})
    {
        ParticleSystem& system = NewSystem();
        ParticleSystemRenderer& renderer = RendererOf(system);
        // A reference into the renderer, so the checks below see what Reset, the read and the
        // consistency check leave there.
        ParticleSystemRendererData& data = renderer.GetData();
        data.maxParticleSize = c.maxSize;
        data.normalDirection = c.normalDirection;
        const StreamBytes stored = WriteObjectStream(renderer);
        // Puts the defaults back, so that the values checked below must have come through the
        // stream.
        renderer.Reset();
        ReadObjectStream(stored, renderer);
        renderer.CheckConsistency();
        EXPECT_EQ(data.maxParticleSize, c.expectedMaxSize) << c.maxSize;
        EXPECT_EQ(data.normalDirection, c.expectedNormalDirection) << c.normalDirection;
    }
}

TEST_F(ParticleRendererTest, StoredFormFollowsTheRendererFields)
{
    ParticleSystem& system = NewSystem();
    ParticleSystemRenderer& renderer = RendererOf(system);
    Mesh& mesh = NewMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    // Filled in the order in which the structure declares its members, which is not the stored
    // order: the sort mode is second here but follows the normal direction in the stream. All
    // eight values differ, so two swapped fields would show.
    renderer.GetData() = {3, 2, 0.25f, 0.5f, 0.75f, 1.5f, 2.5f, 0.125f};
    // A slot other than the first, so that a reference stored under the wrong slot is noticed.
    renderer.SetMesh(2, &mesh);

    TypeTree tree;
    GenerateObjectTypeTree(renderer, tree, kNoTransferOptions);
    std::vector<std::string> own;
    bool afterRendererFields = false;
    // Node 0 is the object itself. Its direct fields are at level 1; deeper nodes are the insides
    // of those fields and are passed over.
    for (int i = 1; i < tree.GetNodeCount(); ++i)
    {
        if (tree.GetNode(i).level != 1)
            continue;
        const std::string name = tree.GetFieldName(i);
        if (afterRendererFields)
            own.push_back(name + " " + tree.GetTypeName(i));
        // Set after the push above, so the last field of the base renderer is itself left out and
        // the list starts with the field behind it.
        afterRendererFields |= name == "m_SortingOrder";
    }
    // Names, types and order are all part of the stored form, so renaming, moving or adding a
    // field fails here. The first mesh slot has no number in its name.
    EXPECT_EQ(own, (std::vector<std::string>{
                       "m_RenderMode int", "m_MaxParticleSize float", "m_CameraVelocityScale float",
                       "m_VelocityScale float", "m_LengthScale float", "m_SortingFudge float",
                       "m_NormalDirection float", "m_SortMode int", "m_Mesh PPtr<Mesh>",
                       "m_Mesh1 PPtr<Mesh>", "m_Mesh2 PPtr<Mesh>", "m_Mesh3 PPtr<Mesh>"}));

    // Read into a fresh renderer that belongs to no game object. The fixture does not know it, so
    // the test destroys it at the end.
    auto* read = NewObjectOfClass<ParticleSystemRenderer>();
    ReadObjectStream(WriteObjectStream(renderer), *read);
    const ParticleSystemRendererData& data = read->GetData();
    EXPECT_EQ(data.renderMode, 3);
    EXPECT_EQ(data.sortMode, 2);
    EXPECT_EQ(data.maxParticleSize, 0.25f);
    EXPECT_EQ(data.cameraVelocityScale, 0.5f);
    EXPECT_EQ(data.velocityScale, 0.75f);
    EXPECT_EQ(data.lengthScale, 1.5f);
    EXPECT_EQ(data.sortingFudge, 2.5f);
    EXPECT_EQ(data.normalDirection, 0.125f);
    EXPECT_EQ(read->GetMesh(2), PPtr<Mesh>(&mesh));
    EXPECT_EQ(read->GetMesh(0), PPtr<Mesh>());
    // The sorting fudge is what the renderer reports as its bias.
    EXPECT_EQ(read->GetSortingBias(), 2.5f);
    DestroySingleObject(read);
}

// The quads of one particle of size 1 at (0, 0, -5), drawn in each mode.
TEST_F(ParticleRendererTest, QuadSidesFollowTheMode)
{
    struct Case
    {
        int mode;
        float rotation;
        float side;
    };
    // Billboards that face the camera have the particle's size as their side. Horizontal and
    // vertical ones have the size as their diagonal, which gives a side of 1 / sqrt(2). Rotation
    // must not change either.
    for (const Case& c :
         {Case{kParticleRenderBillboard, 0.0f, 1.0f}, Case{kParticleRenderBillboard, 0.7f, 1.0f},
          Case{kParticleRenderHorizontalBillboard, 0.0f, 0.70710677f},
          Case{kParticleRenderHorizontalBillboard, 1.1f, 0.70710677f},
          Case{kParticleRenderVerticalBillboard, 0.3f, 0.70710677f}})
    {
        ParticleSystem& system = NewSystem();
        RendererOf(system).SetRenderMode(c.mode);
        TestParticle particle;
        particle.position = Vector3f(0.0f, 0.0f, -5.0f);
        particle.rotation = c.rotation;
        Place(system, {particle});
        const std::vector<DrawnChunk> drawn = Draw(system);
        ASSERT_EQ(drawn.size(), 1u);
        const DrawnChunk& chunk = drawn[0];
        // Position 12, normal 12, colour 4, texture coordinates 8 and tangent 16 bytes.
        EXPECT_EQ(chunk.stride, 52u);
        EXPECT_EQ(chunk.primitive, kPrimitiveQuads);
        ASSERT_EQ(chunk.vertexCount, 4u);
        for (int k = 0; k < 4; ++k)
        {
            // Distances between neighbouring corners do not depend on the plane the quad lies in
            // or on its rotation, so one check serves all modes.
            const Vector3f& a = chunk.Quad(0, k).position;
            const Vector3f& b = chunk.Quad(0, (k + 1) % 4).position;
            EXPECT_NEAR(Distance(a, b), c.side, kTolerance) << c.mode << " corner " << k;
            // The corners lie around the centre, as a square.
            EXPECT_NEAR(Distance(a, particle.position), c.side * 0.70710677f, kTolerance);
        }
        // Drawn in view space: the view is identity while the chunk draws.
        EXPECT_TRUE(chunk.view.IsIdentity());
        EXPECT_TRUE(chunk.world.IsIdentity());
    }
}

TEST_F(ParticleRendererTest, StretchedParticlesReachBackAlongTheirVelocity)
{
    ParticleSystem& system = NewSystem();
    ParticleSystemRenderer& renderer = RendererOf(system);
    renderer.SetRenderMode(kParticleRenderStretch);
    renderer.GetData().velocityScale = 0.5f;
    TestParticle moving;
    moving.position = Vector3f(1.0f, 0.0f, -5.0f);
    moving.velocity = Vector3f(2.0f, 0.0f, 0.0f);
    // A particle at rest has no direction to stretch along, so even the part of the length that
    // comes from lengthScale x size, 2 here, adds nothing.
    TestParticle resting;
    resting.position = Vector3f(-1.0f, 0.0f, -5.0f);
    Place(system, {moving, resting});
    const std::vector<DrawnChunk> drawn = Draw(system);
    ASSERT_EQ(drawn.size(), 1u);
    const DrawnChunk& chunk = drawn[0];
    // Head at the particle, tail (0.5 + 2 x 1 / 2) x velocity = 3 behind it,
    // half a size across; u runs from the head (0) to the tail (1).
    const Vector3f tail(-2.0f, 0.0f, -5.0f);
    // Corners 0 and 3 sit at the head, 1 and 2 at the tail. The y of these points is not used: the
    // check below takes only its absolute value, so it leaves open which side a corner is on.
    const Vector3f expected[4] = {moving.position, tail, tail, moving.position};
    for (int k = 0; k < 4; ++k)
    {
        const ParticleVertex& v = chunk.Quad(0, k);
        EXPECT_NEAR(v.position.x, expected[k].x, kTolerance) << k;
        EXPECT_NEAR(std::fabs(v.position.y), 0.5f, kTolerance) << k;
        EXPECT_EQ(v.uv.x, k == 1 || k == 2 ? 1.0f : 0.0f) << k;
    }
    // At rest: all four corners on one line, no area.
    const Vector3f a = chunk.Quad(1, 0).position, b = chunk.Quad(1, 1).position,
                   c = chunk.Quad(1, 2).position;
    // The cross product of two edges is twice a triangle's area, so zero means that the three
    // corners are on one line.
    EXPECT_NEAR(Magnitude(Cross(b - a, c - a)), 0.0f, kTolerance);
    // Corner 0 is at the head and corner 1 at the tail: with no length between them they are the
    // same point, exactly.
    EXPECT_EQ(a, b);
}

TEST_F(ParticleRendererTest, NormalsBlendFromTheCornersToTheCamera)
{
    // A turned view keeps view space and world space apart. Positions are drawn in view space
    // while normals are expected in world space, and an identity view would hide a mix-up.
    const Matrix4x4f view = TurnedView(Vector3f(1.0f, 2.0f, 0.5f), 0.8f);
    Matrix4x4f toWorld;
    ASSERT_TRUE(view.Invert(toWorld));
    // The camera looks along negative z in view space, so positive z points back at it.
    const Vector3f towardsCamera = toWorld.MultiplyVector3(Vector3f(0.0f, 0.0f, 1.0f));
    for (float direction : {1.0f, 0.0f, 0.5f})
    {
        ParticleSystem& system = NewSystem();
        RendererOf(system).GetData().normalDirection = direction;
        TestParticle particle;
        // Placed through the inverse view, so that in view space the particle is at (0, 0, -5)
        // again and the corners can be measured from there.
        particle.position = toWorld.MultiplyPoint3(Vector3f(0.0f, 0.0f, -5.0f));
        particle.rotation = 0.4f;
        Place(system, {particle});
        m_Device.SetViewMatrix(view);
        const std::vector<DrawnChunk> drawn = Draw(system);
        ASSERT_EQ(drawn.size(), 1u);
        // The view is identity during the draw and has to be back afterwards. The tolerance of 0
        // asks for the very same values.
        EXPECT_TRUE(m_Device.GetViewMatrix().ApproxEqual(view, 0.0f)) << "restored";
        for (int k = 0; k < 4; ++k)
        {
            const ParticleVertex& v = drawn[0].Quad(0, k);
            const Vector3f outwards =
                Normalize(toWorld.MultiplyVector3(v.position - Vector3f(0.0f, 0.0f, -5.0f)));
            // The direction is a share of a quarter turn. 1 gives sin 1 and cos 0, a normal
            // straight at the camera; 0 gives the direction from the centre to the corner; 0.5
            // gives 0.7071 of each. The two directions are perpendicular, so the blend keeps
            // length one.
            const float theta = direction * 1.5707964f;
            ExpectVectorNear(v.normal, towardsCamera * std::sin(theta) + outwards * std::cos(theta),
                             "normal " + std::to_string(direction) + " corner " +
                                 std::to_string(k));
        }
    }
}

TEST_F(ParticleRendererTest, SheetFramesPickTheirCellAndBlendToTheNext)
{
    ParticleSystem& system = NewSystem();
    TestParticle particle;
    particle.position = Vector3f(0.0f, 0.0f, -5.0f);
    Place(system, {particle});
    // Without a sheet: the whole texture, repeated in the tangent channel.
    std::vector<DrawnChunk> drawn = Draw(system);
    ASSERT_EQ(drawn.size(), 1u);
    const Vector2f whole[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int k = 0; k < 4; ++k)
    {
        const ParticleVertex& v = drawn[0].Quad(0, k);
        EXPECT_EQ(v.uv, whole[k]) << k;
        EXPECT_EQ(v.tangent, Vector4f(whole[k].x, whole[k].y, 0.0f, 0.0f)) << k;
    }

    UVModule& sheet = system.GetUVModule();
    sheet.SetEnabled(true);
    sheet.tilesX = 4;
    sheet.tilesY = 2;
    // The curve runs over the whole sheet: 0.5625 x (4 x 2) cells = 4.5, which is cell 4, blended
    // halfway to cell 5.
    sheet.frameOverTime.scalar = 0.5625f;
    sheet.frameOverTime.minMaxState = kMinMaxScalar;
    sheet.frameOverTime.BuildPolynomials();
    drawn = Draw(system);
    ASSERT_EQ(drawn.size(), 1u);
    // Cell 4: first column, second row from the top; cell 5 beside it.
    const Vector2f cell4[4] = {{0, 0.5f}, {0.25f, 0.5f}, {0.25f, 0}, {0, 0}};
    // With four columns cell 4 has column 0 and row 1. Rows count from the top while v grows
    // upwards, so row 1 of 2 covers v from 0 to 0.5. Cell 5 is one column, 0.25 in u, further on.
    const Vector2f cell5[4] = {{0.25f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0}, {0.25f, 0}};
    for (int k = 0; k < 4; ++k)
    {
        const ParticleVertex& v = drawn[0].Quad(0, k);
        EXPECT_EQ(v.uv, cell4[k]) << k;
        // The tangent holds the same corner in the next cell and, in z, the share of that cell in
        // the blend: 4.5 - 4 = 0.5.
        EXPECT_EQ(v.tangent, Vector4f(cell5[k].x, cell5[k].y, 0.5f, 0.0f)) << k;
    }
}

TEST_F(ParticleRendererTest, LargeParticlesAreLimitedToAShareOfTheViewWidth)
{
    Camera& camera = PerspectiveCamera();
    // The limit depends on the distance to the camera, so the device must use the camera's own
    // view instead of the fixture's identity.
    m_Device.SetViewMatrix(camera.GetWorldToCameraMatrix());
    // The view's width 10 in front of the camera.
    const Rectf r = camera.GetTargetRect(true);
    // The left and right edge of the target at the particle's depth, taken back into the world.
    // Their distance is the view's width there.
    const float width = Magnitude(camera.ScreenToWorldPoint(Vector3f(r.x + r.width, r.y, 10.0f)) -
                                  camera.ScreenToWorldPoint(Vector3f(r.x, r.y, 10.0f)));
    struct Case
    {
        float maxSize, size, drawn;
    };
    // The limit is a share of that width: 0.5 cuts size 1000 to half the width and leaves size
    // 0.25 alone, and 2 lets a particle be wider than the view. A limit of 0 shrinks the particle
    // to a point, but its quad still goes into the chunk.
    for (const Case& c : {Case{0.5f, 1000.0f, 0.5f * width}, Case{0.5f, 0.25f, 0.25f},
                          Case{0.0f, 0.25f, 0.0f}, Case{2.0f, 1000.0f, 2.0f * width}})
    {
        ParticleSystem& system = NewSystem();
        RendererOf(system).GetData().maxParticleSize = c.maxSize;
        TestParticle particle;
        // The camera object looks along its own positive z, unlike view space, so this point is 10
        // in front of it.
        particle.position =
            camera.GetGameObject().GetTransform()->GetPosition() +
            camera.GetGameObject().GetTransform()->TransformDirection(Vector3f(0.0f, 0.0f, 10.0f));
        particle.size = c.size;
        Place(system, {particle});
        const std::vector<DrawnChunk> drawn = Draw(system);
        ASSERT_EQ(drawn.size(), 1u);
        // The widths can be large, so the allowed error grows with the expected side; the fixed
        // part covers an expected side of 0.
        EXPECT_NEAR(Distance(drawn[0].Quad(0, 0).position, drawn[0].Quad(0, 1).position), c.drawn,
                    c.drawn * 1e-4f + kTolerance)
            << c.maxSize << " " << c.size;
    }
}

// Particles told apart by their red channel.
std::vector<int> DrawOrder(const DrawnChunk& chunk)
{
    // Reads the first corner of each quad, so it suits billboard chunks only. One channel tells at
    // most 256 particles apart.
    std::vector<int> order;
    for (size_t i = 0; i < chunk.vertexCount / 4; ++i)
        order.push_back(chunk.Quad(i, 0).color.r);
    return order;
}

TEST_F(ParticleRendererTest, SortModesOrderDepthAndAge)
{
    // Particle r: depth and age differ so that each mode has its own order.
    const float depth[3] = {-2.0f, -9.0f, -5.0f};
    const float age[3] = {0.5f, 0.1f, 0.9f};
    struct Case
    {
        int mode;
        std::vector<int> order;
    };
    // By depth means back to front: z of -9, -5, -2 gives 1, 2, 0. Ages of 0.1, 0.5, 0.9 give 1,
    // 0, 2 with the youngest first and the reverse with the oldest first.
    for (const Case& c :
         {Case{kParticleSortNone, {0, 1, 2}}, Case{kParticleSortByDepth, {1, 2, 0}},
          Case{kParticleSortYoungestFirst, {1, 0, 2}}, Case{kParticleSortOldestFirst, {2, 0, 1}}})
    {
        // Sorting may reorder the system's own arrays, so each mode starts from a new system
        // instead of the order the last one left.
        ParticleSystem& system = NewSystem();
        RendererOf(system).GetData().sortMode = c.mode;
        std::vector<TestParticle> particles(3);
        for (int i = 0; i < 3; ++i)
        {
            particles[i].position = Vector3f(0.0f, 0.0f, depth[i]);
            // The start lifetime is 1, so an age of 0.1 means that 0.9 is left.
            particles[i].lifetime = 1.0f - age[i];
            particles[i].color = ColorRGBA32(uint8_t(i), 0, 0, 255);
        }
        Place(system, particles);
        const std::vector<DrawnChunk> drawn = Draw(system);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(DrawOrder(drawn[0]), c.order) << c.mode;
    }
}

TEST_F(ParticleRendererTest, DepthKeysBeyondTheirRangeKeepTheirOrder)
{
    // 40000 x 1e6 does not fit in 32 bits: far in front stays deepest, far
    // behind stays last.
    ParticleSystem& system = NewSystem();
    RendererOf(system).GetData().sortMode = kParticleSortByDepth;
    std::vector<TestParticle> particles(4);
    // Particles 0 and 3 are behind the camera, 1 just in front of it and 2 far in front. Infinity
    // stands for a depth that no scaling brings into range.
    const float depth[4] = {1e6f, -1.0f, -1e6f, std::numeric_limits<float>::infinity()};
    for (int i = 0; i < 4; ++i)
    {
        particles[i].position = Vector3f(0.0f, 0.0f, depth[i]);
        particles[i].color = ColorRGBA32(uint8_t(i), 0, 0, 255);
    }
    Place(system, particles);
    const std::vector<DrawnChunk> drawn = Draw(system);
    ASSERT_EQ(drawn.size(), 1u);
    const std::vector<int> order = DrawOrder(drawn[0]);
    EXPECT_EQ(order[0], 2);
    EXPECT_EQ(order[1], 1);
    // Both of these are past the same end of the key range, so nothing sets them apart and either
    // may come first.
    EXPECT_EQ(std::set<int>(order.begin() + 2, order.end()), (std::set<int>{0, 3}));
}

TEST_F(ParticleRendererTest, SortingLargeSystemsReordersTheirOwnStore)
{
    // Beyond the keys kept on the stack, and the store itself is reordered.
    ParticleSystem& system = NewSystem();
    RendererOf(system).GetData().sortMode = kParticleSortByDepth;
    std::vector<TestParticle> particles(1000);
    // 7919 and 1000 share no factor, so every depth from 0 to 999 occurs exactly once, in mixed
    // order: 0, 919, 838 and so on. No two particles tie.
    for (size_t i = 0; i < particles.size(); ++i)
        particles[i].position = Vector3f(0.0f, 0.0f, -float((i * 7919) % 1000));
    Place(system, particles);
    const std::vector<DrawnChunk> drawn = Draw(system);
    ASSERT_EQ(drawn.size(), 1u);
    const ParticleSystemParticles& p = system.GetParticles();
    // Read from the system after the draw, not from the chunk. Ascending z is back to front, since
    // the camera looks along negative z.
    for (size_t i = 1; i < p.GetParticleCount(); ++i)
        ASSERT_LE(p.position[i - 1].z, p.position[i].z) << i;
    EXPECT_NEAR(drawn[0].Quad(0, 0).position.z, -999.0f, kTolerance);
}

TEST_F(ParticleRendererTest, BatchesShareChunksOfAtMost5333Particles)
{
    struct Case
    {
        std::vector<size_t> counts;
        std::vector<uint32_t> drawnVertices;
        std::vector<std::string> stats;
    };
    // 3000 + 2000 fit, but 1000 more would pass 5333, so they start a new chunk. Only the chunk
    // shared by two renderers is reported: 5000 quads are 10000 triangles and 20000 vertices. A
    // system above the limit is split by itself, 5333 + 667, and does not join its neighbours'
    // chunks: the 1000 before it are drawn first and the 10 after it start anew. In the last case
    // 5333 fill a chunk exactly.
    const Case cases[] = {
        {{3000, 2000, 1000}, {20000, 4000}, {"AddBatchStats2(10000, 20000, 2)"}},
        {{6000}, {21332, 2668}, {}},
        {{1000, 6000, 10}, {4000, 21332, 2668, 40}, {}},
        {{5333, 1}, {21332, 4}, {}},
    };
    for (const Case& c : cases)
    {
        std::vector<ParticleSystemRenderer*> renderers;
        for (size_t count : c.counts)
        {
            ParticleSystem& system = NewSystem();
            PlaceMany(system, count);
            renderers.push_back(&RendererOf(system));
        }
        m_Device.Buffer().drawn.clear();
        // The recorded calls pile up on the device, so those of the previous case have to go
        // before this one is counted.
        m_Device.ClearCalls();
        ParticleSystemRenderer::RenderMultiple(renderers.data(), renderers.size(), m_Channels);
        std::vector<uint32_t> vertices;
        for (const DrawnChunk& chunk : m_Device.Buffer().drawn)
            vertices.push_back(chunk.vertexCount);
        EXPECT_EQ(vertices, c.drawnVertices);
        std::vector<std::string> stats;
        for (const EngineString& call : m_Device.GetCalls("AddBatchStats2"))
            stats.push_back(call.c_str());
        EXPECT_EQ(stats, c.stats);
        // Particles follow each other in the shared chunk, renderer by renderer.
        if (c.counts[0] == 3000)
        {
            // The first renderer's last particle is at x = 2999 and the second renderer's first
            // one at x = 0. The tolerance of 1 covers the corner's offset from the centre.
            EXPECT_NEAR(m_Device.Buffer().drawn[0].Quad(2999, 0).position.x, 2999.0f, 1.0f);
            EXPECT_NEAR(m_Device.Buffer().drawn[0].Quad(3000, 0).position.x, 0.0f, 1.0f);
        }
        for (ParticleSystemRenderer* renderer : renderers)
            DestroyObjectImmediate(&renderer->GetGameObject());
        // The game objects were destroyed just above. They are the last ones the fixture noted, so
        // cutting the tail keeps it from handling them again.
        m_GameObjects.resize(m_GameObjects.size() - renderers.size());
    }
}

TEST_F(ParticleRendererTest, ARefusedChunkEndsTheRenderersDrawing)
{
    ParticleSystem& system = NewSystem();
    PlaceMany(system, 6000);
    // 6000 particles need two chunks. Only the first is refused and a second reservation would
    // succeed, so an empty result shows that the renderer gave up after the refusal.
    m_Device.Buffer().refusals = 1;
    EXPECT_TRUE(Draw(system).empty());
    // The next frame draws again.
    EXPECT_EQ(Draw(system).size(), 2u);
    // A refused shared chunk leaves the whole batch undrawn.
    ParticleSystem& first = NewSystem();
    ParticleSystem& second = NewSystem();
    PlaceMany(first, 10);
    PlaceMany(second, 20);
    std::vector<ParticleSystemRenderer*> renderers{&RendererOf(first), &RendererOf(second)};
    // One refusal is enough: if the renderers were drawn one by one after it, their chunks would
    // go through and be found in the list.
    m_Device.Buffer().refusals = 1;
    m_Device.Buffer().drawn.clear();
    ParticleSystemRenderer::RenderMultiple(renderers.data(), renderers.size(), m_Channels);
    EXPECT_TRUE(m_Device.Buffer().drawn.empty());
}

TEST_F(ParticleRendererTest, ChildSystemsWithoutARendererAreDrawnInWorldSpace)
{
    ParticleSystem& parent = NewSystem(Vector3f(10.0f, 0.0f, 0.0f));
    Transform* parentTransform = parent.GetGameObject().GetTransform();
    ParticleSystem& child = NewSystem(Vector3f(10.0f, 3.0f, 0.0f), parentTransform, false);
    // A child of the same parent, but with its own renderer, so the parent must not draw it as
    // well.
    ParticleSystem& drawnAlone = NewSystem(Vector3f(0.0f, 0.0f, 0.0f), parentTransform);
    TestParticle particle;
    particle.position = Vector3f(0.0f, 0.0f, -5.0f);
    particle.color = ColorRGBA32(1, 0, 0, 255);
    Place(parent, {particle});
    particle.color = ColorRGBA32(2, 0, 0, 255);
    Place(child, {particle, particle});
    Place(drawnAlone, {particle});
    // The parent's own particle and two of the child without a renderer; the child with a renderer
    // counts for itself.
    EXPECT_EQ(ParticleSystemRenderer::CountParticles(parent), 3u);
    EXPECT_EQ(ParticleSystemRenderer::CountParticles(drawnAlone), 1u);

    const std::vector<DrawnChunk> drawn = Draw(parent);
    ASSERT_EQ(drawn.size(), 1u);
    ASSERT_EQ(drawn[0].vertexCount, 12u);
    // Local-space particles, gathered into world space around their emitters.
    EXPECT_EQ(DrawOrder(drawn[0]), (std::vector<int>{1, 2, 2}));
    // The middle between opposite corners is the quad's centre, however the quad is turned. The
    // view is identity, so it can be compared with a world position: the child's (10, 3, 0) plus
    // the particle's (0, 0, -5).
    const Vector3f centre = (drawn[0].Quad(1, 0).position + drawn[0].Quad(1, 2).position) * 0.5f;
    ExpectVectorNear(centre, Vector3f(10.0f, 3.0f, -5.0f), "child particle");
    const Vector3f own = (drawn[0].Quad(0, 0).position + drawn[0].Quad(0, 2).position) * 0.5f;
    ExpectVectorNear(own, Vector3f(10.0f, 0.0f, -5.0f), "own particle");
}

TEST_F(ParticleRendererTest, MeshCacheKeepsMeshesOfOneSubMesh)
{
    ParticleSystem& system = NewSystem();
    ParticleSystemRenderer& renderer = RendererOf(system);
    Mesh& two = NewMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {0, 1, 2});
    // The second sub-mesh, though empty, is enough to keep this mesh out of the cache.
    two.SetSubMeshCount(2, false);
    Mesh& strip = NewMesh();
    const Vector3f stripVertices[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    strip.SetVertices(stripVertices, 4);
    const uint16_t stripIndices[4] = {0, 1, 2, 3};
    strip.SetIndices(stripIndices, 4, 0, kPrimitiveTriangleStrip, kMeshIndices16Bit);
    Mesh& list = NewMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    renderer.SetMesh(0, &two);
    renderer.SetMesh(1, &strip);
    renderer.SetMesh(3, &list);
    renderer.UpdateMeshCache();
    // The cache is packed: slot 0 is left out for its two sub-meshes and slot 2 is empty, so slots
    // 1 and 3 become entries 0 and 1. Cache positions are therefore not slot numbers.
    ASSERT_EQ(renderer.GetCachedMeshCount(), 2);
    EXPECT_EQ(renderer.GetCachedMesh(0), &strip);
    EXPECT_EQ(renderer.GetCachedIndices(0).size(), 6u);  // the strip as two triangles
    EXPECT_EQ(renderer.GetCachedMesh(1), &list);

    // Deleting a cached mesh forgets it; the stored reference stays.
    const int id = list.GetInstanceID();
    DestroySingleObject(&list);
    // The entry turns null but keeps its place, so the positions of the other meshes do not move.
    EXPECT_EQ(renderer.GetCachedMesh(1), nullptr);
    EXPECT_EQ(renderer.GetCachedMesh(0), &strip);
    EXPECT_EQ(renderer.GetMesh(3).GetInstanceID(), id);
}

TEST_F(ParticleRendererTest, MeshParticlesKeepTheirMeshForLife)
{
    ParticleSystem& system = NewSystem(Vector3f(1.0f, 2.0f, 3.0f));
    ParticleSystemRenderer& renderer = RendererOf(system);
    Mesh& triangle = NewMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    Mesh& quad = NewMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {0, 1, 2, 2, 1, 3});
    const ColorRGBA32 grey[4] = {
        {127, 127, 127, 127}, {127, 127, 127, 127}, {127, 127, 127, 127}, {127, 127, 127, 127}};
    // Only the quad has vertex colours, which makes the two meshes differ in colour as well as in
    // vertex count.
    quad.SetColors32(grey, 4);
    UseMeshes(renderer, {&triangle, &quad});
    EXPECT_FALSE(renderer.CanBatch());

    // The mesh is picked by the particle's seed. With the default seed of 1 for all, one of the
    // two meshes would never appear.
    std::vector<TestParticle> particles = Seeded(16);
    for (uint32_t i = 0; i < particles.size(); ++i)
    {
        particles[i].size = 2.0f;
        particles[i].position = Vector3f(float(i), 0.0f, 0.0f);
        particles[i].color = ColorRGBA32(200, 100, 50, 255);
    }
    Place(system, particles);
    std::vector<uint32_t> meshes;
    for (int frame = 0; frame < 3; ++frame)
    {
        // Ageing and moving never change a particle's mesh.
        for (size_t i = 0; i < particles.size(); ++i)
        {
            // Three frames take the lifetime from 1 to 0.4, so no particle runs out during the
            // test.
            system.GetParticles().lifetime[i] -= 0.2f;
            system.GetParticles().rotation[i] += 0.5f;
        }
        const std::vector<DrawnChunk> drawn = Draw(system);
        ASSERT_EQ(drawn.size(), 1u);
        const DrawnChunk& chunk = drawn[0];
        EXPECT_EQ(chunk.primitive, kPrimitiveTriangles);
        // Drawn in the system's space, placed by its transform.
        ExpectVectorNear(chunk.world.GetPosition(), Vector3f(1.0f, 2.0f, 3.0f), "world matrix");
        // Position, normal, colour and tangent: neither mesh has texture coordinates.
        ASSERT_EQ(chunk.stride, 12u + 12u + 4u + 16u);
        // The chunk does not say which mesh a particle got. The loop finds out from the indices
        // and steps through vertices and indices by the size of the mesh found.
        std::vector<uint32_t> perParticle;
        uint32_t vertex = 0, index = 0;
        for (size_t i = 0; i < particles.size(); ++i)
        {
            // Each particle's first index names its own first vertex.
            ASSERT_EQ(chunk.indices[index], vertex) << i;
            // The fourth index tells the meshes apart. In a quad it is the first vertex + 2; after
            // a triangle it is already the next particle's first vertex, which is + 3. The bound
            // covers a triangle at the very end of the chunk.
            const bool isQuad =
                index + 3 < chunk.indexCount && chunk.indices[index + 3] == vertex + 2;
            ColorRGBA32 color;
            // The colour follows position and normal, 12 bytes each. A mesh colour scales the
            // particle's: 200 x 127 / 255 rounds to 100. A mesh without colours passes it on as it
            // is.
            std::memcpy(&color, chunk.vertices.data() + size_t(vertex) * chunk.stride + 24, 4);
            EXPECT_EQ(color,
                      isQuad ? ColorRGBA32(100, 50, 25, 127) : ColorRGBA32(200, 100, 50, 255));
            perParticle.push_back(isQuad ? 4 : 3);
            vertex += isQuad ? 4 : 3;
            index += isQuad ? 6 : 3;
        }
        EXPECT_EQ(vertex, chunk.vertexCount);
        if (frame == 0)
            meshes = perParticle;
        EXPECT_EQ(perParticle, meshes) << frame;
    }
    // Both meshes have to occur, or the checks above would have covered only one of them.
    EXPECT_EQ(std::set<uint32_t>(meshes.begin(), meshes.end()), (std::set<uint32_t>{3, 4}));
}
}  // namespace

namespace
{
TEST_F(ParticleRendererTest, MeshChunksKeepIndicesWithinSixteenBits)
{
    struct Case
    {
        uint32_t vertices;   // of the mesh
        uint32_t triangles;  // of the mesh
        size_t particles;
        std::vector<uint32_t> chunkVertices;
    };
    // In the second case each mesh brings 3000 indices. After ten there are 30000, not yet above
    // 31999, so an eleventh goes in and the chunk ends at 33000. 25 particles make 11 + 11 + 3,
    // with 3 vertices each.
    const Case cases[] = {
        // 65 meshes of 1000 vertices fit; the 66th would pass 65536.
        {1000, 1, 100, {65000, 35000}},
        // Chunks stop once more than 31999 indices are in: 11 x 3000.
        {3, 1000, 25, {33, 33, 9}},
    };
    for (const Case& c : cases)
    {
        ParticleSystem& system = NewSystem();
        std::vector<Vector3f> vertices(c.vertices);
        for (uint32_t v = 0; v < c.vertices; ++v)
            vertices[v] = Vector3f(float(v), float(v % 2), 0.0f);
        std::vector<int32_t> triangles;
        // All triangles use the same three vertices, so the number of indices can be set
        // independently of the number of vertices. Vertices that no triangle names are still
        // copied for each particle.
        for (uint32_t t = 0; t < c.triangles; ++t)
            triangles.insert(triangles.end(), {0, 1, 2});
        UseMeshes(RendererOf(system), {&NewMesh(vertices, triangles)});
        std::vector<TestParticle> particles(c.particles);
        Place(system, particles);
        std::vector<uint32_t> chunkVertices;
        for (const DrawnChunk& chunk : Draw(system))
        {
            chunkVertices.push_back(chunk.vertexCount);
            // Indices count from the start of their own chunk, so the second chunk must begin at 0
            // again.
            for (uint16_t index : chunk.indices)
                ASSERT_LT(index, chunk.vertexCount);
        }
        EXPECT_EQ(chunkVertices, c.chunkVertices) << c.vertices;
    }
}

TEST_F(ParticleRendererTest, MeshTextureCoordinatesArePaddedToTheWidestMesh)
{
    ParticleSystem& system = NewSystem();
    ParticleSystemRenderer& renderer = RendererOf(system);
    Mesh& textured = NewMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    const float uvs[9] = {0.25f, 0.5f, 0.75f, 1, 2, 3, 4, 5, 6};
    textured.SetUV(0, uvs, 3, 3);
    Mesh& plain = NewMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    UseMeshes(renderer, {&textured, &plain});
    Place(system, Seeded(40));
    // Draw would pass the fixture's five channels, so this test empties the list and calls Render
    // itself with only two.
    ChannelAssigns positionsAndUV;
    positionsAndUV.Bind(kShaderChannelVertex, kVertexInputPosition);
    positionsAndUV.Bind(kShaderChannelTexCoord0, kVertexInputTexCoord0);
    m_Device.Buffer().drawn.clear();
    renderer.Render(0, positionsAndUV);
    ASSERT_EQ(m_Device.Buffer().drawn.size(), 1u);
    const DrawnChunk& chunk = m_Device.Buffer().drawn[0];
    // Position, colour and three texture coordinates: no normals or tangents asked.
    ASSERT_EQ(chunk.stride, 12u + 4u + 12u);
    int withUV = 0, padded = 0;
    // Both meshes have three vertices, so each step lands on the first vertex of the next
    // particle.
    for (uint32_t v = 0; v < chunk.vertexCount; v += 3)
    {
        float first[3];
        std::memcpy(first, chunk.vertices.data() + size_t(v) * chunk.stride + 16, sizeof(first));
        // The coordinates come after position and colour, at byte 16. The textured mesh's first
        // vertex holds (0.25, 0.5, 0.75), and the plain mesh must have zeros written. Bytes left
        // unwritten would match neither, and the sum below would fall short of 40.
        if (first[0] == 0.25f && first[1] == 0.5f && first[2] == 0.75f)
            ++withUV;
        else if (first[0] == 0.0f && first[1] == 0.0f && first[2] == 0.0f)
            ++padded;
    }
    EXPECT_EQ(withUV + padded, 40);
    EXPECT_GT(withUV, 0);
    EXPECT_GT(padded, 0);
}
}  // namespace

namespace
{
// Records each reference the remap backend meets and answers its replacement.
struct ReplaceIDs : GenerateIDFunctor
{
    // An ID without a replacement is answered with itself, so the references the test does not
    // care about stay as they are.
    int RemapID(int instanceID, uint32_t) override
    {
        ids.push_back(instanceID);
        const auto found = replacements.find(instanceID);
        return found != replacements.end() ? found->second : instanceID;
    }
    std::map<int, int> replacements;
    std::vector<int> ids;
};

TEST_F(ParticleRendererTest, TheFourMeshReferencesAreRemapped)
{
    ParticleSystemRenderer& renderer = RendererOf(NewSystem());
    ReplaceIDs replace;
    std::vector<int> stored, replaced;
    for (int slot = 0; slot < ParticleSystemRenderer::kMaxMeshes; ++slot)
    {
        // Each slot gets its own mesh and its own replacement, so a swap between slots cannot go
        // unnoticed.
        Mesh& mesh = NewMesh();
        renderer.SetMesh(slot, &mesh);
        stored.push_back(mesh.GetInstanceID());
        replaced.push_back(NewMesh().GetInstanceID());
        replace.replacements[stored.back()] = replaced.back();
    }
    PPtrRemapTransfer transfer(kNoTransferOptions, true);
    transfer.SetGenerateIDFunctor(&replace);
    renderer.VirtualTransfer(transfer);
    // Has to end the test on failure, because the next line steps back four entries from the end.
    ASSERT_GE(replace.ids.size(), 4u);
    // The base renderer's references may be met first; the four meshes come last, in slot order.
    EXPECT_EQ(std::vector<int>(replace.ids.end() - 4, replace.ids.end()), stored);
    for (int slot = 0; slot < ParticleSystemRenderer::kMaxMeshes; ++slot)
        EXPECT_EQ(renderer.GetMesh(slot).GetInstanceID(), replaced[size_t(slot)]);
}

TEST_F(ParticleRendererTest, TheRendererIsInTheSceneOnlyBesideASystem)
{
    ParticleSystem& system = NewSystem();
    ParticleSystemRenderer& renderer = RendererOf(system);
    // Runs the pending renderer updates, after which the new renderer has to be in the scene.
    Renderer::UpdateDirtyRenderers();
    EXPECT_TRUE(renderer.IsInScene());
    DestroyObjectImmediate(&system);
    // The renderer outlives its system. Updating it with no system beside it takes it out of the
    // scene, and it must not stay queued for another update.
    renderer.UpdateRenderer();
    EXPECT_FALSE(renderer.IsInScene());
    EXPECT_FALSE(renderer.IsDirtyQueued());
}
}  // namespace

namespace
{
TEST_F(ParticleRendererTest, AMeshWhoseIndicesPassItsVerticesIsNotDrawn)
{
    // Indices as data may name vertices the mesh does not have.
    ParticleSystem& system = NewSystem();
    Mesh& mesh = NewMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    // Makes room for three indices without giving any, so the next lines can write them straight
    // into the mesh's memory. Index 5 then names a vertex past the last one, which is 2.
    mesh.SetIndices(nullptr, 3, 0, kPrimitiveTriangles, kMeshIndicesTrusted);
    const uint16_t indices[3] = {0, 1, 5};
    std::memcpy(mesh.GetSubMeshIndexPointer(0), indices, sizeof(indices));
    // Comes after the indices are changed, so that the cache is built from the bad ones.
    UseMeshes(RendererOf(system), {&mesh});
    Place(system, Seeded(4));
    // The whole mesh is left out, not just the one triangle. With no other mesh to use, none of
    // the four particles gives a chunk.
    EXPECT_TRUE(Draw(system).empty());
}
}  // namespace
