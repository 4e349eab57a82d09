// The legacy particle renderer on a recording device: the chunk it fills,
// tiles over a particle's life, the size cap of perspective and orthographic
// cameras, the stretched, flat and sorted modes, bounds, visibility, and its
// stored form.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Foundation/Math/Rotations.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/Tests/RendererStoredForm.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ParticleSystem/Legacy/EllipsoidParticleEmitter.h"
#include "Runtime/ParticleSystem/Legacy/ParticleRenderer.h"
#include "Runtime/ParticleSystem/Tests/ParticleRenderTestSupport.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"

namespace
{
using Vertex = ParticleRenderer::Vertex;

// Draws hand-placed particles through the particle renderer and checks what reaches the recording
// device. A drawing test calls NewEffect for an object with an emitter and a renderer, Add to push
// particles straight into the emitter's array, and DrawOnce to render and fetch the chunk, whose
// vertices are then read through Corner. The fixture holds a single emitter pointer, which
// NewEffect moves to the newest effect, so Add fills the last one made. The tests on bounds,
// visibility and the stored form draw nothing and read the renderer's state or its serialized
// bytes instead.
class LegacyRendererTest : public ParticleDrawTest
{
protected:
    // An effect at the origin: a quiet emitter and its renderer.
    ParticleRenderer& NewEffect(bool worldSpace = true)
    {
        GameObject& gameObject = NewGameObject("Effect");
        const char* components[] = {"EllipsoidParticleEmitter", "ParticleRenderer"};
        AddComponentsByNames(gameObject, components, 2);
        m_Emitter = static_cast<ParticleEmitter*>(
            gameObject.QueryComponentDerivedFrom(ClassID(ParticleEmitter)));
        // With emission off, the array holds just what Add pushes, so particle indices in the
        // chunk match the order of the Add calls.
        m_Emitter->m_Emit = false;
        // The flag lives both on the emitter and in its shared info. Both are set by hand so that
        // they agree without relying on an emitter step to copy one to the other.
        m_Emitter->useWorldSpace = worldSpace;
        m_Emitter->GetSharedInfo().worldSpace = worldSpace;
        return *static_cast<ParticleRenderer*>(
            gameObject.QueryComponentExactClass(ClassID(ParticleRenderer)));
    }
    // Pushes a particle into the current effect and returns the stored element. Callers adjust its
    // energy or velocity in the same statement, before another push can touch the array.
    Particle& Add(const Vector3f& position, float size = 1.0f)
    {
        Particle p{};
        p.position = position;
        p.size = size;
        // Equal energies mean a particle at birth. As the start energy is 1, a test that lowers
        // the energy sets the remaining share of the life directly.
        p.energy = p.startEnergy = 1.0f;
        p.color = ColorRGBA32(255, 255, 255, 255);
        // The bounds grow by the centre alone. The particle's size is left out here, and the
        // bounds test supplies its padding through maxSizeAfterGrowth.
        m_Emitter->GetSharedInfo().ExtendBounds(position);
        return m_Emitter->GetParticles().push_back(p);
    }
    // Renders once and returns the recorded chunk. The reference points into the device's record,
    // which the next call clears, so a test that draws again and still needs the old chunk must
    // copy it.
    const DrawnChunk& DrawOnce(ParticleRenderer& renderer)
    {
        m_Device.Buffer().drawn.clear();
        renderer.Render(0, m_Channels);
        EXPECT_EQ(m_Device.Buffer().drawn.size(), 1u);
        // Static, so that the returned reference stays valid when nothing was drawn.
        static DrawnChunk none;
        return m_Device.Buffer().drawn.empty() ? none : m_Device.Buffer().drawn[0];
    }
    // Reads the chunk's raw bytes as vertices, four to a particle: corner 1 of particle 2 is
    // vertex 2 × 4 + 1 = 9. On an upright billboard the corners run top left, top right, bottom
    // right, bottom left.
    static const Vertex& Corner(const DrawnChunk& chunk, size_t particle, int corner)
    {
        return reinterpret_cast<const Vertex*>(chunk.vertices.data())[particle * 4 + corner];
    }

