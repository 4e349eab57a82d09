// Particle collision with planes and, through a raycaster double over planes
// and boxes, with the physics world; the sharing of the raycast budget.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Foundation/Math/AABB.h"
#include "Foundation/Math/Rotations.h"
#include "Foundation/Threads/JobQueue.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/IRaycast.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/ParticleSystem/Modules/CollisionModule.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"

namespace
{
const Vector3f kUp(0.0f, 1.0f, 0.0f);

// World colliders for tests: infinite planes n · x + d = 0 and boxes, each
// with its two instance IDs. Records the particles of every batch.
class RaycasterDouble : public IRaycast
{
public:
    struct Surface
    {
        bool box;
        Vector3f normal;  // planes
        float distance;
        AABB bounds;  // boxes
        int colliderID, secondID;
    };

    // Installs itself as the global raycast interface, so a test must create it before its first
    // Collide. The destructor clears the slot whoever holds it, so two doubles must not overlap.
    RaycasterDouble() { SetIRaycast(this); }
    ~RaycasterDouble() override { SetIRaycast(nullptr); }

    // Particles cast only in batches.
    bool Raycast(const RaycastRay&, float, uint32_t, RaycastHit&) override { return false; }

    void RaycastAll(const RaycastRay&, float, uint32_t, dynamic_array<RaycastHit>&) override {}
    GameObject* GetHitGameObject(const RaycastHit&) override { return nullptr; }
    // Finds the nearest surface on the segment from start to end of a ray. Hits are packed at the
    // front of the array, so a hit's place there doesn't tell its ray; the index r stored in it
    // does. The array needs room for rayCount entries.
    int BatchRaycastParticles(const RaycastParticleRay* rays, int rayCount,
                              RaycastParticleHit* hits, uint32_t, bool staticOnly) override
    {
        batches.emplace_back();
        lastStaticOnly = staticOnly;
        int count = 0;
        for (int r = 0; r < rayCount; ++r)
        {
            batches.back().push_back(rays[r].particleIndex);
            const Vector3f along = rays[r].end - rays[r].start;
            if (!reportZeroLength && Magnitude(along) <= 1e-6f)
                continue;
            // Fractions along the segment run from 0 to 1, so 2 stands for no hit yet, and the
            // check after the loop tells the two apart.
            float best = 2.0f;
            RaycastParticleHit hit{};
            for (const Surface& s : surfaces)
            {
                float t;
                Vector3f normal = s.normal;
                if (s.box)
                {
                    // The direction isn't normalised, so t is a fraction of the segment: 0 is its
                    // start, 1 its end, and values outside that lie beyond the cast.
                    if (!IntersectRayAABB(rays[r].start, along, s.bounds, t) || t < 0.0f ||
                        t > 1.0f)
                        continue;
                    // The face hit is on the axis with the largest offset from the centre relative
                    // to the extent. With extents (5, 1, 5) and offset (4, 1, 0) the ratios are
                    // 0.8, 1 and 0, so the normal is +y; without the division x would win.
                    const Vector3f local = rays[r].start + along * t - s.bounds.m_Center;
                    int axis = 0;
                    for (int a = 1; a < 3; ++a)
                        if (std::fabs(local[a] / s.bounds.m_Extent[a]) >
                            std::fabs(local[axis] / s.bounds.m_Extent[axis]))
                            axis = a;
                    normal = Vector3f(0.0f, 0.0f, 0.0f);
                    normal[axis] = local[axis] > 0.0f ? 1.0f : -1.0f;
                }
                else
                {
                    const float h = Dot(s.normal, along);
                    // Solves n · (start + along t) + d = 0 for t. From y 0.01 to y -0.01 across
                    // the plane y = 0, h is -0.02 and t is 0.5. A segment parallel to the plane
                    // has h = 0 and takes -1, which the range check rejects.
                    t = h != 0.0f ? -(Dot(s.normal, rays[r].start) + s.distance) / h : -1.0f;
                    if (t < 0.0f || t > 1.0f)
                        continue;
                }
                if (t < best)
                {
                    best = t;
                    hit = RaycastParticleHit{r, rays[r].start + along * t, normal, s.colliderID,
                                             s.secondID};
                }
            }
            if (best <= 1.0f)
                hits[count++] = hit;
        }
        return count;
    }

