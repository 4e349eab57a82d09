// The world particle collider against a raycaster double (the plane y = 0):
// bounces, placement off the surface, energy loss and deaths, masks, local
// particles, the two collision messages, and handlers that destroy the effect.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Foundation/Math/Quaternion.h"
#include "Foundation/Math/Rotations.h"
#include "Runtime/ObjectModel/IRaycast.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/MessageIdentifier.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/ParticleSystem/Legacy/Tests/LegacyParticleTestSupport.h"
#include "Runtime/ParticleSystem/Legacy/WorldParticleCollider.h"
#include "Runtime/Serialize/Tests/BitFieldVersionCases.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"

namespace
{
// The ground: the plane y = 0 seen from above, on layer 0, its collider
// standing for the hit object.
class GroundRaycaster : public IRaycast
{
public:
    // Installs the double as the current raycast interface for as long as it lives, and the
    // destructor sets that back to null. CollideParticles takes a null interface as no hit.
    explicit GroundRaycaster(Component& collider) : m_Collider(collider) { SetIRaycast(this); }
    ~GroundRaycaster() override { SetIRaycast(nullptr); }

    // CollideParticles calls Raycast alone, so this override and the next two do no work.
    void RaycastAll(const RaycastRay&, float, uint32_t, dynamic_array<RaycastHit>&) override {}
    GameObject* GetHitGameObject(const RaycastHit&) override { return nullptr; }
    int BatchRaycastParticles(const RaycastParticleRay*, int, RaycastParticleHit*, uint32_t,
                              bool) override
    {
        return 0;
    }
    bool Raycast(const RaycastRay& ray, float maxDistance, uint32_t layerMask,
                 RaycastHit& hit) override
    {
        // Counted before any rejection, so a test can tell a ray that missed from a particle that
        // was never cast.
        ++casts;
        // The negated comparison turns away level and upward rays, and NaN too, so the division
        // below never meets a zero.
        if ((layerMask & 1u) == 0 || ray.origin.y < 0.0f || !(ray.direction.y < 0.0f))
            return false;
        // Solves origin.y + t * direction.y = 0. The direction has unit length, so t is a distance
        // and can be held against maxDistance: from y = 0.2 straight down, t is 0.2.
        const float t = ray.origin.y / -ray.direction.y;
        if (t > maxDistance)
            return false;
        hit = RaycastHit{};
        hit.point = ray.origin + ray.direction * t;
        hit.normal = Vector3f(0.0f, 1.0f, 0.0f);
        // CollideParticles keeps only this ID of the hit and finds the ground's game object
        // through it when it sends messages.
        hit.colliderInstanceID = m_Collider.GetInstanceID();
        return true;
    }

    int casts = 0;

private:
    Component& m_Collider;
};

// "receiver <- argument" by game object name, for each message in order.
std::vector<std::string> s_Messages;
// Runs inside the handler, which lets a test destroy objects in the middle of a collision pass. It
// lives at file scope and may hold pointers of one test, so SetUp and TearDown both clear it.
std::function<void()> s_OnMessage;

// The casts rest on how the message is set up: the handler is registered for
// WorldParticleCollider, and CollideParticles puts a GameObject in the data. Both names are copied
// into the list before the hook runs, because the hook may destroy either object.
void RecordCollision(Object* receiver, int, MessageData& data)
{
    const auto& component = *static_cast<Component*>(receiver);
    const auto* argument = static_cast<GameObject*>(data.GetData<Object*>());
    s_Messages.push_back(std::string(component.GetGameObject().GetName()) + " <- " +
                         argument->GetName());
    if (s_OnMessage)
        s_OnMessage();
}

class WorldParticleColliderTest : public LegacyParticleTest
{
protected:
    void SetUp() override
    {
        LegacyParticleTest::SetUp();
        // A local static, so the handler is registered once per process although SetUp runs for
        // each test.
        static const bool s_Registered = []
        {
            // Colliders hear the message, on the effect and on the ground alike.
            RegisterMessageHandler(ClassID(WorldParticleCollider), kOnParticleCollision,
                                   &RecordCollision, ClassID(GameObject));
            ResolveMessageHandlers();
            return true;
        }();
        ASSERT_TRUE(s_Registered);
        s_Messages.clear();
        s_OnMessage = nullptr;
        // The ground carries the same component as the effect so that one handler serves both. It
        // has no emitter here and serves as receiver and as hit collider.
        const char* components[] = {"Transform", "WorldParticleCollider"};
        GameObject& ground = CreateGameObjectWithHideFlags("Ground", true, 0, components, 2);
        m_IDs.push_back(ground.GetInstanceID());
        m_Ground = static_cast<Component*>(
            ground.QueryComponentExactClass(ClassID(WorldParticleCollider)));
        m_World = std::make_unique<GroundRaycaster>(*m_Ground);
    }
    void TearDown() override
    {
        // The double holds a reference to the ground component, so it goes before the base class
        // tears down.
        m_World.reset();
        s_OnMessage = nullptr;
        LegacyParticleTest::TearDown();
    }

