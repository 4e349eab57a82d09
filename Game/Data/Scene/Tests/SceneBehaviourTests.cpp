// The small scene components: the broadcaster's receivers, the announcer's
// event, the delayed removal on the virtual clock, the popup triggers'
// scheduling and auto-close, the level conditions by the map's level, and
// the stored power-up inventory.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Board/PowerUps/PowerUp.h"
#include "Game/Data/Levels/Tests/LevelScene.h"
#include "Game/Data/Records/PlayerSaveRecord.h"
#include "Game/Data/Scene/SceneBehaviours.h"
#include "Game/Map/LevelMapController.h"
#include "Game/Map/LevelMapNode.h"
#include "Game/Map/LevelMapRoot.h"
#include "Game/Services/ProgressManager.h"
#include "Game/Services/SceneTransitionManager.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Testing/LogCapture.h"

namespace DataTests
{
using namespace Game::Board;
using namespace Game::Data;
using namespace Game::Services;
using namespace Game::Map;
// Runs small scene components in a level scene. Where a call has to be seen, a derived class
// records or counts it through an override, and Frame moves the virtual clock so that starts and
// delays happen at known times. The fixture clears the static events before and after each test. A
// second fixture for the level conditions adds a ten-level table, the map controller and a pair of
// objects whose active flags show the outcome. The member macros serve both the class bodies and
// the registrations at the end.
#define RECORDING_RECEIVER_MEMBERS(X)                                                              \
    X(Field, System::Collections::Generic::List<int32_t>*, heard, kScriptingFieldPublic)

// Keeps each value in the order of arrival, repeats included. The list is made on the first value,
// so a null list means that nothing was heard.
class RecordingReceiver : public ValueReceiver
{
    TAVIX_MANAGED_CLASS(RecordingReceiver, ValueReceiver)

    void Receive(int32_t value) override
    {
        if (heard == nullptr)
            heard = New<System::Collections::Generic::List<int32_t>>();
        heard->Add(value);
    }
    // Returns an empty vector while the list is still null, so tests can compare without a check
    // of their own.
    std::vector<int32_t> Heard() const
    {
        std::vector<int32_t> values;
        for (int32_t i = 0; heard != nullptr && i < heard->get_Count(); ++i)
            values.push_back(heard->get_Item(i));
        return values;
    }

    TAVIX_MANAGED_MEMBERS(RECORDING_RECEIVER_MEMBERS)
};

#define COUNTING_REMOVAL_MEMBERS(X)                                                                \
    X(Field, int32_t, plays, kScriptingFieldPublic)                                                \
    X(Method, Play)

// Counts each play and then runs the base method, so the removal under test keeps its own
// behaviour.
class CountingRemoval : public DelayedRemoval
{
    TAVIX_MANAGED_CLASS(CountingRemoval, DelayedRemoval)

    void Play() override
    {
        ++plays;
        DelayedRemoval::Play();
    }

    TAVIX_MANAGED_MEMBERS(COUNTING_REMOVAL_MEMBERS)
};

#define COUNTING_POPUP_TRIGGER_MEMBERS(X)                                                          \
    X(Field, int32_t, opened, kScriptingFieldPublic)                                               \
    X(Method, Open)

// Counts the openings and does not call the base, so the scheduling can be tested without any
// screen to load.
class CountingPopupTrigger : public PopupTrigger
{
    TAVIX_MANAGED_CLASS(CountingPopupTrigger, PopupTrigger)

    void Open() override { ++opened; }

    TAVIX_MANAGED_MEMBERS(COUNTING_POPUP_TRIGGER_MEMBERS)
};

#define ANNOUNCEMENT_LOG_MEMBERS(X)                                                                \
    X(Field, SceneAnnouncer*, last, kScriptingFieldPublic)                                         \
    X(Field, int32_t, count, kScriptingFieldPublic)

// Remembers the last announcer and how often it was told. The count is needed to notice a second
// raise by the same announcer.
class AnnouncementLog : public System::Object
{
    TAVIX_MANAGED_CLASS(AnnouncementLog, System::Object)

    void Heard(SceneAnnouncer* announcer) { last = announcer, ++count; }

