// Wheel colliders and the vehicle registry: the wheel slots of a body's
// vehicle, the wheel data written from the settings and the scale, the
// registry's wheel count, indices, stamps and query buffer, and a body on
// four wheels that settles on its springs.

#include <gtest/gtest.h>

#include <vector>

#include "Kits/Physics3DKit/Vehicles.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/Tests/DynamicsTestSupport.h"
#include "Runtime/Dynamics/VehicleRegistry.h"
#include "Runtime/Dynamics/WheelCollider.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Testing/LogCapture.h"

using namespace dynamicstest;

namespace
{
// ExpectError gets this text as it is, so the two spaces between the sentences belong to it.
constexpr const char* kTooManyWheels =
    "Could not create wheel collider.  Maximum number of wheels per actor is 20.";

// Builds wheels the way the tests need them: each WheelCollider sits on its own child object, and
// the Rigidbody on the parent owns the vehicle that holds the wheel's slot.
class WheelTest : public PhysicsObjectsTest
{
protected:
    // A wheel on a child of the body at a local position.
    WheelCollider& AddWheel(GameObject& body, const Vector3f& at)
    {
        GameObject& child = MakeObject("Wheel", Vector3f(0, 0, 0), {});
        // The parent is set before the collider is added, because a wheel that loads with no
        // Rigidbody to attach to reports an error and gets no slot. The local position comes after
        // the parenting, so that it is measured from the body.
        child.GetTransform()->SetParent(body.GetTransform());
        child.GetTransform()->SetLocalPosition(at);
        AddComponent(child, ClassID(WheelCollider), nullptr);
        return Get<WheelCollider>(child);
    }

