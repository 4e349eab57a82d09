// Off-mesh link components: their stored form with the version-2 area field,
// which ends and areas make a connection, re-creating it when an end moves,
// the points recorded without a mesh, and an agent crossing a connection that
// the link re-creates.

#include <gtest/gtest.h>

#include "Runtime/NavMesh/NavMeshAgent.h"
#include "Runtime/NavMesh/OffMeshLink.h"
#include "Runtime/NavMesh/Tests/NavMeshSceneFixture.h"
#include "Runtime/NavMeshCrowd/Crowd.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// Base of the link tests. NewLink stores the two end transforms in the members, so they belong to
// the link made last: a test that moves an end moves it for that link alone, and links made
// earlier keep their own end objects.
class OffMeshLinkTest : public NavMeshSceneTest
{
protected:
    // A link from an end at start to one at end, registered and connected.
    OffMeshLink& NewLink(const Vector3f& start, const Vector3f& end, uint32_t area = 0,
                         bool autoUpdate = false)
    {
        m_StartEnd = NewObject(start).GetTransform();
        m_EndEnd = NewObject(end).GetTransform();
        GameObject& holder = NewObject(Vector3f(0, 0, 0));
        OffMeshLink& link = Add<OffMeshLink>(holder);
        link.SetStart(m_StartEnd);
        link.SetEnd(m_EndEnd);
        link.SetArea(area);
        link.SetAutoUpdatePositions(autoUpdate);
        // Comes last, so that the connection is made from the ends and the area set above. Without
        // a loaded mesh it only records the end points.
        link.UpdatePositions();
        return link;
    }

    Transform* m_StartEnd = nullptr;
    Transform* m_EndEnd = nullptr;
};

TEST_F(OffMeshLinkTest, StoredFormInEveryBackendAndTheAreaOfVersionTwo)
{
    OffMeshLink& link = *NewObjectOfClass<OffMeshLink>();
    link.SetArea(3);
    link.SetCostOverride(2.5f);
    link.SetActivated(false);
    link.SetAutoUpdatePositions(true);
    // The expected bytes, with the area as a parameter so that one layout serves area 3 here and
    // area 7 in the old stream below. Activated was set to false and is the single zero among the
    // last three bytes.
    auto build = [](ByteBuilder& b, uint32_t area)
    {
        b.Reference(0, 0).U8(1).Align();
        b.U32(area).Reference(0, 0).Reference(0, 0).F32(2.5f);
        b.U8(1).U8(0).U8(1);
    };
    CheckObjectStoredForm(link, [&](ByteBuilder& b) { build(b, 3); });

    TypeTree tree;
    GenerateObjectTypeTree(link, tree, kNoTransferOptions);
    TypeTree old = EditedTree(tree, [](const std::string&) { return true; },
                              {{"m_AreaIndex", "m_NavMeshLayer"}});
    // The root's version decides which name the reader looks for. At 2 it takes m_NavMeshLayer as
    // the area and gets 7; the same renamed tree with its version left alone has no m_AreaIndex to
    // offer, and the area stays 0.
    old.GetNode(0).version = 2;
    ByteBuilder stored;
    build(stored, 7);
    OffMeshLink& read = *NewObjectOfClass<OffMeshLink>();
    EXPECT_EQ(ReadObjectByTypeTree(old, stored.Get(), read), stored.Get().size());
    EXPECT_EQ(read.GetArea(), 7u);
    // Version 3 never reads the old name.
    OffMeshLink& current = *NewObjectOfClass<OffMeshLink>();
    ReadObjectByTypeTree(EditedTree(tree, [](const std::string&) { return true; },
                                    {{"m_AreaIndex", "m_NavMeshLayer"}}),
                         stored.Get(), current);
    EXPECT_EQ(current.GetArea(), 0u);
    DestroySingleObject(&current);
    DestroySingleObject(&read);
    DestroySingleObject(&link);
}

TEST_F(OffMeshLinkTest, AreaOneAndAreasBeyondTheTableNeverConnect)
{
    ASSERT_EQ(Manager().LoadData(NewFloor()), 1);
    const struct
    {
        // Area 1 is refused although it lies within the table, 31 is the last of the 32 areas, and
        // 32 and 300 lie beyond it.
        uint32_t area;
        bool connects;
    } cases[] = {{0, true}, {1, false}, {2, true}, {31, true}, {32, false}, {300, false}};
    for (const auto& c : cases)
    {
        OffMeshLink& link = NewLink(Vector3f(1, 0, 1), Vector3f(7, 0, 3), c.area);
        EXPECT_EQ(link.GetConnectionRef() != 0, c.connects) << c.area;
        if (c.connects)
        {
            // The connection's flag is the bit of its area: area 2 gives 4. This runs for
            // connecting areas only, so the shift stays below 32.
            EXPECT_EQ(Manager().GetNavMesh()->getPolyFlags(link.GetConnectionRef()), 1u << c.area);
        }
    }
}

TEST_F(OffMeshLinkTest, AMissingEndCreatesNothingAndReportsNothing)
{
    ASSERT_EQ(Manager().LoadData(NewFloor()), 1);
    OffMeshLink& link = NewLink(Vector3f(1, 0, 1), Vector3f(7, 0, 3));
    link.SetEnd(nullptr);
    link.UpdatePositions();
    EXPECT_EQ(link.GetConnectionRef(), 0u);
    EXPECT_FALSE(link.EndpointsMoved());
    EXPECT_EQ(Manager().GetNavMesh()->getFirstOffMeshConnection(), -1);
    EXPECT_TRUE(TestLog::Reports().empty());
}