    TAVIX_MANAGED_MEMBERS(ANNOUNCEMENT_LOG_MEMBERS)
};

// Handlers in the static events would outlive their test and be called on objects of a scene that
// is gone, so both events are cleared at either end.
class SceneBehaviourTest : public LevelScene
{
protected:
    void SetUp() override
    {
        LevelScene::SetUp();
        SceneAnnouncer::Announced = nullptr;
        SceneTransitionManager::TransitionFinished = nullptr;
    }
    void TearDown() override
    {
        SceneAnnouncer::Announced = nullptr;
        SceneTransitionManager::TransitionFinished = nullptr;
        LevelScene::TearDown();
    }
    // Counts the log lines equal to the given text as a whole; a line that merely contains it does
    // not count.
    static int Count(const std::string& line)
    {
        int n = 0;
        for (const std::string& logged : LogLines())
            n += logged == line;
        return n;
    }
};

TEST_F(SceneBehaviourTest, TheBroadcasterTellsEveryLiveReceiverInOrder)
{
    auto* broadcaster = AddNew<ValueBroadcaster>("Broadcaster");
    auto* first = AddNew<RecordingReceiver>("First");
    auto* gone = AddNew<RecordingReceiver>("Gone");
    auto* second = AddNew<RecordingReceiver>("Second");
    broadcaster->receivers = New<System::Collections::Generic::List<ValueReceiver*>>();
    broadcaster->receivers->Add(first);
    broadcaster->receivers->Add(nullptr);
    broadcaster->receivers->Add(gone);
    broadcaster->receivers->Add(second);
    broadcaster->receivers->Add(first);
    // Destroyed only after it was added, so the list holds a reference to a dead object as well as
    // a plain null. Both must be skipped without stopping the receivers after them.
    TavixEngine::Object::DestroyImmediate(gone->get_gameObject());

    broadcaster->Broadcast(7);
    broadcaster->Broadcast(-1);

    // The first receiver is listed twice and so hears each value twice: 7, 7, then -1, -1.
    // Duplicates are not filtered, and -1 is passed on like any other value.
    EXPECT_EQ(first->Heard(), (std::vector<int32_t>{7, 7, -1, -1}));
    EXPECT_EQ(second->Heard(), (std::vector<int32_t>{7, -1}));
}

TEST_F(SceneBehaviourTest, TheAnnouncerRaisesAnnouncedAndLogsOnlyWhileItHasHandlers)
{
    auto* silent = AddNew<SceneAnnouncer>("Silent");
    // This also uses up the silent announcer's start, so the next frame adds only the start of the
    // second one and the count is 1.
    Frame();  // started without handlers
    EXPECT_EQ(Count("Announced: Silent"), 0);

    auto* log = New<AnnouncementLog>();
    SceneAnnouncer::add_Announced(SceneAnnouncerHandler::Bind<&AnnouncementLog::Heard>(log));
    auto* announcer = AddNew<SceneAnnouncer>("Chest");
    Frame();
    EXPECT_EQ(log->count, 1);
    EXPECT_EQ(log->last, announcer);
    EXPECT_EQ(Count("Announced: Chest"), 1);

    // The handler is bound anew here, so removal has to match it by object and method.
    SceneAnnouncer::remove_Announced(SceneAnnouncerHandler::Bind<&AnnouncementLog::Heard>(log));
    // With the last handler gone, a direct call must cope with a null event.
    silent->Announce();
    EXPECT_EQ(log->count, 1);
    EXPECT_EQ(SceneAnnouncer::Announced, nullptr);
}

TEST_F(SceneBehaviourTest, ADelayedRemovalPlaysAtOnceAndAtItsDelayThenRemovesItsTargetOnce)
{
    TavixEngine::GameObject* target = Managed(NewGameObject("Target"));
    // Inactive until the delay, target and trigger are set, because the start reads them.
    GameObject& host = NewGameObject("Removal", false);
    auto* removal = Add<CountingRemoval>(host);
    EXPECT_FLOAT_EQ(removal->removalDelay, -1.0f);
    removal->removalDelay = 2.0f;
    removal->removalTarget = target;
    removal->removalTrigger = Str("Go");
    Managed(host)->SetActive(true);

    Frame(0.02);  // Start
    EXPECT_EQ(removal->plays, 1);
    // With the starting frame this makes 91 steps of 0.02 s, or 1.82 s: still short of the delay
    // of 2 s, so there is one play and the target lives.
    for (int i = 0; i < 90; ++i)
        Frame(0.02);  // 1.82 s
    EXPECT_EQ(removal->plays, 1);
    EXPECT_TRUE(target->get_activeSelf());
    // Twelve more steps make 103, or 2.06 s, which passes the delay with a margin for rounding.
    for (int i = 0; i < 12; ++i)
        Frame(0.02);  // past 2 s
    EXPECT_EQ(removal->plays, 2);
    EXPECT_FALSE(Live(target));
    // The field is cleared to a real null, not left pointing to the destroyed target.
    EXPECT_EQ(removal->removalTarget, nullptr);

    // After the removal a further Finish does nothing, so the count stays at 2.
    removal->Finish();
    EXPECT_EQ(removal->plays, 2);
}

TEST_F(SceneBehaviourTest, ARemovalStarterFinishesTheRemovalBelowIt)
{
    TavixEngine::GameObject* target = Managed(NewGameObject("Target"));
    auto* starter = AddNew<RemovalStarter>("Starter");
    GameObject& child = NewGameObject("Child");
    // The starter is given no reference to the removal; it has to find it among its children.
    Managed(child)->get_transform()->set_parent(starter->get_transform());
    auto* removal = Add<CountingRemoval>(child);
    removal->removalTarget = target;

    // The click comes before the frame in which the removal starts. The delay keeps its default,
    // so the target goes because of the click and not because of a timer.
    starter->OnMouseDown();
    Frame();
    EXPECT_FALSE(Live(target));
    EXPECT_EQ(removal->plays, 2);  // its start, and the finish
}

TEST_F(SceneBehaviourTest, APopupTriggerOpensItsDelayAfterEachSceneChangeWhileEnabled)
{
    auto* trigger = AddNew<CountingPopupTrigger>("Popup");
    EXPECT_EQ(trigger->popupScreenIndex, 68);
    EXPECT_FLOAT_EQ(trigger->autoCloseSeconds, -1.0f);
    EXPECT_FLOAT_EQ(trigger->get_CloseDelay(), 0.6f);
    // Adding the enabled trigger is enough to subscribe it to the event.
    ASSERT_NE(SceneTransitionManager::TransitionFinished, nullptr);

    SceneTransitionManager::TransitionFinished->Invoke(2);
    Frame(0.05);
    EXPECT_EQ(trigger->opened, 0);
    // One step of 0.05 s was too early; these five bring the time to 0.30 s, by which the popup
    // must have opened exactly once.
    for (int i = 0; i < 5; ++i)
        Frame(0.05);
    EXPECT_EQ(trigger->opened, 1);

    trigger->set_enabled(false);
    // Disabling takes the handler off, so later scene changes cannot reach the trigger.
    EXPECT_EQ(SceneTransitionManager::TransitionFinished, nullptr);
}

TEST_F(SceneBehaviourTest, APopupTriggerWhoseKindHasNoScreenOpensNone)
{
    auto* trigger = AddNew<PopupTrigger>("Popup");
    Frame();
    // The expected error is announced before the call that logs it. Kind 68 is the trigger's
    // default, and no resource is registered for it here.
    TestLog::ExpectError("No screen prefab for kind 68 at Screens/Screen68");
    trigger->Open();
    EXPECT_EQ(trigger->openedScreen, nullptr);
    EXPECT_EQ(Count("PopupTrigger: no screen of kind 68"), 1);
}

TEST_F(SceneBehaviourTest, TheProgressTriggerSetsItsAutoCloseAboveMinusTwoAndBelowTheUnlockedLevel)
{
    SetResults({{1, 3}, {2, 1}});  // level 3 unlocked
    // The bound is strict: -2 leaves the default of -1 in place, while -1.5 is taken over. The
    // level test is strict too: with level 3 unlocked, level 2 gets the 3 seconds and level 3
    // keeps -1.
    struct Case
    {
        float progressAutoClose;
        int32_t level;  // 0: ApplyAutoClose
        float expected;
    } const cases[] = {
        {-2.0f, 0, -1.0f}, {3.0f, 0, 3.0f}, {-1.5f, 0, -1.5f}, {3.0f, 2, 3.0f}, {3.0f, 3, -1.0f},
    };
    for (const Case& c : cases)
    {
        // A new trigger for each row, since the rows that change nothing expect the untouched
        // default.
        auto* trigger = AddNew<ProgressPopupTrigger>("Progress");
        EXPECT_FLOAT_EQ(trigger->progressAutoClose, -2.0f);
        trigger->progressAutoClose = c.progressAutoClose;
        if (c.level == 0)
            trigger->ApplyAutoClose();
        else
            trigger->ApplyAutoCloseBelow(c.level);
        EXPECT_FLOAT_EQ(trigger->autoCloseSeconds, c.expected)
            << c.progressAutoClose << " at " << c.level;
    }
}

// Fixture for the level conditions. The conditions read the selected button and the flag from the
// map controller and the current level from the progress, so the helpers set those directly.
class LevelConditionTest : public SceneBehaviourTest
{
protected:
    void SetUp() override
    {
        SceneBehaviourTest::SetUp();
        // The table is loaded before the controller is asked for, because the controller looks up
        // levels as it starts and logs errors without a table. Ten levels make 10 the last one, on
        // which the cases below rely.
        CatalogWith(NewTable({{1, {10}}}))->EnsureLoaded();  // ten levels
        map = LevelMapController::get_Instance();
    }
    LevelMapNode* Button(int32_t level)
    {
        auto* button = AddNew<LevelMapNode>("Button");
        button->LevelNumber = level;
        return button;
    }
    // Writes the level straight into the record after clearing the results, so no levels need to
    // be played to reach it.
    void SetCurrentLevel(int32_t level)
    {
        SetResults({});
        ProgressManager::get_Instance()->Record->HighestLevel = level;
    }
    // Builds a condition on an inactive object, so that it does not refresh until a test asks.
    // Each call replaces the on and off objects, so Shown speaks of the latest condition only.
    LevelConditionObjects* Condition(std::initializer_list<int32_t> levels)
    {
        GameObject& host = NewGameObject("Condition", false);
        auto* condition = Add<LevelConditionObjects>(host);
        condition->conditionLevels = New<System::Collections::Generic::List<int32_t>>();
        for (int32_t level : levels)
            condition->conditionLevels->Add(level);
        on = Managed(NewGameObject("On"));
        off = Managed(NewGameObject("Off"));
        condition->onObjects = New<System::Collections::Generic::List<TavixEngine::GameObject*>>();
        condition->offObjects = New<System::Collections::Generic::List<TavixEngine::GameObject*>>();
        condition->onObjects->Add(on);
        // A null entry that the refresh has to pass over.
        condition->onObjects->Add(nullptr);
        condition->offObjects->Add(off);
        return condition;
    }
    // "on", "off", or "?" when the two objects disagree.
    std::string Shown() const
    {
        // Both objects start active, so a refresh that touched neither shows up as "?".
        if (on->get_activeSelf() && !off->get_activeSelf())
            return "on";
        if (!on->get_activeSelf() && off->get_activeSelf())
            return "off";
        return "?";
    }