    // A quiet emitter named "Effect" with a collider and no animator.
    WorldParticleCollider& NewEffect()
    {
        EllipsoidParticleEmitter& emitter = NewEmitter(false);
        // With emission off, the array holds just what Falling adds, and the tests can count
        // survivors exactly.
        emitter.m_Emit = false;
        emitter.GetGameObject().SetName("Effect");
        const char* components[] = {"WorldParticleCollider"};
        AddComponentsByNames(emitter.GetGameObject(), components, 1);
        // Falling and Particles work on the newest effect, so NewEffect has to be called before
        // either of them.
        m_Emitter = &emitter;
        return *static_cast<WorldParticleCollider*>(
            emitter.GetGameObject().QueryComponentExactClass(ClassID(WorldParticleCollider)));
    }
    // A particle that moved from above the ground to position during the frame.
    Particle& Falling(const Vector3f& position, const Vector3f& velocity, float energy = 10.0f)
    {
        // The position is the end of the frame's path: the collider steps back from it by velocity
        // * deltaTime to find where the ray starts.
        Particle p{};
        p.position = position;
        p.velocity = velocity;
        // Half the size, 0.1, is added to the ray's length. A particle that ends 0.05 above the
        // ground therefore still reaches it.
        p.size = 0.2f;
        p.energy = p.startEnergy = energy;
        return m_Emitter->GetParticles().push_back(p);
    }
    ParticleArray& Particles() { return m_Emitter->GetParticles(); }

