/*
 * Shows one level's node on the map in step with the player's progress. SetLevel looks up the
 * level's definition and saved result, then Refresh compares its number with the next level to
 * play and picks the locked, current or completed look. Looks and one-off effects share Fire,
 * which enables an animator, sets a trigger and starts a NodeDisableLater routine to turn the
 * animator off again. Setup finds the renderer that takes the sprites, so it belongs before
 * SetLevel unless NodeRenderer is already assigned.
 */
#include "Game/Screens/Map/LevelMapNode.h"

#include <string>

#include "Game/Audio/GameSoundPlayer.h"
#include "Game/Data/Levels/LevelCatalog.h"
#include "Game/Data/Records/PlayerSaveRecord.h"
#include "Game/Screens/Map/MapDigits.h"
#include "Game/Services/ProgressManager.h"
#include "Platform/ClassLibrary/SystemException.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/ScriptingAPI/Animator.h"
#include "Runtime/ScriptingAPI/AudioClip.h"
#include "Runtime/ScriptingAPI/Sprite.h"
#include "Runtime/UI/Image.h"

namespace Game::Puzzle
{
// The trigger names have to match the parameters of the node's animators letter for letter; a
// rename on one side alone means the animation no longer plays.
const char* const kNodeLockedTrigger = "Locked";
const char* const kNodeCurrentTrigger = "Current";
const char* const kNodeCompletedTrigger = "Completed";
const char* const kNodeUnlockTrigger = "Unlock";
const char* const kNodeNewlyCompletedTrigger = "NewlyCompleted";
const char* const kNodeCompletedAgainTrigger = "CompletedAgain";
const char* const kNodeStarsIdleTrigger = "StarsIdle";
// Completed by the star count, so two stars give the trigger Stars2.
const char* const kNodeStarsTriggerPrefix = "Stars";

using System::String;
using TavixEngine::Object;

namespace
{
// Refresh calls the method by this name after a delay, so it has to equal the name registered in
// the metadata below. A mismatch would not show up when compiling.
const char* const kShowStarsStep = "ShowStars";
}  // namespace

// Without this start value ShowFriend would hide the marker even for a node that has a friend
// record.
void LevelMapNode::ctor()
{
    ShowFriendPicture = true;
}

// A renderer assigned beforehand is kept when no child search succeeds.
void LevelMapNode::Setup()
{
    if (auto* renderer = GetComponentInChildren<TavixEngine::SpriteRenderer>();
        Object::op_Implicit(renderer))
        NodeRenderer = renderer;
    FriendRecord = nullptr;
}

void LevelMapNode::SetLevel(int32_t level)
{
    LevelNumber = level;
    LevelCatalog* catalog = LevelCatalog::get_Instance();
    // Without a catalogue the definition is null, and Refresh then stops after the sprite, the
    // friend marker and the number.
    Definition = catalog != nullptr ? catalog->GetLevel(level) : nullptr;
    Result = ProgressManager::get_Instance()->GetLevelResult(level);
    // The record belonged to the level shown before. Clearing it ahead of Refresh means that a new
    // level starts with its friend marker hidden.
    FriendRecord = nullptr;
    Refresh();
}

void LevelMapNode::Refresh()
{
    // A base look for every node; ShowState replaces it when the chosen state has a sprite of its
    // own.
    if (Object::op_Implicit(CurrentSprite) && Object::op_Implicit(NodeRenderer))
        NodeRenderer->set_sprite(CurrentSprite);
    ShowFriend();
    if (Object::op_Implicit(NumberDisplay))
    {
        NumberDisplay->Clear();
        NumberDisplay->Show(LevelNumber);
    }
    if (Definition == nullptr)
        return;
    IsCurrent = false;
    // With 5 as the next level, node 6 and later ones are locked, node 5 is current and node 4 and
    // earlier ones are completed.
    const int32_t highest = ProgressManager::get_Instance()->GetNextLevelNumber();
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
        // ShowCompleted has just put the stars into their idle state, so the earned stars follow
        // after a pause.
        Invoke(String::New(kShowStarsStep), kStarsDelay);
    }
}

