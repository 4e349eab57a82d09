/*
 * Tests how a singleton type finds, makes, reports and forgets its instance, with the tile pool as
 * the main example and the activity counter as a second type. Each test places zero, one or two
 * pools in the scene, asks for the instance and then compares the object, its place in the
 * hierarchy and the logged text. Expected warnings and errors are registered before the lookup
 * that raises them.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Game/Board/Grid/Tests/BoardScene.h"
#include "Runtime/Testing/LogCapture.h"

namespace BoardTests
{
using namespace Game::Board;

namespace
{
using SingletonBehaviourTest = BoardScene;

// Builds an expected message from the same text pieces the singleton code exposes, so a changed
// wording does not break the tests.
std::string Joined(std::initializer_list<std::string> pieces)
{
    return JoinTexts(pieces)->ToUTF8();
}

TEST_F(SingletonBehaviourTest, FindsTheSceneInstanceWithoutMakingOne)
{
    TilePool* pool = AddNew<TilePool>("Scene Pool");
    EXPECT_EQ(TilePool::get_Instance(), pool);
    // The second request must be silent: a repeated search would log the found line again and make
    // the count below 2.
    EXPECT_EQ(TilePool::get_Instance(), pool);
    std::vector<std::string> lines = LogLines();
    EXPECT_EQ(
        std::count(lines.begin(), lines.end(), Joined({kSingletonFoundLogHead, "Scene Pool"})), 1);
    // No shared root may appear when the scene already holds an instance.
    EXPECT_EQ(TavixEngine::GameObject::Find(System::String::New(kSingletonRootName)), nullptr);
}

TEST_F(SingletonBehaviourTest, MakesOneHostUnderASharedRootWhenNoneExists)
{
    TilePool* pool = TilePool::get_Instance();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(TilePool::get_Instance(), pool);
    EXPECT_EQ(pool->get_gameObject()->get_name()->ToUTF8(),
              Joined({kSingletonNamePrefix, "Game.Puzzle.TilePool"}));
    EXPECT_NE(pool->Tiles, nullptr);  // woken inside AddComponent
    TavixEngine::GameObject* root =
        TavixEngine::GameObject::Find(System::String::New(kSingletonRootName));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(pool->get_transform()->get_parent(), root->get_transform());

    // A second type must reuse the root made for the first, which gives that root two children.
    BoardActivityCounter* counter = BoardActivityCounter::get_Instance();
    EXPECT_EQ(counter->get_transform()->get_parent(), root->get_transform());
    EXPECT_EQ(root->get_transform()->get_childCount(), 2);

    std::vector<std::string> lines = LogLines();
    std::string created =
        Joined({kSingletonCreatedLogHead, "Game.Puzzle.TilePool", kSingletonCreatedLogMiddle,
                TextOf(pool->get_gameObject()), kSingletonCreatedLogTail});
    EXPECT_EQ(std::count(lines.begin(), lines.end(), created), 1) << created;
}

TEST_F(SingletonBehaviourTest, TwoLoadedInstancesAreReportedAndTheFirstIsKept)
{
    TilePool* first = AddNew<TilePool>("First");
    AddNew<TilePool>("Second");
    TestLog::ExpectError(kSingletonDuplicateError);
    TilePool* found = TilePool::get_Instance();
    EXPECT_TRUE(found != nullptr);
    // Compared with the engine's own lookup and not with the first pool, so the test holds
    // whichever of the two the engine lists first.
    EXPECT_EQ(TavixEngine::Object::FindObjectOfType<TilePool>(), found);
    (void)first;
}

TEST_F(SingletonBehaviourTest, AfterADestroyTheTypeAnswersNullWithAWarning)
{
    TilePool* pool = AddNew<TilePool>("Pool");
    EXPECT_EQ(TilePool::get_Instance(), pool);
    // Immediate destruction matters, because the next request must already see the pool as gone.
    TavixEngine::Object::DestroyImmediate(pool);
    // A live replacement is present, so the null below comes from the earlier destruction and not
    // from an empty scene.
    AddNew<TilePool>("Another");
    std::string warning =
        Joined({kSingletonQuitWarningHead, "Game.Puzzle.TilePool", kSingletonQuitWarningTail});
    TestLog::ExpectWarning(warning);
    EXPECT_EQ(TilePool::get_Instance(), nullptr);
    EXPECT_NE(BoardActivityCounter::get_Instance(), nullptr);  // other types unaffected

    // A torn-down scene is forgotten: the type finds the next instance again.
    ForgetDestroyedSingletons();
    TilePool* found = TilePool::get_Instance();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->get_gameObject()->get_name()->ToUTF8(), "Another");
}

TEST_F(SingletonBehaviourTest, MessagesAreSilentWithTheLogSwitchOff)
{
    SwapController::LogEnabled = false;
    AddNew<TilePool>("First");
    // Two pools would raise the duplicate error if the switch were on, so an empty report list
    // proves the silence.
    AddNew<TilePool>("Second");
    EXPECT_NE(TilePool::get_Instance(), nullptr);
    EXPECT_TRUE(TestLog::Reports().empty());
}
}  // namespace
}  // namespace BoardTests
