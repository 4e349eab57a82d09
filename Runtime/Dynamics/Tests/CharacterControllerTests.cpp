// The character controller: its capsule under scale, the checks that explain
// a refused controller, its stored form, root motion with gravity, and the
// hits its moves send to scripts.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Kits/Physics3DKit/Characters.h"
#include "Runtime/Animation/Animator/AnimatorMoveBuiltinData.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Tests/DynamicsTestSupport.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"
#include "Runtime/Testing/LogCapture.h"

using namespace dynamicstest;

namespace
{
// Drives character controllers through their setters, direct moves and animator root-motion
// records, then checks the component, the kit's capsule and the transform against each other. The
// fixture lays a floor with its top at y = 0, and most tests stand a character of radius 0.3 just
// above it. Root-motion tests need a tick of the time manager first, because the controller takes
// its frame length from there and not from the record. The test of the stored form uses no scene:
// it writes a lone component to bytes and reads it back through a type tree.
constexpr float kGravity = -9.81f;

// A floor whose top is y = 0, and a character standing just above it.
class CharacterTest : public PhysicsObjectsTest
{
protected:
    // The box is centred at y = -0.5 and is 1 high, which puts its top at 0. Expected heights in
    // the tests are therefore plain distances above the ground.
    void SetUp() override
    {
        GameObject& floor = Make("Floor", Vector3f(0, -0.5f, 0));
        Get<BoxCollider>(floor).SetSize(Vector3f(40, 1, 40));
    }

    // Only the radius is changed, so the height stays at its default of 2. The capsule's foot is
    // then 1 below the given position: a character made at y = 1.2 starts 0.2 above the floor.
    CharacterController& MakeCharacter(const Vector3f& position)
    {
        GameObject& hero = Make("Hero", position, {"CharacterController"});
        auto& controller = Get<CharacterController>(hero);
        controller.SetRadius(0.3f);
        return controller;
    }

    // A root-motion frame: the delta, no turn, the gravity weight.
    static AnimatorMoveBuiltinData Frame(const Vector3f& delta, float gravityWeight)
    {
        return AnimatorMoveBuiltinData{delta, Quaternionf(0, 0, 0, 1), gravityWeight, false};
    }

    // A frame of 0.02 s for the time manager.
    float Tick()
    {
        // The flag is set before each update, so every call yields the same first-step frame
        // length.
        m_Time->SetFirstStepFlag();
        m_Time->Update();
        return m_Time->GetDeltaTime();
    }

