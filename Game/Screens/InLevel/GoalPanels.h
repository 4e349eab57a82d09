#pragma once
// The level goal panel: one goal view per goal of the level in up to four
// slots (two rows of two), the view prefab chosen by the goal's kind from a
// catalogue; it passes the score, goal and tile signals on to its views.
// LevelGoalPreviewPanel shows a level's goal descriptors before play;
// CompactGoalPanel lays out one row of four slots, with a marker shown on
// timed levels.

#include <cstdint>

#include "Kits/ClassLibrary/GenericDictionary.h"
#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemArray.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace Game::Board
{
class DefaultTile;
class LevelGoal;
class LevelLimit;
}  // namespace Game::Board

namespace Game::Data
{
class LevelGoalDescriptor;
}  // namespace Game::Data

namespace Game::Screens
{
class GoalPreviewItem;
class GoalWatcher;

// The panel's warning without a swap controller or level, and the catalogue's
// for a second entry of one kind (the kind follows).
extern const char* const kGoalPanelNoLevelWarning;
extern const char* const kDuplicateGoalViewWarning;

// The view a goal gets, by its class; 0 for none.
enum class GoalViewKind : int32_t
{
    None = 0,
    Kind2 = 2,
    Kind3 = 3,
    Kind4 = 4,
    Kind5 = 5,
    Kind6 = 6,
    Kind7 = 7,
    Kind8 = 8,
    Kind9 = 9,
    Kind10 = 10,
};
TAVIX_MANAGED_ENUM(GoalViewKind);

#define GOAL_VIEW_ENTRY_MEMBERS(X)                                                                 \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, GoalViewKind, Kind, kScriptingFieldPublic)                                            \
    X(Field, GoalWatcher*, Prefab, kScriptingFieldPublic)

class GoalViewEntry : public System::Object
{
    TAVIX_MANAGED_CLASS(GoalViewEntry, System::Object)

    TAVIX_MANAGED_MEMBERS(GOAL_VIEW_ENTRY_MEMBERS)
};

#define GOAL_VIEW_CATALOG_MEMBERS(X)                                                               \
    X(Field, System::ArrayOf<GoalViewEntry*>*, Entries, kScriptingFieldPublic)

class GoalViewCatalog : public TavixEngine::ScriptableObject
{
    TAVIX_MANAGED_CLASS(GoalViewCatalog, TavixEngine::ScriptableObject)

    TAVIX_MANAGED_MEMBERS(GOAL_VIEW_CATALOG_MEMBERS)
};

using GoalList = System::Collections::Generic::List<Game::Board::LevelGoal*>;
using GameObjectList = System::Collections::Generic::List<TavixEngine::GameObject*>;
using GoalWatcherList = System::Collections::Generic::List<GoalWatcher*>;
using GoalViewMap = System::Collections::Generic::Dictionary<GoalViewKind, GoalViewEntry*>;
using GoalDescriptors = System::Collections::Generic::List<Game::Data::LevelGoalDescriptor*>;

#define LEVEL_GOAL_PANEL_MEMBERS(X)                                                                \
    X(Field, TavixEngine::Transform*, FirstRow, kScriptingFieldPublic)                             \
    X(Field, TavixEngine::Transform*, SecondRow, kScriptingFieldPublic)                            \
    X(Field, GoalViewCatalog*, ViewCatalog, kScriptingFieldPublic)                                 \
    X(Field, GoalList*, Goals, kScriptingFieldPrivate)                                             \
    X(Field, Game::Board::LevelLimit*, Limit, kScriptingFieldPrivate)                              \
    X(Field, GameObjectList*, Slots, kScriptingFieldPrivate)                                       \
    X(Field, GoalWatcherList*, Views, kScriptingFieldPrivate)                                      \
    X(Field, GoalViewMap*, ViewsByKind, kScriptingFieldPrivate)                                    \
    /* Started before the swap controller had the level's goal (a screen shown */                  \
    /* ahead of the board): the next enable lays the panel out again. */                           \
    X(Field, bool, AwaitsGoal, kScriptingFieldPrivate)                                             \
    X(Methods, Start, OnEnable, OnDisable, OnScoreChanged, OnGoalChanged, OnTileSignal,            \
      BuildViewCatalog, SetGoals, LayoutSlots, CreateViews, DestroyChildren)

class LevelGoalPanel : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(LevelGoalPanel, TavixEngine::MonoBehaviour)

