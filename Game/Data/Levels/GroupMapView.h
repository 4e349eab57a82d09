#pragma once
// The level map's view of one level group: GroupMapView numbers its set items,
// locks the sets beyond the player's progress, places a level button on each
// anchor of a layout prefab and loads two decoration prefabs in the
// background. A set item shows its lock object while its set is locked;
// DelayedMapSetItem and AnimatedMapSetItem play an unlock sequence of steps
// scheduled by name, each of which runs once.

#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemCollections.h"
#include "Kits/ScriptRuntime/ManagedRoutine.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace TavixEngine
{
class Animator;
class ResourceRequest;
}  // namespace TavixEngine

namespace Game::Map
{
class LevelMapNode;
}  // namespace Game::Map

namespace Game::Data
{
// The fixed texts: the decoration path prefixes, the unlock trigger, the
// scheduled steps' names and GetLevelCount's error.
extern const char* const kDecorationPathPrefix;
extern const char* const kSecondDecorationPathPrefix;
extern const char* const kUnlockTrigger;
extern const char* const kEmptySetError;

#define MAP_SET_ITEM_MEMBERS(X)                                                                    \
    X(Field, int32_t, setLevelCount, kScriptingFieldPublic)                                        \
    X(Field, TavixEngine::GameObject*, lockObject, kScriptingFieldPublic)                          \
    X(Field, int32_t, itemSetIndex, kScriptingFieldPublic)                                         \
    X(Methods, SetLocked, PlayUnlock, Setup, GetLevelCount, set_LevelCount, GetMapGroupFirstLevel)

class MapSetItem : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(MapSetItem, TavixEngine::MonoBehaviour)

    // Virtual operations, in their slot order.
    // Shows the lock object while locked; the position is not used.
    virtual void SetLocked(bool locked, int32_t position);
    virtual bool PlayUnlock() { return false; }

    // Nothing for a negative position; else the set's index and level count.
    void Setup(int32_t position);
    // Logs an error for 0 or less and answers it all the same.
    int32_t GetLevelCount();
    void set_LevelCount(int32_t count) { setLevelCount = count; }
    // The first level of the group the map shows.
    static int32_t GetMapGroupFirstLevel();

    TAVIX_MANAGED_MEMBERS(MAP_SET_ITEM_MEMBERS)
};

#define DELAYED_MAP_SET_ITEM_MEMBERS(X)                                                            \
    X(Field, float, lockAnimationDelay, kScriptingFieldPublic)                                     \
    X(Field, float, lockHideDelay, kScriptingFieldPublic)                                          \
    X(Constructor)                                                                                 \
    X(Methods, SetLocked, PlayUnlock, AnimateLock, HideLock)

class DelayedMapSetItem : public MapSetItem
{
    TAVIX_MANAGED_CLASS(DelayedMapSetItem, MapSetItem)

    void ctor();
    void SetLocked(bool locked, int32_t position) override;
    // Schedules AnimateLock.
    bool PlayUnlock() override;
    // Fires the lock's animator and schedules HideLock; nothing without one.
    void AnimateLock();
    void HideLock();

    TAVIX_MANAGED_MEMBERS(DELAYED_MAP_SET_ITEM_MEMBERS)
};

using GameObjectList = System::Collections::Generic::List<TavixEngine::GameObject*>;
using AnimatorList = System::Collections::Generic::List<TavixEngine::Animator*>;

#define ANIMATED_MAP_SET_ITEM_MEMBERS(X)                                                           \
    X(Field, GameObjectList*, unlockObjects, kScriptingFieldPublic)                                \
    X(Field, AnimatorList*, unlockAnimators, kScriptingFieldPublic)                                \
    X(Field, float, animatorDelay, kScriptingFieldPublic)                                          \
    X(Field, float, objectsHideDelay, kScriptingFieldPublic)                                       \
    X(Field, int32_t, unlockCountdown, kScriptingFieldPublic)                                      \
    X(Constructor)                                                                                 \
    X(Methods, SetLocked, PlayUnlock, TriggerAnimators, HideObjects, CountDownUnlock)

