#pragma once
// The in-level goal and limit counters. GoalWatcher is the base of the goal
// counters that the goal panel makes, one per goal: it follows the cells'
// tile events 1 and 3 while the level controller tracks goals, until the
// record signal stops the counting for the level. AppearanceGoalCounter shows
// the goals of pieces like a template; CollectGoalCounter the goals of
// pieces of a state and kind, with a flying piece from each counted tile that
// counts the shown number down when it lands. GoalPreviewItem shows a goal of
// a level before play. The limit counters show the moves, steps or seconds
// left, the move and step ones with a short burst on every change.
//
// The goal classes as the counters see them: a piece goal has the state as
// its first key and the kind as its second, each only when it checks it; a
// state-set goal's first key is its first state, and a kind-set goal with its
// switch on shows the second key 8 (any kind); a template goal's keys are its
// template's.

#include <cstdint>

#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemCollections.h"
#include "Kits/ScriptRuntime/ManagedRoutine.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace TavixEngine
{
class Animator;
class AudioClip;
class Sprite;
namespace UI
{
class Image;
class Text;
}  // namespace UI
}  // namespace TavixEngine

namespace Game::Board
{
class BoardCell;
class DefaultTile;
class LevelGoal;
class LevelGoalList;
class LevelLimit;
class PieceGoal;
class TemplatePieceGoal;
}  // namespace Game::Board

namespace Game::Data
{
class LevelGoalDescriptor;
}  // namespace Game::Data

namespace Game::Screens
{
class PieceIconTable;
class TileIconTable;

// The log and warning texts, the landing trigger, the flying piece's name,
// the step bursts' name separator and the time counter's pattern.
extern const char* const kNoLevelControllerWarning;
extern const char* const kTileState9LogText;
extern const char* const kPieceLandedTrigger;
extern const char* const kFlyingPieceName;
extern const char* const kStepBurstSeparator;
extern const char* const kMinutesSecondsPattern;
extern const char* const kHideBurstMethod;

// A goal's first and second keys as the counters read them; a key is -1
// where the goal has none.
struct GoalKeys
{
    int32_t first = -1;
    int32_t second = -1;
};

#define GOAL_WATCHER_MEMBERS(X)                                                                    \
    X(Field, Game::Board::LevelGoal*, Goal, kScriptingFieldPublic)                                 \
    X(Field, bool, Listening, kScriptingFieldPublic)                                               \
    X(Field, TavixEngine::Sprite*, PieceSprite, kScriptingFieldPublic)                             \
    X(Field, TavixEngine::AudioClip*, CompletedSound, kScriptingFieldPublic)                       \
    X(Field, int32_t, Count, kScriptingFieldPublic)                                                \
    X(Constructor)                                                                                 \
    X(Methods, Refresh, Start, Awake, OnDisable, OnGoalChanged, Subscribe, ResolveGoal, IsMyGoal,  \
      SetGoal, UpdateView, PickFromList, Filter, Accepts, OnRecordSignal, OnTileEvent3,            \
      OnTileEvent1, OnTileCounted, HandleTile, ApplyCount, get_Goal, get_Count)

class GoalWatcher : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(GoalWatcher, TavixEngine::MonoBehaviour)

    void ctor() { Listening = true; }