    Component* m_Ground = nullptr;
    EllipsoidParticleEmitter* m_Emitter = nullptr;
    std::unique_ptr<GroundRaycaster> m_World;
};

// Covers a hit, a miss and a particle without a path in one frame, with the default settings of
// the collider.
TEST_F(WorldParticleColliderTest, AFallingParticleBouncesOffAndIsPlacedAboveTheSurface)
{
    WorldParticleCollider& collider = NewEffect();
    EXPECT_EQ(collider.m_BounceFactor, 0.5f);
    EXPECT_EQ(collider.m_CollidesWith, 0xFFFFFFFFu);
    Falling(Vector3f(0.0f, 0.05f, 0.0f), Vector3f(1.0f, -6.0f, 0.0f));
    Falling(Vector3f(3.0f, 2.0f, 0.0f), Vector3f(0.0f, -6.0f, 0.0f));  // far above: no hit
    Falling(Vector3f(5.0f, 0.5f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));   // at rest: never cast
    Frame();
    ASSERT_EQ(Particles().size(), 3u);
    EXPECT_EQ(m_World->casts, 2);
    const Particle& hit = Particles()[0];
    // The centre is put 0.51 of the size above the hit point, here 0.102. The velocity (1, -6, 0)
    // is halved to (0.5, -3, 0), then mirrored to (0.5, 3, 0).
    EXPECT_NEAR(hit.position.y, 0.51f * 0.2f, 1e-6f);
    EXPECT_NEAR(hit.velocity.x, 0.5f, 1e-6f);
    EXPECT_NEAR(hit.velocity.y, 3.0f, 1e-6f);
    // Compared exactly, since a miss writes nothing back to the particle.
    EXPECT_EQ(Particles()[1].position, Vector3f(3.0f, 2.0f, 0.0f));
    // There was a hit, but m_SendCollisionMessage is false by default.
    EXPECT_TRUE(s_Messages.empty());
}

TEST_F(WorldParticleColliderTest, KillSpeedEnergyLossAndMaskDecideWhatSurvives)
{
    struct Case
    {
        const char* what;
        float bounce, killSpeed, energyLoss;
        uint32_t mask;
        size_t survivors;
        size_t messages;
    };
    // A bounce of 0 leaves speed 0: below 0.1 the particle dies, but with a kill speed of 0 the
    // strict comparison 0 < 0 keeps it. Losing 20 of 10 seconds leaves -10 and removes it. Both
    // messages go out before the removal, so dead particles count 2 as well. Mask 0 means no hit,
    // hence neither loss nor message.
    const Case cases[] = {
        {"stopped and slower than the kill speed", 0.0f, 0.1f, 0.0f, ~0u, 0, 2},
        {"stopped, no kill speed", 0.0f, 0.0f, 0.0f, ~0u, 1, 2},
        {"more energy lost than left", 0.5f, 0.0f, 20.0f, ~0u, 0, 2},
        {"no layer", 0.5f, 0.0f, 20.0f, 0u, 1, 0},
    };
    for (const Case& c : cases)
    {
        WorldParticleCollider& collider = NewEffect();
        collider.m_BounceFactor = c.bounce;
        collider.m_MinKillVelocity = c.killSpeed;
        collider.m_CollisionEnergyLoss = c.energyLoss;
        collider.m_CollidesWith = c.mask;
        collider.m_SendCollisionMessage = true;
        s_Messages.clear();
        Falling(Vector3f(0.0f, 0.05f, 0.0f), Vector3f(0.0f, -6.0f, 0.0f));
        Frame();
        EXPECT_EQ(Particles().size(), c.survivors) << c.what;
        EXPECT_EQ(s_Messages.size(), c.messages) << c.what;
        // Each case builds its own effect, so the last one is switched off to take no part in the
        // next frame.
        m_Emitter->GetGameObject().Deactivate(kNormalDeactivate);
    }
}

// Pins the order as well as the content: the effect hears first, then the object that was hit.
TEST_F(WorldParticleColliderTest, OneCollisionSendsTwoMessagesNamingTheOtherObject)
{
    WorldParticleCollider& collider = NewEffect();
    collider.m_SendCollisionMessage = true;
    Falling(Vector3f(0.0f, 0.05f, 0.0f), Vector3f(0.0f, -6.0f, 0.0f));
    Frame();
    EXPECT_EQ(s_Messages, (std::vector<std::string>{"Effect <- Ground", "Ground <- Effect"}));
}

// Local particles are cast in world space and come back into the emitter's.
TEST_F(WorldParticleColliderTest, LocalParticlesCollideInWorldSpace)
{
    NewEffect();
    m_Emitter->useWorldSpace = false;
    Transform& transform = *m_Emitter->GetGameObject().GetTransform();
    // No scale is set, because CollideParticles converts with a matrix that leaves scale out.
    transform.SetLocalPosition(Vector3f(2.0f, 1.0f, 0.0f));
    transform.SetLocalRotation(EulerToQuaternion(Vector3f(0.0f, 0.0f, 1.5707964f)));
    // Turned a quarter about z, the emitter's x axis points down in the world.
    const Vector3f local = transform.InverseTransformPoint(Vector3f(2.0f, 0.05f, 0.0f));
    // The fall is chosen in world space and taken into the emitter's space, so the expected bounce
    // is the same as for a world space particle: height 0.102 and upward speed 3.
    const Vector3f velocity = transform.InverseTransformDirection(Vector3f(0.0f, -6.0f, 0.0f));
    Falling(local, velocity);
    Frame();
    ASSERT_EQ(Particles().size(), 1u);
    // Checked back in the world, where the plane is level. The tolerance is wider than in the
    // first test, as the trip through the rotation adds rounding.
    const Vector3f world = transform.TransformPoint(Particles()[0].position);
    const Vector3f worldVelocity = transform.TransformDirection(Particles()[0].velocity);
    EXPECT_NEAR(world.x, 2.0f, 1e-5f);
    EXPECT_NEAR(world.y, 0.51f * 0.2f, 1e-5f);
    EXPECT_NEAR(worldVelocity.y, 3.0f, 1e-5f);
    EXPECT_NEAR(worldVelocity.x, 0.0f, 1e-5f);
}

// Destroyed at once by a handler, the effect ends the pass: the loop reads
// nothing of it afterwards (the address sanitizer build checks that).
TEST_F(WorldParticleColliderTest, AHandlerThatDestroysTheEffectEndsThePass)
{
    WorldParticleCollider& collider = NewEffect();
    collider.m_SendCollisionMessage = true;
    for (int i = 0; i < 3; ++i)
        Falling(Vector3f(float(i), 0.05f, 0.0f), Vector3f(0.0f, -6.0f, 0.0f));
    GameObject* effect = &m_Emitter->GetGameObject();
    // Taken before the frame, since the pointer is no longer valid once the handler has run.
    const int effectID = effect->GetInstanceID();
    s_OnMessage = [effect] { DestroyObjectImmediate(effect); };
    Frame();
    EXPECT_FALSE(Exists(effectID));
    // The first message destroys the effect, so the ground is never told and the other two
    // particles are not processed. One entry also shows that the hook ran once.
    EXPECT_EQ(s_Messages, (std::vector<std::string>{"Effect <- Ground"}));
    // The list goes on without it.
    s_OnMessage = nullptr;
    Frame();
}

TEST_F(WorldParticleColliderTest, StoredForm)
{
    auto* collider = NewObjectOfClass<WorldParticleCollider>();
    collider->Reset();
    collider->m_BounceFactor = 0.25f;
    // Bits 0 and 8, so a mask cut down to one byte would show up in the stored form.
    collider->m_CollidesWith = 0x00000101u;
    collider->m_SendCollisionMessage = true;
    collider->m_MinKillVelocity = 2.0f;
    // The leading reference comes from the base class. The order is that of Transfer, with the
    // kill speed last, and the single byte of the bool is padded before it.
    CheckObjectStoredForm(*collider, [](ByteBuilder& b)
                          { b.Reference(0, 0).F32(0.25f).F32(0).U32(0x101).U8(1).Align().F32(2); });
    TypeTree tree;
    GenerateObjectTypeTree(*collider, tree, kNoTransferOptions);
    uint32_t flags = 0;
    // The mask is stored as a nested structure, and the flags sit on its inner field, not on the
    // outer node.
    EXPECT_EQ(NodeAt(tree, "m_CollidesWith", &flags), "BitField");
    EXPECT_EQ(flags, 0u);
    EXPECT_EQ(NodeAt(tree, "m_CollidesWith.m_Bits", &flags), "unsigned int");
    EXPECT_EQ(flags, uint32_t(kFieldHidden | kFieldBitMask));
    DestroySingleObject(collider);
}
TEST_F(WorldParticleColliderTest, MasksOfTheOldestBitFieldVersionAreWidened)
{
    for (const BitFieldVersionCase& c : kBitFieldVersionCases)
    {
        auto* stored = NewObjectOfClass<WorldParticleCollider>();
        stored->Reset();
        stored->m_CollidesWith = c.stored;
        TypeTree tree;
        GenerateObjectTypeTree(*stored, tree, kNoTransferOptions);
        // Only the version in the tree changes, while the stream is written in the present layout.
        // The reader thus has to convert the mask on the strength of the version alone.
        tree.GetNode(NodeIndexAt(tree, "m_CollidesWith")).version = c.version;
        auto* read = NewObjectOfClass<WorldParticleCollider>();
        ReadObjectByTypeTree(tree, WriteObjectStream(*stored), *read);
        EXPECT_EQ(read->m_CollidesWith, c.read) << c.version << " " << c.stored;
        DestroySingleObject(stored);
        DestroySingleObject(read);
    }
}
}  // namespace
