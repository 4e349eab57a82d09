/*
 * Checks how a level group's map shows progress: which sets stay locked, where level buttons go,
 * and when an animated set item unlocks. The fixture fills the catalogue, map controller and
 * progress record first and calls the view's Refresh last, so the view and its items take their
 * state from those shared singletons. Time passes only through explicit frames. The last tests
 * take the singleton or the level data away and pin what an item then answers.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Game/Data/Levels/GroupMapView.h"
#include "Game/Data/Levels/Tests/LevelScene.h"
#include "Game/Map/LevelMapController.h"
#include "Game/Map/LevelMapNode.h"
#include "Game/Services/ProgressManager.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"

namespace DataTests
{
using namespace Game::Board;
using namespace Game::Data;
using namespace Game::Services;
using namespace Game::Map;

namespace
{
class GroupMapViewTest : public LevelScene
{
protected:
    // A map of group 1 with four sets of two levels, and the player's
    // results up to the level.
    GroupMapView* MapWithProgress(int32_t lastResult, int32_t freeSetBound = -1)
    {
        // Numbered from 1 across the group, the sets hold levels 1-2, 3-4, 5-6 and 7-8; the
        // expected set indexes below rest on this.
        CatalogWith(NewTable({{1, {2, 2, 2, 2}}}))->EnsureLoaded();  // the map loads it first
        LevelMapController::get_Instance()->CurrentGroupId = 1;
        auto* record = New<PlayerSaveRecord>();
        // Results run from 1 without gaps; a lastResult of 0 leaves the record empty, as for a new
        // player.
        for (int32_t level = 1; level <= lastResult; ++level)
        {
            auto* result = New<LevelResultRecord>();
            result->Level = level;
            record->AddLevelResult(result);
        }
        ProgressManager::get_Instance()->Record = record;
        ::GameObject& viewObject = NewGameObject("Map");
        for (int32_t i = 0; i < 4; ++i)
        {
            ::GameObject& itemObject = NewGameObject("Set");
            // Parenting must come before GetComponentsInChildren below, which fills mapSetItems in
            // hierarchy order, so that item i and m_Locks[i] belong to the same set.
            Managed(itemObject)->get_transform()->set_parent(Managed(viewObject)->get_transform());
            MapSetItem* item = Add<MapSetItem>(itemObject);
            item->lockObject = Managed(NewGameObject("Lock"));
            m_Locks.push_back(item->lockObject);
        }
        auto* view = Add<GroupMapView>(viewObject);
        view->freeSetBound = freeSetBound;
        view->mapSetItems = view->get_gameObject()->GetComponentsInChildren<MapSetItem>();
        view->Refresh();
        return view;
    }
    std::vector<bool> Locked() const
    {
        std::vector<bool> locked;
        for (TavixEngine::GameObject* lock : m_Locks)
            locked.push_back(lock->get_activeSelf());
        return locked;
    }
    // Adding 0.5 rounds to the nearest frame: 2.9 s gives 174 frames even if the product falls
    // just under 174.
    void RunFor(double seconds)
    {
        for (int frames = int(seconds * 60 + 0.5); frames > 0; --frames)
            Frame(1.0 / 60);
    }

    // The locks in set order, appended by each MapWithProgress call.
    std::vector<TavixEngine::GameObject*> m_Locks;
};

TEST_F(GroupMapViewTest, SetsBeyondTheProgressAreLocked)
{
    struct Row
    {
        const char* name;
        int32_t lastResult;
        int32_t freeSetBound;
        int32_t currentSet;
        std::vector<bool> locked;
    };
    // The current set is the one holding the level after the last result: 5 results lead to level
    // 6, in set index 2, while 8 results lead to level 9, which no set holds, giving index 4. A
    // bound of 3 opens indexes 0 to 2 although the current set is still 0.
    const Row rows[] = {
        {"inside the first set", 0, -1, 0, {false, true, true, true}},
        {"free sets below 3", 0, 3, 0, {false, false, false, true}},
        {"inside the third set", 5, -1, 2, {false, false, false, true}},
        {"beyond every set", 8, -1, 4, {false, false, false, false}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        GroupMapView* view = MapWithProgress(row.lastResult, row.freeSetBound);
        EXPECT_EQ(view->currentSetIndex, row.currentSet);
        EXPECT_EQ(Locked(), row.locked);
        // The fixture never gives an item its index, so a 2 here was assigned during Refresh.
        EXPECT_EQ(view->mapSetItems->Data()[2]->itemSetIndex, 2);
        EXPECT_EQ(view->mapSetItems->Data()[2]->GetLevelCount(), 2);
        // Without this the next row would compare eight flags with its four.
        m_Locks.clear();
    }
}

TEST_F(GroupMapViewTest, ButtonsGoOnEveryActiveAnchorInHierarchyOrder)
{
    GroupMapView* view = MapWithProgress(0);
    ::GameObject& layoutObject = NewGameObject("Layout");
    TavixEngine::Transform* layout = Managed(layoutObject)->get_transform();
    for (const char* name : {"A", "B", "C", "D"})
    {
        TavixEngine::Transform* anchor = Managed(NewGameObject(name))->get_transform();
        // B hangs under A, so A must already be a child of the layout when Find looks for it; the
        // order of the names matters.
        anchor->set_parent(std::string(name) == "B" ? layout->Find(Str("A")) : layout);
        if (std::string(name) == "D")
            anchor->get_gameObject()->SetActive(false);
    }
    view->layoutPrefab = layout;
    view->buttonPrefab = AddScripted<LevelMapNode>(NewGameObject("Button"));
    view->firstButtonLevel = 5;
    view->PlaceButtons();
    // The test never puts the layout or the button template under the view, so what is found here
    // was brought in by PlaceButtons. The inactive D accounts for three buttons instead of four.
    System::ArrayOf<LevelMapNode*>* buttons =
        view->get_gameObject()->GetComponentsInChildren<LevelMapNode>();
    ASSERT_EQ(buttons->get_Length(), 3);
    // Anchors in hierarchy order: A, A's child B, then C.
    std::map<std::string, int32_t> numbers;
    // Keyed by the anchor's name, so the check doesn't depend on the order in which the components
    // are returned.
    for (int32_t k = 0; k < 3; ++k)
        numbers[Utf8(buttons->Data()[k]->get_transform()->get_parent()->get_name())] =
            buttons->Data()[k]->LevelNumber;
    EXPECT_EQ(numbers, (std::map<std::string, int32_t>{{"A", 5}, {"B", 6}, {"C", 7}}));
}

TEST_F(GroupMapViewTest, AnAnimatedItemUnlocksOnItsSchedule)
{
    ::GameObject& itemObject = NewGameObject("Item");
    auto* item = Add<AnimatedMapSetItem>(itemObject);
    ::GameObject& lockObject = NewGameObject("Lock");
    Managed(lockObject)->AddComponent<TavixEngine::Animator>();
    item->lockObject = Managed(lockObject);
    TavixEngine::GameObject* shown = Managed(NewGameObject("Shown"));
    // Starts hidden, so that being active later can only come from the unlock.
    shown->SetActive(false);
    item->unlockObjects = New<GameObjectList>();
    item->unlockObjects->Add(shown);
    item->unlockObjects->Add(nullptr);  // missing objects are skipped

    EXPECT_TRUE(item->PlayUnlock());
    EXPECT_TRUE(shown->get_activeSelf());  // at 0
    // The checks sit 0.1 s to either side of the 3 s mark, at 2.9 s and 3.1 s, and the last one at
    // 4.1 s, so frame rounding can't tip them.
    RunFor(2.9);
    EXPECT_TRUE(item->lockObject->get_activeSelf());
    RunFor(0.2);
    EXPECT_FALSE(item->lockObject->get_activeSelf());  // at 3 s
    EXPECT_TRUE(shown->get_activeSelf());
    RunFor(1.0);
    EXPECT_FALSE(shown->get_activeSelf());  // at 4 s
}

TEST_F(GroupMapViewTest, TheCountdownUnlocksOnce)
{
    auto* item = Add<AnimatedMapSetItem>(NewGameObject("Item"));
    TavixEngine::GameObject* shown = Managed(NewGameObject("Shown"));
    shown->SetActive(false);
    item->unlockObjects = New<GameObjectList>();
    item->unlockObjects->Add(shown);
    item->CountDownUnlock();
    EXPECT_FALSE(shown->get_activeSelf());
    item->CountDownUnlock();
    EXPECT_TRUE(shown->get_activeSelf());
    // Hidden again so that a second unlock by the third call would show.
    shown->SetActive(false);
    item->CountDownUnlock();
    EXPECT_FALSE(shown->get_activeSelf());
    EXPECT_EQ(item->unlockCountdown, -1);
}

// Once the map controller is destroyed (the game quitting), its getter answers
// null for good: a set item then reads no group instead of reading through it.
TEST_F(GroupMapViewTest, AfterTheMapControllerIsDestroyedAnItemReadsNoGroup)
{
    // The view has to be built while the controller still exists, since the fixture writes
    // CurrentGroupId through its getter.
    GroupMapView* view = MapWithProgress(3);
    MapSetItem* item = (*view->mapSetItems)[1];
    TavixEngine::Object::DestroyImmediate(LevelMapController::get_Instance()->get_gameObject());
    const std::string quit = std::string(kSingletonQuitWarningHead) +
                             "Game.Puzzle.LevelMapController" + kSingletonQuitWarningTail;
    // One warning for each time the getter is asked after the destruction: once by the assertion
    // below and twice by the item's calls.
    for (int asked = 0; asked < 3; ++asked)
        TestLog::ExpectWarning(quit);
    ASSERT_EQ(LevelMapController::get_Instance(), nullptr);
    item->Setup(1);
    TestLog::ExpectError(kEmptySetError);
    EXPECT_EQ(item->GetLevelCount(), 0);
    EXPECT_EQ(item->GetMapGroupFirstLevel(), 0);
}

TEST_F(GroupMapViewTest, AnItemWithoutLevelsLogsItsCount)
{
    // Setup is never called on this item; the count is still a plain 0, with the error logged.
    auto* item = Add<MapSetItem>(NewGameObject("Item"));
    TestLog::ExpectError(kEmptySetError);
    EXPECT_EQ(item->GetLevelCount(), 0);
}
}  // namespace
}  // namespace DataTests
