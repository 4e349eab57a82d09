#pragma once
// LevelMapController: the level selection map's game-wide singleton. It loads
// the map prefab of the shown level group, selects the level of a tapped node
// and opens the level start screens, starts the selected level, and when the
// map is ready after a level plays one of the arrival sequences: the set
// introduction, the completed level (the node celebrates, the avatar walks
// on, the next node unlocks), the finished group (on to the next group's
// map), or the avatar simply standing at its home node.

#include "Game/Board/Shared/SingletonBehaviour.h"
#include "Kits/ClassLibrary/GenericDictionary.h"
#include "Kits/ClassLibrary/SystemAction.h"
#include "Kits/ScriptRuntime/ManagedRoutine.h"

namespace Tavix::Gestures
{
class Gesture;
}

namespace TavixEngine
{
class AudioClip;
}

namespace Game::Data
{
class LevelResultRecord;
}  // namespace Game::Data

namespace Game::Services
{
class CameraFollow;
class ScreenBase;
}  // namespace Game::Services

namespace Game::Map
{
class LevelMapAvatar;
class LevelMapNode;
class LevelMapRoot;
class MapCameraPlacer;
using GroupPathMap = System::Collections::Generic::Dictionary<int32_t, System::String*>;

// The preferences that hand the map what happened elsewhere: the set whose
// introduction plays and the level just completed (both read and deleted when
// the map is ready), the all-levels-done screen shown, a level just finished.
extern const char* const kMapPendingSetKey;
extern const char* const kMapCompletedLevelKey;
extern const char* const kAllLevelsDoneShownKey;
extern const char* const kLevelJustFinishedKey;

#define TAPPABLE_MAP_DECORATION_MEMBERS(X) X(Method, Tap)

// A map object that does something of its own when tapped.
class TappableMapDecoration : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(TappableMapDecoration, TavixEngine::MonoBehaviour)

    virtual void Tap() {}

    TAVIX_MANAGED_MEMBERS(TAPPABLE_MAP_DECORATION_MEMBERS)
};

#define MAP_TAP_RECEIVER_MEMBERS(X) X(Method, Tap)

// A map object that is told of the tap that reached it.
class MapTapReceiver : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(MapTapReceiver, TavixEngine::MonoBehaviour)

    virtual void Tap(Tavix::Gestures::Gesture*) {}

    TAVIX_MANAGED_MEMBERS(MAP_TAP_RECEIVER_MEMBERS)
};

#define LEVEL_MAP_CONTROLLER_MEMBERS(X)                                                            \
    X(Field, int32_t, CurrentGroupId, kScriptingFieldPublic)                                       \
    X(Field, LevelMapRoot*, MapRoot, kScriptingFieldPublic)                                        \
    X(Field, bool, InputEnabled, kScriptingFieldPublic)                                            \
    X(Field, LevelMapNode*, CurrentNode, kScriptingFieldPublic)                                    \
    X(Field, LevelMapAvatar*, Avatar, kScriptingFieldPublic)                                       \
    X(Field, GroupPathMap*, GroupMapPaths, kScriptingFieldPublic)                                  \
    X(Field, int32_t, SelectedLevel, kScriptingFieldPublic)                                        \
    X(Field, Game::Services::CameraFollow*, CameraScroller, kScriptingFieldPublic)                 \
    X(Field, MapCameraPlacer*, CameraPlacer, kScriptingFieldPublic)                                \
    X(Field, bool, LevelsRemain, kScriptingFieldPublic)                                            \
    X(Field, bool, TransitionStarted, kScriptingFieldPublic)                                       \
    /* The level button the player picked on the map's group view; null when none. */              \
    X(Field, LevelMapNode*, SelectedButton, kScriptingFieldPublic)                                 \
    /* Handed to the level conditions' refresh. */                                                 \
    X(Field, bool, ConditionFlag, kScriptingFieldPublic)                                           \
    /* Told when the map's selection changes. */                                                   \
    X(Field, System::ActionOf<bool>*, Changed, kScriptingFieldPrivate)                             \
    X(Constructor)                                                                                 \
    X(Methods, OnEnable, OnDisable, Initialise, ChooseGroup, LoadGroupMap, ClearMap, OnMapReady,   \
      OnScreenShown, OnScreenHidden, OpenLevelNode, SelectLevel, IsLevelPlayable)                  \
    X(MethodAs, "PlaySelectedLevel",                                                               \
      static_cast<void (LevelMapController::*)(int32_t)>(&LevelMapController::PlaySelectedLevel))  \
    X(MethodAs, "PlaySelectedLevel",                                                               \
      static_cast<void (LevelMapController::*)()>(&LevelMapController::PlaySelectedLevel))         \
    X(Methods, get_SelectedLevel, HandleMapTap, OpenGroupOrSet, StartGroupTransition,              \
      CheckAllLevelsDone, OnSceneChanged, StoreCompletedLevel, ResumeInput, ScrollCameraTo,        \
      JumpCameraTo, FindNode, GetLevelRecord, GetLastLevelRecord, PlaySetIntroduction,             \
      PlayLevelCompleted, PlayNextLevelArrival, PlaceAvatarHome, ChooseAvatarNode,                 \
      get_CurrentGroupId, set_CurrentGroupId)                                                      \
    X(Event, Changed)