    // Virtual operations, in their slot order.
    virtual void Refresh();
    virtual void Start() { Refresh(); }
    virtual void Awake() {}
    virtual void OnDisable();
    virtual void OnGoalChanged(Game::Board::LevelGoal* goal, bool completed);
    // The tile events and the record signal, only while the level
    // controller tracks goals; a warning without a controller.
    virtual void Subscribe(Game::Board::LevelGoal* goal);
    virtual void ResolveGoal();
    virtual bool IsMyGoal(System::Object* object);
    // A given goal replaces Goal; Count is Goal's remaining amount.
    virtual void SetGoal(Game::Board::LevelGoal* goal);
    virtual void UpdateView(Game::Board::LevelGoal*, bool) {}
    // The first goal of the list that Filter keeps; null for none.
    virtual Game::Board::LevelGoal* PickFromList(Game::Board::LevelGoalList* list);
    virtual Game::Board::LevelGoal* Filter(Game::Board::LevelGoal* goal) { return goal; }
    // A tile Goal counts, not marked, while listening.
    virtual bool Accepts(Game::Board::DefaultTile* tile);
    // Counting stops for the rest of the level.
    virtual void OnRecordSignal() { Listening = false; }
    virtual void OnTileEvent3(Game::Board::BoardCell* cell, Game::Board::DefaultTile* tile);
    virtual void OnTileEvent1(Game::Board::BoardCell* cell, Game::Board::DefaultTile* tile);
    virtual void OnTileCounted(Game::Board::DefaultTile*) {}
    // An accepted tile is counted; a marked one that Goal counts refreshes the count.
    virtual void HandleTile(Game::Board::DefaultTile* tile);
    virtual void ApplyCount(Game::Board::LevelGoal*, bool) {}

    Game::Board::LevelGoal* get_Goal() { return Goal; }
    int32_t get_Count() { return Count; }

    // The goal's keys (-1 where it has none), and whether the counter's own
    // keys take it under its two switches.
    static GoalKeys KeysOf(Game::Board::LevelGoal* goal);
    static bool KeysMatch(GoalKeys keys, int32_t firstKey, int32_t secondKey, bool matchFirst,
                          bool matchSecond);

    TAVIX_MANAGED_MEMBERS(GOAL_WATCHER_MEMBERS)
};

#define APPEARANCE_GOAL_COUNTER_MEMBERS(X)                                                         \
    X(Field, int32_t, FirstKey, kScriptingFieldPublic)                                             \
    X(Field, int32_t, SecondKey, kScriptingFieldPublic)                                            \
    X(Field, TavixEngine::UI::Text*, CountLabel, kScriptingFieldPublic)                            \
    X(Field, TavixEngine::Component*, DoneMark, kScriptingFieldPublic)                             \
    X(Field, TavixEngine::Component*, OpenIcon, kScriptingFieldPublic)                             \
    X(Field, TavixEngine::UI::Image*, Icon, kScriptingFieldPublic)                                 \
    X(Field, PieceIconTable*, SpriteTable, kScriptingFieldPublic)                                  \
    X(Field, bool, MatchFirstKey, kScriptingFieldPublic)                                           \
    X(Field, bool, MatchSecondKey, kScriptingFieldPublic)                                          \
    X(Field, bool, ThirdSwitch, kScriptingFieldPublic)                                             \
    X(Field, bool, ShowDoneMark, kScriptingFieldPublic)                                            \
    X(Field, bool, ShowIconWhileOpen, kScriptingFieldPublic)                                       \
    X(Constructor)                                                                                 \
    X(Method, MatchAppearance)

class AppearanceGoalCounter : public GoalWatcher
{
    TAVIX_MANAGED_CLASS(AppearanceGoalCounter, GoalWatcher)

    void ctor()
    {
        GoalWatcher::ctor();
        MatchFirstKey = true;
        ThirdSwitch = true;
    }

    void Subscribe(Game::Board::LevelGoal* goal) override;
    Game::Board::LevelGoal* Filter(Game::Board::LevelGoal* goal) override;
    // The count left, shown as 0 once matches pass the goal, or the marks.
    void UpdateView(Game::Board::LevelGoal* goal, bool animate) override;
    virtual bool MatchAppearance(Game::Board::TemplatePieceGoal* goal);

    TAVIX_MANAGED_MEMBERS(APPEARANCE_GOAL_COUNTER_MEMBERS)
};