    std::vector<Surface> surfaces;
    std::vector<std::vector<int>> batches;
    bool lastStaticOnly = false;
    bool reportZeroLength = false;
};

class ParticleCollisionTest : public ::testing::Test
{
protected:
    void SetUp() override { CreateJobQueue(1); }
    void TearDown() override
    {
        // The objects go first, while the job queue still exists. The list holds plain pointers,
        // so a test that destroys one of them itself must take it out before this runs.
        for (GameObject* gameObject : m_GameObjects)
            DestroyObjectImmediate(gameObject);
        DestroyJobQueue();
    }

    GameObject& NewObject(const char* component)
    {
        const char* components[] = {"Transform", component};
        GameObject& gameObject =
            CreateGameObjectWithHideFlags("Collision", true, 0, components, component ? 2 : 1);
        m_GameObjects.push_back(&gameObject);
        return gameObject;
    }

    // A world-space system that emits nothing, with collision of the given type.
    ParticleSystem& NewSystem(int type)
    {
        GameObject& gameObject = NewObject("ParticleSystem");
        auto& system = *static_cast<ParticleSystem*>(
            gameObject.QueryComponentExactClass(ClassID(ParticleSystem)));
        system.GetSettings().moveWithTransform = false;
        system.GetEmissionModule().SetEnabled(false);
        CollisionModule& collision = system.GetCollisionModule();
        collision.SetEnabled(true);
        collision.type = type;
        return system;
    }

    // A plane transform at point, its y axis turned onto normal's direction
    // by a quarter turn about z (normal +x) or none (normal +y).
    Transform& NewPlane(const Vector3f& point, bool alongX)
    {
        Transform& transform = *NewObject(nullptr).GetTransform();
        transform.SetPosition(point);
        // Turning the y axis by -90 degrees about z gives (1, 0, 0); the angle is in radians.
        if (alongX)
            transform.SetRotation(EulerToQuaternion(Vector3f(0.0f, 0.0f, -1.5707964f)));
        return transform;
    }

    // Adds a particle at position moving with velocity, living 1 second.
    static void AddParticle(ParticleSystem& system, const Vector3f& position,
                            const Vector3f& velocity)
    {
        ParticleSystemParticles& p = system.GetParticles();
        const size_t i = p.GetParticleCount();
        // Growing the arrays comes first, as slot i is not in use before it. The index also serves
        // as the seed, which keeps runs repeatable.
        p.SetUsedSize(i + 1);
        p.position[i] = position;
        p.velocity[i] = velocity;
        p.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
        p.rotation[i] = 0.0f;
        p.size[i] = 1.0f;
        p.color[i] = ColorRGBA32(255, 255, 255, 255);
        p.randomSeed[i] = uint32_t(i);
        p.lifetime[i] = p.startLifetime[i] = 1.0f;
    }

    // One collision step of dt, as the update runs it after the move.
    static void Collide(ParticleSystem& system, float dt, int budget = 0)
    {
        // Nothing moves the particle here: its position is taken as the end of the step, and the
        // path runs back from it by velocity times dt. At y -0.01 with velocity -1 and dt 0.02 it
        // began at y 0.01. PreparePlanes must come before Update, since it gathers the planes to
        // collide with from their transforms.
        ParticleSystemRuntimeState& state = system.GetState();
        state.raycastBudget = budget;
        system.GetCollisionModule().PreparePlanes(system.GetSettings(), state);
        system.GetCollisionModule().Update(system, system.GetSettings(), state,
                                           system.GetParticles(), 0, dt);
    }

