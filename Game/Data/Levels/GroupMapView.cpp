/*
 * Works out which sets of the shown level group the player has reached, and drives the lock
 * visuals and decorations that go with them. SetUp gathers the items, and Refresh then gives each
 * its index and level count, derives the current set from those counts and sets the locks.
 * Unlocking comes from outside: LevelCatalog::PlayNextSetUnlock picks an item by index and calls
 * PlayUnlock, which queues later steps through Invoke. Decorations load in a coroutine over
 * DecorationLoad, while PlaceButtons is a separate call that SetUp does not make.
 */
#include "Game/Data/Levels/GroupMapView.h"

#include "Game/Board/Shared/ActiveObjects.h"
#include "Game/Board/Shared/GameLog.h"
#include "Game/Data/Levels/LevelCatalog.h"
#include "Game/Data/Levels/LevelMapCalls.h"
#include "Game/Data/ServiceCalls.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"
#include "ScriptInterface/ScriptingAPI/Resources.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace Game::Data
{
using namespace Game::Board;

const char* const kDecorationPathPrefix = "MapDecorations/";
const char* const kSecondDecorationPathPrefix = "MapDecorations/Second/";
// The lock's animator and the unlock animators are all fired with this one trigger, so each needs
// a parameter of this name.
const char* const kUnlockTrigger = "Unlock";
const char* const kEmptySetError = "MapSetItem: the set has no levels";

using System::String;
using TavixEngine::GameObject;
using TavixEngine::Object;

namespace
{
// Invoke finds a step by its text, so these must match the method names in the header's member
// lists; renaming a method means changing its string too.
const char* const kAnimateLockStep = "AnimateLock";
const char* const kHideLockStep = "HideLock";
const char* const kTriggerAnimatorsStep = "TriggerAnimators";
const char* const kHideObjectsStep = "HideObjects";
}  // namespace

// MapSetItem

void MapSetItem::SetLocked(bool locked, int32_t)
{
    if (Object::op_Implicit(lockObject))
        lockObject->SetActive(locked);
}

void MapSetItem::Setup(int32_t position)
{
    // A negative position leaves the index and count from an earlier call in place.
    if (position < 0)
        return;
    itemSetIndex = position;
    int32_t group = 0;
    // The count is 0 when no group is known, the catalogue is gone or the set is missing.
    // GetSetLevelCount does not load the table, so an unloaded catalogue gives 0 as well.
    setLevelCount = g_LevelMapCalls.Filled().currentGroup(&group)
                        ? LevelCatalog::GetSetLevelCount(group, position)
                        : 0;
}

int32_t MapSetItem::GetLevelCount()
{
    if (setLevelCount <= 0)
        GameLog::LogError(kEmptySetError);
    return setLevelCount;
}

int32_t MapSetItem::GetMapGroupFirstLevel()
{
    LevelCatalog* catalog = LevelCatalog::get_Instance();
    int32_t group = 0;
    const bool mapped = g_LevelMapCalls.Filled().currentGroup(&group);
    // Falls back to 0 without a catalogue or a group, so ComputeCurrentSet then counts from -1.
    return catalog != nullptr && mapped ? catalog->GetFirstLevelInGroup(group) : 0;
}

// DelayedMapSetItem

void DelayedMapSetItem::ctor()
{
    // The second delay starts when the first step runs: with these defaults the lock animates at 1
    // and is hidden at 1 + 2 = 3 after PlayUnlock.
    lockAnimationDelay = 1.0f;
    lockHideDelay = 2.0f;
}

void DelayedMapSetItem::SetLocked(bool locked, int32_t position)
{
    MapSetItem::SetLocked(locked, position);
}

bool DelayedMapSetItem::PlayUnlock()
{
    Invoke(String::New(kAnimateLockStep), lockAnimationDelay);
    // True means the sequence was scheduled; whether there is a lock or an animator is found out
    // later, in AnimateLock.
    return true;
}

void DelayedMapSetItem::AnimateLock()
{
    if (!Object::op_Implicit(lockObject))
        return;
    auto* animator = lockObject->GetComponentInChildren<TavixEngine::Animator>();
    if (!Object::op_Implicit(animator))
        return;
    animator->SetTrigger(String::New(kUnlockTrigger));
    // Scheduled after both checks, so a lock without an animator is not hidden by this sequence
    // and stays until SetLocked(false).
    Invoke(String::New(kHideLockStep), lockHideDelay);
}

void DelayedMapSetItem::HideLock()
{
    if (Object::op_Implicit(lockObject))
        lockObject->SetActive(false);
}

// AnimatedMapSetItem

void AnimatedMapSetItem::ctor()
{
    DelayedMapSetItem::ctor();
    // By these defaults the animators fire at 1 and the unlock objects vanish at 1 + 3 = 4, one
    // after the lock is hidden.
    animatorDelay = 1.0f;
    objectsHideDelay = 3.0f;
    unlockCountdown = 2;
}

void AnimatedMapSetItem::SetLocked(bool locked, int32_t position)
{
    DelayedMapSetItem::SetLocked(locked, position);
}

bool AnimatedMapSetItem::PlayUnlock()
{
    DelayedMapSetItem::PlayUnlock();
    SetActiveAll(unlockObjects, true);
    Invoke(String::New(kTriggerAnimatorsStep), animatorDelay);
    return true;
}

void AnimatedMapSetItem::TriggerAnimators()
{
    // Queued ahead of the loop and whatever the list holds, so the objects shown by PlayUnlock are
    // hidden again even with no animators.
    Invoke(String::New(kHideObjectsStep), objectsHideDelay);
    for (int32_t i = 0; unlockAnimators != nullptr && i < unlockAnimators->get_Count(); ++i)
        if (TavixEngine::Animator* animator = unlockAnimators->get_Item(i);
            Object::op_Implicit(animator))
            animator->SetTrigger(String::New(kUnlockTrigger));
}

void AnimatedMapSetItem::HideObjects()
{
    SetActiveAll(unlockObjects, false);
}

void AnimatedMapSetItem::CountDownUnlock()
{
    // Starting from 2, the second call plays the unlock; later calls go below zero and do nothing,
    // so the sequence is not replayed.
    if (--unlockCountdown == 0)
        PlayUnlock();
}

// GroupMapView

void GroupMapView::ctor()
{
    // -1 switches the bound off; see Refresh.
    freeSetBound = -1;
    firstButtonLevel = 1;
}

void GroupMapView::SetUp()
{
    mapSetItems = get_gameObject()->GetComponentsInChildren<MapSetItem>();
    Refresh();
    LoadDecorations();
}

void GroupMapView::Refresh()
{
    const int32_t count = mapSetItems != nullptr ? mapSetItems->get_Length() : 0;
    // All items need their level counts before ComputeCurrentSet adds them up, and the locks
    // depend on its result, hence two loops.
    for (int32_t i = 0; i < count; ++i)
        mapSetItems->Data()[i]->Setup(i);
    currentSetIndex = ComputeCurrentSet();
    for (int32_t i = 0; i < count; ++i)
    {
        // Sets up to the current one are open, and so are those below freeSetBound when it is set.
        // With current set 1 and a bound of 4, sets 0 to 3 are open and 4 onwards locked; with -1,
        // locking starts at 2.
        const bool locked = i > currentSetIndex && (freeSetBound == -1 || i >= freeSetBound);
        mapSetItems->Data()[i]->SetLocked(locked, i);
    }
}

int32_t GroupMapView::ComputeCurrentSet()
{
    const ServiceCalls& services = g_ServiceCalls.Filled();
    const int32_t reached = services.nextLevelNumber(services.progress());
    const int32_t count = mapSetItems != nullptr ? mapSetItems->get_Length() : 0;
    if (count == 0)
        return 0;
    // Holds the last level number of the sets passed so far. With a first level of 21 and two sets
    // of 10 it goes 20, 30, 40: reaching level 35 gives set 1, and 41 gives 2, the count, which
    // leaves no set locked.
    int32_t last = MapSetItem::GetMapGroupFirstLevel() - 1;
    for (int32_t i = 0; i < count; ++i)
    {
        last += mapSetItems->Data()[i]->GetLevelCount();
        if (reached <= last)
            return i;
    }
    return count;
}

void GroupMapView::PlaceButtons()
{
    const LevelMapCalls& calls = g_LevelMapCalls.Filled();
    if (!Object::op_Implicit(calls.buttonObject(buttonPrefab)) ||
        !Object::op_Implicit(layoutPrefab))
        return;
    auto* layout = Object::Instantiate(layoutPrefab);
    layout->set_parent(get_transform());
    layout->set_localPosition({0, 0, 0});
    // Gathered before any button is added, so the buttons' own transforms do not become anchors.
    System::ArrayOf<TavixEngine::Transform*>* anchors =
        layout->get_gameObject()->GetComponentsInChildren<TavixEngine::Transform>();
    for (int32_t k = 0; k + 1 < anchors->get_Length(); ++k)
    {
        TavixEngine::Transform* anchor = anchors->Data()[k + 1];  // the copy itself is skipped
        TavixEngine::MonoBehaviour* button = calls.copyButton(calls.buttonObject(buttonPrefab));
        TavixEngine::Transform* placed = button->get_transform();
        placed->set_parent(anchor);
        placed->set_rotation(anchor->get_rotation());
        // Set after parenting because both are relative to the anchor.
        placed->set_localPosition({0, 0, 0});
        placed->set_localScale({1, 1, 1});
        calls.setButtonLevel(button, firstButtonLevel + k);
    }
}

void GroupMapView::LoadDecorations()
{
    auto* paths = New<PathList>();
    paths->Add(String::Concat(String::New(kDecorationPathPrefix), decorationName));
    paths->Add(String::Concat(String::New(kSecondDecorationPathPrefix), secondDecorationName));
    StartCoroutine(LoadDecorationsRoutine(paths));
}

System::Collections::IEnumerator* GroupMapView::LoadDecorationsRoutine(PathList* paths)
{
    return New<DecorationLoad>(this, paths);
}

// DecorationLoad: each MoveNext is one frame.

ManagedRoutine DecorationLoad::Steps()
{
    for (;;)
    {
        const int32_t count = paths != nullptr ? paths->get_Count() : 0;
        if (next >= count)
            break;
        String* path = paths->get_Item(next);
        // Paths from LoadDecorations carry a prefix and are never empty; this covers lists handed
        // to LoadDecorationsRoutine directly. A skipped path still takes one frame.
        if (path == nullptr || path->get_Length() == 0)
        {
            ++next;
            co_yield nullptr;
            continue;
        }
        request = TavixEngine::Resources::LoadAsync(path, System::TypeOf<GameObject>());
        co_yield nullptr;
        while (!request->get_isDone())
            co_yield nullptr;
        auto* prefab = As<GameObject>(request->get_asset());
        request = nullptr;
        ++next;
        // Frames have passed since the load began, so the view is tested again here: it may have
        // been destroyed meanwhile.
        if (TavixEngine::Object::op_Implicit(prefab) && TavixEngine::Object::op_Implicit(view))
            TavixEngine::Object::Instantiate(prefab)->get_transform()->SetParent(
                view->get_transform(), true);
        co_yield nullptr;
    }
    // One closing frame after the last path, so even an empty list yields once before the routine
    // ends.
    if (!finished)
    {
        finished = true;
        co_yield nullptr;
    }
}

void DecorationLoad::Reset()
{
    System::ThrowNotSupportedException();
}
}  // namespace Game::Data

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::MapSetItem, "Game.Data", "Game.Puzzle", "MapSetItem",
                                 MAP_SET_ITEM_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::DelayedMapSetItem, "Game.Data", "Game.Puzzle",
                                 "DelayedMapSetItem", DELAYED_MAP_SET_ITEM_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::AnimatedMapSetItem, "Game.Data", "Game.Puzzle",
                                 "AnimatedMapSetItem", ANIMATED_MAP_SET_ITEM_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::GroupMapView, "Game.Data", "Game.Puzzle",
                                 "GroupMapView", GROUP_MAP_VIEW_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::DecorationLoad, "Game.Data", "Game.Puzzle",
                                 "DecorationLoad", DECORATION_LOAD_MEMBERS);
