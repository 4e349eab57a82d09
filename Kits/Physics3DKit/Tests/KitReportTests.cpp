// The kit's shape pairs: the filter asked once per new pair, triggers that
// only touch, and the found, persisting and lost reports of each step.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kits/Physics3DKit/Tests/KitTestSupport.h"

using namespace physics3d;
using kittest::KitWorld;

namespace
{
// Counts the calls of CountingFilter since the last ReportWorld was built. It sits at file scope
// because the filter is handed over as a plain function pointer. A plain int is enough here: these
// worlds have no worker threads, so Step runs the dispatcher's tasks on the test's own thread.
int s_FilterCalls = 0;

// Word2 bit 0x10 suppresses the pair; word0 above bit 8 asks for reports.
uint16_t CountingFilter(uint32_t attributes0, FilterData data0, uint32_t attributes1,
                        FilterData data1, uint16_t& pairFlags, const void*, uint32_t)
{
    // Counted before the suppress test, so a pair that is turned away still counts as one call.
    ++s_FilterCalls;
    if (((data0.word2 | data1.word2) & 0x10) != 0)
        return kFilterSuppress;
    // The words are ORed, so either shape can ask for both. kAllReports gives 0x21C00 >> 8 =
    // 0x21C; two zero words give 0, leaving just the flags added below.
    pairFlags = uint16_t((data0.word0 | data1.word0) >> 8);
    // A trigger pair gets found and lost reports without asking for them, and no solve flag is
    // added for it, whereas any other pair is solved even when it asks for no reports.
    if (((attributes0 | attributes1) & kFilterAttributeTrigger) != 0)
        pairFlags |= kPairNotifyTouchFound | kPairNotifyTouchLost;
    else
        pairFlags |= kPairSolveContact | kPairDetectDiscreteContact;
    return 0;
}

// Copies every report into vectors that grow until a test clears them, so a test that wants the
// reports of one step must clear them before that step.
struct Recorder final : SimulationEventCallback
{
    void onConstraintBreak(ConstraintInfo*, uint32_t) override {}
    void onWake(Actor**, uint32_t) override {}
    void onSleep(Actor**, uint32_t) override {}
    void onContact(const ContactPairHeader& header, const ContactPair* pairs,
                   uint32_t count) override
    {
        for (uint32_t i = 0; i < count; ++i)
        {
            ContactPointData buffer[32];
            // The buffer is local, so the first point is kept by value. A report without points
            // stores a default ContactPointData instead, which keeps buffer[0] from being read
            // unfilled.
            const uint32_t points = pairs[i].extractContacts(buffer, 32);
            contacts.push_back({{header.actors[0], header.actors[1]},
                                {pairs[i].shapes[0], pairs[i].shapes[1]},
                                pairs[i].events,
                                pairs[i].flags,
                                header.flags,
                                points,
                                points > 0 ? buffer[0] : ContactPointData()});
        }
    }
    void onTrigger(TriggerPair* pairs, uint32_t count) override
    {
        for (uint32_t i = 0; i < count; ++i)
            triggers.push_back(pairs[i]);
    }
    struct Contact
    {
        RigidActor* actors[2];
        Shape* shapes[2];
        uint16_t events;
        uint16_t flags;
        uint16_t headerFlags;
        uint32_t points;
        ContactPointData first;
    };
    std::vector<Contact> contacts;
    std::vector<TriggerPair> triggers;
};

// A kit scene with the counting filter and the recorder.
struct ReportWorld : KitWorld
{
    ReportWorld() : KitWorld(0)
    {
        // The base constructor has already made a scene with its own filter. It is swapped while
        // still empty, since the filter and the callback are passed in at creation. The recorder
        // is a member, so it is constructed by the time its address is taken below.
        scene->release();
        SceneDesc desc;
        desc.gravity = Vec3{0, -9.81f, 0};
        desc.cpuDispatcher = &dispatcher;
        desc.filterShader = &CountingFilter;
        desc.simulationEventCallback = &recorder;
        scene = physics->createScene(desc);
        s_FilterCalls = 0;
    }
    // Fetches one shape at most. Callers use the result at once, so the actor must have a shape
    // attached.
    Shape* ShapeOf(RigidActor* actor)
    {
        Shape* shape = nullptr;
        actor->getShapes(&shape, 1);
        return shape;
    }
    Recorder recorder;
};

constexpr uint32_t kAllReports = 0x21C00;  // found, persists, lost and points, shifted by 8

TEST(PhysicsKitReports, ContactsAreFoundPersistAndAreLostWithTheirPoints)
{
    ReportWorld kit;
    RigidStatic* floor = kit.AddStaticBox(Vec3{0, -0.5f, 0}, Vec3{5, 0.5f, 5}, *kit.material);
    RigidDynamic* box = kit.AddDynamic(Transform{{}, Vec3{0, 0.6f, 0}},
                                       Geometry::Box(Vec3{0.5f, 0.5f, 0.5f}), *kit.material);
    FilterData asks;
    asks.word0 = kAllReports;
    kit.ShapeOf(box)->setSimulationFilterData(asks);
    std::vector<uint16_t> events;
    // The box's underside starts at 0.6 - 0.5 = 0.1 above the floor's top at 0, a fall of about
    // 0.14 s. The loop covers 40 * 0.02 = 0.8 s, enough for the first touch and a long rest.
    for (int i = 0; i < 40; ++i)
    {
        kit.Step(0.02f);
        for (const Recorder::Contact& contact : kit.recorder.contacts)
            events.push_back(contact.events);
        // Emptied after each step so that no event is gathered twice.
        kit.recorder.contacts.clear();
    }
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events.front(), kEventTouchFound);
    EXPECT_EQ(events.back(), kEventTouchPersists);
    // One filter call for the one shape pair, however often the pair was stepped.
    EXPECT_EQ(s_FilterCalls, 1);