    // Occupies the time manager's slot for as long as the fixture lives. OnAnimatorMoveBuiltin has
    // no time argument and depends on this manager.
    ScopedManager<TimeManager> m_Time{kTimeManagerSlot};
};

TEST_F(CharacterTest, ANewControllerWithoutARendererTakesRadiusHalfAndHeightTwo)
{
    GameObject& hero = Make("Hero", Vector3f(0, 1.2f, 0), {"CharacterController"});
    auto& controller = Get<CharacterController>(hero);
    EXPECT_EQ(controller.GetRadius(), 0.5f);
    EXPECT_EQ(controller.GetHeight(), 2.0f);
    ASSERT_NE(controller.GetController(), nullptr);
    EXPECT_EQ(controller.GetController()->getRadius(), 0.5f);
    // The component's height spans the whole capsule, while the kit's height is only the straight
    // part between the two half spheres: 2 - 2 * 0.5 = 1.
    EXPECT_EQ(controller.GetController()->getHeight(), 1.0f);
    physics3d::Shape* shape = nullptr;
    controller.GetController()->getActor()->getShapes(&shape, 1, 0);
    EXPECT_EQ(controller.GetShape(), shape);
    // The capsule's shape names the component in its filter words.
    EXPECT_EQ(ColliderOf(controller.GetShape()->getQueryFilterData()), &controller);
    // The kit shape leads back to the component in two ways, by its filter words and by its user
    // data. Both have to name the same controller.
    EXPECT_EQ(controller.GetShape()->userData, &controller);
    EXPECT_EQ(controller.GetRigidbody(), nullptr);
}

TEST_F(CharacterTest, TheScaledCapsuleKeepsItsPartsAboveZero)
{
    const struct
    {
        Vector3f scale;
        float radius, height, r, h;
    } cases[] = {
        {Vector3f(2, 1, 3), 0.5f, 2.0f, 1.5f, 0.00001f},
        {Vector3f(1, 1, 1), 0.3f, 2.0f, 0.3f, 1.4f},
        {Vector3f(-1, -2, 1), 0.3f, 2.0f, 0.3f, 3.4f},
        {Vector3f(1, 1, 1), 0.0f, 0.0f, 0.00001f, 0.00001f},
    };
    CharacterController& controller = MakeCharacter(Vector3f(0, 1.2f, 0));
    for (const auto& c : cases)
    {
        // One controller serves all cases, so each case sets the scale, the radius and the height
        // anew and nothing carries over from the case before.
        controller.GetGameObject().GetTransform()->SetLocalScale(c.scale);
        controller.SetRadius(c.radius);
        controller.SetHeight(c.height);
        float r = 0, h = 0;
        controller.GetScaledCapsule(r, h);
        EXPECT_FLOAT_EQ(r, c.r);
        EXPECT_FLOAT_EQ(h, c.h);
    }
}

TEST_F(CharacterTest, CreationExplainsTheSettingsThatCannotMakeAController)
{
    const struct
    {
        float slopeLimit, stepOffset, skinWidth;
        const char* error;  // null: a controller, and nothing logged
    } cases[] = {
        {100.0f, 0.3f, 0.08f, nullptr},
        {45.0f, 2.0f, 0.08f, nullptr},
        {45.0f, 0.0f, 0.08f, nullptr},
        {45.0f, 2.1f, 0.08f, "Step Offset must be less or equal to 1.4 + 0.3 * 2"},
        {45.0f, 0.3f, 0.0f, "Skin Width must be positive."},
    };
    CharacterController& controller = MakeCharacter(Vector3f(0, 1.2f, 0));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stepOffset);
        controller.SetSlopeLimit(c.slopeLimit);
        controller.SetStepOffset(c.stepOffset);
        controller.SetSkinWidth(c.skinWidth);
        // The expected error has to be announced before Create, which checks the settings together
        // and logs what it refuses.
        if (c.error != nullptr)
            TestLog::ExpectError(c.error);
        controller.Create(nullptr);
        // A refusal leaves neither controller nor shape, even though the case before it may have
        // had both.
        EXPECT_EQ(controller.GetController() != nullptr, c.error == nullptr);
        EXPECT_EQ(controller.GetShape() != nullptr, c.error == nullptr);
        if (c.slopeLimit > 90.0f)
        {
            // A slope limit of 100 degrees is no error. The kit is given 0, which is the cosine of
            // 90 degrees, where the cosine of 100 would be negative.
            EXPECT_EQ(controller.GetController()->getSlopeLimit(), 0.0f);
        }
    }
    // Without a controller a move goes nowhere.
    EXPECT_EQ(controller.Move(Vector3f(1, 0, 0)), 0);
}

// The refusal has to hold in both places: the component's own flag stays false, and the live kit
// shape does not get the trigger bit.
TEST_F(CharacterTest, TheTriggerFlagIsRefused)
{
    CharacterController& controller = MakeCharacter(Vector3f(0, 1.2f, 0));
    TestLog::ExpectError("A Character Controller cannot be a trigger.");
    controller.SetIsTrigger(true);
    EXPECT_FALSE(controller.GetIsTrigger());
    EXPECT_EQ(controller.GetShape()->getFlags() & physics3d::kShapeTrigger, 0);
}

// The component is made without a game object, so both references are stored as null. After the
// collider's two bytes and the alignment come six floats and then the centre, whose 1, 2, 3 show
// that it is written last.
TEST(CharacterControllerForm, StoresItsSevenFieldsAfterTheCollider)
{
    auto* controller = NewObjectOfClass<CharacterController>();
    controller->Reset();
    controller->SetCenter(Vector3f(1, 2, 3));
    CheckObjectStoredForm(*controller,
                          [](ByteBuilder& b)
                          {
                              b.Reference(0, 0).Reference(0, 0).U8(0).U8(1).Align();
                              b.F32(2.0f).F32(0.3f).F32(45.0f).F32(0.3f).F32(0.08f).F32(0.001f);
                              b.F32(1).F32(2).F32(3);
                          });
    TypeTree tree;
    GenerateObjectTypeTree(*controller, tree, kNoTransferOptions);
    EXPECT_EQ(tree.GetNode(0).version, 2);
    uint32_t flags = 0;
    EXPECT_EQ(NodeAt(tree, "m_SlopeLimit", &flags), "float");
    EXPECT_EQ(flags, 0x800u);
    EXPECT_EQ(NodeAt(tree, "m_MinMoveDistance", &flags), "float");
    EXPECT_EQ(flags, 0u);
    DestroySingleObject(controller);

    // Stored by version 1, a slope above 45 degrees comes back as 45.
    for (const float stored : {60.0f, 30.0f})
    {
        // The tree made above is used again with its root version lowered. The layout of the bytes
        // is the same for both versions, so the version alone decides whether the slope is
        // limited: 60 comes back as 45, and 30 stays 30.
        tree.GetNode(0).version = 1;
        ByteBuilder bytes(false);
        bytes.Reference(0, 0).Reference(0, 0).U8(0).U8(1).Align();
        bytes.F32(2.0f).F32(0.3f).F32(stored).F32(0.3f).F32(0.08f).F32(0.001f);
        bytes.F32(0).F32(0).F32(0);
        auto* loaded = NewObjectOfClass<CharacterController>();
        // The returned count must equal the size of the input, which shows that every stored byte
        // was consumed.
        EXPECT_EQ(ReadObjectByTypeTree(tree, bytes.Get(), *loaded), bytes.Get().size());
        EXPECT_EQ(loaded->GetSlopeLimit(), std::min(stored, 45.0f));
        DestroySingleObject(loaded);
    }
}

