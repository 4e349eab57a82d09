// The level map's nodes by the player's progress, the path that makes them,
// the map root's start and the avatar's walks and arrivals, over the virtual
// clock in frames of 1/60 s.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Screens/Map/MapDigits.h"
#include "Game/Screens/Map/Tests/MapScene.h"
#include "Runtime/Testing/LogCapture.h"

namespace DataTests
{
namespace
{
using TavixEngine::Vector3;

// The last root RecordReady was given. It is static because the handler is a plain function with
// no object to carry a result, so it has to be cleared before the step under test.
LevelMapRoot* s_Ready = nullptr;
void RecordReady(LevelMapRoot* root)
{
    s_Ready = root;
}

// Adds nothing to MapScene; it gives these tests a suite name of their own.
class LevelMapNodeTest : public MapScene
{
};

// With 15 as the highest unlocked level, a level below it is completed, the level itself is
// current and one above it is locked.
TEST_F(LevelMapNodeTest, NodesShowTheirStateByTheHighestUnlockedLevel)
{
    Progress(15);
    struct Case
    {
        int32_t level;
        const char* state;
        bool current;
    };
    const Case cases[] = {{14, "completed", false}, {15, "current", true}, {16, "locked", false}};
    for (const Case& c : cases)
    {
        // Adds the level to a failure's message, since the cases share the same checks.
        SCOPED_TRACE(c.level);
        LevelMapNode* node = NewNode();
        node->SetLevel(c.level);
        EXPECT_EQ(StateOf(node), c.state);
        EXPECT_EQ(node->IsCurrent, c.current);
        EXPECT_NE(node->Definition, nullptr);
        // The trigger keeps the animator on for 2 s.
        EXPECT_TRUE(node->StateAnimator->get_enabled());
    }
    RunFor(1.9);
    // This node's trigger fires at 1.9 s, so its animator is held until 3.9 s: still on at 2.1 s,
    // off at 4.1 s.
    LevelMapNode* last = NewNode();
    last->SetLevel(3);
    RunFor(0.2);
    // A node that was given no level has fired no trigger, so its animator is off.
    EXPECT_FALSE(NewNode()->StateAnimator->get_enabled());
    EXPECT_TRUE(last->StateAnimator->get_enabled());
    RunFor(2.0);
    EXPECT_FALSE(last->StateAnimator->get_enabled());
}

// Level 120 has no definition, so no state trigger fires and the node does not count as current,
// although the current sprite and the number are still set.
TEST_F(LevelMapNodeTest, ALevelBeyondTheTableShowsOnlyTheCurrentSpriteAndItsNumber)
{
    Progress(15);
    LevelMapNode* node = NewNode();
    auto* digits = NewAsset<DigitPrefabSet>();
    digits->Prefabs = System::ArrayOf<TavixEngine::GameObject*>::New(10);
    // A prefab's place in the array is the digit it shows, so the array needs ten entries in
    // order.
    for (int d = 0; d < 10; ++d)
        (*digits->Prefabs)[d] = Managed(NewGameObject(std::to_string(d).c_str()));
    node->NumberDisplay = AddNew<DigitNumberDisplay>("Number");
    node->NumberDisplay->Digits = digits;
    node->NumberDisplay->Spacing = 1.0f;
    node->SetLevel(120);
    EXPECT_EQ(node->Definition, nullptr);
    EXPECT_EQ(node->NodeRenderer->get_sprite(), node->CurrentSprite);
    EXPECT_FALSE(node->StateAnimator->get_enabled());
    EXPECT_FALSE(node->IsCurrent);
    // 120 has three digits, the zero included, and each becomes one child.
    EXPECT_EQ(node->NumberDisplay->get_transform()->get_childCount(), 3);
}

// Four points at x 0, 2, 4 and 6 yield three nodes with levels 5, 6 and 7 at x 2, 4 and 6.
TEST_F(LevelMapNodeTest, ThePathBuilderPutsANodeOnEveryPointButTheFirst)
{
    Progress(1);
    ::GameObject& path = NewGameObject("Path");
    for (int i = 0; i < 4; ++i)
    {
        TavixEngine::GameObject* point = NewChild(Managed(path)->get_transform(), "Point");
        point->get_transform()->set_position({float(i) * 2.0f, 1.0f, 0.0f});
    }
    ::GameObject& root = NewGameObject("Map");
    auto* builder = Add<LevelPathBuilder>(root);
    builder->PathPrefab = Managed(path);
    builder->NodePrefab = NewNode(true);
    builder->FirstLevel = 5;
    builder->Build();
    auto* nodes = Managed(root)->GetComponentsInChildren<LevelMapNode>();
    ASSERT_EQ(nodes->get_Length(), 3);
    for (int32_t i = 0; i < 3; ++i)
    {
        LevelMapNode* node = (*nodes)[i];
        EXPECT_EQ(node->LevelNumber, 5 + i);
        TavixEngine::Transform* point = node->get_transform()->get_parent();
        // Node i sits on the point with child index i + 1, since point 0 gets none.
        EXPECT_EQ(point->get_parent()->GetChild(i + 1), point);
        EXPECT_EQ(point->get_parent()->get_parent(), Managed(root)->get_transform());
        const Vector3 at = node->get_transform()->get_position();
        EXPECT_EQ(std::vector<float>({at.x, at.y, at.z}),
                  std::vector<float>({float(i + 1) * 2.0f, 1.0f, 0.0f}));
    }
}

TEST_F(LevelMapNodeTest, TheMapRootBuildsItsNodesAndTellsTheMapWhenItStarts)
{
    Progress(1);
    ::GameObject& root = NewGameObject("Map");
    auto* mapRoot = Add<LevelMapRoot>(root);
    // Cleared so that the final check can pass only through a call of the handler.
    s_Ready = nullptr;
    LevelMapRoot::add_MapReady(MapReadyHandler::Bind<&RecordReady>());
    TestLog::ExpectError(kGroupMusicLine);
    mapRoot->Start();
    EXPECT_EQ(s_Ready, mapRoot);
}

TEST_F(LevelMapNodeTest, TheAvatarWalksAtItsSpeedAfterHalfASecondAndArrivesOnce)
{
    Progress(15);
    ListenForArrivals();
    LevelMapNode* from = NewNode();
    // Levels 3 and 4 lie below the progress of 15, so no unlock plays and the arrival comes as the
    // walk ends.
    from->SetLevel(3);
    LevelMapNode* to = NewNode();
    to->SetLevel(4);
    to->get_transform()->set_position({3.0f, 0.0f, 0.0f});
    auto* avatar = AddNew<LevelMapAvatar>("Avatar");
    avatar->PlaceAt(from);
    EXPECT_EQ(std::vector<float>({avatar->get_transform()->get_position().y}),
              std::vector<float>({2.0f}));  // the offset above the node
    Step(1.0);
    EXPECT_TRUE(s_Arrivals.empty());  // placed: no arrival
    const double start = m_Seconds;
    avatar->WalkTo(to);
    Step(0.45);
    // 0.45 s is still within the first half second, so x has not changed.
    EXPECT_EQ(avatar->get_transform()->get_position().x, 0.0f);  // walking in place
    Step(4.0);
    // 0.5 s in place, then 3 units less the 0.1 within which it has arrived.
    ASSERT_EQ(s_Arrivals.size(), 1u);
    // At one unit a second 2.9 units take 2.9 s, which puts the arrival at 3.4 s; the tolerance of
    // 0.05 s is three frames.
    EXPECT_NEAR(s_Arrivals[0].at - start, 0.5 + 2.9, 0.05);
    EXPECT_EQ(s_Arrivals[0].level, 4);
    const Vector3 at = avatar->get_transform()->get_position();
    // Arrival is noticed within 0.1 of the goal, yet the avatar ends exactly above the node, so
    // the remaining distance is closed too.
    EXPECT_EQ(std::vector<float>({at.x, at.y, at.z}), std::vector<float>({3.0f, 2.0f, 0.0f}));
    // With an arrival pending the event is not raised.
    avatar->set_ArrivalPending(true);
    avatar->RaiseArrived();
    EXPECT_EQ(s_Arrivals.size(), 1u);
}

TEST_F(LevelMapNodeTest, AtTheNewlyUnlockedNodeTheUnlockPlaysAndTheArrivalFollowsASecondLater)
{
    Progress(15);
    ListenForArrivals();
    LevelMapNode* to = NewNode();
    to->SetLevel(15);
    to->get_transform()->set_position({1.0f, 0.0f, 0.0f});
    // The current trigger holds the animator for 2 s. It has to run out first, or the later check
    // could not tell the unlock from it.
    Step(2.5);  // the current state's animator is off again
    ASSERT_FALSE(to->StateAnimator->get_enabled());
    auto* avatar = AddNew<LevelMapAvatar>("Avatar");
    // Starts at the offset height of 2 above the node's level, which leaves exactly one unit to
    // walk along x.
    avatar->get_transform()->set_position({0.0f, 2.0f, 0.0f});
    const double start = m_Seconds;
    avatar->WalkTo(to);
    // The walk ends at about 1.4 s and the arrival is due at about 2.4 s, so 1.5 s falls between
    // the two.
    Step(1.5);
    EXPECT_TRUE(s_Arrivals.empty());
    EXPECT_FALSE(avatar->Moving);
    EXPECT_TRUE(to->StateAnimator->get_enabled());  // the unlock plays
    Step(1.2);
    ASSERT_EQ(s_Arrivals.size(), 1u);
    EXPECT_NEAR(s_Arrivals[0].at - start, 0.5 + 0.9 + 1.0, 0.05);
}
}  // namespace
}  // namespace DataTests