    // Valid only while some wheel of the body holds a slot: GetVehicle() is null once the last one
    // is given up, and the reference belongs to that vehicle.
    const physics3d::VehicleWheelsSimData& SimOf(GameObject& body)
    {
        return Get<Rigidbody>(body).GetVehicle()->getWheelsSimData();
    }
};

TEST_F(WheelTest, AWheelWithoutABodyReportsAndStaysWithoutASlot)
{
    // Adding a component loads it twice (once as it is attached): two tries.
    TestLog::ExpectError("WheelCollider requires an attached Rigidbody to function.");
    TestLog::ExpectError("WheelCollider requires an attached Rigidbody to function.");
    GameObject& loose = Make("Loose", Vector3f(0, 1, 0), {"WheelCollider"});
    EXPECT_EQ(Get<WheelCollider>(loose).GetWheelIndex(), -1);
    EXPECT_EQ(Get<WheelCollider>(loose).GetRigidbody(), nullptr);
}

// Follows the slots through their whole life: handed out in order up to 20, refused to a 21st
// wheel, freed by a disabled wheel, taken over by another, and finally dropped together with the
// vehicle.
TEST_F(WheelTest, TwentyWheelsFillABodyAndADisabledWheelsSlotIsTakenAgain)
{
    GameObject& cart = Make("Cart", Vector3f(0, 5, 0), {"Rigidbody"});
    std::vector<WheelCollider*> wheels;
    for (int i = 0; i < 20; ++i)
        wheels.push_back(&AddWheel(cart, Vector3f(float(i), 0, 0)));
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(wheels[size_t(i)]->GetWheelIndex(), i);
    Rigidbody& body = Get<Rigidbody>(cart);
    EXPECT_EQ(body.GetVehicle()->getNbWheels(), 20u);
    // The query records were carried over at every growth.
    EXPECT_NE(body.GetWheelQueryResults(), nullptr);
    EXPECT_EQ(GetTotalWheelCount(), 20);

    // Two errors again for one added wheel, since the component loads twice and finds no slot
    // either time.
    TestLog::ExpectError(kTooManyWheels);
    TestLog::ExpectError(kTooManyWheels);
    WheelCollider& extra = AddWheel(cart, Vector3f(0, 0, 1));
    EXPECT_EQ(extra.GetWheelIndex(), -1);

    // Disabling gives the index back but leaves the slot in the vehicle, marked disabled, so the
    // vehicle still has 20 wheels and need not be rebuilt.
    wheels[7]->SetEnabled(false);
    EXPECT_EQ(wheels[7]->GetWheelIndex(), -1);
    EXPECT_TRUE(SimOf(cart).getIsWheelDisabled(7));
    // The extra wheel failed while the body was full. Switching it off and on makes it try again,
    // and now slot 7 is free.
    extra.SetEnabled(false);
    extra.SetEnabled(true);
    EXPECT_EQ(extra.GetWheelIndex(), 7);
    EXPECT_EQ(body.GetVehicle()->getNbWheels(), 20u);
    EXPECT_FALSE(SimOf(cart).getIsWheelDisabled(7));
    // A reused slot must point at its new owner. If the user data or the friction pointer still
    // led to wheels[7], the vehicle would work with a disabled wheel's settings.
    EXPECT_EQ(body.GetVehicle()->getWheelsDynData().getUserData(7), &extra);
    EXPECT_EQ(body.GetVehicle()->getWheelsDynData().getTireForceShaderData(7),
              &extra.GetForwardFriction());
    // The vehicle gets one pointer, to the forward curve. The sideways curve has to follow it
    // directly in memory for the two to be read as a pair, forward first, which is the order
    // ComputeTireForces takes.
    EXPECT_EQ(&extra.GetSidewaysFriction(), &extra.GetForwardFriction() + 1);

    // The last wheel's cleanup gives the vehicle up.
    for (WheelCollider* wheel : wheels)
        wheel->SetEnabled(false);
    // The loop above left slot 7 in use by the extra wheel, so the vehicle goes with this call and
    // not before.
    extra.SetEnabled(false);
    EXPECT_EQ(body.GetVehicle(), nullptr);
    EXPECT_EQ(body.GetVehicleIndex(), -1);
    EXPECT_EQ(GetRegisteredVehicleCount(), 0u);
}

// The default travel of 0.3 is split by the target t: compression is (1 - t) * 0.3, droop is t *
// 0.3, and the centre lies below the attachment by the compression. For t = 0.5 that gives 0.15,
// 0.15 and -0.15.
TEST_F(WheelTest, TheTargetPositionSplitsTheTravelAndPlacesTheWheel)
{
    const struct
    {
        float targetPosition;
        float compression, droop, centreY;
    } cases[] = {
        {0.0f, 0.3f, 0.0f, -0.3f},
        {1.0f, 0.0f, 0.3f, 0.0f},
        {0.5f, 0.15f, 0.15f, -0.15f},
    };
    GameObject& cart = Make("Cart", Vector3f(0, 5, 0), {"Rigidbody"});
    WheelCollider& wheel = AddWheel(cart, Vector3f(1, 0, 0));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.targetPosition);
        wheel.SetSuspensionSpring(JointSpring{35000.0f, 4500.0f, c.targetPosition});
        const physics3d::VehicleWheelsSimData& sim = SimOf(cart);
        EXPECT_FLOAT_EQ(sim.getSuspensionData(0).mMaxCompression, c.compression);
        EXPECT_FLOAT_EQ(sim.getSuspensionData(0).mMaxDroop, c.droop);
        EXPECT_FLOAT_EQ(sim.getSuspensionData(0).mSpringStrength, 35000.0f);
        EXPECT_FLOAT_EQ(sim.getWheelCentreOffset(0).x, 1.0f);
        EXPECT_FLOAT_EQ(sim.getWheelCentreOffset(0).y, c.centreY);
        // The forces act at the bottom of the wheel.
        // The forces act at the bottom of the wheel (the force point's
        // height at least 1e-5).
        EXPECT_NEAR(sim.getSuspForceAppPointOffset(0).y, c.centreY - 0.5f + 1e-5f, 1e-6f);
        // The tolerance is smaller than the 1e-5 lift, so the lift itself is checked. For target 0
        // the height is -0.3 - 0.5 + 0.00001 = -0.79999, with 0.5 as the default radius.
        EXPECT_NEAR(sim.getTireForceAppPointOffset(0).y, c.centreY - 0.5f + 1e-5f, 1e-6f);
    }
}