// The vertical speed gains dt * gravity with each frame and is cleared when a move meets the
// ground. The capsule's centre starts at 1.6 and comes to rest at 1.08, half the height plus the
// skin. Time is ticked only once, so all the frames here share one dt.
TEST_F(CharacterTest, RootMotionFallsWithGravityUntilTheGroundStopsIt)
{
    CharacterController& controller = MakeCharacter(Vector3f(0, 1.6f, 0));
    const float dt = Tick();
    ASSERT_GT(dt, 0.0f);
    Transform& transform = *controller.GetGameObject().GetTransform();
    int frames = 0;
    // The speed is zero before the first frame, so it can be tested only after a move. The limit
    // of 100 frames ends the test if the character never lands.
    do
    {
        AnimatorMoveBuiltinData move = Frame(Vector3f(0, 0, 0), 1.0f);
        controller.OnAnimatorMoveBuiltin(move);
        EXPECT_TRUE(move.handled);
        ASSERT_LT(++frames, 100);
    } while (controller.GetVerticalSpeed() < 0.0f);
    // Landed: the capsule's foot rests a skin above the floor.
    EXPECT_GT(frames, 3);
    EXPECT_NEAR(transform.GetPosition().y, 1.0f + 0.08f, 0.01f);
    // The next frame falls again from one frame of gravity.
    AnimatorMoveBuiltinData again = Frame(Vector3f(0, 0, 0), 1.0f);
    // The speed reads 0 and not dt * gravity, because the ground stops this short fall within the
    // same move.
    controller.OnAnimatorMoveBuiltin(again);
    EXPECT_FLOAT_EQ(controller.GetVerticalSpeed(), 0.0f);
    // Without gravity weight the delta's own height is taken; the turn is the record's.
    const Quaternionf turn(0, 0.70710677f, 0, 0.70710677f);
    AnimatorMoveBuiltinData lift{Vector3f(0, 0.25f, 0), turn, 0.0f, false};
    controller.OnAnimatorMoveBuiltin(lift);
    EXPECT_NEAR(transform.GetPosition().y, 1.08f + 0.25f, 0.01f);
    // The weight keeps gravity out of the motion but not out of the speed, which still gains one
    // frame. The value is exact because the frame before left the speed at 0 and this move, going
    // up, does not touch the ground.
    EXPECT_FLOAT_EQ(controller.GetVerticalSpeed(), dt * kGravity);
    EXPECT_NEAR(transform.GetRotation().y, turn.y, 1e-6f);
}

// A disabled component must not take the message. The record is passed by pointer, so a handler
// would have set the flag on this very object; while it stays false, the motion is still open for
// the animator to apply.
TEST_F(CharacterTest, ADisabledControllerLeavesRootMotionToTheAnimator)
{
    CharacterController& controller = MakeCharacter(Vector3f(0, 1.2f, 0));
    Tick();
    controller.SetEnabled(false);
    EXPECT_EQ(controller.GetController(), nullptr);
    AnimatorMoveBuiltinData move = Frame(Vector3f(1, 0, 0), 1.0f);
    MessageData data;
    data.SetData(&move, kMessageParameterAnimatorMoveBuiltin);
    controller.GetGameObject().SendMessage(kOnAnimatorMoveBuiltin, data);
    EXPECT_FALSE(move.handled);
    EXPECT_EQ(controller.GetVerticalSpeed(), 0.0f);
    EXPECT_EQ(controller.GetGameObject().GetTransform()->GetPosition(), Vector3f(0, 1.2f, 0));
}