    kit.Step(0.02f);
    ASSERT_FALSE(kit.recorder.contacts.empty());
    const Recorder::Contact& resting = kit.recorder.contacts.back();
    // The box rests flat on one face, which gives a point for each of its four corners.
    EXPECT_EQ(resting.points, 4u);
    EXPECT_GT(resting.first.impulse, 0.0f);
    EXPECT_NEAR(resting.first.position.y, 0.0f, 0.02f);
    // The normal points from the second actor's shape to the first's.
    const bool floorFirst = resting.actors[0] == floor;
    // With the floor first, the normal runs from the box down to the floor, so y is -1; in the
    // other order it is 1. The test accepts either order of the actors.
    EXPECT_NEAR(resting.first.normal.y, floorFirst ? -1.0f : 1.0f, 0.01f);

    // Lifted away: lost once, then nothing.
    kit.recorder.contacts.clear();
    // The underside is now at 4.5 and the speed is zeroed, so a step of 0.02 s drops the box by
    // only about 4 mm. It can't touch again during the two steps checked here.
    box->setGlobalPose(Transform{{}, Vec3{0, 5, 0}});
    box->setLinearVelocity(Vec3{});
    kit.Step(0.02f);
    ASSERT_EQ(kit.recorder.contacts.size(), 1u);
    EXPECT_EQ(kit.recorder.contacts[0].events, kEventTouchLost);
    kit.recorder.contacts.clear();
    kit.Step(0.02f);
    EXPECT_TRUE(kit.recorder.contacts.empty());
}

TEST(PhysicsKitReports, OnlyTheAskedEventsAreReported)
{
    ReportWorld kit;
    kit.AddStaticBox(Vec3{0, -0.5f, 0}, Vec3{5, 0.5f, 5}, *kit.material);
    RigidDynamic* box = kit.AddDynamic(Transform{{}, Vec3{0, 0.6f, 0}},
                                       Geometry::Box(Vec3{0.5f, 0.5f, 0.5f}), *kit.material);
    FilterData asks;
    // This is kAllReports less 0x800, which after the shift is 0x08, the persists bit.
    asks.word0 = 0x21400;  // found, lost and points
    kit.ShapeOf(box)->setSimulationFilterData(asks);
    for (int i = 0; i < 20; ++i)
        kit.Step(0.02f);
    // The box lands within the 0.4 s and then stays on the floor, so a persisting report that
    // slipped through would make the count larger than one.
    ASSERT_EQ(kit.recorder.contacts.size(), 1u);
    EXPECT_EQ(kit.recorder.contacts[0].events, kEventTouchFound);
}