class LevelMapController : public Game::Board::SingletonBehaviour<LevelMapController>
{
    TAVIX_MANAGED_CLASS(LevelMapController, Game::Board::SingletonBehaviour<LevelMapController>)

    static constexpr int32_t kLevelScene = 2;
    static constexpr int32_t kAllLevelsDoneScreen = 77;
    static constexpr float kResumeDelay = 2.0f;
    static constexpr float kAutoOpenDelay = 3.0f;

    void ctor();
    // The four handlers (map ready, screen shown and hidden, scene changed), then Initialise.
    void OnEnable();
    void OnDisable();

    // The settings evaluated, the catalogue loaded, the map paths, the group
    // (chosen when negative), the map (loaded, or the present one made
    // ready), the camera placer.
    void Initialise();
    // The group of the highest unlocked level, else of the last result's level.
    void ChooseGroup();
    // The group's map prefab made the map, unless it is the one shown; input on.
    void LoadGroupMap(int32_t group);
    // Destroys the map roots of the scene.
    void ClearMap();
    // Nodes refreshed, scroller and avatar found, then the sequence the two
    // handoff preferences ask for (each read and deleted).
    void OnMapReady(LevelMapRoot* root);
    // Input off while a screen other than 68 and 70 is shown, on when hidden.
    void OnScreenShown(Game::Services::ScreenBase* screen) { FollowScreen(screen, false); }
    void OnScreenHidden(Game::Services::ScreenBase* screen) { FollowScreen(screen, true); }

    // The coin store for a gated node; else the camera placed and the level selected.
    void OpenLevelNode(LevelMapNode* node);
    // With input on and a playable level: selected, current in the
    // catalogue, the level start screen shown, the sound played.
    void SelectLevel(int32_t level, TavixEngine::AudioClip* sound);
    // A level of the table, not above the highest unlocked one, not in a later group.
    bool IsLevelPlayable(int32_t level);
    // The level scene started for a playable level.
    void PlaySelectedLevel(int32_t level);
    void PlaySelectedLevel() { PlaySelectedLevel(SelectedLevel); }
    int32_t get_SelectedLevel() { return SelectedLevel; }
    // A tap on a map object: its node opened, else its decoration and receiver told.
    void HandleMapTap(Tavix::Gestures::Gesture* hit);
    // Another group through its transition (when allowed), else the set's
    // introduction on this group's map.
    void OpenGroupOrSet(int32_t group, int32_t set, bool allowTransition);
    void StartGroupTransition(int32_t group, int32_t set, int32_t level, bool groupFinished);
    // Screen 77 once the map level reaches the last level after a level ended.
    static void CheckAllLevelsDone();
    void OnSceneChanged(int32_t) { CheckAllLevelsDone(); }
    static void StoreCompletedLevel(int32_t level);
    // Input on and the current node opened (reached by name).
    void ResumeInput();
    void ScrollCameraTo(LevelMapNode* node);
    void JumpCameraTo(LevelMapNode* node);
    // The first node of the scene with the level; null when none.
    static LevelMapNode* FindNode(int32_t level);
    static Game::Data::LevelResultRecord* GetLevelRecord(int32_t level);
    static Game::Data::LevelResultRecord* GetLastLevelRecord();