// The animator must not be null; the callers check it. It is enabled before the trigger because
// the routine of an earlier call may have turned it off, and a disabled animator would not play.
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

// The parts are independent. Without a sprite the node keeps the one it has, without a state
// animator the sprite alone marks the state, and the stars go to idle in either case.
void LevelMapNode::ShowState(TavixEngine::Sprite* sprite, const char* trigger)
{
    if (Object::op_Implicit(sprite) && Object::op_Implicit(NodeRenderer))
        NodeRenderer->set_sprite(sprite);
    if (Object::op_Implicit(StateAnimator))
        Fire(StateAnimator, String::New(trigger));
    PlayStarsIdle();
}

void LevelMapNode::ShowLocked()
{
    ShowState(LockedSprite, kNodeLockedTrigger);
}

void LevelMapNode::ShowCurrent()
{
    ShowState(CurrentSprite, kNodeCurrentTrigger);
}

void LevelMapNode::ShowCompleted()
{
    ShowState(CompletedSprite, kNodeCompletedTrigger);
}

// Gives the same look as ShowLocked under a second registered name, so a change to the locked look
// has to be made in both.
void LevelMapNode::ShowLockedOpen()
{
    ShowState(LockedSprite, kNodeLockedTrigger);
}

// Without a state animator there is no sound either. The sprite isn't touched here, so the locked
// one stays until a later state change replaces it.
void LevelMapNode::PlayUnlock()
{
    if (!Object::op_Implicit(StateAnimator))
        return;
    Fire(StateAnimator, String::New(kNodeUnlockTrigger));
    PlaySound(UnlockSound);
}

void LevelMapNode::PlayNewlyCompleted()
{
    PlayCompletion(kNodeNewlyCompletedTrigger);
}

void LevelMapNode::PlayCompletedAgain()
{
    PlayCompletion(kNodeCompletedAgainTrigger);
}

// With no animator to play the completion, the stars are shown at once. With one, this method
// fires the trigger and the sound and doesn't call ShowStars itself.
void LevelMapNode::PlayCompletion(const char* trigger)
{
    if (!Object::op_Implicit(StateAnimator))
    {
        ShowStars();
        return;
    }
    Fire(StateAnimator, String::New(trigger));
    PlaySound(CompletionSound);
}

void LevelMapNode::ShowStars()
{
    // A level without a result or with 0 stars leaves the stars animator in its idle state, so no
    // trigger Stars0 is ever asked for.
    if (Result == nullptr || Result->BestStars <= 0 || !Object::op_Implicit(StarsAnimator))
        return;
    const std::string trigger = kNodeStarsTriggerPrefix + std::to_string(Result->BestStars);
    Fire(StarsAnimator, String::New(trigger.c_str()));
}

void LevelMapNode::ShowFriend()
{
    // The friend shown at the level comes from the user registry, which this
    // assembly does not reach yet: without a record the display is hidden.
    if (!Object::op_Implicit(FriendMarker) || !ShowFriendPicture || FriendRecord == nullptr)
    {
        HideFriend();
        return;
    }
    FriendMarker->SetActive(true);
}

void LevelMapNode::HideFriend()
{
    if (Object::op_Implicit(FriendMarker))
        FriendMarker->SetActive(false);
}

// The first call hands out the wait, the second disables the animator and ends the routine, and
// further calls just return false.
bool NodeDisableLater::MoveNext()
{
    switch (step++)
    {
        case 0:
            current = New<TavixEngine::WaitForSeconds>(LevelMapNode::kAnimatorHold);
            return true;
        // The animator can be destroyed along with its node during the wait, so it is checked
        // again before use.
        case 1:
            if (TavixEngine::Object::op_Implicit(target))
                target->set_enabled(false);
            return false;
        default:
            return false;
    }
}

// The routine can't be rewound; Fire makes a new one for each trigger.
void NodeDisableLater::Reset()
{
    System::ThrowNotSupportedException();
}
void LevelMapController::add_Changed(System::ActionOf<bool>* handler)
{
    // Delegates don't change in place: Combine returns the joined one, which has to be stored
    // back. Removal works the same way and leaves null once the last handler is gone.
    Changed = System::ActionOf<bool>::Combine(Changed, handler);
}