TEST_F(WheelTest, TheWheelDataFollowTheScaleAndTheClampedSettings)
{
    GameObject& cart = Make("Cart", Vector3f(0, 5, 0), {"Rigidbody"});
    WheelCollider& wheel = AddWheel(cart, Vector3f(0, 0, 0));
    // Only y differs from 1, so the factor 2 comes from its magnitude; with the sign kept, the
    // radius would be negative. The radius becomes 0.5 * 2 = 1, and half of the scaled travel is
    // 0.3 * 2 * 0.5 = 0.3.
    wheel.GetGameObject().GetTransform()->SetLocalScale(Vector3f(1, -2, 1));
    EXPECT_FLOAT_EQ(SimOf(cart).getWheelData(0).mRadius, 1.0f);
    EXPECT_FLOAT_EQ(SimOf(cart).getSuspensionData(0).mMaxCompression, 0.3f);
    // Half the mass times the squared radius, as for a solid cylinder: 0.5 * 20 * 1 = 10. It uses
    // the scaled radius.
    EXPECT_FLOAT_EQ(SimOf(cart).getWheelData(0).mMOI, 0.5f * 20.0f * 1.0f);

    // Zero is raised to a small positive minimum, both in the value the getter returns and in what
    // the vehicle receives.
    wheel.SetMass(0.0f);
    EXPECT_EQ(wheel.GetMass(), 1e-5f);
    wheel.SetWheelDampingRate(0.0f);
    EXPECT_EQ(wheel.GetWheelDampingRate(), 0.001f);
    EXPECT_EQ(SimOf(cart).getWheelData(0).mDampingRate, 0.001f);

    // The stored value again still writes the vehicle and wakes the body.
    Rigidbody& body = Get<Rigidbody>(cart);
    physics3d::VehicleWheelData data = SimOf(cart).getWheelData(0);
    // The 7 goes straight into the vehicle, unknown to the collider. If SetMass returned early on
    // an unchanged value, the 7 would still be there afterwards.
    data.mMass = 7.0f;
    body.GetVehicle()->getWheelsSimData().setWheelData(0, data);
    body.GetActor()->putToSleep();
    wheel.SetMass(1e-5f);
    EXPECT_EQ(SimOf(cart).getWheelData(0).mMass, 1e-5f);
    EXPECT_FALSE(body.IsSleeping());
}

// The wheels stand symmetrically around the centre of mass, so each carries a quarter: 1000 / 4 =
// 250.
TEST_F(WheelTest, TheSprungMassesShareTheBodysMass)
{
    GameObject& cart = Make("Cart", Vector3f(0, 5, 0), {"Rigidbody"});
    Rigidbody& body = Get<Rigidbody>(cart);
    body.SetMass(1000.0f);
    for (float x : {-1.0f, 1.0f})
        for (float z : {-1.0f, 1.0f})
            AddWheel(cart, Vector3f(x, 0, z));
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_NEAR(SimOf(cart).getSuspensionData(i).mSprungMass, 250.0f, 1e-2f);
    // Changing the mass after the wheels exist has to share it out again, here 400 / 4 = 100.
    body.SetMass(400.0f);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_NEAR(SimOf(cart).getSuspensionData(i).mSprungMass, 100.0f, 1e-2f);
    // A centre of mass beside two wheels on a line: shares would be negative,
    // so the mass is split evenly.
    GameObject& pair = Make("Pair", Vector3f(10, 5, 0), {"Rigidbody"});
    Get<Rigidbody>(pair).SetMass(100.0f);
    AddWheel(pair, Vector3f(0, 0, -1));
    AddWheel(pair, Vector3f(0, 0, 1));
    // Balancing 100 about z = 3 with wheels at -1 and 1 needs a + b = 100 and b - a = 300, so the
    // shares would be -100 and 200. The even split gives 50 each.
    Get<Rigidbody>(pair).SetCenterOfMass(Vector3f(0, 0, 3));
    EXPECT_NEAR(SimOf(pair).getSuspensionData(0).mSprungMass, 50.0f, 1e-3f);
    EXPECT_NEAR(SimOf(pair).getSuspensionData(1).mSprungMass, 50.0f, 1e-3f);
}