    LevelMapController* map = nullptr;
    TavixEngine::GameObject* on = nullptr;
    TavixEngine::GameObject* off = nullptr;
};

TEST_F(LevelConditionTest, AConditionShowsOnOnlyForAListedSelectedLevelWithTheFlagBeforeTheLast)
{
    // Only level 5 is listed, and 10 is the last level: a current level of 9 still shows "on", 10
    // does not. With no button selected the result is "off" even though the current level is 5. A
    // forced level of 0 or more takes the place of the button's, so 7 forced to 5 counts as
    // listed.
    struct Case
    {
        const char* name;
        int32_t button;  // 0: none selected
        bool flag;
        int32_t current;
        int32_t forced;
        const char* shown;
    } const cases[] = {
        {"listed, selected, flagged", 5, true, 4, -1, "on"},
        {"not listed", 6, true, 4, -1, "off"},
        {"no button: the current level, but nothing selected", 0, true, 5, -1, "off"},
        {"flag clear", 5, false, 4, -1, "off"},
        {"on the last level", 5, true, 10, -1, "off"},
        {"one before the last", 5, true, 9, -1, "on"},
        {"forced onto a listed level", 7, true, 4, 5, "on"},
    };
    for (const Case& c : cases)
    {
        SetCurrentLevel(c.current);
        map->SelectedButton = c.button != 0 ? Button(c.button) : nullptr;
        LevelConditionObjects* condition = Condition({5});
        condition->forcedLevel = c.forced;
        // The error count runs on through the cases, so each case is measured by its difference.
        const int errorsBefore = ErrorLines();
        // A forced level is reported by three error lines in this order, and the count below
        // allows no more.
        if (c.forced >= 0)
        {
            TestLog::ExpectError("LevelCondition: the level is forced");
            TestLog::ExpectError("LevelCondition: forced level " + std::to_string(c.forced));
            TestLog::ExpectError("LevelCondition: the level is forced");
        }
        condition->Refresh(c.flag);
        EXPECT_EQ(Shown(), c.shown) << c.name;
        EXPECT_EQ(ErrorLines() - errorsBefore, c.forced >= 0 ? 3 : 0) << c.name;
    }
}

TEST_F(LevelConditionTest, TheRangeFillsItsLevelsAfterTheFirstRefresh)
{
    struct Case
    {
        int32_t first, last;
        std::vector<int32_t> levels;
    } const cases[] = {{3, 6, {3, 4, 5, 6}}, {6, 3, {}}, {4, 4, {4}}};
    // The range includes both ends, so 4..4 gives one level, and a reversed range such as 6..3
    // gives none.
    for (const Case& c : cases)
    {
        SetCurrentLevel(1);
        map->SelectedButton = Button(4);
        // The start and RefreshFromMap take the flag from the map, not from an argument.
        map->ConditionFlag = true;
        LevelConditionObjects* condition = Condition({});
        condition->useLevelRange = true;
        condition->rangeFirst = c.first;
        condition->rangeLast = c.last;
        condition->get_gameObject()->SetActive(true);
        Frame();  // Start: refreshed on the empty list, then filled
        // Level 4 is in two of the ranges, yet the first refresh shows "off" each time, because
        // the list was still empty then.
        EXPECT_EQ(Shown(), "off") << c.first << ".." << c.last;
        std::vector<int32_t> levels;
        for (int32_t i = 0; i < condition->conditionLevels->get_Count(); ++i)
            levels.push_back(condition->conditionLevels->get_Item(i));
        EXPECT_EQ(levels, c.levels) << c.first << ".." << c.last;
        condition->RefreshFromMap();
        EXPECT_EQ(Shown(), c.levels.empty() ? "off" : "on") << c.first << ".." << c.last;
    }
}

TEST_F(LevelConditionTest, TheAlternatesReplaceTheListsForGoodBelowTheUnlockedLevel)
{
    SetResults({{1, 3}, {2, 3}, {3, 3}});  // level 4 unlocked
    ProgressManager::get_Instance()->Record->HighestLevel = 4;
    GameObject& host = NewGameObject("Alt", false);
    auto* condition = Add<LevelConditionObjectsAlt>(host);
    condition->conditionLevels = New<System::Collections::Generic::List<int32_t>>();
    condition->conditionLevels->Add(2);
    condition->conditionLevels->Add(5);
    // Makes a list with one new object. The list pointers are kept, so the test can tell a swapped
    // list from one with changed contents.
    auto list = [this](const char* name)
    {
        auto* objects = New<System::Collections::Generic::List<TavixEngine::GameObject*>>();
        objects->Add(Managed(NewGameObject(name)));
        return objects;
    };
    auto* onList = list("On");
    auto* altOn = list("AltOn");
    condition->onObjects = onList;
    condition->offObjects = list("Off");
    condition->altOnObjects = altOn;
    condition->altOffObjects = list("AltOff");
    condition->useAlternates = true;

    map->SelectedButton = Button(5);  // not below the unlocked level: the lists stay
    condition->Refresh(true);
    EXPECT_EQ(condition->onObjects, onList);
    EXPECT_TRUE(onList->get_Item(0)->get_activeSelf());

    // Level 2 is listed and lies below the unlocked level 4, so the refresh first puts the
    // alternate lists in place and then switches their objects.
    map->SelectedButton = Button(2);
    condition->Refresh(true);
    EXPECT_EQ(condition->onObjects, altOn);
    EXPECT_TRUE(altOn->get_Item(0)->get_activeSelf());

    // Level 5 alone would not cause the swap, but the replaced lists are not restored, so a
    // condition keeps its alternates once it has taken them.
    map->SelectedButton = Button(5);
    condition->Refresh(true);
    EXPECT_EQ(condition->onObjects, altOn);  // not swapped back
}

TEST_F(SceneBehaviourTest, TheMapObjectHiderSwitchesTheMapRootOff)
{
    // Inactive until the root component is added, so that activation runs with the component in
    // place.
    GameObject& root = NewGameObject("MapRoot", false);
    Add<LevelMapRoot>(root);
    Managed(root)->SetActive(true);
    TestLog::ExpectError("LevelMapRoot: playing the group's music");  // the map has no music here
    // The map controller that the music asks for starts without a level
    // table: its load and its two lookups of a group by level each try it.
    for (int i = 0; i < 3; ++i)
        TestLog::ExpectError(std::string(kLevelTableMissingError) + kLevelTableFolder + "/" +
                             kLevelTableAssetName);
    // The hider gets no reference to the root and has to find it itself, when it starts in the
    // next frame.
    AddNew<MapObjectHider>("Hider");
    Frame();
    EXPECT_FALSE(Managed(root)->get_activeSelf());
}

TEST_F(SceneBehaviourTest, TheStoredInventoryCountsAndSpendsThePlayersItems)
{
    ProgressManager* progress = ProgressManager::get_Instance();
    progress->GetSaveRecord();
    progress->SetItemCount(Str("Area"), 2, true);
    GameObject& host = NewGameObject("Inventory", false);
    auto* inventory = Add<StoredPowerUpInventory>(host);
    // The stored count comes from the player's progress, so it is right even before the inventory
    // has items or counts.
    EXPECT_EQ(inventory->GetStoredCount(Str("Area")), 2);

    auto* item = AddNew<PowerUp>("AreaItem");
    item->Id = Str("Area");
    inventory->Items = New<System::Collections::Generic::List<PowerUp*>>();
    inventory->Items->Add(item);
    // The counts are built from the items, so the list has to be filled first.
    inventory->BuildCounts();
    inventory->OnItemConsumed(item);
    EXPECT_EQ(progress->GetItemCount(Str("Area")), 1);
    inventory->OnItemConsumed(item);
    // The third use finds nothing left: the stored count goes 2, 1, 0 and then stays at 0 instead
    // of turning negative.
    inventory->OnItemConsumed(item);
    EXPECT_EQ(progress->GetItemCount(Str("Area")), 0);

    auto* copy = AddNew<StoredPowerUpInventory>("Copy");
    copy->CopyFrom(inventory);
    // The copy shares the same list and counts rather than duplicating them, so a change made
    // through one inventory shows in the other.
    EXPECT_EQ(copy->Items, inventory->Items);
    EXPECT_EQ(copy->Counts, inventory->Counts);
}
}  // namespace DataTests

using namespace DataTests;

// The registrations stand outside the namespace and repeat each member macro, so a class and its
// registered members cannot drift apart.
TAVIX_MANAGED_CLASS_REGISTRATION(RecordingReceiver, "Game.Data.Tests", "Game.Puzzle.Tests",
                                 "RecordingReceiver", RECORDING_RECEIVER_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(CountingRemoval, "Game.Data.Tests", "Game.Puzzle.Tests",
                                 "CountingRemoval", COUNTING_REMOVAL_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(CountingPopupTrigger, "Game.Data.Tests", "Game.Puzzle.Tests",
                                 "CountingPopupTrigger", COUNTING_POPUP_TRIGGER_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(AnnouncementLog, "Game.Data.Tests", "Game.Puzzle.Tests",
                                 "AnnouncementLog", ANNOUNCEMENT_LOG_MEMBERS);
