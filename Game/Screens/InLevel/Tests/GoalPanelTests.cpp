// The level goal panels in the in-level display's scene: the slots shown for
// each goal count, the views made by goal kind (a kind without a prefab
// leaves its slot empty), the score, tile and goal signals passed to the
// views, a repeated catalogue kind, the preview of a level's goal
// descriptors and the compact panel's timed marker.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Board/Goals/GoalKinds.h"
#include "Game/Screens/InLevel/GoalCounters.h"
#include "Game/Screens/InLevel/GoalPanels.h"
#include "Game/Screens/InLevel/Tests/HudScene.h"
#include "Game/Screens/Widgets/AssetGroupCache.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace DataTests
{
// Lays out goal panels over rows of named slots and checks which slots show, which views are made
// and what reaches them. A test puts its goals in the swap controller, or descriptors in a level,
// gives the panel its rows and prefabs, and then runs a frame in which the panel builds itself.
// Views come from the catalogue entry for the goal's kind and sit under the slots. Recording views
// keep the last goal handed to them, so that signals raised later can be followed to the view they
// reached.
#define RECORDING_WATCHER_MEMBERS(X)                                                               \
    X(Field, int32_t, updates, kScriptingFieldPublic)                                              \
    X(Field, LevelGoal*, lastGoal, kScriptingFieldPublic)                                          \
    X(Field, bool, lastAnimate, kScriptingFieldPublic)

// A goal view that keeps the last refresh it was given.
class RecordingWatcher : public Game::Screens::GoalWatcher
{
    TAVIX_MANAGED_CLASS(RecordingWatcher, Game::Screens::GoalWatcher)

    void UpdateView(LevelGoal* goal, bool animate) override
    {
        // The running count lets a test prove that a signal did not arrive, which the last goal
        // alone cannot show.
        ++updates;
        lastGoal = goal;
        lastAnimate = animate;
    }

    TAVIX_MANAGED_MEMBERS(RECORDING_WATCHER_MEMBERS)
};
}  // namespace DataTests

// Stands at global scope with a qualified name, which is why the namespace is closed before it and
// opened again after it.
TAVIX_MANAGED_CLASS_REGISTRATION(DataTests::RecordingWatcher, "Game.Screens.Tests", "DataTests",
                                 "RecordingWatcher", RECORDING_WATCHER_MEMBERS);