    std::vector<GameObject*> m_GameObjects;
};

void ExpectNear(const Vector3f& actual, const Vector3f& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(ParticleCollisionTest, APlaneReflectsWithBounceAndDampen)
{
    struct Case
    {
        float bounce, dampen;
        Vector3f velocity;          // before
        Vector3f expectedVelocity;  // after
        float expectedY;
    };
    // The centre ends 0.05 below the contact height 0.1 and falls at 2, so contact was 0.025
    // seconds earlier, and the particle leaves y 0.1 with its new velocity for that time. Bounce
    // scales only the speed along the normal: bounce 2 leaves at 4 and reaches 0.1 + 4 x 0.025 =
    // 0.2, with x speed still 1. Dampen 1 takes away the whole velocity, the sliding part
    // included, so the particle stays at 0.1.
    const Case cases[] = {
        // Put back where the path had y 0.1, mirrored, leaving at speed 2.
        {1.0f, 0.0f, Vector3f(0.0f, -2.0f, 0.0f), Vector3f(0.0f, 2.0f, 0.0f), 0.15f},
        {0.0f, 0.0f, Vector3f(1.0f, -2.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f), 0.1f},
        {2.0f, 0.0f, Vector3f(1.0f, -2.0f, 0.0f), Vector3f(1.0f, 4.0f, 0.0f), 0.2f},
        {1.0f, 1.0f, Vector3f(1.0f, -2.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f), 0.1f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bounce * 10 + c.dampen);
        ParticleSystem& system = NewSystem(kCollisionTypePlanes);
        CollisionModule& collision = system.GetCollisionModule();
        collision.planes[0] = &NewPlane(Vector3f(0.0f, 0.0f, 0.0f), false);
        collision.particleRadius = 0.1f;
        collision.bounce = c.bounce;
        collision.dampen = c.dampen;
        AddParticle(system, Vector3f(0.0f, 0.05f, 0.0f), c.velocity);
        Collide(system, 0.02f);
        ASSERT_EQ(system.GetParticleCount(), 1u);
        ExpectNear(system.GetParticles().velocity[0], c.expectedVelocity);
        EXPECT_NEAR(system.GetParticles().position[0].y, c.expectedY, 1e-5f);
    }
}

TEST_F(ParticleCollisionTest, SlowAndSpentParticlesDie)
{
    ParticleSystem& system = NewSystem(kCollisionTypePlanes);
    CollisionModule& collision = system.GetCollisionModule();
    collision.planes[0] = &NewPlane(Vector3f(0.0f, 0.0f, 0.0f), false);
    collision.dampen = 1.0f;
    // Full dampening leaves speed 0, below this limit of 0.1, so the first particle dies on
    // contact.
    collision.minKillSpeed = 0.1f;
    AddParticle(system, Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, -1.0f, 0.0f));
    AddParticle(system, Vector3f(5.0f, 1.0f, 0.0f), Vector3f(0.0f, -1.0f, 0.0f));  // above
    Collide(system, 0.02f);
    ASSERT_EQ(system.GetParticleCount(), 1u);
    // The survivor now sits in slot 0, so its x tells which of the two is left.
    EXPECT_EQ(system.GetParticles().position[0].x, 5.0f);

    // A quarter of the start lifetime per collision: gone by the fourth.
    ParticleSystem& spending = NewSystem(kCollisionTypePlanes);
    spending.GetCollisionModule().planes[0] = &NewPlane(Vector3f(0.0f, 0.0f, 0.0f), false);
    spending.GetCollisionModule().energyLossOnCollision = 0.25f;
    AddParticle(spending, Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, -1.0f, 0.0f));
    // Each round takes 0.01 by ageing and 0.25 by the hit: 0.74, 0.48 and 0.22 remain, and the
    // fourth ends at -0.04. Position and velocity are set anew each round because the last bounce
    // turned the particle away from the plane.
    for (int collisionCount = 1; collisionCount <= 4; ++collisionCount)
    {
        ParticleSystemParticles& p = spending.GetParticles();
        ASSERT_EQ(p.GetParticleCount(), 1u) << collisionCount;
        p.position[0] = Vector3f(0.0f, 0.0f, 0.0f);
        p.velocity[0] = Vector3f(0.0f, -1.0f, 0.0f);
        p.lifetime[0] -= 0.01f;  // the step's own ageing
        Collide(spending, 0.01f);
    }
    EXPECT_EQ(spending.GetParticleCount(), 0u);
}