class AnimatedMapSetItem : public DelayedMapSetItem
{
    TAVIX_MANAGED_CLASS(AnimatedMapSetItem, DelayedMapSetItem)

    void ctor();
    void SetLocked(bool locked, int32_t position) override;
    // The lock's sequence, the unlock objects shown, TriggerAnimators scheduled.
    bool PlayUnlock() override;
    void TriggerAnimators();
    void HideObjects();
    // The call that takes the countdown from 1 to 0 plays the unlock.
    void CountDownUnlock();

    TAVIX_MANAGED_MEMBERS(ANIMATED_MAP_SET_ITEM_MEMBERS)
};

using PathList = System::Collections::Generic::List<System::String*>;

#define GROUP_MAP_VIEW_MEMBERS(X)                                                                  \
    X(Field, System::ArrayOf<MapSetItem*>*, mapSetItems, kScriptingFieldPublic)                    \
    X(Field, int32_t, freeSetBound, kScriptingFieldPublic)                                         \
    X(Field, int32_t, currentSetIndex, kScriptingFieldPublic)                                      \
    X(Field, int32_t, firstButtonLevel, kScriptingFieldPublic)                                     \
    X(Field, System::String*, decorationName, kScriptingFieldPublic)                               \
    X(Field, System::String*, secondDecorationName, kScriptingFieldPublic)                         \
    X(Field, Game::Map::LevelMapNode*, buttonPrefab, kScriptingFieldPublic)                        \
    X(Field, TavixEngine::Transform*, layoutPrefab, kScriptingFieldPublic)                         \
    X(Constructor)                                                                                 \
    X(Method, Start, kScriptingMethodPrivate)                                                      \
    X(Methods, SetUp, Refresh, ComputeCurrentSet, PlaceButtons, LoadDecorations,                   \
      LoadDecorationsRoutine)

class GroupMapView : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(GroupMapView, TavixEngine::MonoBehaviour)

    void ctor();
    void Start() { SetUp(); }

    // Gathers the active set items below the view, refreshes, loads the decorations.
    void SetUp();
    void Refresh();
    // The position of the set holding the highest unlocked level; the item
    // count when it lies beyond every set.
    int32_t ComputeCurrentSet();
    // A copy of the layout prefab under the view, and a button numbered from
    // firstButtonLevel on each of its active descendants, nested ones included.
    void PlaceButtons();
    void LoadDecorations();
    // Loads each path in the background, one frame at a time, and places a
    // copy of each prefab found under the view; skips empty and missing paths.
    System::Collections::IEnumerator* LoadDecorationsRoutine(PathList* paths);

    TAVIX_MANAGED_MEMBERS(GROUP_MAP_VIEW_MEMBERS)
};

#define DECORATION_LOAD_MEMBERS(X)                                                                 \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, GroupMapView*, view, kScriptingFieldPrivate)                                          \
    X(Field, PathList*, paths, kScriptingFieldPrivate)                                             \
    X(Field, int32_t, next, kScriptingFieldPrivate) /* the next path */                            \
    X(Field, TavixEngine::ResourceRequest*, request, kScriptingFieldPrivate)                       \
    X(Field, bool, finished, kScriptingFieldPrivate)                                               \
    X(Native, ManagedRoutine, routine)                                                             \
    X(Constructor)                                                                                 \
    X(Methods, MoveNext, get_Current, Reset)

// The steps of GroupMapView::LoadDecorationsRoutine.
class DecorationLoad : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(DecorationLoad, System::Object)

    void ctor(GroupMapView* view_, PathList* paths_)
    {
        view = view_;
        paths = paths_;
    }
    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return nullptr; }
    // Raises System.NotSupportedException.
    void Reset() override;
    ManagedRoutine Steps();

    TAVIX_MANAGED_MEMBERS(DECORATION_LOAD_MEMBERS)
};
}  // namespace Game::Data