    ParticleEmitter* m_Emitter = nullptr;
};

TEST_F(LegacyRendererTest, AFullEmitterFillsOneChunkOf65000Vertices)
{
    PerspectiveCamera();
    ParticleRenderer& renderer = NewEffect();
    // 65000 vertices at four to a quad are 16250 particles, laid out as a grid with x from 0 to 99
    // and y from 0 to 162.
    for (size_t i = 0; i < kMaxLegacyParticles; ++i)
        Add(Vector3f(float(i % 100), float(i / 100), -50.0f), 0.1f);
    Matrix4x4f view;
    view.SetIdentity();
    view.Get(0, 3) = 1.0f;  // some view to restore
    m_Device.SetViewMatrix(view);
    const DrawnChunk& chunk = DrawOnce(renderer);
    EXPECT_EQ(chunk.vertexCount, 65000u);
    // Position and normal take 12 bytes each, the colour 4 and the texture corner 8, which makes
    // 36.
    EXPECT_EQ(chunk.stride, 36u);
    EXPECT_EQ(chunk.indexCount, 0u);
    EXPECT_EQ(chunk.primitive, int32_t(kPrimitiveQuads));
    Matrix4x4f identity;
    // The vertices are already in view space, so the chunk must be drawn under an identity view or
    // the view would apply twice. The device's own view has to be back in place afterwards, which
    // the next check compares byte for byte.
    EXPECT_EQ(std::memcmp(&chunk.view, &identity.SetIdentity(), sizeof(Matrix4x4f)), 0);
    EXPECT_EQ(std::memcmp(&m_Device.GetViewMatrix(), &view, sizeof(Matrix4x4f)), 0);
    // The first quad: white, normal toward the eye, corners and texture corners in order.
    const Vertex& c0 = Corner(chunk, 0, 0);
    EXPECT_EQ(c0.normal, Vector3f(0, 0, 1));
    EXPECT_EQ(c0.color, ColorRGBA32(255, 255, 255, 255));
    // Particle 0 sits at x = 0 with half a size of 0.05. The view moves it by 1 along x, so its
    // top left corner lands at 1 - 0.05.
    EXPECT_EQ(c0.position, Vector3f(1.0f - 0.05f, 0.05f, -50.0f));
    EXPECT_EQ(c0.uv, Vector2f(0, 1));
    EXPECT_EQ(Corner(chunk, 0, 1).uv, Vector2f(1, 1));
    EXPECT_EQ(Corner(chunk, 0, 2).uv, Vector2f(1, 0));
    EXPECT_EQ(Corner(chunk, 0, 3).uv, Vector2f(0, 0));
}

// 4 × 4 tiles: tile 0 at birth, one tile further every sixteenth of the life
// (twice through with two cycles); a single tile needs no table.
TEST_F(LegacyRendererTest, TilesFollowTheParticlesAge)
{
    PerspectiveCamera();
    struct Case
    {
        int tiles;
        float cycles;
        float lifeLeft;  // energy / startEnergy
        Rectf expected;
    };
    // The tile is the whole part of age × cycles × 16, wrapped at 16, with rows counted from the
    // top. An age of 5.5/16 gives tile 5, which is column 1 of row 1, so x = 0.25 and y = 0.5.
    // With two cycles, an age of 0.5 + 0.5/32 gives 16.5 and wraps to tile 0. The half steps keep
    // rounding away from the tile borders, and a NaN energy must fall back to tile 0.
    const Case cases[] = {
        {4, 1.0f, 1.0f, Rectf(0.0f, 0.75f, 0.25f, 0.25f)},
        {4, 1.0f, 1.0f - 1.5f / 16.0f, Rectf(0.25f, 0.75f, 0.25f, 0.25f)},
        {4, 1.0f, 1.0f - 5.5f / 16.0f, Rectf(0.25f, 0.5f, 0.25f, 0.25f)},
        {4, 2.0f, 0.5f - 0.5f / 32.0f, Rectf(0.0f, 0.75f, 0.25f, 0.25f)},
        {4, 1.0f, std::nanf(""), Rectf(0.0f, 0.75f, 0.25f, 0.25f)},
        {1, 1.0f, 0.3f, Rectf(0.0f, 0.0f, 1.0f, 1.0f)},
    };
    for (const Case& c : cases)
    {
        ParticleRenderer& renderer = NewEffect();
        renderer.m_UVAnimation.xTile = renderer.m_UVAnimation.yTile = c.tiles;
        renderer.m_UVAnimation.cycles = c.cycles;
        // The tile counts were written straight into the fields, so the table has to be rebuilt
        // from them before the draw.
        renderer.BuildUVFrames();
        EXPECT_EQ(renderer.GetFrameCount(), c.tiles == 1 ? 0 : c.tiles * c.tiles);
        Add(Vector3f(0, 0, -5)).energy = c.lifeLeft;
        const DrawnChunk& chunk = DrawOnce(renderer);
        // Corner 3 is the lower left and corner 1 the upper right of the tile, so these two checks
        // fix the whole rectangle.
        EXPECT_EQ(Corner(chunk, 0, 3).uv, Vector2f(c.expected.x, c.expected.y)) << c.lifeLeft;
        EXPECT_EQ(Corner(chunk, 0, 1).uv,
                  Vector2f(c.expected.x + c.expected.width, c.expected.y + c.expected.height))
            << c.lifeLeft;
    }
}

// Draws two quads far above the cap at different depths and one below it, under both kinds of
// camera, and measures widths between the two upper corners.
TEST_F(LegacyRendererTest, QuadsAreCappedToAShareOfTheViewWidth)
{
    for (bool orthographic : {false, true})
    {
        Camera& camera = orthographic ? NewBoardCamera() : PerspectiveCamera();
        // The cap is derived from a camera, so the camera of this pass is made current before
        // anything is drawn.
        GetRenderRegistry().SetCurrentCamera(&camera);
        ParticleRenderer& renderer = NewEffect();
        Add(Vector3f(0, 0, -20), 1000.0f);
        Add(Vector3f(0, 0, -40), 1000.0f);
        Add(Vector3f(0, 0, -40), 0.5f);  // under the cap
        const DrawnChunk& chunk = DrawOnce(renderer);
        // The factor 0.25 is the default of m_MaxParticleSize, which the stored-form test reads
        // after Reset. K is thus the widest quad allowed at the far plane.
        const float K = camera.GetFarPlaneWorldWidth() * 0.25f;
        for (size_t i = 0; i < 2; ++i)
        {
            const float depth = i == 0 ? 20.0f : 40.0f;
            const float width = Corner(chunk, i, 1).position.x - Corner(chunk, i, 0).position.x;
            // A perspective view narrows linearly toward the eye, so the cap at depth 20 is half
            // of that at depth 40. An orthographic view is equally wide at any depth, and both
            // quads get K.
            EXPECT_NEAR(width, orthographic ? K : K * depth / camera.GetFar(), 1e-3f)
                << orthographic << " " << i;
        }
        EXPECT_NEAR(Corner(chunk, 2, 1).position.x - Corner(chunk, 2, 0).position.x, 0.5f, 1e-5f);
        GameObject* cameraObject = &camera.GetGameObject();
        // The entry leaves the fixture's list before the object is destroyed, since the list would
        // otherwise keep a dangling pointer. The erase relies on the camera's object being in the
        // list.
        m_GameObjects.erase(std::find(m_GameObjects.begin(), m_GameObjects.end(), cameraObject));
        DestroyObjectImmediate(cameraObject);
    }
}

// At rest, stretched-behind quads have no size at all and stretched-ahead ones
// are flat strips along y; looking straight down, vertical quads have no width.
TEST_F(LegacyRendererTest, DegenerateQuadsOfTheStretchedAndVerticalModes)
{
    Camera& camera = PerspectiveCamera();
    ParticleRenderer& behind = NewEffect();
    behind.m_StretchParticles = ParticleRenderer::kStretchedBehind;
    Add(Vector3f(1, 2, -5));
    // A copy, not a reference, because the next DrawOnce clears the device's record.
    const DrawnChunk behindChunk = DrawOnce(behind);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(Corner(behindChunk, 0, k).position, Vector3f(1, 2, -5)) << k;

    ParticleRenderer& ahead = NewEffect();
    ahead.m_StretchParticles = ParticleRenderer::kStretched;
    Add(Vector3f(1, 2, -5));
    const DrawnChunk aheadChunk = DrawOnce(ahead);
    // Without motion the head and tail edges coincide, while the height stays the particle's size
    // of 1.
    EXPECT_EQ(Corner(aheadChunk, 0, 0).position, Corner(aheadChunk, 0, 1).position);
    EXPECT_EQ(Corner(aheadChunk, 0, 3).position, Corner(aheadChunk, 0, 2).position);
    EXPECT_NEAR(Corner(aheadChunk, 0, 0).position.y - Corner(aheadChunk, 0, 3).position.y, 1.0f,
                1e-5f);

    // 1.5707964 is a quarter turn in radians. Only the camera's transform is turned and the test
    // sets no device view, so the flattening has to follow from the camera's rotation.
    camera.GetGameObject().GetTransform()->SetLocalRotation(
        EulerToQuaternion(Vector3f(1.5707964f, 0.0f, 0.0f)));
    ParticleRenderer& vertical = NewEffect();
    vertical.m_StretchParticles = ParticleRenderer::kVertical;
    Add(Vector3f(0, 0, -5));
    const DrawnChunk verticalChunk = DrawOnce(vertical);
    EXPECT_EQ(Corner(verticalChunk, 0, 0).position, Corner(verticalChunk, 0, 1).position);
    EXPECT_EQ(Corner(verticalChunk, 0, 3).position, Corner(verticalChunk, 0, 2).position);
}

// A particle flying along x, stretched ahead by its speed: the tail lies at
// position + v × (velocity scale + length scale × size / |v|).
TEST_F(LegacyRendererTest, StretchedQuadsReachAlongTheMotion)
{
    PerspectiveCamera();
    ParticleRenderer& renderer = NewEffect();
    renderer.m_StretchParticles = ParticleRenderer::kStretched;
    renderer.m_VelocityScale = 0.5f;
    renderer.m_LengthScale = 2.0f;
    Add(Vector3f(0, 0, -5), 0.5f).velocity = Vector3f(4, 0, 0);
    const DrawnChunk& chunk = DrawOnce(renderer);
    // 4 × (0.5 + 2 × 0.5 / 4) = 3. The speed contributes 4 × 0.5 = 2, and the length scale 2 × 0.5
    // = 1 whatever the speed, as |v| cancels out.
    const float tail = 4.0f * (0.5f + 2.0f * 0.5f / 4.0f);
    EXPECT_NEAR(Corner(chunk, 0, 1).position.x, tail, 1e-5f);
    // The quad starts at the particle itself and reaches forward. Across the motion it is one size
    // high, 0.25 to either side.
    EXPECT_NEAR(Corner(chunk, 0, 0).position.x, 0.0f, 1e-5f);
    EXPECT_NEAR(Corner(chunk, 0, 0).position.y, 0.25f, 1e-5f);
    EXPECT_NEAR(Corner(chunk, 0, 3).position.y, -0.25f, 1e-5f);
}

// Sorted by view depth, farthest first; the order of the last view drawn stays.
TEST_F(LegacyRendererTest, TheSortedModeReordersTheEmittersParticles)
{
    PerspectiveCamera();
    ParticleRenderer& renderer = NewEffect();
    renderer.m_StretchParticles = ParticleRenderer::kSortedBillboard;
    const float depths[] = {-1, -5, -3, -9, -2, -7};
    // x repeats z so that a particle can be told apart on both axes.
    for (float z : depths)
        Add(Vector3f(z, 0, z));
    // Reads the emitter's own array rather than the chunk, which shows that sorting moves the
    // particles themselves and not a copy.
    auto order = [this]
    {
        std::vector<float> z;
        for (const Particle& p : m_Emitter->GetParticles())
            z.push_back(p.position.z);
        return z;
    };
    DrawOnce(renderer);
    EXPECT_EQ(order(), (std::vector<float>{-9, -7, -5, -3, -2, -1}));
    // A second camera looking the other way: its far side is the near one.
    Matrix4x4f turned;
    turned.SetIdentity();
    // Negating x and z together is a half turn about y, a true rotation and not a mirroring.
    turned.Get(0, 0) = turned.Get(2, 2) = -1.0f;
    m_Device.SetViewMatrix(turned);
    const DrawnChunk& chunk = DrawOnce(renderer);
    EXPECT_EQ(order(), (std::vector<float>{-1, -2, -3, -5, -7, -9}));
    // The first particle drawn is now the one at world z = -1, which the turned view puts at +1,
    // the farthest along the -z viewing direction.
    EXPECT_EQ(Corner(chunk, 0, 0).position.z, 1.0f);
}

// Two particles at x = 1 and x = 3 give the box of centres, which is then padded on each side.
// Forward stretching leaves the box as it is for billboards; the tail behind a moving particle
// widens it.
TEST_F(LegacyRendererTest, BoundsArePaddedAndCountTailsOnlyWhenStretchedBehind)
{
    for (int mode : {ParticleRenderer::kBillboard, ParticleRenderer::kStretched,
                     ParticleRenderer::kStretchedBehind})
    {
        ParticleRenderer& renderer = NewEffect();
        renderer.m_StretchParticles = mode;
        renderer.m_LengthScale = 1.0f;
        Add(Vector3f(1, 0, 0), 1.0f).velocity = Vector3f(2, 0, 0);
        Add(Vector3f(3, 1, 0), 1.0f);
        // Set by hand, as no emitter step computes it here. The padding must come from this 2 and
        // not from the particles' own size of 1.
        m_Emitter->GetSharedInfo().maxSizeAfterGrowth = 2.0f;
        renderer.SetDirty();
        // Mode, scales and particles have to be in place before this refresh, because the box is
        // read from its result.
        renderer.UpdateTransformInfo();
        const AABB& box = renderer.GetTransformInfo().worldAABB;
        // Half the diagonal of a square of side 2, about 1.414, so a quad turned to any angle
        // about its centre stays inside.
        const float pad = 2.0f * 0.70710677f;
        // The tail of the moving particle: 1 - 2 × (1 / 2) = 0.
        const float minX = (mode == ParticleRenderer::kStretchedBehind ? 0.0f : 1.0f) - pad;
        EXPECT_NEAR(box.GetMin().x, minX, 1e-5f) << mode;
        EXPECT_NEAR(box.GetMax().x, 3.0f + pad, 1e-5f) << mode;
        EXPECT_NEAR(box.GetMax().y, 1.0f + pad, 1e-5f) << mode;
    }
}

// The request is brought up to date by UpdateRenderer, so the test calls it after each change to
// the particle count before looking.
TEST_F(LegacyRendererTest, VisibleExactlyWhileParticlesExist)
{
    PerspectiveCamera();
    ParticleRenderer& renderer = NewEffect();
    EXPECT_FALSE(renderer.GetVisibleRequest());
    renderer.UpdateRenderer();
    EXPECT_FALSE(renderer.GetVisibleRequest());
    Add(Vector3f(0, 0, -5));
    renderer.UpdateRenderer();
    EXPECT_TRUE(renderer.GetVisibleRequest());
    m_Emitter->GetParticles().clear();
    renderer.UpdateRenderer();
    EXPECT_FALSE(renderer.GetVisibleRequest());
    // Without an emitter it leaves the update list.
    renderer.MarkForUpdate();
    EXPECT_TRUE(renderer.IsDirtyQueued());
    // Removes the component alone; the renderer and its object live on. m_Emitter must not be used
    // after this.
    DestroyObjectImmediate(m_Emitter);
    renderer.UpdateRenderer();
    EXPECT_FALSE(renderer.IsDirtyQueued());
}

TEST_F(LegacyRendererTest, StoredFormAndOlderFiles)
{
    auto* renderer = NewObjectOfClass<ParticleRenderer>();
    renderer->Reset();
    EXPECT_EQ(renderer->m_LengthScale, 2.0f);
    EXPECT_EQ(renderer->m_MaxParticleSize, 0.25f);
    renderer->m_CameraVelocityScale = 0.5f;
    // 3 is chosen to be recognisable: the older file further down reads these same four bytes as a
    // number of columns.
    renderer->m_StretchParticles = 3;
    renderer->m_UVAnimation.xTile = 0;
    renderer->m_UVAnimation.yTile = 2;
    renderer->m_UVAnimation.cycles = 1.5f;
    SetUpStoredFormRenderer(*renderer);
    renderer->SetLightProbeUsage(1);
    renderer->SetReflectionProbeUsage(1);
    CheckObjectStoredForm(*renderer,
                          [](ByteBuilder& b)
                          {
                              RendererFields(b, true);
                              // In stream order: camera velocity scale, stretch mode, length
                              // scale, velocity scale, maximum size, then columns, rows and
                              // cycles. The column count of 0 is written as it stands.
                              b.F32(0.5f).I32(3).F32(2).F32(0).F32(0.25f).I32(0).I32(2).F32(1.5f);
                          });
    const StreamBytes bytes = WriteObjectStream(*renderer);
    TypeTree tree;
    GenerateObjectTypeTree(*renderer, tree, kNoTransferOptions);
    EXPECT_EQ(tree.GetNode(0).version, 2);
    uint32_t flags = 0;
    EXPECT_EQ(NodeAt(tree, "UV Animation.x Tile", &flags), "int");
    EXPECT_EQ(flags, uint32_t(kFieldScript));

    // Read back natively and through the type tree: "x Tile" 0 loads as 1.
    for (bool byTree : {false, true})
    {
        auto* read = NewObjectOfClass<ParticleRenderer>();
        const size_t end = byTree ? ReadObjectByTypeTree(tree, bytes, *read)
                                  : ReadObjectStream<BinaryReadTransfer>(bytes, *read);
        // The reader returns where it stopped, so this shows that the whole stream was consumed.
        EXPECT_EQ(end, bytes.size());
        // Written again before the consistency pass, while the columns still hold 0; afterwards
        // the bytes would differ.
        EXPECT_EQ(WriteObjectStream(*read), bytes);
        read->CheckConsistency();
        read->OnAfterLoad(kDidLoadFromDisk);
        EXPECT_EQ(read->m_UVAnimation.xTile, 1);
        // One column by two rows gives a table of two frames.
        EXPECT_EQ(read->GetFrameCount(), 2);
        DestroySingleObject(read);
    }

    // A version-1 file: "m_AnimatedTextureCount" gives the columns.
    TypeTree old = EditedTree(tree, [](const std::string& name) { return name != "UV Animation"; },
                              {{"m_StretchParticles", "m_AnimatedTextureCount"}});
    old.GetNode(0).version = 1;
    // Columns, rows and cycles are the last three fields at four bytes each, so dropping 12 bytes
    // matches the tree without "UV Animation".
    const StreamBytes oldBytes(bytes.begin(), bytes.end() - 12);
    auto* read = NewObjectOfClass<ParticleRenderer>();
    read->Reset();
    EXPECT_EQ(ReadObjectByTypeTree(old, oldBytes, *read), oldBytes.size());
    // The 3 written as the stretch mode arrives as the column count. The mode itself has no field
    // in the old tree and keeps its value from Reset.
    EXPECT_EQ(read->m_UVAnimation.xTile, 3);
    EXPECT_EQ(read->m_UVAnimation.yTile, 1);
    EXPECT_EQ(read->m_UVAnimation.cycles, 1.0f);
    EXPECT_EQ(read->m_StretchParticles, 0);
    DestroySingleObject(read);
    DestroySingleObject(renderer);
}
}  // namespace