TEST_F(WheelTest, TheRegistryCountsWheelsInFoursAndMovesTheLastVehicleIntoAGap)
{
    std::vector<GameObject*> carts;
    const int counts[] = {3, 4, 5};
    for (int n : counts)
    {
        GameObject& cart =
            Make("Cart", Vector3f(float(carts.size()) * 10, 5, 0), {"Rigidbody", "BoxCollider"});
        for (int i = 0; i < n; ++i)
            AddWheel(cart, Vector3f(float(i), 0, 0));
        carts.push_back(&cart);
    }
    EXPECT_EQ(GetRegisteredVehicleCount(), 3u);
    // Each vehicle's count is rounded up to a multiple of four before it is added: 3, 4 and 5
    // wheels count as 4 + 4 + 8 = 16, not 12.
    EXPECT_EQ(GetTotalWheelCount(), 16);
    Rigidbody& last = Get<Rigidbody>(*carts[2]);
    EXPECT_EQ(last.GetVehicleIndex(), 2);

    // The first cart's wheels go: the third vehicle takes index 0.
    for (int i = 0; i < carts[0]->GetTransform()->GetChildrenCount(); ++i)
        Get<WheelCollider>(carts[0]->GetTransform()->GetChild(i).GetGameObject()).SetEnabled(false);
    EXPECT_EQ(GetRegisteredVehicleCount(), 2u);
    EXPECT_EQ(last.GetVehicleIndex(), 0);
    EXPECT_EQ(GetRegisteredVehicle(0), last.GetVehicle());
    // Registering and moving only mark a vehicle; its stamp is written in this update. The stamp
    // is the index plus one in the upper 16 bits of word2, so index 0 reads as 1.
    UpdateVehicles(0.02f);
    physics3d::Shape* chassis = Get<BoxCollider>(*carts[2]).GetShape();
    EXPECT_EQ(chassis->getQueryFilterData().word2 >> 16, 1u);
    const physics3d::VehicleWheelsSimData& sim = last.GetVehicle()->getWheelsSimData();
    for (uint32_t i = 0; i < sim.getNbWheels(); ++i)
        EXPECT_EQ(sim.getSceneQueryFilterData(i).word2 >> 16, 1u);
    // A collider added later is stamped at the next update too.
    AddComponent(*carts[1], ClassID(SphereCollider), nullptr);
    // The first update stamped this cart and cleared its mark, so the new collider must have
    // marked the vehicle again. Its index is 1, hence the stamp 2.
    UpdateVehicles(0.02f);
    EXPECT_EQ(Get<SphereCollider>(*carts[1]).GetShape()->getQueryFilterData().word2 >> 16, 2u);
}

// Uses bare vehicles without bodies to pass the first capacity of 128: 120 * 4 = 480 wheels, and
// the new buffer adds a headroom of 32, which makes 512.
TEST(VehicleRegistry, ManyWheelsReplaceTheQueryBufferByALargerOne)
{
    ScopedPhysicsManager manager;
    EXPECT_EQ(GetSuspensionQueryCapacity(), 128u);
    std::vector<physics3d::VehicleNoDrive*> vehicles;
    for (int i = 0; i < 120; ++i)
    {
        vehicles.push_back(physics3d::VehicleNoDrive::allocate(4));
        RegisterVehicle(*vehicles.back(), nullptr, 0);
    }
    EXPECT_EQ(GetTotalWheelCount(), 480);
    UpdateVehicles(0.02f);
    EXPECT_EQ(GetSuspensionQueryCapacity(), 512u);
    // Going from the back, each vehicle is the last one and none has to be moved into a gap.
    // Moving reads the moved vehicle's actor, and these were given none. Unregistering comes
    // before free() because it still asks the vehicle for its wheel count.
    for (size_t i = vehicles.size(); i-- > 0;)
    {
        UnregisterVehicle(*vehicles[i], int(i));
        vehicles[i]->free();
    }
    EXPECT_EQ(GetTotalWheelCount(), 0);
}

