// Systems whose renderer leaves the view: which may be culled, the catch-up
// when they come back, and the bounds the systems hand their renderers.

#include <gtest/gtest.h>

#include "Foundation/Math/Quaternion.h"
#include "Foundation/Math/Rotations.h"
#include "Runtime/ParticleSystem/Tests/ParticleRenderTestSupport.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"

namespace
{
class ParticleCullingTest : public ParticleDrawTest
{
protected:
    // A looping system emitting rate particles a second, in the renderer scene.
    ParticleSystem& EmittingSystem(float rate)
    {
        ParticleSystem& system = NewSystem();
        MinMaxCurve& curve = system.GetEmissionModule().GetRate();
        curve.scalar = rate;
        curve.BuildPolynomials();
        system.Play();
        Renderer::UpdateDirtyRenderers();
        return system;
    }
    // Reads the system's own stored form back, as loading does.
    static void Reload(ParticleSystem& system)
    {
        const StreamBytes stored = WriteObjectStream(system);
        ReadObjectStream(stored, system);
        system.OnAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    }
    static void Frame(float dt)
    {
        ParticleSystem::BeginUpdateAll(dt);
        ParticleSystem::EndUpdateAll();
    }
};

TEST_F(ParticleCullingTest, StretchedWorldSpaceOrScriptedSystemsAreNeverCulled)
{
    enum Change
    {
        kNothing,
        kStretched,
        kWorldSpace,
        kEmissionFromScript
    };
    for (Change change : {kNothing, kStretched, kWorldSpace, kEmissionFromScript})
    {
        ParticleSystem& system = EmittingSystem(10.0f);
        ASSERT_TRUE(RendererOf(system).IsInScene());
        if (change == kStretched)
            RendererOf(system).SetRenderMode(kParticleRenderStretch);
        if (change == kWorldSpace)
        {
            system.GetSettings().moveWithTransform = false;
            Reload(system);
        }
        if (change == kNothing)
            Reload(system);
        if (change == kEmissionFromScript)
            system.SetEmissionEnabled(true);
        EXPECT_EQ(system.IsCullable(), change == kNothing) << change;
        RendererOf(system).RendererBecameInvisible();
        EXPECT_EQ(system.GetState().culled, change == kNothing) << change;
        EXPECT_EQ(system.GetListIndex() >= 0, change != kNothing) << change;
    }
}

TEST_F(ParticleCullingTest, ACulledLoopingSystemCatchesUpWhenSeenAgain)
{
    ParticleSystem& system = EmittingSystem(10.0f);
    MinMaxCurve& lifetime = system.GetInitialModule().GetLifeTimeCurve();
    lifetime.scalar = 5.0f;
    lifetime.BuildPolynomials();
    Reload(system);
    system.Play();
    Frame(0.1f);
    ASSERT_GT(system.GetParticleCount(), 0u);
    RendererOf(system).RendererBecameInvisible();
    ASSERT_TRUE(system.GetState().culled);
    EXPECT_EQ(system.GetParticleCount(), 0u);
    EXPECT_LT(system.GetListIndex(), 0);
    // Playing again keeps a cullable system culled.
    system.Play();
    EXPECT_TRUE(system.GetState().culled);
    EXPECT_LT(system.GetListIndex(), 0);

    // Three seconds later (the cycle restarted by Play): about 30 particles
    // of a 5-second lifetime.
    system.GetState().cullTime -= 3.0;
    RendererOf(system).RendererBecameVisible();
    EXPECT_FALSE(system.GetState().culled);
    EXPECT_TRUE(system.IsPlaying());
    EXPECT_GE(system.GetListIndex(), 0);
    EXPECT_NEAR(double(system.GetParticleCount()), 30.0, 2.0);
    EXPECT_NEAR(system.GetState().timeInCycle, 3.0f, 0.05f);
}

TEST_F(ParticleCullingTest, ACulledSystemWhoseCycleEndedMeanwhileStaysStopped)
{
    ParticleSystem& system = EmittingSystem(10.0f);
    system.GetSettings().looping = false;
    system.GetSettings().lengthInSec = 1.0f;
    MinMaxCurve& lifetime = system.GetInitialModule().GetLifeTimeCurve();
    lifetime.scalar = 1.0f;
    lifetime.BuildPolynomials();
    Reload(system);
    system.Play();
    Frame(0.1f);
    RendererOf(system).RendererBecameInvisible();
    ASSERT_TRUE(system.GetState().culled);

    // 1.9 seconds on, the last particle (born by 1 s, living 1 s) may still live.
    system.GetState().cullTime -= 1.8;
    RendererOf(system).RendererBecameInvisible();
    RendererOf(system).RendererBecameVisible();
    EXPECT_TRUE(system.IsPlaying());
    EXPECT_GT(system.GetParticleCount(), 0u);

    RendererOf(system).RendererBecameInvisible();
    ASSERT_TRUE(system.GetState().culled);
    system.GetState().cullTime -= 5.0;
    RendererOf(system).RendererBecameVisible();
    EXPECT_FALSE(system.IsPlaying());
    EXPECT_FALSE(system.IsAlive());
    EXPECT_EQ(system.GetParticleCount(), 0u);
    EXPECT_LT(system.GetListIndex(), 0);
    Frame(0.1f);
    EXPECT_EQ(system.GetParticleCount(), 0u);
}

TEST_F(ParticleCullingTest, RendererBoundsTakeChildSystemsIntoItsFrame)
{
    ParticleSystem& parent = NewSystem(Vector3f(10.0f, 0.0f, 0.0f));
    Transform& frame = *parent.GetGameObject().GetTransform();
    // A quarter turn about y: x -> -z, z -> x.
    frame.SetRotation(Quaternionf(0.0f, 0.70710677f, 0.0f, 0.70710677f));
    ParticleSystem& worldChild = NewSystem(Vector3f(10.0f, 0.0f, 0.0f), &frame, false);
    worldChild.GetSettings().moveWithTransform = false;
    ParticleSystem& localChild = NewSystem(Vector3f(0.0f, 0.0f, 0.0f), &frame, false);
    localChild.GetGameObject().GetTransform()->SetLocalPosition(Vector3f(0.0f, 3.0f, 0.0f));
    ParticleSystem& ownRenderer = NewSystem(Vector3f(0.0f, 0.0f, 0.0f), &frame);
    auto setBox = [](ParticleSystem& system, const Vector3f& centre)
    {
        system.GetState().boundsMin = centre - Vector3f(1.0f, 1.0f, 1.0f);
        system.GetState().boundsMax = centre + Vector3f(1.0f, 1.0f, 1.0f);
    };
    setBox(parent, Vector3f(0.0f, 0.0f, 0.0f));
    setBox(worldChild, Vector3f(10.0f, 0.0f, 5.0f));  // world space
    setBox(localChild, Vector3f(0.0f, 0.0f, 0.0f));   // around its own emitter
    setBox(ownRenderer, Vector3f(100.0f, 0.0f, 0.0f));
    parent.FinishUpdate();
    const AABB& box = RendererOf(parent).GetBounds();
    // World +z is the frame's -x; the local child sits 3 above the parent.
    ExpectVectorNear(box.GetMin(), Vector3f(-6.0f, -1.0f, -1.0f));
    ExpectVectorNear(box.GetMax(), Vector3f(1.0f, 4.0f, 1.0f));
    // The renderer's world box: the frame's position and rotation, no scale.
    frame.SetLocalScale(Vector3f(3.0f, 3.0f, 3.0f));
    AABB world;
    RendererOf(parent).GetWorldAABB(world);
    ExpectVectorNear(world.GetMin(), Vector3f(9.0f, -1.0f, -1.0f));
    ExpectVectorNear(world.GetMax(), Vector3f(11.0f, 4.0f, 6.0f));
}

TEST_F(ParticleCullingTest, StretchedParticlesWidenTheBoundsToTheirTails)
{
    for (bool stretched : {false, true})
    {
        ParticleSystem& system = NewSystem();
        system.GetState().supportsProcedural = false;  // bounds from the particles
        if (stretched)
            RendererOf(system).SetRenderMode(kParticleRenderStretch);
        TestParticle particle;
        particle.velocity = Vector3f(2.0f, 0.0f, 0.0f);
        particle.lifetime = particle.startLifetime = 5.0f;
        Place(system, {particle});
        Frame(0.01f);
        // The tail: 2 x size 1 / speed 2 x velocity behind; the box also grows by 0.71.
        const float expected = stretched ? 0.02f - 2.0f - 0.71f : 0.02f - 0.71f;
        EXPECT_NEAR(system.GetState().boundsMin.x, expected, 1e-3f) << stretched;
        EXPECT_NEAR(RendererOf(system).GetBounds().GetMin().x, expected, 1e-3f) << stretched;
    }
}
}  // namespace
