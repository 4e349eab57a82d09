/*
 * Turns a level number into the look and tappability of its map node by comparing it with the next
 * level number from the progress manager. SetLevel gathers the level's data and calls Refresh,
 * which draws the friend and the number and then picks one of the Show states; the Play methods
 * run the one-time unlock and completion effects over that. Triggers on both animators go through
 * Fire, which wakes the animator and has NodeDisableLater switch it off again. While the node is
 * enabled it also listens for arriving user pictures, so the friend can be redrawn without a full
 * Refresh.
 */
#include "Game/Map/LevelMapNode.h"

#include <string>

#include "Game/Audio/GameSoundPlayer.h"
#include "Game/Data/Content/UserDirectory.h"
#include "Game/Data/Levels/AssetCache.h"
#include "Game/Data/Levels/LevelCatalog.h"
#include "Game/Data/Records/PlayerSaveRecord.h"
#include "Game/Map/MapDigits.h"
#include "Game/Services/ProgressManager.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Dynamics/ColliderScripting.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"
#include "ScriptInterface/ScriptingAPI/AudioClip.h"
#include "ScriptInterface/ScriptingAPI/Sprite.h"
#include "ScriptInterface/UI/Image.h"

namespace Game::Map
{
using namespace Game::Audio;
using namespace Game::Data;
using namespace Game::Services;

const char* const kNodeLockedTrigger = "Locked";
const char* const kNodeCurrentTrigger = "Current";
const char* const kNodeCompletedTrigger = "Completed";
const char* const kNodeUnlockTrigger = "Unlock";
const char* const kNodeNewlyCompletedTrigger = "NewlyCompleted";
const char* const kNodeCompletedAgainTrigger = "CompletedAgain";
const char* const kNodeStarsIdleTrigger = "StarsIdle";
const char* const kNodeStarsTriggerPrefix = "Stars";

using System::String;
using TavixEngine::Object;

namespace
{
// Invoke finds the method by this text, so it must stay equal to the name listed in
// LEVEL_MAP_NODE_MEMBERS.
const char* const kShowStarsStep = "ShowStars";
}  // namespace

void LevelMapNode::ctor()
{
    ShowFriendPicture = true;
}

void LevelMapNode::Setup()
{
    // Assigned only when one is found, so a renderer already set on the node survives a search
    // that comes back empty.
    if (auto* renderer = GetComponentInChildren<TavixEngine::SpriteRenderer>();
        Object::op_Implicit(renderer))
        NodeRenderer = renderer;
    FriendRecord = nullptr;
}

void LevelMapNode::SetLevel(int32_t level)
{
    LevelNumber = level;
    LevelCatalog* catalog = LevelCatalog::get_Instance();
    Definition = catalog != nullptr ? catalog->GetLevel(level) : nullptr;
    Result = ProgressManager::get_Instance()->GetLevelResult(level);
    // Cleared before Refresh because ShowFriend looks for a friend only while none is held;
    // otherwise the friend of the previous level would stay.
    FriendRecord = nullptr;
    Refresh();
}

void LevelMapNode::Refresh()
{
    // A starting look: the state chosen below replaces it when that state has a sprite of its own.
    if (Object::op_Implicit(CurrentSprite) && Object::op_Implicit(NodeRenderer))
        NodeRenderer->set_sprite(CurrentSprite);
    ShowFriend();
    if (Object::op_Implicit(NumberDisplay))
    {
        NumberDisplay->Clear();
        NumberDisplay->Show(LevelNumber);
    }
    // Without a definition the node keeps the sprite, friend and number set above, while its
    // state, collider and IsCurrent stay as they were.
    if (Definition == nullptr)
        return;
    IsCurrent = false;
    const int32_t highest = ProgressManager::get_Instance()->GetNextLevelNumber();
    // With 12 as the next level, node 13 is locked, node 12 is current and node 11 is completed.
    if (highest < LevelNumber)
        ShowLocked();
    else if (highest == LevelNumber)
    {
        ShowCurrent();
        IsCurrent = true;
    }
    else
    {
        ShowCompleted();
        // ShowCompleted has just fired the idle trigger on the stars animator, so the earned stars
        // follow 0.1 s later instead of in the same call.
        Invoke(String::New(kShowStarsStep), kStarsDelay);
    }
}

// The animator must exist; callers check it first. It is enabled before the trigger is set because
// the hold of an earlier call may have switched it off.
void LevelMapNode::Fire(TavixEngine::Animator* animator, String* trigger)
{
    animator->set_enabled(true);
    animator->SetTrigger(trigger);
    StartCoroutine(New<NodeDisableLater>(animator));
}

void LevelMapNode::PlayStarsIdle()
{
    if (Object::op_Implicit(StarsAnimator))
        Fire(StarsAnimator, String::New(kNodeStarsIdleTrigger));
}

void LevelMapNode::PlaySound(TavixEngine::AudioClip* clip)
{
    if (Object::op_Implicit(clip))
        GameSoundPlayer::get_Instance()->PlayClip(clip);
}

void LevelMapNode::SetColliderEnabled(bool enabled)
{
    if (auto* collider = GetComponent<TavixEngine::Collider>(); Object::op_Implicit(collider))
        collider->set_enabled(enabled);
}

// Each part is optional by itself: a missing sprite leaves the previous one showing, and a missing
// animator still lets the stars and the collider be updated.
void LevelMapNode::ShowState(TavixEngine::Sprite* sprite, const char* trigger, bool tappable)
{
    if (Object::op_Implicit(sprite) && Object::op_Implicit(NodeRenderer))
        NodeRenderer->set_sprite(sprite);
    if (Object::op_Implicit(StateAnimator))
        Fire(StateAnimator, String::New(trigger));
    PlayStarsIdle();
    SetColliderEnabled(tappable);
}

void LevelMapNode::ShowLocked()
{
    ShowState(LockedSprite, kNodeLockedTrigger, false);
}

void LevelMapNode::ShowCurrent()
{
    ShowState(CurrentSprite, kNodeCurrentTrigger, true);
}

void LevelMapNode::ShowCompleted()
{
    ShowState(CompletedSprite, kNodeCompletedTrigger, true);
}

// Differs from ShowLocked only in leaving the collider on, so the node looks locked but takes
// taps.
void LevelMapNode::ShowLockedOpen()
{
    ShowState(LockedSprite, kNodeLockedTrigger, true);
}

void LevelMapNode::PlayUnlock()
{
    // Without an animator to play it, the unlock shows where it ends.
    if (Object::op_Implicit(StateAnimator))
        Fire(StateAnimator, String::New(kNodeUnlockTrigger));
    else
        ShowCurrent();
    PlaySound(UnlockSound);
    // ShowLocked turned the collider off, and the animator branch above doesn't turn it back on.
    SetColliderEnabled(true);
}

void LevelMapNode::PlayNewlyCompleted()
{
    PlayCompletion(kNodeNewlyCompletedTrigger);
}

void LevelMapNode::PlayCompletedAgain()
{
    PlayCompletion(kNodeCompletedAgainTrigger);
}

void LevelMapNode::PlayCompletion(const char* trigger)
{
    if (Object::op_Implicit(StateAnimator))
        Fire(StateAnimator, String::New(trigger));
    else
    {
        ShowCompleted();
        ShowStars();
    }
    PlaySound(CompletionSound);
    SetColliderEnabled(true);
}

void LevelMapNode::ShowStars()
{
    // No stored result, or one with zero stars, leaves the stars animator as it is.
    if (Result == nullptr || Result->BestStars <= 0 || !Object::op_Implicit(StarsAnimator))
        return;
    // Three stars give the trigger "Stars3", so the animator needs one trigger for each star
    // count.
    const std::string trigger = kNodeStarsTriggerPrefix + std::to_string(Result->BestStars);
    Fire(StarsAnimator, String::New(trigger.c_str()));
}

// Either picture may be missing. The result is then null when that one is wanted; the other is not
// used in its place.
TavixEngine::UI::Image* PictureInUse(bool connected, TavixEngine::UI::Image* connectedPicture,
                                     TavixEngine::UI::Image* placeholderPicture)
{
    if (Object::op_Implicit(connectedPicture))
        connectedPicture->get_gameObject()->SetActive(connected);
    if (Object::op_Implicit(placeholderPicture))
        placeholderPicture->get_gameObject()->SetActive(!connected);
    return connected ? connectedPicture : placeholderPicture;
}

void LevelMapNode::OnEnable()
{
    // The event belongs to the class, not to a node, so OnDisable has to take the handler off
    // again.
    UserDirectory::add_PictureReady(UserAction::Bind<&LevelMapNode::OnUserRecordChanged>(this));
}

void LevelMapNode::OnDisable()
{
    UserDirectory::remove_PictureReady(UserAction::Bind<&LevelMapNode::OnUserRecordChanged>(this));
}

void LevelMapNode::ShowFriend()
{
    if (!Object::op_Implicit(FriendMarker) || !ShowFriendPicture)
    {
        HideFriend();
        return;
    }
    UserDirectory* users = UserDirectory::Current;
    const bool connected = users != nullptr && users->IsConnected(kSocialUserKind);
    TavixEngine::UI::Image* picture = PictureInUse(connected, ConnectedPicture, PlaceholderPicture);
    if (!Object::op_Implicit(picture))
    {
        HideFriend();
        return;
    }
    // A friend already held is kept, so a redraw after a picture arrives shows the same one.
    // Otherwise the first user listed at this level is taken.
    if (FriendRecord == nullptr && users != nullptr)
    {
        ObjectList* atLevel =
            users->GetUsersAtLevel(connected ? kSocialUserKind : kGeneratedUserKind, LevelNumber);
        if (atLevel != nullptr && atLevel->get_Count() > 0)
            FriendRecord = atLevel->get_Item(0);
    }
    if (FriendRecord == nullptr)
    {
        HideFriend();
        return;
    }
    picture->set_overrideSprite(users->GetPicture(FriendRecord));
    // The frame follows the friend's own choice while connected; generated players pass index -1.
    // Without progress the frame is left unchanged.
    if (PlayerSaveRecord* progress = users->GetUserProgress(FriendRecord);
        Object::op_Implicit(FramePicture) && progress != nullptr)
        FramePicture->set_overrideSprite(
            AssetCache::get_Instance()->Get(connected ? progress->ChoiceIndex : -1, false, false));
    FriendMarker->SetActive(true);
}

void LevelMapNode::OnUserRecordChanged(System::Object* record)
{
    UserDirectory* users = UserDirectory::Current;
    if (record == nullptr || FriendRecord == nullptr || users == nullptr)
        return;
    String* id = users->GetUserId(record);
    // Records are matched by user id, not by object, and a record without an id matches nothing.
    if (id != nullptr && id->Equals(users->GetUserId(FriendRecord)))
        ShowFriend();
}

void LevelMapNode::HideFriend()
{
    if (Object::op_Implicit(FriendMarker))
        FriendMarker->SetActive(false);
}

ManagedRoutine NodeDisableLater::Steps()
{
    co_yield New<TavixEngine::WaitForSeconds>(LevelMapNode::kAnimatorHold);
    // The node may have been destroyed during the wait, taking its animator with it.
    if (TavixEngine::Object::op_Implicit(target))
        target->set_enabled(false);
}

void NodeDisableLater::Reset()
{
    // The steps run once; each Fire creates a new object instead of rewinding an old one.
    System::ThrowNotSupportedException();
}
}  // namespace Game::Map

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Map::LevelMapNode, "Game.Data", "Game.Puzzle",
                                 "LevelMapNode", LEVEL_MAP_NODE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Map::NodeDisableLater, "Game.Data", "Game.Puzzle",
                                 "NodeDisableLater", NODE_DISABLE_LATER_MEMBERS);