    // The arrival sequences.
    void PlaySetIntroduction(int32_t set);
    void PlayLevelCompleted(int32_t level);
    void PlayNextLevelArrival(int32_t level);
    void PlaceAvatarHome();
    LevelMapNode* ChooseAvatarNode();

    int32_t get_CurrentGroupId() { return CurrentGroupId; }
    void set_CurrentGroupId(int32_t value) { CurrentGroupId = value; }
    void add_Changed(System::ActionOf<bool>* handler);
    void remove_Changed(System::ActionOf<bool>* handler);

    TAVIX_MANAGED_MEMBERS(LEVEL_MAP_CONTROLLER_MEMBERS)

private:
    void FindScroller();
    // The scroller looked up again; input set unless the screen is missing or neutral.
    void FollowScreen(Game::Services::ScreenBase* screen, bool inputOn);
    // Input and the scroller's drag switched together.
    void SetInput(bool enabled);
};

#define SET_INTRODUCTION_SEQUENCE_MEMBERS(X)                                                       \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, int32_t, Level, kScriptingFieldPublic)                                                \
    X(Field, LevelMapNode*, NextNode, kScriptingFieldPublic)                                       \
    X(Field, LevelMapController*, Controller, kScriptingFieldPublic)                               \
    X(Field, System::Object*, current, kScriptingFieldPrivate)                                     \
    X(Field, int32_t, step, kScriptingFieldPrivate)                                                \
    X(Native, ManagedRoutine, routine)

// The set introduction: the avatar on the set's first node, the camera on to
// the next one, input on after it.
class SetIntroductionSequence : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(SetIntroductionSequence, System::Object)

    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return current; }
    void Reset() override;
    ManagedRoutine Steps();
    static int32_t& RoutineStep(SetIntroductionSequence& self) { return self.step; }

    TAVIX_MANAGED_MEMBERS(SET_INTRODUCTION_SEQUENCE_MEMBERS)
};

#define LEVEL_COMPLETED_SEQUENCE_MEMBERS(X)                                                        \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, int32_t, Level, kScriptingFieldPublic)                                                \
    X(Field, bool, AutoOpen, kScriptingFieldPublic)                                                \
    X(Field, LevelMapNode*, PlayedNode, kScriptingFieldPublic)                                     \
    X(Field, LevelMapNode*, NextNode, kScriptingFieldPublic)                                       \
    X(Field, bool, NextIsNew, kScriptingFieldPublic)                                               \
    X(Field, LevelMapController*, Controller, kScriptingFieldPublic)                               \
    X(Field, System::Object*, current, kScriptingFieldPrivate)                                     \
    X(Field, int32_t, step, kScriptingFieldPrivate)                                                \
    X(Native, ManagedRoutine, routine)

// A completed level: the played node shown, its celebration, then the avatar
// walks to the next node (which unlocks when it is new).
class LevelCompletedSequence : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(LevelCompletedSequence, System::Object)

    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return current; }
    void Reset() override;
    ManagedRoutine Steps();
    static int32_t& RoutineStep(LevelCompletedSequence& self) { return self.step; }

    TAVIX_MANAGED_MEMBERS(LEVEL_COMPLETED_SEQUENCE_MEMBERS)
};

#define GROUP_COMPLETED_SEQUENCE_MEMBERS(X)                                                        \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, int32_t, Level, kScriptingFieldPublic)                                                \
    X(Field, bool, AutoOpen, kScriptingFieldPublic)                                                \
    X(Field, bool, GroupFinished, kScriptingFieldPublic)                                           \
    X(Field, bool, IsNewest, kScriptingFieldPublic)                                                \
    X(Field, LevelMapController*, Controller, kScriptingFieldPublic)                               \
    X(Field, System::Object*, current, kScriptingFieldPrivate)                                     \
    X(Field, int32_t, step, kScriptingFieldPrivate)                                                \
    X(Native, ManagedRoutine, routine)

// The group's last level completed: its node celebrates, then the
// transition to the next group's first set.
class GroupCompletedSequence : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(GroupCompletedSequence, System::Object)

    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return current; }
    void Reset() override;
    ManagedRoutine Steps();
    static int32_t& RoutineStep(GroupCompletedSequence& self) { return self.step; }

    TAVIX_MANAGED_MEMBERS(GROUP_COMPLETED_SEQUENCE_MEMBERS)
};
}  // namespace Game::Map