TEST_F(OffMeshLinkTest, EndsThatMoveRecreateTheConnectionOnlyWithAutoUpdate)
{
    ASSERT_EQ(Manager().LoadData(NewFloor()), 1);
    OffMeshLink& fixed = NewLink(Vector3f(1, 0, 1), Vector3f(7, 0, 3));
    const dtPolyRef fixedRef = fixed.GetConnectionRef();
    ASSERT_NE(fixedRef, 0u);
    // This move of two units is beyond the radius, yet without auto update both the reference and
    // the recorded end stay as they were.
    m_EndEnd->SetPosition(Vector3f(7, 0, 1));
    Manager().Update(0.02f);
    EXPECT_EQ(fixed.GetConnectionRef(), fixedRef);
    EXPECT_EQ(fixed.GetEndPoint(), Vector3f(7, 0, 3));

    OffMeshLink& following = NewLink(Vector3f(1, 0, 1), Vector3f(7, 0, 3), 0, true);
    const dtPolyRef ref = following.GetConnectionRef();
    ASSERT_NE(ref, 0u);
    EXPECT_EQ(following.GetRadius(), FloorParams().walkableRadius);
    // Within the radius: kept.
    m_EndEnd->SetPosition(Vector3f(7.3f, 0, 3));
    Manager().Update(0.02f);
    EXPECT_EQ(following.GetConnectionRef(), ref);
    // Beyond it: a new connection at the new place.
    m_EndEnd->SetPosition(Vector3f(7, 0, 1));
    Manager().Update(0.02f);
    EXPECT_NE(following.GetConnectionRef(), ref);
    EXPECT_NE(following.GetConnectionRef(), 0u);
    EXPECT_EQ(following.GetEndPoint(), Vector3f(7, 0, 1));
    EXPECT_EQ(Manager().GetNavMesh()->getOffMeshConnectionByRef(ref), nullptr);
}

TEST_F(OffMeshLinkTest, WithoutAMeshTheLinkRecordsItsEndsAndCreatesItLaterOnlyWhenMoved)
{
    OffMeshLink& link = NewLink(Vector3f(1, 0, 1), Vector3f(7, 0, 3), 0, true);
    EXPECT_EQ(link.GetConnectionRef(), 0u);
    EXPECT_EQ(link.GetStartPoint(), Vector3f(1, 0, 1));
    EXPECT_EQ(link.GetEndPoint(), Vector3f(7, 0, 3));

    // Loading data alone does not create it; a move within the radius neither.
    ASSERT_EQ(Manager().LoadData(NewFloor()), 1);
    m_StartEnd->SetPosition(Vector3f(1.2f, 0, 1));
    Manager().Update(0.02f);
    EXPECT_EQ(link.GetConnectionRef(), 0u);
    // One unit from the recorded start at x 1 is past the radius, so this update makes the
    // connection that loading the data did not; the 0.2 above was not enough.
    m_StartEnd->SetPosition(Vector3f(2, 0, 1));
    Manager().Update(0.02f);
    EXPECT_NE(link.GetConnectionRef(), 0u);

    // The mesh going away takes the connection; the link stays registered.
    Manager().Cleanup();
    EXPECT_EQ(link.GetConnectionRef(), 0u);
    EXPECT_EQ(link.GetRegistryIndex(), 0);
}

TEST_F(OffMeshLinkTest, AnAgentCrossingARecreatedConnectionFinishesOnTheNewOne)
{
    ASSERT_EQ(Manager().LoadData(NewFloor()), 1);
    OffMeshLink& link = NewLink(Vector3f(1, 0, 2), Vector3f(7, 0, 2), 2, true);
    ASSERT_NE(link.GetConnectionRef(), 0u);
    GameObject& walker = NewObject(Vector3f(0.5f, 0, 2));
    NavMeshAgent& agent = Add<NavMeshAgent>(walker);
    agent.SetSpeed(2.0f);
    dtCrowd& crowd = *Manager().GetCrowd();
    // The link (area 2) is the cheaper way to the far end: the floor is costly.
    float costs[32];
    for (float& cost : costs)
        cost = 1.0f;
    // By floor alone the 7 units from x 0.5 to 7.5 cost 7 * 50 = 350. Over the link it is 0.5 * 50
    // at each end plus 6 * 1, together 56, so the path takes the link.
    costs[0] = 50.0f;
    crowd.setAgentAreaCosts(agent.GetCrowdHandle(), costs, 32);
    const float goal[3] = {7.5f, 0, 2};
    crowd.requestMoveTarget(agent.GetCrowdHandle(), goal);
    int frame = 0;
    // At most 200 frames of 0.05, ten seconds in all, so a walker that does not get there fails
    // the assertion below instead of hanging the test.
    while (agent.GetCurrentOffMeshConnection() == 0 && frame++ < 200)
        Manager().Update(0.05f);
    ASSERT_EQ(agent.GetCurrentOffMeshConnection(), link.GetConnectionRef());

    const dtPolyRef old = link.GetConnectionRef();
    // Moved while the agent is on the link: one update must both make the new connection and hand
    // its reference to the agent, which would otherwise hold on to a removed one.
    m_EndEnd->SetPosition(Vector3f(7, 0, 3));
    Manager().Update(0.05f);
    EXPECT_NE(link.GetConnectionRef(), old);
    EXPECT_EQ(agent.GetCurrentOffMeshConnection(), link.GetConnectionRef());
    for (frame = 0; frame < 200 && agent.GetCurrentOffMeshConnection() != 0; ++frame)
        Manager().Update(0.05f);
    EXPECT_EQ(agent.GetCurrentOffMeshConnection(), 0u);
    // The end of the crossing is not enough by itself: x beyond 6 shows that the agent came off
    // near the far end at x 7 and not back at x 1.
    EXPECT_GT(walker.GetTransform()->GetPosition().x, 6.0f);
}
}  // namespace