TEST_F(WheelTest, ABodyOnFourWheelsSettlesAtItsRestHeight)
{
    GameObject& floor = Make("Floor", Vector3f(0, -0.5f, 0));
    // One unit high around y = -0.5, so the top of the floor is at 0, where the contact points are
    // expected.
    Get<BoxCollider>(floor).SetSize(Vector3f(40, 1, 40));
    // A trigger under the wheels, which they roll through.
    GameObject& zone = Make("Zone", Vector3f(0, 0.1f, 0));
    // The zone's top is at 0.1 + 0.1 = 0.2. If the wheel rays stopped at triggers, the contact
    // height and the contact actor checked below would both be wrong.
    Get<BoxCollider>(zone).SetSize(Vector3f(10, 0.2f, 10));
    Get<BoxCollider>(zone).SetIsTrigger(true);
    // The chassis reaches below the wheels' attachment points.
    GameObject& cart = Make("Cart", Vector3f(0, 1.5f, 0), {"BoxCollider", "Rigidbody"});
    // The attachments lie inside this box (0.9 < 1, 0.3 < 0.5, 1.5 < 2), so the rays depend on the
    // vehicle stamp to pass over the body's own chassis.
    Get<BoxCollider>(cart).SetSize(Vector3f(2, 1, 4));
    Rigidbody& body = Get<Rigidbody>(cart);
    body.SetMass(1000.0f);
    std::vector<WheelCollider*> wheels;
    for (float x : {-0.9f, 0.9f})
        for (float z : {-1.5f, 1.5f})
        {
            WheelCollider& wheel = AddWheel(cart, Vector3f(x, -0.3f, z));
            wheel.SetRadius(0.4f);
            // Target 0 puts the whole travel on the compression side, so the wheel centre rests
            // 0.3 below its attachment and cannot droop further.
            wheel.SetSuspensionSpring(JointSpring{35000.0f, 4500.0f, 0.0f});
            wheels.push_back(&wheel);
        }
    for (int step = 0; step < 100; ++step)
        m_Manager->SimulateFixedStep(0.02f);
    // Fully extended at rest: each wheel centre 0.3 below its attachment and
    // a radius above the floor.
    EXPECT_NEAR(cart.GetTransform()->GetPosition().y, 0.3f + 0.3f + 0.4f, 0.02f);
    for (uint32_t i = 0; i < 4; ++i)
    {
        const physics3d::WheelQueryResult& state = body.GetWheelQueryResults()[i];
        EXPECT_FALSE(state.isInAir);
        EXPECT_EQ(state.tireContactActor, Get<BoxCollider>(floor).GetShape()->getActor());
        EXPECT_NEAR(state.tireContactPoint.y, 0.0f, 1e-3f);
    }
}
}  // namespace

namespace
{
// Fixes the order and width of the stored fields, which existing data depends on, and then the
// type names and flags in the type tree.
TEST(WheelColliderForm, StoresTheComponentPartThenItsSettings)
{
    auto* wheel = NewObjectOfClass<WheelCollider>();
    wheel->Reset();
    // Three different numbers, so that swapped axes show. The other expected values are the
    // defaults that Reset() set.
    wheel->SetCenter(Vector3f(1, 2, 3));
    CheckObjectStoredForm(*wheel,
                          [](ByteBuilder& b)
                          {
                              b.Reference(0, 0).F32(1).F32(2).F32(3).F32(0.5f);
                              b.F32(35000.0f).F32(4500.0f).F32(0.5f);
                              b.F32(0.3f).F32(0.0f).F32(20.0f).F32(0.25f);
                              b.F32(0.4f).F32(1.0f).F32(0.8f).F32(0.5f).F32(1.0f);
                              b.F32(0.2f).F32(1.0f).F32(0.5f).F32(0.75f).F32(1.0f);
                              // The enabled flag is a single byte, so padding follows it to bring
                              // the stream back to its alignment.
                              b.U8(1).Align();
                          });
    TypeTree tree;
    GenerateObjectTypeTree(*wheel, tree, kNoTransferOptions);
    uint32_t flags = 0;
    EXPECT_EQ(NodeAt(tree, "m_Center", &flags), "Vector3f");
    EXPECT_EQ(flags, 0x200000u);
    EXPECT_EQ(NodeAt(tree, "m_SuspensionSpring", &flags), "JointSpring");
    EXPECT_EQ(flags, 0x800u);
    EXPECT_EQ(NodeAt(tree, "m_SidewaysFriction", &flags), "WheelFrictionCurve");
    EXPECT_EQ(flags, 0u);
    EXPECT_EQ(NodeAt(tree, "m_Enabled", &flags), "bool");
    EXPECT_EQ(flags, 0x101u | 0x4000u);  // with the alignment that follows it
    EXPECT_EQ(NodeAt(tree, "m_Material"), "missing");
    // Loaded settings are checked: the target position stays within [0, 1].
    wheel->SetSuspensionSpring(JointSpring{1.0f, 2.0f, 1.5f});
    // The target is a fraction of the travel. At 1.5 the compression would be (1 - 1.5) times the
    // distance, which is negative, so it is brought down to 1.
    wheel->CheckConsistency();
    EXPECT_EQ(wheel->GetSuspensionSpring().targetPosition, 1.0f);
    DestroySingleObject(wheel);
}
}  // namespace