TEST_F(ParticleCollisionTest, OnlyTheFirstTouchedPlaneActs)
{
    ParticleSystem& system = NewSystem(kCollisionTypePlanes);
    CollisionModule& collision = system.GetCollisionModule();
    // Plane slots may have gaps: 2 and 4 are gathered in order into a list of two, where index 1
    // is the +x plane.
    collision.planes[2] = &NewPlane(Vector3f(0.0f, 0.0f, 0.0f), false);
    collision.planes[4] = &NewPlane(Vector3f(0.0f, 0.0f, 0.0f), true);
    collision.collisionMessages = true;
    // This particle lies 0.005 from both planes and moves into both. Only y is turned round, by
    // the plane in the lower slot; x keeps running at -1 in this step.
    AddParticle(system, Vector3f(0.005f, 0.005f, 0.0f), Vector3f(-1.0f, -1.0f, 0.0f));
    Collide(system, 0.02f);
    ASSERT_EQ(collision.GetPlanes().size(), 2u);
    ExpectNear(collision.GetPlanes()[1].normal, Vector3f(1.0f, 0.0f, 0.0f));
    ExpectNear(system.GetParticles().velocity[0], Vector3f(-1.0f, 1.0f, 0.0f));
    // Planes have no collider: no event.
    EXPECT_TRUE(system.GetParticles().collisionEvents[0].empty());
}

TEST_F(ParticleCollisionTest, WorldHitsReflectAtTheCrossingAndRecordEvents)
{
    RaycasterDouble world;
    world.surfaces.push_back(
        {true, {}, 0.0f, AABB(Vector3f(0.0f, -1.0f, 0.0f), Vector3f(5.0f, 1.0f, 5.0f)), 7, 9});
    ParticleSystem& system = NewSystem(kCollisionTypeWorld);
    system.GetCollisionModule().collisionMessages = true;
    // Moved from y 0.01 to y −0.01 in the step; the path crossed y 0 halfway.
    AddParticle(system, Vector3f(1.0f, -0.01f, 0.0f), Vector3f(0.0f, -1.0f, 0.0f));
    AddParticle(system, Vector3f(1.0f, 3.0f, 0.0f), Vector3f(0.0f, -1.0f, 0.0f));  // far above
    Collide(system, 0.02f);
    ASSERT_EQ(world.batches.size(), 1u);
    // Collide passed a budget of 0 and both particles were still cast for, in one batch: the
    // default quality doesn't depend on the budget.
    EXPECT_EQ(world.batches[0], (std::vector<int>{0, 1}));
    EXPECT_FALSE(world.lastStaticOnly);
    const ParticleSystemParticles& p = system.GetParticles();
    ExpectNear(p.velocity[0], Vector3f(0.0f, 1.0f, 0.0f));
    // After the crossing 0.01 seconds of the step were left, which at speed 1 carry the particle
    // from y 0 up to 0.01.
    EXPECT_NEAR(p.position[0].y, 0.01f, 1e-4f);
    ExpectNear(p.velocity[1], Vector3f(0.0f, -1.0f, 0.0f));
    ASSERT_EQ(p.collisionEvents[0].size(), 1u);
    const ParticleCollisionEvent& event = p.collisionEvents[0][0];
    EXPECT_EQ(event.colliderInstanceID, 7);
    EXPECT_EQ(event.rigidBodyOrColliderInstanceID, 9);
    ExpectNear(event.velocity, Vector3f(0.0f, -1.0f, 0.0f));
    EXPECT_NEAR(event.intersection.y, 0.0f, 1e-4f);
}