// The shield's box, 1 wide around x = 0.6, reaches from 0.1 to 1.1 and overlaps the capsule from
// the start. It must neither block the move nor be reported.
TEST_F(CharacterTest, MovesSendTheirHitsButNotOnesOnTheCharactersChildren)
{
    CharacterController& controller = MakeCharacter(Vector3f(0, 1.1f, 0));
    TestPhysicsListener& listener = Listen(controller.GetGameObject());
    // A box carried in front of the character (destroyed with it), and a wall
    // beyond it.
    GameObject& shield = MakeObject("Shield", Vector3f(0.6f, 1.0f, 0), {"BoxCollider"});
    shield.GetTransform()->SetParent(controller.GetGameObject().GetTransform());
    Make("Wall", Vector3f(2.5f, 1.0f, 0));
    // This move settles the character on the floor. Its own hits are dropped from the list, so
    // that only those of the sideways move are compared.
    controller.Move(Vector3f(0, -0.5f, 0));
    listener.messages.clear();
    const uint8_t flags = controller.Move(Vector3f(3.0f, -0.1f, 0));
    EXPECT_EQ(flags, physics3d::kCollisionSides | physics3d::kCollisionDown);
    // The order counts: the sideways part of the move reports the wall before the downward part
    // reports the floor. A hit on the shield would make the list differ.
    EXPECT_EQ(listener.messages, (std::vector<std::string>{"OnControllerColliderHit Wall",
                                                           "OnControllerColliderHit Floor"}));
    // Stopped by the wall (its face at x = 2), a skin away.
    EXPECT_NEAR(controller.GetGameObject().GetTransform()->GetPosition().x, 2.0f - 0.3f - 0.08f,
                0.01f);
}

// Disabling the component from inside a hit message destroys the kit controller while Move is
// still running. Move has to notice this after the message, send no more hits and leave the
// transform alone. Undisturbed, the same kind of move reports both wall and floor.
TEST_F(CharacterTest, AHandlerThatDisablesTheControllerEndsTheMovesHits)
{
    CharacterController& controller = MakeCharacter(Vector3f(0, 1.1f, 0));
    Make("Wall", Vector3f(1.5f, 1.0f, 0));
    controller.Move(Vector3f(0, -0.5f, 0));
    const Vector3f before = controller.GetGameObject().GetTransform()->GetPosition();
    TestPhysicsListener& listener = Listen(controller.GetGameObject());
    // The lambda captures nothing and finds the controller through the listener's game object.
    listener.onMessage = [](TestPhysicsListener& self)
    {
        static_cast<CharacterController*>(
            self.GetGameObject().QueryComponentExactClass(ClassID(CharacterController)))
            ->SetEnabled(false);
    };
    controller.Move(Vector3f(2.0f, -0.1f, 0));
    EXPECT_EQ(listener.messages.size(), 1u);
    EXPECT_EQ(controller.GetController(), nullptr);
    // The move's end never reached the transform.
    EXPECT_EQ(controller.GetGameObject().GetTransform()->GetPosition(), before);
}

// A position set from outside is a teleport: the capsule is placed at the position plus the
// centre, and the speed gathered so far is dropped. Here the height becomes 4 + 1 = 5.
TEST_F(CharacterTest, MovingTheTransformMovesTheCapsuleAndStopsTheFall)
{
    CharacterController& controller = MakeCharacter(Vector3f(0, 3.0f, 0));
    Tick();
    AnimatorMoveBuiltinData move = Frame(Vector3f(0, 0, 0), 1.0f);
    controller.OnAnimatorMoveBuiltin(move);
    // Makes sure there is a fall to stop; otherwise the zero below would prove nothing.
    ASSERT_LT(controller.GetVerticalSpeed(), 0.0f);
    controller.SetCenter(Vector3f(0, 1, 0));
    controller.GetGameObject().GetTransform()->SetPosition(Vector3f(5, 4, 0));
    EXPECT_EQ(controller.GetVerticalSpeed(), 0.0f);
    const physics3d::ExtendedVec3& at = controller.GetController()->getPosition();
    EXPECT_NEAR(at.x, 5.0, 1e-6);
    EXPECT_NEAR(at.y, 5.0, 1e-6);
    // A move of its own does not come back as a transform change.
    controller.OnAnimatorMoveBuiltin(move);
    // If the controller's own write to the transform were taken for a teleport, the speed would be
    // back at zero here. The record is passed a second time with its handled flag already set, and
    // the controller moves all the same.
    EXPECT_LT(controller.GetVerticalSpeed(), 0.0f);
    EXPECT_NEAR(controller.GetGameObject().GetTransform()->GetPosition().y + 1.0f,
                float(controller.GetController()->getPosition().y), 1e-5f);
}
}  // namespace