    // Virtual operations, in their slot order.
    // The swap controller's goal and limit laid out as views.
    virtual void Start();
    virtual void OnEnable();
    virtual void OnDisable();
    // Each view refreshed with the goal of its index.
    virtual void OnScoreChanged(float score);
    virtual void OnGoalChanged(Game::Board::LevelGoal* goal, bool completed);
    virtual void OnTileSignal(Game::Board::DefaultTile* tile);
    // ViewsByKind from the catalogue; a second entry of a kind is skipped
    // with a warning.
    virtual void BuildViewCatalog();
    // The goals of a goal list (the list's own), or the goal alone.
    virtual void SetGoals(Game::Board::LevelGoal* goal);
    // The rows and slots of 1 to 4 goals shown (their old contents
    // destroyed), the rest hidden; Slots in goal order.
    virtual void LayoutSlots(int32_t count);
    // A view per goal whose kind has a prefab, in the goal's slot.
    virtual void CreateViews();

    // Every child's object destroyed, last child first.
    static void DestroyChildren(TavixEngine::Transform* transform);
    // The view kind of the goal's class, in the table's order; None for the rest.
    static GoalViewKind KindOf(Game::Board::LevelGoal* goal);

    TAVIX_MANAGED_MEMBERS(LEVEL_GOAL_PANEL_MEMBERS)

protected:
    // The component's object placed in the slot, filling it when it has a
    // rectangle.
    static void PlaceInSlot(TavixEngine::Component* view, TavixEngine::GameObject* slot);
    // Shows the row's first two children for one or two slots (clearing
    // them) and appends them to Slots; false when the row has fewer.
    bool ShowRow(TavixEngine::Transform* row, bool second);
    void RefreshViews();
};

#define LEVEL_GOAL_PREVIEW_PANEL_MEMBERS(X)                                                        \
    X(Field, int32_t, LevelNumber, kScriptingFieldPublic)                                          \
    X(Field, GoalDescriptors*, Descriptors, kScriptingFieldPrivate)                                \
    X(Field, GoalPreviewItem*, PreviewPrefab, kScriptingFieldPublic)                               \
    X(Constructor)

class LevelGoalPreviewPanel : public LevelGoalPanel
{
    TAVIX_MANAGED_CLASS(LevelGoalPreviewPanel, LevelGoalPanel)

    void ctor() { LevelNumber = -1; }

    // The descriptors of LevelNumber's level laid out as preview items.
    void Start() override;
    void CreateViews() override;

    TAVIX_MANAGED_MEMBERS(LEVEL_GOAL_PREVIEW_PANEL_MEMBERS)
};

#define COMPACT_GOAL_PANEL_MEMBERS(X)                                                              \
    X(Field, TavixEngine::Transform*, SlotRow, kScriptingFieldPublic)                              \
    X(Field, TavixEngine::Transform*, TimedMarker, kScriptingFieldPublic)

class CompactGoalPanel : public LevelGoalPanel
{
    TAVIX_MANAGED_CLASS(CompactGoalPanel, LevelGoalPanel)

    // Children 0 to count-1 of SlotRow shown, the rest hidden; the timed
    // marker shown for a time limit.
    void LayoutSlots(int32_t count) override;
    // The counters show their icons while their goals are open.
    void CreateViews() override;

    TAVIX_MANAGED_MEMBERS(COMPACT_GOAL_PANEL_MEMBERS)
};
}  // namespace Game::Screens