TEST(PhysicsKitReports, ASuppressedPairNeitherCollidesNorReports)
{
    ReportWorld kit;
    kit.AddStaticBox(Vec3{0, -0.5f, 0}, Vec3{5, 0.5f, 5}, *kit.material);
    RigidDynamic* ball =
        kit.AddDynamic(Transform{{}, Vec3{0, 1, 0}}, Geometry::Sphere(0.5f), *kit.material);
    FilterData off;
    off.word0 = kAllReports;
    off.word2 = 0x10;
    kit.ShapeOf(ball)->setSimulationFilterData(off);
    // In 0.6 s of free fall the ball drops about 1.8, from y = 1 to about -0.8. It then still
    // overlaps the floor, which spans -1 to 0, so the pair has not ended and been made anew.
    for (int i = 0; i < 30; ++i)
        kit.Step(0.02f);
    EXPECT_LT(ball->getGlobalPose().p.y, 0.0f);  // fell through the floor
    EXPECT_TRUE(kit.recorder.contacts.empty());
    EXPECT_EQ(s_FilterCalls, 1);

    // Filtered again after a reset: the pair collides from then on.
    ball->setGlobalPose(Transform{{}, Vec3{0, 1, 0}});
    ball->setLinearVelocity(Vec3{});
    // Word2 is 0 now, so the filter gets past its suppress test and gives the pair its solve
    // flags.
    kit.ShapeOf(ball)->setSimulationFilterData(FilterData{kAllReports, 0, 0, 0});
    kit.scene->resetFiltering(*ball);
    for (int i = 0; i < 40; ++i)
        kit.Step(0.02f);
    // Resting height is the radius, 0.5, above the floor's top at 0.
    EXPECT_NEAR(ball->getGlobalPose().p.y, 0.5f, 0.05f);
    EXPECT_FALSE(kit.recorder.contacts.empty());
}

TEST(PhysicsKitReports, ATriggerOnlyTouchesAndReportsEnterAndExit)
{
    ReportWorld kit;
    RigidStatic* zone = kit.physics->createRigidStatic(Transform{{}, Vec3{0, 2, 0}});
    Shape* zoneShape = kit.physics->createShape(Geometry::Box(Vec3{2, 0.5f, 2}), *kit.material,
                                                kShapeTrigger | kShapeSceneQuery);
    zone->attachShape(*zoneShape);
    kit.scene->addActor(*zone);
    kit.actors.push_back(zone);
    RigidDynamic* ball =
        kit.AddDynamic(Transform{{}, Vec3{0, 4, 0}}, Geometry::Sphere(0.25f), *kit.material);
    std::vector<uint32_t> statuses;
    // The zone spans y 1.5 to 2.5 and the radius is 0.25, so the ball touches it from y = 2.75
    // down to 1.25. That is roughly 0.5 s to 0.75 s into a run of 1.2 s, so both events fall
    // inside the loop.
    for (int i = 0; i < 60; ++i)
    {
        kit.Step(0.02f);
        for (const TriggerPair& pair : kit.recorder.triggers)
        {
            EXPECT_EQ(pair.triggerShape, zoneShape);
            EXPECT_EQ(pair.triggerActor, zone);
            EXPECT_EQ(pair.otherActor, ball);
            statuses.push_back(pair.status);
        }
        kit.recorder.triggers.clear();
    }
    // The ball fell through the trigger: no contact, one enter, one exit.
    EXPECT_LT(ball->getGlobalPose().p.y, 0.0f);
    // The ball overlaps the zone for about a dozen steps, yet just the two changes are reported.
    EXPECT_EQ(statuses, (std::vector<uint32_t>{kEventTouchFound, kEventTouchLost}));
    EXPECT_TRUE(kit.recorder.contacts.empty());
}

TEST(PhysicsKitReports, AShapeRemovedWhileTouchingIsReportedAsRemoved)
{
    ReportWorld kit;
    RigidStatic* zone = kit.physics->createRigidStatic(Transform{{}, Vec3{0, 0, 0}});
    Shape* zoneShape = kit.physics->createShape(Geometry::Box(Vec3{2, 2, 2}), *kit.material,
                                                kShapeTrigger | kShapeSceneQuery);
    zone->attachShape(*zoneShape);
    kit.scene->addActor(*zone);
    kit.actors.push_back(zone);
    RigidDynamic* ball =
        kit.AddDynamic(Transform{{}, Vec3{0, 0, 0}}, Geometry::Sphere(0.25f), *kit.material);
    // Without gravity the ball stays at the zone's centre, so the lost report below can come only
    // from removing its shape.
    kit.scene->setGravity(Vec3{});
    kit.Step(0.02f);
    ASSERT_EQ(kit.recorder.triggers.size(), 1u);
    EXPECT_EQ(kit.recorder.triggers[0].status, kEventTouchFound);
    kit.recorder.triggers.clear();

    Shape* ballShape = kit.ShapeOf(ball);
    ball->detachShape(*ballShape);
    // The shape is released before the step, so the lost report comes after the test has given it
    // up. The checks below read the status and flags and never follow the pair's shape pointer.
    ballShape->release();
    kit.Step(0.02f);
    ASSERT_EQ(kit.recorder.triggers.size(), 1u);
    EXPECT_EQ(kit.recorder.triggers[0].status, kEventTouchLost);
    EXPECT_EQ(kit.recorder.triggers[0].flags, kRemovedOtherShape);
    kit.recorder.triggers.clear();
    kit.Step(0.02f);
    EXPECT_TRUE(kit.recorder.triggers.empty());
}
}  // namespace