#define COLLECT_GOAL_COUNTER_MEMBERS(X)                                                            \
    X(Field, int32_t, FirstKey, kScriptingFieldPublic)                                             \
    X(Field, int32_t, SecondKey, kScriptingFieldPublic)                                            \
    X(Field, TavixEngine::UI::Text*, CountLabel, kScriptingFieldPublic)                            \
    X(Field, TavixEngine::Behaviour*, DoneMark, kScriptingFieldPublic)                             \
    X(Field, TavixEngine::Behaviour*, OpenIcon, kScriptingFieldPublic)                             \
    X(Field, TavixEngine::UI::Image*, Icon, kScriptingFieldPublic)                                 \
    X(Field, TileIconTable*, SpriteTable, kScriptingFieldPublic)                                   \
    X(Field, bool, MatchFirstKey, kScriptingFieldPublic)                                           \
    X(Field, bool, MatchSecondKey, kScriptingFieldPublic)                                          \
    X(Field, bool, ThirdSwitch, kScriptingFieldPublic)                                             \
    X(Field, bool, ShowDoneMark, kScriptingFieldPublic)                                            \
    X(Field, bool, ShowIconWhileOpen, kScriptingFieldPublic)                                       \
    X(Field, bool, SixthSwitch, kScriptingFieldPublic)                                             \
    X(Field, TavixEngine::Component*, Burst, kScriptingFieldPublic)                                \
    X(Field, TavixEngine::Animator*, Animator, kScriptingFieldPrivate)                             \
    X(Constructor)                                                                                 \
    X(Methods, MatchAppearance, OnPieceArrived, HideBurst)

class CollectGoalCounter : public GoalWatcher
{
    TAVIX_MANAGED_CLASS(CollectGoalCounter, GoalWatcher)

    void ctor()
    {
        GoalWatcher::ctor();
        MatchFirstKey = MatchSecondKey = ThirdSwitch = ShowDoneMark = SixthSwitch = true;
    }

    void Awake() override;
    void OnDisable() override { GoalWatcher::OnDisable(); }
    bool IsMyGoal(System::Object* object) override;
    Game::Board::LevelGoal* Filter(Game::Board::LevelGoal* goal) override;
    void Subscribe(Game::Board::LevelGoal* goal) override;
    void UpdateView(Game::Board::LevelGoal* goal, bool animate) override;
    // The shown number counts down one per landed piece (decrement), else
    // shows the goal's remaining amount, never below 0; the completed sound
    // once at 0.
    void ApplyCount(Game::Board::LevelGoal* goal, bool decrement) override;
    // A flying piece from the tile to this counter.
    void OnTileCounted(Game::Board::DefaultTile* tile) override;
    virtual bool MatchAppearance(Game::Board::PieceGoal* goal);

    void OnPieceArrived();
    void HideBurst();

    TAVIX_MANAGED_MEMBERS(COLLECT_GOAL_COUNTER_MEMBERS)
};

#define GOAL_PREVIEW_ITEM_MEMBERS(X)                                                               \
    X(Field, Game::Data::LevelGoalDescriptor*, Descriptor, kScriptingFieldPublic)                  \
    X(Field, TavixEngine::UI::Image*, Icon, kScriptingFieldPublic)                                 \
    X(Field, TavixEngine::UI::Text*, CountLabel, kScriptingFieldPublic)                            \
    X(Methods, Start, OnEnable, Show)

class GoalPreviewItem : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(GoalPreviewItem, TavixEngine::MonoBehaviour)

    void Start() { Show(); }
    void OnEnable() { Show(); }
    // The descriptor's sprite and count.
    void Show();

    TAVIX_MANAGED_MEMBERS(GOAL_PREVIEW_ITEM_MEMBERS)
};

#define LIMIT_COUNTER_MEMBERS(X)                                                                   \
    X(Field, Game::Board::LevelLimit*, Limit, kScriptingFieldPublic)                               \
    X(Field, TavixEngine::UI::Text*, Label, kScriptingFieldPublic)                                 \
    X(Field, TavixEngine::GameObject*, BurstTemplate, kScriptingFieldPublic)                       \
    X(Field, bool, AnimateChanges, kScriptingFieldPublic)                                          \
    X(Methods, Refresh, Start, IsMyLimit, UpdateView, OnRecordSignal)