namespace DataTests
{
namespace
{
using namespace Game::Screens;
using TavixEngine::Transform;

class GoalPanelTest : public HudScene
{
protected:
    // A row of two slots under the panel.
    Transform* NewRow(const char* name, int32_t slots = 2)
    {
        Transform* row = Managed(NewGameObject(name))->get_transform();
        // Names count from 1 and children from 0, so GetChild(1) of "Row 1" is "Row 1 slot 2". The
        // expected slot lists are built on these names.
        for (int32_t i = 0; i < slots; ++i)
            NewChild(row, (std::string(name) + " slot " + std::to_string(i + 1)).c_str());
        return row;
    }
    // A view prefab of the kind (named after it) in the panel's catalogue.
    void AddEntry(GoalViewCatalog* catalog, int32_t at, GoalViewKind kind, const char* name)
    {
        // Writes straight into the array's data, so the index must be below the size given to
        // NewCatalog.
        auto* entry = catalog->Entries->Data()[at] = New<GoalViewEntry>();
        entry->Kind = kind;
        entry->Prefab = AddScripted<RecordingWatcher>(NewGameObject(name, false));
    }
    GoalViewCatalog* NewCatalog(int32_t entries)
    {
        auto* catalog = NewAsset<GoalViewCatalog>();
        // Only the size is set here; each place still needs an AddEntry call before the panel
        // starts.
        catalog->Entries = System::ArrayOf<GoalViewEntry*>::New(entries);
        return catalog;
    }
    // A panel of two rows whose catalogue has a view for piece goals.
    LevelGoalPanel* NewPanel()
    {
        auto* panel = AddNew<LevelGoalPanel>("Panel");
        panel->FirstRow = NewRow("Row 1");
        panel->SecondRow = NewRow("Row 2");
        panel->ViewCatalog = NewCatalog(1);
        // The one entry is for Kind3, so goals of other kinds find no prefab unless a test
        // replaces the catalogue.
        AddEntry(panel->ViewCatalog, 0, GoalViewKind::Kind3, "PieceView");
        return panel;
    }
    static std::string SlotNames(LevelGoalPanel* panel)
    {
        std::string names;
        // A panel that was never laid out has no slot list; it reads as an empty string, the same
        // as an empty list.
        for (int32_t i = 0; panel->Slots != nullptr && i < panel->Slots->get_Count(); ++i)
            names += (names.empty() ? "" : ", ") + Utf8(panel->Slots->get_Item(i)->get_name());
        return names;
    }
    static bool Shown(Transform* transform)
    {
        // The object's own flag, whatever its parents are; used for rows and for single slots.
        return transform->get_gameObject()->get_activeSelf();
    }
    static bool Visible(Transform* transform)
    {
        // Also needs active parents, so a slot in a hidden row counts as not visible whatever its
        // own flag says.
        return transform->get_gameObject()->get_activeInHierarchy();
    }
    static RecordingWatcher* View(LevelGoalPanel* panel, int32_t i)
    {
        // The cast is unchecked and holds only while the catalogue's prefabs are
        // RecordingWatchers.
        return static_cast<RecordingWatcher*>(panel->Views->get_Item(i));
    }
};

TEST_F(GoalPanelTest, TheGoalCountShowsItsSlotsRowByRow)
{
    // The flags are, in order, the first row, its second slot, the second row and its second slot.
    struct Case
    {
        int32_t goals;
        const char* slots;
        bool firstRow, firstSecond, secondRow, secondSecond;
    };
    // Two rows of two hold four goals at most. A fifth does not fill the first four slots but
    // hides both rows.
    const Case cases[] = {
        {1, "Row 1 slot 1", true, false, false, false},
        {2, "Row 1 slot 1, Row 1 slot 2", true, true, false, false},
        {3, "Row 1 slot 1, Row 1 slot 2, Row 2 slot 1", true, true, true, false},
        {4, "Row 1 slot 1, Row 1 slot 2, Row 2 slot 1, Row 2 slot 2", true, true, true, true},
        {5, "", false, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.goals);
        std::vector<LevelGoal*> goals;
        for (int32_t i = 0; i < c.goals; ++i)
            goals.push_back(NewPieceGoal(i));
        auto* list = AddNew<LevelGoalList>("Goals");
        // The list is built here and kept, because the panel must hold this very object and not a
        // copy.
        auto* entries = New<LevelGoalList::GoalList>();
        for (LevelGoal* goal : goals)
            entries->Add(goal);
        list->set_Goals(entries);
        swaps->Goal = list;
        LevelGoalPanel* panel = NewPanel();
        // The panel lays itself out in this frame, so the goal and the catalogue have to be in
        // place before it.
        Frame();
        EXPECT_EQ(SlotNames(panel), c.slots);
        EXPECT_EQ(Shown(panel->FirstRow), c.firstRow);
        EXPECT_EQ(Visible(panel->FirstRow->GetChild(1)), c.firstSecond);
        EXPECT_EQ(Shown(panel->SecondRow), c.secondRow);
        EXPECT_EQ(Visible(panel->SecondRow->GetChild(1)), c.secondSecond);
        // The goal list's own list, each goal's view in its slot.
        EXPECT_EQ(panel->Goals, entries);
        // With five goals the panel may have no view list at all, which counts as no views.
        const int32_t made = panel->Views != nullptr ? panel->Views->get_Count() : 0;
        ASSERT_EQ(made, c.goals <= 4 ? c.goals : 0);
        for (int32_t i = 0; i < made; ++i)
        {
            EXPECT_EQ(panel->Views->get_Item(i)->get_Goal(), goals[i]);
            EXPECT_EQ(panel->Views->get_Item(i)->get_transform()->get_parent(),
                      panel->Slots->get_Item(i)->get_transform());
        }
        // Switched off so that this case's panel takes no part in the next one.
        panel->get_gameObject()->SetActive(false);
    }
}

TEST_F(GoalPanelTest, SignalsReachEachViewWithTheGoalOfItsIndex)
{
    PieceGoal* first = NewPieceGoal(1);
    // A value goal is Kind5, which the panel's catalogue lacks. Placed in the middle, it makes
    // view and goal indices part: view 1 belongs to goal 2.
    auto* unshown = AddNew<ValueGoal>("Value");
    PieceGoal* third = NewPieceGoal(3);
    swaps->Goal = NewGoalList({first, unshown, third});
    LevelGoalPanel* panel = NewPanel();
    Frame();
    // The value goal has no view: its slot stays empty and the third goal's
    // view is the second.
    ASSERT_EQ(panel->Views->get_Count(), 2);
    EXPECT_EQ(panel->Slots->get_Item(1)->get_transform()->get_childCount(), 0);
    EXPECT_EQ(View(panel, 1)->get_transform()->get_parent(),
              panel->Slots->get_Item(2)->get_transform());
    EXPECT_EQ(View(panel, 1)->get_Goal(), third);

    // Both signals make the panel refresh its views by index, so one set of checks serves for
    // both.
    for (bool score : {true, false})
    {
        SCOPED_TRACE(score ? "score" : "tile signal");
        if (score)
            SceneControllerBase::ValueChanged->Invoke(120.0f);
        else
            SceneControllerBase::TileSignal->Invoke(nullptr);
        EXPECT_EQ(View(panel, 0)->lastGoal, first);
        // The refresh hands view i goal i, which is not this view's.
        EXPECT_EQ(View(panel, 1)->lastGoal, unshown);
        EXPECT_FALSE(View(panel, 1)->lastAnimate);
    }
    // A goal's change reaches the view of that goal alone.
    const int32_t firstUpdates = View(panel, 0)->updates;
    // Raised on the goal itself, so the view now gets its own goal again, with the animate flag
    // passed on.
    third->RaiseChanged(true);
    EXPECT_EQ(View(panel, 1)->lastGoal, third);
    EXPECT_TRUE(View(panel, 1)->lastAnimate);
    EXPECT_EQ(View(panel, 0)->updates, firstUpdates);
}

TEST_F(GoalPanelTest, APanelStartedBeforeTheLevelsGoalLaysItOutWhenEnabledAgain)
{
    // Cleared before the panel's first frame, so its start finds no goal to lay out.
    swaps->Goal = nullptr;
    LevelGoalPanel* panel = NewPanel();
    Frame();
    EXPECT_EQ(panel->Views, nullptr);
    // Enabled again with the goal still missing: nothing yet.
    panel->get_gameObject()->SetActive(false);
    panel->get_gameObject()->SetActive(true);
    EXPECT_EQ(panel->Views, nullptr);

    PieceGoal* goal = NewPieceGoal(1);
    swaps->Goal = goal;
    // Switching off and on is what makes the panel look for the goal again; setting the goal alone
    // is not enough to rely on here.
    panel->get_gameObject()->SetActive(false);
    panel->get_gameObject()->SetActive(true);
    ASSERT_NE(panel->Views, nullptr);
    ASSERT_EQ(panel->Views->get_Count(), 1);
    EXPECT_EQ(View(panel, 0)->get_Goal(), goal);
    EXPECT_EQ(SlotNames(panel), "Row 1 slot 1");
    // Laid out once: later enables keep the view.
    RecordingWatcher* view = View(panel, 0);
    // A different goal is offered, to show that an enable after the layout does not rebuild it.
    swaps->Goal = NewPieceGoal(2);
    panel->get_gameObject()->SetActive(false);
    panel->get_gameObject()->SetActive(true);
    Frame();
    EXPECT_EQ(panel->Views->get_Count(), 1);
    EXPECT_EQ(View(panel, 0), view);
    EXPECT_EQ(view->get_Goal(), goal);
}

TEST_F(GoalPanelTest, ARepeatedCatalogueKindKeepsTheFirstEntry)
{
    swaps->Goal = NewPieceGoal(1);
    LevelGoalPanel* panel = NewPanel();
    // Replaces the catalogue from NewPanel while the panel has not started, as its entries are
    // read in the first frame.
    panel->ViewCatalog = NewCatalog(3);
    AddEntry(panel->ViewCatalog, 0, GoalViewKind::Kind3, "First");
    AddEntry(panel->ViewCatalog, 1, GoalViewKind::Kind3, "Second");
    AddEntry(panel->ViewCatalog, 2, GoalViewKind::Kind5, "Value");
    // The message ends in the number of the repeated kind, here 3.
    TestLog::ExpectWarning(std::string(kDuplicateGoalViewWarning) + "3");
    Frame();
    // Three entries give two kinds, Kind3 and Kind5.
    EXPECT_EQ(panel->ViewsByKind->get_Count(), 2);
    ASSERT_EQ(panel->Views->get_Count(), 1);
    // The view is a copy of the prefab from the first entry, which its name shows.
    EXPECT_EQ(Utf8(panel->Views->get_Item(0)->get_gameObject()->get_name()), "First(Clone)");
}

TEST_F(GoalPanelTest, GoalClassesGiveTheirViewKinds)
{
    struct Case
    {
        LevelGoal* goal;
        GoalViewKind kind;
    };
    // Subclasses matter here: a state set goal shares Kind3 with a plain piece goal, while an
    // empty goal list and a null goal both give None.
    const Case cases[] = {
        {AddNew<LayerRemovalGoal>("Layers"), GoalViewKind::Kind6},
        {AddNew<OverlayCountGoal>("Overlays"), GoalViewKind::Kind7},
        {AddNew<CollectGoal>("Collect"), GoalViewKind::Kind2},
        {NewPieceGoal(2), GoalViewKind::Kind3},
        {AddNew<StateSetPieceGoal>("States"), GoalViewKind::Kind3},
        {AddNew<TileCountdownGoal>("Countdown"), GoalViewKind::Kind4},
        {AddNew<ValueGoal>("Value"), GoalViewKind::Kind5},
        {AddNew<TemplatePieceGoalAll>("Template"), GoalViewKind::Kind10},
        {NewGoalList({}), GoalViewKind::None},
        {nullptr, GoalViewKind::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LevelGoalPanel::KindOf(c.goal), c.kind)
            << (c.goal != nullptr ? Utf8(c.goal->get_name()) : "none");
}

TEST_F(GoalPanelTest, WithoutALevelThePanelWarnsAndStaysEmpty)
{
    // Must be cleared before the frame, since the panel looks for the level when it starts.
    SwapController::Current = nullptr;
    LevelGoalPanel* panel = NewPanel();
    TestLog::ExpectWarning(kGoalPanelNoLevelWarning);
    Frame();
    EXPECT_EQ(panel->Views, nullptr);
    EXPECT_EQ(panel->Slots, nullptr);
}

TEST_F(GoalPanelTest, ThePreviewShowsTheLevelsDescriptorsBeforePlay)
{
    auto* descriptors = New<GoalDescriptorList>();
    // Three different counts, so a label filled from the wrong descriptor would show.
    for (int32_t count : {12, 7, 30})
    {
        auto* descriptor = New<LevelGoalDescriptor>();
        descriptor->assetGroup = int32_t(AssetGroup::Board);
        descriptor->spriteName = Str("Red");
        descriptor->count = count;
        descriptors->Add(descriptor);
    }
    Level(2)->levelDisplayItems = descriptors;
    GameObject& item = NewGameObject("Preview", false);
    auto* prefab = AddScripted<GoalPreviewItem>(item);
    // The label is on the prefab's own object, so each copy brings its own label.
    prefab->CountLabel = AddScripted<TavixEngine::UI::Text>(item);
    auto* panel = AddNew<LevelGoalPreviewPanel>("Preview panel");
    // The level number is -1 until it is set, so no real level is chosen by default.
    EXPECT_EQ(panel->LevelNumber, -1);
    panel->FirstRow = NewRow("Row 1");
    panel->SecondRow = NewRow("Row 2");
    panel->PreviewPrefab = prefab;
    panel->LevelNumber = 2;
    Frame();
    EXPECT_EQ(SlotNames(panel), "Row 1 slot 1, Row 1 slot 2, Row 2 slot 1");
    for (int32_t i = 0; i < 3; ++i)
    {
        Transform* slot = panel->Slots->get_Item(i)->get_transform();
        ASSERT_EQ(slot->get_childCount(), 1);
        auto* shown = slot->GetChild(0)->GetComponent<GoalPreviewItem>();
        EXPECT_EQ(shown->Descriptor, descriptors->get_Item(i));
        // The prefab was made inactive, so its copy is switched on before the label is read.
        shown->get_gameObject()->SetActive(true);
        EXPECT_EQ(TextOf(shown->CountLabel), std::to_string(descriptors->get_Item(i)->count));
    }
    // A level without a definition shows nothing.
    auto* none = AddNew<LevelGoalPreviewPanel>("No level");
    none->FirstRow = NewRow("Row A");
    // No definition exists for level 40, so the slot list is never made.
    none->LevelNumber = 40;
    Frame();
    EXPECT_EQ(none->Slots, nullptr);
}

// Once the sprite cache is gone (the game quitting) an item still shows its
// count and its icon keeps the sprite it has.
TEST_F(GoalPanelTest, WithoutTheSpriteCacheAPreviewItemShowsItsCountOnly)
{
    GameObject& object = NewGameObject("Item");
    auto* item = AddScripted<GoalPreviewItem>(object);
    item->Icon = AddScripted<TavixEngine::UI::Image>(object);
    item->CountLabel = AddScripted<TavixEngine::UI::Text>(NewGameObject("Count"));
    item->Descriptor = New<LevelGoalDescriptor>();
    item->Descriptor->assetGroup = int32_t(AssetGroup::Board);
    item->Descriptor->spriteName = Str("Red");
    item->Descriptor->count = 9;
    // Destroyed at once, so that Show meets a singleton that is gone and gives the quit warning.
    TavixEngine::Object::DestroyImmediate(AssetGroupCache::get_Instance()->get_gameObject());
    TestLog::ExpectWarning(std::string(Game::Board::kSingletonQuitWarningHead) +
                           "Game.Screens.AssetGroupCache" + Game::Board::kSingletonQuitWarningTail);
    item->Show();
    EXPECT_EQ(TextOf(item->CountLabel), "9");
    // With no cache there is no sprite to look up, so the icon's override stays unset.
    EXPECT_EQ(item->Icon->get_overrideSprite(), nullptr);
    // These statics outlive the test; left as they are, later tests would still see the cache as
    // quitting.
    Game::Board::SingletonBehaviour<AssetGroupCache>::s_Instance = nullptr;
    Game::Board::SingletonBehaviour<AssetGroupCache>::s_Quitting = false;
}

TEST_F(GoalPanelTest, TheCompactPanelShowsItsTimedMarkerOnlyForATimeLimit)
{
    for (bool timed : {false, true})
    {
        SCOPED_TRACE(timed ? "time" : "moves");
        swaps->Goal = NewGoalList({NewPieceGoal(1), NewPieceGoal(2)});
        // Only the limit differs between the two cases, so the marker can depend on nothing else.
        if (timed)
            swaps->Limit = AddNew<TimeLimit>("Time");
        else
            swaps->Limit = NewMoves(20.0f, 20);
        auto* panel = AddNew<CompactGoalPanel>("Compact");
        panel->SlotRow = NewRow("Slots", 4);
        // The marker starts out active, so in the moves case the panel itself has to hide it.
        panel->TimedMarker = Managed(NewGameObject("Timed"))->get_transform();
        panel->ViewCatalog = NewCatalog(1);
        auto* entry = panel->ViewCatalog->Entries->Data()[0] = New<GoalViewEntry>();
        entry->Kind = GoalViewKind::Kind3;
        // A real collect counter takes the recording view's place, as the check below reads its
        // ShowIconWhileOpen, which the test never sets.
        entry->Prefab = AddScripted<CollectGoalCounter>(NewGameObject("Counter", false));
        Frame();
        EXPECT_EQ(Shown(panel->TimedMarker), timed);
        EXPECT_EQ(SlotNames(panel), "Slots slot 1, Slots slot 2");
        // Two goals use the first two of four slots, and the rest of the row is hidden from the
        // third on.
        EXPECT_FALSE(Shown(panel->SlotRow->GetChild(2)));
        ASSERT_EQ(panel->Views->get_Count(), 2);
        EXPECT_TRUE(static_cast<CollectGoalCounter*>(panel->Views->get_Item(1))->ShowIconWhileOpen);
        panel->get_gameObject()->SetActive(false);
    }
}
}  // namespace
}  // namespace DataTests