TEST_F(ParticleCollisionTest, RestingParticlesNeverHit)
{
    RaycasterDouble world;
    world.reportZeroLength = true;  // even a careless physics side
    world.surfaces.push_back({false, kUp, 0.0f, {}, 3, 3});
    ParticleSystem& system = NewSystem(kCollisionTypeWorld);
    // With no velocity the path has no length and there is no speed to divide by. A NaN from such
    // a division would fail the test too, as EXPECT_NEAR rejects it.
    AddParticle(system, Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    Collide(system, 0.02f);
    ASSERT_EQ(system.GetParticleCount(), 1u);
    ExpectNear(system.GetParticles().position[0], Vector3f(0.0f, 0.0f, 0.0f));
    ExpectNear(system.GetParticles().velocity[0], Vector3f(0.0f, 0.0f, 0.0f));
}

TEST_F(ParticleCollisionTest, BudgetedQueriesRotateTheirWindowAndFillTheCache)
{
    RaycasterDouble world;
    world.surfaces.push_back({false, kUp, 0.0f, {}, 3, 3});
    ParticleSystem& system = NewSystem(kCollisionTypeWorld);
    CollisionModule& collision = system.GetCollisionModule();
    collision.quality = 1;
    for (int i = 0; i < 30; ++i)
        AddParticle(system, Vector3f(float(i) * 0.1f, 1.0f, 0.0f), Vector3f(0.0f, -1.0f, 0.0f));
    // Collide doesn't move the particles, so they stay at y 1 between calls. With 30 of them and a
    // budget of 10 the window goes 0..9, 10..19, 20..29 and is back at 0..9 in the fourth call.
    for (int frame = 0; frame < 4; ++frame)
        Collide(system, 0.02f, 10);
    ASSERT_EQ(world.batches.size(), 4u);
    for (int frame = 0; frame < 4; ++frame)
    {
        const int start = (frame % 3) * 10;
        std::vector<int> expected;
        for (int i = start; i < start + 10; ++i)
            expected.push_back(i);
        EXPECT_EQ(world.batches[size_t(frame)], expected) << frame;
    }
    EXPECT_TRUE(world.lastStaticOnly);
    EXPECT_GT(collision.GetVoxelCache().GetSize(), 0u);
    // Rays reach 4 cells ahead: the plane 1 below is cached, but no particle's
    // path crossed it in a step.
    for (size_t i = 0; i < 30; ++i)
        EXPECT_EQ(system.GetParticles().velocity[i].y, -1.0f);
    // A particle outside the window whose step crosses the cached plane collides.
    ParticleSystemParticles& p = system.GetParticles();
    p.position[25] = Vector3f(2.5f, -0.01f, 0.0f);
    Collide(system, 0.02f, 10);  // window 10..19
    // The window started at 10 and so left out particle 25, whose bounce can then only come from
    // the cached plane.
    EXPECT_EQ(world.batches.back().front(), 10);
    EXPECT_EQ(p.velocity[25].y, 1.0f);
}

// Transforms stand in for the scripts that handle the collision message: each
// message is logged as "receiver <- argument", by game object name.
std::vector<std::string> s_Messages;
// Runs after a message is logged, when set. A test that sets it must clear it again before the
// locals it captured go out of scope.
std::function<void()> s_OnMessage;

// The casts must match the registration: the receiver is a Transform and the data a GameObject.
// Both names are copied into the log before s_OnMessage runs, because that hook may destroy either
// object.
void RecordCollisionMessage(Object* receiver, int, MessageData& data)
{
    const auto& transform = *static_cast<Transform*>(receiver);
    const auto* argument = static_cast<GameObject*>(data.GetData<Object*>());
    s_Messages.push_back(std::string(transform.GetGameObject().GetName()) + " <- " +
                         argument->GetName());
    if (s_OnMessage)
        s_OnMessage();
}

TEST_F(ParticleCollisionTest, OneMessagePairPerReceiverAndHandlersMayDestroyTheSender)
{
    // The handler table is global, so the static registers once per process even if the test is
    // repeated. Resolving comes after registering, so that the new handler takes part.
    static const bool registered = []
    {
        RegisterMessageHandler(ClassID(Transform), kOnParticleCollision, &RecordCollisionMessage,
                               ClassID(GameObject));
        ResolveMessageHandlers();
        return true;
    }();
    ASSERT_TRUE(registered);
    GameObject& body = NewObject(nullptr);
    body.SetName("Body");
    GameObject& wall = NewObject(nullptr);
    wall.SetName("Wall");
    const int bodyID = body.GetTransform()->GetInstanceID();
    const int wallID = wall.GetTransform()->GetInstanceID();
    RaycasterDouble world;
    // Two colliders of one body side by side, and a wall beyond them.
    world.surfaces.push_back({true,
                              {},
                              0.0f,
                              AABB(Vector3f(-1.0f, -1.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f)),
                              11,
                              bodyID});
    world.surfaces.push_back({true,
                              {},
                              0.0f,
                              AABB(Vector3f(1.0f, -1.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f)),
                              12,
                              bodyID});
    world.surfaces.push_back({true,
                              {},
                              0.0f,
                              AABB(Vector3f(5.0f, -1.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f)),
                              13,
                              wallID});
    ParticleSystem& system = NewSystem(kCollisionTypeWorld);
    system.GetGameObject().SetName("Particles");
    system.GetCollisionModule().collisionMessages = true;
    // Three particles fall on each of the body's two boxes and two on the wall: eight events, but
    // only two different second IDs and so two pairs of messages.
    for (float x : {-1.5f, -1.0f, -0.5f, 0.5f, 1.0f, 1.5f, 5.0f, 5.5f})
        AddParticle(system, Vector3f(x, -0.01f, 0.0f), Vector3f(0.0f, -1.0f, 0.0f));
    Collide(system, 0.02f);
    ASSERT_EQ(system.GetParticles().collisionEvents[0].size(), 8u);
    s_Messages.clear();
    system.SendCollisionMessages();
    // Receivers come in ascending order of instance ID. Which of the two IDs is smaller isn't
    // fixed here, so the expected names are worked out from them.
    const std::string body0 = bodyID < wallID ? "Body" : "Wall";
    const std::string body1 = bodyID < wallID ? "Wall" : "Body";
    EXPECT_EQ(s_Messages,
              (std::vector<std::string>{"Particles <- " + body0, body0 + " <- Particles",
                                        "Particles <- " + body1, body1 + " <- Particles"}));

    // A handler that destroys the sender ends the walk.
    ParticleSystemParticles& p = system.GetParticles();
    p.SetUsedSize(0);
    for (float x : {-1.0f, 5.0f})
        AddParticle(system, Vector3f(x, -0.01f, 0.0f), Vector3f(0.0f, -1.0f, 0.0f));
    Collide(system, 0.02f);
    GameObject* sender = &system.GetGameObject();
    s_Messages.clear();
    s_OnMessage = [&]
    {
        if (sender != nullptr)
        {
            // TearDown destroys what is left in this list, so the sender has to be out of it. From
            // its destruction on, system and p refer to a dead object and must not be used.
            m_GameObjects.erase(std::find(m_GameObjects.begin(), m_GameObjects.end(), sender));
            DestroyObjectImmediate(sender);
            sender = nullptr;
        }
    };
    system.SendCollisionMessages();
    s_OnMessage = nullptr;
    // Only the first message of the first pair, the one to the sender itself, got out; neither the
    // body nor the wall was told.
    EXPECT_EQ(s_Messages.size(), 1u);
}

TEST_F(ParticleCollisionTest, ALoneQualityTwoSystemQueriesEveryFifthFrame)
{
    ScopedManager<QualitySettings> quality(kQualitySettingsSlot);
    ParticleSystem& system = NewSystem(kCollisionTypeWorld);
    system.GetCollisionModule().quality = 2;
    AddParticle(system, Vector3f(0.0f, 1.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    system.AddToManager();
    std::vector<int> querying;
    // Only the budget is watched here; nothing is cast. Frames count from 1, so the system gets
    // nothing in frames 1 to 4 and its first share in frame 5.
    for (int frame = 1; frame <= 15; ++frame)
    {
        ParticleSystem::DistributeRaycastBudget();
        if (system.GetRaycastBudget() > 0)
            querying.push_back(frame);
    }
    EXPECT_EQ(querying, (std::vector<int>{5, 10, 15}));
    system.RemoveFromManager();
}
}  // namespace