void LevelMapController::remove_Changed(System::ActionOf<bool>* handler)
{
    Changed = System::ActionOf<bool>::Remove(Changed, handler);
}
}  // namespace Game::Puzzle

// Registers the fields and methods by name for the script runtime. Helpers such as Fire, ShowState
// and PlayCompletion are not listed, so they can't be called by name as ShowStars is.
TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::LevelMapNode, "Game.Data", "Game.Puzzle", "LevelMapNode")
{
    using N = Game::Puzzle::LevelMapNode;
    b.Field("LevelNumber", &N::LevelNumber);
    b.Field("FriendMarker", &N::FriendMarker);
    b.Field("CurrentSprite", &N::CurrentSprite);
    b.Field("CompletedSprite", &N::CompletedSprite);
    b.Field("LockedSprite", &N::LockedSprite);
    b.Field("TapSound", &N::TapSound);
    b.Field("UnlockSound", &N::UnlockSound);
    b.Field("CompletionSound", &N::CompletionSound);
    b.Field("NodeRenderer", &N::NodeRenderer);
    b.Field("NumberDisplay", &N::NumberDisplay);
    b.Field("Definition", &N::Definition);
    b.Field("Result", &N::Result);
    b.Field("IsCurrent", &N::IsCurrent);
    b.Field("Gated", &N::Gated);
    b.Field("ShowFriendPicture", &N::ShowFriendPicture);
    b.Field("ConnectedPicture", &N::ConnectedPicture);
    b.Field("PlaceholderPicture", &N::PlaceholderPicture);
    b.Field("FramePicture", &N::FramePicture);
    b.Field("StateAnimator", &N::StateAnimator);
    b.Field("StarsAnimator", &N::StarsAnimator);
    b.Field("FriendRecord", &N::FriendRecord);
    b.Method(".ctor", &N::ctor);
    b.Method("Awake", &N::Awake);
    b.Method("Setup", &N::Setup);
    b.Method("SetLevel", &N::SetLevel);
    b.Method("Refresh", &N::Refresh);
    b.Method("ShowLocked", &N::ShowLocked);
    b.Method("ShowCurrent", &N::ShowCurrent);
    b.Method("ShowCompleted", &N::ShowCompleted);
    b.Method("ShowLockedOpen", &N::ShowLockedOpen);
    b.Method("PlayUnlock", &N::PlayUnlock);
    b.Method("PlayNewlyCompleted", &N::PlayNewlyCompleted);
    b.Method("PlayCompletedAgain", &N::PlayCompletedAgain);
    b.Method("ShowStars", &N::ShowStars);
    b.Method("ShowFriend", &N::ShowFriend);
    b.Method("HideFriend", &N::HideFriend);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::NodeDisableLater, "Game.Data", "Game.Puzzle",
                             "NodeDisableLater")
{
    using R = Game::Puzzle::NodeDisableLater;
    // StartCoroutine steps the routine through this interface.
    b.Interface<System::Collections::IEnumerator>();
    b.Field("target", &R::target, kScriptingFieldPrivate);
    b.Field("current", &R::current, kScriptingFieldPrivate);
    b.Field("step", &R::step, kScriptingFieldPrivate);
    b.Method(".ctor", &R::ctor);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::LevelMapController, "Game.Data", "Game.Puzzle",
                             "LevelMapController")
{
    using C = Game::Puzzle::LevelMapController;
    b.Field("CurrentGroupId", &C::CurrentGroupId);
    b.Field("SelectedButton", &C::SelectedButton);
    b.Field("ConditionFlag", &C::ConditionFlag);
    // Private to scripts, which subscribe through add_Changed and remove_Changed.
    b.Field("Changed", &C::Changed, kScriptingFieldPrivate);
    b.Method("get_CurrentGroupId", &C::get_CurrentGroupId);
    b.Method("set_CurrentGroupId", &C::set_CurrentGroupId);
    b.Method("add_Changed", &C::add_Changed);
    b.Method("remove_Changed", &C::remove_Changed);
}
