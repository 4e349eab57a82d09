#pragma once
// The level selection map: LevelMapNode is the tappable marker of one level,
// showing its state (locked, current, completed) with a sprite and an
// animator trigger, its stars, its number and the friend who stands there.

#include "Game/Data/Levels/LevelMapCalls.h"  // the button's class as the layers below name it
#include "Kits/ClassLibrary/SystemCollections.h"
#include "Kits/ScriptRuntime/ManagedRoutine.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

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

namespace Game::Data
{
class LevelDefinition;
class LevelResultRecord;
}  // namespace Game::Data

namespace Game::Map
{
class DigitNumberDisplay;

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
// The user kinds the map asks the user directory for: the social network's
// friends, and the generated players shown while not connected.
constexpr int32_t kSocialUserKind = 0;
constexpr int32_t kGeneratedUserKind = 3;

// The connected picture shown while connected, else the placeholder; the one shown.
TavixEngine::UI::Image* PictureInUse(bool connected, TavixEngine::UI::Image* connectedPicture,
                                     TavixEngine::UI::Image* placeholderPicture);

#define LEVEL_MAP_NODE_MEMBERS(X)                                                                  \
    X(Field, int32_t, LevelNumber, kScriptingFieldPublic)                                          \
    X(Field, TavixEngine::GameObject*, FriendMarker, kScriptingFieldPublic)                        \
    X(Field, TavixEngine::Sprite*, CurrentSprite, kScriptingFieldPublic)                           \
    X(Field, TavixEngine::Sprite*, CompletedSprite, kScriptingFieldPublic)                         \
    X(Field, TavixEngine::Sprite*, LockedSprite, kScriptingFieldPublic)                            \
    X(Field, TavixEngine::AudioClip*, TapSound, kScriptingFieldPublic)                             \
    X(Field, TavixEngine::AudioClip*, UnlockSound, kScriptingFieldPublic)                          \
    X(Field, TavixEngine::AudioClip*, CompletionSound, kScriptingFieldPublic)                      \
    X(Field, TavixEngine::SpriteRenderer*, NodeRenderer, kScriptingFieldPublic)                    \
    X(Field, DigitNumberDisplay*, NumberDisplay, kScriptingFieldPublic)                            \
    X(Field, Game::Data::LevelDefinition*, Definition, kScriptingFieldPublic)                      \
    X(Field, Game::Data::LevelResultRecord*, Result, kScriptingFieldPublic)                        \
    X(Field, bool, IsCurrent, kScriptingFieldPublic)                                               \
    X(Field, bool, Gated, kScriptingFieldPublic)                                                   \
    X(Field, bool, ShowFriendPicture, kScriptingFieldPublic)                                       \
    X(Field, TavixEngine::UI::Image*, ConnectedPicture, kScriptingFieldPublic)                     \
    X(Field, TavixEngine::UI::Image*, PlaceholderPicture, kScriptingFieldPublic)                   \
    X(Field, TavixEngine::UI::Image*, FramePicture, kScriptingFieldPublic)                         \
    X(Field, TavixEngine::Animator*, StateAnimator, kScriptingFieldPublic)                         \
    X(Field, TavixEngine::Animator*, StarsAnimator, kScriptingFieldPublic)                         \
    /* The user record shown at the node, as the user directory hands it out. */                   \
    X(Field, System::Object*, FriendRecord, kScriptingFieldPublic)                                 \
    X(Constructor)                                                                                 \
    X(Methods, Awake, Setup, SetLevel, Refresh, ShowLocked, ShowCurrent, ShowCompleted,            \
      ShowLockedOpen, PlayUnlock, PlayNewlyCompleted, PlayCompletedAgain, ShowStars, OnEnable,     \
      OnDisable, ShowFriend, OnUserRecordChanged, HideFriend)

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
    // The state animator's unlock or completion with its sound; without an
    // animator, the current or completed look (and the stars) at once.
    void PlayUnlock();
    void PlayNewlyCompleted();
    void PlayCompletedAgain();
    // The trigger of the stored stars, when there are any.
    void ShowStars();
    // A friend (a generated player while not connected) standing at the
    // level, with their picture and frame; hidden without one.
    void ShowFriend();
    void HideFriend();
    // The friend shown again when it is the record whose picture arrived.
    void OnUserRecordChanged(System::Object* record);
    void OnEnable();
    void OnDisable();

    TAVIX_MANAGED_MEMBERS(LEVEL_MAP_NODE_MEMBERS)

private:
    // The sprite, the trigger, the stars idle, and the collider that takes taps.
    void ShowState(TavixEngine::Sprite* sprite, const char* trigger, bool tappable);
    void SetColliderEnabled(bool enabled);
    void PlayStarsIdle();
    // Enables the animator, sets the trigger and disables it 2 s later.
    void Fire(TavixEngine::Animator* animator, System::String* trigger);
    void PlaySound(TavixEngine::AudioClip* clip);
    // The trigger and the completion sound; the stars without a state animator.
    void PlayCompletion(const char* trigger);
};

#define NODE_DISABLE_LATER_MEMBERS(X)                                                              \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, TavixEngine::Behaviour*, target, kScriptingFieldPrivate)                              \
    X(Field, System::Object*, current, kScriptingFieldPrivate)                                     \
    X(Field, int32_t, step, kScriptingFieldPrivate)                                                \
    X(Native, ManagedRoutine, routine)                                                             \
    X(Constructor)

// Disables a behaviour once 2 s have passed, when it still exists.
class NodeDisableLater : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(NodeDisableLater, System::Object)

    void ctor(TavixEngine::Behaviour* target_) { target = target_; }
    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return current; }
    void Reset() override;
    ManagedRoutine Steps();
    static int32_t& RoutineStep(NodeDisableLater& self) { return self.step; }

    TAVIX_MANAGED_MEMBERS(NODE_DISABLE_LATER_MEMBERS)
};
}  // namespace Game::Map