class LimitCounter : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(LimitCounter, TavixEngine::MonoBehaviour)

    // Virtual operations, in their slot order.
    virtual void Refresh();
    virtual void Start() { Refresh(); }
    virtual bool IsMyLimit(System::Object* object);
    virtual void UpdateView(System::Object*) {}

    TAVIX_MANAGED_MEMBERS(LIMIT_COUNTER_MEMBERS)

    void OnRecordSignal() { Refresh(); }

protected:
    // A copy of the burst template under the counter, where the template
    // sits, shown; null without a template.
    TavixEngine::GameObject* NewBurst();
    // OnRecordSignal added to the record signal, or removed (and the
    // changes animated from then on).
    void FollowRecordSignal(bool follow);
    // The count in Label, after the burst when changes are animated.
    void ShowCount(int32_t count, System::Collections::IEnumerator* burst);
};

#define MOVE_COUNTER_MEMBERS(X) X(Methods, OnEnable, OnDisable)

// The moves left, refreshed on every record signal, with a burst on each
// change once it has been disabled and enabled again.
class MoveCounter : public LimitCounter
{
    TAVIX_MANAGED_CLASS(MoveCounter, LimitCounter)

    void OnEnable();
    void OnDisable() { FollowRecordSignal(false); }
    bool IsMyLimit(System::Object* object) override;
    void UpdateView(System::Object* object) override;

    // A burst for 1.5 seconds.
    System::Collections::IEnumerator* Burst();

    TAVIX_MANAGED_MEMBERS(MOVE_COUNTER_MEMBERS)
};

#define STEP_COUNTER_MEMBERS(X)                                                                    \
    X(Field, System::Collections::Generic::List<System::String*>*, ActiveBursts,                   \
      kScriptingFieldPrivate)                                                                      \
    X(Methods, OnEnable, OnDisable)

// The steps left, like the moves, with at most one burst for a value at a time.
class StepCounter : public LimitCounter
{
    TAVIX_MANAGED_CLASS(StepCounter, LimitCounter)

    void OnEnable();
    void OnDisable() { FollowRecordSignal(false); }
    bool IsMyLimit(System::Object* object) override;
    void UpdateView(System::Object* object) override;

    // A burst for the value for 1.5 seconds, unless one for it is shown.
    System::Collections::IEnumerator* Burst(int32_t value);

    TAVIX_MANAGED_MEMBERS(STEP_COUNTER_MEMBERS)
};

#define TIME_COUNTER_MEMBERS(X) X(Method, FormatMinutesSeconds)

class TimeCounter : public LimitCounter
{
    TAVIX_MANAGED_CLASS(TimeCounter, LimitCounter)

    bool IsMyLimit(System::Object* object) override;
    void UpdateView(System::Object* object) override;

    // "M:SS" of whole minutes and seconds.
    static System::String* FormatMinutesSeconds(float seconds);

    TAVIX_MANAGED_MEMBERS(TIME_COUNTER_MEMBERS)
};

#define LIMIT_BURST_ROUTINE_MEMBERS(X)                                                             \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, TavixEngine::GameObject*, burst, kScriptingFieldPrivate)                              \
    X(Field, System::String*, name, kScriptingFieldPrivate)                                        \
    X(Field, System::Collections::Generic::List<System::String*>*, names, kScriptingFieldPrivate)  \
    X(Field, int32_t, step, kScriptingFieldPrivate)                                                \
    X(Field, System::Object*, current, kScriptingFieldPrivate)                                     \
    X(Native, ManagedRoutine, routine)

// A limit counter's burst: shown for 1.5 seconds, then destroyed and its
// name taken from the list it was entered in.
class LimitBurstRoutine : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(LimitBurstRoutine, System::Object)

    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return current; }
    // Raises System.NotSupportedException.
    void Reset() override;
    ManagedRoutine Steps();
    static int32_t& RoutineStep(LimitBurstRoutine& self) { return self.step; }

    TAVIX_MANAGED_MEMBERS(LIMIT_BURST_ROUTINE_MEMBERS)
};
}  // namespace Game::Screens
