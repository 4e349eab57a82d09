#pragma once
// The level selection map: LevelMapNode is the tappable marker of one level,
// showing its state (locked, current, completed) with a sprite and an
// animator trigger, its stars and its number; LevelMapController is the map's
// singleton, so far the group id it shows.

#include "Game/Board/Shared/SingletonBehaviour.h"
#include "Platform/ClassLibrary/SystemAction.h"

namespace TavixEngine
{
class Animator;
class AudioClip;
class Behaviour;
class Sprite;
class SpriteRenderer;
}  // namespace TavixEngine

namespace TavixEngine::UI
{
class Image;
}

namespace Game::Puzzle
{
class DigitNumberDisplay;
class LevelDefinition;
class LevelResultRecord;

// The node's animator triggers (state animator, then stars animator); the
// stars trigger is the prefix followed by the star count.
extern const char* const kNodeLockedTrigger;
extern const char* const kNodeCurrentTrigger;
extern const char* const kNodeCompletedTrigger;
extern const char* const kNodeUnlockTrigger;
extern const char* const kNodeNewlyCompletedTrigger;
extern const char* const kNodeCompletedAgainTrigger;
extern const char* const kNodeStarsIdleTrigger;
extern const char* const kNodeStarsTriggerPrefix;

class LevelMapNode : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(LevelMapNode, TavixEngine::MonoBehaviour)

    static constexpr float kStarsDelay = 0.1f;
    static constexpr float kAnimatorHold = 2.0f;

    void ctor();
    void Awake() { Setup(); }
    // The first sprite renderer among the children; no friend record.
    void Setup();
    // Takes the level, its definition and stored result, and refreshes.
    virtual void SetLevel(int32_t level);
    // The current sprite, the friend, the number, then the state by the
    // highest unlocked level.
    void Refresh();
    void ShowLocked();
    void ShowCurrent();
    void ShowCompleted();
    // The locked look, reached by name from animation events.
    void ShowLockedOpen();
    void PlayUnlock();
    void PlayNewlyCompleted();
    void PlayCompletedAgain();
    // The trigger of the stored stars, when there are any.
    void ShowStars();
    void ShowFriend();
    void HideFriend();

    int32_t LevelNumber;
    TavixEngine::GameObject* FriendMarker;
    TavixEngine::Sprite* CurrentSprite;
    TavixEngine::Sprite* CompletedSprite;
    TavixEngine::Sprite* LockedSprite;
    TavixEngine::AudioClip* TapSound;
    TavixEngine::AudioClip* UnlockSound;
    TavixEngine::AudioClip* CompletionSound;
    TavixEngine::SpriteRenderer* NodeRenderer;
    DigitNumberDisplay* NumberDisplay;
    LevelDefinition* Definition;
    LevelResultRecord* Result;
    bool IsCurrent;
    bool Gated;
    bool ShowFriendPicture;
    TavixEngine::UI::Image* ConnectedPicture;
    TavixEngine::UI::Image* PlaceholderPicture;
    TavixEngine::UI::Image* FramePicture;
    TavixEngine::Animator* StateAnimator;
    TavixEngine::Animator* StarsAnimator;
    // The cloud user record shown at the node; the user registry that finds
    // it is not in this assembly yet, so it stays empty.
    System::Object* FriendRecord;

private:
    void ShowState(TavixEngine::Sprite* sprite, const char* trigger);
    void PlayStarsIdle();
    // Enables the animator, sets the trigger and disables it 2 s later.
    void Fire(TavixEngine::Animator* animator, System::String* trigger);
    void PlaySound(TavixEngine::AudioClip* clip);
    // The trigger and the completion sound; the stars without a state animator.
    void PlayCompletion(const char* trigger);
};

// Disables a behaviour once 2 s have passed, when it still exists.
class NodeDisableLater : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(NodeDisableLater, System::Object)

    void ctor(TavixEngine::Behaviour* target_) { target = target_; }
    bool MoveNext() override;
    System::Object* get_Current() override { return current; }
    void Reset() override;

    TavixEngine::Behaviour* target;
    System::Object* current;
    int32_t step;
};

class LevelMapController : public SingletonBehaviour<LevelMapController>
{
    TAVIX_MANAGED_CLASS(LevelMapController, SingletonBehaviour<LevelMapController>)

    int32_t get_CurrentGroupId() { return CurrentGroupId; }
    void set_CurrentGroupId(int32_t value) { CurrentGroupId = value; }
    void add_Changed(System::ActionOf<bool>* handler);
    void remove_Changed(System::ActionOf<bool>* handler);

    int32_t CurrentGroupId;
    // The level button the player picked on the map; null when none.
    LevelMapNode* SelectedButton;
    // Handed to the level conditions' refresh.
    bool ConditionFlag;
    // Told when the map's selection changes.
    System::ActionOf<bool>* Changed;
};
}  // namespace Game::Puzzle
