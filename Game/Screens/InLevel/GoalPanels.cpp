/*
 * Fills the level's goal panel with view prefabs chosen by each goal's class. Start takes the
 * limit and goal from the swap controller, maps view kinds to catalogue entries, turns the goal
 * into a list, shows that many slots and instantiates views into them. The order matters:
 * LayoutSlots fills Slots, which CreateViews pairs with Goals by index, and the compact panel's
 * layout reads Limit. While enabled, the panel forwards score, goal and tile events to its views.
 * If no goal was there yet, AwaitsGoal makes the next enable run Start again.
 */
#include "Game/Screens/InLevel/GoalPanels.h"

#include <string>

#include "Game/Board/Controller/SceneControllerBase.h"
#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Goals/CountingGoals.h"
#include "Game/Board/Goals/GoalKinds.h"
#include "Game/Board/Goals/LimitKinds.h"
#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Data/Levels/LevelCatalog.h"
#include "Game/Data/Levels/LevelTable.h"
#include "Game/Screens/InLevel/GoalCounters.h"
#include "Game/Screens/Widgets/WidgetHelpers.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/RectTransform.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace Game::Screens
{
const char* const kGoalPanelNoLevelWarning = "The goal panel has no level to show";
const char* const kDuplicateGoalViewWarning = "The goal view catalogue repeats kind ";

using Game::Board::DefaultTile;
using Game::Board::GameLog;
using Game::Board::LevelGoal;
using Game::Board::Live;
using Game::Board::SwapController;
using System::String;
using TavixEngine::GameObject;
using TavixEngine::Object;
using TavixEngine::Transform;
using TavixEngine::Vector2;
using TavixEngine::Vector3;

namespace
{
// The goal classes by view kind, tested in this order; the kinds without a
// goal class of their own (8 and 9) give no view.
template <class Goal>
bool Is(LevelGoal* goal)
{
    return As<Goal>(goal) != nullptr;
}

struct KindRow
{
    bool (*matches)(LevelGoal*);
    GoalViewKind kind;
};

// Scanned from the top, and the first matching row wins. A goal class that derives from another
// listed one has to stand above it, or the base class's row would claim its goals.
const KindRow kKindTable[] = {
    {&Is<Game::Board::LayerRemovalGoal>, GoalViewKind::Kind6},
    {&Is<Game::Board::OverlayCountGoal>, GoalViewKind::Kind7},
    {&Is<Game::Board::CollectGoal>, GoalViewKind::Kind2},
    {&Is<Game::Board::PieceGoal>, GoalViewKind::Kind3},
    {&Is<Game::Board::TileCountdownGoal>, GoalViewKind::Kind4},
    {&Is<Game::Board::ValueGoal>, GoalViewKind::Kind5},
    {&Is<Game::Board::TemplatePieceGoal>, GoalViewKind::Kind10},
};

}  // namespace

GoalViewKind LevelGoalPanel::KindOf(LevelGoal* goal)
{
    if (!Live(goal))
        return GoalViewKind::None;
    for (const KindRow& row : kKindTable)
        if (row.matches(goal))
            return row.kind;
    // The result is a key into ViewsByKind, so None yields no view only while the catalogue has no
    // entry of that kind.
    return GoalViewKind::None;
}

void LevelGoalPanel::Start()
{
    SwapController* controller = SwapController::get_Instance();
    Game::Data::LevelCatalog* catalog = Game::Data::LevelCatalog::get_Instance();
    Game::Data::LevelDefinition* level = catalog != nullptr ? catalog->GetCurrentLevel() : nullptr;
    if (!Live(controller) || level == nullptr)
    {
        GameLog::LogWarning(kGoalPanelNoLevelWarning);
        return;
    }
    // Stored before LayoutSlots runs, because CompactGoalPanel's override tests it to decide on
    // the timed marker.
    Limit = controller->get_Limit();
    BuildViewCatalog();
    SetGoals(controller->get_Goal());
    // SetGoals leaves Goals null when the controller's goal is not live. A later Start that finds
    // goals clears the flag, so further enables keep the views already built.
    AwaitsGoal = Goals == nullptr;
    if (Goals == nullptr)
        return;
    LayoutSlots(Goals->get_Count());
    CreateViews();
}

void LevelGoalPanel::OnEnable()
{
    Game::Board::SceneControllerBase::add_ValueChanged(
        Game::Board::ValueHandler::Bind<&LevelGoalPanel::OnScoreChanged>(this));
    LevelGoal::add_Changed(
        Game::Board::GoalChangedHandler::Bind<&LevelGoalPanel::OnGoalChanged>(this));
    Game::Board::SceneControllerBase::add_TileSignal(
        Game::Board::TileHandler::Bind<&LevelGoalPanel::OnTileSignal>(this));
    if (AwaitsGoal)
        Start();
}

void LevelGoalPanel::OnDisable()
{
    // Each handler is bound anew from the same method and object, so removal depends on it
    // comparing equal to the one OnEnable added. An event added there needs its removal here, or a
    // disabled panel would go on receiving it.
    Game::Board::SceneControllerBase::remove_ValueChanged(
        Game::Board::ValueHandler::Bind<&LevelGoalPanel::OnScoreChanged>(this));
    LevelGoal::remove_Changed(
        Game::Board::GoalChangedHandler::Bind<&LevelGoalPanel::OnGoalChanged>(this));
    Game::Board::SceneControllerBase::remove_TileSignal(
        Game::Board::TileHandler::Bind<&LevelGoalPanel::OnTileSignal>(this));
}

void LevelGoalPanel::RefreshViews()
{
    // A view past the goals (never made so) is left alone.
    for (int32_t i = 0; Views != nullptr && i < Views->get_Count(); ++i)
        if (GoalWatcher* view = Views->get_Item(i);
            Live(view) && Goals != nullptr && i < Goals->get_Count())
            view->UpdateView(Goals->get_Item(i), false);
}

void LevelGoalPanel::OnScoreChanged(float)
{
    RefreshViews();
}

void LevelGoalPanel::OnGoalChanged(LevelGoal* goal, bool completed)
{
    // The change goes to every live view without checking whose goal it is, so a view also hears
    // about goals other than its own.
    for (int32_t i = 0; Views != nullptr && i < Views->get_Count(); ++i)
        if (GoalWatcher* view = Views->get_Item(i); Live(view))
            view->OnGoalChanged(goal, completed);
}

void LevelGoalPanel::OnTileSignal(DefaultTile*)
{
    RefreshViews();
}

void LevelGoalPanel::BuildViewCatalog()
{
    // A fresh map keeps a repeated Start from taking its own earlier entries for duplicates. It is
    // made before the catalogue is checked, so without a catalogue CreateViews finds an empty map
    // and makes no views.
    ViewsByKind = New<GoalViewMap>();
    if (!Live(ViewCatalog) || ViewCatalog->Entries == nullptr)
        return;
    for (int32_t i = 0; i < ViewCatalog->Entries->get_Length(); ++i)
    {
        GoalViewEntry* entry = ViewCatalog->Entries->Data()[i];
        if (entry == nullptr)
            continue;
        // A repeated kind keeps the first entry, so that the level still
        // shows its goals.
        if (ViewsByKind->ContainsKey(entry->Kind))
        {
            GameLog::LogWarning(
                (kDuplicateGoalViewWarning + std::to_string(int32_t(entry->Kind))).c_str());
            continue;
        }
        ViewsByKind->Add(entry->Kind, entry);
    }
}

void LevelGoalPanel::SetGoals(LevelGoal* goal)
{
    if (!Live(goal))
        return;
    Goals = New<GoalList>();
    Slots = New<GameObjectList>();
    // A single goal becomes a list of one, so the later steps handle both cases alike. Should
    // get_Goals return null, Start treats the goal as still awaited.
    if (auto* list = As<Game::Board::LevelGoalList>(goal))
        Goals = list->get_Goals();
    else
        Goals->Add(goal);
}

void LevelGoalPanel::DestroyChildren(Transform* transform)
{
    if (!Live(transform))
        return;
    // Counting down keeps the indices still to be visited valid whether or not Destroy detaches a
    // child at once.
    for (int32_t i = transform->get_childCount() - 1; i >= 0; --i)
        Object::Destroy(transform->GetChild(i)->get_gameObject());
}

bool LevelGoalPanel::ShowRow(Transform* row, bool second)
{
    // Two children are required even for a single slot, because both are fetched and cleared
    // below. A refusal changes nothing, and LayoutSlots then hides the row.
    if (!Live(row) || row->get_childCount() < 2)
        return false;
    Transform* first = row->GetChild(0);
    Transform* next = row->GetChild(1);
    DestroyChildren(first);
    DestroyChildren(next);
    SetShown(row, true);
    SetShown(first, true);
    SetShown(next, second);
    Slots->Add(first->get_gameObject());
    if (second)
        Slots->Add(next->get_gameObject());
    return true;
}

void LevelGoalPanel::LayoutSlots(int32_t count)
{
    if (Slots == nullptr)
        Slots = New<GameObjectList>();
    // With 3 goals the first row shows both slots (3 >= 2) and the second row only its first (3 is
    // not 4), giving three Slots. With 0 or 5 the range test fails before ShowRow is called, both
    // rows are hidden and no slot is added.
    if (count < 1 || count > 4 || !ShowRow(FirstRow, count >= 2))
        SetShown(FirstRow, false);
    if (count < 3 || count > 4 || !ShowRow(SecondRow, count == 4))
        SetShown(SecondRow, false);
}

void LevelGoalPanel::PlaceInSlot(TavixEngine::Component* view, GameObject* slot)
{
    Transform* slotTransform = slot->get_transform();
    Transform* transform = view->get_transform();
    transform->set_position(slotTransform->get_position());
    if (auto* rect = As<TavixEngine::RectTransform>(transform))
    {
        rect->SetParent(slotTransform, true);
        // Zero offsets put the rectangle's edges on its anchors, so how much of the slot it covers
        // follows from the prefab's anchors.
        rect->set_offsetMin(Vector2{0.0f, 0.0f});
        rect->set_offsetMax(Vector2{0.0f, 0.0f});
        rect->set_localScale(Vector3{1.0f, 1.0f, 1.0f});
    }
    else
        transform->SetParent(slotTransform);
}

void LevelGoalPanel::CreateViews()
{
    // Returning here leaves Views as it was, null before the first build, which is why the loops
    // over Views test it.
    if (Goals == nullptr || Goals->get_Count() == 0 || Slots == nullptr ||
        Slots->get_Count() == 0 || ViewsByKind == nullptr)
        return;
    Views = New<GoalWatcherList>();
    for (int32_t i = 0; i < Goals->get_Count() && i < Slots->get_Count(); ++i)
    {
        LevelGoal* goal = Goals->get_Item(i);
        GoalViewEntry* entry = nullptr;
        // A goal without an entry or live prefab is skipped, but its slot stays reserved: if goal
        // 0 has none, goal 1 still goes into slot 1.
        if (!ViewsByKind->TryGetValue(KindOf(goal), entry) || entry == nullptr ||
            !Live(entry->Prefab))
            continue;
        GoalWatcher* view = Object::Instantiate(entry->Prefab);
        view->Goal = goal;
        PlaceInSlot(view, Slots->get_Item(i));
        Views->Add(view);
    }
}

void LevelGoalPreviewPanel::Start()
{
    Game::Data::LevelCatalog* catalog = Game::Data::LevelCatalog::get_Instance();
    Game::Data::LevelDefinition* level =
        catalog != nullptr ? catalog->GetLevel(LevelNumber) : nullptr;
    if (level == nullptr)
        return;
    Descriptors = level->get_GoalDescriptors();
    // This Start never calls SetGoals, so it makes the slot list itself. A null descriptor list
    // counts as 0, which hides both rows.
    Slots = New<GameObjectList>();
    LayoutSlots(Descriptors != nullptr ? Descriptors->get_Count() : 0);
    CreateViews();
}

void LevelGoalPreviewPanel::CreateViews()
{
    // Goals stays null in this panel, since its Start does not fill it, so the base call returns
    // without making views.
    LevelGoalPanel::CreateViews();
    if (Descriptors == nullptr || Slots == nullptr || !Live(PreviewPrefab))
        return;
    for (int32_t i = 0; i < Descriptors->get_Count() && i < Slots->get_Count(); ++i)
    {
        GoalPreviewItem* item = Object::Instantiate(PreviewPrefab);
        item->Descriptor = Descriptors->get_Item(i);
        PlaceInSlot(item, Slots->get_Item(i));
    }
}

void CompactGoalPanel::LayoutSlots(int32_t count)
{
    if (Slots == nullptr)
        Slots = New<GameObjectList>();
    // With 3 goals and four children, children 0 to 2 are shown and added and child 3 is hidden. A
    // row of only two children gives at most two slots, and so at most two views. A count outside
    // 1 to 4 leaves the row as it is and adds no slot.
    if (count >= 1 && count <= 4 && Live(SlotRow) && SlotRow->get_childCount() > 0)
        for (int32_t i = 0; i < 4 && i < SlotRow->get_childCount(); ++i)
        {
            Transform* slot = SlotRow->GetChild(i);
            SetShown(slot, i < count);
            if (i < count)
                Slots->Add(slot->get_gameObject());
        }
    if (Live(TimedMarker))
        SetShown(TimedMarker, As<Game::Board::TimeLimit>(Limit) != nullptr);
}

void CompactGoalPanel::CreateViews()
{
    LevelGoalPanel::CreateViews();
    // Views is still null here when the base call returned early. Views of other types than these
    // two counters are left as they were instantiated.
    for (int32_t i = 0; Views != nullptr && i < Views->get_Count(); ++i)
    {
        GoalWatcher* view = Views->get_Item(i);
        if (auto* appearance = As<AppearanceGoalCounter>(view))
            appearance->ShowIconWhileOpen = true;
        else if (auto* collect = As<CollectGoalCounter>(view))
            collect->ShowIconWhileOpen = true;
    }
}
TAVIX_MANAGED_ENUM_METADATA(GoalViewKind, "Game.Screens", "Game.Screens", "GoalViewKind");
}  // namespace Game::Screens

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::GoalViewEntry, "Game.Screens", "Game.Screens",
                                 "GoalViewEntry", GOAL_VIEW_ENTRY_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::GoalViewCatalog, "Game.Screens", "Game.Screens",
                                 "GoalViewCatalog", GOAL_VIEW_CATALOG_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::LevelGoalPanel, "Game.Screens", "Game.Screens",
                                 "LevelGoalPanel", LEVEL_GOAL_PANEL_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::LevelGoalPreviewPanel, "Game.Screens",
                                 "Game.Screens", "LevelGoalPreviewPanel",
                                 LEVEL_GOAL_PREVIEW_PANEL_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::CompactGoalPanel, "Game.Screens", "Game.Screens",
                                 "CompactGoalPanel", COMPACT_GOAL_PANEL_MEMBERS);
